#!/usr/bin/env bash
# Builds the release program and times it in a pseudo-terminal (bench/perf_report.py): the
# figures of the whole program in docs/performance.md, all from one run.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"
cmake --preset release >/dev/null
cmake --build --preset release --target agendor9 >/dev/null
exec python3 bench/perf_report.py build/release/agendor9
