#!/usr/bin/env bash
# A window opened by starting zendrel again while it runs, beside a bare one-view WebKitGTK
# program started anew, in paired runs: the time from the second start's exec to its window's
# page loaded ("new window -> onload") against the bare program's cold start, and the memory
# of three windows opened that way against three bare programs ("resident, each page once").
#   bash bench/second-start.sh [BUILD_DIR] [RUNS]
# Needs root (a loopback-only network namespace), xvfb and dbus, and the shared bench beside
# the project: ../shared/bench with its browser-bench driver and minimal-webview.c
# (SHARED_BENCH=FOLDER names another place for it).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
runs=${2:-9}
# The short form (bench/short.sh): one run, to see that the bench still finishes.
[ -z "${ZENDREL_BENCH_SHORT:-}" ] || runs=1
shared=$(realpath -m "${SHARED_BENCH:-../shared/bench}")
if [ ! -x "$shared/browser-bench" ] || [ ! -f "$shared/minimal-webview.c" ]; then
  echo "This bench needs the shared bench beside the project: $shared/browser-bench and" >&2
  echo "$shared/minimal-webview.c; set SHARED_BENCH=FOLDER when it is elsewhere." >&2
  exit 2
fi
for tool in xvfb-run dbus-daemon; do
  command -v "$tool" >/dev/null || { echo "This bench needs $tool installed." >&2; exit 2; }
done
[ "$(id -u)" -eq 0 ] || { echo "This bench needs root, for its loopback-only network namespace." >&2; exit 2; }
[ -x "$build/zendrel" ] || { echo "No program at $build/zendrel: build it first (bash build.sh test)." >&2; exit 2; }
work=$(mktemp -d)
# Run as root with a session bus, the engine's sandbox leaves an empty /.flatpak-info on the
# host, after which every WebKitGTK program believes it runs inside Flatpak: the bench takes
# away what it left.
flatpak_info_before=false; [ -e /.flatpak-info ] && flatpak_info_before=true
cleanup() {
  rm -rf "$work"
  if ! $flatpak_info_before && [ -f /.flatpak-info ] && [ ! -s /.flatpak-info ]; then rm -f /.flatpak-info; fi
}
trap cleanup EXIT

gcc -O2 -o "$work/minimal-webview" "$shared/minimal-webview.c" $(pkg-config --cflags --libs webkit2gtk-4.1)
# The bench writes its page over default.htm: work on a copy of the program's folder.
mkdir "$work/zendrel" && cp "$build/zendrel" "$build/libzendrel_program.so" "$build/default.htm" "$work/zendrel/"

# Each further window is the command started again: for Zendrel a second start on the session
# bus the bench gives it, which hands over to the running program and ends.
"$shared/browser-bench" --pair --runs "$runs" --start-page-file "$work/zendrel/default.htm" \
    --windows 3 -- "$work/zendrel/zendrel" -- "$work/minimal-webview" {url}
