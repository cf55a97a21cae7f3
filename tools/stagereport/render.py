"""Turns the stage-report figures (CSV) into docs/stages.md and the chart docs/difficulty.png."""
import csv
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

# Where the mechanics tighten (the first score of the middle and the high band).
BAND_STARTS = (8, 21)


def read(path):
    with open(path, newline="") as f:
        rows = list(csv.DictReader(f))
    for row in rows:
        for key in ("stage", "mechanic", "target", "autopilot_clears", "autopilot_runs",
                    "frames_to_clear", "human_clears", "human_runs", "human_frames",
                    "human_points", "human_deaths", "naive_clears", "naive_runs",
                    "naive_best_percent"):
            row[key] = int(row[key])
        row["tightest_room"] = float(row["tightest_room"])
    return rows


def band(target):
    if target < BAND_STARTS[0]:
        return "low"
    if target < BAND_STARTS[1]:
        return "middle"
    return "high"


FRAMES_PER_MINUTE = 60 * 60


def minutes(frames):
    return "%.1f" % (frames / FRAMES_PER_MINUTE)


def human_share(row):
    return row["human_clears"] / max(1, row["human_runs"])


def by_mechanic(rows):
    """Per mechanic: stages, human-like deaths and points, the longest flawless try (frames)."""
    table = {}
    for r in rows:
        entry = table.setdefault(r["mechanic"], {"description": r["description"], "stages": 0,
                                                 "deaths": 0, "points": 0, "longest": 0})
        entry["stages"] += 1
        entry["deaths"] += r["human_deaths"]
        entry["points"] += r["human_points"]
        entry["longest"] = max(entry["longest"], r["frames_to_clear"])
    return table


def mechanic_lines(rows, title):
    lines = [title, "",
             "| mechanic | stages | deaths per 100 points | longest flawless try (min) |",
             "|---|---:|---:|---:|"]
    table = by_mechanic(rows)
    for mechanic in sorted(table):
        e = table[mechanic]
        rate = "%.1f" % (100.0 * e["deaths"] / e["points"]) if e["points"] else "–"
        longest = minutes(e["longest"]) if e["longest"] > 0 else "–"
        lines.append("| %d %s | %d | %s | %s |" % (mechanic, e["description"], e["stages"], rate,
                                                  longest))
    return lines + [""]


