#!/usr/bin/python3
"""Generates the skins under resources/skin/: every picture and skin_imac.ini.

Run from anywhere: /usr/bin/python3 scripts/make-skins.py
The output is deterministic, so rerunning it leaves the committed files
unchanged unless this script changed. Needs Debian's python3-pil.
"""
import math
import os

from PIL import Image, ImageDraw

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "skin")
SS = 4  # supersampling factor for smooth edges

PALETTES = {
    "default": dict(
        name="Calm",
        frame=(230, 232, 236), band=(240, 242, 246), band_edge=(206, 210, 217),
        panel=(247, 248, 250), panel_edge=(200, 205, 213),
        status=(236, 238, 242), status_edge=(196, 201, 209),
        title_top=(250, 251, 252), title_bottom=(226, 229, 234),
        player=(43, 47, 54), player_edge=(70, 76, 86),
        icon=(60, 70, 84), accent=(52, 120, 214), danger=(200, 72, 64),
        hover=(224, 233, 246), down=(200, 215, 238), disabled=(168, 172, 180),
        player_icon=(232, 236, 242), player_hover=(62, 68, 78), player_down=(36, 88, 160),
        note=(251, 248, 236), note_line=(236, 230, 208), tab=(226, 229, 234), tab_sel=(255, 255, 255),
        mark=(30, 84, 168),
    ),
    "slate": dict(
        name="Slate",
        frame=(200, 204, 210), band=(186, 192, 200), band_edge=(150, 156, 165),
        panel=(193, 198, 205), panel_edge=(148, 154, 163),
        status=(182, 188, 196), status_edge=(142, 148, 157),
        title_top=(206, 210, 216), title_bottom=(176, 182, 190),
        player=(38, 41, 47), player_edge=(80, 86, 96),
        icon=(36, 42, 52), accent=(196, 106, 24), danger=(184, 60, 50),
        hover=(206, 212, 220), down=(222, 190, 150), disabled=(132, 138, 147),
        player_icon=(236, 238, 242), player_hover=(64, 69, 78), player_down=(150, 86, 24),
        note=(222, 224, 216), note_line=(204, 206, 196), tab=(164, 170, 179), tab_sel=(240, 242, 246),
        mark=(150, 78, 14),
    ),
}


def hexcolour(rgb):
    return "#%02X%02X%02X" % rgb


def canvas(w, h, colour):
    return Image.new("RGB", (w * SS, h * SS), colour)


def finish(img, w, h):
    return img.resize((w, h), Image.LANCZOS) if img.size != (w, h) else img


def save_bmp(img, folder, name):
    img.convert("RGB").save(os.path.join(folder, name), format="BMP")


def save_png(img, folder, name):
    img.save(os.path.join(folder, name), format="PNG", optimize=True)


def rounded(draw, box, radius, fill=None, outline=None, width=1):
    draw.rounded_rectangle([c * SS for c in box], radius=radius * SS, fill=fill, outline=outline,
                           width=max(1, int(width * SS)))


def vgradient(w, h, top, bottom):
    img = Image.new("RGB", (w, h))
    px = img.load()
    for y in range(h):
        t = y / max(1, h - 1)
        c = tuple(round(top[i] + (bottom[i] - top[i]) * t) for i in range(3))
        for x in range(w):
            px[x, y] = c
    return img


# --- icons, drawn on a supersampled canvas in a box (x, y, size) -----------

def S(v):
    return v * SS


def icon_plus(d, cx, cy, r, col, w=3):
    d.line([S(cx - r), S(cy), S(cx + r), S(cy)], fill=col, width=round(S(w)))
    d.line([S(cx), S(cy - r), S(cx), S(cy + r)], fill=col, width=round(S(w)))


def icon_minus(d, cx, cy, r, col, w=3):
    d.line([S(cx - r), S(cy), S(cx + r), S(cy)], fill=col, width=round(S(w)))


def ring(d, cx, cy, r, col, w=2):
    d.ellipse([S(cx - r), S(cy - r), S(cx + r), S(cy + r)], outline=col, width=round(S(w)))


