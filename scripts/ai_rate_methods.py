"""Ratings the team AI asks for.

rate_pass_partner(holder, candidate) -> float: how good a pass receiver the
candidate is for the ball holder; the highest rating wins, a negative rating
means "do not pass".

Called once per candidate whenever a team looks for a receiver, so it works
on plain numbers and asks the game for each position only once.
"""

# Weights of the three things a good receiver has: room (no opponent near
# him), a short way to the goal, and a pass that is short.
FREE_SPACE_WEIGHT = 0.45
GOAL_WEIGHT = 0.40
PASS_WEIGHT = 0.15
# Metres of room that count as wholly free.
FREE_SPACE_CAP = 4.0
# Beyond this a pass gets risky; the court is 40 m long.
SAFE_PASS_LENGTH = 12.0
COURT_LENGTH = 40.0
# An opponent closer than this to the passing lane can intercept; each one
# costs LANE_PENALTY.
LANE_WIDTH = 1.0
LANE_PENALTY = 0.35


def rate_pass_partner(holder, candidate):
    if holder is None or candidate is None or holder is candidate:
        return -1.0
    team = holder.get_team()
    if team is None or candidate.get_team() is not team:
        return -1.0

    start = holder.get_position_2d()
    hx, hy = start.x, start.y
    end = candidate.get_position_2d()
    cx, cy = end.x, end.y
    span_x, span_y = cx - hx, cy - hy
    length2 = span_x * span_x + span_y * span_y

    # One walk over the opponents: the nearest to the candidate, and those
    # standing in the lane (not those at its end, who mark the candidate).
    nearest2 = FREE_SPACE_CAP * FREE_SPACE_CAP
    lane_width2 = LANE_WIDTH * LANE_WIDTH
    blockers = 0
    enemy = team.get_enemy_team()
    for ox, oy in (enemy.get_field_positions_2d() if enemy is not None else ()):
        dx, dy = ox - cx, oy - cy
        d2 = dx * dx + dy * dy
        if d2 < nearest2:
            nearest2 = d2
        if d2 < lane_width2 or length2 <= 1e-9:
            continue
        t = ((ox - hx) * span_x + (oy - hy) * span_y) / length2
        t = 0.0 if t < 0.0 else 1.0 if t > 1.0 else t
        lx, ly = ox - (hx + span_x * t), oy - (hy + span_y * t)
        if lx * lx + ly * ly < lane_width2:
            blockers += 1

    free = nearest2 ** 0.5 / FREE_SPACE_CAP
    goal = 1.0 - min(candidate.get_distance_to_enemy_goal() / COURT_LENGTH, 1.0)
    length = length2 ** 0.5
    short = 1.0 - clamp((length - SAFE_PASS_LENGTH) / (COURT_LENGTH - SAFE_PASS_LENGTH),
                        0.0, 1.0)
    rating = FREE_SPACE_WEIGHT * free + GOAL_WEIGHT * goal + PASS_WEIGHT * short
    return rating - LANE_PENALTY * blockers
