"""The stage table "stages.plist": stages 1 to 200, after which the game computes its records.

    python3 -m assetgen.stages OUT_DIR

Stages 1 to 10 are each mechanic's first stage, in type order, where the tutorial hands over:
targets 3 to 5, as they always were.

From stage 11 the target climbs in a straight line from 6 to 29 at stage 60, rounded to the
nearest point (half up): through the middle score band (8 to 20, where the mechanics tighten
first) and into the high band (21 on) from stage 42. The bobbing bars (type 9) are left out there
and the diamond waves (type 10) come back only once the target is 21 or more; the other mechanics
take turns in type order. A stage past the tenth never asks less than one point more than any
naive pilot of the stage report (the middle, or 20, 45 or 80 points from an edge, ten seeds)
reached on its mechanic, so holding one height clears none of them.

Balance (option_1) matters to the bar mechanic (type 1) only: its first stage opens the bars
at 130 points and narrows them over ten pairs (balance 1), its second starts at 100 (balance
2), and from its third on the bars stand at the narrow 55 from the first pair (balance 0).

From stage 61 the obstacles no longer tighten (they stop at 21 points), so a target only sets
how long a try is exposed to its mechanic, and the mechanics differ more than tenfold in risk.
The targets come from measured risk instead: the human-like pilot of the stage report (the
autopilot's plan flown with a reaction time of 150 to 250 ms and a finger that moves at most
every fourth frame) flew each mechanic on the report's seeds with each reaction time until it
died, and REACHED_BY_SHARE holds the scores that a given share of those tries reached (a course
plays the same whatever its target, up to the clear). Each block of ten has seven curve stages
and three breathers:

- A curve stage gets the target that the human-like pilot clears in one try with the share
  curve_share gives for the stage, falling in a straight line from 0.60 at stage 61 to 0.38 at
  200; but never more than MAX_FLAWLESS_SECONDS of flawless flight. The risky mechanics take
  turns, one step further on in each block, and a mechanic whose target would not be above its
  naive reach sits out. Hugging the bottom reaches 46 points on the bobbing bars (type 9), more
  than 90 seconds of flight, so they sit out all of these stages.
- The safe mechanics (the road, the pillars, the blades: no risk for the human-like pilot) are
  short breathers, at the third, sixth and ninth stage of each block.

Thirty-six tries a stage is a small sample: on seeds 13 to 24 the same targets give shares 0.14
off the curve on average (0.34 at most), where the report's own seeds give 0.02 (0.08).
"""

import os
import plistlib
import sys

LAST_RISE_STAGE = 60
LAST_LISTED_STAGE = 200
FIRST_MECHANIC_STAGES = 10
SECOND_TARGET = 6
LAST_TARGET = 29
BAR_MECHANIC = 1
BAR_BALANCE_BY_VISIT = [1, 2]
# Mechanics that a naive pilot can clear below these targets return only from them on.
LATE_MECHANICS = {10: 21}
LEFT_TO_THE_COMPUTED_RECORDS = {9}
ALL_MECHANICS = range(1, 11)

# The most points any naive pilot of the stage report reached on each mechanic (ten seeds, seven
# heights), with the bars at their narrow opening.
NAIVE_REACH = {1: 3, 2: 11, 3: 8, 4: 4, 5: 4, 6: 9, 7: 5, 8: 15, 9: 46, 10: 21}

# The scores that these shares of the human-like pilot's tries reached, per risky mechanic: the
# 36 tries of the stage report (seeds 1 to 12, three reaction times), flown to the death.
SHARES = (0.65, 0.60, 0.55, 0.50, 0.45, 0.40, 0.35, 0.30)
REACHED_BY_SHARE = {
    1: (30.6, 31.4, 33.2, 33.5, 33.8, 34.2, 34.8, 35.4),
    2: (24.6, 24.8, 25.1, 25.7, 26.8, 27.5, 28.2, 29.1),
    3: (11.9, 13.7, 14.6, 17.0, 17.6, 20.3, 21.2, 23.2),
    7: (26.2, 26.8, 29.2, 32.0, 33.8, 42.2, 42.8, 45.6),
    8: (26.6, 28.4, 35.2, 40.0, 40.9, 43.6, 53.2, 56.2),
    9: (26.6, 27.2, 27.5, 27.8, 28.4, 30.6, 53.4, 64.6),
    10: (23.6, 27.4, 30.1, 33.0, 33.5, 33.9, 39.4, 43.1),
}
# The order the risky mechanics take turns in, mixing the kinds of obstacle.
CURVE_TURNS = (1, 3, 8, 2, 10, 7, 9)
SAFE_MECHANICS = (4, 5, 6)
BREATHER_PLACES = (2, 5, 8)
BREATHER_TARGETS = (16, 20, 24, 18, 22)
FIRST_CURVE_SHARE, LAST_CURVE_SHARE = 0.60, 0.38
MAX_FLAWLESS_SECONDS = 90
FRAMES_PER_SECOND = 60
# The autopilot's flawless pace, frames per point, per mechanic (bars pass slowest).
FRAMES_PER_POINT = {1: 140, 2: 124, 3: 124, 4: 127, 5: 121, 6: 125, 7: 127, 8: 124, 9: 127,
                    10: 124}