def icon_clear(d, cx, cy, r, col):
    # a bin
    d.rectangle([S(cx - r * 0.7), S(cy - r * 0.55), S(cx + r * 0.7), S(cy + r)], outline=col, width=round(S(2)))
    d.line([S(cx - r), S(cy - r * 0.6), S(cx + r), S(cy - r * 0.6)], fill=col, width=round(S(2)))
    d.rectangle([S(cx - r * 0.3), S(cy - r), S(cx + r * 0.3), S(cy - r * 0.6)], outline=col, width=round(S(2)))
    for k in (-0.3, 0, 0.3):
        d.line([S(cx + r * k), S(cy - r * 0.3), S(cx + r * k), S(cy + r * 0.8)], fill=col, width=round(S(1.5)))


def icon_play(d, cx, cy, r, col):
    d.polygon([(S(cx - r * 0.6), S(cy - r)), (S(cx - r * 0.6), S(cy + r)), (S(cx + r), S(cy))], fill=col)


def icon_pause(d, cx, cy, r, col):
    bw = r * 0.55
    d.rectangle([S(cx - r * 0.8), S(cy - r), S(cx - r * 0.8 + bw), S(cy + r)], fill=col)
    d.rectangle([S(cx + r * 0.8 - bw), S(cy - r), S(cx + r * 0.8), S(cy + r)], fill=col)


def icon_stop(d, cx, cy, r, col):
    rounded(d, (cx - r * 0.85, cy - r * 0.85, cx + r * 0.85, cy + r * 0.85), r * 0.2, fill=col)


def icon_encode(d, cx, cy, r, col):
    # a film frame with an arrow: convert
    d.rounded_rectangle([S(cx - r), S(cy - r * 0.75), S(cx + r * 0.2), S(cy + r * 0.75)], radius=S(2),
                        outline=col, width=round(S(2)))
    d.polygon([(S(cx - r * 0.1), S(cy - r * 0.45)), (S(cx + r * 0.45), S(cy - r * 0.45)),
               (S(cx + r * 0.45), S(cy - r * 0.8)), (S(cx + r), S(cy)),
               (S(cx + r * 0.45), S(cy + r * 0.8)), (S(cx + r * 0.45), S(cy + r * 0.45)),
               (S(cx - r * 0.1), S(cy + r * 0.45))], fill=col)


def icon_trim(d, cx, cy, r, col, width=2):
    # scissors
    ring(d, cx - r * 0.5, cy + r * 0.55, r * 0.32, col, width)
    ring(d, cx + r * 0.5, cy + r * 0.55, r * 0.32, col, width)
    d.line([S(cx - r * 0.3), S(cy + r * 0.3), S(cx + r * 0.55), S(cy - r)], fill=col, width=round(S(width)))
    d.line([S(cx + r * 0.3), S(cy + r * 0.3), S(cx - r * 0.55), S(cy - r)], fill=col, width=round(S(width)))


def icon_snap(d, cx, cy, r, col):
    d.rounded_rectangle([S(cx - r), S(cy - r * 0.55), S(cx + r), S(cy + r * 0.8)], radius=S(3), outline=col,
                        width=round(S(2)))
    d.rectangle([S(cx - r * 0.35), S(cy - r * 0.85), S(cx + r * 0.35), S(cy - r * 0.55)], fill=col)
    ring(d, cx, cy + r * 0.12, r * 0.4, col, 2)


def icon_folder(d, cx, cy, r, col):
    d.polygon([(S(cx - r), S(cy - r * 0.7)), (S(cx - r * 0.2), S(cy - r * 0.7)), (S(cx), S(cy - r * 0.45)),
               (S(cx + r), S(cy - r * 0.45)), (S(cx + r), S(cy + r * 0.75)), (S(cx - r), S(cy + r * 0.75))],
              outline=col, width=round(S(2)))
    d.line([S(cx - r), S(cy - r * 0.2), S(cx + r), S(cy - r * 0.2)], fill=col, width=round(S(2)))


