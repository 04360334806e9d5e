#!/usr/bin/env python3
"""Draws the GUI's skin atlas and pointer and writes the skin file that cuts
them (the menus' backgrounds and other pictures come from tools/guigen).

skingen.py OUT_DIR writes into OUT_DIR:
  vov_skin.png      the skin atlas (panels, buttons, frames), 256 x 256
  vov_pointer.png   the mouse arrow, 32 x 32
  vov_skins.xml     the skins over the atlas (nine-slice frames)
Everything is drawn from the numbers below: the same input gives the same
bytes.
"""
import os
import struct
import sys
import zlib


class Picture:
    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(fill) for _ in range(w * h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y * self.w + x] = list(c)

    def blend(self, x, y, c, cover=1.0):
        if not (0 <= x < self.w and 0 <= y < self.h):
            return
        d = self.px[y * self.w + x]
        a = c[3] / 255.0 * cover
        out_a = a + d[3] / 255.0 * (1 - a)
        if out_a <= 0:
            return
        for i in range(3):
            d[i] = round((c[i] * a + d[i] * d[3] / 255.0 * (1 - a)) / out_a)
        d[3] = round(out_a * 255)

    def fill(self, x0, y0, x1, y1, c):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.set(x, y, c)

    def write(self, path):
        raw = b"".join(b"\0" + bytes(v for p in self.px[y * self.w:(y + 1) * self.w] for v in p)
                       for y in range(self.h))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        png = b"\x89PNG\r\n\x1a\n"
        png += chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(raw, 9))
        png += chunk(b"IEND", b"")
        tmp = path + ".tmp"
        with open(tmp, "wb") as f:
            f.write(png)
        os.replace(tmp, path)


def lerp(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(len(a)))


def frame(pic, x0, y0, w, h, top, bottom, border, radius=5, border_width=2):
    """A rounded box with a vertical gradient and a border, anti-aliased."""
    for y in range(h):
        for x in range(w):
            # distance outside the rounded rectangle (negative inside)
            cx = min(max(x + 0.5, radius), w - radius)
            cy = min(max(y + 0.5, radius), h - radius)
            d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5 - radius
            cover = min(max(0.5 - d, 0.0), 1.0)
            if cover <= 0:
                continue
            inner = min(max(0.5 - (d + border_width), 0.0), 1.0)
            fill_c = lerp(top, bottom, y / max(h - 1, 1))
            c = lerp(border, fill_c, inner)
            pic.blend(x0 + x, y0 + y, c, cover)


# Atlas cells: name -> (x, y, w, h, corner) ; corner is the nine-slice margin.
CELLS = {}


def cell(name, x, y, w, h, corner):
    CELLS[name] = (x, y, w, h, corner)


def draw_atlas():
    pic = Picture(256, 256)
    navy, deep = (24, 40, 78, 236), (10, 18, 40, 244)
    gold = (232, 186, 72, 255)
    # message and panel frames
    # Cells keep 4 pixels apart, so that a scaled skin never samples its
    # neighbour at its edges.
    frame(pic, 0, 0, 60, 60, navy, deep, gold, radius=8, border_width=3)
    cell("panel", 0, 0, 60, 60, 12)
    frame(pic, 64, 0, 60, 60, (36, 56, 104, 255), (20, 32, 66, 255), (120, 150, 210, 255), 6, 2)
    cell("caption", 64, 0, 60, 60, 10)
    # buttons: normal, highlighted, pushed, disabled
    looks = [
        ((58, 92, 160, 255), (30, 52, 104, 255), (150, 180, 230, 255)),
        ((236, 196, 92, 255), (196, 140, 40, 255), (255, 240, 190, 255)),
        ((176, 128, 32, 255), (222, 170, 64, 255), (255, 230, 160, 255)),
        ((70, 74, 84, 200), (50, 54, 62, 200), (100, 104, 112, 200)),
    ]
    for i, (top, bottom, border) in enumerate(looks):
        frame(pic, i * 64, 64, 60, 30, top, bottom, border, radius=6, border_width=2)
        cell("button%d" % i, i * 64, 64, 60, 30, 8)
    # a plain white cell (tinted boxes, separators)
    pic.fill(0, 100, 16, 116, (255, 255, 255, 255))
    cell("white", 0, 100, 16, 16, 0)
    # the tweak panel's small parts: a sunken field, a slider track, a thumb
    # in its three looks, a title bar
    frame(pic, 20, 100, 12, 12, (8, 14, 30, 240), (16, 26, 52, 240), (90, 110, 150, 255), 3, 1)
    cell("tfield", 20, 100, 12, 12, 3)
    frame(pic, 36, 100, 12, 12, (40, 52, 80, 255), (30, 40, 64, 255), (70, 86, 120, 255), 3, 1)
    cell("ttrack", 36, 100, 12, 12, 3)
    for i, (top, bottom, border) in enumerate(looks[:3]):
        frame(pic, 52 + i * 16, 100, 12, 12, top, bottom, border, 3, 1)
        cell("tthumb%d" % i, 52 + i * 16, 100, 12, 12, 3)
    frame(pic, 100, 100, 20, 20, (58, 92, 160, 255), (30, 52, 104, 255), (150, 180, 230, 255), 4, 1)
    cell("ttitle", 100, 100, 20, 20, 5)
    # the set-up screens' row marker: a gold ring, open in the middle
    clear = (232, 186, 72, 0)
    frame(pic, 0, 124, 40, 40, clear, clear, gold, radius=9, border_width=3)
    cell("ring", 0, 124, 40, 40, 12)
    return pic


