# SPDX-License-Identifier: MIT
"""Small helpers to compose Fluent Emoji (flat) SVGs into pictures.

Every emoji of the flat set is drawn in a 32 x 32 box.  `Emoji` keeps the
inner markup; `place` puts a 32-unit emoji anywhere at any size; `render`
turns a finished SVG into a PNG with rsvg-convert.
"""
import os
import re
import subprocess

EMOJI_DIR = None  # set by init()


def init(node_modules):
    global EMOJI_DIR
    EMOJI_DIR = os.path.join(node_modules, "fluentui-emoji", "icons", "flat")


def emoji(name, recolor=None, drop=()):
    """Inner markup of a flat emoji, with fills swapped (recolor: {'#old': '#new'})
    and whole paths of the colours in `drop` removed."""
    with open(os.path.join(EMOJI_DIR, name + ".svg")) as fh:
        s = fh.read()
    s = re.sub(r"^.*?<svg[^>]*>", "", s, flags=re.S)
    s = s.replace("</svg>", "")
    for col in drop:
        s = re.sub(r'<path[^>]*fill="%s"[^>]*/>' % re.escape(col), "", s)
    if recolor:
        def swap(m):
            c = m.group(1).lower()
            return 'fill="%s"' % recolor.get(c, m.group(1))
        s = re.sub(r'fill="([^"]+)"', swap, s)
    # ids inside different emoji must not clash once composed
    return s


def place(inner, x, y, size, rot=0.0, flip=False, opacity=None, cx=16.0, cy=16.0):
    """Emoji box (32 units) with its centre (cx, cy) at pixel (x, y), `size` px per 32 units."""
    k = size / 32.0
    t = f"translate({x:.2f},{y:.2f})"
    if rot:
        t += f" rotate({rot:.2f})"
    t += f" scale({-k if flip else k:.4f},{k:.4f}) translate({-cx:.3f},{-cy:.3f})"
    op = f' opacity="{opacity}"' if opacity is not None else ""
    return f'<g transform="{t}"{op}>{inner}</g>'


def doc(w, h, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}"><defs>{defs}</defs>{body}</svg>')


def render(svg, out, w=None, h=None, work=None):
    tmp = (work or "/tmp") + "/_r_" + os.path.basename(out) + ".svg"
    with open(tmp, "w") as fh:
        fh.write(svg)
    cmd = ["rsvg-convert", tmp, "-o", out]
    if w:
        cmd += ["-w", str(w)]
    if h:
        cmd += ["-h", str(h)]
    subprocess.run(cmd, check=True)
    os.remove(tmp)
    return out


def im(*args):
    subprocess.run(["convert", *[str(a) for a in args]], check=True)


def trim(path, pad=0):
    """Crop transparent margins (keeping `pad` px)."""
    im(path, "-trim", "+repage", "-bordercolor", "none", "-border", pad, path)


def text(x, y, s, size, family, fill="#fff", stroke=None, sw=0, anchor="middle", weight="normal",
         extra=""):
    st = f' stroke="{stroke}" stroke-width="{sw}" stroke-linejoin="round" paint-order="stroke"' if stroke else ""
    return (f'<text x="{x}" y="{y}" font-family="{family}" font-size="{size}" font-weight="{weight}" '
            f'text-anchor="{anchor}" fill="{fill}"{st} {extra}>{s}</text>')
