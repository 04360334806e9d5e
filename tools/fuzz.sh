#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in their own build folder and runs each for a
# while on a copy of its seed corpus (fuzz/corpus/<target>/).
#
#   tools/fuzz.sh [seconds] [target...]
#   tools/fuzz.sh --build-only
#
# --build-only configures and builds the targets, and the clang matchsim
# that tools/replay-crosscheck.sh plays, without running anything.
# seconds: per target (default 10); targets: all when none are named.
# FUZZ_BUILD_DIR chooses the build folder (default: build-fuzz),
# FUZZ_PARALLEL how many targets run at once (default 1), FUZZ_STAGE_DIR
# the staged game folder of another build to read the game's files from
# (default: the fuzz build generates its own). Exits
# non-zero when a target fails to build or finds a crash, a leak, undefined
# behaviour, a broken property or an input that runs over FUZZ_TIMEOUT
# seconds (default 10); the input is kept in <build>/fuzz-artifacts/<target>/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
build_only=0
if [ "${1:-}" = "--build-only" ]; then build_only=1; shift; fi
seconds=${1:-10}
shift $(( $# > 0 ? 1 : 0 ))
jobs=${JOBS:-4}
parallel=${FUZZ_PARALLEL:-1}
timeout=${FUZZ_TIMEOUT:-10}
stage=${FUZZ_STAGE_DIR:-}
if [ -n "$stage" ]; then stage=$(cd "$stage" && pwd); fi

if ! [[ $seconds =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "usage: tools/fuzz.sh [seconds] [target...]" >&2
  exit 2
fi

mkdir -p "$build"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BUILD_FUZZ=ON -DVELMORA_DEBUG_INFO=lines \
  -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCH=OFF -DVELMORA_FUZZ_STAGE_DIR="$stage" \
  >"$build/configure.log" 2>&1 || {
  cat "$build/configure.log" >&2
  exit 1
}
if [ $build_only -eq 1 ]; then
  cmake --build "$build" -j "$jobs" --target fuzzers matchsim
  exit 0
fi
cmake --build "$build" -j "$jobs" --target fuzzers

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for dir in "$root"/fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi

# A throwaway home and scratch folder, as for the tests.
tmp=$(mktemp -d "$([ -w /dev/shm ] && echo /dev/shm || echo /tmp)/velmora-fuzz.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
export HOME="$tmp/home" XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config" \
       XDG_CACHE_HOME="$tmp/cache" TMPDIR="$tmp/scratch"
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$TMPDIR"
if [ -n "$stage" ]; then export VELMORA_STAGE_DIR=$stage; fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0:detect_leaks=1}
# Leaks of system libraries the game cannot mend (tools/lsan.supp).
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tools/lsan.supp}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
if command -v llvm-symbolizer >/dev/null; then
  export ASAN_SYMBOLIZER_PATH=$(command -v llvm-symbolizer)
fi

# Runs one target; its verdict goes to $results/<target>.
run_target() {
  local target=$1 binary="$build/fuzz/$1"
  local work="$build/fuzz-corpus/$1" artifacts="$build/fuzz-artifacts/$1"
  local log="$build/fuzz-logs/$1.log"
  if [ ! -x "$binary" ] || [ ! -d "$root/fuzz/corpus/$target" ]; then
    echo "fuzz: $target: no such target (or no corpus/$target)" >"$results/$target"
    return
  fi
  rm -rf "$work"
  mkdir -p "$work" "$artifacts" "$(dirname "$log")"
  cp "$root/fuzz/corpus/$target"/* "$work/"
  if (cd "$tmp" && "$binary" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$artifacts/" "$work") >"$log" 2>&1; then
    local runs
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz: $target: ${runs:-?} runs in ${seconds} s, no findings" >"$results/$target.ok"
  else
    {
      echo "fuzz: $target: FINDING (log $log, input in $artifacts/)"
      grep -E 'ERROR|SUMMARY|property broken|runtime error|Test unit written' "$log" | head -20 ||
        tail -30 "$log"
    } >"$results/$target"
  fi
}

results="$tmp/results"
mkdir -p "$results"
running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$parallel" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  run_target "$target" &
  running=$((running + 1))
done
wait

passed=0
failed=0
for target in "${targets[@]}"; do
  if [ -f "$results/$target.ok" ]; then
    cat "$results/$target.ok"
    passed=$((passed + 1))
  else
    cat "$results/$target"
    failed=$((failed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
