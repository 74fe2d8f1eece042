# SPDX-License-Identifier: MIT
"""The four pets at their twelve growth steps, and where accessories sit on them.

Each pet is a chibi figure: a head emoji (panda, hamster recoloured as a pika,
cow face reworked into a rhino or a saola) on the body of the teddy-bear
emoji recoloured for the animal.  Growth: the whole figure gets bigger step by
step and the head gets smaller relative to the body; newborns carry a
pacifier or a baby bottle, teenagers a school satchel (and a leaf), adults
their favourite food.  Because the figure is built from known transforms the
eyes, the crown of the head and the neck are known exactly, which gives the
accessory placements.
"""
import math

from svgkit import emoji, doc

CANVAS = 500          # every animal picture is CANVAS x CANVAS
GROUND = 490          # feet rest on this line
SHOWN = 250           # the game draws the pictures 250 px wide
STAGES = ["newborn", "teenager", "adult"]
KINDS = ["panda", "rabbitpika", "rhino", "saola"]

# body scale (px per emoji unit) and head scale for the 12 steps
BODY = [4.4, 4.8, 5.2, 5.6, 6.5, 6.9, 7.3, 7.7, 8.6, 9.0, 9.4, 9.8]
HEAD = [7.0, 7.4, 7.8, 8.2, 8.4, 8.8, 9.2, 9.6, 9.6, 10.0, 10.4, 10.8]
# head tilt in hundredths of pi (clockwise), per step
TILT = [0, 3, 0, -3, 0, -3, 3, 0, 3, 0, -3, 0]

BODY_TOP = 14.6        # the teddy's head is cut away above this line
NECK = (16.0, 15.4)    # teddy neck, body units
CHIN_OVERLAP = 2.2     # head chin sits this many body units below the neck
R_PAW = (27.6, 20.2)
L_HIP = (8.0, 24.5)

BODY_COLOURS = {
    # teddy colours: limbs, body, belly/pads
    "panda": {"#d3883e": "#433b6b", "#e19747": "#f4f4f4", "#ffdea7": "#e4e2ee"},
    "rabbitpika": {"#d3883e": "#9a6f50", "#e19747": "#c39a74", "#ffdea7": "#f3e1c9"},
    "rhino": {"#d3883e": "#7f8292", "#e19747": "#a9acb9", "#ffdea7": "#cdd0da"},
    "saola": {"#d3883e": "#3f271b", "#e19747": "#6e4630", "#ffdea7": "#f5ede1"},
}

HORN = "#efe6cf"


