#!/usr/bin/env python3
"""Prints every benchmark figure beside its baseline, their ratio and the goal, as Markdown.

    python3 bench/report.py RESULTS.json...     the table
    python3 bench/report.py --check RESULTS...  exits 1 when a benchmark reported an error

Reads Google Benchmark JSON files. With repetitions the medians are used.
"""
import json
import re
import sys

FRAME_BUDGET_NS = 1e9 / 60


def plain_name(name):
    """The benchmark's name without the suffixes its options add."""
    return re.sub(r"/(manual_time|real_time|iterations:\d+|repeats:\d+)", "", name)


def load(paths):
    runs, errors = {}, []
    for path in paths:
        with open(path) as f:
            data = json.load(f)
        for b in data.get("benchmarks", []):
            if b.get("error_occurred"):
                errors.append("%s: %s" % (b.get("run_name", b["name"]), b.get("error_message")))
                continue
            aggregate = b.get("aggregate_name")
            if aggregate not in (None, "median"):
                continue
            name = plain_name(b.get("run_name", b["name"]))
            if aggregate is None and name in runs:
                continue
            runs[name] = b
    return runs, errors


def ns(b):
    scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}[b.get("time_unit", "ns")]
    return b["real_time"] * scale


def time_text(value_ns):
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("µs", 1e3)):
        if value_ns >= scale:
            return "%.3g %s" % (value_ns / scale, unit)
    return "%.3g ns" % value_ns


def number(value, unit=""):
    text = "%.3g" % value if abs(value) < 1e3 else "{:,.0f}".format(value)
    return text + (" " + unit if unit else "")


class Table:
    def __init__(self):
        self.rows = []

    def add(self, figure, value, baseline_name, baseline, ratio, goal, met):
        verdict = "" if met is None else ("yes" if met else "**no**")
        self.rows.append((figure, value, baseline_name, baseline, ratio, goal, verdict))

    def print(self, title):
        print("\n### " + title + "\n")
        print("| Figure | Value | Baseline | Baseline value | Ratio | Goal | Met |")
        print("|---|---|---|---|---|---|---|")
        for row in self.rows:
            print("| " + " | ".join(row) + " |")


def ratio_text(value, baseline):
    return "%.2f" % (value / baseline) if baseline else "-"


def mechanic_names(runs, prefix):
    names = [n[len(prefix):] for n in runs if n.startswith(prefix) and not n[len(prefix):].startswith("0_")]
    return sorted(names, key=lambda n: int(n.split("_")[0]))


def frames(runs):
    table = Table()
    bare = runs.get("LogicFrame/0_StageLayer")
    for name in mechanic_names(runs, "LogicFrame/"):
        b = runs["LogicFrame/" + name]
        value = ns(b)
        table.add("Logic frame, " + name, time_text(value), "bare stage (head and rope)",
                  time_text(ns(bare)) if bare else "-", ratio_text(value, ns(bare) if bare else 0),
                  "< 10 µs (%.3f %% of a 16.7 ms frame)" % (100 * value / FRAME_BUDGET_NS),
                  value < 10e3)
    empty = runs.get("EngineFrame/0_EmptyScene")
    if empty:
        table.add("Engine frame, empty scene", time_text(ns(empty)), "-", "-", "-", "-", None)
    for name in mechanic_names(runs, "EngineFrame/"):
        b = runs["EngineFrame/" + name]
        logic = runs.get("LogicFrame/" + name.split("/")[0])
        table.add("Engine frame, " + name, time_text(ns(b)), "its logic frame",
                  time_text(ns(logic)) if logic else "-", ratio_text(ns(b), ns(logic) if logic else 0),
                  "-", None)
    for name in mechanic_names(runs, "EngineFrame/"):
        b = runs["EngineFrame/" + name]
        if "p99_ns" not in b:
            continue
        p50, p99 = b["p50_ns"], b["p99_ns"]
        table.add("Whole frame, single frames, " + name, "median %s, p99 %s" % (time_text(p50), time_text(p99)),
                  "its mean", time_text(ns(b)), ratio_text(p99, p50), "p99 ≤ 5 µs", p99 <= 5e3)
    for name in mechanic_names(runs, "ReplayFrame/"):
        b = runs["ReplayFrame/" + name]
        if "p99_ns" not in b:
            continue
        rainbow = name.endswith("/rainbow")
        goal_ns = 5e3 if rainbow else 3e3
        bot_frame = runs.get("EngineFrame/" + name, {})
        bot_p99 = bot_frame.get("p99_ns", 0.0)
        p50, p99 = b["p50_ns"], b["p99_ns"]
        table.add("Whole tick in the autopilot's play replayed (touches included), " + name,
                  "median %s, p99 %s" % (time_text(p50), time_text(p99)),
                  "the weaving bot's p99", time_text(bot_p99) if bot_p99 else "-",
                  ratio_text(p99, bot_p99), "p99 ≤ %d µs" % (goal_ns / 1e3), p99 <= goal_ns)
    bot = runs.get("WeavingBotAlone")
    if bot:
        table.add("The bot's own share of a frame", time_text(ns(bot)), "-", "-", "-", "-", None)
    return table