def icon_prev(d, cx, cy, r, col):
    d.rectangle([S(cx - r), S(cy - r * 0.8), S(cx - r * 0.75), S(cy + r * 0.8)], fill=col)
    d.polygon([(S(cx - r * 0.7), S(cy)), (S(cx + r * 0.1), S(cy - r * 0.8)), (S(cx + r * 0.1), S(cy + r * 0.8))],
              fill=col)
    d.polygon([(S(cx + r * 0.1), S(cy)), (S(cx + r), S(cy - r * 0.8)), (S(cx + r), S(cy + r * 0.8))], fill=col)


def icon_next(d, cx, cy, r, col):
    d.rectangle([S(cx + r * 0.75), S(cy - r * 0.8), S(cx + r), S(cy + r * 0.8)], fill=col)
    d.polygon([(S(cx + r * 0.7), S(cy)), (S(cx - r * 0.1), S(cy - r * 0.8)), (S(cx - r * 0.1), S(cy + r * 0.8))],
              fill=col)
    d.polygon([(S(cx - r * 0.1), S(cy)), (S(cx - r), S(cy - r * 0.8)), (S(cx - r), S(cy + r * 0.8))], fill=col)


def icon_log(d, cx, cy, r, col):
    for k in (-0.6, 0, 0.6):
        d.line([S(cx - r), S(cy + r * k), S(cx + r * (0.4 if k > 0 else 1)), S(cy + r * k)], fill=col,
               width=round(S(1.5)))


def icon_sliders(d, cx, cy, r, col):
    for k, knob in ((-0.6, 0.3), (0, -0.4), (0.6, 0.5)):
        y = cy + r * k
        d.line([S(cx - r), S(y), S(cx + r), S(y)], fill=col, width=round(S(2)))
        d.ellipse([S(cx + r * knob - 3), S(y - 3), S(cx + r * knob + 3), S(y + 3)], fill=col)


def icon_gear(d, cx, cy, r, col):
    teeth = 8
    pts = []
    for i in range(teeth * 2):
        a = math.pi * 2 * i / (teeth * 2)
        rr = r if i % 2 == 0 else r * 0.75
        pts.append((S(cx + rr * math.cos(a)), S(cy + rr * math.sin(a))))
    d.polygon(pts, fill=col)
    return (cx, cy, r * 0.32)




def draw_icon(d, kind, cx, cy, r, col, bg, p):
    if kind == "add":
        ring(d, cx, cy, r, col, 2)
        icon_plus(d, cx, cy, r * 0.5, col, 2.5)
    elif kind == "remove":
        ring(d, cx, cy, r, col, 2)
        icon_minus(d, cx, cy, r * 0.5, col, 2.5)
    elif kind == "clear":
        icon_clear(d, cx, cy, r * 0.85, col)
    elif kind == "encode":
        icon_encode(d, cx, cy, r, p["accent"] if col != p["disabled"] else col)
    elif kind == "pause":
        icon_pause(d, cx, cy, r * 0.75, p["accent"] if col != p["disabled"] else col)
    elif kind == "stop":
        icon_stop(d, cx, cy, r * 0.75, p["danger"] if col != p["disabled"] else col)
    elif kind == "trim":
        icon_trim(d, cx, cy, r, col)
    elif kind in ("play",):
        icon_play(d, cx + 1, cy, r * 0.7, col)
    elif kind == "playpause":
        icon_pause(d, cx, cy, r * 0.65, col)
    elif kind == "playstop":
        icon_stop(d, cx, cy, r * 0.7, col)
    elif kind == "snap":
        icon_snap(d, cx, cy, r * 0.8, col)
    elif kind == "folder":
        icon_folder(d, cx, cy, r * 0.8, col)
    elif kind == "playprevious":
        icon_prev(d, cx, cy, r * 0.7, col)
    elif kind == "playnext":
        icon_next(d, cx, cy, r * 0.7, col)
    elif kind == "log":
        icon_log(d, cx, cy, r, col)
    elif kind == "s_general":
        icon_sliders(d, cx, cy, r, col)
    elif kind == "s_snap":
        icon_snap(d, cx, cy, r, col)
    elif kind == "s_advance":
        hole = icon_gear(d, cx, cy, r, col)
        d.ellipse([S(hole[0] - hole[2]), S(hole[1] - hole[2]), S(hole[0] + hole[2]), S(hole[1] + hole[2])], fill=bg)