def draw_pointer():
    pic = Picture(32, 32)
    # arrow polygon, tip at (1, 1)
    poly = [(1, 1), (1, 23), (7, 17), (11, 27), (15, 25), (11, 16), (19, 16)]

    def inside(px, py):
        hit = False
        j = len(poly) - 1
        for i in range(len(poly)):
            xi, yi = poly[i]
            xj, yj = poly[j]
            if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit

    for y in range(32):
        for x in range(32):
            hits = sum(inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4) for sy in range(4) for sx in range(4))
            if hits:
                pic.blend(x, y, (250, 250, 250, 255), hits / 16)
    # dark outline: pixels next to the arrow that are not inside it
    out = Picture(32, 32)
    for y in range(32):
        for x in range(32):
            a = pic.px[y * 32 + x][3]
            near = max((pic.px[ny * 32 + nx][3] for ny in range(max(0, y - 1), min(32, y + 2))
                        for nx in range(max(0, x - 1), min(32, x + 2))), default=0)
            if near and a < 255:
                out.set(x, y, (20, 20, 30, near))
            out.blend(x, y, pic.px[y * 32 + x])
    return out


def nine_slice(name, cell_name, extra=""):
    x, y, w, h, m = CELLS[cell_name]
    if m == 0:
        return ('  <Resource type="ResourceSkin" name="%s" size="%d %d" texture="vov_skin.png">\n%s'
                '    <BasisSkin type="MainSkin" offset="0 0 %d %d" align="Stretch">\n'
                '      <State name="normal" offset="%d %d %d %d"/>\n'
                '    </BasisSkin>\n  </Resource>\n' % (name, w, h, extra, w, h, x, y, w, h))
    return None


def nine_parts(w, h, m):
    """(offset in skin, align) of the nine parts of a w x h frame with margin m."""
    cw, ch = w - 2 * m, h - 2 * m
    return [
        ((0, 0, m, m), "Left Top"), ((m, 0, cw, m), "HStretch Top"), ((w - m, 0, m, m), "Right Top"),
        ((0, m, m, ch), "Left VStretch"), ((m, m, cw, ch), "Stretch"), ((w - m, m, m, ch), "Right VStretch"),
        ((0, h - m, m, m), "Left Bottom"), ((m, h - m, cw, m), "HStretch Bottom"),
        ((w - m, h - m, m, m), "Right Bottom"),
    ]


