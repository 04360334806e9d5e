#!/usr/bin/env bash
# Replays must not depend on the compiler. Builds matchsim with clang in the
# fuzz build folder, plays the same seeded matches (the game's scripts on)
# with it and with the gcc build's matchsim, and checks that both end in the
# same state and that each build plays the other's recording back as
# recorded.
#
#   tools/replay-crosscheck.sh [seed...]        (default: 3 17)
#
# BUILD_DIR is the gcc build (default: build), FUZZ_BUILD_DIR the clang one
# (default: build-fuzz, configured by tools/fuzz.sh), JOBS the build's jobs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
gcc_build=${BUILD_DIR:-$root/build}
clang_build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
jobs=${JOBS:-4}
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || seeds=(3 17)

[ -f "$clang_build/CMakeCache.txt" ] || {
  echo "replay-crosscheck: no clang build in $clang_build (run tools/fuzz.sh first)" >&2
  exit 2
}
cmake --build "$clang_build" -j "$jobs" --target matchsim >/dev/null
gcc_sim="$gcc_build/tools/matchsim/matchsim"
clang_sim="$clang_build/tools/matchsim/matchsim"
stage="$gcc_build/stage"
[ -x "$gcc_sim" ] || { echo "replay-crosscheck: no $gcc_sim" >&2; exit 2; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/velmora-replays.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
# The clang build carries AddressSanitizer: its leak check runs on each
# recording and playback (the interpreter allocates with plain malloc under
# the sanitizer, so what it keeps until exit is reachable, not lost).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tools/lsan.supp}

failed=0
for seed in "${seeds[@]}"; do
  args=(--stage "$stage" --seed "$seed" --half 60 --difficulty $((seed % 5)) --quiet)
  for build in gcc clang; do
    sim=$gcc_sim
    [ $build = clang ] && sim=$clang_sim
    # A failed recording (a leak report, say) is told, and the check goes on.
    if ! "$sim" "${args[@]}" --record "$tmp/$build-$seed.replay" >"$tmp/$build-$seed.log" \
         2>"$tmp/$build-$seed.err"; then
      echo "replay-crosscheck: seed $seed: the $build recording failed:"
      grep -v '^    #' "$tmp/$build-$seed.err" | tail -5 || true
      failed=1
    fi
  done
  gcc_digest=$(sed -n 's/^digest //p' "$tmp/gcc-$seed.log")
  clang_digest=$(sed -n 's/^digest //p' "$tmp/clang-$seed.log")
  if [ -z "$gcc_digest" ] || [ "$gcc_digest" != "$clang_digest" ]; then
    echo "replay-crosscheck: seed $seed ends apart: gcc ${gcc_digest:-none}, clang ${clang_digest:-none}"
    failed=1
  fi
  for pair in "gcc clang" "clang gcc"; do
    read -r recorder player <<<"$pair"
    sim=$gcc_sim
    [ "$player" = clang ] && sim=$clang_sim
    if ! "$sim" "${args[@]}" --verify "$tmp/$recorder-$seed.replay" >"$tmp/verify.log" 2>&1 ||
       ! grep -q '^verify ok' "$tmp/verify.log"; then
      echo "replay-crosscheck: seed $seed recorded by $recorder does not play back in $player:"
      grep -v '^seek to' "$tmp/verify.log" | tail -5
      failed=1
    fi
  done
  [ $failed -eq 0 ] && echo "replay-crosscheck: seed $seed: same end ($gcc_digest), replays play back both ways"
done
exit $failed