def allocations(runs):
    table = Table()
    bare = runs.get("LogicFrame/0_StageLayer")
    base = bare.get("allocs/frame", 0.0) if bare else 0.0
    for kind in ("LogicFrame/", "EngineFrame/"):
        for name in mechanic_names(runs, kind):
            value = runs[kind + name].get("allocs/frame", 0.0)
            table.add("Allocations per frame, %s %s" % (kind.rstrip("/"), name), "%.3f" % value,
                      "bare stage's logic frame", "%.3f" % base, "-",
                      "≤ 1 (the rope segment); 0 pooled", value <= 1.0)
    return table


def drawing(runs):
    table = Table()
    for name in mechanic_names(runs, "DrawFrame/"):
        b = runs["DrawFrame/" + name]
        base = runs.get("DrawBaseline/" + name)
        value = ns(b)
        table.add("Draw at 640 x 960, %s (%d quads)" % (name, b.get("calls", 0)), time_text(value),
                  "same quads, plain SDL_RenderGeometry", time_text(ns(base)) if base else "-",
                  ratio_text(value, ns(base) if base else 0), "≤ 1.5 x baseline",
                  bool(base) and value <= 1.5 * ns(base))
    for name in mechanic_names(runs, "DrawPaired/"):
        b = runs["DrawPaired/" + name]
        ratio = b.get("pair_ratio", 0.0)
        table.add("Draw alternated with its baseline, %s (%d pairs)" % (name, b.get("pairs", 0)),
                  "%s (median)" % time_text(1e3 * b.get("engine_us", 0.0)),
                  "same quads, plain SDL, same pairs", time_text(1e3 * b.get("baseline_us", 0.0)),
                  "%.3f" % ratio, "median of pair ratios ≤ 1.05", ratio <= 1.05)
    for name in mechanic_names(runs, "DrawEngineOnly/"):
        b = runs["DrawEngineOnly/" + name]
        p50, p99 = 1e3 * b.get("p50_us", 0.0), 1e3 * b.get("p99_us", 0.0)
        table.add("The engine's own draw (null backend), %s" % name,
                  "median %s, p99 %s" % (time_text(p50), time_text(p99)),
                  "-", "-", ratio_text(p99, p50), "median ≤ 5 µs, p99 ≤ 8 µs",
                  p50 <= 5e3 and p99 <= 8e3)
    for name in mechanic_names(runs, "TickAndDraw/"):
        b = runs["TickAndDraw/" + name]
        p50, p99 = b.get("p50_ns", 0.0), b.get("p99_ns", 0.0)
        alone50, alone99 = b.get("alone_p50_ns", 0.0), b.get("alone_p99_ns", 0.0)
        table.add("Tick right after an SDL draw, as in the window, %s" % name,
                  "median %s, p99 %s" % (time_text(p50), time_text(p99)),
                  "the same course's ticks after a tick",
                  "median %s, p99 %s" % (time_text(alone50), time_text(alone99)),
                  ratio_text(p99, alone99), "-", None)
    return table


