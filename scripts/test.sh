#!/usr/bin/env bash
# Builds and runs every test: the normal build (with clang-tidy over the product's sources), the
# sanitizer build, the fuzz-corpus replay, and the release build (optimised, hardened, installed
# under /usr): the program users get under the end-to-end tests, and its Debian package (its
# contents and lintian). Installs the Debian packages that are missing. Ends with CTest's summary
# of all runs and the time each took. The end-to-end tests run in the sanitizer build and against
# the release build's program; the normal build runs the others (and clang-tidy).
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$here/scripts/deps.sh"
install_missing_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" || exit 1
cd "$here"
jobs=$(nproc)
status=0
# Each run: the preset, the target it builds, then what CTest is told (which tests run).
runs=("default all -LE e2e" "asan all" "fuzz all" "release all -L e2e|package --no-tests=error")
for run in "${runs[@]}"; do
  read -r preset target selection <<<"$run"
  started=$SECONDS
  echo "=== $preset ==="
  if ! cmake --preset "$preset" >/dev/null ||
    ! cmake --build --preset "$preset" -j "$jobs" --target "$target"; then
    echo "$preset: build failed"
    status=1
    continue
  fi
  # shellcheck disable=SC2086  # the selection is words for CTest
  ctest --preset "$preset" -j "$jobs" --timeout 600 ${selection:-} >"build/$preset/ctest.log" 2>&1 ||
    status=1
  grep -E 'tests passed|tests failed' "build/$preset/ctest.log" | sed "s/^/$preset: /"
  grep -A200 'The following tests FAILED' "build/$preset/ctest.log" || true
  echo "$preset: $((SECONDS - started)) s"
done
total=0
failed=0
for run in "${runs[@]}"; do
  read -r preset _ <<<"$run"
  log="build/$preset/ctest.log"
  [ -f "$log" ] || continue
  line=$(grep -E '[0-9]+ tests failed out of [0-9]+' "$log" | tail -1)
  [ -n "$line" ] || continue
  f=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$line")
  t=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\2/' <<<"$line")
  total=$((total + t))
  failed=$((failed + f))
done
echo "$((total - failed)) passed, $failed failed, in $SECONDS s"
exit $status
