#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Draws every picture of the game and the backend's animal pictures.

Usage: build_images.py NODE_MODULES REPO WORK
All art is Fluent Emoji (flat) composed with plain SVG shapes in the same
flat style, rendered by rsvg-convert and finished with ImageMagick.
Pictures are made at twice the size the screens draw them.
"""
import json
import math
import os
import random
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import animals  # noqa: E402
from svgkit import doc, emoji, im, init, place, render, text, trim  # noqa: E402

NM, REPO, WORK = sys.argv[1:4]
init(NM)
IMG = os.path.join(REPO, "assets", "images")
V2 = os.path.join(REPO, "assets", "v2_images")
ICON = os.path.join(REPO, "assets", "icon")
SRV = os.path.join(REPO, "server", "data")
for d in (IMG, V2, ICON, os.path.join(SRV, "catalogue"), os.path.join(SRV, "videos"), WORK):
    os.makedirs(d, exist_ok=True)

CREAM = "#fef8d8"
INK = "#433b6b"        # the dark outline colour of the emoji set


def out(folder, name):
    return os.path.join(folder, name)


def emo_png(name, path, width, recolor=None, rot=0, pad=0, flip=False):
    """One emoji alone, cropped to its drawing."""
    size = width
    svg = doc(size, size, place(emoji(name, recolor), size / 2, size / 2, size * 0.96, rot=rot, flip=flip))
    render(svg, path, work=WORK)
    trim(path, pad)
    im(path, "-resize", f"{width}x{width}", path)
    return path


def svg_png(svg, path, crop=False, pad=0):
    render(svg, path, work=WORK)
    if crop:
        trim(path, pad)
    return path


# --- scenery ---------------------------------------------------------------

def hills(w, h, base, colours, seed, amp=0.05, count=3):
    rnd = random.Random(seed)
    s = ""
    for i, col in enumerate(colours):
        y0 = h * (base + i * 0.08)
        pts = [f"M0 {h}", f"L0 {y0:.0f}"]
        n = 5
        for j in range(n):
            x1 = w * (j + 0.5) / n
            x2 = w * (j + 1) / n
            dy = h * amp * (rnd.random() * 2 - 1)
            pts.append(f"Q{x1:.0f} {y0 + dy - h * amp:.0f} {x2:.0f} {y0 + dy * 0.3:.0f}")
        pts.append(f"L{w} {h}Z")
        s += f'<path d="{" ".join(pts)}" fill="{col}"/>'
    return s


def cloud(x, y, s, op=0.95):
    return (f'<g transform="translate({x},{y}) scale({s})" fill="#fff" opacity="{op}">'
            '<ellipse cx="0" cy="0" rx="60" ry="26"/><circle cx="-24" cy="-14" r="26"/>'
            '<circle cx="16" cy="-22" r="32"/><circle cx="44" cy="-4" r="22"/></g>')


def sky(w, h, top, bottom, gid="sky"):
    return (f'<linearGradient id="{gid}" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{top}"/>'
            f'<stop offset="1" stop-color="{bottom}"/></linearGradient>',
            f'<rect width="{w}" height="{h}" fill="url(#{gid})"/>')


def scatter(names, boxes, seed, size=(60, 90), rot=20, opacity=None):
    """Emoji scattered inside the given boxes (x0, y0, x1, y1)."""
    rnd = random.Random(seed)
    s = ""
    for i, (x0, y0, x1, y1) in enumerate(boxes):
        name = names[i % len(names)]
        x, y = rnd.uniform(x0, x1), rnd.uniform(y0, y1)
        s += place(emoji(name), x, y, rnd.uniform(*size), rot=rnd.uniform(-rot, rot), opacity=opacity)
    return s


def background(path, kind):
    W, H = 1600, 1000
    if kind == "welcome":
        d, s = sky(W, H, "#bfe9ff", "#fff6d6")
        body = s + cloud(260, 150, 1.3) + cloud(1330, 110, 1.1) + cloud(800, 80, .8, .7)
        body += place(emoji("sun"), 1480, 120, 190)
        body += hills(W, H, 0.70, ["#bfe6a0", "#9fd57f", "#86c56a"], 3)
        for x, sc in ((70, 300), (1530, 320), (230, 230), (1370, 240)):
            body += place(emoji("deciduous-tree"), x, 690 - sc * 0.35, sc)
        body += scatter(["tulip", "blossom", "herb", "sunflower", "four-leaf-clover", "white-flower"],
                        [(40 + i * 130, 880, 140 + i * 130, 970) for i in range(12)], 5, (50, 80))
        return svg_png(doc(W, H, body, d), path)
    if kind == "home":
        d, s = sky(W, H, "#c8ecff", "#fff3d2")
        body = s + cloud(420, 170, 1.1) + cloud(1150, 120, 1.3) + cloud(1450, 300, .8, .8)
        body += hills(W, H, 0.64, ["#cdeaa8", "#aedd8c", "#95cf77"], 11, amp=0.04)
        body += place(emoji("house-with-garden"), 1370, 520, 260)
        body += place(emoji("evergreen-tree"), 1540, 600, 260) + place(emoji("deciduous-tree"), 90, 590, 280)
        body += '<ellipse cx="850" cy="905" rx="360" ry="46" fill="#7fbf62" opacity=".45"/>'
        body += scatter(["tulip", "blossom", "white-flower", "herb", "four-leaf-clover"],
                        [(40 + i * 150, 900, 150 + i * 150, 975) for i in range(10)], 12, (44, 70))
        body += scatter(["butterfly"], [(600, 260, 700, 330), (1020, 380, 1100, 430)], 2, (50, 60))
        return svg_png(doc(W, H, body, d), path)
    if kind == "quiz":
        d, s = sky(W, H, "#dff3ff", "#fdf7e4")
        body = s
        body += scatter(["star", "sparkles", "red-heart", "glowing-star", "four-leaf-clover", "sparkles"],
                        [(30 + (i % 8) * 200, 30 + (i // 8) * 780, 160 + (i % 8) * 200, 170 + (i // 8) * 780)
                         for i in range(16)], 21, (40, 64), opacity=.35)
        body += hills(W, H, 0.86, ["#d7efc0", "#c4e7a6"], 4, amp=0.02)
        return svg_png(doc(W, H, body, d), path)
    if kind == "shop":
        d, s = sky(W, H, "#ffe9f0", "#fff6df")
        body = s
        # striped awning along the top
        for i in range(0, 17):
            col = "#ff7d9c" if i % 2 == 0 else "#fff"
            body += f'<path d="M{i * 100} 0h100v110q-50 50-100 0Z" fill="{col}"/>'
        body += '<rect y="0" width="1600" height="22" fill="#e8557a"/>'
        # shelves on the left wall behind the pet
        for y in (420, 640):
            body += f'<rect x="60" y="{y}" width="820" height="22" rx="10" fill="#d9a36b"/>'
        body += "".join(place(emoji(n), x, 380, 90) for n, x in
                        (("wrapped-gift", 140), ("teddy-bear", 300), ("ribbon", 760), ("crown", 840)))
        body += "".join(place(emoji(n), x, 600, 86) for n, x in
                        (("glasses", 150), ("scarf", 260), ("sunglasses", 730), ("hibiscus", 840)))
        body += '<rect y="905" width="1600" height="95" fill="#f7d9a8"/><rect y="900" width="1600" height="10" fill="#e9bd85"/>'
        return svg_png(doc(W, H, body, d), path)
    if kind == "choose":
        d, s = sky(W, H, "#e6f7ff", "#fffbea")
        body = s + cloud(140, 120, 1.0, .8) + cloud(1470, 150, 1.1, .8)
        body += hills(W, H, 0.80, ["#dcf1c6", "#c9eab0", "#b6e19a"], 8, amp=0.03)
        body += scatter(["herb", "seedling", "tulip", "white-flower", "blossom"],
                        [(30 + i * 160, 930, 130 + i * 160, 980) for i in range(10)], 14, (40, 60))
        body += place(emoji("leaf-fluttering-in-wind"), 80, 420, 90, opacity=.6)
        body += place(emoji("leaf-fluttering-in-wind"), 1530, 480, 80, opacity=.6, flip=True)
        return svg_png(doc(W, H, body, d), path)
    if kind == "account":
        # drawn landscape, stored a quarter turn anticlockwise: the screens turn it back
        d, s = sky(W, H, "#8ec5ff", "#c9b6ff")
        body = s
        rnd = random.Random(31)
        for i in range(26):
            x, y, r = rnd.uniform(0, W), rnd.uniform(0, H), rnd.uniform(20, 90)
            body += f'<circle cx="{x:.0f}" cy="{y:.0f}" r="{r:.0f}" fill="#fff" opacity="{rnd.uniform(.08, .22):.2f}"/>'
        body += cloud(200, 860, 1.6, .55) + cloud(1350, 900, 1.8, .55) + cloud(800, 960, 1.4, .5)
        body += scatter(["star", "sparkles", "glowing-star"],
                        [(40 + i * 200, 40, 180 + i * 200, 300) for i in range(8)], 32, (36, 60), opacity=.7)
        tmp = os.path.join(WORK, "account_land.png")
        svg_png(doc(W, H, body, d), tmp)
        im(tmp, "-rotate", "-90", path)
        return path
    raise ValueError(kind)


# --- buttons, frames and other drawn pieces --------------------------------

def close_button(path, size=160):
    s = (f'<circle cx="80" cy="82" r="72" fill="#e2416b"/><circle cx="80" cy="78" r="70" fill="#ff6b8f"/>'
         f'<circle cx="80" cy="78" r="58" fill="#ff86a3"/>'
         f'<path d="M56 54 104 102M104 54 56 102" stroke="#fff" stroke-width="17" stroke-linecap="round"/>'
         f'<ellipse cx="58" cy="40" rx="16" ry="8" fill="#fff" opacity=".45" transform="rotate(-30 58 40)"/>')
    return svg_png(doc(160, 160, s), path)


def swap_icon(path):
    s = ('<circle cx="64" cy="64" r="60" fill="#fff" stroke="#8a7fd0" stroke-width="6"/>'
         '<path d="M34 50h54M74 34l16 16-16 16M94 80H40M54 64 38 80l16 16" stroke="#6b5fc0" stroke-width="10" '
         'fill="none" stroke-linecap="round" stroke-linejoin="round"/>')
    return svg_png(doc(128, 128, s), path)


def toggle(path, on):
    track = "#5cc46b" if on else "#c7c3d6"
    knob = 138 if on else 62
    s = (f'<rect x="14" y="64" width="172" height="84" rx="42" fill="{track}" stroke="{INK}" stroke-width="6"/>'
         f'<circle cx="{knob}" cy="106" r="34" fill="#fff" stroke="{INK}" stroke-width="6"/>')
    if on:
        s += '<path d="M46 106l10 10 18-20" stroke="#fff" stroke-width="8" fill="none" stroke-linecap="round" stroke-linejoin="round"/>'
    else:
        s += '<circle cx="140" cy="106" r="11" fill="none" stroke="#fff" stroke-width="7"/>'
    return svg_png(doc(200, 200, s), path)


def pill(path, w, h, fill, rim, label=None, font="Grandstander", fs=None, icon=None, icon_x=None, shine=True):
    r = h / 2 - 6
    s = (f'<rect x="6" y="12" width="{w - 12}" height="{h - 16}" rx="{r}" fill="{rim}"/>'
         f'<rect x="6" y="4" width="{w - 12}" height="{h - 16}" rx="{r}" fill="{fill}" stroke="{INK}" stroke-width="5"/>')
    if shine:
        s += f'<rect x="{w * 0.1:.0f}" y="14" width="{w * 0.5:.0f}" height="{h * 0.14:.0f}" rx="{h * 0.07:.0f}" fill="#fff" opacity=".45"/>'
    if icon:
        s += place(emoji(icon), icon_x or h * 0.55, h / 2 - 4, h * 0.72)
    if label:
        s += text(w / 2 + (h * 0.3 if icon else 0), h / 2 + fs * 0.32, label, fs, font, "#fff", INK, 10, weight="bold")
    return svg_png(doc(w, h, s), path)


def card_frame(path):
    """Name card: cream card with a leafy rim and a small close cross at the top right."""
    w, h = 860, 460
    s = (f'<rect x="10" y="18" width="{w - 20}" height="{h - 28}" rx="48" fill="#f1c77d"/>'
         f'<rect x="10" y="8" width="{w - 20}" height="{h - 28}" rx="48" fill="#fffaf0" stroke="{INK}" stroke-width="6"/>'
         f'<rect x="34" y="32" width="{w - 68}" height="{h - 76}" rx="34" fill="none" stroke="#f3b6c8" '
         f'stroke-width="5" stroke-dasharray="16 12"/>')
    s += place(emoji("herb"), 60, 380, 90, rot=-30) + place(emoji("cherry-blossom"), 40, 40, 70)
    # The close cross lies inside the close tap area of both screens that draw this card. Drawn 430 wide
    # (2 px a unit) the tap area is frame x 390..430, y 0..38, i.e. px x 780..860, y 0..76; drawn 300 wide
    # (2.867 px a unit) it is frame x 275..300, y 0..25, i.e. px x 788..860, y 0..72. Circle with its
    # outline: px x 794..850, y 9..65, over the card's rim.
    cx, cy, r = 822, 37, 26
    s += (f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="#ff6b8f" stroke="{INK}" stroke-width="4"/>'
          f'<path d="M{cx - 10} {cy - 10}l20 20M{cx + 10} {cy - 10}l-20 20" stroke="#fff" stroke-width="7" stroke-linecap="round"/>')
    return svg_png(doc(w, h, s), path)


def input_box(path):
    w, h = 800, 116
    s = (f'<rect x="5" y="12" width="{w - 10}" height="{h - 16}" rx="50" fill="#c8b8f5"/>'
         f'<rect x="5" y="4" width="{w - 10}" height="{h - 16}" rx="50" fill="#fff" stroke="#8f7fd6" stroke-width="5"/>'
         f'<rect x="40" y="22" width="220" height="10" rx="5" fill="#efeafd"/>')
    s += place(emoji("pencil"), w - 60, h / 2 - 4, 56)
    return svg_png(doc(w, h, s), path)


def speech_bubble(path):
    w, h = 500, 340
    s = (f'<path d="M60 300 Q40 330 20 336 Q80 330 118 292Z" fill="#fff" stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>'
         f'<rect x="14" y="8" width="{w - 28}" height="292" rx="120" fill="#fff" stroke="{INK}" stroke-width="6"/>'
         f'<path d="M64 292 Q56 312 36 330 Q84 316 112 286Z" fill="#fff"/>'
         f'<ellipse cx="120" cy="52" rx="46" ry="14" fill="#e9f5ff"/>')
    s += place(emoji("red-heart"), w - 40, 40, 54, rot=12)
    return svg_png(doc(w, h, s), path)


def hanging_board(path):
    w, h = 1540, 1000
    s = (f'<path d="M250 0 L290 260M1290 0 L1250 260" stroke="#a0704a" stroke-width="16" stroke-linecap="round"/>'
         f'<rect x="30" y="262" width="{w - 60}" height="712" rx="70" fill="#b77b4f"/>'
         f'<rect x="30" y="244" width="{w - 60}" height="712" rx="70" fill="#f2c98c" stroke="{INK}" stroke-width="8"/>'
         f'<rect x="70" y="284" width="{w - 140}" height="632" rx="46" fill="#fff8e6"/>')
    for x in (290, 1250):
        s += f'<circle cx="{x}" cy="262" r="18" fill="#8a5a38"/>'
    s += place(emoji("herb"), 110, 300, 140, rot=-20) + place(emoji("leaf-fluttering-in-wind"), 1440, 300, 120)
    s += place(emoji("paw-prints"), 1430, 880, 110, rot=15, opacity=.5)
    return svg_png(doc(w, h, s), path)


def profile_frame(path):
    w, h = 1480, 920
    s = (f'<rect x="12" y="12" width="{w - 24}" height="{h - 24}" rx="70" fill="#fffaf0" fill-opacity=".82" '
         f'stroke="#f49ab5" stroke-width="22"/>'
         f'<rect x="42" y="42" width="{w - 84}" height="{h - 84}" rx="50" fill="none" stroke="#ffd6e2" stroke-width="6" '
         f'stroke-dasharray="22 14"/>')
    for x, y, n in ((40, 40, "cherry-blossom"), (w - 40, 40, "cherry-blossom"), (40, h - 40, "four-leaf-clover"),
                    (w - 40, h - 40, "four-leaf-clover")):
        s += place(emoji(n), x, y, 100)
    return svg_png(doc(w, h, s), path)


def logout_icon(path):
    s = (f'<rect x="14" y="10" width="78" height="140" rx="14" fill="#ffb454" stroke="{INK}" stroke-width="7"/>'
         f'<circle cx="74" cy="84" r="7" fill="{INK}"/>'
         f'<path d="M86 80h52M118 58l22 22-22 22" stroke="#e2416b" stroke-width="14" fill="none" stroke-linecap="round" stroke-linejoin="round"/>')
    return svg_png(doc(160, 160, s), path)


def ink_box(ch, family, size):
    """Width of one letter's drawing and how far its middle lies right of the anchor of a centred text."""
    tmp = os.path.join(WORK, "_ink.png")
    render(doc(2 * size, 2 * size, f'<text x="{size}" y="{1.5 * size}" font-family="{family}" font-size="{size}" '
                                   f'text-anchor="middle">{ch}</text>'), tmp, work=WORK)
    w, x = subprocess.run(["convert", tmp, "-trim", "-format", "%w %X", "info:"], capture_output=True, text=True,
                          check=True).stdout.split()
    os.remove(tmp)
    return int(w), int(x) + int(w) / 2 - size


