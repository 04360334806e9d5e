#!/usr/bin/env bash
# Runs one test binary with a throwaway HOME, XDG folders and TMPDIR, so that
# no test touches the real home and nothing is left behind. --window runs it
# under a virtual X server.
set -uo pipefail
window=0
if [ "${1:-}" = "--window" ]; then window=1; shift; fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export HOME="$tmp/home" XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config" \
       XDG_CACHE_HOME="$tmp/cache" XDG_RUNTIME_DIR="$tmp/run" TMPDIR="$tmp/tmp"
export TEST_TMPDIR="$TMPDIR"
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"
export VELMORA_NO_DIALOGS=1 ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
# Sanitizer builds: any report fails the test.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# OGRE's image codec frees with delete[] the pixels its PNG decoder took
# with malloc: that mismatch is the library's, not ours.
# The leak checker's own hook on dynamic thread-local storage misreads
# glibc's blocks at some addresses and crashes at exit: leave it off.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:alloc_dealloc_mismatch=0:intercept_tls_get_addr=0}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp}"
# Sanitizer builds keep shared modules (OGRE's plugins, the GL driver)
# loaded until the process ends: what their globals still point to at exit
# is not a leak, and their frames keep their names. Only the test binary
# and the games it starts get the preload, not the shells around them.
# (The whole of ldd's list is read first: with pipefail, a grep -q that
# stops at the first match could end ldd with SIGPIPE and, now and then,
# drop the preload.)
launch=()
if [[ "$(ldd "$1" 2>/dev/null)" == *libasan* ]]; then
  printf 'int dlclose(void* handle) { (void)handle; return 0; }\n' >"$tmp/keep.c"
  if cc -shared -fPIC -O2 -o "$tmp/keep.so" "$tmp/keep.c"; then
    launch=(env "LD_PRELOAD=$(gcc -print-file-name=libasan.so):$tmp/keep.so")
  fi
fi
if [ $window -eq 1 ]; then
  export LIBGL_ALWAYS_SOFTWARE=1
  # Two drawing threads of the software GL: with one a core it spends its
  # time waiting on a loaded machine, and the game's processor-time limit
  # then ends a run that works.
  export LP_NUM_THREADS=${LP_NUM_THREADS:-2}
  # The software GL compiles the same shaders at every start of the game:
  # one cache for all the runs (VELMORA_SHADER_CACHE, the build tree's, or
  # this run's own) keeps what it compiled once. The cache holds only the
  # driver's code, never anything of a user's.
  export MESA_SHADER_CACHE_DIR="${VELMORA_SHADER_CACHE:-$tmp/shader-cache}"
  # Window suites run side by side: each looks for a free display from a
  # place of its own, so two seldom race for the same one.
  xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1024x768x24" "${launch[@]}" "$@"
else
  export SDL_VIDEODRIVER=dummy
  "${launch[@]}" "$@"
fi
status=$?
# The trap removes the folder; the test's own status is the script's.
exit $status
