#!/usr/bin/env bash
# Picture-free navigation of large pages beside the curl command line, under Xvfb.
#   bash bench/picture-free.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
command -v curl >/dev/null || { echo "needs the curl command line (apt-get install curl)" >&2; exit 1; }
cmake --build "$build" --target zendrel_picture_free_bench
display=(); [ -n "${DISPLAY:-}" ] || display=(xvfb-run -a -s "-screen 0 1280x1024x24 -noreset")
DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent "${display[@]}" "$build/bench/zendrel_picture_free_bench"
