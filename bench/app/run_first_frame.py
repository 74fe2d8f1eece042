#!/usr/bin/env python3
"""Median time from process start to the first painted frame, and resident memory then.

Usage: run_first_frame.py <first_frame_bench> [runs]
Needs an X display (run under xvfb-run). Each run gets an empty data folder, like a first start.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time


def one_run(binary):
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, XDG_DATA_HOME=home, XDG_CACHE_HOME=home, XDG_CONFIG_HOME=home)
        started = time.time_ns()
        out = subprocess.run([binary], env=env, capture_output=True, text=True, timeout=60).stdout
    values = dict(line.split(" ", 1) for line in out.splitlines() if line.startswith(("first_frame_ns", "rss_kb")))
    return (int(values["first_frame_ns"]) - started) / 1e6, int(values["rss_kb"]) / 1024


def main():
    binary = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    one_run(binary)  # warm the page cache and font cache
    results = [one_run(binary) for _ in range(runs)]
    times = [t for t, _ in results]
    memory = [m for _, m in results]
    print(f"first frame: median {statistics.median(times):.0f} ms (min {min(times):.0f}, max {max(times):.0f}) over {runs} runs")
    print(f"resident memory at first frame: median {statistics.median(memory):.1f} MB")


if __name__ == "__main__":
    main()
