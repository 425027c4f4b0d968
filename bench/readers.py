#!/usr/bin/env python3
"""Times the picture readers on large JPEG and PNG files, beside the libraries' own
tools decoding the same files whole, and measures their peak memory. Builds
picture_samples (bench/picture_samples.cpp: a page's samples of a file, read on demand)
optimised first, in the bench preset's build.

    scripts/bench readers [--runs N]

  jpeg 4000 x 3000   picture_samples against djpeg decoding it whole to /dev/null
                     (the goal: at most 0.25 of djpeg's time; the Huffman decoding of
                     every row, which no reader of a sequential JPEG can skip, sets
                     its floor)
  png 4000 x 3000    picture_samples against pngtopnm of it to /dev/null (at most 1)
  jpeg, png 12000 x 8000  picture_samples' peak memory (the goal: at most 8 MB)

The pictures are made here, by cjpeg (baseline, quality 90, 4:2:0) and pnmtopng, from a
picture whose colours change along both sides, with noise as a photograph has. Each figure is the median of the runs,
the two commands of a pair taking turns run by run, so that both come from the same
moments of a shared machine; the peak is the largest resident size of one run."""

import argparse
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(TOP, "build-bench")
SAMPLES = os.path.join(BUILD, "bench", "picture_samples")


def write_ppm(path, width, height):
    """A picture whose rows are one pattern of gradients and noise, shifted a little for
    each row."""
    noise = random.Random(1)
    pattern = bytes(((x // 3) * 255 // width + noise.randrange(48)) & 255 for x in range(width * 3 + 768))
    with open(path, "wb") as out:
        out.write(b"P6\n%d %d\n255\n" % (width, height))
        for y in range(height):
            shift = (y * 3 + y // 7) % 768
            out.write(pattern[shift:shift + width * 3])


def run(command):
    """One run: its wall time in seconds and its peak resident size in KiB, as
    /usr/bin/time measures it (a child of this script would count the script's own
    memory, which it shares until it starts the command)."""
    with tempfile.NamedTemporaryFile("r") as peak, open(os.devnull, "wb") as null:
        start = time.monotonic()
        done = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", peak.name] + command, stdout=null)
        elapsed = time.monotonic() - start
        if done.returncode != 0:
            sys.exit("bench readers: %s failed (%d)" % (" ".join(command), done.returncode))
        return elapsed, int(peak.read().split()[-1])


def pair(runs, ours, theirs):
    """The medians of both, their runs taking turns, and our peak."""
    our_times, their_times, peaks = [], [], []
    for _ in range(runs):
        elapsed, peak = run(ours)
        our_times.append(elapsed)
        peaks.append(peak)
        their_times.append(run(theirs)[0])
    return statistics.median(our_times), statistics.median(their_times), max(peaks)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=7)
    runs = parser.parse_args().runs

    subprocess.run([os.path.join(TOP, "scripts", "setup"), "bench"], check=True)
    subprocess.run(["cmake", "--preset", "bench"], cwd=TOP, check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", "--preset", "bench", "--target", "picture_samples"], cwd=TOP, check=True,
                   stdout=subprocess.DEVNULL)

    with tempfile.TemporaryDirectory(prefix="bench-readers-") as folder:
        files = {}
        for name, (width, height) in {"4000x3000": (4000, 3000), "12000x8000": (12000, 8000)}.items():
            ppm = os.path.join(folder, name + ".ppm")
            write_ppm(ppm, width, height)
            files["jpeg", name] = os.path.join(folder, name + ".jpg")
            files["png", name] = os.path.join(folder, name + ".png")
            subprocess.run("cjpeg -quality 90 '%s' > '%s'" % (ppm, files["jpeg", name]), shell=True, check=True)
            subprocess.run("pnmtopng '%s' > '%s'" % (ppm, files["png", name]), shell=True, check=True)
            os.remove(ppm)

        print("%-22s %10s %10s %7s %9s" % ("case", "readers s", "tool s", "ratio", "peak MB"))
        for kind, tool in (("jpeg", ["djpeg"]), ("png", ["pngtopnm"])):
            picture = files[kind, "4000x3000"]
            ours, theirs, peak = pair(runs, [SAMPLES, picture], tool + [picture])
            print("%-22s %10.4f %10.4f %7.3f %9.1f" % (kind + " 4000x3000 vs " + tool[0], ours, theirs, ours / theirs,
                                                        peak / 1024))
        for kind in ("jpeg", "png"):
            times, peaks = zip(*(run([SAMPLES, files[kind, "12000x8000"]]) for _ in range(max(3, runs // 2))))
            print("%-22s %10.4f %10s %7s %9.1f" % (kind + " 12000x8000", statistics.median(times), "", "",
                                                    max(peaks) / 1024))


if __name__ == "__main__":
    main()
