#!/usr/bin/env python3
"""Times whole pixtile-convert runs: the median of several runs of each case, with the
peak memory of the converter. Builds the converter as shipped (Release, the bench preset
of CMakePresets.json) first.

    scripts/bench convert [--compare OTHER-CONVERTER] [--only-stdin]

Large pictures: a 4000 x 3000 24-bit, an 8-bit and an RLE8 picture (bench_pictures), both
page kinds, and the 24-bit one piped in on standard input; the ratio is to cat reading
the same file.

Standard input: `yes` through `head -c 256M` on a pipe, which the converter refuses
from its first bytes (the figure is the whole pipeline's time and how many of the bytes
the pipe took); and a 288 MB picture redirected from its file, against the same file
as an argument.

Small files that claim huge pictures, against `cat` reading the same file (its time is
what any read of the file costs): the converter's memory must not grow with the
picture's width and its time must follow the file's length, not the picture's size.

With --compare, every case is also run with OTHER-CONVERTER (an earlier build, say),
the two taking turns run by run, so that both sets of figures come from the same
moments of a shared machine."""

import argparse
import os
import statistics
import subprocess
import tempfile
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(TOP, "build-bench")
CONVERTER = os.path.join(BUILD, "cli", "pixtile-convert")
PICTURES = os.path.join(BUILD, "bench", "bench_pictures")
RUNS = 7
# Fewer runs of the small files: before this build some took many seconds each.
SMALL_RUNS = 3


def write_picture(name, path):
    """One of the benchmarks' pictures (bench/large_pictures.h), made by bench_pictures."""
    subprocess.run([PICTURES, name, path], check=True)


def small_files(folder):
    """(name, path, converter's exit status) of each small file claiming a huge picture."""
    files = []
    for name, label, status in (("rle8-wide", "RLE8 2^28 x 1, runs", 0), ("bit1-wide", "1-bit 2^28 x 1", 0),
                                ("rle8-end", "RLE8 1 x 2^28, end", 0), ("rle8-jumps", "RLE8 1 x 2^28, jumps", 0),
                                ("rle8-tallest", "RLE8 1 x (2^31-1), end", 1)):
        path = os.path.join(folder, name + ".bmp")
        write_picture(name, path)
        files.append((label, path, status))
    return files


def time_run(arguments, folder, stdin_path=None, stdin_file=None):
    """Wall time of one run in folder, its peak resident size in KiB and its exit
    status. With stdin_path the picture comes on a pipe, from cat; with stdin_file it is
    standard input itself. GNU time starts the program and gives its peak: a child that
    Python starts shares Python's memory until it execs, and its own peak would count
    all of Python's."""
    feeder = None
    stdin = open(stdin_file, "rb") if stdin_file else subprocess.DEVNULL
    with tempfile.NamedTemporaryFile("r") as report:
        start = time.perf_counter()
        if stdin_path:
            feeder = subprocess.Popen(["cat", stdin_path], stdout=subprocess.PIPE)
            stdin = feeder.stdout
        process = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", report.name] + arguments, stdin=stdin,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=folder)
        if feeder:
            feeder.stdout.close()
        status = process.wait()
        if feeder:
            feeder.wait()
        elapsed = time.perf_counter() - start
        if stdin_file:
            stdin.close()
        # The last line is the peak; one before it tells a status other than 0.
        peak = int(report.read().split()[-1])
    return elapsed, peak, status


def measure(converters, arguments, folder, runs, stdin_path=None, reading=None):
    """Runs each converter runs times, taking turns, and with reading cat reading that
    file in the same turns; per converter its median and fastest time, its peak memory
    in KiB and the exit statuses it gave, and cat's median time (None without reading)."""
    results = {name: [] for name, _ in converters}
    cat_times = []
    for _ in range(runs):
        for name, converter in converters:
            results[name].append(time_run([converter] + arguments, folder, stdin_path))
        if reading:
            cat_times.append(time_run(["cat", reading], folder)[0])
    summary = {}
    for name, measured in results.items():
        times = [elapsed for elapsed, _, _ in measured]
        summary[name] = (statistics.median(times), min(times), max(rss for _, rss, _ in measured),
                         sorted({status for _, _, status in measured}))
    return summary, (statistics.median(cat_times) if reading else None)


