"""Values the players' agents ask for.

calc_state_change_reaction_time(player, new_state) -> float: seconds before
the player takes up his team's new attack or defence state.

calc_defense_value_generic(index, count, value) -> float in 0..1: where a
line defender stands, from his index among the line defenders, their number
and the ball line value.
"""
