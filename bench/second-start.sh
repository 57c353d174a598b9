#!/usr/bin/env bash
# A window opened by starting zendrel again while it runs, beside a bare one-view WebKitGTK
# program started anew, in paired runs: the time from the second start's exec to its window's
# page loaded ("new window -> onload") against the bare program's cold start, and the memory
# of three windows opened that way against three bare programs ("resident, each page once").
# Zendrel's page processes run in the engine's sandbox, each behind bwrap with a bus proxy of
# its own, and the bare program's do not: that cost is part of what Zendrel's figures hold.
#   bash bench/second-start.sh [BUILD_DIR] [RUNS]
# Needs what bench/paired.sh says.
set -euo pipefail
cd "$(dirname "$0")/.."
tools=()
source bench/paired.sh "$@"

# Each further window is the command started again: for Zendrel a second start on the session
# bus the bench gives it, which hands over to the running program and ends.
"$shared/browser-bench" --pair --runs "$runs" --start-page-file "$work/zendrel/default.htm" \
    --windows 3 -- "$work/zendrel/zendrel" -- "$work/minimal-webview" {url}
