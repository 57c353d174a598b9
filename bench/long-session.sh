#!/usr/bin/env bash
# Memory and descriptors of the UI process over 50 windows and 500 navigations, under Xvfb.
#   bash bench/long-session.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target zendrel_session_bench
display=(); [ -n "${DISPLAY:-}" ] || display=(xvfb-run -a -s "-screen 0 1280x1024x24 -noreset")
DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent "${display[@]}" "$build/bench/zendrel_session_bench" long
