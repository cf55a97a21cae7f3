#!/usr/bin/env bash
# Regenerates every asset the game loads, byte for byte, from the code in tools/:
#   bash tools/generate-assets.sh [OUT_DIR]     (default: assets/ of this checkout)
# Needs Debian's python3-pil and python3-fonttools (for /usr/bin/python3), sox, lame and fonts-vlgothic.
set -euo pipefail
tools=$(cd "$(dirname "$0")" && pwd)
out=${1:-$tools/../assets}
python=/usr/bin/python3

missing=()
"$python" -c 'import PIL' 2>/dev/null || missing+=(python3-pil)
"$python" -c 'import fontTools' 2>/dev/null || missing+=(python3-fonttools)
command -v sox >/dev/null || missing+=(sox)
command -v lame >/dev/null || missing+=(lame)
[ -f /usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf ] || missing+=(fonts-vlgothic)
if [ ${#missing[@]} -gt 0 ]; then
    echo "generate-assets: missing Debian packages: ${missing[*]} (apt-get install them)" >&2
    exit 1
fi

mkdir -p "$out"
out=$(cd "$out" && pwd)
# Start clean so nothing stale survives a rename.
rm -rf "$out/data" "$out/fonts" "$out/icons" "$out/images" "$out/sounds"
mkdir -p "$out/data" "$out/fonts" "$out/icons" "$out/images" "$out/sounds"

cd "$tools"
export PYTHONDONTWRITEBYTECODE=1
"$python" -m assetgen.sheets frame_list.txt "$out/images"
"$python" -m assetgen.bitmap_fonts "$out/fonts"
"$python" -m assetgen.stages "$out/data"
"$python" -m assetgen.sounds "$out/sounds"
"$python" -m assetgen.icons "$out/icons"
"$python" -m assetgen.font_cut "$tools/.." "$out/fonts/main_font.ttf"
cp /usr/share/doc/fonts-vlgothic/copyright "$out/fonts/main_font.LICENSE.txt"
"$python" -m assetgen.validate frame_list.txt "$out"
