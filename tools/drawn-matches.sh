#!/usr/bin/env bash
# Plays drawn quick matches in the real game under a virtual X server and
# reports each one's result: two-second halves end level, and the default
# seven-metre shoot-out decides them. The home side takes turns: a human on
# the keyboard, a human on a virtual pad, the computer (the visitors are
# always the computer). Each match runs in folders of its own, so several
# run at once.
#
#   tools/drawn-matches.sh [-n 20] [-j 2] [--build build] [--keep DIR]
#
# A line per match: its number, who played at home, the full-time sheet,
# the final sheet and the log's result, and "ok" when the match reached a
# result (the sheet level at full time, a winner at the end, the log
# agreeing), else what went wrong. Exit status 1 when any match failed.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
count=20
jobs=2
build="$root/build"
keep=""
while [ $# -gt 0 ]; do
  case "$1" in
    -n) count=$2; shift 2 ;;
    -j) jobs=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    *) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
[[ "$count" =~ ^[0-9]+$ && "$jobs" =~ ^[1-9][0-9]*$ ]] || { echo "drawn-matches: -n and -j take whole numbers" >&2; exit 2; }
stage="$build/stage"
[ -x "$stage/velmora" ] || { echo "drawn-matches: no game at $stage/velmora (build it first)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -n "$keep" ] && mkdir -p "$keep"

# The caption of a widget in a GUI dump.
caption() {  # json-file name
  python3 - "$1" "$2" <<'PY'
import json, sys
try:
    dump = json.load(open(sys.argv[1]))
except Exception:
    sys.exit(0)
def walk(node):
    if isinstance(node, dict):
        if node.get("name") == sys.argv[2] and "caption" in node:
            print(node["caption"]); sys.exit(0)
        for value in node.values(): walk(value)
    elif isinstance(node, list):
        for value in node: walk(value)
walk(dump)
PY
}

play() {  # number
  local n=$1 dir="$work/match-$1" side devices prelude
  case $((n % 3)) in
    1) side=keyboard devices="--match-home-devices=0" prelude="" ;;
    2) side=pad devices="--match-home-devices=1" prelude=$'plug Wiring Pad\nwait 3\n' ;;
    *) side=computer devices="" prelude="" ;;
  esac
  mkdir -p "$dir/home" "$dir/data" "$dir/config" "$dir/cache" "$dir/run" "$dir/tmp"
  chmod 700 "$dir/run"
  printf '%sstate AppMatchState 3000\nstate AppStatistic 20000\nwait_ms 300\ntap Return\nstate AppMatchState 300\nstate AppStatistic 20000\nwait_ms 300\ngoto_if over final\ntap Return\nstate AppMatchState 300\nuntil over 20000\nlabel final\nstate AppStatistic 20000\nwait_ms 300\n' \
    "$prelude" >"$dir/play.txt"
  (
    cd "$stage" || exit 2
    HOME="$dir/home" XDG_DATA_HOME="$dir/data" XDG_CONFIG_HOME="$dir/config" \
      XDG_CACHE_HOME="$dir/cache" XDG_RUNTIME_DIR="$dir/run" TMPDIR="$dir/tmp" \
      VELMORA_NO_DIALOGS=1 ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 \
      timeout 600 xvfb-run -a -s "-screen 0 1024x768x24" ./velmora --screen.fullscreen=0 \
      --screen.vsync=0 --screen.width=640 --screen.height=480 --start-state=AppLoading \
      --match-half-seconds=2 --match-overtime=0 --match-time-scale=4 $devices \
      --input-script="$dir/play.txt" --gui-dump="$dir/gui.json" >"$dir/out.txt" 2>&1
    echo $? >"$dir/status"
  ) &
  local game=$!
  # Keeps the last dump of the statistics during the match (the level one
  # at full time comes last) and that of the final statistics.
  while kill -0 "$game" 2>/dev/null; do
    # A dump is taken only when whole (the game may be writing it).
    if cp "$dir/gui.json" "$dir/seen.json" 2>/dev/null &&
      [ "$(tail -c 4 "$dir/seen.json" | tr -d '[:space:]' | tail -c 1)" = "}" ] &&
      grep -q '"top_state": "AppStatistic"' "$dir/seen.json"; then
      if grep -q '"caption": "Full time"' "$dir/seen.json"; then
        mv "$dir/seen.json" "$dir/final.json"
      else
        mv "$dir/seen.json" "$dir/level.json"
      fi
    fi
    sleep 0.05
  done
  wait "$game"
  local status log result level final problem=""
  status=$(cat "$dir/status" 2>/dev/null || echo "?")
  log="$dir/data/Quarnel/Velmora/vovuvoza_app.log"
  result=$(grep -ao 'The match is over: [0-9]*:[0-9]*' "$log" 2>/dev/null | tail -1 | sed 's/.*: //')
  [ -s "$dir/final.json" ] || cp "$dir/gui.json" "$dir/final.json" 2>/dev/null
  level="$(caption "$dir/level.json" home_score):$(caption "$dir/level.json" outwards_score)"
  final="$(caption "$dir/final.json" home_score):$(caption "$dir/final.json" outwards_score)"
  [ "$status" = 0 ] || problem+=" exit status $status;"
  grep -q '"caption": "Full time"' "$dir/final.json" 2>/dev/null || problem+=" no final statistics;"
  if [ "$level" = ":" ]; then
    problem+=" full-time statistics not seen;"
  elif [ "${level%%:*}" != "${level##*:}" ]; then
    problem+=" not level at full time;"
  fi
  [ "${final%%:*}" != "${final##*:}" ] || problem+=" no winner;"
  [ "$result" = "$final" ] || problem+=" the log says '$result';"
  grep -aq '\[ERROR\]' "$log" 2>/dev/null && problem+=" errors in the log;"
  printf 'match %2d  %-8s  full time %-5s  final %-5s  log %-5s  %s\n' "$n" "$side" "$level" \
    "$final" "${result:--}" "${problem:-ok}" >"$dir/line"
  [ -n "$keep" ] && cp -r "$dir" "$keep/"
}

for ((n = 1; n <= count; ++n)); do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
  play "$n" &
done
wait
failed=0
for ((n = 1; n <= count; ++n)); do
  if [ -f "$work/match-$n/line" ]; then
    cat "$work/match-$n/line"
    grep -q ' ok$' "$work/match-$n/line" || failed=$((failed + 1))
  else
    echo "match $n: no report"; failed=$((failed + 1))
  fi
done
echo "$count drawn matches, $((count - failed)) reached their result"
[ "$failed" -eq 0 ]
