#!/usr/bin/env bash
# Fresh machine to green tests: installs the packages, checks the include
# rules and the format, configures with warnings as errors, builds and runs
# every test, runs each fuzz target for a few seconds and checks that
# replays play back across the gcc and clang builds. BUILD_DIR chooses
# the build folder (default: build), DEBUG_INFO its debug information (lines); an
# existing build folder keeps the generator it was made with. Arguments go
# to ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
jobs=${JOBS:-$(nproc)}

"$root/tools/install-deps.sh"
python3 "$root/tools/check-includes.py" "$root"
"$root/tools/format.sh" --check

# Building and testing write only into the build folders: the checkout must
# look the same afterwards (compared with how it was, so work in progress
# does not count).
tree_before=$(git -C "$root" status --porcelain --untracked-files=all 2>/dev/null || true)

# A new build folder leaves the benchmark programs out (no test runs them;
# -DVELMORA_BUILD_BENCH=ON builds them); an existing one keeps its choice.
fresh=(-G Ninja -DVELMORA_BUILD_BENCH=OFF)
if [ -f "$build/CMakeCache.txt" ]; then fresh=(); fi
# Line tables only (DEBUG_INFO=full for a debugger): backtraces keep their
# lines and the clean build is about a third faster.
cmake -S "$root" -B "$build" "${fresh[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_WERROR=ON \
  -DVELMORA_DEBUG_INFO="${DEBUG_INFO:-lines}"
cmake --build "$build" -j "$jobs"
# The clang build of the fuzz targets (and of the cross-check's matchsim)
# runs beside the tests at the lowest priority: the window cases mostly
# wait on the game's clock, and it takes the processor time they leave.
# What it did not finish, and any error of it, comes again below; when a
# test fails it is stopped. It gets a process group of its own (job
# control) but stays in this session: a session of its own would be a
# scheduling group of its own, which the kernel shares out equally with
# the tests' whatever its priority.
fuzz_env=(env FUZZ_PARALLEL="$jobs" JOBS="$jobs" FUZZ_STAGE_DIR="$build/stage")
set -m
"${fuzz_env[@]}" nice -n 19 "$root/tools/fuzz.sh" --build-only >"$build/fuzz-prebuild.log" 2>&1 &
prebuild=$!
set +m
status=0
(cd "$build" && ctest --output-on-failure -j "$jobs" "$@") || status=$?
if [ "$status" -ne 0 ]; then
  kill -- -"$prebuild" 2>/dev/null || true
  wait "$prebuild" || true
  exit "$status"
fi
wait "$prebuild" || true
# Every reader of outside files, fuzzed briefly (tools/fuzz.sh for long runs),
# on the game's files this build staged.
"${fuzz_env[@]}" "$root/tools/fuzz.sh" 5
# Replays recorded by the gcc build play back in the clang one and back.
BUILD_DIR=$build JOBS=$jobs "$root/tools/replay-crosscheck.sh"
tree_after=$(git -C "$root" status --porcelain --untracked-files=all 2>/dev/null || true)
if [ "$tree_before" != "$tree_after" ]; then
  echo "test.sh: the build or the tests changed the source tree:" >&2
  diff <(printf '%s\n' "$tree_before") <(printf '%s\n' "$tree_after") >&2 || true
  exit 1
fi
