"""The play field: head, rope, obstacles, lines and markers, gauge and pause button.

Everything the code tints with a skin colour is drawn white. Obstacles tested by their bounding
box or rectangle fill that rectangle, so what the player sees is what hits.
"""

from . import palette as pal
from . import widgets as w
from .canvas import Canvas

WHITE = pal.TINTABLE

# The head and every rope segment. Segments are squeezed along the path and turned across it,
# so a square keeps the rope an even 10 points thick where a disc would bead it.
HEAD_SIZE = 10.0

# Bars of the first mechanic. An upper bar stands centred at 0.75 to 1.25 screen heights with
# its partner an opening below it; at 560 points both still reach past the screen's edges on
# phones up to 20:9 (711 points tall), while on a 480-point screen the lowest opening still
# clears the bottom edge by 25 points.
BAR_SIZE = (36.0, 560.0)

# Blocks, diamonds and escalator steps; the densest wave leaves gaps of half a block at 1.25x.
BLOCK_SIZE = 26.0

# Balls; the pillar's edge points use this frame at scale 0.2, so its width sets their reach.
BALL_SIZE = 64.0

# Road tiles (scaled 1.25 x (n + 0.25) / 9) and, at scale 0.25, the bobbing bars.
TILE_SIZE = (128.0, 320.0)

# Pillars: the deadly face runs from (8, 0) to (8 + 0.48 w, 0.96 h) above the foot, where the
# code puts its 25 edge points; the teeth sit on those points.
PILLAR_SIZE = (140.0, 300.0)
PILLAR_FACE_FOOT_X = 8.0
PILLAR_EDGE_POINTS = 25

# Hunters point up; the code turns them by their nose and hits within 0.4 widths of the point
# 35 % above their bottom, where the body's centre is.
HUNTER_SIZE = (30.0, 40.0)
HUNTER_PIVOT_Y = 0.35

# Blades: the whole rectangle hits; they turn about the point 15 % along their length.
BLADE_SIZE = (80.0, 20.0)
BLADE_PIVOT_X = 0.15

# Lines are centred on the screen's middle and must reach both edges of the tallest phones.
SCREEN_HEIGHT_COVERED = 768.0
LINE_SIZE = (3.0, SCREEN_HEIGHT_COVERED)
DASH = (12.0, 8.0)

GAUGE_SIZE = (320.0, 6.0)
PAUSE_SIZE = 36.0


def main_rope():
    c = Canvas(HEAD_SIZE, HEAD_SIZE)
    c.rect((0, 0, HEAD_SIZE, HEAD_SIZE), WHITE, 1.5)
    return c


def main_enemy_stage_1():
    c = Canvas(*BAR_SIZE)
    c.rect((0, 0) + BAR_SIZE, WHITE, 2.0)
    return c


def main_enemy_stage_2():
    c = Canvas(BLOCK_SIZE, BLOCK_SIZE)
    c.rect((0, 0, BLOCK_SIZE, BLOCK_SIZE), WHITE, 2.0)
    return c


def main_enemy_stage_3():
    c = Canvas(BALL_SIZE, BALL_SIZE)
    c.circle(BALL_SIZE / 2.0, BALL_SIZE / 2.0, BALL_SIZE / 2.0, WHITE)
    return c


def main_enemy_stage_4():
    c = Canvas(*TILE_SIZE)
    c.rect((0, 0) + TILE_SIZE, WHITE)
    return c


def _pillar(standing):
    """Draws a standing pillar in engine coordinates (y up from the foot) and flips it into
    picture coordinates; the hanging pillar is its mirror image."""
    width, height = PILLAR_SIZE
    c = Canvas(width, height)

    def to_picture(x, y):
        return (x, height - y) if standing else (x, y)

    foot = (PILLAR_FACE_FOOT_X, 0.0)
    last = PILLAR_EDGE_POINTS - 1
    step = (0.02 * width, 0.04 * height)
    top_point = (foot[0] + step[0] * last, foot[1] + step[1] * last)
    slope = step[0] / step[1]
    face_top_x = foot[0] + slope * height
    body = [foot, (face_top_x, height), (width, height), (width, 0.0)]
    c.polygon([to_picture(*p) for p in body], WHITE)

    # A groove parallel to the face sets the toothed blade apart from the harmless body.
    length = (step[0] ** 2 + step[1] ** 2) ** 0.5
    along = (step[0] / length, step[1] / length)
    inward = (along[1], -along[0])
    groove_depth = 6.0
    groove = 1.8
    g0 = [(x + inward[0] * groove_depth, y + inward[1] * groove_depth)
          for x, y in (foot, (face_top_x, height))]
    g1 = [(x + inward[0] * groove, y + inward[1] * groove) for x, y in g0]
    c.polygon([to_picture(*p) for p in (g0[0], g0[1], g1[1], g1[0])], None)

    # Teeth stay within the 6.4-point reach of the edge points they sit on.
    tooth_half = 5.5
    tooth_height = 6.0
    outward = (-inward[0], -inward[1])
    for k in range(PILLAR_EDGE_POINTS):
        px, py = foot[0] + step[0] * k, foot[1] + step[1] * k
        base_a = (px - along[0] * tooth_half, py - along[1] * tooth_half)
        base_b = (px + along[0] * tooth_half, py + along[1] * tooth_half)
        tip = (px + outward[0] * tooth_height, py + outward[1] * tooth_height)
        pts = [base_a, tip, base_b]
        pts = [(min(max(x, 0.0), width), min(max(y, 0.0), height)) for x, y in pts]
        c.polygon([to_picture(*p) for p in pts], WHITE)
    assert top_point[1] < height
    return c


