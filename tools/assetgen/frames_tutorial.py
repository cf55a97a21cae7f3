"""The tutorial: its buttons, hints, finger, bumpers and overlays (play field is white)."""

from . import palette as pal
from . import widgets as w
from .canvas import Canvas
from .frames_run import tap_to_start

HINT_SIZE = (270.0, 36.0)
FINGER_SIZE = (64.0, 84.0)
# Bumpers are stretched across the screen; their stripes are drawn light so that the pink
# flash the code tints them with shows.
BUMPER_SIZE = (160.0, 16.0)
HELP_SIZE = (290.0, 230.0)
SKIP_CHOICE_SIZE = (120.0, 48.0)


def tutorial_btn_skip():
    c = Canvas(86.0, 32.0)
    w.pill(c, (0, 0, 86.0, 32.0), pal.INK, lip=3.0)
    c.text(43.0, 14.5, "スキップ", 14.0, pal.WHITE, bold=0.3)
    return c


def tutorial_text_tutorial():
    return w.label(124.0, 26.0, "チュートリアル", 14.0, colour=pal.RED)


def _finger(pressing):
    width, height = FINGER_SIZE
    c = Canvas(width, height)
    cx = 23.0
    tip_y = 16.0 if pressing else 6.0
    if pressing:
        for r, alpha in ((9.0, 120), (15.0, 70)):
            c.ring(cx, tip_y, r, 2.2, pal.INK_SOFT + (alpha,))
    w.hand(c, cx, tip_y, 58.0, pal.WHITE, pal.INK)
    return c


def _hint(text):
    return w.label(*HINT_SIZE, text, 15.0)


def _bumper(top):
    width, height = BUMPER_SIZE
    c = Canvas(width, height)
    c.rect((0, 0, width, height), (226, 226, 230))
    stripe = 10.0
    x = -height
    while x < width + height:
        c.polygon([(x, height), (x + stripe, height), (x + stripe + height, 0.0),
                   (x + height, 0.0)], (196, 196, 202))
        x += stripe * 2.0
    edge = 3.0
    if top:
        c.rect((0, height - edge, width, height), pal.INK_SOFT)
    else:
        c.rect((0, 0, width, edge), pal.INK_SOFT)
    return c


def _result(text, colour):
    return w.caption(150.0, 60.0, text, 38.0, colour=colour, outline_colour=pal.WHITE,
                     outline=3.0, bold=0.8)


def _help_row(c, y, number, text, draw_icon):
    c.circle(26.0, y, 12.0, pal.RED)
    c.text(26.0, y + 0.5, number, 14.0, pal.WHITE, bold=0.3)
    draw_icon(c, 70.0, y)
    c.text(182.0, y, text, 15.0, pal.INK, bold=0.3, line_gap=0.3)


def _icon_touch(c, x, y):
    w.hand(c, x - 6.0, y - 16.0, 36.0, pal.WHITE, pal.INK, pressing=True)
    w.arrow(c, x + 20.0, y + 14.0, y - 18.0, 3.5, pal.GREEN)


def _icon_release(c, x, y):
    w.hand(c, x - 6.0, y - 22.0, 36.0, pal.WHITE, pal.INK)
    w.arrow(c, x + 20.0, y - 18.0, y + 14.0, 3.5, pal.RED)


def _icon_gap(c, x, y):
    c.rect((x - 6.0, y - 30.0, x + 6.0, y - 9.0), pal.INK, 1.5)
    c.rect((x - 6.0, y + 9.0, x + 6.0, y + 30.0), pal.INK, 1.5)
    pts = w.wave_points(x - 28.0, x + 24.0, y, 3.0, 0.5, steps=30)
    w.rope_curve(c, pts, 4.0, [pal.RED])


def tutorial_help():
    width, height = HELP_SIZE
    c = w.dialog(width, height)
    rows = [("1", "画面をタッチしている間\nロープがのぼる", _icon_touch),
            ("2", "指をはなすと\nロープがおちる", _icon_release),
            ("3", "障害物のすき間を\nくぐりぬけよう！", _icon_gap)]
    row_h = (height - 16.0) / len(rows)
    for i, (number, text, icon) in enumerate(rows):
        y = 8.0 + row_h * (i + 0.5)
        _help_row(c, y, number, text, icon)
        if i > 0:
            c.rect((16.0, 8.0 + row_h * i - 0.75, width - 16.0, 8.0 + row_h * i + 0.75),
                   pal.PAPER_EDGE)
    return c


FRAMES = {
    "tutorial_btn_skip.png": tutorial_btn_skip,
    "tutorial_text_tutorial.png": tutorial_text_tutorial,
    "tutorial_finger_1.png": lambda: _finger(False),
    "tutorial_finger_2.png": lambda: _finger(True),
    "tutorial_text_top.png": lambda: _hint("指をはなすと下がるよ"),
    "tutorial_text_bottom.png": lambda: _hint("画面にタッチすると上がるよ"),
    "tutorial_text_enemy.png": lambda: _hint("すき間をくぐりぬけよう！"),
    "tutorial_bumper_top.png": lambda: _bumper(top=True),
    "tutorial_bumper_bottom.png": lambda: _bumper(top=False),
    "tutorial_result_success.png": lambda: _result("成功！", pal.GREEN),
    "tutorial_result_fail.png": lambda: _result("失敗…", pal.RED),
    "tutorial_help.png": tutorial_help,
    "tutorial_help_title.png": lambda: w.caption(200.0, 44.0, "あそびかた", 30.0),
    "tutorial_help_start.png": tap_to_start,
    "tutorial_skip_text.png": lambda: w.caption(300.0, 36.0, "チュートリアルをスキップしますか？",
                                                 17.0),
    "tutorial_skip_btn_no.png": lambda: w.secondary_button(*SKIP_CHOICE_SIZE, "いいえ", 19.0),
    "tutorial_skip_btn_yes.png": lambda: w.button(*SKIP_CHOICE_SIZE, pal.RED, "はい", 19.0),
    "tutorial_text_success.png": lambda: w.caption(
        300.0, 80.0, "チュートリアル終了！\nさあ、ステージに挑戦しよう", 20.0),
    "tutorial_btn_game.png": lambda: w.button(200.0, 56.0, pal.GREEN, "つぎへ", 22.0,
                                              glyph=w.forward_glyph, glyph_size=16.0),
}
