"""Pop-ups over a run: pause, the two lock dialogs and the skin board with its button parts."""

from . import palette as pal
from . import widgets as w
from .canvas import Canvas

# The pause frame stands with its centre at its own height; its two 50-point buttons, 15 apart,
# fill the middle and the header takes the band above them.
PAUSE_FRAME_SIZE = (260.0, 220.0)
PAUSE_BUTTON_SIZE = (200.0, 50.0)

# Lock dialogs: preview or title at 0.87 of the height, the two-line text at 0.67, two 44-point
# buttons 15 apart around 0.3.
LOCK_FRAME_SIZE = (280.0, 300.0)
LOCK_BUTTON_SIZE = (210.0, 44.0)

# Skin buttons: five to a row with 10 points between and 15 between rows; the board fits two
# rows, the title above them and the marker label in between.
SKIN_BUTTON = 44.0
SKIN_BUTTON_RADIUS = 9.0
SKIN_FRAME_WIDTH = 2.5
SKIN_BOARD_SIZE = (5 * (SKIN_BUTTON + 10.0) + 10.0, 176.0)


def pause_frame():
    width, height = PAUSE_FRAME_SIZE
    c = w.dialog(width, height)
    w.dialog_header(c, "ポーズ", 20.0, 26.0)
    return c


def pause_btn_game():
    return w.button(*PAUSE_BUTTON_SIZE, pal.GREEN, "ゲームにもどる", 18.0, glyph=w.play_glyph,
                    glyph_size=15.0)


def pause_title():
    return w.button(*PAUSE_BUTTON_SIZE, pal.BLUE, "タイトルへ", 18.0, glyph=w.home_glyph,
                    glyph_size=18.0)


def lock_popup_frame():
    return w.dialog(*LOCK_FRAME_SIZE)


def _video_badge(c, cx, cy, s, colour):
    c.circle(cx, cy, s / 2.0, colour)
    w.play_glyph(c, cx + s * 0.03, cy, s * 0.46, pal.ORANGE)


def lock_popup_btn_unlock():
    return w.button(*LOCK_BUTTON_SIZE, pal.ORANGE, "動画を見てアンロック", 15.0,
                    glyph=_video_badge, glyph_size=20.0)


def lock_popup_btn_close():
    return w.secondary_button(*LOCK_BUTTON_SIZE, "とじる", 16.0)


def skin_board():
    return w.dialog(*SKIN_BOARD_SIZE)


def skin_btn_base():
    c = Canvas(SKIN_BUTTON, SKIN_BUTTON)
    c.rect((0, 0, SKIN_BUTTON, SKIN_BUTTON), pal.TINTABLE, SKIN_BUTTON_RADIUS)
    return c


def skin_btn_frame():
    c = Canvas(SKIN_BUTTON, SKIN_BUTTON)
    c.rect_outline((0, 0, SKIN_BUTTON, SKIN_BUTTON), pal.TINTABLE, SKIN_FRAME_WIDTH,
                   SKIN_BUTTON_RADIUS)
    return c


def skin_btn_rope():
    """A short rope in flight, tinted with the skin's rope colour."""
    size = 30.0
    c = Canvas(size, size)
    pts = w.wave_points(3.5, 24.5, size / 2.0, 6.5, 1.0)
    w.rope_curve(c, pts, 3.6, [pal.TINTABLE])
    return c


def skin_btn_question():
    c = Canvas(24.0, 24.0)
    w.question_glyph(c, 12.0, 12.5, 22.0, pal.INK_SOFT)
    return c


def skin_btn_lock():
    """Shown over the rope of a skin that another stage has earned; a white rim keeps it
    readable on every base colour."""
    c = Canvas(22.0, 26.0)
    w.padlock_glyph(c, 11.0, 14.0, 22.0, pal.WHITE, hole=False)
    w.padlock_glyph(c, 11.0, 14.5, 17.0, pal.INK)
    return c


def skin_btn_notice():
    size = 20.0
    c = Canvas(size, size)
    c.circle(size / 2.0, size / 2.0, size / 2.0, pal.WHITE)
    c.circle(size / 2.0, size / 2.0, size / 2.0 - 1.5, pal.RED)
    c.text(size / 2.0, size / 2.0 + 0.5, "新", 11.0, pal.WHITE, bold=0.2)
    return c


MAIN_FRAMES = {
    "pause_frame.png": pause_frame,
    "pause_btn_game.png": pause_btn_game,
    "pause_title.png": pause_title,
    "lock_popup_frame.png": lock_popup_frame,
    "lock_popup_btn_unlock.png": lock_popup_btn_unlock,
    "lock_popup_btn_close.png": lock_popup_btn_close,
    "skin_board.png": skin_board,
    "skin_btn_question.png": skin_btn_question,
    "skin_btn_lock.png": skin_btn_lock,
}

SKIN_BUTTON_FRAMES = {
    "skin_btn_base.png": skin_btn_base,
    "skin_btn_frame.png": skin_btn_frame,
    "skin_btn_rope.png": skin_btn_rope,
    "skin_btn_notice.png": skin_btn_notice,
}
