"""Checks a generated asset tree against what the game loads; exits non-zero on any fault.

    python3 -m assetgen.validate FRAME_LIST ASSET_ROOT
"""

import os
import plistlib
import re
import sys
import wave

from PIL import Image

from . import bitmap_fonts, sheets, sounds, stages

LAUNCH_SOUNDS = ["SE_Enter.wav", "coin03.mp3", "SE_gameover.mp3", "SE_Best.wav", "SE_Star.mp3"]
RECT = re.compile(r"^\{\{(\d+),(\d+)\},\{(\d+),(\d+)\}\}$")


class Checker:
    def __init__(self):
        self.faults = []

    def expect(self, condition, message):
        if not condition:
            self.faults.append(message)
        return condition


def check_sheets(ck, frame_list, images):
    wanted = {}
    for sheet, frame in sheets.read_frame_list(frame_list):
        wanted.setdefault(sheet, set()).add(frame)
    for sheet, frames in sorted(wanted.items()):
        path = os.path.join(images, sheet)
        if not ck.expect(os.path.isfile(path), "missing sheet " + sheet):
            continue
        with open(path, "rb") as f:
            doc = plistlib.load(f)
        meta = doc.get("metadata", {})
        texture = sheet[: -len(".plist")] + ".png"
        ck.expect(meta.get("format") == 2, sheet + ": not format 2")
        ck.expect(meta.get("textureFileName") == texture, sheet + ": wrong texture name")
        ck.expect(meta.get("realTextureFileName") == texture, sheet + ": wrong real texture name")
        with Image.open(os.path.join(images, texture)) as image:
            size = image.size
            ck.expect(image.mode == "RGBA", texture + ": not RGBA")
        ck.expect(meta.get("size") == "{%d,%d}" % size, sheet + ": size differs from texture")
        listed = set(doc.get("frames", {}))
        ck.expect(listed == frames,
                  "%s: frames %s differ from the list" % (sheet, sorted(listed ^ frames)))
        boxes = []
        for name, entry in doc.get("frames", {}).items():
            m = RECT.match(entry.get("frame", ""))
            if not ck.expect(m is not None, "%s %s: bad frame rect" % (sheet, name)):
                continue
            x, y, w, h = (int(v) for v in m.groups())
            where = "%s %s" % (sheet, name)
            ck.expect(x + w <= size[0] and y + h <= size[1], where + ": outside the texture")
            ck.expect(entry.get("sourceSize") == "{%d,%d}" % (w, h), where + ": sourceSize")
            ck.expect(entry.get("rotated") is False, where + ": rotated")
            boxes.append((name, x, y, w, h))
        for i, a in enumerate(boxes):
            for b in boxes[i + 1:]:
                apart = (a[1] + a[3] + sheets.packer.PADDING <= b[1] or
                         b[1] + b[3] + sheets.packer.PADDING <= a[1] or
                         a[2] + a[4] + sheets.packer.PADDING <= b[2] or
                         b[2] + b[4] + sheets.packer.PADDING <= a[2])
                ck.expect(apart, "%s: %s and %s closer than the padding" % (sheet, a[0], b[0]))


def check_fonts(ck, fonts):
    for spec in bitmap_fonts.FONTS:
        path = os.path.join(fonts, spec.name + ".fnt")
        if not ck.expect(os.path.isfile(path), "missing font " + spec.name):
            continue
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
        fields = {}
        chars = {}
        for line in lines:
            tag = line.split(" ", 1)[0]
            values = dict(re.findall(r'(\w+)=("[^"]*"|-?\d+(?:,-?\d+)*)', line))
            if tag == "char":
                chars[int(values["id"])] = values
            else:
                fields[tag] = values
        ck.expect("common" in fields and "page" in fields, spec.name + ": no common or page line")
        page = fields.get("page", {}).get("file", '""').strip('"')
        ck.expect("/" not in page, spec.name + ": page name has a directory")
        page_path = os.path.join(fonts, page)
        if not ck.expect(os.path.isfile(page_path), spec.name + ": missing page " + page):
            continue
        with Image.open(page_path) as image:
            size = image.size
        common = fields["common"]
        ck.expect((int(common["scaleW"]), int(common["scaleH"])) == size, spec.name + ": page size")
        for ch in bitmap_fonts.CHARACTERS:
            glyph = chars.get(ord(ch))
            if not ck.expect(glyph is not None, "%s: no glyph for %r" % (spec.name, ch)):
                continue
            right = int(glyph["x"]) + int(glyph["width"])
            bottom = int(glyph["y"]) + int(glyph["height"])
            ck.expect(right <= size[0] and bottom <= size[1],
                      "%s: %r off the page" % (spec.name, ch))
            ck.expect(int(glyph["xadvance"]) > 0, "%s: %r does not advance" % (spec.name, ch))


