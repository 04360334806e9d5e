"""Ratings the team AI asks for.

rate_pass_partner(holder, candidate) -> float: how good a pass receiver the
candidate is for the ball holder; the highest rating wins.
"""