# --- picture sets ----------------------------------------------------------

def four_state(folder, p, kind, w, h, bg, icon_box, dark=False):
    """stem_normal/_hover/_down/_disable.bmp: the icon on the panel colour,
    a soft highlight for hover, a deeper one (icon nudged down) for down."""
    cx, cy, r = icon_box
    looks = {
        "normal": (None, p["player_icon"] if dark else p["icon"], 0),
        "hover": (p["player_hover"] if dark else p["hover"], p["player_icon"] if dark else p["icon"], 0),
        "down": (p["player_down"] if dark else p["down"], p["player_icon"] if dark else p["icon"], 1),
        "disable": (None, p["disabled"], 0),
    }
    for state, (plate, col, nudge) in looks.items():
        img = canvas(w, h, bg)
        d = ImageDraw.Draw(img)
        if plate:
            if dark:
                d.ellipse([S(2), S(2), S(w - 2), S(h - 2)], fill=plate)
            else:
                rounded(d, (1, 1, w - 2, h - 2), 6, fill=plate)
        draw_icon(d, kind, cx, cy + nudge, r, col, plate or bg, p)
        save_bmp(finish(img, w, h), folder, "%s_%s.bmp" % (kind, state))


def two_state(folder, p, stem, w, h, bg, icon=None):
    """stem.bmp (plain) and stem_sel.bmp (selected); the label is drawn by
    the program, so tabs carry only their shape (and an icon for the page
    buttons, above the label)."""
    for suffix, fill, edge in (("", p["tab"], p["panel_edge"]), ("_sel", p["tab_sel"], p["accent"])):
        img = canvas(w, h, bg)
        d = ImageDraw.Draw(img)
        rounded(d, (1, 1, w - 2, h + 6), 6, fill=fill, outline=p["panel_edge"], width=1)
        if suffix:
            d.rectangle([S(4), S(1), S(w - 5), S(4)], fill=edge)
        if icon:
            draw_icon(d, icon, w / 2, h * 0.38, min(w, h) * 0.22, p["icon"], fill, p)
        save_bmp(finish(img, w, h), folder, stem + suffix + ".bmp")


def framed_panel(folder, name, w, h, corner_radius, fill, edge, bg):
    img = canvas(w, h, bg)
    d = ImageDraw.Draw(img)
    rounded(d, (0, 0, w - 1, h - 1), corner_radius, fill=fill, outline=edge, width=1)
    save_bmp(finish(img, w, h), folder, name)


def panels(folder, p):
    # Queue band: drawn along the top edge in three slices (3 px ends).
    band = vgradient(40, 84, p["band"], p["band"])
    d = ImageDraw.Draw(band)
    d.line([0, 83, 39, 83], fill=p["band_edge"])
    d.line([0, 0, 0, 83], fill=p["band_edge"])
    d.line([39, 0, 39, 83], fill=p["band_edge"])
    save_bmp(band, folder, "medialist_bg.bmp")
    framed_panel(folder, "sidebar_bg.bmp", 40, 40, 5, p["panel"], p["panel_edge"], p["frame"])
    framed_panel(folder, "output_bg.bmp", 32, 32, 4, p["panel"], p["panel_edge"], p["frame"])
    framed_panel(folder, "status_bg.bmp", 24, 20, 4, p["status"], p["status_edge"], p["frame"])
    framed_panel(folder, "preview_bg.bmp", 40, 40, 7, p["player"], p["player_edge"], p["frame"])
    save_bmp(vgradient(8, 24, p["title_top"], p["title_bottom"]), folder, "titlebar_bg.bmp")
    prefs = vgradient(480, 360, p["panel"], p["frame"])
    save_bmp(prefs, folder, "preferences-bg.bmp")
    note = Image.new("RGB", (400, 60), p["note"])
    d = ImageDraw.Draw(note)
    for y in (19, 39, 59):
        d.line([0, y, 399, y], fill=p["note_line"])
    save_bmp(note, folder, "notebg.bmp")
    bar = vgradient(60, 10, p["title_top"], p["title_bottom"])
    d = ImageDraw.Draw(bar)
    d.line([0, 9, 59, 9], fill=p["panel_edge"])
    for x in (24, 28, 32, 36):
        d.rectangle([x, 4, x + 1, 5], fill=p["icon"])
    save_bmp(bar, folder, "dragbar.bmp")


