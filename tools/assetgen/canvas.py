"""A drawing surface measured in design points.

Shapes are drawn as hard-edged masks on a canvas SUPERSAMPLE times finer than the frame's pixels
and then averaged down, which gives every edge the same even anti-aliasing. Colours are laid on
through masks with true alpha compositing, so edges over transparency never darken.
"""

from PIL import Image, ImageDraw, ImageFilter, ImageFont

from . import palette

SUPERSAMPLE = 4
# Canvas pixels per design point.
SCALE = palette.CONTENT_SCALE * SUPERSAMPLE

_fonts = {}


def main_font(size_pt):
    """The main font at a size in points, measured on the fine canvas."""
    key = int(round(size_pt * SCALE))
    if key not in _fonts:
        _fonts[key] = ImageFont.truetype(palette.MAIN_FONT_PATH, key)
    return _fonts[key]


def _px(value):
    return int(round(value * SCALE))


class Canvas:
    """Points with x to the right and y downwards (picture coordinates)."""

    def __init__(self, width_pt, height_pt):
        self.width = width_pt
        self.height = height_pt
        self.pixel_size = (
            int(round(width_pt * palette.CONTENT_SCALE)),
            int(round(height_pt * palette.CONTENT_SCALE)),
        )
        fine = (self.pixel_size[0] * SUPERSAMPLE, self.pixel_size[1] * SUPERSAMPLE)
        self.image = Image.new("RGBA", fine, (255, 255, 255, 0))

    # Masks -------------------------------------------------------------------------------

    def _mask(self):
        return Image.new("L", self.image.size, 0)

    def _paint(self, mask, colour):
        """Lays `colour` (RGB or RGBA) over the canvas where the mask is set."""
        box = mask.getbbox()
        if box is None:
            return
        rgba = tuple(colour) + ((255,) if len(colour) == 3 else ())
        region = mask.crop(box)
        if rgba[3] != 255:
            region = region.point(lambda v, a=rgba[3]: v * a // 255)
        layer = Image.new("RGBA", region.size, rgba[:3] + (0,))
        layer.putalpha(region)
        base = self.image.crop(box)
        self.image.paste(Image.alpha_composite(base, layer), box[:2])

    def _cut(self, mask):
        """Makes the canvas transparent where the mask is set."""
        box = mask.getbbox()
        if box is None:
            return
        base = self.image.crop(box)
        alpha = base.getchannel("A")
        keep = Image.eval(mask.crop(box), lambda v: 255 - v)
        alpha = Image.composite(alpha, Image.new("L", alpha.size, 0), keep)
        base.putalpha(alpha)
        self.image.paste(base, box[:2])

    def _apply(self, draw_mask, colour):
        mask = self._mask()
        draw_mask(ImageDraw.Draw(mask))
        if colour is None:
            self._cut(mask)
        else:
            self._paint(mask, colour)

    # Shapes (colour None cuts a hole) ---------------------------------------------------

    def rect(self, box, colour, radius=0.0):
        x0, y0, x1, y1 = (_px(v) for v in box)
        r = _px(radius)

        def draw(d):
            if r > 0:
                d.rounded_rectangle((x0, y0, x1 - 1, y1 - 1), radius=r, fill=255)
            else:
                d.rectangle((x0, y0, x1 - 1, y1 - 1), fill=255)

        self._apply(draw, colour)

    def rect_outline(self, box, colour, width, radius=0.0):
        x0, y0, x1, y1 = (_px(v) for v in box)
        self._apply(
            lambda d: d.rounded_rectangle(
                (x0, y0, x1 - 1, y1 - 1), radius=_px(radius), outline=255, width=_px(width)
            ),
            colour,
        )

    def ellipse(self, box, colour):
        x0, y0, x1, y1 = (_px(v) for v in box)
        self._apply(lambda d: d.ellipse((x0, y0, x1 - 1, y1 - 1), fill=255), colour)

    def circle(self, cx, cy, r, colour):
        self.ellipse((cx - r, cy - r, cx + r, cy + r), colour)

    def ring(self, cx, cy, r, width, colour):
        x0, y0, x1, y1 = (_px(v) for v in (cx - r, cy - r, cx + r, cy + r))
        self._apply(
            lambda d: d.ellipse((x0, y0, x1 - 1, y1 - 1), outline=255, width=_px(width)), colour
        )

    def arc(self, cx, cy, r, start_deg, end_deg, width, colour):
        """Angles in degrees clockwise from 3 o'clock."""
        x0, y0, x1, y1 = (_px(v) for v in (cx - r, cy - r, cx + r, cy + r))
        self._apply(
            lambda d: d.arc((x0, y0, x1 - 1, y1 - 1), start_deg, end_deg, fill=255,
                            width=_px(width)),
            colour,
        )

    def polygon(self, points, colour):
        pts = [(_px(x), _px(y)) for x, y in points]
        self._apply(lambda d: d.polygon(pts, fill=255), colour)

    def line(self, points, width, colour, round_caps=True):
        """A polyline with round joints, so curves drawn from short pieces stay smooth."""
        pts = [(_px(x), _px(y)) for x, y in points]
        w = _px(width)

        def draw(d):
            d.line(pts, fill=255, width=w)
            if round_caps:
                r = w / 2.0
                for x, y in pts:
                    d.ellipse((x - r, y - r, x + r, y + r), fill=255)

        self._apply(draw, colour)

    # Text ---------------------------------------------------------------------------------

    def text(self, x, y, text, size, colour, bold=0.0, outline=0.0, outline_colour=None,
             line_gap=0.25):
        """Text centred on (x, y); several lines split at '\\n', each centred.

        `bold` thickens the letters by that many points on every side; `outline` rings them
        with `outline_colour` that many points further out.
        """
        font = main_font(size)
        lines = text.split("\n")
        line_height = size * (1.0 + line_gap)
        top = y - line_height * (len(lines) - 1) / 2.0
        spots = [(x, top + i * line_height, line) for i, line in enumerate(lines)]
        if outline > 0:
            self._text_mask(spots, font, bold + outline, outline_colour)
        self._text_mask(spots, font, bold, colour)

    def _text_mask(self, spots, font, stroke, colour):
        def draw(d):
            for x, y, line in spots:
                d.text((_px(x), _px(y)), line, font=font, fill=255, anchor="mm",
                       stroke_width=_px(stroke), stroke_fill=255)

        self._apply(draw, colour)

    @staticmethod
    def text_width(text, size):
        """Width in points of the widest line of `text`."""
        font = main_font(size)
        return max(font.getlength(line) for line in text.split("\n")) / SCALE

    # Output -------------------------------------------------------------------------------

    def finish(self):
        """The frame at its pixel size, with transparent pixels carrying their neighbours'
        colour so that filtered drawing shows no dark seams."""
        small = self.image.convert("RGBa").resize(self.pixel_size, Image.BOX)
        frame = small.convert("RGBA")
        spread = small.filter(ImageFilter.BoxBlur(2)).convert("RGBA")
        spread.putalpha(0)
        clear = frame.getchannel("A").point(lambda a: 255 if a == 0 else 0)
        return Image.composite(spread, frame, clear)
