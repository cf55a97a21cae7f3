"""The stage table "stages.plist": stages 1 to 60, after which the game computes its records.

    python3 -m assetgen.stages OUT_DIR

Stages 1 to 10 are each mechanic's first stage, in type order, where the tutorial hands over:
targets 3 to 5, as they always were.

From stage 11 the target climbs in a straight line from 6 to 29 at stage 60, rounded to the
nearest point (half up): through the middle score band (8 to 20, where the mechanics tighten
first) and into the high band (21 on) from stage 42. The computed records take over at stage 61
with 30, so the hand-over never eases. Measured with the autopilot (scripts/stage-report.sh),
the bobbing bars (type 9) and the diamond waves (type 10) can be cleared by holding one height
until their targets are high; so the table leaves the bobbing bars out (they come back in the
computed records, at 30) and brings the diamond waves back only once the target is 21 or more.
The other mechanics take turns in type order; every mechanic comes back asking for more.

Balance (option_1) matters to the bar mechanic (type 1) only: its first stage opens the bars
at 130 points and narrows them over ten pairs (balance 1), its second starts at 100 (balance
2), and from its third on the bars stand at the narrow 55 from the first pair (balance 0).
"""

import os
import plistlib
import sys

LAST_LISTED_STAGE = 60
FIRST_MECHANIC_STAGES = 10
SECOND_TARGET = 6
LAST_TARGET = 29
BAR_MECHANIC = 1
BAR_BALANCE_BY_VISIT = [1, 2]
# Mechanics that a naive pilot can clear below these targets return only from them on.
LATE_MECHANICS = {10: 21}
LEFT_TO_THE_COMPUTED_RECORDS = {9}
ALL_MECHANICS = range(1, 11)


def target(stage_id):
    if stage_id <= FIRST_MECHANIC_STAGES:
        return [3, 3, 3, 4, 4, 4, 4, 4, 4, 5][stage_id - 1]
    steps = LAST_LISTED_STAGE - FIRST_MECHANIC_STAGES - 1
    exact = SECOND_TARGET + (LAST_TARGET - SECOND_TARGET) * (stage_id - 11) / steps
    return int(exact + 0.5)


def mechanics():
    """The type of every listed stage, by id from 1."""
    types = list(ALL_MECHANICS)
    turn = 0
    for stage_id in range(FIRST_MECHANIC_STAGES + 1, LAST_LISTED_STAGE + 1):
        score = target(stage_id)
        while True:
            candidate = ALL_MECHANICS[turn % len(ALL_MECHANICS)]
            turn += 1
            if candidate in LEFT_TO_THE_COMPUTED_RECORDS:
                continue
            if score >= LATE_MECHANICS.get(candidate, 0):
                break
        types.append(candidate)
    return types


def records():
    types = mechanics()
    bar_visits = 0
    rows = []
    for i in range(1, LAST_LISTED_STAGE + 1):
        balance = 0
        if types[i - 1] == BAR_MECHANIC:
            if bar_visits < len(BAR_BALANCE_BY_VISIT):
                balance = BAR_BALANCE_BY_VISIT[bar_visits]
            bar_visits += 1
        rows.append({"id": i, "stage": types[i - 1], "score": target(i), "option_1": balance})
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
