#!/usr/bin/env python3
"""Writes the tournament's layouts (list, creation form, headquarters) into
the folder given as argument, with the widgets and helpers of layoutgen.py.

The headquarters hold about five hundred named widgets: the group table's
rows, the schedule's slots, the statistics' rows and the line-up editor's
buttons and player cells are written in loops here.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from layoutgen import (GOLD, MENU_FONT, TEXT_FONT, Tabbed, W, button, document, image,  # noqa: E402
                       root, text, write_layouts)

SMALL_FONT = "VovuvozaSmall"
GREY = "0.7 0.8 0.9"


def flag(coord, name, index=0, props=()):
    return image(coord, "flags_menu.png", name, tile=(128, 80), index=index, props=props)


# ---------------------------------------------------------------- the list

def tournament_list():
    r = root("tournamentselection_root")
    r.add(text((0, 40, 1024, 60), "[trn_list_title]", font=MENU_FONT, height=40, colour=GOLD))
    panel = W("Widget", "VovuvozaPanel", (162, 120, 700, 470), "tournament_rows")
    panel.add(text((20, 14, 60, 30), "#", colour=GREY))
    panel.add(text((90, 14, 380, 30), "[trn_list_name]", align="Left", colour=GREY))
    panel.add(text((480, 14, 200, 30), "[trn_list_date]", colour=GREY))
    for i in range(1, 7):
        y = 56 + 66 * (i - 1)
        row = W("Button", "VovuvozaButton", (14, y, 672, 58), "save%d" % i,
                props=[("Caption", "")], strings=[("info_data", "info_trn_row")])
        row.add(text((6, 12, 60, 34), str(i), "num%d" % i, font=MENU_FONT, height=26))
        row.add(text((76, 12, 380, 34), "", "name%d" % i, align="Left", font=MENU_FONT,
                     height=26))
        row.add(text((466, 12, 200, 34), "", "date%d" % i))
        panel.add(row)
    panel.add(text((20, 200, 660, 60), "[trn_list_empty]", "no_tournament_available_text",
                   font=MENU_FONT, height=26, colour=GOLD))
    r.add(panel)
    for i, (name, caption, info) in enumerate([("back", "back", "info_trn_back"),
                                               ("del", "trn_delete", "info_trn_delete"),
                                               ("new", "trn_new", "info_trn_new"),
                                               ("load", "trn_load", "info_trn_load")]):
        r.add(button((20 + 251 * i, 640, 230, 50), "[%s]" % caption, name,
                     strings=[("info_data", info)]))
    return document(r)


# ---------------------------------------------------------------- creation

def tournament_create():
    t = Tabbed("tournamentcreate_root", [("tournament", "trn_tab_new", "info_trn_new")])
    page = t.pages["tournament"]
    page.coord = (112, 140, 800, 400)
    page.add(text((30, 20, 220, 40), "[trn_name]", "label_tournamentname", align="Left"))
    page.add(W("EditBox", "VovuvozaEdit", (250, 20, 420, 40), "tournamentname",
               props=[("MaxTextLength", "40")], strings=[("info_data", "info_trn_name")]))
    y = 80
    for entry, label in [("nation", "trn_nation"), ("difficult", "setup_difficult"),
                         ("halftime", "setup_timeperhalf"), ("violation", "setup_violation"),
                         ("groups", "trn_groups")]:
        t.row("tournament", entry, label, "textlist", (30, y, 420), info="info_" + label,
              label_width=220)
        y += 56
    page.add(flag((684, 80, 96, 60), "Flag"))
    extra = [text((112, 560, 800, 40), "", "error", colour="1 0.4 0.3"),
             button((20, 650, 180, 50), "[back]", "back_1", strings=[("info_data", "info_back")]),
             button((824, 650, 180, 50), "[trn_create]", "create",
                    strings=[("info_data", "info_trn_create")])]
    t.root.add(*extra)
    t.root.add(W("ImageBox", "VovuvozaMarker", (0, 0, 48, 10), "selection",
                 strings=[("my_name", "selection_img")]))
    return document(t.root)


# ---------------------------------------------------------------- headquarters

POSITIONS_ATTACK = ["LA", "RL", "RM", "RR", "RA", "KM"]
POSITIONS_DEFENCE = ["AR", "HR", "HMR", "HML", "HL", "AL", "TW"]


def group_table(page):
    page.add(text((20, 56, 760, 30), "", "table_round", font=MENU_FONT, height=24, colour=GOLD))
    heads = [(80, 230, "trn_team", "Left"), (330, 60, "trn_won", "Center"),
             (390, 60, "trn_drawn", "Center"), (450, 60, "trn_lost", "Center"),
             (520, 110, "trn_goal_diff", "Center"), (640, 100, "trn_points", "Center")]
    for x, w, key, align in heads:
        page.add(text((x + 20, 92, w, 26), "[%s]" % key, align=align, colour=GREY))
    for i in range(1, 7):
        # The row is a bare image box (its children hide with it) over a panel.
        row = W("ImageBox", "ImageBox", (20, 122 + 46 * (i - 1), 760, 42), "slot_%d" % i)
        row.add(W("Widget", "VovuvozaPanel", (0, 0, 760, 42)))
        row.add(W("ImageBox", "ImageBox", (6, 6, 10, 30), "slot_%d_extension" % i,
                  props=[("ImageTexture", "vov_skin.png"), ("ImageCoord", "64 64 192 30"),
                         ("ImageTile", "64 30"), ("ImageIndex", "0")]))
        row.add(flag((24, 5, 51, 32), "slot_%d_flag" % i))
        row.add(text((80, 4, 230, 34), "", "slot_%d_country" % i, align="Left"))
        row.add(text((330, 4, 60, 34), "", "slot_%d_g" % i))
        row.add(text((390, 4, 60, 34), "", "slot_%d_u" % i))
        row.add(text((450, 4, 60, 34), "", "slot_%d_v" % i))
        row.add(text((520, 4, 110, 34), "", "slot_%d_dif" % i))
        row.add(text((640, 4, 100, 34), "", "slot_%d_points" % i, font=MENU_FONT, height=24,
                     colour=GOLD))
        page.add(row)


def schedule(page, x0, y0):
    """Eight matches: three of the group, three of the main round, two of
    the final round, each with both flags and the score."""
    page.add(text((x0, y0, 380, 28), "[trn_schedule]", align="Left", font=MENU_FONT, height=22,
                  colour=GOLD))
    for s in range(1, 9):
        y = y0 + 36 + 40 * (s - 1) + (12 if s > 3 else 0) + (12 if s > 6 else 0)
        if s == 7:
            page.add(text((x0 + 248, y, 132, 28), "[thq_semi_final]", "ps-halffinal-text",
                          align="Left", colour=GREY, font=SMALL_FONT))
        if s == 8:
            page.add(text((x0 + 248, y, 132, 28), "[thq_final]", "ps-final-text",
                          align="Left", colour=GREY, font=SMALL_FONT))
        p = "ps-slot_%d" % s
        page.add(flag((x0, y, 45, 28), p + "_flag_home"))
        page.add(text((x0 + 50, y, 60, 28), "-", p + "_goals_home"))
        page.add(text((x0 + 110, y, 20, 28), ":", p + "_colon"))
        page.add(text((x0 + 130, y, 60, 28), "-", p + "_goals_visitor"))
        page.add(flag((x0 + 196, y, 45, 28), p + "_flag_visitor"))


FIELD_COLUMNS = [("name", 180, "trn_player"), ("k", 44, "trn_shirt"), ("goals", 64, "trn_goals"),
                 ("throws", 64, "trn_throws"), ("percent", 64, "trn_percent"),
                 ("7m", 72, "trn_7m"), ("2min", 64, "trn_2min"), ("yellow", 64, "trn_yellow"),
                 ("red", 64, "trn_red")]
KEEPER_COLUMNS = [("name", 180, "trn_player"), ("k", 44, "trn_shirt"), ("throw", 64, "trn_shots"),
                  ("halt", 64, "trn_saves"), ("percent", 64, "trn_percent"),
                  ("7m", 72, "trn_7m_saves"), ("7m%", 64, "trn_percent"),
                  ("yellow", 64, "trn_yellow"), ("red", 64, "trn_red")]


def stats_table(name, kind, columns, rows, y0):
    table = W("Widget", "Default", (20, y0, 760, 400), name)
    x = 0
    for key, w, label in columns:
        table.add(text((x, 0, w, 22), "[%s]" % label, font=SMALL_FONT,
                       align="Left" if key == "name" else "Center", colour=GREY))
        x += w + 4
    for k in range(1, rows + 1):
        x = 0
        for key, w, _ in columns:
            wname = "stats_slot_%d_%s_%s" % (k, kind, str(k) if key == "k" else key)
            table.add(text((x, 24 + 20 * (k - 1), w, 20), "", wname, font=SMALL_FONT,
                           align="Left" if key == "name" else "Center"))
            x += w + 4
    return table


def lineup(page):
    sel = W("Widget", "Default", (0, 108, 800, 332), "form_selection")
    attack = W("Widget", "Default", (20, 0, 760, 290), "form_attack_positons")
    defence = W("Widget", "Default", (20, 0, 760, 290), "form_def_positons")
    for half, positions, prefix in ((attack, POSITIONS_ATTACK, "form_attack_positons_"),
                                    (defence, POSITIONS_DEFENCE, "form_def_positons_")):
        for i, pos in enumerate(positions):
            y = 4 + 40 * i
            half.add(text((0, y, 150, 32), "[form_%s]" % pos, align="Left", colour=GOLD))
            for j, which in enumerate(("first", "second")):
                b = button((154 + 296 * j, y, 290, 32), "", prefix + pos + "_" + which,
                           strings=[("info_data", "info_trn_position")],
                           skin="ButtonVovuvozaT-HQ-Formation-No-bg-onfield")
                b.props.append(("FontName", SMALL_FONT))
                half.add(b)
    sel.add(attack, defence)
    sel.add(text((20, 294, 200, 30), "[trn_players_in_lineup]", align="Left", colour=GREY))
    sel.add(text((220, 294, 100, 30), "", "form_players", align="Left"))
    page.add(sel)

    chooser = W("Widget", "Default", (0, 104, 800, 336), "form_player_selection",
                props=[("Visible", "false")])
    chooser.add(text((20, 2, 300, 30), "", "form_player_selection_pos_name", align="Left",
                     colour=GOLD))
    chooser.add(text((330, 2, 200, 30), "", "form_player_selection_pos", align="Left"))
    chooser.add(text((540, 2, 80, 30), "", "form_player_selection_players"))
    no = button((620, 0, 170, 32), "[trn_no_change]", "selection_no",
                strings=[("info_data", "info_trn_no_change")])
    no.props.append(("FontName", TEXT_FONT))
    chooser.add(no)
    cells = [("pos", 52), ("name", 190), ("attack", 42), ("def", 42), ("keeper", 42)]
    for t in (1, 2):
        x0 = 8 + 394 * (t - 1)
        x = x0
        for cell, w in cells:
            chooser.add(text((x, 33, w, 20), "[trn_col_%s]" % cell, font=SMALL_FONT, colour=GREY))
            x += w + 3
        for r in range(1, 11):
            x = x0
            y = 54 + 27 * (r - 1)
            for cell, w in cells:
                b = button((x, y, w, 25), "", "form_player_selection_tab_%d_%s_%d" % (t, cell, r),
                           skin="ButtonVovuvozaT-HQ-Formation-No-bg")
                b.props.append(("FontName", SMALL_FONT))
                chooser.add(b)
                x += w + 3
    page.add(chooser)


def tournament_hq():
    t = Tabbed("tournament_hq_root", [("overview", "trn_tab_overview", "info_trn_overview"),
                                      ("tables", "trn_tab_tables", "info_trn_tables"),
                                      ("lineup", "trn_tab_lineup", "info_trn_lineup"),
                                      ("stats", "trn_tab_stats", "info_trn_stats")])
    t.tabs_box.coord = (112, 56, 800, 50)
    for page in t.pages.values():
        page.coord = (112, 110, 800, 440)
    # overview: kits and court, the schedule
    y = 12
    for entry, label, kind, info in [
            ("trikothome", "trn_kit_home", "textlist", "info_trikot_home"),
            ("trikotvisitor", "trn_kit_visitor", "textlist", "info_trikot_guest"),
            ("playfield_color", "setup_playfield_color", "imglist", "info_setup_playfield_color")]:
        t.row("overview", entry, label, kind, (20, y, 230), info=info, label_width=160)
        y += 52
    schedule(t.pages["overview"], 420, 12)
    # tables
    t.row("tables", "group", "trn_group", "textlist", (20, 10, 360), info="info_trn_group")
    group_table(t.pages["tables"])
    # line-up
    t.row("lineup", "form_type", "trn_view", "textlist", (20, 10, 300), info="info_trn_view",
          label_width=160)
    t.row("lineup", "form_def", "trn_defence", "textlist", (20, 58, 300),
          info="info_trn_defence", label_width=160)
    lineup(t.pages["lineup"])
    # statistics
    t.row("stats", "stats_player_type", "trn_stats_kind", "textlist", (20, 10, 360),
          info="info_trn_stats")
    t.pages["stats"].add(stats_table("stats_field_player_table", "field", FIELD_COLUMNS, 17, 60))
    t.pages["stats"].add(stats_table("stats_goal_keeper_table", "goal", KEEPER_COLUMNS, 3, 60))

    r = t.root
    r.add(flag((112, 8, 64, 40), "country_flag"))
    r.add(text((190, 8, 720, 44), "", "hq_round", font=MENU_FONT, height=32, colour=GOLD,
               align="Left"))
    # the team panel: the own nation and its next opponent
    for side, x in (("home", 112), ("visitor", 532)):
        vis = side == "visitor"
        r.add(flag((x, 560, 64, 40), "hq_flag_" + side))
        r.add(image((x + 70, 556, 48, 48), "shirts.png", "trikotgfx" + side, tile=(128, 128)))
        r.add(text((x + 124, 556, 256, 26), "", "thq_" + side, align="Left", font=MENU_FONT,
                   height=22))
        stat = "hq_stat_visitor" if vis else "hq_stats_home"
        r.add(text((x + 124, 582, 256, 22), "", stat, align="Left", colour=GREY, height=16))
        labels = [("", "rating_overall", "hq_next_visitor" if vis else ""),
                  ("attack", "rating_attack", "hq_visitorattack" if vis else ""),
                  ("defense", "rating_defence", "hq_visitordefense" if vis else ""),
                  ("keeper", "rating_keeper", "hq_visitorkeeper" if vis else "")]
        for i, (kind, label, lname) in enumerate(labels):
            r.add(text((x + 90 * i, 606, 90, 18), "[%s]" % label, lname, colour=GREY,
                       height=16))
            r.add(text((x + 90 * i, 622, 90, 24), "", "hq_%s%snum" % (side, kind),
                       colour=GOLD if not kind else "1 1 1"))
    r.add(text((532, 570, 380, 40), "[thq_end]", "thq_end_text", font=MENU_FONT, height=26,
               colour=GOLD, strings=[]))
    r.children[-1].props.append(("Visible", "false"))
    r.add(button((20, 650, 180, 50), "[trn_to_menu]", "back_to_loading",
                 strings=[("info_data", "info_trn_to_menu")]))
    r.add(button((824, 650, 180, 50), "[trn_start]", "start_match",
                 strings=[("info_data", "info_trn_start")]))
    r.add(W("ImageBox", "VovuvozaMarker", (0, 0, 48, 10), "selection",
            strings=[("my_name", "selection_img")]))
    return document(r)


LAYOUTS = {
    "tournamentselection.layout": tournament_list,
    "tournamentcreate.layout": tournament_create,
    "tournament_hq.layout": tournament_hq,
}


def main():
    write_layouts(LAYOUTS, sys.argv[1], "layouts/tournament_layouts.py")


if __name__ == "__main__":
    main()