def list_pictures(folder, p):
    def box(name, checked, col):
        img = Image.new("RGBA", (13 * SS, 13 * SS), (0, 0, 0, 0))
        d = ImageDraw.Draw(img)
        d.rounded_rectangle([S(0.5), S(0.5), S(12.5), S(12.5)], radius=S(3),
                            fill=(col + (255,)) if checked else (255, 255, 255, 255), outline=col + (255,),
                            width=round(S(1)))
        if checked:
            d.line([S(3), S(6.5), S(5.5), S(9.5), S(10), S(3.5)], fill=(255, 255, 255, 255), width=round(S(2)))
        save_png(img.resize((13, 13), Image.LANCZOS), folder, name)

    box("checked.png", True, p["accent"])
    box("unchecked.png", False, p["icon"])
    box("checked_dis.png", True, p["disabled"])
    box("unchecked_dis.png", False, p["disabled"])

    # The trimmed mark: the scissors on a white halo, so they read on plain,
    # striped and selected (highlight-coloured) rows alike.
    img = Image.new("RGBA", (13 * SS, 13 * SS), (0, 0, 0, 0))
    halo = ImageDraw.Draw(img)
    icon_trim(halo, 6.5, 5.5, 6, (255, 255, 255, 255), width=4)
    d = ImageDraw.Draw(img)
    icon_trim(d, 6.5, 5.5, 6, p["mark"] + (255,))
    save_png(img.resize((13, 13), Image.LANCZOS), folder, "trimed.png")

    for name, vertical in (("plus.png", True), ("minus.png", False)):
        img = Image.new("RGBA", (9, 9), (0, 0, 0, 0))
        d = ImageDraw.Draw(img)
        d.rectangle([0, 0, 8, 8], fill=(255, 255, 255, 255), outline=p["icon"] + (255,))
        d.line([2, 4, 6, 4], fill=p["icon"] + (255,))
        if vertical:
            d.line([4, 2, 4, 6], fill=p["icon"] + (255,))
        save_png(img, folder, name)

    for name, flip in (("startnode.png", False), ("endnode.png", True)):
        img = Image.new("RGBA", (10 * SS, 14 * SS), (0, 0, 0, 0))
        d = ImageDraw.Draw(img)
        pts = [(S(0), S(0)), (S(10), S(0)), (S(10), S(8)), (S(5), S(14)), (S(0), S(8))]
        d.polygon(pts, fill=(p["danger"] if flip else p["accent"]) + (255,))
        save_png(img.resize((10, 14), Image.LANCZOS), folder, name)


def preview(folder, p):
    """A miniature of the main window: queue and output on the left, the
    profile panel and the dark preview on the right."""
    w, h = 180, 128
    img = canvas(w, h, p["frame"])
    d = ImageDraw.Draw(img)
    rounded(d, (4, 4, 118, 22), 2, fill=p["band"], outline=p["band_edge"])
    for i in range(3):
        rounded(d, (8 + i * 12, 7, 17 + i * 12, 18), 2, fill=p["hover"])
    for i in range(2):
        rounded(d, (92 + i * 12, 7, 101 + i * 12, 18), 2, fill=p["hover"])
    d.rectangle([S(4), S(22), S(118), S(98)], fill=(255, 255, 255) if p["name"] == "Calm" else p["panel"],
                outline=p["band_edge"])
    for row in range(5):
        y = 26 + row * 10
        d.rectangle([S(6), S(y), S(116), S(y + 7)], fill=p["hover"] if row % 2 else p["band"])
    rounded(d, (4, 101, 118, 111), 2, fill=p["panel"], outline=p["panel_edge"])
    rounded(d, (4, 114, 118, 123), 2, fill=p["status"], outline=p["status_edge"])
    rounded(d, (122, 4, 176, 64), 3, fill=p["panel"], outline=p["panel_edge"])
    rounded(d, (122, 68, 176, 123), 4, fill=p["player"], outline=p["player_edge"])
    icon_play(d, 149, 92, 6, p["player_icon"])
    img = finish(img, w, h)
    img.convert("P", palette=Image.ADAPTIVE, colors=64).save(os.path.join(folder, "preview.gif"), format="GIF")


