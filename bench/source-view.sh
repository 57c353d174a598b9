#!/usr/bin/env bash
# The source window's first screen and scrolling for large page sources, under Xvfb.
#   bash bench/source-view.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target zendrel_source_bench
display=(); [ -n "${DISPLAY:-}" ] || display=(xvfb-run -a -s "-screen 0 1280x1024x24 -noreset")
DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent "${display[@]}" "$build/bench/zendrel_source_bench"
