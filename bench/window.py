#!/usr/bin/env python3
"""Chooses large pictures in the real window (bench/window_bench.cpp, offscreen): the
time of a choice against cat reading the same file, and how far a choice grows the
window's peak memory. Builds the benchmark as shipped (Release, the bench preset of
CMakePresets.json) first.

    scripts/bench window [--compare OTHER-WINDOW-BENCH] [--runs N]

With --compare, OTHER-WINDOW-BENCH (the same benchmark built on an earlier tree, say)
runs too, the two taking turns run by run, so that both sets of figures come from the
same moments of a shared machine. Each figure is the median over the runs."""

import argparse
import json
import os
import statistics
import subprocess
import tempfile

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(TOP, "build-bench")
WINDOW_BENCH = os.path.join(BUILD, "bench", "window_bench")
# (benchmark, counter, what the row shows)
ROWS = [
    ("choosePicture/rgb24/manual_time", "vs_cat", "4000x3000 24-bit: choice / cat"),
    ("choosePicture/palette8/manual_time", "vs_cat", "4000x3000 8-bit: choice / cat"),
    ("choosePicture/rle8/manual_time", "vs_cat", "4000x3000 RLE8: choice / cat"),
    ("choosingMemory/rgb24/iterations:1", "growth_MB", "4000x3000 24-bit: peak growth MB"),
    ("choosingMemory/rgb24/iterations:1", "again_MB", "  again, replacing one: MB"),
    ("choosingMemory/palette8/iterations:1", "growth_MB", "4000x3000 8-bit: peak growth MB"),
    ("choosingMemory/rle8/iterations:1", "growth_MB", "4000x3000 RLE8: peak growth MB"),
    ("choosingMemory/rgb24_12000x8000/iterations:1", "growth_MB", "12000x8000 24-bit: peak growth MB"),
    ("choosingMemory/rgb24_12000x8000/iterations:1", "again_MB", "  again, replacing one: MB"),
    ("choosingMemory/rgb24_12000x8000/iterations:1", "held_MB", "  held after both: MB"),
    ("choosingMemory/palette8_16384x16384/iterations:1", "growth_MB", "16384x16384 8-bit: peak growth MB"),
    ("choosingMemory/palette8_16384x16384/iterations:1", "again_MB", "  again, replacing one: MB"),
]


def run(bench):
    """One run of a window benchmark: its counters by benchmark name."""
    with tempfile.NamedTemporaryFile("r", suffix=".json") as out:
        subprocess.run([bench, "--benchmark_min_time=0.5", f"--benchmark_out={out.name}",
                        "--benchmark_out_format=json"], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        return {entry["name"]: entry for entry in json.load(out)["benchmarks"]}


def main():
    parser = argparse.ArgumentParser(description="Chooses large pictures in the real window.")
    parser.add_argument("--compare", metavar="OTHER-WINDOW-BENCH", help="also run this benchmark, taking turns")
    parser.add_argument("--runs", type=int, default=3, help="runs of each benchmark (default 3)")
    options = parser.parse_args()

    subprocess.run([os.path.join(TOP, "scripts", "setup"), "bench"], check=True)
    subprocess.run(["cmake", "--preset", "bench"], cwd=TOP, check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", "--preset", "bench", "--target", "window_bench"],
                   cwd=TOP, check=True, stdout=subprocess.DEVNULL)
    benches = [("this build", WINDOW_BENCH)]
    if options.compare:
        benches.append((options.compare, os.path.abspath(options.compare)))

    results = {name: [] for name, _ in benches}
    for _ in range(options.runs):
        for name, bench in benches:
            results[name].append(run(bench))

    print(f"{'median of ' + str(options.runs) + ' runs':<36} " + " | ".join(f"{name:>14}" for name, _ in benches))
    for benchmark, counter, label in ROWS:
        cells = []
        for name, _ in benches:
            values = [r[benchmark][counter] for r in results[name] if benchmark in r and counter in r[benchmark]]
            cells.append(f"{statistics.median(values):>14.2f}" if values else f"{'-':>14}")
        print(f"{label:<36} " + " | ".join(cells))


if __name__ == "__main__":
    main()