def write_markdown(rows, path):
    seeds = rows[0]["autopilot_runs"]
    human_runs = rows[0]["human_runs"]
    naive_runs = rows[0]["naive_runs"]
    lines = [
        "# Stages as the pilots fly them",
        "",
        "Made by `bash scripts/stage-report.sh %d-%d %d`: each stage flown from its help layer "
        "in the default window (360 x 640, design height 480 points), without revivals, by "
        "three pilots. A run that reaches the target counts as a clear."
        % (rows[0]["stage"], rows[-1]["stage"], seeds),
        "",
        "- The *autopilot* plans around what it sees, once per seed (%d seeds)." % seeds,
        "- The *human-like* pilot flies the autopilot's plan as a person would: it steers where "
        "the plan wanted the head 150, 200 or 250 ms earlier and moves its finger at most every "
        "fourth frame; %d runs a stage (12 seeds, each with the three reaction times). Its "
        "*clear share* is the chance of a clear in one try." % human_runs,
        "- The *naive* pilots hold one height: the middle, or 20, 45 and 80 points from the top "
        "or the bottom edge; %d runs a stage (10 seeds each). *naive best* is the most of the "
        "target any of them reached." % naive_runs,
        "",
        "Columns:",
        "",
        "- *flawless min*: the autopilot's mean minutes from the start of a run to the clear.",
        "- *min per clear*: the human-like pilot's minutes of flight over all its runs of the "
        "stage, per clear (– without a clear).",
        "- *tightest opening*: the least room for the head's centre between obstacles at the "
        "head's own column, over the autopilot's runs, in points, counted only on frames where "
        "the head itself is free (– where nothing stood).",
        "- *band*: the score band the target ends in (the mechanics tighten at 8 and 21; past "
        "21 only a longer target asks more).",
        "",
        "Past stage 60 each target is set from its mechanic's risk to the human-like pilot, so "
        "that its clear share falls smoothly, with the safe mechanics as short breathers "
        "(`tools/assetgen/stages.py` gives the curve).",
        "",
        "![difficulty by stage](difficulty.png)",
        "",
    ]
    lines += mechanic_lines(rows, "## Human-like deaths by mechanic, all stages shown")
    tuned = [r for r in rows if r["stage"] > 60]
    if tuned:
        lines += mechanic_lines(tuned, "## Human-like deaths by mechanic, stages 61 on")
    lines += [
        "## Every stage",
        "",
        "| stage | mechanic | target | band | autopilot clears | flawless min | human-like clears "
        "| min per clear | tightest opening | naive clears | naive best |",
        "|---:|---|---:|---|---:|---:|---:|---:|---:|---:|---:|",
    ]
    for r in rows:
        flawless = minutes(r["frames_to_clear"]) if r["frames_to_clear"] >= 0 else "–"
        per_clear = minutes(r["human_frames"] / r["human_clears"]) if r["human_clears"] else "–"
        room = "%.1f" % r["tightest_room"] if r["tightest_room"] >= 0 else "–"
        lines.append("| %d | %d %s | %d | %s | %d/%d | %s | %d/%d | %s | %s | %d/%d | %d %% |" % (
            r["stage"], r["mechanic"], r["description"], r["target"], band(r["target"]),
            r["autopilot_clears"], r["autopilot_runs"], flawless, r["human_clears"],
            r["human_runs"], per_clear, room, r["naive_clears"], r["naive_runs"],
            r["naive_best_percent"]))
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def write_chart(rows, path):
    stages = [r["stage"] for r in rows]
    fig, axes = plt.subplots(3, 1, figsize=(11, 9), sharex=True)
    targets = axes[0]
    targets.bar(stages, [r["target"] for r in rows], color="#4a7bb7", label="target score")
    for start in BAND_STARTS:
        targets.axhline(start - 0.5, color="#c0392b", linewidth=0.8, linestyle="--")
    targets.set_ylabel("target (bands at 8, 21)")
    shares = targets.twinx()
    human = [human_share(r) for r in rows]
    shares.plot(stages, human, ".", color="#8e44ad", markersize=4,
                label="human-like clear share")
    # The median of the ten stages around each shows the curve through the breathers.
    around = [sorted(human[max(0, i - 5):i + 5])[len(human[max(0, i - 5):i + 5]) // 2]
              for i in range(len(human))]
    shares.plot(stages, around, "-", color="#8e44ad", linewidth=1.2,
                label="its median over ten stages")
    shares.plot(stages, [r["naive_clears"] / max(1, r["naive_runs"]) for r in rows], "o",
                color="#e67e22", markersize=3, label="naive clear share")
    shares.set_ylim(-0.05, 1.05)
    shares.set_ylabel("clear share in one try")
    shares.legend(loc="upper right", fontsize=8)

    flight = axes[1]
    flight.plot(stages, [r["frames_to_clear"] / FRAMES_PER_MINUTE if r["frames_to_clear"] >= 0
                         else float("nan") for r in rows], "-", color="#27ae60",
                label="flawless try")
    flight.plot(stages, [r["human_frames"] / r["human_clears"] / FRAMES_PER_MINUTE
                         if r["human_clears"] else float("nan") for r in rows], ".",
                color="#8e44ad", label="human-like flight per clear")
    flight.set_ylabel("minutes")
    flight.legend(loc="upper left", fontsize=8)

    room = axes[2]
    room.plot(stages, [r["tightest_room"] if r["tightest_room"] >= 0 else float("nan")
                       for r in rows], "s", color="#34495e", markersize=3)
    room.set_ylabel("tightest opening (pt)")
    room.set_xlabel("stage")
    fig.suptitle("Twinestep stages flown by the autopilot, a human-like and naive pilots")
    fig.tight_layout()
    # A fixed date and no software tag keep the file the same from run to run.
    fig.savefig(path, dpi=80, metadata={"Software": None})


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: render.py FIGURES.csv STAGES.md CHART.png")
    rows = read(sys.argv[1])
    if not rows:
        sys.exit("render.py: no stages in %s" % sys.argv[1])
    write_markdown(rows, sys.argv[2])
    write_chart(rows, sys.argv[3])


if __name__ == "__main__":
    main()
