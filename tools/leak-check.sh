#!/usr/bin/env bash
# One whole match of matchsim (the game's scripts on) under clang's
# AddressSanitizer, UBSan and leak checker: recorded, then played back with
# --verify. Both runs must end with status 0, the playback must say
# "verify ok", and each run's last line must be on its standard output
# (a leak report ends the process after main, so unflushed output would be
# lost). tools/lsan.supp holds what system libraries keep until exit.
# Not part of the test command: the clang build takes its ten minutes the
# first time, the two runs about a minute and a half.
#
#   tools/leak-check.sh [half-seconds]      (default 1800: a whole match)
#
# ASAN_BUILD_DIR is the clang build (default: build-asan-clang, configured
# here with VELMORA_SANITIZE), STAGE_DIR the staged game folder it reads
# (default: the gcc build's, build/stage: the content generators are not
# built again with the sanitizers), JOBS the build's jobs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ASAN_BUILD_DIR:-$root/build-asan-clang}
stage=${STAGE_DIR:-$root/build/stage}
jobs=${JOBS:-2}
half=${1:-1800}
if ! [[ $half =~ ^[0-9]+$ ]] || [ "$half" -lt 1 ]; then
  echo "usage: tools/leak-check.sh [half-seconds]" >&2
  exit 2
fi
[ -d "$stage/media/scripts" ] || {
  echo "leak-check: no staged game in $stage (build the gcc build first)" >&2
  exit 2
}

if [ ! -f "$build/CMakeCache.txt" ]; then
  mkdir -p "$build"
  # Warnings stay warnings: clang warns of some things gcc does not.
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELMORA_SANITIZE=ON -DVELMORA_DEBUG_INFO=lines -DVELMORA_BUILD_TESTS=OFF \
    -DVELMORA_BUILD_BENCH=OFF >"$build/configure.log" 2>&1 || {
    cat "$build/configure.log" >&2
    exit 1
  }
fi
cmake --build "$build" -j "$jobs" --target matchsim >/dev/null
sim="$build/tools/matchsim/matchsim"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/velmora-leaks.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS=suppressions=$root/tools/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
if command -v llvm-symbolizer >/dev/null; then
  export ASAN_SYMBOLIZER_PATH=$(command -v llvm-symbolizer)
fi

args=(--stage "$stage" --half "$half" --quiet)
failed=0
# run NAME LAST-LINE-PATTERN ARGS...: one run, its verdict and leak figure.
run() {
  local name=$1 last=$2 status=0
  shift 2
  "$sim" "${args[@]}" "$@" >"$tmp/$name.out" 2>"$tmp/$name.err" || status=$?
  local leaks
  leaks=$(sed -n 's/^SUMMARY: AddressSanitizer: \(.*leaked.*\)$/\1/p' "$tmp/$name.err")
  echo "leak-check: $name: status $status, ${leaks:-no leak}"
  if [ "$status" -ne 0 ]; then
    # The first frames of the first reports (awk reads to the end: no pipe
    # is cut short under pipefail).
    awk '/^(Direct|Indirect) leak|^    #[0-9] |^SUMMARY|runtime error/ && n++ < 40' "$tmp/$name.err"
    failed=1
  fi
  if ! grep -q "$last" "$tmp/$name.out"; then
    echo "leak-check: $name: its output ends before \"$last\""
    failed=1
  fi
}
run record '^recorded ' --record "$tmp/match.rsrs"
run verify '^verify ok' --verify "$tmp/match.rsrs"
exit $failed
