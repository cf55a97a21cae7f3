"""Pieces that several pictures share: buttons, dialog panels, captions and small glyphs.

Sizes are in design points. Buttons are flat pills with a darker lip below; their pressed state
sinks onto the lip. Dialogs are white panels with a pale rim, shown over a dimmed screen.
"""

import math

from . import palette as pal
from .canvas import Canvas

BUTTON_LIP = 4.0
DIALOG_RADIUS = 14.0
DIALOG_RIM = 2.0


def pill(c, box, colour, lip=BUTTON_LIP, pressed=False):
    """A pill in `box`; answers the box of its face (where the caption goes)."""
    x0, y0, x1, y1 = box
    radius = (y1 - y0 - lip) / 2.0
    if pressed:
        face = (x0, y0 + lip, x1, y1)
        c.rect(face, pal.darker(colour, 0.88), radius)
        return face
    c.rect((x0, y0 + lip, x1, y1), pal.darker(colour), radius)
    face = (x0, y0, x1, y1 - lip)
    c.rect(face, colour, radius)
    return face


def centre(box):
    return ((box[0] + box[2]) / 2.0, (box[1] + box[3]) / 2.0)


def button(width, height, colour, caption, size, caption_colour=pal.WHITE, pressed=False,
           glyph=None, glyph_size=None):
    """A caption button; `glyph(c, cx, cy, size, colour)` may stand left of the caption."""
    c = Canvas(width, height)
    face = pill(c, (0, 0, width, height), colour, pressed=pressed)
    cx, cy = centre(face)
    bold = 0.35 if caption_colour == pal.WHITE else 0.25
    if glyph is None:
        c.text(cx, cy, caption, size, caption_colour, bold=bold)
        return c
    g = glyph_size or size
    gap = size * 0.35
    total = g + gap + Canvas.text_width(caption, size)
    left = cx - total / 2.0
    glyph(c, left + g / 2.0, cy, g, caption_colour)
    c.text(left + g + gap + Canvas.text_width(caption, size) / 2.0, cy, caption, size,
           caption_colour, bold=bold)
    return c


def secondary_button(width, height, caption, size, pressed=False):
    return button(width, height, pal.BUTTON_GREY, caption, size, caption_colour=pal.INK,
                  pressed=pressed)


def dialog(width, height):
    c = Canvas(width, height)
    c.rect((0, 0, width, height), pal.PAPER_EDGE, DIALOG_RADIUS)
    c.rect((DIALOG_RIM, DIALOG_RIM, width - DIALOG_RIM, height - DIALOG_RIM), pal.PAPER,
           DIALOG_RADIUS - DIALOG_RIM)
    return c


def dialog_header(c, text, size, y):
    c.text(c.width / 2.0, y, text, size, pal.INK, bold=0.3)


def caption(width, height, text, size, colour=pal.WHITE, outline_colour=pal.INK, bold=0.4,
            outline=None):
    """Lettering that stands on its own over any background: a fill ringed by an outline."""
    c = Canvas(width, height)
    ring = outline if outline is not None else max(1.2, size * 0.09)
    c.text(width / 2.0, height / 2.0, text, size, colour, bold=bold, outline=ring,
           outline_colour=outline_colour)
    return c


def label(width, height, text, size, colour=pal.INK, text_colour=pal.WHITE):
    """A rounded tag with a short text, for hints that stand over the play field."""
    c = Canvas(width, height)
    c.rect((0, 0, width, height), colour, height / 2.0)
    c.text(width / 2.0, height / 2.0, text, size, text_colour, bold=0.3)
    return c


def round_icon(size, colour, glyph, glyph_scale=0.5, rim=True):
    """A disc with a white glyph; the white rim keeps dark discs visible on dark screens."""
    c = Canvas(size, size)
    r = size / 2.0
    if rim:
        c.circle(r, r, r, pal.WHITE)
        c.circle(r, r, r - 2.0, colour)
    else:
        c.circle(r, r, r, colour)
    glyph(c, r, r, size * glyph_scale, pal.WHITE)
    return c


# Glyphs: each draws into a square of side `s` centred on (cx, cy). ------------------------


def play_glyph(c, cx, cy, s, colour):
    """A triangle pointing right, centred on its centroid so it looks centred in a disc."""
    h = s
    w = s * 0.9
    left = cx - w / 3.0
    c.polygon([(left, cy - h / 2.0), (left + w, cy), (left, cy + h / 2.0)], colour)


def pause_glyph(c, cx, cy, s, colour):
    w = s * 0.26
    gap = s * 0.22
    for x in (cx - gap / 2.0 - w, cx + gap / 2.0):
        c.rect((x, cy - s / 2.0, x + w, cy + s / 2.0), colour, w * 0.3)


