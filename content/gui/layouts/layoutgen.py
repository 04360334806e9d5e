#!/usr/bin/env python3
"""Writes the menu layouts (MyGUI 3.4) into the folder given as argument.

Every screen is laid out in 1024 x 768 units: one root widget of that size
at (0, 0) on the layer "RTT_Test" (the GUI state puts its info line at
(0, 715) inside it). The tabbed screens repeat one block per option: a
label, the left arrow, the option widget and the right arrow, tied by the
user string "element"; the block is written here once.
"""
import os
import sys
from xml.sax.saxutils import quoteattr

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import controls  # noqa: E402

MENU_FONT = "VovuvozaMenu"
TEXT_FONT = "VovuvozaText"
GOLD = "0.91 0.73 0.28"


class W:
    """One widget with its properties, user strings and children."""

    def __init__(self, wtype, skin, coord, name="", layer=None, props=(), strings=(), children=()):
        self.wtype, self.skin, self.coord, self.name, self.layer = wtype, skin, coord, name, layer
        self.props = list(props)
        self.strings = list(strings)
        self.children = list(children)

    def add(self, *children):
        self.children.extend(children)
        return self

    def xml(self, indent=1):
        pad = "  " * indent
        attrs = 'type=%s skin=%s position="%d %d %d %d"' % (
            quoteattr(self.wtype), quoteattr(self.skin), *self.coord)
        if self.layer:
            attrs += " layer=%s" % quoteattr(self.layer)
        if self.name:
            attrs += " name=%s" % quoteattr(self.name)
        inner = []
        for k, v in self.props:
            inner.append('%s  <Property key=%s value=%s/>' % (pad, quoteattr(k), quoteattr(v)))
        for k, v in self.strings:
            inner.append('%s  <UserString key=%s value=%s/>' % (pad, quoteattr(k), quoteattr(v)))
        for c in self.children:
            inner.append(c.xml(indent + 1))
        if not inner:
            return "%s<Widget %s/>" % (pad, attrs)
        return "%s<Widget %s>\n%s\n%s</Widget>" % (pad, attrs, "\n".join(inner), pad)


def root(name):
    return W("Widget", "Default", (0, 0, 1024, 768), name, layer="RTT_Test")


def text(coord, caption, name="", font=TEXT_FONT, align="Center", colour="1 1 1", height=None,
         strings=()):
    props = [("FontName", font), ("TextAlign", align), ("TextColour", colour),
             ("Caption", caption)]
    if height:
        props.insert(1, ("FontHeight", str(height)))
    return W("TextBox", "TextBox", coord, name, props=props, strings=strings)


def button(coord, caption, name="", strings=(), skin="VovuvozaButton"):
    return W("Button", skin, coord, name, props=[("Caption", caption)], strings=strings)


# Sizes of the tiled pictures (tools/guigen draws them).
TEXTURE_SIZES = {"flags_menu.png": (512, 320), "flags_hud.png": (512, 320),
                 "shirts.png": (1024, 1024), "pitch_colours.png": (512, 80)}


def image(coord, texture, name="", tile=None, index=None, props=(), strings=()):
    p = [("ImageTexture", texture)]
    if tile:
        p.append(("ImageCoord", "0 0 %d %d" % TEXTURE_SIZES[texture]))
        p.append(("ImageTile", "%d %d" % tile))
        p.append(("ImageIndex", str(index or 0)))
    return W("ImageBox", "ImageBox", coord, name, props=p + list(props), strings=strings)


def document(*roots):
    body = "\n".join(r.xml() for r in roots)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            "<!-- Written by content/gui/layouts/layoutgen.py; do not edit. -->\n"
            '<MyGUI type="Layout" version="3.2.0">\n%s\n</MyGUI>\n' % body)


# ---------------------------------------------------------------- screens

def splash():
    r = root("splash_root")
    for name in ("logo_brevant", "logo_quarnel", "logo_velmora"):
        r.add(image((256, 220, 512, 256), name + ".png", name,
                    props=[("Visible", "false"), ("Alpha", "0")]))
    r.add(text((0, 560, 1024, 48), "[press_a_key]", "press_a_key", font=MENU_FONT, height=30,
               colour=GOLD, strings=[]))
    r.children[-1].props.append(("Alpha", "0"))
    return document(r)


