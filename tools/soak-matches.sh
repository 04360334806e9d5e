#!/usr/bin/env bash
# Runs N seeded AI-against-AI matches with matchsim in parallel, each between
# two nations drawn from the staged team list by its seed, records each and
# checks its replay, and summarises: goals and shots per team per match
# (ranges), shots by kind, how often the stronger team by rating won,
# passive play, suspensions and seven-metre awards, errors, stuck states,
# replays that did not play back as recorded, and the ticks per second.
#
#   tools/soak-matches.sh [-n 100] [-j 4] [--half 1800] [--difficulty 2|all]
#                         [--seed 1] [--overtime shootout|extra|none]
#                         [--build build] [--out DIR] [--keep] [--events]
#                         [--no-scripts]
# --difficulty all plays each match at its seed mod 5, so every level comes
# up equally often. --events writes each match's shots, goals, stuck
# states, holds with the referee's call, whistles and punishments to
# DIR/match-N.events. The game's scripts run, as in the game, unless
# --no-scripts turns them off for a comparison.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
count=100
jobs=4
half=1800
difficulty=2
first_seed=1
overtime=shootout
build="$root/build"
out=""
keep=0
events=0
scripts=--scripts

usage() {
  sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
}
number() {  # name value
  [[ "$2" =~ ^[0-9]+$ ]] || { echo "soak-matches: $1 needs a whole number, not '$2'" >&2; exit 2; }
}

while [ $# -gt 0 ]; do
  case "$1" in
    -n) number -n "${2:-}"; count=$2; shift 2 ;;
    -j) number -j "${2:-}"; jobs=$2; shift 2 ;;
    --half) number --half "${2:-}"; half=$2; shift 2 ;;
    --difficulty)
      [ "${2:-}" = all ] || number --difficulty "${2:-}"
      difficulty=$2; shift 2 ;;
    --seed) number --seed "${2:-}"; first_seed=$2; shift 2 ;;
    --overtime) overtime=${2:?}; shift 2 ;;
    --build) build=${2:?}; shift 2 ;;
    --out) out=${2:?}; shift 2 ;;
    --keep) keep=1; shift ;;
    --events) events=1; shift ;;
    --no-scripts) scripts=--no-scripts; shift ;;
    -h|--help) usage ;;
    *) echo "soak-matches: unknown option $1" >&2; usage ;;
  esac
done
[ "$count" -ge 1 ] && [ "$jobs" -ge 1 ] || { echo "soak-matches: -n and -j must be at least 1" >&2; exit 2; }

sim="$build/tools/matchsim/matchsim"
stage="$build/stage"
[ -x "$sim" ] || { echo "soak-matches: no $sim (build the matchsim target)" >&2; exit 2; }
mapfile -t nations < <(awk '$1 == "team" { print $2 }' "$root/content/data/teams.txt")
[ "${#nations[@]}" -ge 2 ] || { echo "soak-matches: no nations in content/data/teams.txt" >&2; exit 2; }

if [ -z "$out" ]; then out=$(mktemp -d); fi
mkdir -p "$out"
# Replays and the game's per-user files stay in the output folder.
export XDG_DATA_HOME="$out/data"