INI = """; Movadrix skin. Generated by scripts/make-skins.py; edit the script, not this file.
; Integer keys are decimal; a missing or non-numeric key reads as 0.
; Pictures are looked up in this folder under their fixed names; a panel's
; "Background" names its BMP, and "BgMode" other than 0 leaves it unpainted.
; A file skin_imac_<language code>.ini beside this one replaces it entirely
; for that language.

[Main]
Name={name}
Width=900
Height=640
PlayerWndWidth=340
PlayerWndHeight=300
StatusHeight=20
ProgressHeight=22
OutputPanelHeight=34
TopSpace=8
BottomSpace=8
BorderSpace=8
MiddleSpaceX=8
MiddleSpaceY=6
MarginRight=8
; Colours as #RRGGBB: text drawn on the skin's pictures (a panel section may
; name its own), and the window's background between the panels.
TextColour={text}
BackColour={back}

; Panel sections: background picture, margins and spacings, painting mode.
[TitleBar]
Background=titlebar_bg.bmp
LeftMargin=0
RightMargin=0
TopMargin=0
BottomMargin=0
VSpacing=0
HSpacing=0
BgMode=0

[MediaList]
Background=medialist_bg.bmp
LeftMargin=6
RightMargin=6
TopMargin=1
BottomMargin=4
VSpacing=4
HSpacing=4
ButtonSpacing=4
BtnExtraWidth=0
BgMode=0

[SideBar]
Background=sidebar_bg.bmp
LeftMargin=20
RightMargin=20
TopMargin=20
BottomMargin=10
VSpacing=6
HSpacing=6
BgMode=0

[OutputPanel]
Background=output_bg.bmp
LeftMargin=8
RightMargin=8
TopMargin=4
BottomMargin=4
VSpacing=4
HSpacing=6
BgMode=0

[StatusBar]
Background=status_bg.bmp
LeftMargin=4
RightMargin=4
TopMargin=2
BottomMargin=2
VSpacing=0
HSpacing=0
BgMode=0

[PreviewPanel]
Background=preview_bg.bmp
LeftMargin=10
RightMargin=10
TopMargin=10
BottomMargin=10
VSpacing=6
HSpacing=6
PlayerButtonsHSpacing=6
SliderSpace=8
VideoSpace=6
TextColour={player_text}
BgMode=0
"""


def make_skin(stem, p):
    folder = os.path.join(ROOT, stem)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "skin_imac.ini"), "w", encoding="utf-8", newline="\n") as ini:
        ini.write(INI.format(name=p["name"], text=hexcolour(p["icon"]), back=hexcolour(p["frame"]),
                             player_text=hexcolour(p["player_icon"])))
    panels(folder, p)
    # Queue buttons, 65 x 75: the icon above, the label below (drawn by the
    # program at the bottom).
    for kind in ("add", "remove", "clear", "encode", "pause", "trim", "stop"):
        four_state(folder, p, kind, 65, 75, p["band"], (32.5, 28, 15))
    # Player buttons, 48 x 48, on the dark preview panel.
    for kind in ("play", "playpause", "playstop", "snap", "folder", "playprevious", "playnext"):
        four_state(folder, p, kind, 48, 48, p["player"], (24, 24, 13), dark=True)
    four_state(folder, p, "log", 37, 20, p["frame"], (18.5, 10, 6))
    two_state(folder, p, "general", 112, 30, p["panel"])
    two_state(folder, p, "advance", 112, 30, p["panel"])
    for stem_name in ("s_general", "s_snap", "s_advance"):
        two_state(folder, p, stem_name, 80, 60, p["panel"], icon=stem_name)
    list_pictures(folder, p)
    preview(folder, p)


def main():
    for stem, palette in PALETTES.items():
        make_skin(stem, palette)


if __name__ == "__main__":
    main()