def framed_skin(name, states, text=None, props=()):
    """A nine-slice skin; states maps MyGUI state names to atlas cells."""
    first = CELLS[next(iter(states.values()))]
    w, h, m = first[2], first[3], first[4]
    out = ['  <Resource type="ResourceSkin" name="%s" size="%d %d" texture="vov_skin.png">' % (name, w, h)]
    for key, value in props:
        out.append('    <Property key="%s" value="%s"/>' % (key, value))
    for (ox, oy, ow, oh), align in nine_parts(w, h, m):
        out.append('    <BasisSkin type="SubSkin" offset="%d %d %d %d" align="%s">' % (ox, oy, ow, oh, align))
        for state, cname in states.items():
            cx, cy = CELLS[cname][0], CELLS[cname][1]
            out.append('      <State name="%s" offset="%d %d %d %d"/>' % (state, cx + ox, cy + oy, ow, oh))
        out.append('    </BasisSkin>')
    if text:
        kind, margin, colours = text
        out.append('    <BasisSkin type="%s" offset="%d %d %d %d" align="Stretch">'
                   % (kind, margin, margin, w - 2 * margin, h - 2 * margin))
        for state, colour in colours.items():
            out.append('      <State name="%s" colour="%s"/>' % (state, colour))
        out.append('    </BasisSkin>')
    out.append('  </Resource>')
    return "\n".join(out) + "\n"


def text_skin(name, kind, font, align, colour, extra=()):
    out = ['  <Resource type="ResourceSkin" name="%s" size="16 16">' % name,
           '    <Property key="FontName" value="%s"/>' % font,
           '    <Property key="TextAlign" value="%s"/>' % align,
           '    <Property key="TextColour" value="%s"/>' % colour]
    for key, value in extra:
        out.append('    <Property key="%s" value="%s"/>' % (key, value))
    out += ['    <BasisSkin type="%s" offset="0 0 16 16" align="Stretch"/>' % kind, '  </Resource>']
    return "\n".join(out) + "\n"


def image_skin(name):
    return ('  <Resource type="ResourceSkin" name="%s" size="16 16">\n'
            '    <BasisSkin type="MainSkin" offset="0 0 16 16" align="Stretch"/>\n'
            '  </Resource>\n' % name)


def layout_skin(name, root_skin, size, children, strings=()):
    """A skin made of child widgets (MyGUI's layout skins)."""
    w, h = size
    out = ['  <Resource type="ResourceLayout" name="%s" version="3.2.0">' % name,
           '    <Widget type="Widget" skin="%s" position="0 0 %d %d" name="Root">' % (root_skin, w, h)]
    for key, value in strings:
        out.append('      <UserString key="%s" value="%s"/>' % (key, value))
    for kind, skin, (x, y, cw, ch), align, child_name, child_strings in children:
        out.append('      <Widget type="%s" skin="%s" position="%d %d %d %d" align="%s" name="%s">'
                   % (kind, skin, x, y, cw, ch, align, child_name))
        for key, value in child_strings:
            out.append('        <UserString key="%s" value="%s"/>' % (key, value))
        out.append('      </Widget>')
    out += ['    </Widget>', '  </Resource>']
    return "\n".join(out) + "\n"


