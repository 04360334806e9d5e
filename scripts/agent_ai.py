"""Values the players' agents ask for.

calc_state_change_reaction_time(player, new_state) -> float: seconds before
the player takes up his team's new attack or defence state.

calc_defense_value_generic(index, count, value) -> float in 0..1: where a
line defender stands, from his index among the line defenders, their number
and the ball line value.
"""

import ov

# Seconds: the quickest reaction, what each metre of the way adds, and what
# a player with no stamina left adds on top.
BASE_REACTION = 0.15
REACTION_PER_METRE = 0.012
TIRED_REACTION = 0.40
MAX_REACTION = 1.2

# How far the whole line shifts towards the ball's side (0: not at all, 1:
# everyone on the ball's line value).
BALL_SHIFT = 0.15


def calc_state_change_reaction_time(player, new_state):
    """The farther the player has to go and the more tired he is, the later
    he takes up the new state: back to his own goal for defence, up to the
    enemy goal for attack."""
    if player is None:
        return 0.0
    if new_state == ov.eTeamState.TS_DEFEND:
        way = player.get_distance_to_own_goal()
    else:
        way = player.get_distance_to_enemy_goal()
    tiredness = 1.0 - clamp(player.get_fitness(), 0.0, 1.0)
    seconds = BASE_REACTION + REACTION_PER_METRE * way + TIRED_REACTION * tiredness
    return clamp(seconds, BASE_REACTION, MAX_REACTION)


def calc_defense_value_generic(index, count, value):
    """Spread the line defenders evenly along the goal-area line by their
    index, then shift the whole line towards the ball's line value."""
    value = 0.0 if value < 0.0 else 1.0 if value > 1.0 else value
    if count <= 0:
        return value
    index = 0 if index < 0 else count - 1 if index >= count else index
    spread = (index + 0.5) / count
    return spread + (value - spread) * BALL_SHIFT
