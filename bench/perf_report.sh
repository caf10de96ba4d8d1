#!/usr/bin/env bash
# Builds the release program, the launcher and the floors, and times them side by side
# (bench/perf_report.py): the figures of the whole program in docs/performance.md, one run. An
# earlier build's agendor9, given as the argument, is timed beside the current one.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"
cmake --preset release >/dev/null
cmake --build --preset release --target agendor9 pty_launch run_launch startup_floor save_floor \
  print_floor export_floor terminal_bench >/dev/null
exec python3 bench/perf_report.py build/release "$@"
