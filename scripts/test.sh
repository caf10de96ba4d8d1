#!/usr/bin/env bash
# Builds and runs every test: the normal build (with clang-tidy over the product's sources), the
# sanitizer build, the fuzz-corpus replay, and the release build (optimised, hardened, installed
# under /usr): the program users get under the end-to-end tests, and its Debian package (its
# contents and lintian). Installs the Debian packages that are missing. Ends with CTest's summary
# of all runs and the time each took.
#
# The builds use the processors fully and most tests wait (on terminals, timers, servers), so the
# runs go in two lanes side by side, each building with half the processors and running its
# tests while the next build of its lane goes on. The end-to-end tests run in the sanitizer build
# and against the release build's program; the normal build runs the others.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$here/scripts/deps.sh"
install_missing_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" || exit 1
cd "$here"
jobs=$(nproc)
half=$(((jobs + 1) / 2))
# Each run: the preset, then what CTest is told (which tests run).
declare -A selection=([default]="-LE e2e" [asan]="" [fuzz]="" [release]="-L e2e|package --no-tests=error")
lanes=("default release" "asan fuzz")

# Configures and builds the preset; its log is build/PRESET.build.log.
build() {
  local preset=$1
  mkdir -p build
  cmake --preset "$preset" >"build/$preset.build.log" 2>&1 &&
    cmake --build --preset "$preset" -j "$half" >>"build/$preset.build.log" 2>&1
}

# Runs the preset's tests into build/PRESET/ctest.log and notes the time since its lane began.
run_tests() {
  local preset=$1 began=$2
  # shellcheck disable=SC2086  # the selection is words for CTest
  ctest --preset "$preset" -j "$jobs" --timeout 600 ${selection[$preset]} \
    >"build/$preset/ctest.log" 2>&1
  echo "$?" >"build/$preset/ctest.status"
  echo "$((SECONDS - began))" >"build/$preset/ctest.seconds"
}

lane() {
  local began=$SECONDS preset
  local -a waiting=()
  for preset in $1; do
    if build "$preset"; then
      run_tests "$preset" "$began" &
      waiting+=($!)
    else
      echo "build failed" >"build/$preset.failed"
    fi
  done
  for pid in "${waiting[@]}"; do wait "$pid"; done
}

rm -f build/*.failed
for presets in "${lanes[@]}"; do
  lane "$presets" &
done
wait

status=0
total=0
failed=0
for preset in default asan fuzz release; do
  echo "=== $preset ==="
  if [ -f "build/$preset.failed" ]; then
    echo "$preset: build failed (build/$preset.build.log)"
    tail -20 "build/$preset.build.log"
    status=1
    continue
  fi
  log="build/$preset/ctest.log"
  [ "$(cat "build/$preset/ctest.status")" = 0 ] || status=1
  grep -E 'tests passed|tests failed' "$log" | sed "s/^/$preset: /"
  grep -A200 'The following tests FAILED' "$log" || true
  echo "$preset: done $(cat "build/$preset/ctest.seconds") s after its lane began"
  line=$(grep -E '[0-9]+ tests failed out of [0-9]+' "$log" | tail -1)
  [ -n "$line" ] || continue
  f=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$line")
  t=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\2/' <<<"$line")
  total=$((total + t))
  failed=$((failed + f))
done
echo "$((total - failed)) passed, $failed failed, in $SECONDS s"
exit $status