def title_art(path):
    w, h = 960, 380
    s = (f'<path d="M40 250 Q480 120 920 250 L900 330 Q480 220 60 330Z" fill="#7cc242" stroke="{INK}" stroke-width="6" '
         f'stroke-linejoin="round"/>')
    s += place(emoji("herb"), 60, 250, 130, rot=-40) + place(emoji("herb"), 900, 250, 130, rot=40, flip=True)
    letters = "BRACKENFOLD"
    cols = ["#ff6b8f", "#ffb03a", "#ffd23f", "#5cc46b", "#3fb6e8", "#8a6ee8"]
    fs, sw, gap = 116, 24, 8
    # Letters sit side by side by the width of their drawing, `gap` px apart, along an arch. Every outline
    # is painted before any letter: an outline painted over a neighbour cut the arms off the K ("BRACHENFOLD").
    boxes = [ink_box(ch, "Coiny", fs) for ch in letters]
    x = w / 2 - (sum(b[0] for b in boxes) + gap * (len(letters) - 1)) / 2
    outlines = fills = ""
    for i, (ch, (iw, off)) in enumerate(zip(letters, boxes)):
        t = (x + iw / 2 - w / 2) / 800
        y = 200 + 60 * (2 * t) ** 2
        g = f'<g transform="translate({x + iw / 2:.0f},{y:.0f}) rotate({t * 28:.1f}) translate({-off:.0f},0)">'
        glyph = f'<text x="0" y="0" font-family="Coiny" font-size="{fs}" text-anchor="middle"'
        outlines += f'{g}{glyph} fill="#fff" stroke="{INK}" stroke-width="{sw}" stroke-linejoin="round">{ch}</text></g>'
        fills += f'{g}{glyph} fill="{cols[i % len(cols)]}">{ch}</text></g>'
        x += iw + gap
    s += outlines + fills
    s += place(emoji("panda"), 120, 70, 110, rot=-12) + place(emoji("sparkles"), 860, 60, 90)
    s += place(emoji("paw-prints"), 480, 350, 56, opacity=.9)
    return svg_png(doc(w, h, s), path)