def process(runs):
    table = Table()
    floor = runs.get("StartUp/ProcessFloor")
    for name, label, goal in (("StartUp/NoJava", "Start-up to the first title frame, no JVM", 100e6),
                              ("StartUp/WithJava", "Start-up to the first title frame, with the JVM", 150e6)):
        b = runs.get(name)
        if not b:
            continue
        value = ns(b)
        table.add(label, time_text(value), "process floor (--help)",
                  time_text(ns(floor)) if floor else "-", ratio_text(value, ns(floor) if floor else 0),
                  "≤ %d ms" % (goal / 1e6) if goal else "-", value <= goal if goal else None)
    jvm, with_java, no_java = runs.get("StartUp/JvmFloor"), runs.get("StartUp/WithJava"), runs.get("StartUp/NoJava")
    if jvm:
        table.add("A bare JVM start (the JDK's launcher, the host's options, -version)", time_text(ns(jvm)),
                  "process floor (--help)", time_text(ns(floor)) if floor else "-",
                  ratio_text(ns(jvm), ns(floor) if floor else 0), "-", None)
        if with_java and no_java:
            table.add("Start-up with the JVM, beyond the bare JVM start", time_text(ns(with_java) - ns(jvm)),
                      "start-up without the JVM", time_text(ns(no_java)),
                      ratio_text(ns(with_java) - ns(jvm), ns(no_java)), "-", None)
    driver = runs.get("Hour/Driver")
    hour = runs.get("Hour/InProcess")
    def runs_of(prefix):
        played = runs.get(prefix + "/InProcess")
        return played.get("runs", 0) if played else 0
    for prefix, label, goal in (
            ("Steady", "steady play (one endless run of stage 1)", None),
            ("Hour", "stage 1 dying and retrying (%d runs)" % runs_of("Hour"), None),
            ("Table", "retries over the stage table, stages 1 to 10 in turn (%d runs)" % runs_of("Table"), 100000),
            ("Worst", "the dearest mechanic in the rainbow skin, retried (%d runs)" % runs_of("Worst"), 150000)):
        replay, played = runs.get(prefix + "/Driver"), runs.get(prefix + "/InProcess")
        if not replay:
            continue
        fps = replay.get("fps", 0.0)
        base = played.get("fps", 0.0) if played else 0.0
        table.add("Headless driver, %s frames of %s" % (number(replay.get("frames", 0)), label),
                  number(fps, "frames/s"), "the same play in this process", number(base, "frames/s"),
                  ratio_text(fps, base), "≥ %s frames/s" % number(goal) if goal else "-",
                  fps >= goal if goal else None)
        cpu = replay.get("cpu_fps", 0.0)
        table.add("The same, per second of the driver's processor time (syncs not waited for)",
                  number(cpu, "frames/s"), "in this process, same", number(played.get("cpu_fps", 0.0) if played else 0.0, "frames/s"),
                  ratio_text(cpu, played.get("cpu_fps", 0.0) if played else 0), "-", None)
        syncs = played.get("syncs_per_run") if played else None
        if syncs is not None:
            failing = prefix == "Worst"
            table.add("Syncs per run of the same play (launch left out)", "%.2f" % syncs,
                      "one per run end", "1", "%.2f" % syncs,
                      "1 per failed run" if failing else "≤ 2 per run",
                      syncs <= (1.02 if failing else 2.0))
        table.add("Its replay leaves the progress of the play it replays",
                  "yes" if replay.get("same_progress") else "no", "-", "-", "-", "-",
                  bool(replay.get("same_progress")))
    if hour:
        start, end = hour.get("rss_start_MiB", 0.0), hour.get("rss_end_MiB", 0.0)
        warm = hour.get("rss_6min_MiB", 0.0)
        table.add("Resident size after an hour of play (%d runs)" % hour.get("runs", 0),
                  number(end, "MiB"), "after start", number(start, "MiB"), ratio_text(end, start),
                  "-", None)
        table.add("Resident growth from minute 6 to minute 60", number(end - warm, "MiB"),
                  "at minute 6", number(warm, "MiB"), ratio_text(end, warm), "no growth",
                  end - warm <= 0.5)
        nodes_end, nodes_max = hour.get("nodes_end", 0.0), hour.get("nodes_max", 0.0)
        table.add("Live nodes after the hour (most seen)", "%d (%d)" % (nodes_end, nodes_max),
                  "after start", "%d" % hour.get("nodes_start", 0), ratio_text(nodes_end, hour.get("nodes_start", 0)),
                  "bounded", nodes_max < 1000)
    if driver:
        table.add("Driver's peak resident size", number(driver.get("peak_rss_MiB", 0.0), "MiB"),
                  "in-process after start", number(hour.get("rss_start_MiB", 0.0), "MiB") if hour else "-",
                  ratio_text(driver.get("peak_rss_MiB", 0.0), hour.get("rss_start_MiB", 0.0) if hour else 0),
                  "-", None)
    longer = runs.get("Hour/DriverLongScript")
    if driver and longer:
        peak, base = longer.get("peak_rss_MiB", 0.0), driver.get("peak_rss_MiB", 0.0)
        table.add("Driver's peak resident size, the hour's script with %s lines" % number(longer.get("script_lines", 0)),
                  number(peak, "MiB"), "the same play, %s lines" % number(driver.get("script_lines", 0)),
                  number(base, "MiB"), ratio_text(peak, base), "independent of the length (≤ 1.02)",
                  bool(base) and peak <= 1.02 * base)
    return table


