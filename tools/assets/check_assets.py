#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Checks the generated assets: every resource the game names exists and fits,
pets and placements agree, fonts cover Vietnamese, the music loop joins
cleanly, the clips play.  Usage: check_assets.py [REPO]; exit 1 on a failure.
"""
import json
import os
import subprocess
import sys
import wave

import numpy as np
from fontTools.ttLib import TTFont
from PIL import Image

REPO = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
A = lambda *p: os.path.join(REPO, *p)  # noqa: E731

# resource paths the screens address, with the aspect (w/h) their place needs (None: any)
GAME_PATHS = {
    "assets/images/image87.png": 1.0, "assets/images/icons8-data-transfer-50.png": 1.0,
    "assets/images/QuizBg.png": 1.6, "assets/images/image21.png": 1.0, "assets/images/image22.png": None,
    "assets/images/image25.png": None, "assets/images/image99.png": None, "assets/images/image31.png": None,
    "assets/images/image36.gif": 1.0, "assets/images/image52.png": None, "assets/images/image54.png": None,
    "assets/images/image56.png": None, "assets/images/image58.png": None, "assets/images/image24.gif": 1.0,
    "assets/images/image127.gif": 1.0, "assets/images/image128.png": None, "assets/images/image129.png": None,
    "assets/images/image130.png": None, "assets/images/Picture13.png": None, "assets/images/image113.png": None,
    "assets/images/image1.png": None, "assets/images/image109.png": None, "assets/images/image112.png": None,
    "assets/images/image111.png": None,
    "assets/v2_images/home_bg.png": 1.6, "assets/v2_images/welcome_bg.png": 1.6, "assets/v2_images/shop_bg.png": 1.6,
    "assets/v2_images/choose_animal_bg.png": 1.6, "assets/v2_images/new_account_bg.png": 0.625,
    "assets/v2_images/home_avatar.jpg": 1.0, "assets/v2_images/home_shop.png": None,
    "assets/v2_images/homg_profile.png": None, "assets/v2_images/home_donate.png": None,
    "assets/v2_images/home_mail.png": None, "assets/v2_images/home_setting.png": None,
    "assets/v2_images/home_about.png": None, "assets/v2_images/home_video.png": None,
    "assets/v2_images/home_button.png": None, "assets/v2_images/home_chat.png": None,
    "assets/v2_images/home_tim.png": None, "assets/v2_images/user_coins.png": None,
    "assets/v2_images/welcome_tegiac.png": None, "assets/v2_images/welcome_panda.png": None,
    "assets/v2_images/welcome_tho_top.png": None, "assets/v2_images/welcome_tho.png": None,
    "assets/v2_images/welcome_vetchan.png": None, "assets/v2_images/welcome_title.png": None,
    "assets/v2_images/new_account_cauvong.png": None, "assets/v2_images/login_buom.png": None,
    "assets/v2_images/login_gau.png": 1.0, "assets/v2_images/login_kinh.png": None,
    "assets/v2_images/new_account_btn.gif": 1.0, "assets/v2_images/new_account_input.png": None,
    "assets/v2_images/no_account_deco.png": None, "assets/v2_images/no_account_bottom.png": None,
    "assets/v2_images/choose_animal_sao.png": None, "assets/v2_images/choose_animal_tim.png": None,
    "assets/v2_images/choose_animal_pika_panda.png": None, "assets/v2_images/choose_animal_pika_rabbit.png": None,
    "assets/v2_images/choose_animal_rino.png": None, "assets/v2_images/choose_animal_saola.png": None,
    "assets/v2_images/profile_khung.png": None, "assets/v2_images/logout.png": 1.0,
    "assets/v2_images/about_left_bottom.png": None, "assets/v2_images/about_buom.png": None,
    "assets/v2_images/information_broad.png": 1.54, "assets/v2_images/donate_icon.png": None,
    "assets/v2_images/cauvong.png": 2.0, "assets/v2_images/icons8-toggle-on-80.png": 1.0,
    "assets/v2_images/icons8-switch-80.png": 1.0, "assets/audio/bg_music.mp3": None,
    "assets/icon/brackenfold.png": 1.0,
    "assets/icons/volume_up.svg": None, "assets/icons/vibration.svg": None,
    "assets/icons/notifications.svg": None, "assets/icons/edit.svg": None,
    "assets/icons/record_voice_over.svg": None, "assets/icons/graphic_eq.svg": None,
    "assets/icons/stop_circle.svg": None,
    **{f"assets/audio/sounds/{n}.wav": None for n in ("right", "wrong", "coins", "purchase", "stage")},
}
ACCESSORIES = ["glass_1.png", "glass_2.png"] + [f"hairclip_{i}.png" for i in range(1, 8)] + ["neck_1.png", "neck_2.png"]
KINDS = ["panda", "rabbitpika", "rhino", "saola"]
STEPS = [s + g for s in ("newborn", "teenager", "adult") for g in ("", "_1", "_2", "_3")]
VIDEOS = ["pandaBamboo", "pandaClimbs", "pikaHayPile", "pikaCallsUp", "rhinoMudBth", "rhinoGrazes",
          "saolaForest", "saolaTracks"]
VIET = "Đang tải... Hệ tống lỗi, vui lòng thử lại."
FAMILIES = ["MoreSugar", "LobsterTwo", "Quicksand", "Arturo", "DynaPuff", "Dynapuff", "lazy_dog", "Gladiola",
            "Shantell Sans", "impact", "Nickainley", "Francois One", "KumarOneOutline", "Noot"]

results = []


def check(name):
    def wrap(fn):
        try:
            fn()
            results.append((name, None))
        except Exception as e:  # report every failing check, not only the first
            results.append((name, f"{type(e).__name__}: {e}"))
        return fn
    return wrap


@check("every game resource exists, is listed in the manifest and has the shape of its place")
def _():
    manifest = set(open(A("assets", "manifest.txt")).read().split())
    wanted = list(GAME_PATHS) + [f"assets/v2_images/{a}" for a in ACCESSORIES]
    for p in wanted:
        assert os.path.isfile(A(p)), f"missing {p}"
        assert p in manifest, f"{p} not in manifest"
        aspect = GAME_PATHS.get(p)
        if aspect:
            w, h = Image.open(A(p)).size
            assert abs(w / h - aspect) / aspect < 0.03, f"{p}: {w}x{h}, wanted aspect {aspect}"
    for p in manifest:
        assert os.path.isfile(A(p)), f"manifest names missing {p}"
    for bg in [p for p, a in GAME_PATHS.items() if a in (1.6, 0.625)]:
        assert max(Image.open(A(bg)).size) >= 1600, f"{bg} too small for a large window"


@check("animated pictures have several frames and loop")
def _():
    for p in ["assets/images/image36.gif", "assets/images/image24.gif", "assets/images/image127.gif",
              "assets/v2_images/new_account_btn.gif"]:
        im = Image.open(A(p))
        assert getattr(im, "n_frames", 1) >= 6, f"{p} is not animated"
        assert im.info.get("loop") == 0, f"{p} does not loop forever"


@check("pet pictures: 4 kinds x 12 steps, one canvas, transparent, growing")
def _():
    sizes = set()
    for kind in KINDS:
        heights = []
        for step in STEPS:
            im = Image.open(A("server", "data", "Images", kind, step + ".png")).convert("RGBA")
            sizes.add(im.size)
            alpha = np.array(im)[:, :, 3]
            assert alpha[0, 0] == 0, f"{kind}/{step} has no transparent background"
            rows = np.nonzero(alpha.max(axis=1))[0]
            heights.append(rows[-1] - rows[0])
        assert all(b > a for a, b in zip(heights, heights[1:])), f"{kind} does not grow step by step: {heights}"
    assert len(sizes) == 1 and min(next(iter(sizes))) >= 500, f"canvas sizes {sizes}"


@check("placements: one per accessory x kind x stage x step, keys in order, on the picture")
def _():
    data = json.load(open(A("server", "data", "catalogue", "placements.json")))
    keys = ["accessory_id", "animal_id", "animal_stage", "animal_stage_grow", "width", "x", "y", "rotate"]
    assert all(list(p) == keys for p in data), "wrong keys or key order"
    combos = {(p["accessory_id"], p["animal_id"], p["animal_stage"], p["animal_stage_grow"]) for p in data}
    assert len(data) == len(combos) == 11 * 4 * 3 * 4, f"{len(data)} entries, {len(combos)} distinct"
    assert {c[0] for c in combos} == set(ACCESSORIES) and {c[1] for c in combos} == set(KINDS)
    for p in data:
        w, h = Image.open(A("assets", "v2_images", p["accessory_id"])).size
        bh = p["width"] * h / w
        assert 10 <= p["width"] <= 150, f"odd width {p}"
        assert -5 <= p["x"] and p["x"] + p["width"] <= 255 and -5 <= p["y"] and p["y"] + bh <= 255, f"off picture {p}"
        assert 0 <= p["rotate"] < 200
    # glasses sit higher than neckwear on every picture; clips sit higher than glasses
    by = {}
    for p in data:
        by.setdefault((p["animal_id"], p["animal_stage"], p["animal_stage_grow"]), {})[p["accessory_id"]] = p
    for k, d in by.items():
        assert d["hairclip_1.png"]["y"] < d["glass_1.png"]["y"] < d["neck_1.png"]["y"], f"order wrong on {k}"


@check("accessory pictures are transparent and tightly drawn")
def _():
    for a in ACCESSORIES:
        im = Image.open(A("assets", "v2_images", a)).convert("RGBA")
        alpha = np.array(im)[:, :, 3]
        assert alpha[0, 0] == 0 and alpha[-1, -1] == 0, f"{a} not transparent"
        cols = np.nonzero(alpha.max(axis=0))[0]
        assert cols[0] <= 0.1 * im.width and cols[-1] >= 0.9 * im.width, f"{a} has wide empty margins"


@check("fonts: every family the screens name maps to a bundled file covering Vietnamese")
def _():
    fam = json.load(open(A("assets", "fonts", "families.json")))
    assert set(FAMILIES) <= set(fam), f"missing {set(FAMILIES) - set(fam)}"
    for name, v in fam.items():
        f = TTFont(A("assets", "fonts", v["file"]))
        cmap = f.getBestCmap()
        lacking = [c for c in VIET if ord(c) not in cmap]
        assert not lacking, f"{name} ({v['file']}) lacks {lacking}"
        assert f["name"].getDebugName(1) == v["family"], f"{v['file']} family is {f['name'].getDebugName(1)}"


def decode_mp3(path):
    wav = "/tmp/_bf_check_music.wav"
    subprocess.run(["sox", path, wav], check=True)
    with wave.open(wav) as w:
        rate, ch = w.getframerate(), w.getnchannels()
        x = np.frombuffer(w.readframes(w.getnframes()), "<i2").reshape(-1, ch) / 32768.0
    os.remove(wav)
    return x, rate


@check("music: 30-60 s, peak near -6 dBFS, the loop joins without a jump")
def _():
    x, rate = decode_mp3(A("assets", "audio", "bg_music.mp3"))
    dur = len(x) / rate
    assert 30 <= dur <= 61, f"duration {dur:.1f} s"
    peak_db = 20 * np.log10(np.abs(x).max())
    assert -8 <= peak_db <= -4.5, f"peak {peak_db:.1f} dBFS"
    mono = x.mean(axis=1)
    jump = abs(mono[0] - mono[-1])
    steps = np.abs(np.diff(mono))
    assert jump <= np.percentile(steps, 99.5), f"joint jump {jump:.4f} vs 99.5% step {np.percentile(steps, 99.5):.4f}"
    assert abs(mono[0]) < 0.02 and abs(mono[-1]) < 0.02, f"ends at {mono[0]:.4f} / {mono[-1]:.4f}"


@check("videos: thumbnail 480x360, short small WebM clip and a title for every id")
def _():
    titles = json.load(open(A("server", "data", "videos", "titles.json")))
    assert sorted(titles) == sorted(VIDEOS)
    for v in VIDEOS:
        assert Image.open(A("server", "data", "videos", v + ".jpg")).size == (480, 360)
        clip = A("server", "data", "videos", v + ".webm")
        assert os.path.getsize(clip) < 1_000_000
        probe = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=duration:stream=codec_name",
                                "-of", "json", clip], capture_output=True, text=True, check=True)
        info = json.loads(probe.stdout)
        assert 8 <= float(info["format"]["duration"]) <= 15
        assert info["streams"][0]["codec_name"] in ("vp8", "vp9")
        assert titles[v].strip()


@check("committed assets stay under 40 MB")
def _():
    total = 0
    for root in (A("assets"), A("server", "data", "Images"), A("server", "data", "videos")):
        for d, _, files in os.walk(root):
            total += sum(os.path.getsize(os.path.join(d, f)) for f in files)
    assert total < 40 * 1024 * 1024, f"{total / 1e6:.1f} MB"


failed = [(n, e) for n, e in results if e]
for n, e in results:
    print(("ok    " if not e else "FAIL  ") + n + ("" if not e else f"\n      {e}"))
print(f"{len(results) - len(failed)} passed, {len(failed)} failed")
sys.exit(1 if failed else 0)
