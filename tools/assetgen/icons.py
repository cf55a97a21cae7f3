"""The application icon at every size the desktop asks for: a rope climbing through an opening
between two bars, its head a disk, on a rounded sky-blue square. Drawn anew at each size (not
scaled down), so the small ones stay sharp.

    python3 -m assetgen.icons OUT_DIR      writes OUT_DIR/twinestep_N.png for every N of SIZES
"""

import math
import os
import sys

from . import palette
from .canvas import Canvas

SIZES = (16, 32, 48, 64, 128, 256)


def draw(size_px):
    """The icon, `size_px` pixels square."""
    side = size_px / palette.CONTENT_SCALE  # points
    c = Canvas(side, side)
    u = side / 16.0  # the icon is laid out on a 16 x 16 grid
    c.rect((0.5 * u, 0.5 * u, 15.5 * u, 15.5 * u), palette.SKY, radius=3.2 * u)
    # Two bars with an opening, as the first stage lays them.
    c.rect((8.4 * u, 0.5 * u, 10.6 * u, 5.2 * u), palette.WHITE)
    c.rect((8.4 * u, 10.6 * u, 10.6 * u, 15.5 * u), palette.WHITE)
    # The rope: it sags a little, then climbs through the opening.
    points = []
    for i in range(33):
        t = i / 32.0
        x = 1.8 + t * 11.4
        y = 9.5 + 2.2 * math.sin(t * math.pi) - 3.5 * t
        points.append((x * u, y * u))
    c.line(points, max(1.3 * u, 0.55), palette.INK)
    head_x, head_y = points[-1]
    c.circle(head_x, head_y, 1.6 * u, palette.YELLOW)
    c.ring(head_x, head_y, 1.6 * u, max(0.45 * u, 0.3), palette.INK)
    return c.finish()


def main(argv):
    out_dir = argv[1]
    os.makedirs(out_dir, exist_ok=True)
    for size in SIZES:
        draw(size).save(os.path.join(out_dir, "twinestep_%d.png" % size), optimize=False,
                        compress_level=9)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