def store(runs):
    table = Table()
    one, xml = runs.get("StoreWrite/SettingsStore"), runs.get("StoreWrite/XmlRewrite")
    safe = runs.get("StoreWrite/XmlCrashSafe")
    if one:
        table.add("Durable write of one value (%d keys), store on %s" % (one.get("keys", 0), one.get("label", "?")),
                  time_text(ns(one)),
                  "whole XML file rewritten in place and synced", time_text(ns(xml)) if xml else "-",
                  ratio_text(ns(one), ns(xml) if xml else 0), "-", None)
        if safe:
            table.add("The same", time_text(ns(one)),
                      "XML crash-safe: temporary file synced, renamed, folder synced", time_text(ns(safe)),
                      ratio_text(ns(one), ns(safe)), "-", None)
    busy = runs.get("StoreWrite/SettingsStoreBusy")
    if busy:
        table.add("One set while another connection holds the write lock (kept in memory, refused)",
                  time_text(ns(busy)), "the same set on a free store",
                  time_text(ns(one)) if one else "-", ratio_text(ns(busy), ns(one) if one else 0),
                  "≤ 10 ms (a short busy wait, never a stall)", ns(busy) <= 10e6)
    base = runs.get("ClearBookkeeping/XmlRewrite")
    safe_end = runs.get("ClearBookkeeping/XmlCrashSafe")
    for name, label in (("ClearBookkeeping/GameScene", "End of a clear: endGame(true, false) with the result layer"),
                        ("ClearBookkeeping/Steps", "End of a clear: its bookkeeping steps alone")):
        b = runs.get(name)
        if not b:
            continue
        table.add("%s (%d keys written)" % (label, b.get("keys_written", 0)), time_text(ns(b)),
                  "same keys, one XML rewrite and sync per set", time_text(ns(base)) if base else "-",
                  ratio_text(ns(b), ns(base) if base else 0), "< 20 ms", ns(b) < 20e6)
        if safe_end:
            table.add("The same", time_text(ns(b)), "same keys, one crash-safe XML write per set",
                      time_text(ns(safe_end)), ratio_text(ns(b), ns(safe_end)), "-", None)
        syncs = b.get("syncs")
        if syncs is not None:
            table.add("Syncs per run end, %s" % label, "%.2f" % syncs, "XML, one per set",
                      "%.1f" % safe_end.get("syncs", 0.0) if safe_end else "-", "-", "1", syncs <= 1.0)
    return table


def main(argv):
    check = "--check" in argv
    paths = [a for a in argv if a != "--check"]
    runs, errors = load(paths)
    if check:
        for e in errors:
            print("benchmark error: " + e, file=sys.stderr)
        return 1 if errors else 0
    for title, table in (("Frames", frames(runs)), ("Allocations", allocations(runs)),
                         ("Drawing", drawing(runs)), ("Whole process and an hour of play", process(runs)),
                         ("Settings store", store(runs))):
        if table.rows:
            table.print(title)
    for e in errors:
        print("\nbenchmark error: " + e)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