def tweak_skins():
    """The developer tweak panel: small windows with rows of sliders, edit
    boxes, drop-down lists and buttons in an 11-pixel font."""
    font = "VovuvozaTiny"
    thumbs = {"normal": "tthumb0", "highlighted": "tthumb1", "pushed": "tthumb2",
              "disabled": "tthumb0", "normal_checked": "tthumb2", "highlighted_checked": "tthumb1",
              "pushed_checked": "tthumb2", "disabled_checked": "tthumb0"}
    thumb_text = ("SimpleText", 1, {"normal": "#FFFFFF", "highlighted": "#10182C",
                                    "pushed": "#10182C", "disabled": "#A0A0A0",
                                    "normal_checked": "#10182C", "highlighted_checked": "#10182C",
                                    "pushed_checked": "#10182C", "disabled_checked": "#A0A0A0"})
    out = [
        '  <Resource type="ResourceSkin" name="Widget" size="16 16"/>\n',
        text_skin("TweakStaticText", "SimpleText", font, "Left VCenter", "0.95 0.95 0.95"),
        # an edit box's client: the text's look is set on the edit box
        '  <Resource type="ResourceSkin" name="TweakEditText" size="16 16">\n'
        '    <BasisSkin type="EditText" offset="0 0 16 16" align="Stretch"/>\n'
        '  </Resource>\n',
        text_skin("TweakListLine", "SimpleText", font, "Left VCenter", "1 1 1"),
        framed_skin("TweakField", {"normal": "tfield"}),
        framed_skin("TweakTrack", {"normal": "ttrack"}),
        framed_skin("TweakThumb", thumbs),
        framed_skin("TweakButton", thumbs, thumb_text,
                    props=[("FontName", font), ("TextAlign", "Center")]),
        framed_skin("TweakTitle", {"normal": "ttitle"}, ("SimpleText", 2, {"normal": "#FFFFFF"}),
                    props=[("FontName", font), ("TextAlign", "Center")]),
        layout_skin("TweakWindow", "VovuvozaMessage", (150, 300), [
            ("TextBox", "TweakTitle", (3, 3, 144, 19), "HStretch Top", "Caption",
             [("Scale", "1 1 0 0")]),
            ("Widget", "Default", (4, 24, 142, 272), "Stretch", "Client", [])]),
        layout_skin("ScrollViewEmpty", "Default", (100, 100), [
            ("Widget", "Default", (0, 0, 100, 100), "Stretch", "Client", [])]),
        layout_skin("TweakHSlider", "TweakTrack", (100, 12), [
            ("Button", "TweakThumb", (0, 0, 12, 12), "Left VStretch", "Track", [])],
            strings=[("MinTrackSize", "12")]),
        layout_skin("TweakEdit", "TweakField", (80, 16), [
            ("Widget", "TweakEditText", (3, 0, 74, 16), "Stretch", "Client", [])]),
        layout_skin("TweakList", "TweakField", (100, 100), [
            ("Widget", "Default", (3, 2, 94, 96), "Stretch", "Client", [])],
            strings=[("SkinLine", "TweakListLine"), ("HeightLine", "16")]),
        layout_skin("TweakComboBox", "TweakField", (100, 20), [
            ("Widget", "TweakEditText", (3, 0, 78, 20), "Stretch", "Client", []),
            ("Button", "TweakButton", (82, 2, 16, 16), "Right VCenter", "Button", [])],
            strings=[("ListSkin", "TweakList"), ("ListLayer", "Main"), ("HeightList", "100")]),
    ]
    return "".join(out)


