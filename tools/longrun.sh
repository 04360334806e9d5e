#!/usr/bin/env bash
# The long run: N computer-against-computer quick matches in a row in one
# game process, through the menus (main menu, quick-match set-up,
# controller assignment, loading, the match with its broadcast camera,
# the statistics at half time and at the end, back to the main menu), with
# the views, sound on the null device and the default settings, under a
# virtual X server. Then it checks the game's log: no error line, and what
# the process holds on the main menu after the last match (memory, OGRE's
# scene nodes, scene objects, meshes, materials and textures, the GUI's
# widgets, open files) where it was after the first: any count that grew
# fails, and so does memory grown by more than the slack. It also reports the
# resident memory in the matches, our own CPU time per rendered frame in
# the matches and the time from the start to the main menu.
#
#   tools/longrun.sh [-n 20] [--half 0] [--scale 10] [--build build]
#                    [--out DIR] [--rss-slack-mb 5] [--no-start]
#                    [-- GAME OPTIONS...]
#
# --half is a test half length in seconds (0, the default: the set-up's own
# length, as the game ships), --scale the match clock's speed-up; options
# after "--" go to the game (for example --fan-detail=0). --no-start leaves
# out the five timed starts. Exit status 0 when every check holds. Not
# part of CI: 20 matches take about half an hour.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
count=20
half=0
scale=10
build="$root/build"
out=""
slack_mb=5
starts=5
extra=()

usage() {
  sed -n '2,22p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
}
number() {  # name value
  [[ "$2" =~ ^[0-9]+$ ]] || { echo "longrun: $1 needs a whole number, not '$2'" >&2; exit 2; }
}

while [ $# -gt 0 ]; do
  case "$1" in
    -n) number -n "${2:-}"; count=$2; shift 2 ;;
    --half) number --half "${2:-}"; half=$2; shift 2 ;;
    --scale) number --scale "${2:-}"; scale=$2; shift 2 ;;
    --build) build=${2:?}; shift 2 ;;
    --out) out=${2:?}; shift 2 ;;
    --rss-slack-mb) number --rss-slack-mb "${2:-}"; slack_mb=$2; shift 2 ;;
    --no-start) starts=0; shift ;;
    --) shift; extra=("$@"); break ;;
    -h|--help) usage ;;
    *) echo "longrun: unknown option $1" >&2; usage ;;
  esac
done
[ "$count" -ge 2 ] || { echo "longrun: -n must be at least 2" >&2; exit 2; }

game="$build/stage/velmora"
[ -x "$game" ] || { echo "longrun: no $game (build the velmora target)" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "longrun: xvfb-run is missing (tools/install-deps.sh)" >&2; exit 2; }

if [ -z "$out" ]; then out=$(mktemp -d); fi
mkdir -p "$out"
out=$(cd "$out" && pwd)
# Throwaway per-user folders inside the output folder.
export HOME="$out/home" XDG_DATA_HOME="$out/data" XDG_CONFIG_HOME="$out/config" \
       XDG_CACHE_HOME="$out/cache" XDG_RUNTIME_DIR="$out/run" TMPDIR="$out/tmp"
rm -rf "$out/start-seconds.txt" "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"
export VELMORA_NO_DIALOGS=1 ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1

# The input script: the splash to the main menu, then each match through
# the menus. Waits are for states (frames) or in wall time, never a
# number of frames that a machine's speed changes.
script="$out/longrun.txt"
{
  printf 'state SplashScreens 3000\nanswer SplashScreens Return until MainMenu 3000\n'
  for i in $(seq 1 "$count"); do
    printf '# match %d\n' "$i"
    printf 'state MainMenu 3000\nwait_ms 400\ntap Return\n'
    printf 'state FastGameOptions 3000\nwait_ms 400\ntap Return\n'
    printf 'state AppControllerMapping 3000\nwait_ms 400\ntap Return\n'
    # The statistics come between the periods and at the end; each is
    # confirmed until the main menu is back.
    printf 'state AppMatchState 6000\nanswer AppStatistic Return until MainMenu 200000\n'
  done
  printf 'wait_ms 1000\n'
} >"$script"

