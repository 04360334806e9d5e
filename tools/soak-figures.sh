#!/usr/bin/env bash
# Per-team figures of the matches a soak run left in its output folder:
# mean, sd and range per team per match of goals, shots (by kind),
# possessions, passive-play calls, suspensions, seven-metre awards, the
# shots of each kind converted and the keeper's save rate; per field player
# the metres covered per full match on court, the mean speed and the share
# of the distance run over 5 m/s; how
# often the stronger team by rating won the decided matches; throws from the
# goal area, keepers' idle spells, untouched passes out of the turnovers,
# seven-metre goals against the throwers' counters, players over 4.8 km per
# full match, keepers' save shares within 20-45 %, narrow set attacks,
# player-ticks beyond the bodies' acceleration limits (in a tick, and over
# 14 m/s2 over 1/6 s with no other body pushing), goals whose way crossed the
# defending keeper's body without touching him (seven-metre goals among them),
# and bodies that met badly (two
# centres within 0.35 m for more than two ticks, a pass-through: the line
# between two players turning by more than 120 degrees within 0.6 m) in open
# play, at seven-metre throws and at other set pieces. Grouped by
# difficulty, then over all; at the end each band the matches should keep
# to (goals and suspensions at every difficulty too), with "ok" or "OUT",
# and the exit status 1 when one is out.
#
#   tools/soak-figures.sh DIR [DIR...]
set -uo pipefail
[ $# -ge 1 ] || { sed -n '2,23p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }
files=()
for d in "$@"; do for f in "$d"/match-*.txt; do [ -e "$f" ] && files+=("$f"); done; done
[ ${#files[@]} -ge 1 ] || { echo "soak-figures: no match logs" >&2; exit 2; }
awk '
  function add(g, k, v) { n[g, k]++; s[g, k] += v; q[g, k] += v * v
    if (!((g, k) in lo) || v < lo[g, k]) lo[g, k] = v
    if (!((g, k) in hi) || v > hi[g, k]) hi[g, k] = v }
  function both(k, v) { add(d, k, v); add("all", k, v) }
  function mean(g, k) { return n[g, k] ? s[g, k] / n[g, k] : 0 }
  function band(what, v, lo_, hi_) {
    printf "  %-46s %8.2f  band %g..%g  %s\n", what, v, lo_, hi_, (v >= lo_ && v <= hi_) ? "ok" : "OUT"
    if (v < lo_ || v > hi_) out_of_band = 1 }
  function show(g, k, scale,   m, sd) {
    if (!n[g, k]) return
    m = s[g, k] / n[g, k]; sd = q[g, k] / n[g, k] - m * m; sd = sd > 0 ? sqrt(sd) : 0
    printf "  %-26s mean %7.2f  sd %6.2f  range %7.2f .. %7.2f\n", k, m * scale, sd * scale, lo[g, k] * scale, hi[g, k] * scale }
  FNR == 1 { m++; t = 0 }
  $1 == "seed" { d = "difficulty " $4; dif[m] = d; groups[d] = 1 }
  $1 == "team" { t++; for (i = 3; i < NF; i += 2) { v[m, t, $i] = $(i + 1); keyed[m, t] = keyed[m, t] " " $i } }
  $1 == "ratings" { r[m, 1] = $3; r[m, 2] = $5 }
  $1 == "bodies" { for (i = 2; i < NF; i += 2) bd[m, $i] = $(i + 1); hasbd[m] = 1 }
  END {
    split("back_court wing pivot fast_break", kinds, " ")
    for (i = 1; i <= m; i++) {
      d = dif[i]; if (d == "") continue
      for (t = 1; t <= 2; t++) {
        o = 3 - t
        both("goals", v[i, t, "goals"]); both("shots", v[i, t, "shots"])
        both("possessions", v[i, t, "possessions"]); both("passive-play calls", v[i, t, "passive"])
        both("suspensions", v[i, t, "suspensions"]); both("seven-metre awards", v[i, t, "seven_metre_awards"])
        both("shots back court", v[i, t, "back_court"]); both("shots wing", v[i, t, "wing"])
        both("shots pivot", v[i, t, "pivot"]); both("shots fast break", v[i, t, "fast_break"])
        both("shots seven metres", v[i, t, "seven_metres"])
        if (v[i, o, "shots"] > 0) both("save rate %", 100 * v[i, t, "saves"] / v[i, o, "shots"])
        for (z = 1; z <= 4; z++) { kg[d, z] += v[i, t, "goals_" kinds[z]]; ks[d, z] += v[i, t, kinds[z]]
          kg["all", z] += v[i, t, "goals_" kinds[z]]; ks["all", z] += v[i, t, kinds[z]] }
        sm = v[i, t, "seven_metre_goals"] + v[i, t, "seven_metre_saves"] + v[i, t, "seven_metre_misses"]
        if (sm > 0) { both("seven-metre conversion %", 100 * v[i, t, "seven_metre_goals"] / sm)
          sg[d] += v[i, t, "seven_metre_goals"]; st7[d] += sm; sg["all"] += v[i, t, "seven_metre_goals"]; st7["all"] += sm }
        cs = v[i, t, "court_s"]
        if (cs > 0) {
          both("km per full match", v[i, t, "distance_m"] / cs * 3600 / 1000)
          both("mean speed m/s", v[i, t, "distance_m"] / cs)
          both("over 5 m/s % of distance", 100 * v[i, t, "fast_m"] / (v[i, t, "distance_m"] + 1e-9))
        }
        if (index(keyed[i, t], " jumps")) both("steps over 0.4 m in a tick", v[i, t, "jumps"])
        if (index(keyed[i, t], " throws_from_area")) {
          both("throws from the goal area", v[i, t, "throws_from_area"]); throws_area += v[i, t, "throws_from_area"]
          both("keeper idle spells over 30 s", v[i, t, "keeper_idle_spells"])
          both("keeper longest still s", v[i, t, "keeper_longest_still_s"])
          both("turnovers", v[i, t, "turnovers"])
          both("untouched passes out", v[i, t, "untouched_passes_out"])
          for (z = 1; z <= 2; z++) { g = z == 1 ? d : "all"
            tu[g] += v[i, t, "untouched_passes_out"]; to[g] += v[i, t, "turnovers"]
            s7[g] += v[i, t, "seven_metre_goals_match"]; c7[g] += v[i, t, "seven_metre_counters"]
            lp[g] += v[i, t, "long_shift_players"]; op[g] += v[i, t, "players_over_4_8_km"]
            if (v[i, t, "most_km"] > mk[g]) mk[g] = v[i, t, "most_km"]
            al[g] += v[i, t, "attack_looks"]; nl[g] += v[i, t, "narrow_looks"]
            at[g] += v[i, t, "accel_ticks"]; ao[g] += v[i, t, "accel_over"]
            if (v[i, t, "accel_most"] > am[g]) am[g] = v[i, t, "accel_most"]
            wo[g] += v[i, t, "window_over"]; if (v[i, t, "window_most"] > wm[g]) wm[g] = v[i, t, "window_most"]
            if (v[i, o, "shots"] > 0) { sv[g]++; sr = 100 * v[i, t, "saves"] / v[i, o, "shots"]
              if (sr >= 20 && sr <= 45) inb[g]++ }
            ki[g] += v[i, t, "keeper_idle_spells"]; if (t == 1) km[g]++ }
        }
        if (index(keyed[i, t], " goals_through_keeper")) for (z = 1; z <= 2; z++) { g = z == 1 ? d : "all"
          tk[g] += v[i, t, "goals_through_keeper"]; tk7[g] += v[i, t, "seven_metre_goals_through_keeper"]
          tkg[g] += v[i, t, "goals"]; tkm[g] += t == 1 }
        if (v[i, t, "passes"] > 0) {
          both("passes released", v[i, t, "passes"])
          both("passes over 25 deg off %", 100 * v[i, t, "passes_off_25"] / v[i, t, "passes"])
          both("worst pass angle deg", v[i, t, "worst_pass_angle"])
        }
      }
      if (hasbd[i]) for (z = 1; z <= 2; z++) { g = z == 1 ? d : "all"; bm[g]++
        bc[g] += bd[i, "close_open"] + bd[i, "close_seven"] + bd[i, "close_set"]
        bto[g] += bd[i, "through_open"]; bts[g] += bd[i, "through_seven"]; btt[g] += bd[i, "through_set"] }
      for (z = 1; z <= 2; z++) { g = z == 1 ? d : "all"; pm[g]++; pg[g] += v[i, 1, "goals"] + v[i, 2, "goals"]
        pp[g] += v[i, 1, "passive"] + v[i, 2, "passive"]; ps[g] += v[i, 1, "suspensions"] + v[i, 2, "suspensions"] }
      if (r[i, 1] == r[i, 2]) continue
      st = r[i, 1] > r[i, 2] ? 1 : 2
      gs = v[i, st, "goals"]; gw = v[i, 3 - st, "goals"]
      if (gs != gw) { dec[d]++; dec["all"]++; if (gs > gw) { won[d]++; won["all"]++ } }
    }
    groups["all"] = 1
    split("goals shots possessions passive-play_calls suspensions seven-metre_awards shots_back_court shots_wing shots_pivot shots_fast_break shots_seven_metres seven-metre_conversion_% save_rate_% km_per_full_match mean_speed_m/s over_5_m/s_%_of_distance steps_over_0.4_m_in_a_tick passes_released passes_over_25_deg_off_% worst_pass_angle_deg throws_from_the_goal_area keeper_idle_spells_over_30_s keeper_longest_still_s turnovers untouched_passes_out", keys, " ")
    for (g in groups) {
      print g ":"
      for (k = 1; k in keys; k++) { key = keys[k]; gsub("_", " ", key); show(g, key, 1) }
      for (z = 1; z <= 4; z++) if (ks[g, z]) { kind = kinds[z]; gsub("_", " ", kind)
        printf "  %s shots %d, scored %d (%.1f %%)\n", kind, ks[g, z], kg[g, z], 100 * kg[g, z] / ks[g, z] }
      if (st7[g]) printf "  seven-metre throws %d, converted %d (%.1f %%)\n", st7[g], sg[g], 100 * sg[g] / st7[g]
      if (dec[g]) printf "  stronger team won %d of %d decided (%.0f %%)\n", won[g], dec[g], 100 * won[g] / dec[g]
      if (km[g]) printf "  keeper idle spells over 30 s: %d in %d matches (%.2f a match)\n", ki[g], km[g], ki[g] / km[g]
      if (to[g]) printf "  untouched passes out: %d of %d turnovers (%.1f %%)\n", tu[g], to[g], 100 * tu[g] / to[g]
      if (tkm[g]) printf "  goals through the keeper untouched: %d of %d goals (%.2f a match), seven-metre %d\n", tk[g], tkg[g], tk[g] / tkm[g], tk7[g]
      if (km[g]) printf "  seven-metre goals of the matches %d, thrower counters %d\n", s7[g], c7[g]
      if (lp[g]) printf "  players 20 min or more on court %d, over 4.8 km per full match %d (%.1f %%), most %.2f km\n", lp[g], op[g], 100 * op[g] / lp[g], mk[g]
      if (sv[g]) printf "  keepers saving 20-45 %%: %d of %d team-matches (%.0f %%)\n", inb[g], sv[g], 100 * inb[g] / sv[g]
      if (al[g]) printf "  set-attack looks with the whole attack within the width of the goal area: %d of %d\n", nl[g], al[g]
      if (bm[g]) printf "  bodies a match: within 0.35 m over 2 ticks %.2f, pass-throughs open play %.2f, seven metres %.2f, other set pieces %.2f\n", bc[g] / bm[g], bto[g] / bm[g], bts[g] / bm[g], btt[g] / bm[g]
      if (pm[g]) printf "  a match: goals %.1f, passive play a team %.2f, suspensions a team %.2f\n", pg[g] / pm[g], pp[g] / pm[g] / 2, ps[g] / pm[g] / 2
      if (at[g]) printf "  player-ticks over 4 m/s2 speeding up or 6 m/s2 braking: %d of %d (%.3f %%), most %.1f m/s2\n", ao[g], at[g], 100 * ao[g] / at[g], am[g]
      if (at[g]) printf "  player-ticks over 14 m/s2 over 1/6 s unpushed: %.1f a match, most %.1f m/s2\n", wo[g] / km[g], wm[g]
    }
    # The bands over all matches: per team per match as real top handball
    # has them (goals 25-35, shots 45-55, attacks 50-60), and this game its own limits.
    print "bands:"
    band("goals per team per match", mean("all", "goals"), 25, 35)
    band("shots per team per match", mean("all", "shots"), 45, 55)
    band("possessions per team per match", mean("all", "possessions"), 50, 60)
    if (sv["all"]) band("keepers saving 20-45 % (% of team-matches)", 100 * inb["all"] / sv["all"], 90, 100)
    if (km["all"]) band("seven-metre goals less thrower counters", s7["all"] - c7["all"], 0, 0)
    if (al["all"]) band("narrow set-attack looks", nl["all"], 0, 0)
    if (tkm["all"]) band("goals through the keeper untouched a match", tk["all"] / tkm["all"], 0, 0)
    if (km["all"]) band("throws from the goal area", throws_area, 0, 0)
    if (km["all"]) band("keeper idle spells over 30 s a match", ki["all"] / km["all"], 0, 0.99)
    if (to["all"]) band("untouched passes out (% of turnovers)", 100 * tu["all"] / to["all"], 0, 7.99)
    if (lp["all"]) band("players over 4.8 km a full match (% of 20-min)", 100 * op["all"] / lp["all"], 0, 4.99)
    for (g in groups) if (g != "all" && pm[g]) band("goals a match, " g, pg[g] / pm[g], 55, 60)
    for (g in groups) if (g != "all" && pm[g]) band("suspensions a team a match, " g, ps[g] / pm[g] / 2, 2, 4)
    if (pm["all"]) band("goals a match", pg["all"] / pm["all"], 55, 60)
    if (ks["all", 1]) band("back-court shots converted %", 100 * kg["all", 1] / ks["all", 1], 45, 55)
    if (ks["all", 3]) band("pivot shots converted %", 100 * kg["all", 3] / ks["all", 3], 60, 75)
    if (ks["all", 2]) band("wing shots converted %", 100 * kg["all", 2] / ks["all", 2], 55, 70)
    if (pm["all"]) band("passive-play calls a team a match", pp["all"] / pm["all"] / 2, 0, 1.2)
    if (pm["all"]) band("suspensions a team a match", ps["all"] / pm["all"] / 2, 2, 4)
    if (n["all", "km per full match"]) band("km per full match (field players)", mean("all", "km per full match"), 3.4, 4.5)
    if (bm["all"]) band("bodies within 0.35 m over 2 ticks a match", bc["all"] / bm["all"], 0, 0)
    if (bm["all"]) band("pass-throughs a match", (bto["all"] + bts["all"] + btt["all"]) / bm["all"], 0, 0)
    if (at["all"]) band("player-ticks over 14 m/s2 over 1/6 s a match", wo["all"] / km["all"], 0, 0)
    exit out_of_band ? 1 : 0
  }' "${files[@]}"