def skins_xml():
    buttons = {"normal": "button0", "highlighted": "button1", "pushed": "button2", "disabled": "button3",
               "normal_checked": "button2", "highlighted_checked": "button1",
               "pushed_checked": "button2", "disabled_checked": "button3"}
    button_text = ("SimpleText", 4, {"normal": "#FFFFFF", "highlighted": "#10182C", "pushed": "#10182C",
                                      "disabled": "#A0A0A0", "normal_checked": "#10182C",
                                      "highlighted_checked": "#10182C", "pushed_checked": "#10182C",
                                      "disabled_checked": "#A0A0A0"})
    parts = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!-- Written by tools/guigen/guigen.py; do not edit. -->',
             '<MyGUI type="Resource" version="1.1">']
    parts.append(image_skin("StaticImage"))
    parts.append(image_skin("ImageBox"))
    parts.append(text_skin("StaticText", "SimpleText", "VovuvozaText", "Default", "1 1 1"))
    parts.append(text_skin("TextBox", "SimpleText", "VovuvozaText", "Default", "1 1 1"))
    # wrapped text (the message box's body)
    parts.append(text_skin("VovuvozaWrapText", "EditText", "VovuvozaText", "Left Top", "1 1 1"))
    parts.append(text_skin("VovuvozaCaptionText", "SimpleText", "VovuvozaMenu", "Center", "0.91 0.73 0.28"))
    parts.append(framed_skin("VovuvozaMessage", {"normal": "panel"}))
    parts.append(framed_skin("VovuvozaPanel", {"normal": "caption"}))
    parts.append(framed_skin("VovuvozaButton", buttons, button_text,
                             props=[("FontName", "VovuvozaMenu"), ("TextAlign", "Center")]))
    parts.append(framed_skin("ButtonVovuvozaBack", buttons, button_text,
                             props=[("FontName", "VovuvozaMenu"), ("TextAlign", "Center")]))
    # the option rows' arrows, the slider's bar and track, the selection marker
    parts.append(framed_skin("VovuvozaArrow", buttons, button_text,
                             props=[("FontName", "VovuvozaMenu"), ("TextAlign", "Center")]))
    parts.append(framed_skin("VovuvozaTrack", {"normal": "button1"}))
    parts.append(framed_skin("VovuvozaMarker", {"normal": "ring"}))
    parts.append(framed_skin("VovuvozaBar", {"normal": "panel"}))
    # the tournament's name field and the line-up editor's player cells
    # (grey: not in the line-up, blue: in it; gold marks the edited column)
    # MyGUI's edit box types only into a child named "Client" that holds the text.
    parts.append('  <Resource type="ResourceSkin" name="VovuvozaEditClient" size="16 16">\n'
                 '    <BasisSkin type="EditText" offset="0 0 16 16" align="Stretch"/>\n'
                 '  </Resource>\n')
    edit = framed_skin("VovuvozaEdit", {"normal": "caption"},
                       props=[("FontName", "VovuvozaText"), ("TextAlign", "Left VCenter")])
    edit = edit.replace("  </Resource>\n", '    <Child type="Widget" skin="VovuvozaEditClient" offset="8 4 44 52"'
                        ' align="Stretch" name="Client"/>\n  </Resource>\n')
    parts.append(edit)
    dark, light = "#10182C", "#FFFFFF"
    for suffix, cell_name, colour in (("", "button3", light), ("-onfield", "button0", light),
                                      ("-selected", "button2", dark),
                                      ("-selected-onfield", "button1", dark)):
        parts.append(framed_skin("ButtonVovuvozaT-HQ-Formation-No-bg" + suffix,
                                 {"normal": cell_name, "highlighted": "button1", "pushed": "button2"},
                                 ("SimpleText", 4, {"normal": colour, "highlighted": dark, "pushed": dark}),
                                 props=[("FontName", "VovuvozaText"), ("TextAlign", "Center")]))
    parts.append('  <Resource type="ResourceLayout" name="VovuvozaProgress" version="3.2.0">\n'
                 '    <Widget type="Widget" skin="VovuvozaBar" position="0 0 100 24" name="Root">\n'
                 '      <UserString key="TrackSkin" value="VovuvozaTrack"/>\n'
                 '      <UserString key="TrackFill" value="true"/>\n'
                 '      <Widget type="Widget" skin="Default" position="4 4 92 16" align="Stretch"'
                 ' name="TrackPlace"/>\n'
                 '    </Widget>\n  </Resource>')
    parts.append(tweak_skins())
    # the replay's play button in its two looks, and the replay's slider
    for name, caption in (("ButtonVovuvozaReplayPlay", ">"), ("ButtonVovuvozaReplayPause", "||")):
        parts.append(framed_skin(name, buttons, button_text,
                                 props=[("FontName", "VovuvozaMenu"), ("TextAlign", "Center"),
                                        ("Caption", caption)]))
    parts.append('  <Resource type="ResourceLayout" name="VovuvozaVScroll" version="3.2.0">\n'
                 '    <Widget type="Widget" skin="VovuvozaBar" position="0 0 24 100" name="Root">\n'
                 '      <Property key="VerticalAlignment" value="true"/>\n'
                 '      <UserString key="MinTrackSize" value="16"/>\n'
                 '      <UserString key="TrackRangeMargins" value="4 4"/>\n'
                 '      <Widget type="Button" skin="VovuvozaArrow" position="3 4 18 16"'
                 ' align="HStretch Top" name="Track"/>\n'
                 '    </Widget>\n  </Resource>')
    parts.append('</MyGUI>')
    return "\n".join(parts) + "\n"


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    draw_atlas().write(os.path.join(out, "vov_skin.png"))
    draw_pointer().write(os.path.join(out, "vov_pointer.png"))
    tmp = os.path.join(out, "vov_skins.xml.tmp")
    with open(tmp, "w", encoding="utf-8", newline="\n") as f:
        f.write(skins_xml())
    os.replace(tmp, os.path.join(out, "vov_skins.xml"))


if __name__ == "__main__":
    main()