one_match() {  # index
  local i=$1 seed=$((first_seed + $1)) n=${#nations[@]}
  local h=$((seed % n)) v=$(((seed / n + 1 + seed) % n))
  [ "$h" -eq "$v" ] && v=$(((v + 1) % n))
  local home=${nations[$h]} visitor=${nations[$v]}
  local log="$out/match-$i.txt" replay="$out/match-$i.rsrs"
  local level=$difficulty
  [ "$level" = all ] && level=$((seed % 5))
  local args=(--stage "$stage" --home "$home" --visitor "$visitor" --seed "$seed"
              --difficulty "$level" --half "$half" --overtime "$overtime" "$scripts")
  local events_file=""
  [ "$events" -eq 1 ] && events_file="$out/match-$i.events"
  MATCHSIM_EVENTS="$events_file" "$sim" "${args[@]}" --quiet --record "$replay" >"$log" 2>"$out/match-$i.err"
  echo "exit $?" >>"$log"
  "$sim" "${args[@]}" --verify "$replay" >>"$log" 2>>"$out/match-$i.err"
  [ "$keep" -eq 1 ] || rm -f "$replay"
}
export -f one_match
export out first_seed sim stage difficulty half keep overtime events scripts
export NATIONS="${nations[*]}"

echo "soak: $count matches, $jobs at a time, half $half s, difficulty $difficulty, in $out"
seq 0 $((count - 1)) | xargs -P "$jobs" -I{} bash -c 'nations=($NATIONS); one_match {}'

awk -v count="$count" '
  FNR == 1 { match_no++ }
  $1 == "result" { over[match_no] = ($7 == "over") }
  $1 == "team" {
    # Fields come as name value pairs after the nation.
    split("", f)
    for (i = 3; i < NF; i += 2) f[$i] = $(i + 1)
    t = (seen[match_no]++ == 0) ? "h" : "v"
    goals[match_no, t] = f["goals"] + 0; shots[match_no, t] = f["shots"] + 0
    kinds["back_court"] += f["back_court"]; kinds["wing"] += f["wing"]; kinds["pivot"] += f["pivot"]
    kinds["seven_metres"] += f["seven_metres"]; kinds["fast_break"] += f["fast_break"]
    if (f["back_court"] > 0) has[t, "back"]++
    saves += f["saves"]; fouls += f["fouls"]; passive += f["passive"]
    sevens += f["seven_metre_awards"]; suspensions += f["suspensions"]
    moves += f["tactical_moves"]; tactical["back_court"] += f["tactical_back_court"]
    tactical["wing"] += f["tactical_wing"]; tactical["pivot"] += f["tactical_pivot"]
    tactical["fast_break"] += f["tactical_fast_break"]
    g = f["goals"] + 0; sh = f["shots"] + 0
    if (g < gmin || gmin == "") gmin = g; if (g > gmax) gmax = g
    if (sh < smin || smin == "") smin = sh; if (sh > smax) smax = sh
    if (g == 0) blank++
  }
  $1 == "ratings" { hr[match_no] = $3; vr[match_no] = $5 }
  $1 == "ticks" { ticks += $2; secs += $4 }
  $1 == "stuck" { stuck += $2 }
  $1 == "frozen" { frozen += $2 }
  $1 == "errors" { errors += $2 }
  $1 == "verify" { if ($2 != "ok") bad_replays++ }
  END {
    for (m = 1; m <= match_no; m++) {
      if (!over[m]) unfinished++
      if (hr[m] == vr[m]) continue
      strong = (hr[m] > vr[m]) ? "h" : "v"; weak = (strong == "h") ? "v" : "h"
      if (goals[m, strong] > goals[m, weak]) won++
      else if (goals[m, strong] < goals[m, weak]) lost++
      else drawn++
    }
    printf "matches %d (of %d asked), unfinished %d\n", match_no, count, unfinished + 0
    printf "goals per team per match %d..%d, shots %d..%d, teams without a goal %d\n", gmin, gmax, smin, smax, blank + 0
    printf "shots: back court %d, wing %d, pivot %d, seven metres %d, fast break %d\n", kinds["back_court"], kinds["wing"], kinds["pivot"], kinds["seven_metres"], kinds["fast_break"]
    printf "tactical moves %d; their shots: back court %d, wing %d, pivot %d, fast break %d\n", moves + 0, tactical["back_court"] + 0, tactical["wing"] + 0, tactical["pivot"] + 0, tactical["fast_break"] + 0
    printf "stronger team by rating: won %d, drawn %d, lost %d\n", won + 0, drawn + 0, lost + 0
    printf "saves %d, fouls %d, passive play %d, suspensions %d, seven-metre awards %d\n", saves, fouls, passive, suspensions, sevens
    printf "errors %d, stuck states %d, frozen players %d, replays not as recorded %d\n", errors + 0, stuck + 0, frozen + 0, bad_replays + 0
    if (secs > 0) printf "ticks per second (per match, one core each): %.0f\n", ticks / secs
  }' $(for i in $(seq 0 $((count - 1))); do echo "$out/match-$i.txt"; done)
if grep -l . "$out"/match-*.err >/dev/null 2>&1; then
  echo "logged errors in: $(grep -l . "$out"/match-*.err | tr '\n' ' ')"
fi
