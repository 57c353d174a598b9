#!/usr/bin/env bash
# Builds the libFuzzer targets of the display-free rules with clang (the fuzz_*.cpp beside this
# script, as CMake targets) and runs each on its seed corpus.
#   bash fuzz/run.sh [SECONDS]     (60 by default; CI runs 10)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
for package in clang libclang-rt-14-dev cmake ninja-build pkg-config libgtkmm-3.0-dev \
               libwebkit2gtk-4.1-dev libcurl4-openssl-dev; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" && continue
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "$package"
done
out=${FUZZ_BUILD_DIR:-build-fuzz}
cmake -S . -B "$out" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DZENDREL_FUZZ=ON -DZENDREL_TESTS=OFF >/dev/null
cmake --build "$out" --target zendrel_fuzzers
targets=()
for source in fuzz/fuzz_*.cpp; do targets+=("$(basename "$source" .cpp)"); done
for target in "${targets[@]}"; do
  name=${target#fuzz_}
  work="$out/corpus-$name"
  mkdir -p "$work"
  echo "== $name: ${seconds}s"
  "$out/$target" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$out/" \
    "$work" "fuzz/corpus/$name" 2>&1 |
    grep -E 'stat::number_of_executed_units|ERROR|SUMMARY|crash-' || true
  # A finding leaves a crash- file and a non-zero exit: fail the run.
  "$out/$target" -runs=0 "fuzz/corpus/$name" >/dev/null 2>&1
done
ls "$out"/crash-* "$out"/leak-* "$out"/timeout-* 2>/dev/null && exit 1 || exit 0
