"""Helpers on players shared by the rating, agent and camera scripts."""
