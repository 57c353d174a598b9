#!/usr/bin/env bash
# Two running programs sharing one folder, each opening N pages (1000 by default): first with
# the site log on and dates logged, checking that every entry of log.txt is whole; then with
# pictures hidden, checking that every page shows under its own address, its own copy (none
# another's) and whole.
#   bash bench/two-programs.sh [BUILD_DIR] [N]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
pages=${2:-1000}
cmake --build "$build" --target zendrel_session_bench
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
echo '<p>start</p>' > "$folder/default.htm"
display=(); [ -n "${DISPLAY:-}" ] || display=(xvfb-run -a -s "-screen 0 1280x1024x24 -noreset")
DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent "${display[@]}" sh -c "
  '$build/bench/zendrel_session_bench' pages '$folder' $pages log &
  '$build/bench/zendrel_session_bench' pages '$folder' $pages log
  wait" 2>&1 | grep -v a11y
python3 - "$folder/log.txt" "$pages" <<'PY'
import re, sys
data = open(sys.argv[1], 'rb').read()
entry = re.compile(rb'"[^"\r\n]+ [^"\r\n]+"\r\n" http://127\.0\.0\.1:\d+/(\d+)/(\d+)"\r\n')
pos, seen = 0, {}
while pos < len(data):
    m = entry.match(data, pos)
    if not m:
        sys.exit(f"entry broken at byte {pos}: {data[pos:pos+80]!r}")
    seen.setdefault(m.group(1), set()).add(int(m.group(2)))
    pos = m.end()
for pid, numbers in seen.items():
    print(f"program {pid.decode()}: {len(numbers)} pages logged, every entry whole")
if len(seen) != 2 or any(len(n) != int(sys.argv[2]) for n in seen.values()):
    sys.exit("entries missing")
PY
DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent "${display[@]}" sh -c "
  '$build/bench/zendrel_session_bench' pages '$folder' $pages copy & first=\$!
  '$build/bench/zendrel_session_bench' pages '$folder' $pages copy; second=\$?
  wait \$first && [ \$second -eq 0 ]" 2>&1 | grep -v a11y
