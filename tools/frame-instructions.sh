#!/usr/bin/env bash
# Our instructions per rendered frame of a match at 1280x720, counted by
# valgrind's callgrind (a count, so the same on a busy machine as on a
# quiet one) with the GL driver's work left out: the game loads the
# default quick match at once and runs LAST frames under a virtual X server
# with Mesa's software driver; the loop's clock counts frames (60 to the
# second, --frame-clock), so every frame does the same work however slowly
# it runs under the counter. The driver takes every GL call and draws
# nothing (GALLIUM_NOOP): nobody looks at the picture, and its drawing was
# nearly all of the run's time under the counter (our count comes out
# about 1 % under the one with the drawing driver, which answers some of
# the renderer's questions differently). The counter counts from the start
# and writes what it counted at the start of every frame's end (one file a
# frame, the first with the start). The frames FIRST+1 to LAST are summed
# per object; the driver's objects (Mesa, its LLVM, the GL dispatch, and the
# code its compiler made, which has no object) are left out, and so are the
# sound library's mixing thread and the script watchdog's thread, which run
# by the clock, not by frames. The match's seed is fixed: every run plays
# the same match and shows the same frames.
# Fails when a frame takes more than LIMIT instructions.
#
#   tools/frame-instructions.sh GAME LIMIT [FIRST LAST]
#
# VELMORA_FRAME_PROFILES=DIR keeps the profiles of the frames counted.
# GAME is the staged game binary (build/stage/velmora).
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 GAME LIMIT [FIRST LAST]" >&2
  exit 2
fi
game=$1 limit=$2 first=${3:-20} last=${4:-35}
for tool in valgrind xvfb-run; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "frame-instructions: $tool is missing (tools/install-deps.sh installs it)" >&2
    exit 1
  fi
done
tmp=$(mktemp -d)
run_pid=
# The game runs in a process group of its own (the virtual X server,
# valgrind and the game): a failed count ends all of it.
cleanup() {
  if [ -n "$run_pid" ]; then kill -- -"$run_pid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
# Software GL that draws nothing, on the calling thread; Python's string
# hashes fixed, so that two runs count the same.
export VELMORA_NO_DIALOGS=1 ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 \
       GALLIUM_NOOP=1 LP_NUM_THREADS=0 PYTHONHASHSEED=0

# What the C library's maths, memory, allocation, string, bit-count and
# locking functions do counts for whoever called them: the driver's
# compiled shaders call the maths and memory functions per pixel, the
# driver allocates and compares per draw, the sound library's thread locks.
skip=()
for function in '*expf*' '*exp2f*' '*logf*' '*log2f*' '*powf*' '*sinf*' '*cosf*' '*sincosf*' \
  '*memcpy*' '*memmove*' '*memset*' '*memcmp*' '*memchr*' '*strcmp*' '*strlen*' \
  'malloc' '_int_malloc' 'free' '_int_free' 'calloc' 'realloc' '_int_realloc' 'unlink_chunk*' \
  'malloc_consolidate' 'alloc_perturb' '__popcount*' 'pthread_mutex_*' '__pthread_mutex_*' \
  'pthread_cond_*' '__condvar_*' '__futex_*'; do
  skip+=("--fn-skip=$function")
done

# The run has folders of its own: the game runs once per user.
home="$tmp/home" out="$tmp/callgrind.out"
mkdir -p "$home/home" "$home/data" "$home/config" "$home/cache" "$home/run" "$home/tmp"
chmod 700 "$home/run"
HOME="$home/home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
  XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/run" TMPDIR="$home/tmp" \
  setsid xvfb-run -a -s "-screen 0 1280x720x24" \
  valgrind --tool=callgrind --callgrind-out-file="$out" "${skip[@]}" \
  '--dump-before=*VovuvozaApplication::on_frame_end(float)' \
  "$game" --start-state=AppLoading --frame-clock --quit-after-frames="$last" --seed=424242 \
  --screen.width=1280 --screen.height=720 --screen.fullscreen=0 \
  >"$tmp/log" 2>&1 &
run_pid=$!

status=0
wait "$run_pid" || status=$?
run_pid=
if [ "$status" -ne 0 ]; then
  cat "$tmp/log" >&2
  echo "frame-instructions: the game failed under the counter" >&2
  exit 1
fi

# One file per frame, the last one at frame LAST's end, where the game asks
# its window to close.
frames=$((last - first))
files=()
quit=0
for ((i = 1; ; ++i)); do
  [ -f "$out.$i" ] || break
  files+=("$out.$i")
  if grep -q "fn=([0-9]*) ov::SdlWindow::request_quit()" "$out.$i"; then quit=$i; fi
done
if [ "$quit" -eq 0 ] && grep -q "fn=([0-9]*) ov::SdlWindow::request_quit()" "$out"; then
  quit=$((${#files[@]} + 1))
fi
# The first file holds the start; the frames counted are whole ones.
if [ "$quit" -eq 0 ] || [ $((quit - 1)) -le "$frames" ]; then
  echo "frame-instructions: too few frames counted for frames $((first + 1)) to $last" \
    "($((quit > 0 ? quit - 1 : 0)) files before frame $last's end)" >&2
  exit 1
fi

# Self instructions per object over the frames; a call's line after calls=
# is what the call took, already counted where it went.
read -r ours driver < <(awk '
  function named(s, table,    id, name) {
    if (match(s, /^\([0-9]+\)/)) {
      id = substr(s, 2, RLENGTH - 2)
      name = substr(s, RLENGTH + 2)
      if (name != "") table[id] = name
      return table[id]
    }
    return s
  }
  FNR == 1 { delete objects; delete functions; object = ""; fn = "" }
  /^ob=/ { object = named(substr($0, 4), objects); next }
  /^cob=/ { named(substr($0, 5), objects); next }
  /^fn=/ { fn = named(substr($0, 4), functions); next }
  /^cfn=/ { named(substr($0, 5), functions); next }
  /^calls=/ { call = 1; next }
  /^[0-9+*-]/ {
    if (call) { call = 0; next }
    if (fn ~ /Watcher::Watcher/) next
    if (object == "???" || object ~ /(dri|gallium|LLVM|libGLX|libGL\.|libglapi|libGLdispatch|libdrm|libxshmfence)/) driver += $NF
    else if (object !~ /libopenal/) ours += $NF
  }
  END { printf "%.0f %.0f\n", ours, driver }' "${files[@]:quit - frames - 1:frames}")
if [ -z "${ours:-}" ]; then
  echo "frame-instructions: no instruction count from callgrind" >&2
  exit 1
fi
# VELMORA_FRAME_PROFILES=DIR keeps the counted frames' profiles there (for
# callgrind_annotate).
if [ -n "${VELMORA_FRAME_PROFILES:-}" ]; then
  mkdir -p "$VELMORA_FRAME_PROFILES"
  cp "${files[@]:quit - frames - 1:frames}" "$VELMORA_FRAME_PROFILES/"
fi
per_frame=$((ours / frames))
driver_per_frame=$((driver / frames))
echo "frame-instructions: $ours of ours over frames $((first + 1)) to $last:" \
  "$per_frame a frame (limit $limit; the driver's $driver_per_frame a frame)"
if [ "$per_frame" -gt "$limit" ]; then
  echo "frame-instructions: a frame takes $per_frame of our instructions, more than $limit" >&2
  exit 1
fi
