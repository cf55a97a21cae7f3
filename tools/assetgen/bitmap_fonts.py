"""Bitmap fonts (AngelCode text format, one page PNG each) cut from the main font.

    python3 -m assetgen.bitmap_fonts OUT_DIR

The labels that use them show numbers only, so each font holds the digits, "/", "+" and the
space. Glyphs are white, so a label's colour tints them. The score, drawn over every skin's
background (white, black and colours between), is a dark face in a white band with a thin dark
edge: the face reads on light backgrounds, the band on dark ones, and the edge keeps the band
from melting into white. Its glyph boxes are those of a plain outline of the same reach, so the
label keeps its size. Digits share one advance, so a changing number does
not shift its neighbours, and the line box is centred on the digits, so a label placed by its
centre shows its digits centred.
"""

import os
import sys

from PIL import Image, ImageDraw, ImageFont

from . import palette as pal

CHARACTERS = " 0123456789/+"
DIGITS = "0123456789"
SUPERSAMPLE = 4
PAGE_PADDING = 2


class FontSpec:
    """`tracking_pt` is the room between the ink of neighbouring glyphs (negative: overlap)."""

    def __init__(self, name, size_pt, bold_pt, outline_pt=0.0, tracking_pt=0.0, edge_pt=0.0):
        self.name = name
        self.size_px = int(round(size_pt * pal.CONTENT_SCALE))
        self.bold = bold_pt * pal.CONTENT_SCALE
        self.outline = outline_pt * pal.CONTENT_SCALE
        self.tracking = tracking_pt * pal.CONTENT_SCALE
        # > 0: a dark face in a white band, this thick a dark edge outside (within the outline).
        self.edge = edge_pt * pal.CONTENT_SCALE


FONTS = [
    # The score during play and in the tutorial: large, heavy, outlined.
    FontSpec("score_large_font", size_pt=34.0, bold_pt=1.1, outline_pt=1.6, tracking_pt=-0.5,
             edge_pt=0.5),
    # Stage numbers on the 51-point stage buttons; up to three digits fit without squeezing.
    FontSpec("select_stage_font", size_pt=24.0, bold_pt=0.7, tracking_pt=1.0),
    # The clear count under the number ("7/10", "100+").
    FontSpec("select_count_font", size_pt=11.0, bold_pt=0.4, tracking_pt=0.6),
]


def _render(spec, ch):
    """The glyph at pixel size: (image, left of its box from the pen, top from the baseline)."""
    s = SUPERSAMPLE
    font = ImageFont.truetype(pal.MAIN_FONT_PATH, spec.size_px * s)
    reach = int(round((spec.bold + spec.outline) * s))
    pad = -(-(spec.size_px * s // 2 + reach) // s) * s
    size = (spec.size_px * s * 2 + pad * 2, spec.size_px * s * 2 + pad * 2)
    baseline = pad + spec.size_px * s
    fill_mask = Image.new("L", size, 0)
    ImageDraw.Draw(fill_mask).text((pad, baseline), ch, font=font, fill=255, anchor="ls",
                                   stroke_width=int(round(spec.bold * s)), stroke_fill=255)
    fine = Image.new("RGBA", size, (255, 255, 255, 0))

    def layer(stroke, colour, mask=None):
        nonlocal fine
        if mask is None:
            mask = Image.new("L", size, 0)
            ImageDraw.Draw(mask).text((pad, baseline), ch, font=font, fill=255, anchor="ls",
                                      stroke_width=stroke, stroke_fill=255)
        ink = Image.new("RGBA", size, colour + (0,))
        ink.putalpha(mask)
        fine = Image.alpha_composite(fine, ink)

    if spec.outline > 0:
        layer(reach, pal.INK)
    if spec.edge > 0:
        layer(reach - int(round(spec.edge * s)), pal.WHITE)
        layer(0, pal.INK, fill_mask)
    else:
        layer(0, pal.WHITE, fill_mask)
    small = fine.convert("RGBa").resize((size[0] // s, size[1] // s), Image.BOX).convert("RGBA")
    box = small.getchannel("A").getbbox()
    if box is None:
        return None, 0, 0
    glyph = small.crop(box)
    return glyph, box[0] - pad // s, box[1] - baseline // s


def _pack(glyphs):
    """Rows of glyphs in character order on the narrowest power-of-two page that keeps the
    page no taller than it is wide."""
    for width in (64, 128, 256, 512, 1024):
        x = y = row = 0
        spots = {}
        for ch, (img, _, _) in glyphs.items():
            if img is None:
                continue
            w, h = img.size
            if x + w > width:
                x, y, row = 0, y + row + PAGE_PADDING, 0
            spots[ch] = (x, y)
            x += w + PAGE_PADDING
            row = max(row, h)
        height = -(-(y + row) // 8) * 8
        if height <= width:
            return width, height, spots
    raise SystemExit("glyphs do not fit on a 1024-pixel page")


def build(spec, out_dir):
    glyphs = {ch: _render(spec, ch) for ch in CHARACTERS}
    digit_width = max(glyphs[d][0].size[0] for d in DIGITS)
    cap_top = -min(glyphs[d][2] for d in DIGITS)
    digit_below = max(glyphs[d][2] + glyphs[d][0].size[1] for d in DIGITS)
    margin = max(2, int(round(spec.size_px * 0.08)))
    base = margin + cap_top
    line_height = base + digit_below + margin
    tracking = int(round(spec.tracking))
    side = int(round(spec.size_px * 0.04))

    width, height, spots = _pack(glyphs)
    page = Image.new("RGBA", (width, height), (255, 255, 255, 0))
    for ch, (x, y) in spots.items():
        page.paste(glyphs[ch][0], (x, y))
    page_name = spec.name + ".png"
    page.save(os.path.join(out_dir, page_name), optimize=False, compress_level=9)

    lines = [
        'info face="VL Gothic" size=%d bold=1 italic=0 charset="" unicode=1 stretchH=100 '
        "smooth=1 aa=1 padding=0,0,0,0 spacing=%d,%d outline=%d"
        % (spec.size_px, PAGE_PADDING, PAGE_PADDING, int(round(spec.outline))),
        "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0"
        % (line_height, base, width, height),
        'page id=0 file="%s"' % page_name,
        "chars count=%d" % len(CHARACTERS),
    ]
    for ch in CHARACTERS:
        img, left, top = glyphs[ch]
        if ch == " ":
            advance = digit_width // 2 + tracking
            lines.append("char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 "
                         "xadvance=%d page=0 chnl=15" % advance)
            continue
        x, y = spots[ch]
        w, h = img.size
        if ch in DIGITS:
            # Centred in the shared digit cell.
            xoffset = (digit_width - w) // 2
            advance = digit_width + tracking
        else:
            xoffset = side
            advance = w + 2 * side + tracking
        lines.append("char id=%d x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d "
                     "xadvance=%d page=0 chnl=15"
                     % (ord(ch), x, y, w, h, xoffset, base + top, advance))
    with open(os.path.join(out_dir, spec.name + ".fnt"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    print("%s.fnt: %d glyphs, line %d px, page %dx%d"
          % (spec.name, len(CHARACTERS), line_height, width, height))


def main(argv):
    if len(argv) != 2:
        raise SystemExit(__doc__)
    os.makedirs(argv[1], exist_ok=True)
    for spec in FONTS:
        build(spec, argv[1])


if __name__ == "__main__":
    main(sys.argv)