def main_enemy_stage_5_1():
    return _pillar(standing=True)


def main_enemy_stage_5_2():
    return _pillar(standing=False)


def main_enemy_stage_6():
    width, height = HUNTER_SIZE
    c = Canvas(width, height)
    cx = width / 2.0
    body_r = width * 0.45
    body_cy = height * (1.0 - HUNTER_PIVOT_Y)
    c.circle(cx, body_cy, body_r, WHITE)
    c.polygon([(cx, 0.0), (cx + body_r * 0.93, body_cy - body_r * 0.38),
               (cx - body_r * 0.93, body_cy - body_r * 0.38)], WHITE)
    for side in (-1, 1):
        c.circle(cx + side * width * 0.17, body_cy - body_r * 0.3, width * 0.075, None)
    return c


def main_enemy_stage_7():
    width, height = BLADE_SIZE
    c = Canvas(width, height)
    c.rect((0, 0, width, height), WHITE, 2.0)
    c.circle(width * BLADE_PIVOT_X, height / 2.0, height * 0.16, None)
    return c


def main_effect_star():
    c = Canvas(20.0, 20.0)
    w.star_glyph(c, 10.0, 10.0, 20.0, WHITE)
    return c


def main_effect_broken():
    """A splinter of the broken best line."""
    c = Canvas(6.0, 14.0)
    c.polygon([(1.0, 0.0), (5.4, 1.5), (6.0, 9.0), (3.4, 14.0), (0.0, 10.5), (0.6, 4.0)],
              WHITE)
    return c


def main_mark_line():
    c = Canvas(*LINE_SIZE)
    c.rect((0, 0) + LINE_SIZE, WHITE)
    return c


def main_mark_line_broken():
    width, height = LINE_SIZE
    c = Canvas(width, height)
    on, off = DASH
    y = off / 2.0
    while y < height:
        c.rect((0, y, width, min(y + on, height)), WHITE, width / 2.0)
        y += on + off
    return c


def main_mark_best():
    """The best-score marker: a grey tag reading ベスト with a pointer below, drawn in the best
    line's grey because the code shows it untinted."""
    width, height = 52.0, 30.0
    c = Canvas(width, height)
    tag_h = 22.0
    c.rect((0, 0, width, tag_h), pal.BEST_GREY, 6.0)
    c.polygon([(width / 2.0 - 6.0, tag_h - 1.0), (width / 2.0 + 6.0, tag_h - 1.0),
               (width / 2.0, height)], pal.BEST_GREY)
    c.text(width / 2.0, tag_h / 2.0, "ベスト", 13.0, pal.WHITE, bold=0.3)
    return c


def main_gauge():
    c = Canvas(*GAUGE_SIZE)
    c.rect((0, 0) + GAUGE_SIZE, WHITE)
    return c


def main_pause():
    return w.round_icon(PAUSE_SIZE, pal.INK, w.pause_glyph, glyph_scale=0.42)


FRAMES = {
    "main_rope.png": main_rope,
    "main_enemy_stage_1.png": main_enemy_stage_1,
    "main_enemy_stage_2.png": main_enemy_stage_2,
    "main_enemy_stage_3.png": main_enemy_stage_3,
    "main_enemy_stage_4.png": main_enemy_stage_4,
    "main_enemy_stage_5_1.png": main_enemy_stage_5_1,
    "main_enemy_stage_5_2.png": main_enemy_stage_5_2,
    "main_enemy_stage_6.png": main_enemy_stage_6,
    "main_enemy_stage_7.png": main_enemy_stage_7,
    "main_effect_star.png": main_effect_star,
    "main_effect_broken.png": main_effect_broken,
    "main_mark_line.png": main_mark_line,
    "main_mark_line_broken.png": main_mark_line_broken,
    "main_mark_best.png": main_mark_best,
    "main_gauge.png": main_gauge,
    "main_pause.png": main_pause,
}
