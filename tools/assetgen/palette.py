"""The colours and the font shared by every picture, so all screens speak one visual language."""

MAIN_FONT_PATH = "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf"

# Art is authored at twice the design point size.
CONTENT_SCALE = 2

WHITE = (255, 255, 255)
# Frames that the code tints are drawn white, so the tint becomes their colour.
TINTABLE = WHITE

INK = (40, 40, 46)
INK_SOFT = (96, 96, 104)
PAPER = (255, 255, 255)
PAPER_EDGE = (218, 218, 224)
BUTTON_GREY = (232, 232, 236)
BEST_GREY = (127, 127, 127)

RED = (232, 64, 72)
ORANGE = (255, 146, 28)
YELLOW = (255, 204, 46)
GREEN = (22, 170, 92)
BLUE = (40, 140, 230)
SKY = (44, 170, 236)
GOLD = (250, 180, 20)

# The rope colours of the skins, used where a picture shows a rainbow rope.
ROPE_RAINBOW = [
    (255, 0, 0),
    (255, 128, 0),
    (255, 204, 0),
    (0, 153, 76),
    (0, 0, 255),
    (102, 0, 204),
    (204, 0, 102),
]


def darker(colour, amount=0.78):
    """The shade used for a flat button's lip and its pressed state."""
    return tuple(int(round(c * amount)) for c in colour[:3])
