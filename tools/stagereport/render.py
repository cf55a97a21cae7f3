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
                    "frames_to_clear", "naive_clears", "naive_runs"):
            row[key] = int(row[key])
        row["tightest_room"] = float(row["tightest_room"])
    return rows


def band(target):
    if target < BAND_STARTS[0]:
        return "low"
    if target < BAND_STARTS[1]:
        return "middle"
    return "high"


def write_markdown(rows, path):
    seeds = rows[0]["autopilot_runs"] if rows else 0
    lines = [
        "# Stages as the autopilot flies them",
        "",
        "Made by `bash scripts/stage-report.sh %d-%d %d`: each stage flown from its help layer "
        "in the default window (360 x 640, design height 480 points), once per seed by the "
        "autopilot and by three naive pilots (hold the middle, hug the top, hug the bottom). "
        "A run that reaches the target counts as a clear; no revivals."
        % (rows[0]["stage"], rows[-1]["stage"], seeds) if rows else "",
        "",
        "- *frames*: mean frames from the start of the run to the clear (60 a second).",
        "- *tightest opening*: the least room for the head's centre between obstacles at the "
        "head's own column, over the autopilot's runs, in points (– where nothing stood).",
        "- *band*: the score band the target ends in (the mechanics tighten at 8 and 21).",
        "",
        "![difficulty by stage](difficulty.png)",
        "",
        "| stage | mechanic | target | band | autopilot clears | frames | tightest opening "
        "| naive clears |",
        "|---:|---|---:|---|---:|---:|---:|---:|",
    ]
    for r in rows:
        frames = str(r["frames_to_clear"]) if r["frames_to_clear"] >= 0 else "–"
        room = "%.1f" % r["tightest_room"] if r["tightest_room"] >= 0 else "–"
        lines.append("| %d | %d %s | %d | %s | %d/%d | %s | %s | %d/%d |" % (
            r["stage"], r["mechanic"], r["description"], r["target"], band(r["target"]),
            r["autopilot_clears"], r["autopilot_runs"], frames, room, r["naive_clears"],
            r["naive_runs"]))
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
    naive = targets.twinx()
    naive.plot(stages, [r["naive_clears"] / max(1, r["naive_runs"]) for r in rows], "o",
               color="#e67e22", markersize=3, label="naive clears")
    naive.set_ylim(-0.05, 1.05)
    naive.set_ylabel("naive clear share", color="#e67e22")

    frames = axes[1]
    frames.plot(stages, [r["frames_to_clear"] if r["frames_to_clear"] >= 0 else float("nan")
                         for r in rows], "-", color="#27ae60")
    frames.set_ylabel("frames to the clear")
    clears = frames.twinx()
    clears.plot(stages, [r["autopilot_clears"] / max(1, r["autopilot_runs"]) for r in rows],
                ".", color="#8e44ad")
    clears.set_ylim(-0.05, 1.05)
    clears.set_ylabel("autopilot clear share", color="#8e44ad")

    room = axes[2]
    room.plot(stages, [r["tightest_room"] if r["tightest_room"] >= 0 else float("nan")
                       for r in rows], "s", color="#34495e", markersize=3)
    room.set_ylabel("tightest opening (pt)")
    room.set_xlabel("stage")
    fig.suptitle("Twinestep stages flown by the autopilot")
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