def _head(kind):
    """(markup drawn behind the head, head markup, anchors in head units)."""
    if kind == "panda":
        head = emoji("panda")
        a = dict(eyes=((12, 16.5), (20, 16.5)), clip=(23.2, 8.4), mouth=(16, 22.6), chin=29.6, top=5.0)
        return "", head, a
    if kind == "rabbitpika":
        head = emoji("hamster", {"#f3ad61": "#c39a74", "#ff8687": "#efc6ad", "#f70a8d": "#6b3f33"})
        # a pale muzzle and cheek fluff make it read as a pika rather than a hamster
        extra = ('<ellipse cx="16" cy="24.2" rx="4.6" ry="3.4" fill="#f3e1c9"/>'
                 '<ellipse cx="8.6" cy="23.5" rx="2" ry="1.3" fill="#f4a6a0" opacity=".55"/>'
                 '<ellipse cx="23.4" cy="23.5" rx="2" ry="1.3" fill="#f4a6a0" opacity=".55"/>')
        # redraw nose and mouth above the muzzle
        nose = ('<path fill="#6b3f33" d="M17.586 22.64c0 .488-.93 1.704-1.578 1.704-.694 0-1.594-1.11-1.594-1.703 '
                '0-.594.703-.649 1.594-.649.89 0 1.578.04 1.578.649"/>'
                '<path d="M16 24.2v1.3M16 25.5c-.5.7-1.4.9-2 .4M16 25.5c.5.7 1.4.9 2 .4" stroke="#1c1c1c" '
                'stroke-width=".55" stroke-linecap="round" fill="none"/>')
        a = dict(eyes=((12, 19.5), (20, 19.5)), clip=(22.0, 11.2), mouth=(16, 25.2), chin=29.6, top=5.0)
        return "", head + extra + nose, a
    if kind == "rhino":
        grey = "#b2b5c2"
        head = emoji("cow-face", {"#d3d3d3": grey, "#636363": grey, "#fbb8ab": "#9497a6",
                                  "#ff8687": "#5f6270"}, drop=("#ffdea7",))
        horn = ('<path d="M13.4 19.4C13.9 15.4 15.3 12.2 17.6 9.8 17.9 13 18.5 16.2 18.8 19.4Z" fill="%s"/>'
                '<path d="M16.2 19.4C16.6 16 17 13.4 17.6 9.8 17.9 13 18.5 16.2 18.8 19.4Z" fill="#d9cfb4"/>'
                '<path d="M6.2 9.2C7.4 7.6 9 6.8 10.5 6.7" stroke="#8f92a0" stroke-width=".8" fill="none"'
                ' stroke-linecap="round"/>') % HORN
        a = dict(eyes=((12, 14.5), (20, 14.5)), clip=(23.6, 8.2), mouth=(16, 26.4), chin=29.9, top=6.0)
        return "", head + horn, a
    if kind == "saola":
        brown = "#744a32"
        head = emoji("cow-face", {"#d3d3d3": brown, "#636363": brown, "#fbb8ab": "#5a3a2a",
                                  "#ff8687": "#24150e"}, drop=("#ffdea7",))
        horns = ('<path d="M12.3 7.4 11.2-8.6 12.0-8.9 14.0 7.2Z" fill="#2a1911"/>'
                 '<path d="M19.7 7.4 20.8-8.6 20.0-8.9 18.0 7.2Z" fill="#2a1911"/>'
                 '<path d="M12.9 5 12.2-5M19.1 5 19.8-5" stroke="#5a3a28" stroke-width=".35"/>')
        marks = ('<ellipse cx="12" cy="11.3" rx="2.1" ry="1.05" fill="#fffaf0"/>'
                 '<ellipse cx="20" cy="11.3" rx="2.1" ry="1.05" fill="#fffaf0"/>'
                 '<ellipse cx="9.2" cy="23.2" rx="1.4" ry="1.9" fill="#fffaf0"/>'
                 '<ellipse cx="22.8" cy="23.2" rx="1.4" ry="1.9" fill="#fffaf0"/>')
        a = dict(eyes=((12, 14.5), (20, 14.5)), clip=(23.4, 8.6), mouth=(16, 26.4), chin=29.9, top=-8.9)
        return horns, head + marks, a
    raise ValueError(kind)


def _pacifier():
    return ('<g><ellipse cx="0" cy="0" rx="3.4" ry="2.1" fill="#ff8fb8"/>'
            '<ellipse cx="0" cy="-.4" rx="2.2" ry="1.1" fill="#ffc2d9"/>'
            '<circle cx="0" cy="1.9" r="1.5" fill="none" stroke="#ffd23f" stroke-width=".7"/></g>')


def _bamboo():
    seg = ""
    for i in range(5):
        y = 29 - i * 5.2
        seg += f'<rect x="-1.4" y="{y - 5.0:.1f}" width="2.8" height="5.0" rx=".8" fill="#7cc242"/>'
        seg += f'<rect x="-1.7" y="{y - 0.7:.1f}" width="3.4" height="1" rx=".5" fill="#4f9a2f"/>'
    leaves = ('<path d="M0 8 q5-3 8-1 q-4 3-8 1Z" fill="#5fb13b"/>'
              '<path d="M0 12 q-5-3-8-1 q4 3 8 1Z" fill="#5fb13b"/>'
              '<path d="M0 4 q4-4 7-4 q-3 4-7 4Z" fill="#7cc242"/>')
    return f'<g>{seg}{leaves}</g>'


def _props(kind, stage, grow):
    """(behind-body markup, front markup, in body units) for this step."""
    front, back = "", ""
    if stage == 0:
        if grow >= 2:
            front += f'<g transform="translate({R_PAW[0]},{R_PAW[1] - 2.5}) scale(.5) translate(-16,-16)">{emoji("baby-bottle")}</g>'
    elif stage == 1:
        front += f'<g transform="translate({L_HIP[0] - .5},{L_HIP[1] - .5}) rotate(-8) scale(.5) translate(-16,-16)">{emoji("backpack")}</g>'
        if grow >= 2:
            front += f'<g transform="translate({R_PAW[0] + .5},{R_PAW[1] - 3.5}) rotate(15) scale(.5) translate(-16,-16)">{emoji("herb")}</g>'
    else:
        if kind == "panda":
            back += f'<g transform="translate({R_PAW[0] + 0.6},-2)">{_bamboo()}</g>'
        else:
            name = {"rabbitpika": "blossom", "rhino": "leafy-green", "saola": "herb"}[kind]
            sc = {"rabbitpika": .34, "rhino": .40, "saola": .46}[kind]
            front += f'<g transform="translate({R_PAW[0] + .4},{R_PAW[1] - 3.6}) scale({sc}) translate(-16,-16)">{emoji(name)}</g>'
    return back, front


