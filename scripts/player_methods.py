"""Helpers on players shared by the rating, agent and camera scripts.

The rating and agent scripts call these at run time, so it does not matter
that this file runs after them.
"""

import ov


def clamp(value, low, high):
    """value limited to [low, high]."""
    return max(low, min(high, value))


def floor_distance(a, b):
    """Distance on the court between two Vector2."""
    return (a - b).length()


def field_players_of(team):
    """The team's players on the court, as a Python list."""
    if team is None:
        return []
    return list(team.get_field_players())


def nearest_opponent_distance(player, cap=8.0):
    """Distance from the player to the nearest opponent on the court, at
    most cap (a player with nobody near counts as cap metres free)."""
    team = player.get_team()
    enemy = team.get_enemy_team() if team is not None else None
    where = player.get_position_2d()
    nearest = cap
    for opponent in field_players_of(enemy):
        nearest = min(nearest, floor_distance(where, opponent.get_position_2d()))
    return nearest


def distance_to_segment(point, start, end):
    """Distance from point to the segment start-end (all Vector2)."""
    span = end - start
    length2 = span.squaredLength()
    if length2 <= 1e-9:
        return floor_distance(point, start)
    t = clamp((point - start).dotProduct(span) / length2, 0.0, 1.0)
    return floor_distance(point, start + span * t)


def opponents_in_lane(holder, candidate, width=1.0):
    """How many opponents stand within width metres of the passing lane
    from the holder to the candidate, the two ends excluded."""
    team = holder.get_team()
    enemy = team.get_enemy_team() if team is not None else None
    start = holder.get_position_2d()
    end = candidate.get_position_2d()
    count = 0
    for opponent in field_players_of(enemy):
        at = opponent.get_position_2d()
        if floor_distance(at, end) < width:
            continue
        if distance_to_segment(at, start, end) < width:
            count += 1
    return count
