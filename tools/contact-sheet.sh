#!/usr/bin/env bash
# The contact sheet of the game's look, into BUILD/contact-sheet: the
# sheets of the staged content (tools/meshgen/content-preview: heads and
# hairstyles, levels of detail, the hand with the ball, the fan's five
# looks, the crowd at eye level, the hall looking up, the award scene, the
# walk-on and the shoot-out from the broadcast camera and close up at
# 1024x768 and 1280x720, the keeper's saves on the players' meshes) and
# the same moments of one seeded match from the broadcast camera at
# 1024x768 and 1280x720 (tools/matchview: the kick-off at 5 s, play
# at 20, 40 and 60 s), at the game's default fan detail, and the keeper's
# saves as sequences on the skeleton (tools/clip-preview).
#
#   tools/contact-sheet.sh [BUILD]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
out=$build/contact-sheet
mkdir -p "$out"
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tools/meshgen/content-preview" "$build/stage" "$out"
for clip in keeper_block_l keeper_block_tl keeper_block_bl keeper_block_b; do
  "$build/tools/clip-preview/clip-preview" "$build/stage" "$clip" "$out/saves" 12 0.1 >/dev/null
done
for size in 1024x768 1280x720; do
  (cd "$build/stage" &&
    xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tools/matchview/matchview" --stage . \
      --width "${size%x*}" --height "${size#*x}" --seed 5489 --fans 0.25 --speed 2 \
      --seconds 61 --screenshot "$out/match-$size.png" --shot-at 5,20,40,60)
done
echo "contact-sheet: pictures in $out"
