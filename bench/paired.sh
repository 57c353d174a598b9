# What the paired benches share (sourced by start-and-memory.sh and second-start.sh, which set
# `tools` first): the checks, a work folder with the bare one-view program built in it and a
# copy of the program's folder, since the shared bench writes its page over default.htm.
# Needs root (a loopback-only network namespace), xvfb and dbus, and the shared bench beside
# the project: ../shared/bench with its browser-bench driver and minimal-webview.c
# (SHARED_BENCH=FOLDER names another place for it).
build=$(realpath "${1:-build}")
runs=${2:-9}
# The short form (bench/short.sh): one run, to see that the bench still finishes.
[ -z "${ZENDREL_BENCH_SHORT:-}" ] || runs=1
shared=$(realpath -m "${SHARED_BENCH:-../shared/bench}")
if [ ! -x "$shared/browser-bench" ] || [ ! -f "$shared/minimal-webview.c" ]; then
  echo "This bench needs the shared bench beside the project: $shared/browser-bench (the driver" >&2
  echo "that starts both programs in paired runs) and $shared/minimal-webview.c (the bare" >&2
  echo "one-view program it compares against). Neither is part of this repository; set" >&2
  echo "SHARED_BENCH=FOLDER when the shared bench is elsewhere." >&2
  exit 2
fi
for tool in xvfb-run dbus-daemon "${tools[@]}"; do
  command -v "$tool" >/dev/null || { echo "This bench needs $tool installed." >&2; exit 2; }
done
[ "$(id -u)" -eq 0 ] || { echo "This bench needs root, for its loopback-only network namespace." >&2; exit 2; }
[ -x "$build/zendrel" ] || { echo "No program at $build/zendrel: build it first (bash build.sh test)." >&2; exit 2; }
work=$(mktemp -d)
# Run as root with a session bus, the engine's sandbox leaves an empty /.flatpak-info on the
# host; with it there, every later WebKitGTK program believes it runs inside Flatpak and asks
# a portal that is not there to start its page processes. The bench takes away what it left.
flatpak_info_before=false; [ -e /.flatpak-info ] && flatpak_info_before=true
# One left there before the bench starts makes the engine start Zendrel's page processes without
# their sandbox (no bwrap, no bus proxy for each): its figures then read lower than a user's.
if $flatpak_info_before; then
  echo "note: /.flatpak-info is on this host: Zendrel's page processes run without their sandbox in" \
    "these runs, so its figures are not a user's (an empty one is what a run as root leaves)."
fi
cleanup() {
  rm -rf "$work"
  if ! $flatpak_info_before && [ -f /.flatpak-info ] && [ ! -s /.flatpak-info ]; then rm -f /.flatpak-info; fi
}
trap cleanup EXIT

gcc -O2 -o "$work/minimal-webview" "$shared/minimal-webview.c" $(pkg-config --cflags --libs webkit2gtk-4.1)
mkdir "$work/zendrel" && cp "$build/zendrel" "$build/libzendrel_program.so" "$build/default.htm" "$work/zendrel/"
