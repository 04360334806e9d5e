#!/usr/bin/env bash
# Our instructions per rendered frame of a match at 1280x720, counted by
# valgrind's callgrind (a count, so the same on a busy machine as on a
# quiet one) with the GL driver's work left out: the game loads the
# default quick match at once and runs SHORT and then LONG frames under a
# virtual X server with Mesa's software driver; the loop's clock counts
# frames (60 to the second, --frame-clock), so every frame does the same
# work however slowly it runs under the counter. Per object the
# instructions are summed; the driver's objects (Mesa, its LLVM, the GL
# dispatch, and the code its compiler made, which has no object) are left
# out, and so is the sound library, whose mixing thread runs by the clock,
# not by frames; the difference of the two totals over LONG - SHORT frames
# is a frame's. Fails when a frame takes more than LIMIT instructions.
#
#   tools/frame-instructions.sh GAME LIMIT [SHORT LONG]
#
# GAME is the staged game binary (build/stage/velmora).
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 GAME LIMIT [SHORT LONG]" >&2
  exit 2
fi
game=$1 limit=$2 short=${3:-120} long=${4:-240}
for tool in valgrind callgrind_annotate xvfb-run; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "frame-instructions: $tool is missing (tools/install-deps.sh installs it)" >&2
    exit 1
  fi
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Software GL drawing on the calling thread; Python's string hashes fixed,
# so that two runs count the same.
export VELMORA_NO_DIALOGS=1 ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 \
       LP_NUM_THREADS=0 PYTHONHASHSEED=0

# Instructions outside the driver in one run of FRAMES frames.
# What the maths and memory functions of the C library do counts for
# whoever called them (the driver's compiled shaders call them per pixel).
skip=()
for function in '*expf*' '*exp2f*' '*logf*' '*log2f*' '*powf*' '*sinf*' '*cosf*' '*sincosf*' \
  '*memcpy*' '*memmove*' '*memset*'; do
  skip+=("--fn-skip=$function")
done

# Each run has folders of its own: the game runs once per user.
count() {
  local frames=$1
  local out="$tmp/callgrind.$frames" home="$tmp/$frames"
  mkdir -p "$home/home" "$home/data" "$home/config" "$home/cache" "$home/run" "$home/tmp"
  chmod 700 "$home/run"
  HOME="$home/home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
    XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/run" TMPDIR="$home/tmp" \
    xvfb-run -a -s "-screen 0 1280x720x24" \
    valgrind --tool=callgrind --callgrind-out-file="$out" "${skip[@]}" \
    "$game" --start-state=AppLoading --frame-clock --quit-after-frames="$frames" \
    --screen.width=1280 --screen.height=720 --screen.fullscreen=0 \
    >"$tmp/log.$frames" 2>&1 || {
    cat "$tmp/log.$frames" >&2
    return 1
  }
  if ! grep -q "\[RESOURCES\] AppMatchState" "$home/data/Quarnel/Velmora/vovuvoza_app.log" 2>/dev/null; then
    echo "frame-instructions: the match did not run its $frames frames" >&2
    return 1
  fi
  callgrind_annotate --auto=no --inclusive=no --threshold=100 "$out" 2>/dev/null | awk '
    /^ *[0-9,]+ .*\[/ {
      n = $1; gsub(",", "", n)
      object = $0; sub(/.*\[/, "", object); sub(/\].*/, "", object)
      if (object == "???" || object ~ /(dri|gallium|LLVM|libGLX|libGL\.|libglapi|libGLdispatch|libdrm|libxshmfence)/) driver += n
      else if (object ~ /libopenal/) sound += n
      else ours += n
      next
    }
    /PROGRAM TOTALS/ { next }
    /^ *[0-9,]+ / { n = $1; gsub(",", "", n); ours += n }
    END { printf "%.0f %.0f\n", ours, driver }'
}

# Both runs at once: they share nothing.
count "$short" >"$tmp/short" &
short_pid=$!
sleep 5  # the virtual X servers pick their display numbers one after the other
count "$long" >"$tmp/long" &
long_pid=$!
wait $short_pid
wait $long_pid
read -r a_ours a_driver <"$tmp/short"
read -r b_ours b_driver <"$tmp/long"
if [ -z "${a_ours:-}" ] || [ -z "${b_ours:-}" ]; then
  echo "frame-instructions: no instruction count from callgrind" >&2
  exit 1
fi
frames=$((long - short))
per_frame=$(((b_ours - a_ours) / frames))
driver_per_frame=$(((b_driver - a_driver) / frames))
echo "frame-instructions: $a_ours of ours for $short frames, $b_ours for $long:" \
  "$per_frame a frame (limit $limit; the driver's $driver_per_frame a frame)"
if [ "$per_frame" -gt "$limit" ]; then
  echo "frame-instructions: a frame takes $per_frame of our instructions, more than $limit" >&2
  exit 1
fi
