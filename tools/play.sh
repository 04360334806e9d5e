#!/usr/bin/env bash
# Fresh machine to the game: installs the packages, builds the game and its
# content in build/ and starts it from the staged game folder. Arguments go
# to the game (for example --screen.fullscreen=0). Without a display it
# says so and names xvfb-run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "play.sh: there is no display to open the game's window on (DISPLAY is not set)." >&2
  echo "Start it on a desktop, or under a virtual X server:" >&2
  echo "  xvfb-run -a -s \"-screen 0 1024x768x24\" tools/play.sh --screen.fullscreen=0" >&2
  exit 1
fi

"$root/tools/install-deps.sh"
generator=(-G Ninja)
if [ -f "$build/CMakeCache.txt" ]; then generator=(); fi
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --target velmora content
exec "$build/stage/velmora" "$@"
