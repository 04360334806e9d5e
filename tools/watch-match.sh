#!/usr/bin/env bash
# Fresh machine to a computer-against-computer match in a window: installs
# the packages, builds the match viewer and its content in build/ and runs
# it from the staged game folder. Arguments go to matchview (for example
# --home DEN --visitor ESP --seed 7). Without a display it runs under Xvfb
# and stops after a minute of play.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

"$root/tools/install-deps.sh"
generator=(-G Ninja)
if [ -f "$build/CMakeCache.txt" ]; then generator=(); fi
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --target matchview content
cd "$build"
if [ -n "${DISPLAY:-}" ]; then
  exec tools/matchview/matchview --stage stage "$@"
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" tools/matchview/matchview --stage stage --seconds 60 "$@"
