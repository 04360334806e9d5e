"""Ratings the team AI asks for.

rate_pass_partner(holder, candidate) -> float: how good a pass receiver the
candidate is for the ball holder; the highest rating wins, a negative rating
means "do not pass".
"""

# Weights of the three things a good receiver has: room (no opponent near
# him), a short way to the goal, and a pass that is short and unblocked.
FREE_SPACE_WEIGHT = 0.45
GOAL_WEIGHT = 0.40
PASS_WEIGHT = 0.15
# Metres of room that count as wholly free.
FREE_SPACE_CAP = 4.0
# Beyond this a pass gets risky; the court is 40 m long.
SAFE_PASS_LENGTH = 12.0
COURT_LENGTH = 40.0
# Each opponent in the passing lane costs this much.
LANE_PENALTY = 0.35


def rate_pass_partner(holder, candidate):
    if holder is None or candidate is None or holder is candidate:
        return -1.0
    team = holder.get_team()
    if team is None or candidate.get_team() is not team:
        return -1.0

    free = clamp(nearest_opponent_distance(candidate, FREE_SPACE_CAP) / FREE_SPACE_CAP,
                 0.0, 1.0)
    goal = 1.0 - clamp(candidate.get_distance_to_enemy_goal() / COURT_LENGTH, 0.0, 1.0)
    length = floor_distance(holder.get_position_2d(), candidate.get_position_2d())
    short = 1.0 - clamp((length - SAFE_PASS_LENGTH) / (COURT_LENGTH - SAFE_PASS_LENGTH),
                        0.0, 1.0)
    rating = FREE_SPACE_WEIGHT * free + GOAL_WEIGHT * goal + PASS_WEIGHT * short
    rating -= LANE_PENALTY * opponents_in_lane(holder, candidate)
    return rating
