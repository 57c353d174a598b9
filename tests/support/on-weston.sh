#!/usr/bin/env bash
# Runs a command as the one client of a Wayland compositor of its own: weston, headless and
# drawing in software (no GPU, no seat), in a private runtime folder with its socket, stopped
# when the command ends. Weston starts the command itself once it takes clients, so nothing
# waits for the socket. Exits with the command's status.
#   bash on-weston.sh COMMAND [ARGUMENT...]
set -euo pipefail
runtime=$(mktemp -d) # made 0700, as the runtime folder must be
trap 'rm -rf "$runtime"' EXIT
{
  echo '#!/usr/bin/env bash'
  # Only the compositor: no X display to fall back on.
  printf 'unset DISPLAY; export GDK_BACKEND=wayland; '
  printf '%q ' "$@"
  printf '\necho $? > %q\n' "$runtime/status"
} > "$runtime/client"
chmod +x "$runtime/client"
printf '[core]\nidle-time=0\n[autolaunch]\npath=%s\nwatch=true\n' "$runtime/client" > "$runtime/weston.ini"
# The screen never blanks (idle-time=0), so the windows keep being drawn however long the run.
XDG_RUNTIME_DIR=$runtime weston --config="$runtime/weston.ini" --backend=headless-backend.so \
  --use-pixman --width=1280 --height=1024 --socket=wayland-zendrel-test --log="$runtime/weston.log" || true
if [ ! -s "$runtime/status" ]; then
  echo "on-weston.sh: weston did not run the command; its log:" >&2
  cat "$runtime/weston.log" >&2
  exit 1
fi
exit "$(cat "$runtime/status")"
