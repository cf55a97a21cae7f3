"""Our texture packer: places frames on one texture and writes the property list (format 2)
that the engine's frame cache reads.

Placement is a skyline bottom-left fit over frames taken tallest first, then widest, then by
name, so the same frames always land on the same pixels; the texture width that gives the
smallest texture wins. Frames are never trimmed or rotated, and PADDING transparent pixels
separate them.
"""

import plistlib

from PIL import Image

PADDING = 2
# Widths are powers of two; the height is only rounded up, since the engine takes any size.
WIDTHS = [128, 256, 512, 1024, 2048]
HEIGHT_STEP = 8
MAX_HEIGHT = 4096


def _fit(skyline, space_w, space_h, w, h):
    """Lowest, then leftmost, spot for a w x h box on the skyline, or None."""
    best = None
    for i, (x, _y, _sw) in enumerate(skyline):
        if x + w > space_w:
            break
        top = 0
        j = i
        while j < len(skyline) and skyline[j][0] < x + w:
            top = max(top, skyline[j][1])
            j += 1
        if top + h > space_h:
            continue
        if best is None or (top, x) < best:
            best = (top, x)
    return best


def _place(skyline, x, y, w, h):
    right = x + w
    pieces = []
    for sx, sy, sw in skyline:
        end = sx + sw
        if sx < x:
            pieces.append((sx, sy, min(end, x) - sx))
        if end > right:
            start = max(sx, right)
            pieces.append((start, sy, end - start))
    pieces.append((x, y + h, w))
    pieces.sort()
    joined = []
    for seg in pieces:
        if joined and joined[-1][1] == seg[1] and joined[-1][0] + joined[-1][2] == seg[0]:
            joined[-1] = (joined[-1][0], seg[1], joined[-1][2] + seg[2])
        else:
            joined.append(seg)
    return joined


def _try_pack(sizes, width, height):
    """Each frame takes its box plus PADDING to its right and below; the padding of the last
    row and column may run past the texture's edge."""
    space_w, space_h = width + PADDING, height + PADDING
    skyline = [(0, 0, space_w)]
    spots = {}
    for name, (w, h) in sizes:
        spot = _fit(skyline, space_w, space_h, w + PADDING, h + PADDING)
        if spot is None:
            return None
        y, x = spot
        spots[name] = (x, y)
        skyline = _place(skyline, x, y, w + PADDING, h + PADDING)
    return spots


def pack(frames):
    """frames: {name: RGBA image}. Answers (texture, {name: (x, y, w, h)})."""
    order = sorted(frames, key=lambda n: (-frames[n].size[1], -frames[n].size[0], n))
    sizes = [(n, frames[n].size) for n in order]
    widest = max(w for _, (w, _h) in sizes)
    best = None
    for width in (s for s in WIDTHS if s >= widest):
        spots = _try_pack(sizes, width, MAX_HEIGHT)
        if spots is None:
            continue
        used = max(spots[n][1] + h for n, (_w, h) in sizes)
        height = -(-used // HEIGHT_STEP) * HEIGHT_STEP
        key = (width * height, max(width, height), width)
        if best is None or key < best[0]:
            best = (key, width, height, spots)
    assert best is not None, "frames do not fit on one texture"
    _, width, height, spots = best
    texture = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    for name in order:
        x, y = spots[name]
        texture.paste(_rim(frames[name]), (x - 1, y - 1))
    rects = {}
    for name in order:
        x, y = spots[name]
        texture.paste(frames[name], (x, y))
        rects[name] = (x, y) + frames[name].size
    return texture, rects


def _rim(frame):
    """The frame's edge colours, fully transparent, one pixel around it: filtering at a frame's
    border then blends towards its own colour instead of black."""
    w, h = frame.size
    grown = Image.new("RGBA", (w + 2, h + 2))
    grown.paste(frame, (1, 1))
    grown.paste(frame.crop((0, 0, w, 1)), (1, 0))
    grown.paste(frame.crop((0, h - 1, w, h)), (1, h + 1))
    grown.paste(grown.crop((1, 0, 2, h + 2)), (0, 0))
    grown.paste(grown.crop((w, 0, w + 1, h + 2)), (w + 1, 0))
    grown.putalpha(0)
    return grown


def sheet_plist(texture_name, texture_size, rects):
    frames = {}
    for name, (x, y, w, h) in rects.items():
        frames[name] = {
            "frame": "{{%d,%d},{%d,%d}}" % (x, y, w, h),
            "offset": "{0,0}",
            "rotated": False,
            "sourceColorRect": "{{0,0},{%d,%d}}" % (w, h),
            "sourceSize": "{%d,%d}" % (w, h),
        }
    document = {
        "frames": frames,
        "metadata": {
            "format": 2,
            "realTextureFileName": texture_name,
            "textureFileName": texture_name,
            "size": "{%d,%d}" % texture_size,
            "smartupdate": "",
        },
    }
    return plistlib.dumps(document, fmt=plistlib.FMT_XML, sort_keys=True)
