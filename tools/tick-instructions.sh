#!/usr/bin/env bash
# Instructions per match tick with the game's scripts, counted by valgrind's
# callgrind (a count, so the same on a busy machine as on a quiet one): one
# computer match run for SHORT and for LONG ticks, the difference of the two
# totals over LONG - SHORT, so loading the game counts for nothing. Fails
# when a tick takes more than LIMIT instructions.
#
#   tools/tick-instructions.sh MATCHSIM STAGE LIMIT [SHORT LONG]
#
# The match is seed 424242, GER against FRA at difficulty 2 with 30-minute
# halves (the figures in docs/budgets.md are for 300 and 18300 ticks; the
# test runs 300 and 2300), without the tool's own figures of the match
# (--no-tally): the count is the game's.
set -euo pipefail
if [ $# -lt 3 ]; then
  echo "usage: $0 MATCHSIM STAGE LIMIT [SHORT LONG]" >&2
  exit 2
fi
matchsim=$1 stage=$2 limit=$3 short=${4:-300} long=${5:-2300}
if ! command -v valgrind >/dev/null 2>&1; then
  echo "tick-instructions: valgrind is missing (tools/install-deps.sh installs it)" >&2
  exit 1
fi
# Python hashes strings with a seed of its own per process: a fixed one
# keeps the count the same from run to run.
export PYTHONHASHSEED=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

count() {
  local ticks=$1
  valgrind --tool=callgrind --callgrind-out-file="$tmp/callgrind.$ticks" \
    "$matchsim" --stage "$stage" --seed 424242 --home GER --visitor FRA --difficulty 2 \
    --half 1800 --max-ticks "$ticks" --no-tally --quiet >"$tmp/log.$ticks" 2>&1 || {
    cat "$tmp/log.$ticks" >&2
    return 1
  }
  sed -n 's/^summary: *\([0-9]*\).*/\1/p' "$tmp/callgrind.$ticks"
}

# Both runs at once: they share nothing.
count "$short" >"$tmp/short" &
short_pid=$!
count "$long" >"$tmp/long" &
long_pid=$!
wait $short_pid
wait $long_pid
a=$(cat "$tmp/short") b=$(cat "$tmp/long")
if [ -z "$a" ] || [ -z "$b" ]; then
  echo "tick-instructions: no instruction count from callgrind" >&2
  exit 1
fi
per_tick=$(((b - a) / (long - short)))
echo "tick-instructions: $a instructions for $short ticks, $b for $long:" \
  "$per_tick a tick (limit $limit)"
if [ "$per_tick" -gt "$limit" ]; then
  echo "tick-instructions: a tick takes $per_tick instructions, more than $limit" >&2
  exit 1
fi
