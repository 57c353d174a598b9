#!/usr/bin/env bash
# Start-up time (exec to the start page's load event) and memory (PSS of the whole process
# tree) of Zendrel beside a bare one-view WebKitGTK program, in paired runs, for one window
# and after two New Windows (Ctrl+N).
#   bash bench/start-and-memory.sh [BUILD_DIR] [RUNS]
# Needs what bench/paired.sh says, and xdotool.
set -euo pipefail
cd "$(dirname "$0")/.."
tools=(xdotool)
source bench/paired.sh "$@"

"$shared/browser-bench" --pair --runs "$runs" --start-page-file "$work/zendrel/default.htm" \
    --windows 3 --windows-cmd "sh -c 'xdotool windowfocus --sync \$(xdotool search --onlyvisible --name ^Zendrel\$ | head -1) key ctrl+n'" \
    -- "$work/zendrel/zendrel" -- "$work/minimal-webview" {url}