# The start to the main menu: five starts straight into it, each timed by
# the game's own line when the menu comes on top (process start to then).
printf 'state MainMenu 300\nwait 2\n' >"$out/start.txt"
touch "$out/start-seconds.txt"
for i in $(seq 1 "$starts"); do
  rm -f "$XDG_DATA_HOME/Quarnel/Velmora/vovuvoza_app.log"
  xvfb-run -a -s "-screen 0 1024x768x24" "$game" --screen.fullscreen=0 --screen.vsync=0 \
    --start-state=MainMenu --input-script="$out/start.txt" "${extra[@]}" >/dev/null 2>&1
  sed -n 's/.*\[RESOURCES\] MainMenu .* at \([0-9.e+-]*\) s.*/\1/p' \
    "$XDG_DATA_HOME/Quarnel/Velmora/vovuvoza_app.log" | head -1 >>"$out/start-seconds.txt"
done
[ "$starts" -eq 0 ] ||
  echo "longrun: start to the main menu (s): $(tr '\n' ' ' <"$out/start-seconds.txt")(budget 3 s)"
rm -f "$XDG_DATA_HOME/Quarnel/Velmora/vovuvoza_app.log"

half_text="$half s"
[ "$half" -ne 0 ] || half_text="of the set-up's length"
echo "longrun: $count matches, half $half_text, clock x$scale, in $out"
started=$(date +%s)
half_option=()
[ "$half" -eq 0 ] || half_option=(--match-half-seconds="$half")
xvfb-run -a -s "-screen 0 1024x768x24" "$game" --screen.fullscreen=0 --screen.vsync=0 \
  "${half_option[@]}" --match-overtime=2 --match-time-scale="$scale" \
  --input-script="$script" --gui-dump="$out/gui.json" "${extra[@]}" \
  >"$out/stdout.txt" 2>"$out/stderr.txt"
status=$?
echo "longrun: the game ended with status $status after $(( $(date +%s) - started )) s"

log="$XDG_DATA_HOME/Quarnel/Velmora/vovuvoza_app.log"
[ -f "$log" ] || { echo "longrun: no log at $log" >&2; exit 1; }
cp "$log" "$out/vovuvoza_app.log"

python3 - "$out/vovuvoza_app.log" "$count" "$slack_mb" "$status" "$out/stderr.txt" \
  "$out/start-seconds.txt" <<'EOF'
import re, sys
log_path, count, slack_mb, status, stderr_path, start_path = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), sys.argv[5], sys.argv[6]
lines = open(log_path, encoding="utf-8", errors="replace").read().splitlines()
fields = ["rss", "heap", "nodes", "objects", "meshes", "materials", "textures", "widgets", "files"]
resources = []  # (state, {field: value}, seconds)
frames = []     # (state, {name: value})
memory = []
errors = [l for l in lines if "[ERROR]" in l]
for l in lines:
    m = re.search(r"\[RESOURCES\] (\S+) (.*) at ([0-9.e+-]+) s", l)
    if m:
        words = m.group(2).split()
        values = {words[i]: int(words[i + 1]) for i in range(0, len(words) - 1, 2)}
        resources.append((m.group(1), values, float(m.group(3))))
    m = re.search(r"\[FRAME\] (\S+) frames (\d+) views (\S+) (\S+) gui (\S+) (\S+) ours (\S+) (\S+)", l)
    if m:
        g = m.groups()
        frames.append((g[0], {"frames": int(g[1]), "views": float(g[2]), "views95": float(g[3]),
                              "gui": float(g[4]), "gui95": float(g[5]), "ours": float(g[6]),
                              "ours95": float(g[7])}))
    m = re.search(r"\[MEMORY\] WS \S+ (\d+)", l)
    if m:
        memory.append(int(m.group(1)))

