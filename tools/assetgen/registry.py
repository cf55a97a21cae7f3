"""Every frame the game names, by frame name. A frame that two sheets carry is drawn once, by the
same function, so both copies are identical."""

from . import frames_menus, frames_play, frames_popups, frames_run, frames_tutorial

_GROUPS = [
    frames_play.FRAMES,
    frames_popups.MAIN_FRAMES,
    frames_popups.SKIN_BUTTON_FRAMES,
    frames_menus.FRAMES_TITLE,
    frames_menus.FRAMES_SELECT,
    frames_run.FRAMES_HELP,
    frames_run.FRAMES_ENDING,
    frames_run.FRAMES_SPLASH,
    frames_tutorial.FRAMES,
]


def all_frames():
    merged = {}
    for group in _GROUPS:
        for name, draw in group.items():
            assert name not in merged, "frame drawn twice: " + name
            merged[name] = draw
    return merged
