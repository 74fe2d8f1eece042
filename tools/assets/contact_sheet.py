#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""docs/contact-sheet.png: every generated picture on one labelled sheet,
plus WORK/accessory-check.png: accessories drawn at their placements.

Usage: contact_sheet.py REPO WORK
"""
import glob
import json
import os
import subprocess
import sys

from PIL import Image, ImageDraw, ImageFont

REPO, WORK = sys.argv[1:3]
os.makedirs(WORK, exist_ok=True)
FONT = os.path.join(REPO, "assets", "fonts", "Grandstander-Bold.ttf")
CREAM = (254, 248, 216, 255)


def first_frame(path):
    im = Image.open(path)
    im.seek(0)
    return im.convert("RGBA")


def tile(path, label, w=180, h=150):
    t = Image.new("RGBA", (w, h), CREAM)
    im = first_frame(path)
    box = (w - 10, h - 34)
    im.thumbnail(box, Image.LANCZOS)
    # checker behind transparent pictures shows their edges
    x, y = (w - im.width) // 2, 5 + (box[1] - im.height) // 2
    t.alpha_composite(im, (x, y))
    d = ImageDraw.Draw(t)
    f = ImageFont.truetype(FONT, 12)
    while d.textlength(label, font=f) > w - 6 and len(label) > 4:
        label = label[:-2]
    d.text(((w - d.textlength(label, font=f)) / 2, h - 24), label, font=f, fill=(67, 59, 107))
    return t


def sheet(items, cols, title, out):
    tiles = [tile(p, l) for p, l in items]
    tw, th = tiles[0].size
    rows = (len(tiles) + cols - 1) // cols
    head = 50
    s = Image.new("RGBA", (cols * tw, head + rows * th), CREAM)
    d = ImageDraw.Draw(s)
    d.text((14, 10), title, font=ImageFont.truetype(FONT, 26), fill=(67, 59, 107))
    for i, t in enumerate(tiles):
        s.alpha_composite(t, ((i % cols) * tw, head + (i // cols) * th))
    s.save(out)
    return s


def font_strip(out):
    fam = json.load(open(os.path.join(REPO, "assets", "fonts", "families.json")))
    rows = list(fam.items())
    s = Image.new("RGBA", (1800, 46 * len(rows) + 20), CREAM)
    d = ImageDraw.Draw(s)
    small = ImageFont.truetype(FONT, 18)
    for i, (name, v) in enumerate(rows):
        f = ImageFont.truetype(os.path.join(REPO, "assets", "fonts", v["file"]), 30)
        d.text((14, 14 + i * 46), f'{name} → {v["family"]}', font=small, fill=(67, 59, 107))
        d.text((420, 8 + i * 46), "BRACKENFOLD  Đang tải...  Hệ tống lỗi, vui lòng thử lại.", font=f, fill=(0, 0, 0))
    s.save(out)
    return s


def accessory_check(out):
    places = json.load(open(os.path.join(REPO, "server", "data", "catalogue", "placements.json")))
    idx = {(p["accessory_id"], p["animal_id"], p["animal_stage"], p["animal_stage_grow"]): p for p in places}
    combos = [("glass_1.png", "hairclip_1.png", "neck_1.png"), ("glass_2.png", "hairclip_4.png", "neck_2.png"),
              ("glass_1.png", "hairclip_6.png", "neck_2.png")]
    stages = [(1, 0, "newborn"), (1, 1, "newborn_1"), (2, 1, "teenager_1"), (2, 2, "teenager_2"), (3, 0, "adult"),
              (3, 3, "adult_3")]
    kinds = ["panda", "rabbitpika", "rhino", "saola"]
    W = 250
    s = Image.new("RGBA", (W * len(stages), W * len(kinds) * 2), CREAM)
    col = 0
    for ci, combo in enumerate(combos[:2]):
        for st, g, fname in stages:
            for r, kind in enumerate(kinds):
                pet = Image.open(os.path.join(REPO, "server", "data", "Images", kind, fname + ".png")).convert("RGBA")
                pet = pet.resize((W, round(pet.height * W / pet.width)), Image.LANCZOS)
                canvas = Image.new("RGBA", (W, W), CREAM)
                canvas.alpha_composite(pet)
                for acc in combo:
                    p = idx[(acc, kind, st, g)]
                    a = Image.open(os.path.join(REPO, "assets", "v2_images", acc)).convert("RGBA")
                    aw = max(1, round(p["width"]))
                    a = a.resize((aw, max(1, round(a.height * p["width"] / a.width))), Image.LANCZOS)
                    cx, cy = p["x"] + a.width / 2, p["y"] + a.height / 2
                    a = a.rotate(-p["rotate"] * 1.8, expand=True, resample=Image.BICUBIC)
                    canvas.alpha_composite(a, (round(cx - a.width / 2), round(cy - a.height / 2)))
                s.alpha_composite(canvas, (col * W, (r + 4 * ci) * W // 1))
            col += 1
        col = 0 if ci == 0 else col
    s.save(out)


def main():
    a = os.path.join(REPO, "assets")
    pics = sorted(glob.glob(f"{a}/images/*")) + sorted(glob.glob(f"{a}/v2_images/*")) + sorted(glob.glob(f"{a}/icon/*.png"))
    items = [(p, os.path.relpath(p, a)) for p in pics]
    for kind in ["panda", "rabbitpika", "rhino", "saola"]:
        for stage in ["newborn", "teenager", "adult"]:
            for g in ["", "_1", "_2", "_3"]:
                p = os.path.join(REPO, "server", "data", "Images", kind, stage + g + ".png")
                items.append((p, f"{kind}/{stage}{g}"))
    items += [(p, os.path.basename(p)) for p in sorted(glob.glob(os.path.join(REPO, "server", "data", "videos", "*.jpg")))]
    main_sheet = sheet(items, 12, "BRACKENFOLD assets: game pictures, pets at 12 growth steps, video thumbnails",
                       os.path.join(WORK, "sheet_main.png"))
    fonts = font_strip(os.path.join(WORK, "sheet_fonts.png"))
    out = Image.new("RGBA", (main_sheet.width, main_sheet.height + fonts.height), CREAM)
    out.alpha_composite(main_sheet)
    out.alpha_composite(fonts.crop((0, 0, min(fonts.width, out.width), fonts.height)), (0, main_sheet.height))
    dst = os.path.join(REPO, "docs", "contact-sheet.png")
    out.convert("RGB").save(dst)
    subprocess.run(["pngquant", "--force", "--skip-if-larger", "--strip", "--speed", "1", "--output", dst, "--", dst],
                   check=False)
    accessory_check(os.path.join(WORK, "accessory-check.png"))


if __name__ == "__main__":
    main()
