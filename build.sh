#!/usr/bin/env bash
# Sets up, builds and runs Zendrel or its tests on Debian 12:
#   bash build.sh run     install what is missing, build, start Zendrel
#   bash build.sh test    install what is missing, build, run the whole test suite
#   bash build.sh sanitize  the same with AddressSanitizer and UndefinedBehaviorSanitizer
# BUILD_DIR picks the build folder (default: build); CI=true turns warnings into errors.
set -euo pipefail
cd "$(dirname "$0")"
mode=${1:-run}
build=${BUILD_DIR:-build}

packages=(g++ cmake ninja-build pkg-config libgtkmm-3.0-dev libwebkit2gtk-4.1-dev
          libcurl4-openssl-dev zlib1g-dev libgtest-dev xvfb xauth dbus adwaita-icon-theme
          clang-format at-spi2-core gir1.2-atspi-2.0 python3-gi
          desktop-file-utils appstream librsvg2-bin groff-base x11-utils
          weston openbox libssl-dev curl libxres-dev)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

werror=OFF; [ "${CI:-}" = true ] && werror=ON
sanitize=OFF
if [ "$mode" = sanitize ]; then
  sanitize=ON; build=${BUILD_DIR:-build-sanitize}
  export ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
fi
cmake -S . -B "$build" -G Ninja -DZENDREL_WERROR="$werror" -DZENDREL_SANITIZE="$sanitize" ${CMAKE_ARGS:-} >/dev/null
# Starting the program needs only the program; the tests are built for the test runs.
if [ "$mode" = run ]; then cmake --build "$build" --target zendrel; else cmake --build "$build"; fi

# Windows need a display; a machine without one gets a virtual one, kept from resetting
# when its last client leaves, so that a test starting just then can still connect.
display=(); [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || display=(xvfb-run -a -s "-screen 0 1280x1024x24 -noreset")
case "$mode" in
  run) exec "${display[@]}" "$build/zendrel" ;;
  test|sanitize) cd "$build" && exec "${display[@]}" ctest --output-on-failure -j "$(nproc)" ;;
  *) echo "usage: bash build.sh run|test|sanitize" >&2; exit 2 ;;
esac
