"""The game's TrueType font, cut down to the characters the game can draw.

    python3 -m assetgen.font_cut SOURCE_DIR OUT_FILE

The full VL Gothic is 4 MB, nearly all of it kanji the game never shows; in the browser that is
most of the first load. The cut keeps every character of every string literal in the game's
sources (Classes/, so a new label's text is covered as soon as it is written) plus printable
ASCII, and keeps the outlines, hinting and metrics as they are, so text renders as before.
Fails, naming the characters, when a string uses one the source font does not have.
"""

import os
import re
import sys
import unicodedata

from fontTools import subset
from fontTools.ttLib import TTFont

from . import palette as pal

PRINTABLE_ASCII = "".join(chr(c) for c in range(0x20, 0x7F))
SOURCE_SUFFIXES = (".cpp", ".h")
# A comment or a string or character literal, whichever starts first; literals keep their body.
TOKEN = re.compile(r'//[^\n]*|/\*.*?\*/|"((?:\\.|[^"\\\n])*)"|\'(?:\\.|[^\'\\\n])*\'', re.S)
ESCAPE = re.compile(r"\\(?:[0-7]{1,3}|x[0-9a-fA-F]+|u[0-9a-fA-F]{4}|U[0-9a-fA-F]{8}|.)")


def literal_characters(text):
    """The characters of the string literals in C++ source `text`, escapes dropped (the game's
    texts use none but \\n, which is not drawn)."""
    found = set()
    for match in TOKEN.finditer(text):
        body = match.group(1)
        if body:
            found.update(ESCAPE.sub("", body))
    return found


def game_characters(classes_dir):
    """Every character the game can draw: its string literals' and printable ASCII."""
    wanted = set(PRINTABLE_ASCII)
    for root, dirs, files in os.walk(classes_dir):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                with open(os.path.join(root, name), encoding="utf-8") as f:
                    wanted |= literal_characters(f.read())
    # Control characters (a line break) are not drawn.
    return {c for c in wanted if unicodedata.category(c)[0] != "C"}


def cut_font(source_font, wanted, out_file):
    font = TTFont(source_font, recalcTimestamp=False)
    cmap = font.getBestCmap()
    missing = sorted(c for c in wanted if ord(c) not in cmap)
    if missing:
        raise SystemExit("font_cut: %s has no glyph for %s" % (
            os.path.basename(source_font), " ".join("%r (U+%04X)" % (c, ord(c)) for c in missing)))
    options = subset.Options()
    options.hinting = True
    options.legacy_kern = True
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.glyph_names = False
    # FontForge's timestamp table, which the subsetter does not know.
    options.drop_tables = options.drop_tables + ["FFTM"]
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(ord(c) for c in wanted))
    subsetter.subset(font)
    font.save(out_file)
    font.close()


def main(argv):
    if len(argv) != 3:
        raise SystemExit(__doc__)
    wanted = game_characters(os.path.join(argv[1], "Classes"))
    cut_font(pal.MAIN_FONT_PATH, wanted, argv[2])


if __name__ == "__main__":
    main(sys.argv)
