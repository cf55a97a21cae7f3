"""Draws every frame of the shared frame list and writes one sprite sheet (PNG and property
list) per sheet named there.

    python3 -m assetgen.sheets FRAME_LIST OUT_DIR
"""

import os
import sys

from . import packer, registry


def read_frame_list(path):
    """[(sheet plist name, frame name)] in file order; fails on malformed or repeated lines."""
    entries = []
    seen = set()
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            parts = line.split()
            if len(parts) != 2 or not parts[0].endswith(".plist") or not parts[1].endswith(".png"):
                raise SystemExit("%s:%d: expected 'SHEET.plist FRAME.png'" % (path, number))
            if tuple(parts) in seen:
                raise SystemExit("%s:%d: listed twice" % (path, number))
            seen.add(tuple(parts))
            entries.append(tuple(parts))
    return entries


def main(argv):
    if len(argv) != 3:
        raise SystemExit(__doc__)
    frame_list, out_dir = argv[1], argv[2]
    entries = read_frame_list(frame_list)
    drawings = registry.all_frames()
    listed = {frame for _, frame in entries}
    unknown = sorted(listed - set(drawings))
    unused = sorted(set(drawings) - listed)
    if unknown or unused:
        raise SystemExit("frames listed but not drawn: %s; drawn but not listed: %s"
                         % (unknown, unused))

    images = {name: drawings[name]().finish() for name in sorted(listed)}
    sheets = {}
    for sheet, frame in entries:
        sheets.setdefault(sheet, {})[frame] = images[frame]

    os.makedirs(out_dir, exist_ok=True)
    for sheet in sorted(sheets):
        texture_name = sheet[: -len(".plist")] + ".png"
        texture, rects = packer.pack(sheets[sheet])
        texture.save(os.path.join(out_dir, texture_name), optimize=False, compress_level=9)
        with open(os.path.join(out_dir, sheet), "wb") as f:
            f.write(packer.sheet_plist(texture_name, texture.size, rects))
        print("%s: %d frames on %dx%d" % (sheet, len(rects), texture.size[0], texture.size[1]))


if __name__ == "__main__":
    main(sys.argv)