def back_glyph(c, cx, cy, s, colour):
    w = s * 0.2
    c.line([(cx + s * 0.2, cy - s * 0.42), (cx - s * 0.25, cy), (cx + s * 0.2, cy + s * 0.42)],
           w, colour)


def forward_glyph(c, cx, cy, s, colour):
    w = s * 0.2
    c.line([(cx - s * 0.2, cy - s * 0.42), (cx + s * 0.25, cy), (cx - s * 0.2, cy + s * 0.42)],
           w, colour)


def home_glyph(c, cx, cy, s, colour):
    roof_top = cy - s * 0.48
    eave = cy - s * 0.02
    c.polygon([(cx, roof_top), (cx + s * 0.52, eave), (cx - s * 0.52, eave)], colour)
    c.rect((cx - s * 0.34, eave - 0.5, cx + s * 0.34, cy + s * 0.44), colour, s * 0.04)
    c.rect((cx - s * 0.1, cy + s * 0.12, cx + s * 0.1, cy + s * 0.44), None)


def retry_glyph(c, cx, cy, s, colour):
    """A circular arrow turning clockwise, open at the top."""
    r = s * 0.34
    width = s * 0.18
    start_deg, end_deg = -35.0, 235.0
    c.arc(cx, cy, r, start_deg, end_deg, width, colour)
    a = math.radians(end_deg)
    px, py = cx + r * math.cos(a), cy + r * math.sin(a)
    tx, ty = -math.sin(a), math.cos(a)
    nx, ny = math.cos(a), math.sin(a)
    length = s * 0.34
    c.polygon([(px + tx * length * 0.8, py + ty * length * 0.8),
               (px + nx * length * 0.6 - tx * length * 0.15,
                py + ny * length * 0.6 - ty * length * 0.15),
               (px - nx * length * 0.6 - tx * length * 0.15,
                py - ny * length * 0.6 - ty * length * 0.15)], colour)


def padlock_glyph(c, cx, cy, s, colour, opened=False, hole=True):
    """A padlock; opened, its shackle is lifted with only the right leg still in the body."""
    body_w = s * 0.78
    body_h = s * 0.56
    body_top = cy - s * 0.06
    shackle_r = s * 0.25
    shackle_w = s * 0.12
    lift = s * 0.16 if opened else 0.0
    shackle_cy = body_top - s * 0.12 - lift
    c.arc(cx, shackle_cy, shackle_r, 180, 360, shackle_w, colour)
    for side in (-1, 1):
        x = cx + side * shackle_r
        bottom = shackle_cy + s * 0.06 if opened and side < 0 else body_top + 1.0
        c.rect((x - shackle_w / 2.0, shackle_cy, x + shackle_w / 2.0, bottom), colour,
               shackle_w / 2.0 if opened and side < 0 else 0.0)
    c.rect((cx - body_w / 2.0, body_top, cx + body_w / 2.0, body_top + body_h), colour, s * 0.08)
    if hole:
        kx, ky = cx, body_top + body_h * 0.42
        c.circle(kx, ky, s * 0.07, None)
        c.rect((kx - s * 0.03, ky, kx + s * 0.03, ky + body_h * 0.32), None)


def star_points(cx, cy, outer, inner, tips=5, turn_deg=-90.0):
    pts = []
    for i in range(tips * 2):
        r = outer if i % 2 == 0 else inner
        a = math.radians(turn_deg + i * 180.0 / tips)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def star_glyph(c, cx, cy, s, colour):
    c.polygon(star_points(cx, cy + s * 0.04, s * 0.5, s * 0.21), colour)


def crown_glyph(c, cx, cy, s, colour):
    top = cy - s * 0.36
    base = cy + s * 0.22
    w = s * 0.5
    c.polygon([(cx - w, base), (cx - w, top + s * 0.12), (cx - w * 0.45, cy - s * 0.02),
               (cx, top), (cx + w * 0.45, cy - s * 0.02), (cx + w, top + s * 0.12),
               (cx + w, base)], colour)
    c.rect((cx - w, base + s * 0.06, cx + w, base + s * 0.2), colour, s * 0.03)
    for x in (cx - w, cx, cx + w):
        c.circle(x, top + (s * 0.12 if x != cx else 0.0), s * 0.07, colour)


def speaker_glyph(c, cx, cy, s, colour):
    left = cx - s * 0.45
    c.rect((left, cy - s * 0.14, left + s * 0.2, cy + s * 0.14), colour, s * 0.03)
    c.polygon([(left + s * 0.14, cy - s * 0.14), (left + s * 0.42, cy - s * 0.38),
               (left + s * 0.42, cy + s * 0.38), (left + s * 0.14, cy + s * 0.14)], colour)
    w = s * 0.09
    for r in (s * 0.2, s * 0.36):
        c.arc(left + s * 0.46, cy, r, -50, 50, w, colour)


