#!/usr/bin/env python3
"""Times the window's start, whole runs of pixtile-screenshot (the real window, shown
on Qt's offscreen platform, its start-up picture drawn and grabbed): in an empty folder
and in a folder of 100,000 entries, 10,000 of them .bmp files. The goal: the large
folder within 2x the empty one. Builds the tool as shipped (Release, the bench preset
of CMakePresets.json) first.

    scripts/bench window-start [--compare OTHER-PIXTILE-SCREENSHOT] [--runs N]

With --compare, OTHER-PIXTILE-SCREENSHOT (the same tool built on an earlier tree, say)
runs too, all four cases taking turns run by run, so that every figure comes from the
same moments of a shared machine. Each figure is the median over the runs."""

import argparse
import os
import statistics
import subprocess
import tempfile
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCREENSHOT = os.path.join(TOP, "build-bench", "ui", "pixtile-screenshot")
ENTRIES = 100_000
PICTURES = 10_000


def fill(folder):
    """ENTRIES empty files, PICTURES of them named .bmp: only their names are read."""
    for i in range(ENTRIES):
        name = f"picture{i:06}.bmp" if i % (ENTRIES // PICTURES) == 0 else f"note{i:06}.txt"
        open(os.path.join(folder, name), "wb").close()


def start(tool, folder, out):
    began = time.perf_counter()
    subprocess.run([tool, out], cwd=folder, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    return time.perf_counter() - began


def main():
    parser = argparse.ArgumentParser(description="Times the window's start in an empty and a large folder.")
    parser.add_argument("--compare", metavar="OTHER-PIXTILE-SCREENSHOT", help="also run this tool, taking turns")
    parser.add_argument("--runs", type=int, default=5, help="runs of each case (default 5)")
    options = parser.parse_args()

    subprocess.run([os.path.join(TOP, "scripts", "setup"), "bench"], check=True)
    subprocess.run(["cmake", "--preset", "bench"], cwd=TOP, check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", "--preset", "bench", "--target", "pixtile-screenshot"],
                   cwd=TOP, check=True, stdout=subprocess.DEVNULL)
    tools = [("this build", SCREENSHOT)]
    if options.compare:
        tools.append((options.compare, os.path.abspath(options.compare)))

    with tempfile.TemporaryDirectory() as work:
        empty = os.path.join(work, "empty")
        large = os.path.join(work, "large")
        os.mkdir(empty)
        os.mkdir(large)
        fill(large)
        out = os.path.join(work, "window.png")
        times = {(name, case): [] for name, _ in tools for case in ("empty", "large")}
        for _ in range(options.runs):
            for name, tool in tools:
                for case, folder in (("empty", empty), ("large", large)):
                    times[(name, case)].append(start(tool, folder, out))

    print(f"{'median of ' + str(options.runs) + ' runs':<34} " + " | ".join(f"{name:>22}" for name, _ in tools))
    medians = {key: statistics.median(values) for key, values in times.items()}
    for case, label in (("empty", "start in an empty folder: ms"), ("large", f"start among {ENTRIES:,} entries: ms")):
        print(f"{label:<34} " + " | ".join(f"{medians[(name, case)] * 1000:>22.1f}" for name, _ in tools))
    print(f"{'large / empty':<34} " +
          " | ".join(f"{medians[(name, 'large')] / medians[(name, 'empty')]:>21.2f}x" for name, _ in tools))


if __name__ == "__main__":
    main()
