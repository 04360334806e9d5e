#!/usr/bin/env bash
# Processor time per rendered frame of a match at 1280x720 in Mesa's
# software renderer, drawing every pixel (unlike frame-instructions.sh,
# whose driver draws nothing): the game loads the default quick match
# (seed 424242) under a virtual X server and quits after SHORT frames,
# then again after LONG, on the frame clock, pinned to processor CPU with
# the driver on the game's own thread. The longer run's user and system
# time less the shorter one's, over the frames between, is a frame's time
# without the loading. A time swings with the machine: to compare two
# builds, run them in turn on the same quiet processor several times each
# and compare the medians.
#
#   tools/frame-time.sh GAME [CPU [SHORT LONG]]
#
# GAME is the staged game binary (build/stage/velmora).
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: $0 GAME [CPU [SHORT LONG]]" >&2
  exit 2
fi
game=$1 cpu=${2:-0} short=${3:-30} long=${4:-230}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export VELMORA_NO_DIALOGS=1 ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 \
       LP_NUM_THREADS=0 PYTHONHASHSEED=0

# Seconds of user and system time of the game quitting after $1 frames,
# with folders of its own (the game runs once per user).
run() {
  local home="$tmp/home$1"
  mkdir -p "$home/home" "$home/data" "$home/config" "$home/cache" "$home/run" "$home/tmp"
  chmod 700 "$home/run"
  HOME="$home/home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
    XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/run" TMPDIR="$home/tmp" \
    xvfb-run -a -s "-screen 0 1280x720x24" \
    /usr/bin/time -f "%U %S" -o "$tmp/time$1" taskset -c "$cpu" \
    "$game" --start-state=AppLoading --frame-clock --quit-after-frames="$1" --seed=424242 \
    --screen.width=1280 --screen.height=720 --screen.fullscreen=0 >"$tmp/log$1" 2>&1 || {
    cat "$tmp/log$1" >&2
    echo "frame-time: the game failed after $1 frames" >&2
    exit 1
  }
  awk '{ print $1 + $2 }' "$tmp/time$1"
}

a=$(run "$short")
b=$(run "$long")
awk -v a="$a" -v b="$b" -v s="$short" -v l="$long" -v c="$cpu" 'BEGIN {
  printf "frame-time: %.1f ms a frame over frames %d to %d on processor %d (runs %.2f s and %.2f s)\n",
    (b - a) * 1000 / (l - s), s + 1, l, c, a, b }'