def endless_pipe(converters, folder, runs):
    """`yes | head -c 256M | converter -`, taking turns: per converter the median time
    of the pipeline and how many bytes the converter let through the pipe (counted by
    a second head between)."""
    limit = 256 << 20
    results = {name: [] for name, _ in converters}
    for _ in range(runs):
        for name, converter in converters:
            with tempfile.NamedTemporaryFile("r") as taken:
                script = (f"yes | head -c {limit} | (tee /dev/fd/3 | \"$0\" - >/dev/null 2>&1) 3>&1 | wc -c > {taken.name}")
                start = time.perf_counter()
                subprocess.run(["sh", "-c", script, converter], cwd=folder, check=False,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                elapsed = time.perf_counter() - start
                results[name].append((elapsed, int(taken.read().strip() or 0)))
    return {name: (statistics.median(t for t, _ in measured), statistics.median(b for _, b in measured))
            for name, measured in results.items()}


def stdin_cases(converters, names, folder):
    print("\nstandard input")
    endless = endless_pipe(converters, folder, SMALL_RUNS)
    print(f"{'yes | head -c 256M | -':<32} {'text':<6} " +
          " | ".join(f"{endless[name][0] * 1000:>9.1f}ms {endless[name][1] / 1024:>9.0f} KiB taken" for name in names))

    picture = os.path.join(folder, "huge24.bmp")
    write_picture("rgb24-12000x8000", picture)
    size = os.path.getsize(picture) / 1e6
    # Short runs on a shared machine: many of them, and the ratio taken run by run, the
    # argument and the redirection one right after the other.
    argument, redirected, ratios = ({name: [] for name in names} for _ in range(3))
    for _ in range(3 * RUNS):
        for name, converter in converters:
            as_argument = time_run([converter, "--text", picture], folder)[0]
            from_stdin = time_run([converter, "--text", "-"], folder, stdin_file=picture)[0]
            argument[name].append(as_argument)
            redirected[name].append(from_stdin)
            ratios[name].append(from_stdin / as_argument)
    print(f"{f'{size:.0f} MB as an argument':<32} {'text':<6} " +
          " | ".join(f"{statistics.median(argument[name]) * 1000:>9.1f}ms" for name in names))
    print(f"{f'{size:.0f} MB as - < file':<32} {'text':<6} " +
          " | ".join(f"{statistics.median(redirected[name]) * 1000:>9.1f}ms "
                     f"{statistics.median(ratios[name]):>6.2f}x the argument" for name in names))
    os.remove(picture)


def show(label, page, summary, names, expected_status, reading=None):
    cells = []
    for name in names:
        median, fastest, peak, statuses = summary[name]
        ratio = f" {median / reading:>7.1f}x" if reading else ""
        unexpected = "" if statuses == [expected_status] else f" exit {','.join(map(str, statuses))}"
        cells.append(f"{median * 1000:>9.1f}ms {fastest * 1000:>9.1f}ms {peak / 1024:>7.1f} MiB{ratio}{unexpected}")
    print(f"{label:<32} {page:<6} " + " | ".join(cells))


def main():
    parser = argparse.ArgumentParser(description="Times whole pixtile-convert runs.")
    parser.add_argument("--compare", metavar="OTHER-CONVERTER", help="also run this converter, taking turns")
    parser.add_argument("--only-stdin", action="store_true", help="time the standard input cases only")
    options = parser.parse_args()

    subprocess.run([os.path.join(TOP, "scripts", "setup"), "bench"], check=True)
    subprocess.run(["cmake", "--preset", "bench"], cwd=TOP, check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", "--preset", "bench", "--target", "pixtile-convert", "bench_pictures"],
                   cwd=TOP, check=True, stdout=subprocess.DEVNULL)
    converters = [("this", CONVERTER)]
    if options.compare:
        converters.append(("other", os.path.abspath(options.compare)))
    names = [name for name, _ in converters]
    print("columns: median, fastest, peak memory; this build" +
          (f" | {options.compare}" if options.compare else ""))

    with tempfile.TemporaryDirectory() as folder:
        if options.only_stdin:
            stdin_cases(converters, names, folder)
            return
        large = []
        for name, label in (("rgb24", "4000x3000 24-bit"), ("palette8", "4000x3000 8-bit"),
                            ("rle8", "4000x3000 RLE8")):
            picture = os.path.join(folder, name + ".bmp")
            write_picture(name, picture)
            large.append((label, picture))
        for label, picture in large:
            for kind in ("--table", "--text"):
                summary, reading = measure(converters, [kind, picture], folder, RUNS, reading=picture)
                show(label, kind[2:], summary, names, 0, reading)
                print(f"{'':<32} {'':<6} cat {reading * 1000:.1f}ms, in the same turns")
        summary, _ = measure(converters, ["--text", "-"], folder, RUNS, os.path.join(folder, "rgb24.bmp"))
        show("4000x3000 24-bit on a pipe", "text", summary, names, 0)

        stdin_cases(converters, names, folder)

        print("\nsmall files claiming huge pictures, text page; the ratio is to cat reading the file")
        for label, path, status in small_files(folder):
            size = os.path.getsize(path) / (1 << 20)
            summary, reading = measure(converters, ["--text", path], folder, SMALL_RUNS, reading=path)
            show(f"{label} ({size:.0f} MB)", "text", summary, names, status, reading)
            print(f"{'':<32} {'':<6} cat {reading * 1000:.1f}ms")


if __name__ == "__main__":
    main()
