#!/usr/bin/env bash
# Builds the libFuzzer targets of the pure rules with clang and runs each on its seed corpus.
#   bash fuzz/run.sh [SECONDS]     (60 by default; CI runs 10)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
for package in clang libclang-rt-14-dev libglib2.0-dev; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" && continue
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "$package"
done
out=${FUZZ_BUILD_DIR:-build-fuzz}
mkdir -p "$out"
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -Isrc/core -Isrc/webview -Isrc/browser -Isrc/status -Isrc/source)
core=(src/core/Int32.cpp src/core/Text.cpp)
declare -A sources=(
  [address]="src/webview/Address.cpp"
  [status]="src/status/StatusTracking.cpp src/webview/StatusText.cpp"
  [layout]="src/browser/Layout.cpp"
  [record]=""
  [decode]="src/source/TextDecode.cpp"
  [sitelog]="src/status/SiteLogEntry.cpp"
)
for target in address status layout record decode sitelog; do
  extra=(); [ "$target" = decode ] && read -ra extra <<<"$(pkg-config --cflags --libs glib-2.0)"
  # shellcheck disable=SC2086
  clang++ "${flags[@]}" "${core[@]}" ${sources[$target]} "fuzz/fuzz_$target.cpp" "${extra[@]}" -o "$out/fuzz_$target"
done
for target in address status layout record decode sitelog; do
  work="$out/corpus-$target"
  mkdir -p "$work"
  echo "== $target: ${seconds}s"
  "$out/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$out/" \
    "$work" "fuzz/corpus/$target" 2>&1 |
    grep -E 'stat::number_of_executed_units|ERROR|SUMMARY|crash-' || true
  # A finding leaves a crash- file and a non-zero exit: fail the run.
  "$out/fuzz_$target" -runs=0 "fuzz/corpus/$target" >/dev/null 2>&1
done
ls "$out"/crash-* "$out"/leak-* "$out"/timeout-* 2>/dev/null && exit 1 || exit 0
