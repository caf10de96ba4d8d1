#!/usr/bin/env bash
# Builds and runs every test: the normal build, the sanitizer build and the fuzz-corpus replay,
# then the Debian package of the release build (its contents and lintian). Installs the Debian
# packages that are missing. Ends with CTest's summary of all runs.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$here/scripts/deps.sh"
install_missing_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" || exit 1
cd "$here"
jobs=$(nproc)
status=0
for preset in default asan fuzz; do
  echo "=== $preset ==="
  if ! cmake --preset "$preset" >/dev/null || ! cmake --build --preset "$preset" -j "$jobs"; then
    echo "$preset: build failed"
    status=1
    continue
  fi
  ctest --preset "$preset" -j "$jobs" --timeout 600 >"build/$preset/ctest.log" 2>&1 || status=1
  grep -E 'tests passed|tests failed' "build/$preset/ctest.log" | sed "s/^/$preset: /"
  grep -A200 'The following tests FAILED' "build/$preset/ctest.log" || true
done
# The package is the release build's: optimised, hardened, installed under /usr.
echo "=== release (package) ==="
if ! cmake --preset release >/dev/null || ! cmake --build --preset release -j "$jobs"; then
  echo "release: build failed"
  status=1
else
  ctest --test-dir build/release -L package --no-tests=error -j "$jobs" --output-on-failure \
    --timeout 600 >build/release/ctest.log 2>&1 || status=1
  grep -E 'tests passed|tests failed' build/release/ctest.log | sed "s/^/release: /"
  grep -A200 'The following tests FAILED' build/release/ctest.log || true
fi
total=0
failed=0
for preset in default asan fuzz release; do
  log="build/$preset/ctest.log"
  [ -f "$log" ] || continue
  line=$(grep -E '[0-9]+ tests failed out of [0-9]+' "$log" | tail -1)
  [ -n "$line" ] || continue
  f=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$line")
  t=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\2/' <<<"$line")
  total=$((total + t))
  failed=$((failed + f))
done
echo "$((total - failed)) passed, $failed failed"
exit $status
