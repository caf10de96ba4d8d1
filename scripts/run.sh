#!/usr/bin/env bash
# Builds agendor9 (installing what the build needs) and starts it in the current directory.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$here/scripts/deps.sh"
install_missing_packages "${BUILD_PACKAGES[@]}"
cmake -S "$here" --preset release -DAGENDOR9_TESTS=OFF -DAGENDOR9_BENCH=OFF >/dev/null
cmake --build "$here/build/release" --target agendor9 >/dev/null
exec "$here/build/release/agendor9" "$@"
