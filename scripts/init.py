"""Start-up of the game's scripts.

The game runs this file first, then hands the scripts two stream objects
that write into python.log and tells them where the scripts live.
"""

import sys

# The scripts folder, with a trailing '/'.
working_dir = ""


def change_stdcout_stream(stream):
    """Send print() output to the game's script log."""
    sys.stdout = stream


def change_stdcerr_stream(stream):
    """Send warnings and tracebacks to the game's script log."""
    sys.stderr = stream


def init_working_dir(path):
    """Remember the scripts folder."""
    global working_dir
    working_dir = path
