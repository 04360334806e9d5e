"""Ratings the team AI asks for.

rate_pass_partner(holder, candidate) -> float: how good a pass receiver the
candidate is for the ball holder; the highest rating wins, a negative rating
means "do not pass".

Called once per candidate whenever a team looks for a receiver (about
120,000 times a match), so it leaves the walk over the opponents to the
game (Team.measure_pass_lane) and works on plain numbers.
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
# The court's half width and half length: a candidate standing outside the
# lines (on his way on or off) cannot take the ball in play.
SIDE_LINE_X = 10.0
GOAL_LINE_Z = 20.0
# Worked out once from the above: the squared room and lane width, and the
# lengths over which a pass goes from safe to lost.
ROOM2 = FREE_SPACE_CAP * FREE_SPACE_CAP
LANE_WIDTH2 = LANE_WIDTH * LANE_WIDTH
RISKY_LENGTH = COURT_LENGTH - SAFE_PASS_LENGTH


def rate_pass_partner(holder, candidate):
    if holder is None or candidate is None or holder is candidate:
        return -1.0
    team = holder.get_team()
    if team is None or candidate.get_team() is not team:
        return -1.0
    at = candidate.get_position_2d()
    if abs(at.x) >= SIDE_LINE_X or abs(at.y) >= GOAL_LINE_Z:
        return -1.0

    # One walk over the opponents, done by the game in the same arithmetic:
    # the nearest to the candidate, those standing in the lane (not those
    # at its end, who mark the candidate), and the pass's squared length.
    enemy = team.get_enemy_team()
    if enemy is not None:
        nearest2, blockers, length2 = enemy.measure_pass_lane(holder, candidate, ROOM2,
                                                              LANE_WIDTH2)
    else:
        start = holder.get_position_2d()
        end = candidate.get_position_2d()
        span_x, span_y = end.x - start.x, end.y - start.y
        nearest2, blockers = ROOM2, 0
        length2 = span_x * span_x + span_y * span_y

    # The limits are written out as min() and max() decide them (the first
    # argument unless the second is smaller, or larger): the same numbers
    # without a call each.
    free = nearest2 ** 0.5 / FREE_SPACE_CAP
    way = candidate.get_distance_to_enemy_goal() / COURT_LENGTH
    goal = 1.0 - (1.0 if 1.0 < way else way)
    length = length2 ** 0.5
    over = (length - SAFE_PASS_LENGTH) / RISKY_LENGTH
    over = over if over < 1.0 else 1.0
    short = 1.0 - (over if over > 0.0 else 0.0)
    rating = FREE_SPACE_WEIGHT * free + GOAL_WEIGHT * goal + PASS_WEIGHT * short
    return rating - LANE_PENALTY * blockers