MAIN_MENU = [("startgame", "mm_quickmatch", "info_mm_freegame"),
             ("starttournament", "mm_tournament", "info_mm_tournament"),
             ("sevenmeter", "mm_sevenmeter", "info_mm_7mmode"),
             ("options", "mm_options", "info_mm_options"),
             ("credits", "mm_credits", "info_mm_credits"),
             ("exit", "mm_exit", "info_mm_exit")]


def startmenu():
    r = root("startmenu_root")
    r.add(image((312, 40, 400, 200), "logo_velmora.png", "menu_logo"))
    for i, (name, caption, info) in enumerate(MAIN_MENU):
        r.add(button((342, 270 + 70 * i, 340, 56), "[%s]" % caption, name,
                     strings=[("info_data", info)]))
    return document(r)


def credits():
    r = root("credits_root")
    r.add(text((88, 0, 848, 34), "", "credits_small", font=TEXT_FONT, height=22))
    r.add(text((88, 0, 848, 46), "", "credits_big", font=MENU_FONT, height=30, colour=GOLD))
    r.add(text((88, 0, 848, 72), "", "credits_biggest", font=MENU_FONT, height=48))
    r.add(button((824, 650, 180, 50), "[back]", "backtomenu"))
    r.add(text((20, 660, 300, 30), "", "versioninfo", align="Left", colour="0.6 0.7 0.8",
               height=18))
    return document(r)


def afterloading():
    r = root("afterloading_root")
    r.add(W("Widget", "Default", (0, 0, 1024, 640), "parent_widget"))
    r.add(text((0, 640, 1024, 48), "[loading]", "loading_info", font=MENU_FONT, height=30))
    r.add(button((824, 650, 180, 50), "[back]", "backtomenu"))
    return document(r)


# The match's rows come from the default key maps (controls.txt, the second
# argument; see controls.py).
SEVEN_CONTROLS = [("ctl_aim", ["ctl_keys_arrows"], ["ctl_pad_stick"]),
                  ("ctl_throw", ["ctl_key_throw"], ["ctl_pad_throw"]),
                  ("ctl_keeper", ["ctl_keys_arrows"], ["ctl_pad_stick"]),
                  ("ctl_pause", ["ctl_key_pause"], ["ctl_pad_pause"])]


