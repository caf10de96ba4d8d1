#!/usr/bin/env bash
# Builds agendor9 with its greeting program and Spanish settings (installing what the build
# needs) in a build directory of its own, and starts it in the current directory.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$here/scripts/deps.sh"
install_missing_packages "${BUILD_PACKAGES[@]}"
# Not a preset's directory: the options that leave out the tests stay out of the presets' caches.
build="$here/build/run"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DAGENDOR9_TESTS=OFF \
         -DAGENDOR9_BENCH=OFF &&
       cmake --build "$build"; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "agendor9: the build failed" >&2
  exit 1
fi
rm -f "$log"
trap - EXIT
exec "$build/agendor9" "$@"
