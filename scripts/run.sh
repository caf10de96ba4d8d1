#!/usr/bin/env bash
# Builds agendor9 (installing what the build needs) and starts it in the current directory.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$here/scripts/deps.sh"
install_missing_packages "${BUILD_PACKAGES[@]}"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { cmake -S "$here" --preset release -DAGENDOR9_TESTS=OFF -DAGENDOR9_BENCH=OFF &&
       cmake --build "$here/build/release" --target agendor9; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "agendor9: the build failed" >&2
  exit 1
fi
rm -f "$log"
trap - EXIT
exec "$here/build/release/agendor9" "$@"
