#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Vietnamese variants of the pictures with words drawn into them, made from the English pictures
build_images.py renders: the words are covered with the picture's own colour and drawn again in
the same bundled font. The game shows assets/images/vi/<name> instead of assets/images/<name>
when it plays in Vietnamese.

Usage: localized_images.py REPO
Needs rsvg-convert (librsvg2-bin) and ImageMagick; the fonts are the game's own, from assets/fonts.
"""
import os
import subprocess
import sys
import tempfile

REPO = sys.argv[1]
INK = "#433b6b"
FONTS = os.path.join(REPO, "assets", "fonts")

# name, size, the rectangle that holds the English words (x, y, w, h) and its colour, the words,
# their middle and baseline, font family and size: the same places and font as build_images.py's
# pill() uses for the English label.
VARIANTS = [
    ("image99.png", (700, 240), (214, 56, 420, 122), "#5cc46b", "BẮT ĐẦU", (422, 150), "Grandstander", 88),
]


def main():
    out_dir = os.path.join(REPO, "assets", "images", "vi")
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        # rsvg-convert finds fonts through fontconfig: a configuration naming only the game's fonts.
        conf = os.path.join(work, "fonts.conf")
        with open(conf, "w") as f:
            f.write(f'<?xml version="1.0"?><fontconfig><dir>{FONTS}</dir><cachedir>{work}/fc</cachedir></fontconfig>')
        env = dict(os.environ, FONTCONFIG_FILE=conf)
        for name, (w, h), (rx, ry, rw, rh), fill, words, (tx, ty), family, size in VARIANTS:
            source = os.path.join(REPO, "assets", "images", name)
            svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
                   f'<rect x="{rx}" y="{ry}" width="{rw}" height="{rh}" fill="{fill}"/>'
                   f'<text x="{tx}" y="{ty}" font-family="{family}" font-size="{size}" font-weight="bold" '
                   f'text-anchor="middle" fill="#fff" stroke="{INK}" stroke-width="10" stroke-linejoin="round" '
                   f'paint-order="stroke">{words}</text></svg>')
            path = os.path.join(work, name + ".svg")
            with open(path, "w", encoding="utf-8") as f:
                f.write(svg)
            words_png = os.path.join(work, name)
            subprocess.run(["rsvg-convert", path, "-o", words_png], check=True, env=env)
            subprocess.run(["convert", source, words_png, "-composite", "-strip", os.path.join(out_dir, name)],
                           check=True)


if __name__ == "__main__":
    main()
