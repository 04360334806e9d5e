#!/usr/bin/env python3
"""Writes the layouts of the screens over a match (MyGUI 3.4) into the
folder given as argument: the replay's control bar and the statistics.
Same units and helpers as layoutgen.py (1024 x 768, layer "RTT_Test").
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from layoutgen import (GOLD, MENU_FONT, TEXT_FONT, W, button, document, image, root,  # noqa: E402
                       text, write_layouts)

PANEL = "VovuvozaPanel"


def replaymenu():
    # A bar along the bottom edge over the replayed match: the progress of
    # the span, five buttons, and on its right the slider (its range is set
    # from the recorded span when the screen opens).
    r = W("Widget", "Default", (0, 0, 1024, 768), "replay_root", layer="RTT_Test")
    bar = W("Widget", PANEL, (112, 606, 800, 140), "replay_bar")
    bar.add(text((16, 8, 200, 28), "Replay", "replay_caption", font=MENU_FONT, align="Left",
                 colour=GOLD, height=24))
    bar.add(W("ProgressBar", "VovuvozaProgress", (16, 42, 700, 20), "loadbar",
              props=[("Range", "2000"), ("RangePosition", "0")]))
    captions = [("rewind", "<<"), ("play", ">"), ("backtobeginning", "|<"),
                ("fastforward", ">>"), ("backtomenu", "[back]")]
    for i, (name, caption) in enumerate(captions):
        wide = name == "backtomenu"
        skin = "ButtonVovuvozaReplayPlay" if name == "play" else "VovuvozaButton"
        b = button((16 + 120 * i, 76, 220 if wide else 108, 50), caption, name, skin=skin)
        if name == "play":
            b.props = []  # the skin brings the caption
        bar.add(b)
    bar.add(W("ScrollBar", "VovuvozaVScroll", (740, 8, 40, 124), "playslider",
              props=[("Range", "2001"), ("RangePosition", "0")]))
    r.add(bar)
    return document(r)


STAT_ROWS = [("tore_home", "tore_outwards", "[mstat_goals]"),
             ("wuerfe_home", "wuerfe_outwards", "[mstat_throws]"),
             ("torausbeute_home", "torausbeute_outwards", "[mstat_rate]"),
             ("7m_wuerfe_home", "7m_wuerfe_outwards", "[mstat_7m]"),
             ("gelbe_karten_home", "gelbe_karten_outwards", "[mstat_warnings]"),
             ("2_minuten_straffen_home", "2_minuten_straffen_outwards", "[mstat_suspensions]"),
             ("rote_karten_home", "rote_karten_outwards", "[mstat_disqualifications]"),
             ("ballbesitz_home", "ballbesitz_outwards", "[mstat_possession]"),
             ("zeit_in_offensive_home", "zeit_in_offensive_outwards", "[mstat_offence]"),
             ("zeit_in_defensive_home", "zeit_in_defensive_outwards", "[mstat_defence]")]


def statistic():
    r = W("Widget", "Default", (0, 0, 1024, 768), "statistic_root", layer="RTT_Test")
    panel = W("Widget", "VovuvozaMessage", (112, 40, 800, 688), "statistic_panel")
    panel.add(text((0, 14, 800, 40), "", "statistic_name", font=MENU_FONT, colour=GOLD,
                   height=30))
    for side, x in (("left", 40), ("right", 632)):
        panel.add(image((x, 66, 128, 80), "flags_hud.png", "flag_" + side, tile=(128, 80),
                        index=0))
    panel.add(text((0, 150, 300, 34), "", "home_name", font=MENU_FONT, height=24))
    panel.add(text((500, 150, 300, 34), "", "outwards_name", font=MENU_FONT, height=24))
    panel.add(text((240, 74, 120, 64), "", "home_score", font=MENU_FONT, height=48))
    panel.add(text((360, 74, 80, 64), ":", "score_colon", font=MENU_FONT, height=48))
    panel.add(text((440, 74, 120, 64), "", "outwards_score", font=MENU_FONT, height=48))
    for i, (home, visitor, label) in enumerate(STAT_ROWS):
        y = 206 + 44 * i
        if i % 2 == 0:
            panel.add(W("Widget", PANEL, (24, y - 3, 752, 40), "stat_row_%d" % i))
        panel.add(text((40, y, 200, 34), "", home, height=22))
        panel.add(text((240, y, 320, 34), label, "stat_label_%d" % i, colour=GOLD, height=20))
        panel.add(text((560, y, 200, 34), "", visitor, height=22))
    panel.add(text((0, 646, 800, 30), "[mstat_continue]", "stat_continue", font=TEXT_FONT,
                   colour="0.7 0.78 0.9", height=18))
    r.add(panel)
    return document(r)


LAYOUTS = {"replaymenu.layout": replaymenu, "statistic.layout": statistic}


def main():
    write_layouts(LAYOUTS, sys.argv[1], "layouts/reviewlayouts.py")


if __name__ == "__main__":
    main()
