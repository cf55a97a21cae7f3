"""Screens around a run: the pre-game help, the revive offer, the result and the prompt."""

from . import palette as pal
from . import widgets as w
from .canvas import Canvas

# The help picture stands with its centre at 1.65 of its height; kept at 130 points it ends
# below the clear-count line under the stage number at 0.75 of a 480-point screen.
HELP_SIZE = (280.0, 130.0)
TAP_TO_START_SIZE = (240.0, 40.0)

# The result panel covers the whole screen, whatever its height, because the buttons on it are
# placed at fractions of the screen height.
RESULT_PANEL_SIZE = (320.0, 768.0)
HOME_BUTTON = 36.0
GO_ON_BUTTON_SIZE = (220.0, 64.0)
SELECT_BUTTON_SIZE = (180.0, 44.0)
# The revive disk: the ring is the 10 % band left around the black disk at scale 0.8.
DISK = 120.0
PLAY_MARK = 48.0
SKIP_BUTTON_SIZE = (140.0, 40.0)

# The prompt frame keeps a 300 x 250 band, 10 points above its bottom, for the host's
# rectangle advert; the buttons sit 292.5 above the bottom and the question 27.5 below the top.
SPLASH_FRAME_SIZE = (310.0, 370.0)
SPLASH_AD_BAND = (300.0, 250.0)
SPLASH_QUESTION_SIZE = (290.0, 44.0)
SPLASH_BUTTON_SIZE = (130.0, 46.0)


def _mini_scene(c, x0, caption, rising, hand_pressing):
    """Half of the help picture: a hand, the rope it steers and an arrow."""
    half = HELP_SIZE[0] / 2.0
    steps = [i / 40.0 for i in range(41)]
    if rising:
        pts = [(x0 + 46.0 + t * 52.0, 76.0 - 50.0 * t ** 1.6) for t in steps]
    else:
        pts = [(x0 + 46.0 + t * 52.0, 26.0 + 50.0 * t ** 1.6) for t in steps]
    w.rope_curve(c, pts, 5.0, [pal.INK])
    if rising:
        w.arrow(c, x0 + 116.0, 76.0, 24.0, 4.0, pal.GREEN)
    else:
        w.arrow(c, x0 + 116.0, 24.0, 76.0, 4.0, pal.RED)
    w.hand(c, x0 + 24.0, 44.0 if hand_pressing else 34.0, 36.0, pal.WHITE, pal.INK,
           pressing=hand_pressing)
    c.text(x0 + half / 2.0, 110.0, caption, 15.0, pal.INK, bold=0.3)


def help_help():
    width, height = HELP_SIZE
    c = w.dialog(width, height)
    c.rect((width / 2.0 - 0.75, 14.0, width / 2.0 + 0.75, height - 14.0), pal.PAPER_EDGE)
    _mini_scene(c, 0.0, "タッチ中はのぼる", rising=True, hand_pressing=True)
    _mini_scene(c, width / 2.0, "はなすとおちる", rising=False, hand_pressing=False)
    return c


def tap_to_start():
    return w.caption(*TAP_TO_START_SIZE, "タップでスタート", 24.0)


def help_warning():
    width, height = 200.0, 40.0
    c = Canvas(width, height)
    c.rect((0, 0, width, height), pal.INK, height / 2.0)
    c.rect((2.0, 2.0, width - 2.0, height - 2.0), pal.YELLOW, height / 2.0 - 2.0)
    tx, ty = 58.0, height / 2.0
    c.polygon([(tx, ty - 12.0), (tx + 13.0, ty + 10.0), (tx - 13.0, ty + 10.0)], pal.INK)
    w.exclamation_glyph(c, tx, ty + 1.5, 13.0, pal.YELLOW)
    c.text(tx + 62.0, ty, "ちゅうい", 20.0, pal.INK, bold=0.45)
    return c


def help_text_revive():
    return w.caption(290.0, 52.0, "ミスした場所から再開します\nしばらくの間はむてき！", 16.0)


def ending_bg():
    c = Canvas(*RESULT_PANEL_SIZE)
    c.rect((0, 0) + RESULT_PANEL_SIZE, pal.PAPER)
    return c


def ending_btn_home():
    return w.round_icon(HOME_BUTTON, pal.INK, w.home_glyph, glyph_scale=0.5)


def _next(pressed):
    return w.button(*GO_ON_BUTTON_SIZE, pal.GREEN, "次のステージへ", 20.0, pressed=pressed,
                    glyph=w.forward_glyph, glyph_size=16.0)


def _retry(pressed):
    return w.button(*GO_ON_BUTTON_SIZE, pal.ORANGE, "もう一度", 22.0, pressed=pressed,
                    glyph=w.retry_glyph, glyph_size=24.0)


def ending_btn_select_stage():
    return w.secondary_button(*SELECT_BUTTON_SIZE, "ステージ選択", 16.0)


def ending_disk():
    c = Canvas(DISK, DISK)
    c.circle(DISK / 2.0, DISK / 2.0, DISK / 2.0, pal.TINTABLE)
    return c


def ending_mark_play():
    c = Canvas(PLAY_MARK, PLAY_MARK)
    w.play_glyph(c, PLAY_MARK / 2.0, PLAY_MARK / 2.0, PLAY_MARK * 0.8, pal.WHITE)
    return c


def ending_btn_skip():
    return w.secondary_button(*SKIP_BUTTON_SIZE, "スキップ", 16.0)


def splash_frame():
    width, height = SPLASH_FRAME_SIZE
    c = w.dialog(width, height)
    band_w, band_h = SPLASH_AD_BAND
    bottom = height - 10.0
    c.rect(((width - band_w) / 2.0, bottom - band_h, (width + band_w) / 2.0, bottom),
           (246, 246, 248), 6.0)
    return c


def _question(text):
    c = Canvas(*SPLASH_QUESTION_SIZE)
    c.text(SPLASH_QUESTION_SIZE[0] / 2.0, SPLASH_QUESTION_SIZE[1] / 2.0, text, 15.0, pal.INK,
           bold=0.25, line_gap=0.3)
    return c


FRAMES_HELP = {
    "help_help.png": help_help,
    "help_text_taptostart.png": tap_to_start,
    "help_warning.png": help_warning,
    "help_text_revive.png": help_text_revive,
}

FRAMES_ENDING = {
    "ending_bg.png": ending_bg,
    "ending_btn_home.png": ending_btn_home,
    "ending_btn_next_1.png": lambda: _next(False),
    "ending_btn_next_2.png": lambda: _next(True),
    "ending_btn_retry_1.png": lambda: _retry(False),
    "ending_btn_retry_2.png": lambda: _retry(True),
    "ending_btn_select_stage.png": ending_btn_select_stage,
    "ending_disk.png": ending_disk,
    "ending_mark_play.png": ending_mark_play,
    "ending_btn_skip.png": ending_btn_skip,
}

FRAMES_SPLASH = {
    "splash_frame.png": splash_frame,
    "splash_str_tweet.png": lambda: _question("この結果をツイートしますか？"),
    "splash_str_review.png": lambda: _question("楽しんでもらえていますか？\nレビューで応援してください！"),
    "splash_str_ranking.png": lambda: _question("ランキングを見てみますか？"),
    "splash_str_unlock.png": lambda: _question("次のステージがあそべます！\n挑戦しますか？"),
    "splash_btn_yes.png": lambda: w.button(*SPLASH_BUTTON_SIZE, pal.GREEN, "はい", 20.0),
    "splash_btn_no.png": lambda: w.secondary_button(*SPLASH_BUTTON_SIZE, "いいえ", 20.0),
}