def rising_target(stage_id):
    if stage_id <= FIRST_MECHANIC_STAGES:
        return [3, 3, 3, 4, 4, 4, 4, 4, 4, 5][stage_id - 1]
    steps = LAST_RISE_STAGE - FIRST_MECHANIC_STAGES - 1
    exact = SECOND_TARGET + (LAST_TARGET - SECOND_TARGET) * (stage_id - 11) / steps
    return int(exact + 0.5)


def naive_floor(mechanic):
    """The least target past the tenth stage that no naive pilot reached."""
    return NAIVE_REACH[mechanic] + 1


def curve_share(stage_id):
    along = (stage_id - LAST_RISE_STAGE - 1) / (LAST_LISTED_STAGE - LAST_RISE_STAGE - 1)
    return FIRST_CURVE_SHARE + (LAST_CURVE_SHARE - FIRST_CURVE_SHARE) * along


def reached(mechanic, share):
    """The score the given share of human-like tries reaches (straight between the measures)."""
    scores = REACHED_BY_SHARE[mechanic]
    if share >= SHARES[0]:
        return scores[0]
    for i in range(1, len(SHARES)):
        if share >= SHARES[i]:
            part = (SHARES[i - 1] - share) / (SHARES[i - 1] - SHARES[i])
            return scores[i - 1] + (scores[i] - scores[i - 1]) * part
    return scores[-1]


def flawless_cap(mechanic):
    return MAX_FLAWLESS_SECONDS * FRAMES_PER_SECOND // FRAMES_PER_POINT[mechanic]


def curve_target(stage_id, mechanic):
    return min(int(reached(mechanic, curve_share(stage_id)) + 0.5), flawless_cap(mechanic))


def risen_records():
    """Stages 1 to 60: (mechanic, target) by id from 1."""
    types = list(ALL_MECHANICS)
    turn = 0
    for stage_id in range(FIRST_MECHANIC_STAGES + 1, LAST_RISE_STAGE + 1):
        score = rising_target(stage_id)
        while True:
            candidate = ALL_MECHANICS[turn % len(ALL_MECHANICS)]
            turn += 1
            if candidate in LEFT_TO_THE_COMPUTED_RECORDS:
                continue
            if score >= LATE_MECHANICS.get(candidate, 0):
                break
        types.append(candidate)
    rows = []
    for stage_id, mechanic in enumerate(types, start=1):
        target = rising_target(stage_id)
        if stage_id > FIRST_MECHANIC_STAGES:
            target = max(target, naive_floor(mechanic))
        rows.append((mechanic, target))
    return rows


def tuned_records():
    """Stages 61 to 200: (mechanic, target) in id order."""
    rows = []
    turn = 0
    breathers = 0
    for stage_id in range(LAST_RISE_STAGE + 1, LAST_LISTED_STAGE + 1):
        place = (stage_id - 1) % 10
        if place == 0:
            turn += 1
        if place in BREATHER_PLACES:
            mechanic = SAFE_MECHANICS[breathers % len(SAFE_MECHANICS)]
            target = max(BREATHER_TARGETS[breathers % len(BREATHER_TARGETS)],
                         naive_floor(mechanic))
            breathers += 1
            rows.append((mechanic, target))
            continue
        for _ in CURVE_TURNS:
            mechanic = CURVE_TURNS[turn % len(CURVE_TURNS)]
            turn += 1
            if curve_target(stage_id, mechanic) >= naive_floor(mechanic):
                break
        else:
            raise SystemExit("stage %d: every mechanic's target is within naive reach" % stage_id)
        rows.append((mechanic, curve_target(stage_id, mechanic)))
    return rows


def mechanics():
    """The type of every listed stage, by id from 1."""
    return [mechanic for mechanic, _ in risen_records() + tuned_records()]


def records():
    bar_visits = 0
    rows = []
    for i, (mechanic, target) in enumerate(risen_records() + tuned_records(), start=1):
        balance = 0
        if mechanic == BAR_MECHANIC:
            if bar_visits < len(BAR_BALANCE_BY_VISIT):
                balance = BAR_BALANCE_BY_VISIT[bar_visits]
            bar_visits += 1
        rows.append({"id": i, "stage": mechanic, "score": target, "option_1": balance})
    return rows


def main(argv):
    if len(argv) != 2:
        raise SystemExit(__doc__)
    os.makedirs(argv[1], exist_ok=True)
    with open(os.path.join(argv[1], "stages.plist"), "wb") as f:
        f.write(plistlib.dumps(records(), fmt=plistlib.FMT_XML, sort_keys=True))
    print("stages.plist: %d stages" % LAST_LISTED_STAGE)


if __name__ == "__main__":
    main(sys.argv)
