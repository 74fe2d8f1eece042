#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The game's start-up and memory beside an empty Qt Widgets window's, all in one run.

Usage: run_first_frame.py <first_frame_bench> <empty_window_bench> [runs]
                          [--memory <home_memory_bench> [answers visits]]

Needs an X display (run under xvfb-run). Runs, alternating so that the machine's load falls on
both alike: the empty window and the game, `runs` times each (median first frame and resident
memory then); then, with --memory, one home_memory_bench: the home screen at 1600 x 1000 with
the music on, and its growth over `answers` quiz answers and `visits` visits of every screen.
Each process gets an empty data folder, like a first start.

The load average is printed before and after each part, with a warning when it is above 0.5: a
ratio against the empty window shrinks on a busy machine (the yardstick slows more than the game),
so only figures taken below it say whether the first-frame goal holds.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time


QUIET_LOAD = 0.5


def load_average(when):
    """Prints the load averages (1, 5, 15 minutes); returns True when the machine was quiet."""
    one, five, fifteen = os.getloadavg()
    print(f"load average {when}: {one:.2f} {five:.2f} {fifteen:.2f}", flush=True)
    if one > QUIET_LOAD:
        print(f"WARNING: load average {one:.2f} is above {QUIET_LOAD} {when}: the machine is busy, "
              f"the figures below are not those of a quiet machine", flush=True)
        return False
    return True


def values_of(output):
    return dict(line.split(" ", 1) for line in output.splitlines() if " " in line)


def first_frame(binary, *arguments):
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, XDG_DATA_HOME=home, XDG_CACHE_HOME=home, XDG_CONFIG_HOME=home)
        started = time.time_ns()
        out = subprocess.run([binary, *arguments], env=env, capture_output=True, text=True, timeout=60).stdout
    values = values_of(out)
    return (int(values["first_frame_ns"]) - started) / 1e6, int(values["rss_kb"]) / 1024


def home_memory(binary, arguments):
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, XDG_DATA_HOME=home, XDG_CACHE_HOME=home, XDG_CONFIG_HOME=home)
        done = subprocess.run([binary, *arguments], env=env, capture_output=True, text=True, timeout=3600)
    if done.returncode != 0:
        sys.exit(f"home_memory_bench failed:\n{done.stderr[-4000:]}")
    values = values_of(done.stdout)
    return {name: int(values[name + "_kb"]) / 1024 for name in ("home", "warm", "end")}, values


def main():
    arguments = sys.argv[1:]
    memory_arguments = []
    if "--memory" in arguments:
        at = arguments.index("--memory")
        memory_arguments = arguments[at + 1:]
        arguments = arguments[:at]
    binary, empty_binary = arguments[0], arguments[1]
    runs = int(arguments[2]) if len(arguments) > 2 else 15

    # Warm the page cache and the font cache for both.
    first_frame(empty_binary)
    first_frame(binary)
    quiet = load_average("before the first-frame runs")
    empty, game = [], []
    for _ in range(runs):
        empty.append(first_frame(empty_binary))
        game.append(first_frame(binary))
    quiet = load_average("after the first-frame runs") and quiet

    def report(name, results):
        times = [t for t, _ in results]
        memory = [m for _, m in results]
        print(f"{name}: first frame median {statistics.median(times):.0f} ms "
              f"(min {min(times):.0f}, max {max(times):.0f}), resident memory then "
              f"median {statistics.median(memory):.1f} MB")
        return statistics.median(times)

    print(f"{runs} runs each, alternating")
    empty_ms = report("empty Qt Widgets window", empty)
    game_ms = report("game", game)
    print(f"game / empty window, first frame: {game_ms / empty_ms:.2f} x"
          + ("" if quiet else f" (WARNING: load average above {QUIET_LOAD}, a busy machine)"))

    if memory_arguments:
        load_average("before the memory run")
        figures, values = home_memory(memory_arguments[0], memory_arguments[1:])
        load_average("after the memory run")
        print(f"home screen at 1600 x 1000, music on: {figures['home']:.1f} MB")
        print(f"after one visit of every screen: {figures['warm']:.1f} MB")
        print(f"after {values['answers']} quiz answers and {values['visits']} visits of every screen: "
              f"{figures['end']:.1f} MB (growth {figures['end'] - figures['home']:+.1f} MB from the home screen, "
              f"{figures['end'] - figures['warm']:+.1f} MB after the first visits)")


if __name__ == "__main__":
    main()
