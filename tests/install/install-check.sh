#!/usr/bin/env bash
# Installs the built game into a temporary prefix, makes the prefix
# read-only and starts the installed game from another folder through its
# link in bin: it must reach the main menu, quit with 0, and leave the
# prefix exactly as installed (per-user files go to the XDG folders only).
# Run through tools/run-test.sh --window (a throwaway HOME and XDG folders).
#   install-check.sh <build folder>
set -euo pipefail
build=$1
prefix="$TMPDIR/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/velmora share/applications/velmora.desktop \
         share/icons/hicolor/256x256/apps/velmora.png lib/velmora/velmora; do
  [ -e "$prefix/$f" ] || { echo "install-check: $f is missing" >&2; exit 1; }
done
grep -qx 'Exec=velmora' "$prefix/share/applications/velmora.desktop"
grep -qx 'Icon=velmora' "$prefix/share/applications/velmora.desktop"

chmod -R a-w "$prefix"
snapshot() { (cd "$prefix" && find . -printf '%p %s %T@\n' | sort); }
before=$(snapshot)

script="$TMPDIR/menu.txt"
# Each Return skips a splash logo once it has faded in; the last reaches
# the main menu.
printf '%s\n' 'state SplashScreens 300' 'wait_ms 500' 'tap Return' 'wait_ms 700' 'tap Return' \
  'wait_ms 700' 'tap Return' 'wait_ms 500' 'tap Return' 'state MainMenu 300' 'wait_ms 300' > "$script"
dump="$TMPDIR/dump.json"
status=0
(cd / && timeout 120 "$prefix/bin/velmora" --screen.fullscreen=0 --screen.width=800 \
   --screen.height=600 --screen.vsync=0 --input-script="$script" --gui-dump="$dump") || status=$?
chmod -R u+w "$prefix"
if [ "$status" -ne 0 ]; then echo "install-check: the installed game ended with $status" >&2; exit 1; fi
grep -q '"top_state": *"MainMenu"' "$dump" || { echo "install-check: no main menu in the dump" >&2; cat "$dump" >&2; exit 1; }
after=$(snapshot)
if [ "$before" != "$after" ]; then
  echo "install-check: the game changed its installation folder:" >&2
  diff <(echo "$before") <(echo "$after") >&2 || true
  exit 1
fi
[ -n "$(find "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" -type f 2>/dev/null)" ] ||
  { echo "install-check: nothing was written to the per-user folders" >&2; exit 1; }
echo "install-check: the installed game ran from a read-only prefix"
