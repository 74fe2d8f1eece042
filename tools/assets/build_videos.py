#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Short stand-in clips for the local video site: one scene per video id.

Each clip is a slow zoom over a drawn scene with the animal, a caption line and
the first seconds of the game's music; VP9 + Opus in WebM, 10 s, 480 x 360.

Usage: build_videos.py NODE_MODULES REPO WORK
"""
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import animals  # noqa: E402
from svgkit import doc, emoji, init, place, render  # noqa: E402

NM, REPO, WORK = sys.argv[1:4]
init(NM)
OUT = os.path.join(REPO, "server", "data", "videos")
os.makedirs(OUT, exist_ok=True)
os.makedirs(WORK, exist_ok=True)
FONT = os.path.join(REPO, "assets", "fonts", "Grandstander-Bold.ttf")
MUSIC = os.path.join(WORK, "music.wav")

# id: (kind, stage, grow, title, caption, props [(emoji, x, y, size)], sky, ground)
VIDEOS = {
    "pandaBamboo": ("panda", 2, 3, "Panda's Bamboo Feast",
                    "Giant pandas eat bamboo for up to 14 hours a day",
                    [("herb", 250, 700, 200), ("leafy-green", 1200, 760, 180)], "#cdeeff", "#a8d98a"),
    "pandaClimbs": ("panda", 1, 2, "Little Panda Learns to Climb",
                    "Young pandas are good climbers and love to play in trees",
                    [("deciduous-tree", 280, 480, 560), ("deciduous-tree", 1200, 500, 480)], "#d7f1ff", "#b5e29a"),
    "pikaHayPile": ("rabbitpika", 2, 1, "The Pika's Hay Pile",
                    "Pikas gather grass and flowers into hay piles for winter",
                    [("sheaf-of-rice", 300, 740, 240), ("blossom", 1150, 780, 120), ("tulip", 1250, 760, 120)],
                    "#fff0d6", "#d9e7a6"),
    "pikaCallsUp": ("rabbitpika", 1, 3, "Listen to the Pika Call",
                    "Pikas whistle a sharp call to warn their family",
                    [("musical-notes", 1080, 260, 200), ("rock", 300, 800, 220), ("rock", 1180, 820, 180)],
                    "#e3f0ff", "#c8d8b0"),
    "rhinoMudBth": ("rhino", 2, 2, "Rhino's Mud Bath",
                    "Rhinos roll in mud to stay cool and keep bugs away",
                    [("sun", 1220, 180, 200), ("droplet", 330, 700, 90), ("droplet", 1100, 740, 80)],
                    "#ffe9c7", "#b08a5a"),
    "rhinoGrazes": ("rhino", 2, 0, "Rhino Snack Time",
                    "Javan rhinos browse on leaves, twigs and fruit",
                    [("leafy-green", 300, 740, 200), ("palm-tree", 1200, 520, 420)], "#d3f3ff", "#9fd57f"),
    "saolaForest": ("saola", 2, 3, "Saola of the Misty Forest",
                    "The saola lives in the misty forests of the Annamite Mountains",
                    [("evergreen-tree", 240, 520, 480), ("evergreen-tree", 1220, 500, 520), ("fog", 720, 300, 260)],
                    "#e2ece8", "#8fbf8a"),
    "saolaTracks": ("saola", 1, 1, "On the Saola's Trail",
                    "Rangers use camera traps to spot the shy saola",
                    [("camera-with-flash", 1180, 620, 200), ("paw-prints", 300, 820, 150), ("herb", 260, 640, 160)],
                    "#e9f7e4", "#a9d08e"),
}


def cloud(x, y, s):
    return (f'<g transform="translate({x},{y}) scale({s})" fill="#fff" opacity=".9">'
            '<ellipse cx="0" cy="0" rx="60" ry="26"/><circle cx="-24" cy="-14" r="26"/>'
            '<circle cx="16" cy="-22" r="32"/><circle cx="44" cy="-4" r="22"/></g>')


def emoji_or(name, fallback):
    return name if os.path.exists(os.path.join(NM, "fluentui-emoji/icons/flat", name + ".svg")) else fallback


def scene(vid, plan, path):
    kind, stage, grow, _title, _cap, props, skyc, ground = plan
    W, H = 1440, 1080
    body = (f'<rect width="{W}" height="{H}" fill="{skyc}"/>' + cloud(300, 180, 1.6) + cloud(1100, 120, 1.3)
            + f'<path d="M0 700 Q360 630 720 690 T1440 670 V1080 H0Z" fill="{ground}"/>'
            + f'<path d="M0 820 Q480 770 900 820 T1440 800 V1080 H0Z" fill="{ground}" opacity=".7"/>')
    if vid == "rhinoMudBth":
        body += '<ellipse cx="720" cy="900" rx="420" ry="90" fill="#7a5634"/>'
    for name, x, y, size in props:
        body += place(emoji(emoji_or(name, "herb")), x, y, size)
    svg, _ = animals.pet(kind, stage, grow)
    inner = svg.split(">", 1)[1].rsplit("</svg>", 1)[0]
    body += f'<svg x="370" y="260" width="700" height="700" viewBox="0 0 500 500">{inner}</svg>'
    render(doc(W, H, body), path, work=WORK)


def main():
    titles = {}
    for vid, plan in VIDEOS.items():
        still = os.path.join(WORK, f"{vid}.png")
        scene(vid, plan, still)
        titles[vid] = plan[3]
        subprocess.run(["convert", still, "-resize", "480x360", "-quality", "88", os.path.join(OUT, vid + ".jpg")],
                       check=True)
        capfile = os.path.join(WORK, f"{vid}.txt")
        with open(capfile, "w") as fh:
            fh.write(plan[4])
        vf = (f"zoompan=z='1+0.12*on/240':x='iw/2-(iw/zoom/2)':y='ih/2-(ih/zoom/2)':d=240:s=480x360:fps=24,"
              f"drawtext=fontfile={FONT}:textfile={capfile}:fontsize=17:fontcolor=#433b6b:"
              f"box=1:boxcolor=white@0.85:boxborderw=8:x=(w-text_w)/2:y=h-text_h-18")

        cmd = ["ffmpeg", "-loglevel", "error", "-y", "-loop", "1", "-i", still]
        if os.path.exists(MUSIC):
            cmd += ["-i", MUSIC]
        cmd += ["-t", "10", "-vf", vf, "-c:v", "libvpx-vp9", "-b:v", "260k", "-deadline", "good", "-cpu-used", "4",
                "-row-mt", "1", "-threads", "2", "-pix_fmt", "yuv420p"]
        if os.path.exists(MUSIC):
            cmd += ["-map", "0:v", "-map", "1:a", "-af", "afade=t=in:d=0.5,afade=t=out:st=9:d=1",
                    "-c:a", "libopus", "-b:a", "32k"]
        cmd += ["-bitexact", "-map_metadata", "-1", os.path.join(OUT, vid + ".webm")]
        subprocess.run(cmd, check=True)
        os.remove(capfile)
        print(f"  video {vid}")
    with open(os.path.join(OUT, "titles.json"), "w") as fh:
        json.dump(titles, fh, indent=2)
        fh.write("\n")


if __name__ == "__main__":
    main()
