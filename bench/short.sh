#!/usr/bin/env bash
# Every bench once in its short form (one run, small sizes, no figures checked), so that a
# bench that no longer builds or finishes is seen: CI runs this after the tests.
#   bash bench/short.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
export ZENDREL_BENCH_SHORT=1
for bench in picture-free source-view long-session; do
  echo "== bench/$bench.sh (short)"
  bash "bench/$bench.sh" "$build"
done
echo "== bench/two-programs.sh (short)"
bash bench/two-programs.sh "$build" 20
echo "== bench/start-and-memory.sh (short)"
shared=$(realpath -m "${SHARED_BENCH:-../shared/bench}")
if [ -x "$shared/browser-bench" ] && [ "$(id -u)" -eq 0 ] && command -v xdotool >/dev/null; then
  bash bench/start-and-memory.sh "$build" 1
else
  echo "left out: it needs root, xdotool and the shared bench at $shared"
fi
echo "== bench/second-start.sh (short)"
if [ -x "$shared/browser-bench" ] && [ "$(id -u)" -eq 0 ]; then
  bash bench/second-start.sh "$build"
else
  echo "left out: it needs root and the shared bench at $shared"
fi