ok = status == 0
menus = [r for r in resources if r[0] == "MainMenu"]
print(f"main menu entries {len(menus)} (start plus one after each match: {count + 1} expected)")
if len(menus) < count + 1:
    ok = False
    print("FAIL: the run did not come back to the main menu after every match")
if status != 0:
    print(f"FAIL: exit status {status}")
    for l in open(stderr_path, errors="replace").read().splitlines()[-5:]:
        print("  stderr: " + l)
print(f"error lines in the log: {len(errors)}")
for e in errors[:10]:
    print("  " + e)
if errors:
    ok = False

if len(menus) >= 3:
    # After the first match (what a match fills on first use is there by
    # then) and after the last: nothing may have grown but memory within
    # the slack.
    first, last = menus[1][1], menus[-1][1]
    print(f"\non the main menu     after match 1   after match {len(menus) - 1}   change")
    for f in fields:
        a, b = first.get(f, -1), last.get(f, -1)
        if f == "rss":
            good = b - a <= slack_mb * 1024 * 1024
            print(f"  {'resident MB':<16} {a / 1048576:>13.1f}   {b / 1048576:>13.1f}   {(b - a) / 1048576:+.1f}{'' if good else '  FAIL (slack ' + str(slack_mb) + ' MB)'}")
        elif f == "heap":
            # For the eye: what the game holds, beside what the system gives it.
            good = True
            print(f"  {'heap in use MB':<16} {a / 1048576:>13.1f}   {b / 1048576:>13.1f}   {(b - a) / 1048576:+.1f}")
        else:
            good = a == b
            print(f"  {f:<16} {a:>13}   {b:>13}   {b - a:+d}{'' if good else '  FAIL'}")
        ok = ok and good
    print("\n  resident MB on the main menu after each match: " +
          " ".join(f"{m[1]['rss'] / 1048576:.0f}" for m in menus[1:]))
    print("  heap in use MB on the main menu after each match: " +
          " ".join(f"{m[1].get('heap', 0) / 1048576:.0f}" for m in menus[1:]))
    for f in ["nodes", "objects", "widgets", "files", "materials", "textures", "meshes"]:
        series = [m[1].get(f, -1) for m in menus[1:]]
        if len(set(series)) > 1:
            print(f"  {f} after each match: " + " ".join(str(s) for s in series))

in_match = [r[1]["rss"] for r in resources if r[0] in ("AppMatchState", "AppStatistic", "AppLoading")]
peak = max(in_match + memory) if (in_match or memory) else 0
print(f"\nresident memory in the matches: at most {peak / 1048576:.0f} MB (budget 400 MB)")
if peak > 400 * 1048576:
    ok = False
    print("FAIL: over the budget")

match_frames = [f[1] for f in frames if f[0] == "AppMatchState" and f[1]["frames"] >= 30]
if match_frames:
    total = sum(f["frames"] for f in match_frames)
    mean = lambda key: sum(f[key] * f["frames"] for f in match_frames) / total
    worst95 = max(f["ours95"] for f in match_frames)
    print(f"our CPU per rendered frame in the matches ({total} frames): views and camera "
          f"{mean('views'):.3f} ms, GUI with the HUD {mean('gui'):.3f} ms, together "
          f"{mean('ours'):.3f} ms (p95 at most {worst95:.3f} ms; budget 2 + 0.5 ms)")
starts = [float(x) for x in open(start_path).read().split()]
if 0 < len(starts) < 5:
    ok = False
    print("FAIL: a start did not reach the main menu")
elif starts and max(starts) > 3.0:
    ok = False
    print(f"FAIL: start to the main menu over 3 s: {max(starts):.2f} s")
if starts:
    print(f"start to the main menu: {min(starts):.2f} to {max(starts):.2f} s over {len(starts)} starts "
          f"(budget 3 s)")
if menus:
    print(f"this run reached the main menu after {menus[0][2]:.2f} s, through the splash's logos "
          f"as the script confirmed them")
print("\nlongrun: " + ("every check holds" if ok else "a check failed"))
sys.exit(0 if ok else 1)
EOF
