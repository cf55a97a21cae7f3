"""The stage table "stages.plist": stages 1 to 40, after which the game computes its records.

    python3 -m assetgen.stages OUT_DIR

Curve: the computed records give stage 41 a target of 10, then 20 from stage 51 and 10 more for
every further block of ten. The table leads up to that: the target climbs in a straight line
from 3 at stage 1 towards 10 at stage 41, rounded to the nearest point (half up), so each
mechanic's first visit asks for 3 to 5 points and its fourth 8 to 10, and no step is bigger
than one point. Mechanics cycle 1 to 10 exactly as in the computed records.

Balance (option_1) matters to the bar mechanic (type 1) only: its first stage opens the bars
at 130 points and narrows them over ten pairs (balance 1), its second starts at 100 (balance
2), and from its third on the bars stand at the narrow 55 from the first pair (balance 0).
"""

import os
import plistlib
import sys

LAST_LISTED_STAGE = 40
FIRST_COMPUTED_STAGE = LAST_LISTED_STAGE + 1
FIRST_TARGET = 3
FIRST_COMPUTED_TARGET = 10
BAR_MECHANIC = 1
BAR_BALANCE_BY_VISIT = [1, 2]


def mechanic(stage_id):
    return (stage_id - 1) % 10 + 1


def target(stage_id):
    rise = (FIRST_COMPUTED_TARGET - FIRST_TARGET) * (stage_id - 1) / (FIRST_COMPUTED_STAGE - 1)
    exact = FIRST_TARGET + rise
    return int(exact + 0.5)


def balance(stage_id):
    if mechanic(stage_id) != BAR_MECHANIC:
        return 0
    visit = (stage_id - 1) // 10
    return BAR_BALANCE_BY_VISIT[visit] if visit < len(BAR_BALANCE_BY_VISIT) else 0


def records():
    return [
        {"id": i, "stage": mechanic(i), "score": target(i), "option_1": balance(i)}
        for i in range(1, LAST_LISTED_STAGE + 1)
    ]


def main(argv):
    if len(argv) != 2:
        raise SystemExit(__doc__)
    os.makedirs(argv[1], exist_ok=True)
    with open(os.path.join(argv[1], "stages.plist"), "wb") as f:
        f.write(plistlib.dumps(records(), fmt=plistlib.FMT_XML, sort_keys=True))
    print("stages.plist: %d stages" % LAST_LISTED_STAGE)


if __name__ == "__main__":
    main(sys.argv)
