#!/usr/bin/env bash
# Feeds tools/soak-figures.sh made-up match logs and checks the figures it
# reads from matchsim's team lines: for each case the goals through the
# keeper's body it reports and the verdict of their band.
#   soak-figures-check.sh <source folder>
set -uo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# team_line CODE GOALS THROUGH SEVEN_THROUGH
team_line() {
  echo "team $1 goals $2 shots 50 saves 12 goals_through_keeper $3 seven_metre_goals_through_keeper $4" \
    "throws_from_area 0 turnovers 10 untouched_passes_out 0"
}

# case NAME "HOME_THROUGH HOME_SEVEN VISITOR_THROUGH VISITOR_SEVEN ..." (a
# match per four numbers) EXPECTED_SUMMARY EXPECTED_VERDICT
check() {
  local name=$1 counts=($2) summary=$3 verdict=$4 dir="$work/$1" i=0
  mkdir -p "$dir"
  while [ $i -lt ${#counts[@]} ]; do
    { echo "result AAA 29 : 28 BBB over"
      team_line AAA 29 "${counts[$i]}" "${counts[$((i + 1))]}"
      team_line BBB 28 "${counts[$((i + 2))]}" "${counts[$((i + 3))]}"
      echo "seed $i difficulty 2 half 1800"; } >"$dir/match-$i.txt"
    i=$((i + 4))
  done
  local out
  out=$("$source/tools/soak-figures.sh" "$dir")
  if ! grep -qF "$summary" <<<"$out"; then
    echo "$name: no line '$summary' in:"; grep -i keeper <<<"$out"; failed=1
  fi
  if ! grep -E "goals through the keeper untouched a match +[0-9.]+ +band 0\.\.0 +$verdict\$" <<<"$out" >/dev/null; then
    echo "$name: the band is not $verdict:"; grep "band" <<<"$out" | grep -i keeper; failed=1
  fi
}

check none "0 0 0 0 0 0 0 0" \
  "goals through the keeper untouched: 0 of 114 goals (0.00 a match), seven-metre 0" ok
check some "1 0 2 1 0 0 1 1" \
  "goals through the keeper untouched: 4 of 114 goals (2.00 a match), seven-metre 2" OUT
exit $failed
