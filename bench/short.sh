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
# The paired benches drive the shared bench, which lives outside the repository and starts
# programs in a network namespace of its own: where it is there they run, and a failure of
# theirs is told but does not fail the run.
shared=$(realpath -m "${SHARED_BENCH:-../shared/bench}")
paired() {
  local name=$1 needs=$2; shift 2
  echo "== bench/$name.sh (short)"
  if [ ! -x "$shared/browser-bench" ] || [ "$(id -u)" -ne 0 ] || ! command -v $needs >/dev/null; then
    echo "left out: it needs root, $needs and the shared bench at $shared"
  elif ! bash "bench/$name.sh" "$@"; then
    echo "FAILED: bench/$name.sh (short), with the shared bench at $shared"
  fi
}
paired start-and-memory xdotool "$build" 1
paired second-start dbus-daemon "$build"