def check_stages(ck, data):
    path = os.path.join(data, "stages.plist")
    if not ck.expect(os.path.isfile(path), "missing stages.plist"):
        return
    with open(path, "rb") as f:
        rows = plistlib.load(f)
    ck.expect(isinstance(rows, list) and rows, "stages.plist: root is not a non-empty array")
    ids = [row.get("id") for row in rows]
    ck.expect(ids == list(range(1, len(rows) + 1)), "stages.plist: ids are not 1, 2, ...")
    ck.expect(len(rows) >= 40, "stages.plist: fewer than 40 stages")
    mechanics = stages.mechanics()
    # The computed records take over after the last row: 10 more every ten stages from 41.
    first_computed_target = 10 * (len(rows) // 10 - 3)
    for row in rows:
        ck.expect(all(isinstance(row.get(k), int) for k in ("id", "stage", "score", "option_1")),
                  "stages.plist: stage %s has a non-integer field" % row.get("id"))
        stage_id = row.get("id", 0)
        ok = 0 < stage_id <= len(mechanics) and row.get("stage") == mechanics[stage_id - 1]
        ck.expect(ok, "stages.plist: stage %s has the wrong mechanic" % row.get("id"))
        if not ok:
            continue
        score = row.get("score", 0)
        ck.expect(0 < score <= first_computed_target,
                  "stages.plist: target of stage %s is out of range" % stage_id)
        if stage_id > stages.FIRST_MECHANIC_STAGES:
            ck.expect(score >= stages.naive_floor(row["stage"]),
                      "stages.plist: a naive pilot reaches the target of stage %s" % stage_id)
        if stage_id > stages.LAST_RISE_STAGE:
            ck.expect(score <= stages.flawless_cap(row["stage"]),
                      "stages.plist: stage %s asks for more than %d s of flawless flight"
                      % (stage_id, stages.MAX_FLAWLESS_SECONDS))


def check_sounds(ck, folder):
    for name, _ in sounds.SOUNDS:
        path = os.path.join(folder, name)
        present = os.path.isfile(path) and os.path.getsize(path) > 0
        if not ck.expect(present, "missing sound " + name):
            continue
        if name.endswith(".wav"):
            with wave.open(path) as w:
                ck.expect(w.getnframes() > 0, name + ": empty")
        else:
            with open(path, "rb") as f:
                head = f.read(2)
            ck.expect(head[0] == 0xFF and head[1] & 0xE0 == 0xE0, name + ": no MPEG frame")
    for name in LAUNCH_SOUNDS:
        ck.expect(any(name == n for n, _ in sounds.SOUNDS), "no generator for " + name)


def main(argv):
    if len(argv) != 3:
        raise SystemExit(__doc__)
    frame_list, root = argv[1], argv[2]
    ck = Checker()
    check_sheets(ck, frame_list, os.path.join(root, "images"))
    check_fonts(ck, os.path.join(root, "fonts"))
    check_stages(ck, os.path.join(root, "data"))
    check_sounds(ck, os.path.join(root, "sounds"))
    for name in ("main_font.ttf", "main_font.LICENSE.txt"):
        ck.expect(os.path.isfile(os.path.join(root, "fonts", name)), "missing fonts/" + name)
    if ck.faults:
        for fault in ck.faults:
            print("validate: " + fault, file=sys.stderr)
        raise SystemExit(1)
    print("validate: every asset is in place")


if __name__ == "__main__":
    main(sys.argv)
