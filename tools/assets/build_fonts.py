#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Builds one TrueType file per font family the screens name.

The @fontsource packages ship each family as WOFF2 files split by Unicode
subset (latin, latin-ext, vietnamese...).  Qt must find every letter of one
family in one file, so the subsets of one weight are decompressed and merged
into a single TTF with fontTools' merger (the library behind pyftmerge).

Usage: build_fonts.py NODE_MODULES OUT_DIR
Writes OUT_DIR/*.ttf, OUT_DIR/families.json and OUT_DIR/OFL-*.txt licences.
"""
import json
import os
import sys
import tempfile

from fontTools.merge import Merger
from fontTools.ttLib import TTFont

# Family name as the screens spell it -> (fontsource package, weight, output file).
# Each bundled family has the character the name suggests and covers Vietnamese.
FAMILIES = [
    ("MoreSugar", "baloo-2", 800, "Baloo2-ExtraBold.ttf"),          # chunky, rounded, sweet
    ("LobsterTwo", "lobster", 400, "Lobster-Regular.ttf"),           # Lobster Two has no Vietnamese; its parent Lobster does
    ("Quicksand", "quicksand", 500, "Quicksand-Medium.ttf"),
    ("Arturo", "mali", 600, "Mali-SemiBold.ttf"),                    # friendly casual sans
    ("DynaPuff", "grandstander", 700, "Grandstander-Bold.ttf"),      # DynaPuff lacks Vietnamese; puffy stand-in
    ("Dynapuff", "grandstander", 700, "Grandstander-Bold.ttf"),
    ("lazy_dog", "patrick-hand", 400, "PatrickHand-Regular.ttf"),    # handwritten
    ("Gladiola", "pacifico", 400, "Pacifico-Regular.ttf"),           # bold brush script
    ("Shantell Sans", "shantell-sans", 700, "ShantellSans-Bold.ttf"),
    ("impact", "anton", 400, "Anton-Regular.ttf"),                   # heavy condensed
    ("Nickainley", "dancing-script", 700, "DancingScript-Bold.ttf"),  # flowing script
    ("Francois One", "francois-one", 400, "FrancoisOne-Regular.ttf"),
    ("KumarOneOutline", "bungee-outline", 400, "BungeeOutline-Regular.ttf"),  # Kumar One Outline lacks Vietnamese
    ("Noot", "coiny", 400, "Coiny-Regular.ttf"),                     # very round display
]

# Stand-ins drawn larger for their size than the fonts the screens were laid out with: their em
# is widened (the outlines kept), so each letter paints that share of its usual size. Pacifico's
# ascenders reach 0.94 em and its descenders 0.45 em; the screens' Gladiola titles (line height
# 0.8 under a canvas edge, a title right above a row) need them near the usual 0.75 and 0.36.
EM_SCALE = {"Pacifico-Regular.ttf": 0.8}

SUBSETS = ["latin", "latin-ext", "vietnamese"]
MUST_COVER = "Đang tải... Hệ tống lỗi, vui lòng thử lại." + "".join(chr(c) for c in range(0x20, 0x7F))


STYLE = {100: "Thin", 200: "ExtraLight", 300: "Light", 400: "Regular", 500: "Medium",
         600: "SemiBold", 700: "Bold", 800: "ExtraBold", 900: "Black"}

# Family names of the bundled files.  The WOFF2 instances cut from variable
# fonts carry the variable font's default instance name ("Quicksand Light" for
# the 500 weight); the merged files get clean names so that each file is one
# family with one face.
BASE_NAME = {"baloo-2": "Baloo 2", "lobster": "Lobster", "quicksand": "Quicksand", "mali": "Mali",
             "grandstander": "Grandstander", "patrick-hand": "Patrick Hand", "pacifico": "Pacifico",
             "shantell-sans": "Shantell Sans", "anton": "Anton", "dancing-script": "Dancing Script",
             "francois-one": "Francois One", "bungee-outline": "Bungee Outline", "coiny": "Coiny"}


def set_names(font, family, weight):
    style = STYLE[weight]
    name = font["name"]
    for nid in (16, 17, 21, 22):
        name.removeNames(nameID=nid)
    full = family if style == "Regular" else f"{family} {style}"
    ps = full.replace(" ", "")
    for nid, text in ((1, family), (2, "Regular"), (3, f"{ps};brackenfold"), (4, full), (6, ps)):
        name.setName(text, nid, 3, 1, 0x409)
        name.setName(text, nid, 1, 0, 0)
    font["OS/2"].usWeightClass = weight


def family_name(font):
    name = font["name"]
    for nid in (16, 1):
        rec = name.getName(nid, 3, 1, 0x409) or name.getName(nid, 1, 0, 0)
        if rec:
            return rec.toUnicode()
    raise ValueError("font without a family name")


def build(node_modules, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    mapping = {}
    built = {}
    licences = set()
    with tempfile.TemporaryDirectory() as tmp:
        for spelled, pkg, weight, out_name in FAMILIES:
            if out_name not in built:
                files_dir = os.path.join(node_modules, "@fontsource", pkg, "files")
                parts = []
                for subset in SUBSETS:
                    src = os.path.join(files_dir, f"{pkg}-{subset}-{weight}-normal.woff2")
                    if not os.path.exists(src):
                        raise SystemExit(f"missing font subset {src}")
                    f = TTFont(src)
                    f.flavor = None
                    dst = os.path.join(tmp, f"{pkg}-{subset}.ttf")
                    f.save(dst)
                    parts.append(dst)
                merged = Merger().merge(parts)
                set_names(merged, BASE_NAME[pkg], weight)
                if out_name in EM_SCALE:
                    merged["head"].unitsPerEm = round(merged["head"].unitsPerEm / EM_SCALE[out_name])
                out_path = os.path.join(out_dir, out_name)
                merged.save(out_path)
                check = TTFont(out_path)
                cmap = check.getBestCmap()
                missing = sorted({c for c in MUST_COVER if ord(c) not in cmap})
                if missing:
                    raise SystemExit(f"{out_name} lacks {''.join(missing)!r}")
                built[out_name] = family_name(check)
                lic = os.path.join(node_modules, "@fontsource", pkg, "LICENSE")
                if os.path.exists(lic):
                    dst = os.path.join(out_dir, f"OFL-{out_name[:-4]}.txt")
                    with open(lic, "rb") as a, open(dst, "wb") as b:
                        b.write(a.read())
                    licences.add(dst)
            mapping[spelled] = {"file": out_name, "family": built[out_name]}
    with open(os.path.join(out_dir, "families.json"), "w") as fh:
        json.dump(mapping, fh, indent=2, ensure_ascii=False)
        fh.write("\n")
    for spelled, v in mapping.items():
        print(f"  font {spelled:16s} -> {v['file']} ({v['family']})")


if __name__ == "__main__":
    build(sys.argv[1], sys.argv[2])
