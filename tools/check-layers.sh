#!/usr/bin/env bash
# Checks that dependencies point one way: each folder's sources include only the layers below it
# (engine <- Classes <- driver <- ports). The desktop build's include folders already keep most of
# this; the browser's and the phone's builds include from the source root, so this is what keeps
# them from reaching into the desktop's port. Lists each offending line and exits 1.
#   bash tools/check-layers.sh
set -euo pipefail
cd "$(dirname "$0")/.."

# folder (git pathspecs) | quoted includes it must not have (an extended regular expression)
rules=(
    "engine/ :!engine/store/|^engine/store/"
    "engine/|^(driver|ports)/|^[A-Za-z]+\.h$|^(game|progress|stages|screens|tutorial|platform|VideoAd|Ranking)/"
    "Classes/|^(driver|ports)/"
    "driver/|^ports/"
    "ports/gles2/|^(driver|ports/(sdl|web|jvm|android|stb))/"
    "ports/stb/|^(driver|ports/(sdl|web|jvm|android|gles2))/"
    "ports/jvm/|^ports/(sdl|web|android|gles2|stb)/"
    "ports/sdl/|^ports/(web|android|gles2|stb)/"
    "ports/web/|^ports/(sdl|jvm|android)/"
    "ports/android/|^ports/(sdl|jvm|web)/"
)
status=0
for rule in "${rules[@]}"; do
    folder=${rule%%|*}
    forbidden=${rule#*|}
    read -r -a pathspecs <<<"$folder"
    while IFS= read -r line; do
        file=${line%%:*}
        rest=${line#*:}
        number=${rest%%:*}
        header=$(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' <<<"${rest#*:}")
        if [ -n "$header" ] && grep -Eq "$forbidden" <<<"$header"; then
            echo "check-layers: $file:$number includes \"$header\", a layer ${pathspecs[0]} must not reach" >&2
            status=1
        fi
    done < <(git grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' -- "${pathspecs[@]}" || true)
done
if [ "$status" -eq 0 ]; then
    echo "check-layers: every folder includes only the layers below it"
fi
exit "$status"
