#!/usr/bin/env bash
# Runs a command on an X display of its own that a window manager manages: Xvfb with openbox,
# which frames its windows with a title bar and borders of its own, as most X11 desktops do.
# Xvfb tells its display number once it takes clients, and openbox starts the command once it
# manages the screen, so nothing waits for either. Exits with the command's status.
#   bash on-window-manager.sh COMMAND [ARGUMENT...]
set -euo pipefail
folder=$(mktemp -d)
xvfb=
trap '[ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null; rm -rf "$folder"' EXIT
mkfifo "$folder/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$folder/display" &
xvfb=$!
read -r display <"$folder/display"
{
  echo '#!/usr/bin/env bash'
  printf 'unset WAYLAND_DISPLAY; export GDK_BACKEND=x11; '
  printf '%q ' "$@"
  printf '\necho $? > %q\nopenbox --exit\n' "$folder/status"
} >"$folder/client"
chmod +x "$folder/client"
DISPLAY=:$display openbox --sm-disable --startup "$folder/client" || true
if [ ! -s "$folder/status" ]; then
  echo "on-window-manager.sh: openbox did not run the command" >&2
  exit 1
fi
exit "$(cat "$folder/status")"
