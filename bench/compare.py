#!/usr/bin/env python3
"""Compares two builds' benchmarks in pairs, alternating which runs first.

    python3 bench/compare.py BEFORE_BUILD AFTER_BUILD [--pairs N] [--bench NAME ...]
                             [--filter REGEX] [--cpu LIST] [--extra NAME=ARGS ...]

Each pair runs one benchmark executable of each build (before then after, the order swapped every
other pair), each with three repetitions; a run's figure is the median of its repetitions. The
ratio after/before is taken pair by pair, so a machine drifting over minutes weighs on both alike.
A figure is "same within noise" when its ratios go both ways (their range holds 1). Prints a
Markdown table; the raw JSON of each run is kept in AFTER_BUILD/bench-compare/.
"""

import argparse
import json
import os
import statistics
import subprocess
import sys

DEFAULT_BENCHES = ["FrameBench", "StoreBench", "DrawBench"]


def run(build, bench, args, out_file, cpu):
    command = [os.path.join(build, "bench", bench), "--benchmark_repetitions=3",
               "--benchmark_out=" + out_file, "--benchmark_out_format=json"] + args
    if cpu:
        command = ["taskset", "-c", cpu] + command
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    with open(out_file) as f:
        data = json.load(f)
    figures = {}
    for entry in data["benchmarks"]:
        if entry.get("run_type") == "aggregate" or "real_time" not in entry:
            continue
        figures.setdefault(entry["run_name"], []).append(entry["real_time"])
    return {name: statistics.median(times) for name, times in figures.items()}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--pairs", type=int, default=4)
    parser.add_argument("--bench", action="append")
    parser.add_argument("--filter", default="")
    parser.add_argument("--cpu", default="")
    parser.add_argument("--extra", action="append", default=[],
                        help="NAME=ARGS: more arguments for one executable, split on spaces")
    options = parser.parse_args()
    extra = {}
    for item in options.extra:
        name, _, args = item.partition("=")
        extra[name] = args.split()
    out_dir = os.path.join(options.after, "bench-compare")
    os.makedirs(out_dir, exist_ok=True)

    rows = []
    for bench in options.bench or DEFAULT_BENCHES:
        args = list(extra.get(bench, []))
        if options.filter:
            args.append("--benchmark_filter=" + options.filter)
        runs = {"before": [], "after": []}
        for pair in range(options.pairs):
            order = ["before", "after"] if pair % 2 == 0 else ["after", "before"]
            for side in order:
                build = getattr(options, side)
                out_file = os.path.join(out_dir, "%s-%s-%d.json" % (bench, side, pair))
                runs[side].append(run(build, bench, args, out_file, options.cpu))
            print("%s: pair %d of %d" % (bench, pair + 1, options.pairs), file=sys.stderr)
        for name in runs["before"][0]:
            if not all(name in r for r in runs["before"] + runs["after"]):
                continue
            before = [r[name] for r in runs["before"]]
            after = [r[name] for r in runs["after"]]
            ratios = [a / b for a, b in zip(after, before) if b > 0]
            same = min(ratios) <= 1.0 <= max(ratios)
            rows.append((bench, name, statistics.median(before), statistics.median(after),
                         statistics.median(ratios), min(ratios), max(ratios), same))

    print("| Benchmark | before | after | after/before (min-max) | verdict |")
    print("|---|---|---|---|---|")
    for bench, name, before, after, ratio, low, high, same in rows:
        verdict = "same within noise" if same else ("faster" if high < 1 else "slower")
        print("| %s/%s | %.4g | %.4g | %.3f (%.3f-%.3f) | %s |"
              % (bench, name, before, after, ratio, low, high, verdict))


if __name__ == "__main__":
    main()