def pet(kind, stage, grow):
    """SVG of one picture and its anchors (in picture pixels)."""
    k = stage * 4 + grow
    bs, hs = BODY[k], HEAD[k]
    if kind == "saola":
        hs *= 0.86        # room for the long horns
    tilt = TILT[k] * 1.8  # degrees
    bx, by = CANVAS / 2 - 16 * bs, GROUND - 29.6 * bs
    neck = (CANVAS / 2, by + NECK[1] * bs)
    pivot = (neck[0], neck[1] + CHIN_OVERLAP * bs)
    behind, head, a = _head(kind)
    body = emoji("teddy-bear", BODY_COLOURS[kind])
    back, front = _props(kind, stage, grow)

    defs = f'<clipPath id="b"><rect x="0" y="{BODY_TOP}" width="32" height="20"/></clipPath>'
    body_t = f"translate({bx:.2f},{by:.2f}) scale({bs})"
    head_t = f"translate({pivot[0]:.2f},{pivot[1]:.2f}) rotate({tilt:.2f}) scale({hs}) translate(-16,{-a['chin']})"
    parts = [
        f'<g transform="{body_t}">{back}</g>',
        f'<g transform="{body_t}"><g clip-path="url(#b)">{body}</g></g>',
        f'<g transform="{head_t}">{behind}{head}',
    ]
    if stage == 0 and grow < 2:
        mx, my = a["mouth"]
        parts.append(f'<g transform="translate({mx},{my})">{_pacifier()}</g>')
    parts.append('</g>')
    parts.append(f'<g transform="{body_t}">{front}</g>')
    svg = doc(CANVAS, CANVAS, "".join(parts), defs)

    def head_pt(u, v):
        dx, dy = (u - 16) * hs, (v - a["chin"]) * hs
        r = math.radians(tilt)
        return (pivot[0] + dx * math.cos(r) - dy * math.sin(r),
                pivot[1] + dx * math.sin(r) + dy * math.cos(r))

    el, er = head_pt(*a["eyes"][0]), head_pt(*a["eyes"][1])
    anchors = dict(
        eyes=((el[0] + er[0]) / 2, (el[1] + er[1]) / 2),
        eye_gap=math.dist(el, er),
        clip=head_pt(*a["clip"]),
        neck=pivot,
        head_scale=hs, body_scale=bs,
        tilt=TILT[k],
    )
    return svg, anchors


# --- accessories -----------------------------------------------------------
# Each accessory is drawn in its own box; the numbers below say how it fits:
# glasses: lens centres sit at the eyes (lens gap LENS_GAP of the box width);
# clips: the box centre sits at the clip anchor; neckwear: its knot at the neck.
ACCESSORIES = ["glass_1.png", "glass_2.png"] + [f"hairclip_{i}.png" for i in range(1, 8)] + ["neck_1.png", "neck_2.png"]


def placement(acc, anchors, acc_size):
    """(width, x, y, rotate) in the 250-px frame for an accessory picture of size acc_size."""
    f = SHOWN / CANVAS
    aw, ah = acc_size
    tilt = anchors["tilt"]
    if acc.startswith("glass"):
        # lens centres are 90/200 of the width apart
        w = anchors["eye_gap"] / 0.45 * 1.02
        cx, cy = anchors["eyes"]
        rot = tilt
    elif acc.startswith("hairclip"):
        w = anchors["head_scale"] * 8.4
        cx, cy = anchors["clip"]
        rot = tilt
    else:
        bs = anchors["body_scale"]
        w = bs * (12.5 if acc == "neck_1.png" else 9.0)
        h = w * ah / aw
        cx, cy = anchors["neck"]
        # the knot (upper third of the picture) sits just under the chin
        cy = cy + h * (0.22 if acc == "neck_1.png" else 0.18)
        rot = 0
    h = w * ah / aw
    x, y = cx - w / 2, cy - h / 2
    return (round(w * f, 1), round(x * f, 1), round(y * f, 1), rot % 200)
