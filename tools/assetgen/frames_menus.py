"""The title screen and the stage select, both on white."""

from . import palette as pal
from . import widgets as w
from .canvas import Canvas

TITLE_SIZE = (300.0, 150.0)
PLAY_BUTTON_SIZE = (200.0, 72.0)
# The tutorial icon stands 0.6 of its width from the left edge at 0.95 of the screen height, so
# it must stay under 48 points tall to clear the top on the shortest screen.
TUTORIAL_ICON_SIZE = (92.0, 36.0)
# Sound, leaderboard and share sit 80 points apart.
ROUND_ICON = 60.0

# The select title sits level with the back button; the hint under it must end above the grid,
# which starts at 0.85 of the screen height: back + 1.25 x title + hint fit in 0.15 x 480.
BACK_BUTTON = 32.0
SELECT_TITLE_SIZE = (220.0, 28.0)
SELECT_TEXT_SIZE = (280.0, 16.0)
STAGE_BUTTON = 51.0
STAGE_BUTTON_RADIUS = 9.0
STAGE_BUTTON_RIM = (200, 200, 200)


def title_title():
    width, height = TITLE_SIZE
    c = Canvas(width, height)
    rope = w.wave_points(14.0, width - 22.0, 44.0, 20.0, 1.15, steps=120, phase=0.2)
    w.rope_curve(c, rope, 9.0, pal.ROPE_RAINBOW)
    c.text(width / 2.0, 108.0, "トワインステップ", 34.0, pal.INK, bold=0.9)
    c.text(width / 2.0, 140.0, "ワンタッチでロープをあやつれ！", 12.0, pal.INK_SOFT, bold=0.15)
    return c


def _play_button(pressed):
    return w.button(*PLAY_BUTTON_SIZE, pal.RED, "スタート", 28.0, pressed=pressed,
                    glyph=w.play_glyph, glyph_size=24.0)


def title_btn_play_1():
    return _play_button(pressed=False)


def title_btn_play_2():
    return _play_button(pressed=True)


def title_icon_tutorial():
    return w.button(*TUTORIAL_ICON_SIZE, pal.BLUE, "あそびかた", 14.0)


def _round_icon(colour, glyph, scale=0.52):
    return w.round_icon(ROUND_ICON, colour, glyph, glyph_scale=scale, rim=False)


def title_icon_sound():
    return _round_icon(pal.ORANGE, w.speaker_glyph)


def title_icon_twitter():
    return _round_icon(pal.SKY, w.bird_glyph, 0.6)


def title_icon_ranking():
    return _round_icon(pal.GOLD, w.crown_glyph)


def select_title():
    c = Canvas(*SELECT_TITLE_SIZE)
    c.text(SELECT_TITLE_SIZE[0] / 2.0, SELECT_TITLE_SIZE[1] / 2.0, "ステージ選択", 22.0, pal.INK,
           bold=0.5)
    return c


def select_text():
    c = Canvas(*SELECT_TEXT_SIZE)
    c.text(SELECT_TEXT_SIZE[0] / 2.0, SELECT_TEXT_SIZE[1] / 2.0,
           "あそぶステージをタップしてね", 12.0, pal.INK_SOFT, bold=0.1)
    return c


def select_btn_back():
    return w.round_icon(BACK_BUTTON, pal.INK, w.back_glyph, glyph_scale=0.45)


def select_btn_stage_back():
    """White for tinting, with a grey rim that tints to a darker edge of the button's colour,
    so even a white button shows on the white screen."""
    c = Canvas(STAGE_BUTTON, STAGE_BUTTON)
    c.rect((0, 0, STAGE_BUTTON, STAGE_BUTTON), STAGE_BUTTON_RIM, STAGE_BUTTON_RADIUS)
    inset = 1.5
    c.rect((inset, inset, STAGE_BUTTON - inset, STAGE_BUTTON - inset), pal.TINTABLE,
           STAGE_BUTTON_RADIUS - inset)
    return c


def select_btn_stage_locked():
    """A padlock for the grey button of a stage that cannot be opened yet."""
    c = Canvas(24.0, 28.0)
    w.padlock_glyph(c, 12.0, 16.0, 24.0, pal.WHITE)
    return c


def select_btn_stage_unlocked():
    """An open padlock with a play badge on the black button: a video opens this stage."""
    c = Canvas(34.0, 32.0)
    w.padlock_glyph(c, 14.0, 17.5, 24.0, pal.WHITE, opened=True)
    c.circle(25.0, 23.5, 8.0, pal.WHITE)
    c.circle(25.0, 23.5, 6.6, pal.ORANGE)
    w.play_glyph(c, 25.6, 23.5, 6.6, pal.WHITE)
    return c


FRAMES_TITLE = {
    "title_title.png": title_title,
    "title_btn_play_1.png": title_btn_play_1,
    "title_btn_play_2.png": title_btn_play_2,
    "title_icon_tutorial.png": title_icon_tutorial,
    "title_icon_sound.png": title_icon_sound,
    "title_icon_twitter.png": title_icon_twitter,
    "title_icon_ranking.png": title_icon_ranking,
}

FRAMES_SELECT = {
    "select_title.png": select_title,
    "select_text.png": select_text,
    "select_btn_back.png": select_btn_back,
    "select_btn_stage_back.png": select_btn_stage_back,
    "select_btn_stage_locked.png": select_btn_stage_locked,
    "select_btn_stage_unlocked.png": select_btn_stage_unlocked,
}
