#!/usr/bin/env bash
# Renders the review sheets docs/gallery/*.png from the built archives: every
# image of an archive, decoded by lumitool exactly as the programs will see
# it, at 1:1 on a checkerboard (so the alpha shows), labelled with its name.
# LumiDaily's 366 pages get one sheet per month. Prints each archive's size
# beside the total size of the same images as PNG. Then, for every set of
# small digits, docs/gallery/digits-*.png: the ten digit cells (and the
# separator) side by side on the colour they are drawn over, each cell framed
# in grey, scaled 4x without smoothing, to check every pixel of them.
#
#   scripts/gallery.sh [BUILD_DIR]     (default build/debug)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/debug}
lumitool=$build/bin/lumitool
archives=$build/data/archives
out=$root/docs/gallery

if [ ! -x "$lumitool" ] || [ ! -d "$archives" ]; then
    echo "gallery: build first (no $lumitool or $archives)" >&2
    exit 1
fi
command -v montage >/dev/null || { echo "gallery: ImageMagick's montage is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# sheet OUTPUT NAME... : decodes the named images of the current archive (two
# at a time) and lays them out at 1:1 over a checkerboard.
sheet() {
    local output=$1
    shift
    printf '%s\n' "$@" | xargs -P 2 -I{} "$lumitool" decode "$archive:{}" "$work/{}.png"
    local tiles=()
    for name in "$@"; do
        tiles+=(-label "$name" "$work/$name.png")
    done
    montage "${tiles[@]}" -texture pattern:checkerboard -font DejaVu-Sans -pointsize 11 \
        -fill '#222222' -geometry +8+8 -tile "${columns}x" "$output"
    rm -f "$work"/*.png
}

printf '%-10s %12s %14s %8s\n' archive 'archive bytes' 'images as PNG' 'entries'
for path in "$archives"/*.idx2; do
    archive=$path
    base=$(basename "$path" .idx2)
    mapfile -t images < <("$lumitool" list "$archive" | cut -f1 | grep '\.mg$')
    entries=$("$lumitool" list "$archive" | wc -l)
    png_bytes=$(find "$build/data/$base/png" -name '*.png' -printf '%s\n' 2>/dev/null | awk '{s += $1} END {print s + 0}')
    printf '%-10s %12d %14d %8d\n' "$base" "$(stat -c %s "$archive")" "$png_bytes" "$entries"
    rm -f "$out/$base"*.png
    if [ "$base" = daily ]; then
        columns=4
        for month in 01 02 03 04 05 06 07 08 09 10 11 12; do
            mapfile -t pages < <(printf '%s\n' "${images[@]}" | grep "^${month}[0-9][0-9]\.mg$")
            sheet "$out/daily-$month.png" "${pages[@]}"
        done
        columns=3
        mapfile -t rest < <(printf '%s\n' "${images[@]}" | grep -v '^[0-9]\{4\}\.mg$')
        sheet "$out/daily-parts.png" "${rest[@]}"
    else
        columns=4
        sheet "$out/$base.png" "${images[@]}"
    fi
done

# digits OUTPUT ARCHIVE IMAGE BACKGROUND CELL... : the cells (WxH+X+Y) of one
# image in a row, flattened onto BACKGROUND, framed, scaled 4x.
digits() {
    local output=$1 archive=$archives/$2.idx2 image=$3 background=$4
    shift 4
    "$lumitool" decode "$archive:$image" "$work/sheet.png"
    local cells=()
    for cell in "$@"; do
        cells+=("(" "$work/sheet.png" -crop "$cell" +repage -background "$background" -flatten
                -bordercolor '#888888' -border 1 ")")
    done
    convert "${cells[@]}" +append -scale 400% +repage -strip "$output"
    rm -f "$work/sheet.png"
}

# cells W H Y PITCH [EXTRA...] : the ten digit cells W x H at x = PITCH * d, y = Y
cells() {
    local w=$1 h=$2 y=$3 pitch=$4
    shift 4
    for d in 0 1 2 3 4 5 6 7 8 9; do printf '%s\n' "${w}x${h}+$((pitch * d))+$y"; done
    if (($#)); then printf '%s\n' "$@"; fi
}

rm -f "$out"/digits-*.png
mapfile -t c < <(cells 8 10 0 8 4x10+83+0)
digits "$out/digits-daily.png" daily weekday.mg '#fffaf2' "${c[@]}"
mapfile -t c < <(cells 10 16 0 10)
digits "$out/digits-clock1.png" clock1 parts_d01.mg '#fffaf2' "${c[@]}"
mapfile -t c < <(cells 10 11 40 10 5x11+102+40)
digits "$out/digits-clock3-date.png" clock3 parts_d00.mg '#c3d4a4' "${c[@]}"
mapfile -t c < <(cells 10 16 28 10)
digits "$out/digits-clock7-seconds.png" clock7 parts_d03.mg black "${c[@]}"
mapfile -t c < <(cells 10 12 60 10)
digits "$out/digits-clock7-date.png" clock7 parts_d03.mg black "${c[@]}"
mapfile -t c < <(cells 16 20 80 16)
digits "$out/digits-monthly-year.png" monthly cal_parts01.mg '#4b3d5e' "${c[@]}"
