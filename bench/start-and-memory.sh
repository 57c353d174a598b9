#!/usr/bin/env bash
# Start-up time (exec to the start page's load event) and memory (PSS of the whole process
# tree) of Zendrel beside a bare one-view WebKitGTK program, in paired runs, for one window
# and after two New Windows (Ctrl+N).
#   bash bench/start-and-memory.sh [BUILD_DIR] [RUNS]
# Needs root (a loopback-only network namespace), xvfb, dbus and xdotool.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
runs=${2:-9}
shared=$(realpath ../shared/bench)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

gcc -O2 -o "$work/minimal-webview" "$shared/minimal-webview.c" $(pkg-config --cflags --libs webkit2gtk-4.1)
# The bench writes its page over default.htm: work on a copy of the program's folder.
mkdir "$work/zendrel" && cp "$build/zendrel" "$build/default.htm" "$work/zendrel/"

"$shared/browser-bench" --pair --runs "$runs" --start-page-file "$work/zendrel/default.htm" \
    --windows 3 --windows-cmd "sh -c 'xdotool windowfocus --sync \$(xdotool search --onlyvisible --name ^Zendrel\$ | head -1) key ctrl+n'" \
    -- "$work/zendrel/zendrel" -- "$work/minimal-webview" {url}