def arch_bands(w, h):
    """The rainbow emoji's colours as bands of an arch standing on the bottom of a w x h box."""
    colours = ["#f8312f", "#ffb02e", "#fff478", "#00d26a", "#3f5fff", "#8d65c5"]
    outer = min(h, w / 2) - 2
    band = outer * 0.6 / len(colours)
    s = ""
    for i, colour in enumerate(colours):
        r = outer - band * (i + 0.5)
        s += (f'<path d="M{w / 2 - r:.2f} {h} A{r:.2f} {r:.2f} 0 0 1 {w / 2 + r:.2f} {h}" fill="none" '
              f'stroke="{colour}" stroke-width="{band + 0.6:.2f}"/>')
    return s


def rainbow_arch(path, w):
    """A flat rainbow arch twice as wide as tall, in the rainbow emoji's colours: it fits the
    settings screen's strip above the first switch."""
    return svg_png(doc(w, w // 2, arch_bands(w, w // 2)), path)


def rainbow_sparkles(path, w):
    """A flat rainbow arch with sparkles, 16:9: on the new-account screen it heads the title
    column, which must end above the name field's label (top 70 + 90 + "Make a" 80 + 30 < 320)."""
    h = w * 9 // 16
    arch = f'<g transform="translate(0,{h - w // 2})">{arch_bands(w, w // 2)}</g>'
    return svg_png(doc(w, h, arch + place(emoji("sparkles"), w * 0.86, h * 0.2, w * 0.22)), path)


def star_arc(path):
    w, h = 900, 340
    s = ""
    for i in range(11):
        a = math.pi * (i / 10)
        x = w / 2 - math.cos(a) * 400
        y = 300 - math.sin(a) * 250
        n = "glowing-star" if i % 2 == 0 else "star"
        s += place(emoji(n), x, y, 70 if i % 2 == 0 else 50, rot=(i - 5) * 8)
    return svg_png(doc(w, h, s), path)


def garland(path, w, h, names, seed, along="top"):
    """A leafy vine along one long edge with flowers hanging from it."""
    rnd = random.Random(seed)
    y0 = 30 if along == "top" else h - 30
    s = f'<path d="M0 {y0} Q{w / 4} {y0 + 30} {w / 2} {y0} T{w} {y0}" stroke="#4f9a2f" stroke-width="10" fill="none"/>'
    for i in range(9):
        x = 20 + i * (w - 40) / 8
        s += place(emoji("leaf-fluttering-in-wind" if i % 2 else "herb"), x, y0 + 20, 60, rot=rnd.uniform(-40, 40))
    for i in range(5):
        x = 60 + i * (w - 120) / 4
        s += place(emoji(names[i % len(names)]), x, y0 + 70 + rnd.uniform(-10, 20), 80, rot=rnd.uniform(-15, 15))
    return svg_png(doc(w, h, s), path)


def bunting(path):
    """Pennants on a string, drawn upside down: the screen turns it half round so it hangs."""
    w, h = 160, 160
    s = '<path d="M6 140 Q80 110 154 140" stroke="#8a5a38" stroke-width="4" fill="none"/>'
    cols = ["#ff6b8f", "#ffd23f", "#5cc46b", "#3fb6e8"]
    for i in range(4):
        x = 22 + i * 38
        y = 132 - 8 * math.sin(math.pi * (i + .5) / 4)
        s += f'<path d="M{x - 16} {y} L{x + 16} {y} L{x} {y - 44}Z" fill="{cols[i]}" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>'
    return svg_png(doc(w, h, s), path)


def animated_gif(path, frames_svg, size, delay_cs):
    files = []
    for i, svg in enumerate(frames_svg):
        f = os.path.join(WORK, f"_gif_{os.path.basename(path)}_{i:02d}.png")
        render(svg, f, work=WORK)
        files.append(f)
    im("-dispose", "background", "-delay", delay_cs, "-loop", 0, *files, "-layers", "optimize", "-colors", 128, path)
    for f in files:
        os.remove(f)
    subprocess.run(["gifsicle", "-O3", "-b", path], check=False)


# --- the pets --------------------------------------------------------------

def accessory_art():
    acc = {}
    # glasses: box 200 x 80, lens centres at x 55 and 145 (0.45 of the width apart)
    lens = '<circle cx="{x}" cy="40" r="32" fill="{tint}" fill-opacity=".35" stroke="{rim}" stroke-width="8"/>'
    g1 = "".join(lens.format(x=x, tint="#bfe6ff", rim="#5b3fa8") for x in (55, 145))
    g1 += '<path d="M87 36q13-10 26 0" stroke="#5b3fa8" stroke-width="7" fill="none"/>'
    g1 += '<path d="M23 30 4 24M177 30 196 24" stroke="#5b3fa8" stroke-width="7" stroke-linecap="round"/>'
    g1 += '<path d="M40 28q8-8 18-7M130 28q8-8 18-7" stroke="#fff" stroke-width="5" stroke-linecap="round" fill="none"/>'
    acc["glass_1.png"] = doc(200, 80, g1)
    heart = ('<path d="M{x} 70 C{x} 70 {xl} 48 {xl} 30 C{xl} 16 {x0} 10 {x} 24 C{x1} 10 {xr} 16 {xr} 30 C{xr} 48 {x} 70 {x} 70Z" '
             'fill="#ffc2d8" fill-opacity=".5" stroke="#ff3f7f" stroke-width="7" stroke-linejoin="round"/>')
    g2 = "".join(heart.format(x=x, xl=x - 38, xr=x + 38, x0=x - 20, x1=x + 20) for x in (55, 145))
    g2 += '<path d="M90 34q10-8 20 0" stroke="#ff3f7f" stroke-width="7" fill="none"/>'
    g2 += '<path d="M19 30 4 24M181 30 196 24" stroke="#ff3f7f" stroke-width="7" stroke-linecap="round"/>'
    g2 += '<circle cx="36" cy="30" r="6" fill="#fff" opacity=".8"/><circle cx="126" cy="30" r="6" fill="#fff" opacity=".8"/>'
    acc["glass_2.png"] = doc(200, 80, g2)
    clips = [("ribbon", None), ("cherry-blossom", None), ("glowing-star", None), ("butterfly", None),
             ("sunflower", None), ("sparkling-heart", None), ("hibiscus", None)]
    for i, (n, rc) in enumerate(clips, 1):
        acc[f"hairclip_{i}.png"] = doc(200, 200, place(emoji(n, rc), 100, 100, 196))
    # scarf: box 240 x 150, knot in the upper part
    sc = ('<path d="M14 30 Q120 78 226 30 L230 58 Q120 112 10 58Z" fill="#ff5a5f" stroke="#b8323f" stroke-width="5" stroke-linejoin="round"/>'
          '<path d="M40 46 Q120 84 200 46" stroke="#ffd23f" stroke-width="7" fill="none" stroke-dasharray="14 12"/>'
          '<path d="M140 70 L178 140 L206 128 L176 62Z" fill="#ff5a5f" stroke="#b8323f" stroke-width="5" stroke-linejoin="round"/>'
          '<path d="M176 132l4 12M190 127l4 12M202 122l4 12" stroke="#b8323f" stroke-width="4" stroke-linecap="round"/>'
          '<path d="M152 86 184 78M162 104 194 96" stroke="#ffd23f" stroke-width="6"/>')
    acc["neck_1.png"] = doc(240, 150, sc)
    bt = ('<path d="M100 50 L18 14 Q6 50 18 86Z" fill="#3f8df0" stroke="#1d4f9c" stroke-width="6" stroke-linejoin="round"/>'
          '<path d="M100 50 L182 14 Q194 50 182 86Z" fill="#3f8df0" stroke="#1d4f9c" stroke-width="6" stroke-linejoin="round"/>'
          '<rect x="84" y="32" width="32" height="36" rx="10" fill="#2f6fd0" stroke="#1d4f9c" stroke-width="6"/>')
    for cx, cy in ((40, 38), (52, 66), (160, 38), (148, 66), (30, 58), (170, 58)):
        bt += f'<circle cx="{cx}" cy="{cy}" r="5" fill="#fff"/>'
    acc["neck_2.png"] = doc(200, 100, bt)
    return acc


def build_pets():
    acc = accessory_art()
    sizes = {}
    for name, svg in acc.items():
        p = out(V2, name)
        # drawn 100 wide by default: made 200 px wide, tight boxes as designed
        svg_png(svg, p, crop=name.startswith("hairclip"))
        sizes[name] = tuple(int(v) for v in subprocess.run(
            ["identify", "-format", "%w %h", p], capture_output=True, text=True, check=True).stdout.split())
    placements = []
    anchors = {}
    for kind in animals.KINDS:
        d = os.path.join(SRV, "Images", kind)
        os.makedirs(d, exist_ok=True)
        for st, stage in enumerate(animals.STAGES):
            for g in range(4):
                svg, a = animals.pet(kind, st, g)
                name = stage if g == 0 else f"{stage}_{g}"
                render(svg, os.path.join(d, name + ".png"), work=WORK)
                anchors[(kind, st, g)] = a
    for accid in animals.ACCESSORIES:
        for kind in animals.KINDS:
            for st in range(3):
                for g in range(4):
                    w, x, y, r = animals.placement(accid, anchors[(kind, st, g)], sizes[accid])
                    placements.append({"accessory_id": accid, "animal_id": kind, "animal_stage": st + 1,
                                       "animal_stage_grow": g, "width": w, "x": x, "y": y, "rotate": r})
    with open(os.path.join(SRV, "catalogue", "placements.json"), "w") as fh:
        json.dump(placements, fh, indent=1)
        fh.write("\n")
    return acc


def figure(kind, stage=2, grow=1):
    svg, _ = animals.pet(kind, stage, grow)
    return svg


def figure_png(kind, path, width, stage=2, grow=1, flip=False, height=None):
    """The pet trimmed to its outline, `width` wide; with `height`, fitted inside width x height
    and stood on the bottom middle of a canvas of exactly that size, so a tall animal leaves its
    screen room for the label under it."""
    tmp = os.path.join(WORK, f"fig_{kind}_{stage}{grow}.png")
    render(figure(kind, stage, grow), tmp, work=WORK)
    fit = ["-resize", f"{width}x"] if height is None else \
        ["-resize", f"{width}x{height}", "-background", "none", "-gravity", "south", "-extent", f"{width}x{height}"]
    im(tmp, "-trim", "+repage", *(["-flop"] if flip else []), *fit, path)
    return path


def fig_group(kinds, w, h, path, extra=""):
    """Several pets side by side (nested SVG)."""
    body = ""
    n = len(kinds)
    for i, k in enumerate(kinds):
        svg = figure(k)
        inner = svg.split(">", 1)[1].rsplit("</svg>", 1)[0]
        size = h * 1.05
        x = (i + 0.5) * w / n - size / 2
        body += f'<svg x="{x:.0f}" y="{h - size:.0f}" width="{size:.0f}" height="{size:.0f}" viewBox="0 0 500 500">{inner}</svg>'
    return svg_png(doc(w, h, extra + body), path)


# --- everything ------------------------------------------------------------

def build_all():
    build_pets()
    I, V = (lambda n: out(IMG, n)), (lambda n: out(V2, n))

    # backgrounds (1600 x 1000; the account one portrait)
    background(I("QuizBg.png"), "quiz")
    background(V("welcome_bg.png"), "welcome")
    background(V("home_bg.png"), "home")
    background(V("shop_bg.png"), "shop")
    background(V("choose_animal_bg.png"), "choose")
    background(V("new_account_bg.png"), "account")

    # shared controls
    close_button(I("image87.png"))
    swap_icon(I("icons8-data-transfer-50.png"))
    toggle(V("icons8-toggle-on-80.png"), True)
    toggle(V("icons8-switch-80.png"), False)
    emo_png("coin", V("user_coins.png"), 80)

    # home
    emo_png("shopping-bags", V("home_shop.png"), 120)
    emo_png("open-book", V("homg_profile.png"), 120)
    emo_png("wrapped-gift", V("home_donate.png"), 140)
    emo_png("e-mail", V("home_mail.png"), 140)
    emo_png("gear", V("home_setting.png"), 120)
    emo_png("information", V("home_about.png"), 80)
    emo_png("clapper-board", V("home_video.png"), 140)
    emo_png("red-heart", V("home_tim.png"), 100)
    pill(V("home_button.png"), 540, 140, "#ffd23f", "#f0a81c", icon="video-game", icon_x=80)
    speech_bubble(V("home_chat.png"))
    av = doc(200, 200, '<rect width="200" height="200" fill="#bfe9c9"/><circle cx="100" cy="100" r="92" fill="#e5f7ea"/>'
             + place(emoji("panda"), 100, 108, 170))
    tmp = os.path.join(WORK, "avatar.png")
    svg_png(av, tmp)
    im(tmp, "-background", "#bfe9c9", "-flatten", "-quality", "90", V("home_avatar.jpg"))

    # quiz
    fig_group(["panda", "rabbitpika"], 700, 300, I("image22.png"),
              extra=hills(700, 300, 0.62, ["#aedd8c", "#95cf77"], 40, amp=0.05)
              + scatter(["tulip", "blossom", "herb", "sunflower"], [(20 + i * 85, 250, 90 + i * 85, 290) for i in range(8)], 41, (44, 60)))
    corner = (cloud(300, 200, 2.0) + place(emoji("sun-with-face"), 520, 140, 220) + cloud(180, 330, 1.2, .9)
              + place(emoji("rainbow"), 220, 110, 190, rot=-10))
    svg_png(doc(700, 520, corner), I("image25.png"))
    pill(I("image99.png"), 700, 240, "#5cc46b", "#3c9a4c", label="START", font="Grandstander", fs=110,
         icon="play-button" if os.path.exists(os.path.join(NM, "fluentui-emoji/icons/flat/play-button.svg")) else "glowing-star",
         icon_x=120)
    render(figure("panda", 0, 0).replace("</svg>", place(emoji("red-question-mark"), 420, 120, 110, rot=15) + "</svg>")
           if os.path.exists(os.path.join(NM, "fluentui-emoji/icons/flat/red-question-mark.svg")) else figure("panda", 0, 0),
           I("image21.png"), work=WORK)

    # welcome
    figure_png("rhino", V("welcome_tegiac.png"), 360)
    figure_png("panda", V("welcome_panda.png"), 280, 1, 2)
    figure_png("rabbitpika", V("welcome_tho.png"), 280, 1, 1, flip=True)
    branch = ('<path d="M0 40 Q240 90 460 50" stroke="#8a5a38" stroke-width="22" fill="none" stroke-linecap="round"/>'
              + "".join(place(emoji("herb" if i % 2 else "leaf-fluttering-in-wind"), 40 + i * 70, 70, 70, rot=(i * 37) % 60 - 30)
                        for i in range(7)))
    pk = figure("rabbitpika", 0, 3).split(">", 1)[1].rsplit("</svg>", 1)[0]
    branch += f'<svg x="120" y="-10" width="300" height="300" viewBox="0 0 500 500" transform="rotate(180 270 140)">{pk}</svg>'
    svg_png(doc(460, 360, branch), V("welcome_tho_top.png"))
    emo_png("paw-prints", V("welcome_vetchan.png"), 160, rot=20)
    title_art(V("welcome_title.png"))

    # accounts
    rainbow_sparkles(V("new_account_cauvong.png"), 320)
    rainbow_arch(V("cauvong.png"), 400)
    input_box(V("new_account_input.png"))
    emo_png("butterfly", V("login_buom.png"), 120)
    emo_png("butterfly", V("about_buom.png"), 140, recolor={"#ff6723": "#ff4f9a", "#ff822d": "#ff9ccb"})
    # the bear wears the glasses: eyes 64 px below the top of a 142-wide picture
    bear = doc(284, 284, place(emoji("bear"), 142, 142, 284))
    svg_png(bear, V("login_gau.png"))
    svg_png(accessory_art()["glass_1.png"].replace("#5b3fa8", "#e2416b"), V("login_kinh.png"))
    im(V("login_kinh.png"), "-resize", "220x", V("login_kinh.png"))
    frames = []
    for i in range(24):
        t = i / 24
        sc = 1 + 0.05 * math.sin(2 * math.pi * t)
        hue = ["#ffd23f", "#ffc23a", "#ffb454", "#ffc23a"][int(t * 4) % 4]
        sp = "".join(place(emoji("sparkle"), 80 + 66 * math.cos(2 * math.pi * (t + k / 3)), 80 + 66 * math.sin(2 * math.pi * (t + k / 3)), 26)
                     for k in range(3))
        frames.append(doc(160, 160, f'<g transform="translate(80 80) scale({sc:.3f}) translate(-80 -80)">'
                                    f'<circle cx="80" cy="84" r="64" fill="#f0a81c"/>'
                                    f'<circle cx="80" cy="78" r="64" fill="{hue}" stroke="{INK}" stroke-width="5"/>'
                                    f'<ellipse cx="58" cy="40" rx="24" ry="10" fill="#fff" opacity=".5" transform="rotate(-25 58 40)"/></g>{sp}'))
    animated_gif(V("new_account_btn.gif"), frames, 160, 25)
    garland(V("no_account_deco.png"), 760, 240, ["tulip", "cherry-blossom", "sunflower", "hibiscus"], 7)
    grass = "".join(place(emoji(n), 20 + i * 48, 70, 60) for i, n in enumerate(
        ["herb", "tulip", "seedling", "blossom", "herb", "white-flower", "seedling", "tulip", "herb", "four-leaf-clover"]))
    svg_png(doc(440, 100, '<rect y="70" width="440" height="30" rx="15" fill="#95cf77"/>' + grass), V("no_account_bottom.png"))
    card_frame(I("image31.png"))
    profile_frame(V("profile_khung.png"))
    logout_icon(V("logout.png"))

    # animal choice and pet name
    star_arc(V("choose_animal_sao.png"))
    emo_png("sparkling-heart", V("choose_animal_tim.png"), 160)
    figure_png("panda", V("choose_animal_pika_panda.png"), 430)
    figure_png("rabbitpika", V("choose_animal_pika_rabbit.png"), 260)
    figure_png("rhino", V("choose_animal_rino.png"), 400)
    # The saola's horns make it tall: at the 200 width the animal choice draws it, its label must
    # still fit above the canvas' bottom (top 239 + 210 + a gap of 10 + the label).
    figure_png("saola", V("choose_animal_saola.png"), 400, height=420)
    leafy = ('<path d="M0 20 Q300 40 630 10" stroke="#4f9a2f" stroke-width="14" fill="none"/>'
             + "".join(place(emoji("herb" if i % 3 else "leaf-fluttering-in-wind"), 30 + i * 62, 60 + (i % 3) * 30, 100,
                             rot=(i * 53) % 70 - 35) for i in range(10))
             + place(emoji("cherry-blossom"), 330, 70, 70) + place(emoji("cherry-blossom"), 520, 110, 60))
    svg_png(doc(630, 400, leafy), I("image52.png"))
    flowers = ('<path d="M0 150 Q315 120 630 150 L630 320 L0 320Z" fill="#95cf77"/>'
               + "".join(place(emoji(n), 40 + i * 68, 150 - (i % 2) * 20, 100) for i, n in enumerate(
                   ["tulip", "sunflower", "blossom", "tulip", "hibiscus", "herb", "tulip", "sunflower", "blossom"])))
    svg_png(doc(630, 320, flowers), I("image54.png"))
    blossom = ('<path d="M460 0 Q330 140 120 190" stroke="#8a5a38" stroke-width="18" fill="none" stroke-linecap="round"/>'
               + "".join(place(emoji("cherry-blossom"), x, y, s) for x, y, s in
                         ((400, 60, 90), (300, 120, 100), (190, 170, 90), (110, 190, 70), (240, 90, 60), (360, 160, 70))))
    svg_png(doc(460, 400, blossom), I("image56.png"))
    emo_png("butterfly", I("image58.png"), 200, recolor={"#ff6723": "#2f9be0", "#ff822d": "#7fd3ff"})
    frames = []
    for i in range(8):
        a = -12 + 24 * abs(math.sin(math.pi * i / 8))
        frames.append(doc(160, 160, place(emoji("pencil"), 80, 82, 130, rot=a) +
                          place(emoji("sparkle"), 30, 130 - 8 * i % 40, 28)))
    animated_gif(I("image36.gif"), frames, 160, 12)

    # profile, about, information, donation
    about = (place(emoji("deciduous-tree"), 200, 260, 360)
             + f'<svg x="80" y="300" width="420" height="420" viewBox="0 0 500 500">{figure("panda").split(">", 1)[1].rsplit("</svg>", 1)[0]}</svg>'
             + "".join(place(emoji(n), x, 690, 80) for n, x in (("tulip", 40), ("herb", 520), ("blossom", 470))))
    svg_png(doc(560, 716, about), V("about_left_bottom.png"))
    hanging_board(V("information_broad.png"))
    emo_png("heart-hands-default", V("donate_icon.png"), 400)

    # thanks for donating
    bunting(I("image130.png"))
    frames = []
    for i in range(10):
        t = i / 10
        sc = 0.75 + 0.25 * (0.5 + 0.5 * math.cos(2 * math.pi * t))
        frames.append(doc(200, 200, place(emoji("glowing-star"), 100, 100, 190 * sc, rot=36 * t)))
    animated_gif(I("image24.gif"), frames, 200, 10)
    frames = []
    rnd = random.Random(9)
    hearts = [(rnd.uniform(80, 620), rnd.uniform(0, 1), rnd.choice(["red-heart", "pink-heart", "orange-heart", "yellow-heart", "purple-heart"]),
               rnd.uniform(50, 90)) for _ in range(12)]
    for i in range(16):
        t = i / 16
        s = ""
        for x, ph, n, sz in hearts:
            p = (t + ph) % 1.0
            s += place(emoji(n), x + 20 * math.sin(2 * math.pi * (p + ph)), 660 - p * 600, sz, opacity=f"{min(1, (1 - p) * 3):.2f}")
        frames.append(doc(700, 700, s))
    animated_gif(I("image127.gif"), frames, 700, 12)
    im(I("image127.gif"), "-coalesce", "-resize", "500x500", "-layers", "optimize", I("image127.gif"))
    fig_group(["panda", "rabbitpika", "rhino", "saola"], 700, 260, I("image128.png"))
    gift = place(emoji("wrapped-gift"), 150, 170, 250) + place(emoji("sparkling-heart"), 240, 60, 90, rot=15)
    svg_png(doc(300, 300, gift), I("image129.png"))

    # e-mail screen
    pm = f'<svg x="0" y="0" width="510" height="510" viewBox="0 0 500 500">{figure("panda", 2, 2).split(">", 1)[1].rsplit("</svg>", 1)[0]}</svg>'
    pm += place(emoji("love-letter") if os.path.exists(os.path.join(NM, "fluentui-emoji/icons/flat/love-letter.svg")) else emoji("envelope"),
                380, 330, 130, rot=-15)
    svg_png(doc(510, 510, pm), I("Picture13.png"))
    emo_png("incoming-envelope", I("image113.png"), 200)
    svg_png(doc(400, 400, cloud(200, 250, 2.2) + place(emoji("sun-with-face"), 280, 130, 200) + cloud(120, 300, 1.2)),
            I("image1.png"))
    s = ('<rect x="8" y="16" width="624" height="336" rx="70" fill="#7fb8ff"/>'
         f'<rect x="8" y="6" width="624" height="336" rx="70" fill="#d8ecff" stroke="{INK}" stroke-width="6"/>'
         '<rect x="36" y="34" width="568" height="280" rx="50" fill="#fff"/>')
    svg_png(doc(640, 360, s), I("image109.png"))
    emo_png("pencil", I("image112.png"), 120)
    emo_png("memo", I("image111.png"), 180)

    # app icon
    icon = doc(256, 256, '<rect x="8" y="8" width="240" height="240" rx="56" fill="#c9f0d3" stroke="#433b6b" stroke-width="8"/>'
               + place(emoji("herb"), 60, 200, 90, rot=-30) + place(emoji("panda"), 128, 124, 180)
               + place(emoji("sparkling-heart"), 206, 206, 60))
    with open(os.path.join(ICON, "brackenfold.svg"), "w") as fh:
        fh.write(icon)
    svg_png(icon, os.path.join(ICON, "brackenfold.png"))
    # the desktop's hicolor theme sizes (the 256 one is brackenfold.png)
    for size in (16, 22, 24, 32, 48, 64, 128):
        render(icon, os.path.join(ICON, f"brackenfold-{size}.png"), w=size, h=size, work=WORK)


if __name__ == "__main__":
    build_all()