def controls_picture(title, rows, name):
    r = W("Widget", "VovuvozaPanel", (162, 60, 700, 560), name)
    r.layer = "RTT_Test"
    r.add(text((0, 12, 700, 40), title, font=MENU_FONT, height=30, colour=GOLD))
    # The pictures shrink as the rows grow: every row fits the panel.
    size = 128 if len(rows) <= 8 else 80
    r.add(image((174 - size // 2, 56, size, size), "keyboard.png"),
          image((526 - size // 2, 56, size, size), "controller_blue.png"))
    top = 56 + size + 12
    step = min(40, (560 - 12 - top) // max(len(rows), 1))
    for i, (action, keys, pad) in enumerate(rows):
        y = top + step * i
        r.add(text((20, y, 280, step - 2), "[%s]" % action, align="Left", colour=GOLD))
        r.add(text((300, y, 170, step - 2), controls.caption(keys)),
              text((470, y, 220, step - 2), controls.caption(pad)))
    # The picture sits inside the loading screen's "parent_widget": a child,
    # not a root of its own layer.
    return document(r)


# ---------------------------------------------------------------- tabbed screens

class Tabbed:
    """A tabbed screen: tab buttons in "tabs", one page per tab, option rows."""

    def __init__(self, root_name, tabs):
        self.root = root(root_name)
        self.tabs_box = W("Widget", "Default", (112, 80, 800, 50), "tabs")
        self.pages = {}
        width = 800 // len(tabs)
        for i, (tab, caption, info) in enumerate(tabs):
            self.tabs_box.add(button((i * width + 4, 0, width - 8, 48), "[%s]" % caption,
                                     "tab_" + tab, strings=[("tab", tab), ("info_data", info)]))
            self.pages[tab] = W("Widget", "VovuvozaPanel", (112, 140, 800, 490), "page_" + tab,
                                strings=[("tab", tab), ("function", "tab"), ("info_data", info)])
        self.root.add(self.tabs_box, *self.pages.values())
        self.element = 0

    def row(self, tab, entry, label, function, coord, info=None, infos=(), label_width=300):
        """An option with its label and (but for input buttons) its arrows."""
        x, y, w = coord
        page = self.pages[tab]
        self.element += 1
        element = str(self.element)
        strings = [("tab", tab), ("function", function), ("entryname", entry),
                   ("element", element)]
        strings.append(("info_data", info or ""))
        strings += [("info_data%d" % i, k) for i, k in enumerate(infos)]
        page.add(text((x, y, label_width, 40), "[%s]" % label, "label_" + entry, align="Left"))
        ox = x + label_width
        if function == "inputbtn":
            page.add(button((ox, y, w, 40), "", "option_" + entry, strings=strings))
            return
        arrow = [("tab", tab), ("element", element)]
        page.add(button((ox, y, 40, 40), "<", "left_" + entry,
                        strings=arrow + [("function", "left")], skin="VovuvozaArrow"))
        inner = (ox + 48, y + 2, w - 96, 36)
        if function == "slider":
            widget = W("ProgressBar", "VovuvozaProgress", (inner[0], y + 8, inner[2], 24),
                       "option_" + entry, props=[("Range", "1000")], strings=strings)
        elif function == "textlist":
            widget = W("TextBox", "TextBox", inner, "option_" + entry,
                       props=[("FontName", TEXT_FONT), ("TextAlign", "Center")], strings=strings)
        elif function == "imglist":
            widget = W("ImageBox", "ImageBox", (ox + 48 + (w - 96 - 64) // 2, y, 64, 40),
                       "option_" + entry, props=[("ImageTexture", "pitch_colours.png"),
                                                  ("ImageCoord", "0 0 512 80"),
                                                  ("ImageTile", "128 80"), ("ImageIndex", "0")],
                       strings=strings)
        else:
            raise ValueError(function)
        page.add(widget)
        page.add(button((ox + w - 40, y, 40, 40), ">", "right_" + entry,
                        strings=arrow + [("function", "right")], skin="VovuvozaArrow"))

    def finish(self, accept_caption="[accept]", extra=(), accept_info="info_accept"):
        self.root.add(*extra)
        self.root.add(button((824, 650, 180, 50), accept_caption, "backtomenu",
                             strings=[("info_data", accept_info)]))
        self.root.add(W("ImageBox", "VovuvozaMarker", (0, 0, 48, 10), "selection",
                        strings=[("my_name", "selection_img")]))
        return document(self.root)


ACTIONS = ["left", "right", "up", "down", "pass", "attackpass", "jump_throw", "throw",
           "select_player", "deke", "grab", "hold", "block", "continue", "pause", "cancel",
           "sprint"]


def optionsmenu():
    t = Tabbed("options_root", [("sound", "opt_tab_sound", "info_opt_sound"),
                                ("graphics", "opt_tab_graphics", "info_opt_graphics"),
                                ("controls", "opt_tab_controls", "info_opt_controls")])
    for i, entry in enumerate(["MasterVolume", "MusicVolume", "SoundVolume"]):
        t.row("sound", entry, "opt_" + entry, "slider", (40, 40 + 60 * i, 420),
              info="info_opt_" + entry)
    for i, entry in enumerate(["Resolution", "TextureQuality", "StadionDetails", "Reflection"]):
        t.row("graphics", entry, "opt_" + entry, "textlist", (40, 40 + 60 * i, 420),
              info="info_opt_" + entry)
    t.row("controls", "input_devices", "opt_input_devices", "textlist", (40, 16, 420),
          info="info_opt_input_devices", label_width=260)
    for i, action in enumerate(ACTIONS):
        column, line = divmod(i, 9)
        t.row("controls", action, "act_" + action, "inputbtn",
              (20 + 390 * column, 70 + 44 * line, 150), info="info_opt_inputbtn",
              label_width=220)
    return t.finish()


def team_panel():
    """The nations' flags, kits, ratings and random buttons of a set-up screen."""
    extra = []
    for side, x in (("home", 112), ("visitor", 632)):
        extra.append(image((x, 484, 120, 75), "flags_menu.png", "flag" + side, tile=(128, 80),
                           index=3 if side == "home" else 2))
        extra.append(image((x + 128, 472, 96, 96), "shirts.png", "trikotgfx" + side,
                           tile=(128, 128)))
        extra.append(button((x + 234, 498, 44, 44), "?", "random_" + side,
                            strings=[("info_data", "info_random_team")], skin="VovuvozaArrow"))
        for i, (kind, label) in enumerate((("", "rating_overall"), ("attack", "rating_attack"),
                                           ("defense", "rating_defence"),
                                           ("keeper", "rating_keeper"))):
            extra.append(text((x + 70 * i, 576, 70, 24), "[%s]" % label, colour="0.7 0.8 0.9"))
            extra.append(text((x + 70 * i, 600, 70, 30), "", side + kind + "num",
                              colour=GOLD if not kind else "1 1 1"))
    return extra


def setup_screen(root_name, with_rules):
    t = Tabbed(root_name, [("match", "setup_tab_match", "info_setup_match"),
                           ("kits", "setup_tab_kits", "info_setup_kits")])
    y = 14
    # "landhome" in the first tab: the random buttons preset it there.
    rows = [("landhome", "setup_landhome", "textlist"), ("landvisitor", "setup_landvisitor",
                                                         "textlist"),
            ("difficult", "setup_difficult", "textlist")]
    if with_rules:
        rows += [("timeperhalf", "setup_timeperhalf", "textlist"),
                 ("overtime", "setup_overtime", "textlist"),
                 ("violation", "setup_violation", "textlist")]
    for entry, label, kind in rows:
        t.row("match", entry, label, kind, (60, y, 420), info="info_" + label)
        y += 50
    y = 24
    for entry, label, kind, info in [
            ("trikothome", "setup_shirt_home", "textlist", "info_trikot_home"),
            ("trikotvisitor", "setup_shirt_visitor", "textlist", "info_trikot_guest"),
            ("playfield_color", "setup_playfield_color", "imglist",
             "info_setup_playfield_color")]:
        t.row("kits", entry, label, kind, (60, y, 420), info=info)
        y += 60
    for page in t.pages.values():
        page.coord = (112, 140, 800, 330)
    extra = team_panel()
    # "back_to_loading" leaves without a match; "backtomenu" accepts.
    extra.append(button((20, 650, 180, 50), "[back]", "back_to_loading"))
    return t.finish("[setup_start]", extra, accept_info="info_setup_start")


# ---------------------------------------------------------------- match screens

def panel(coord, name=""):
    return W("Widget", "VovuvozaPanel", coord, name)


def hud_text(coord, name, height=22, colour="1 1 1", align="Center", font=TEXT_FONT):
    t = text(coord, "", name, font=font, align=align, colour=colour, height=height)
    t.props.append(("NeedMouse", "false"))
    return t


def holder(coord, name):
    """A named picture without a picture of its own: it shows and hides its
    children (a panel and what sits on it)."""
    return W("ImageBox", "ImageBox", coord, name, props=[("NeedMouse", "false")])


def ingame():
    r = root("ingame_root")
    r.props.append(("NeedMouse", "false"))
    # Scoreboard: flag, code, goals | clock and period | goals, code, flag.
    board = panel((12, 10, 540, 70), "scoreboard")
    board.add(image((10, 14, 64, 40), "flags_hud.png", "flag_home_team", tile=(128, 80)))
    board.add(hud_text((80, 8, 70, 54), "name_home", height=24, font=MENU_FONT))
    board.add(hud_text((150, 4, 70, 60), "result_home", height=40, font=MENU_FONT, colour=GOLD))
    board.add(hud_text((220, 6, 100, 34), "time_left", height=26))
    board.add(hud_text((220, 38, 100, 24), "actual_halftime", height=18, colour="0.75 0.85 1"))
    board.add(hud_text((320, 4, 70, 60), "result_visitor", height=40, font=MENU_FONT,
                       colour=GOLD))
    board.add(hud_text((390, 8, 70, 54), "name_visitor", height=24, font=MENU_FONT))
    board.add(image((466, 14, 64, 40), "flags_hud.png", "flag_visitor_team", tile=(128, 80)))
    r.add(board)
    # Running suspensions under each team's end of the board.
    for side, x in (("home", 12), ("visitor", 432)):
        for i in range(1, 4):
            back = holder((x, 84 + 32 * (i - 1), 120, 30),
                          "time_penalities_%s_back_%d" % (side, i))
            back.add(panel((0, 0, 120, 30)))
            back.add(hud_text((0, 0, 120, 30), "time_pen_text_%s_%d" % (side, i), height=20,
                              colour="1 0.85 0.3"))
            r.add(back)
    # The referee's panel: sign, caption and text.
    state = holder((12, 598, 500, 110), "state_layer")
    state.add(panel((0, 0, 500, 110)))
    state.add(image((10, 7, 96, 96), "referee_passiv.png", "referee_image",
                    props=[("NeedMouse", "false")]))
    state.add(hud_text((116, 8, 374, 30), "referee_caption", height=22, colour=GOLD,
                       align="Left", font=MENU_FONT))
    state.add(hud_text((116, 42, 374, 60), "referee_text", height=20, align="Left"))
    r.add(state)
    # The last scorer.
    scorer = holder((612, 598, 400, 110), "goal_succes")
    scorer.add(panel((0, 0, 400, 110)))
    scorer.add(image((12, 12, 64, 40), "flags_hud.png", "flag_goal", tile=(128, 80)))
    scorer.add(hud_text((86, 10, 304, 36), "name_player", height=24, align="Left",
                        font=MENU_FONT, colour=GOLD))
    for i, (name, label) in enumerate((("numbers_goals", "hud_goals"),
                                       ("numbers_thorws", "hud_throws"),
                                       ("numbers_rate", "hud_rate"))):
        x = 12 + 128 * i
        scorer.add(text((x, 58, 120, 20), "[%s]" % label, font=TEXT_FONT, height=16,
                        colour="0.75 0.85 1"))
        scorer.add(hud_text((x, 76, 120, 28), name, height=24))
    r.add(scorer)
    return document(r)


PAUSE_BUTTONS = [("backtogame", "pause_backtogame"), ("restart", "pause_restart"),
                 ("replay", "pause_replay"), ("controlleroptions", "pause_controllers"),
                 ("controlls", "pause_controls"), ("statistics", "pause_statistics"),
                 ("cancel", "pause_quit")]


def pausemenu():
    r = root("pausemenu_root")
    box = panel((312, 110, 400, 560), "pause_panel")
    box.add(text((0, 14, 400, 44), "[pause_title]", font=MENU_FONT, height=32, colour=GOLD))
    for i, (name, caption) in enumerate(PAUSE_BUTTONS):
        box.add(button((40, 76 + 66 * i, 320, 54), "[%s]" % caption, name))
    r.add(box)
    return document(r)


def teamselection(ingame_layout):
    # The pictures' columns: the code puts row i at the top 25 + 85 i, or
    # 120 + 90 i over a match; home at x 150, the middle 462, visitor 774.
    middle, home, visitor = 462, 150, 774
    r = root("TeamselectionBack")
    r.strings = [("noSelectionLeft", str(middle)), ("selectionLeft", str(home)),
                 ("selectionRight", str(visitor))]
    if ingame_layout:
        tops = [120 + 90 * i for i in range(4)]
        header_y = 14
        r.add(panel((40, 100, 944, 380), "selection_panel"))
    else:
        tops = [25 + 85 * i for i in range(4)]
        header_y = 400
        r.add(panel((40, 10, 944, 370), "selection_panel"))
    r.add(image((home - 14, header_y, 128, 80), "flags_hud.png", "Flag1", tile=(128, 80)))
    r.add(image((visitor - 14, header_y, 128, 80), "flags_hud.png", "Flag2", tile=(128, 80)))
    r.add(text((home - 90, header_y + 84, 280, 36), "", "home_land", font=MENU_FONT, height=26,
               colour=GOLD))
    r.add(text((visitor - 90, header_y + 84, 280, 36), "", "visitor_land", font=MENU_FONT,
               height=26, colour=GOLD))
    r.add(text((middle - 90, header_y + 30, 280, 36), "[sel_nobody]", font=TEXT_FONT,
               height=20, colour="0.75 0.85 1"))
    for i, top in enumerate(tops):
        r.add(button((middle - 60, top + 10, 40, 40), "<", "arrow_l%d" % i, skin="VovuvozaArrow"))
        r.add(button((middle + 120, top + 10, 40, 40), ">", "arrow_r%d" % i,
                     skin="VovuvozaArrow"))
    r.add(button((40, 650, 220, 50), "[back]", "selection_backtomenu"))
    r.add(button((764, 650, 220, 50), "[sel_start]", "selection_start"))
    return document(r)


# ---------------------------------------------------------------- seven-metre shoot-out

def ingame7meter():
    """The shoot-out's board at the top of the court: per side a row of a
    flag, five marks and the sudden-death mark, and the side's goals. The
    code loads it with the name prefix "7m_"."""
    r = W("Widget", "VovuvozaPanel", (237, 12, 550, 136), "board")
    r.layer = "RTT_Test"
    # Behind the sudden-death column, shown from the tenth attempt on.
    r.add(W("Widget", "VovuvozaPanel", (306, 6, 56, 124), "result_over_back",
            props=[("Visible", "false"), ("Alpha", "0.6")]))
    for side, y, index in (("home", 14, 11), ("visitor", 74, 12)):
        r.add(image((14, y + 2, 80, 50), "flags_hud.png", "flag_%s_team" % side,
                    tile=(128, 80), index=index))
        for i in range(5):
            r.add(image((104 + 40 * i, y + 8, 36, 36), "try_success.png", "%s_%d" % (side, i + 1),
                        props=[("Visible", "false")]))
        r.add(image((316, y + 8, 36, 36), "try_success.png", "%s_over" % side,
                    props=[("Visible", "false")]))
        r.add(text((380, y - 6, 150, 62), "0", "result_" + side, font=MENU_FONT, height=48,
                   colour=GOLD))
    r.add(text((0, 100, 550, 34), "[sm_sudden_death]", "golden_goal_widget", font=MENU_FONT,
               height=26, colour=GOLD))
    r.children[-1].props.append(("Visible", "false"))
    return document(r)


PAUSE_7M = [("backtogame", "pause7m_back"), ("restart", "pause7m_restart"),
            ("controlleroptions", "pause7m_controllers"), ("controlls", "pause7m_controls"),
            ("cancel", "pause7m_quit")]


def pausemenu7m():
    r = W("Widget", "VovuvozaPanel", (312, 200, 400, 430), "pausemenu7m_root")
    r.layer = "RTT_Test"
    r.add(text((0, 16, 400, 44), "[pause7m_title]", "pause_title", font=MENU_FONT, height=30,
               colour=GOLD))
    for i, (name, caption) in enumerate(PAUSE_7M):
        r.add(button((40, 80 + 66 * i, 320, 54), "[%s]" % caption, name))
    return document(r)


LAYOUTS = {
    "splash.layout": splash,
    "startmenu.layout": startmenu,
    "credits.layout": credits,
    "afterloading.layout": afterloading,
    "match_control_image.layout":
        lambda: controls_picture("[ctl_match_title]", controls.read_rows(CONTROLS_TABLE[0]),
                                 "match_controls"),
    "7m_control_image.layout":
        lambda: controls_picture("[ctl_7m_title]", SEVEN_CONTROLS, "seven_controls"),
    "optionsmenu.layout": optionsmenu,
    "fastplaymenu.layout": lambda: setup_screen("fastplay_root", True),
    "7metermenu.layout": lambda: setup_screen("sevenmeter_root", False),
    "ingame.layout": ingame,
    "pausemenu.layout": pausemenu,
    "teamselection.layout": lambda: teamselection(False),
    "ingameteamselection.layout": lambda: teamselection(True),
    "ingame7meter.layout": ingame7meter,
    "pausemenu7m.layout": pausemenu7m,
}


def write_layouts(layouts, out, source="layouts/layoutgen.py"):
    """Writes each layout of the table (file name -> maker) into the folder
    out through a temporary file; source names the writing script in the
    files' header."""
    os.makedirs(out, exist_ok=True)
    for name, make in sorted(layouts.items()):
        tmp = os.path.join(out, name + ".tmp")
        with open(tmp, "w", encoding="utf-8", newline="\n") as f:
            f.write(make().replace("layouts/layoutgen.py", source))
        os.replace(tmp, os.path.join(out, name))


# The match's controls table, set by main from the second argument.
CONTROLS_TABLE = [None]


def main():
    CONTROLS_TABLE[0] = sys.argv[2]
    write_layouts(LAYOUTS, sys.argv[1])


if __name__ == "__main__":
    main()