def bird_glyph(c, cx, cy, s, colour):
    """A small songbird in flight, facing right: body, head, beak, raised wing and tail."""
    c.ellipse((cx - s * 0.34, cy - s * 0.06, cx + s * 0.26, cy + s * 0.32), colour)
    c.circle(cx + s * 0.22, cy - s * 0.04, s * 0.17, colour)
    c.polygon([(cx + s * 0.36, cy - s * 0.1), (cx + s * 0.54, cy - s * 0.02),
               (cx + s * 0.36, cy + s * 0.04)], colour)
    c.polygon([(cx - s * 0.2, cy + s * 0.06), (cx - s * 0.36, cy - s * 0.46),
               (cx - s * 0.02, cy - s * 0.3), (cx + s * 0.12, cy + s * 0.04)], colour)
    c.polygon([(cx - s * 0.26, cy + s * 0.08), (cx - s * 0.54, cy - s * 0.06),
               (cx - s * 0.46, cy + s * 0.14), (cx - s * 0.54, cy + s * 0.3),
               (cx - s * 0.22, cy + s * 0.24)], colour)


def question_glyph(c, cx, cy, s, colour):
    c.text(cx, cy, "？", s, colour, bold=s * 0.03)


def exclamation_glyph(c, cx, cy, s, colour):
    w = s * 0.18
    c.rect((cx - w / 2.0, cy - s * 0.42, cx + w / 2.0, cy + s * 0.14), colour, w / 2.0)
    c.circle(cx, cy + s * 0.33, w * 0.6, colour)


def rope_curve(c, points, thickness, colours, head=True):
    """A rope along `points`, coloured in bands, ending in a square head like the game's."""
    n = len(points)
    bands = len(colours)
    for i in range(bands):
        a = i * (n - 1) // bands
        b = (i + 1) * (n - 1) // bands
        c.line(points[a:b + 1], thickness, colours[i])
    if head:
        hx, hy = points[-1]
        h = thickness * 0.8
        c.rect((hx - h, hy - h, hx + h, hy + h), colours[-1], thickness * 0.15)


def wave_points(x0, x1, y_mid, amplitude, turns, steps=60, phase=0.0):
    pts = []
    for i in range(steps + 1):
        t = i / float(steps)
        pts.append((x0 + (x1 - x0) * t,
                    y_mid - amplitude * math.sin(phase + t * turns * 2.0 * math.pi)))
    return pts


def arrow(c, x, y_from, y_to, width, colour):
    """A vertical arrow from y_from to y_to (picture coordinates)."""
    head = width * 2.4
    direction = 1.0 if y_to > y_from else -1.0
    shaft_end = y_to - direction * head * 0.8
    c.line([(x, y_from), (x, shaft_end)], width, colour)
    c.polygon([(x - head * 0.75, shaft_end), (x + head * 0.75, shaft_end), (x, y_to)], colour)


def hand(c, cx, tip_y, s, fill, edge, pressing=False):
    """A hand pointing up with its index fingertip at (cx, tip_y); `s` is its height."""
    fw = s * 0.2
    outline = s * 0.05
    index = (cx - fw / 2.0, tip_y, cx + fw / 2.0, tip_y + s * 0.62)
    curled = []
    x = index[2] - s * 0.01
    for top in (0.36, 0.42, 0.5):
        curled.append((x, tip_y + s * top, x + fw * 0.92, tip_y + s * 0.74))
        x += fw * 0.86
    palm = (index[0] - s * 0.06, tip_y + s * 0.5, curled[-1][2], tip_y + s)
    thumb = (index[0] - s * 0.2, tip_y + s * 0.5, index[0] + s * 0.04, tip_y + s * 0.68)

    def silhouette(grow, colour):
        g = grow
        c.rect((index[0] - g, index[1] - g, index[2] + g, index[3] + g), colour, fw / 2.0 + g)
        for box in curled:
            c.rect((box[0] - g, box[1] - g, box[2] + g, box[3] + g), colour, fw * 0.46 + g)
        c.rect((palm[0] - g, palm[1] - g, palm[2] + g, palm[3] + g), colour, s * 0.16 + g)
        c.rect((thumb[0] - g, thumb[1] - g, thumb[2] + g, thumb[3] + g), colour,
               (thumb[3] - thumb[1]) / 2.0 + g)

    silhouette(outline, edge)
    silhouette(0.0, fill)
    seam = outline * 0.8
    for box in curled:
        c.rect((box[0] - seam / 2.0, box[1] + fw * 0.5, box[0] + seam / 2.0, box[1] + fw * 1.1),
               edge, seam / 2.0)
    c.rect((index[0] + outline * 0.2, thumb[1] + s * 0.02, index[0] + outline,
            thumb[3] - s * 0.02), edge)
    if pressing:
        for r, width in ((s * 0.16, s * 0.035), (s * 0.27, s * 0.03)):
            c.arc(cx, tip_y, r, 200, 340, width, edge)
