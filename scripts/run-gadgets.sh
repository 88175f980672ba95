#!/usr/bin/env bash
# Starts the three gadgets from a build folder: LumiMonthly, LumiClock with
# face 1 and LumiDaily. Each opens centred the first time, one over the
# other, so a gadget that has no saved position yet is given one first: the
# three side by side across the middle of the screen, written as PosX and
# PosY into the gadget's own settings ini, where it reads its place at
# start and keeps it after a drag. Programs not built yet are named, not
# faked. Without an X display it says so and fails.
#
#   scripts/run-gadgets.sh [BIN_DIR]
#   scripts/run-gadgets.sh --check-display   (only the display check, so
#                                             make run fails before building)
set -uo pipefail

bin_dir=${1:-build/release/bin}
# Name, window width and height, in the order they stand on the screen.
gadgets=("LumiMonthly 369 222" "LumiClock 200 200" "LumiDaily 320 184")
gap=24

fail() {
    echo "run-gadgets: $*" >&2
    exit 1
}

[ -n "${DISPLAY:-}" ] || fail "no X display to show the gadgets on (DISPLAY is not set)"
screen=$(xwininfo -root 2>/dev/null | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {if (w) print w, h}')
[ -n "$screen" ] || fail "cannot open the X display $DISPLAY"
read -r screen_w screen_h <<<"$screen"
[ "$bin_dir" != --check-display ] || exit 0

# ini_value FILE SECTION KEY: the key's value in the section, if any.
ini_value() {
    [ -f "$1" ] || return 0
    tr -d '\r' <"$1" | awk -v section="[$2]" -v key="$3" '
        /^\[/ {inside = ($0 == section); next}
        inside && index($0, key "=") == 1 {print substr($0, length(key) + 2); exit}'
}

# The save folder: $XDG_DATA_HOME/[CompanyName/]<program>, the company
# coming from an ini named after the program beside it.
save_folder() {
    local company
    company=$(ini_value "$bin_dir/$1.ini" "$1" CompanyName)
    echo "${XDG_DATA_HOME:-$HOME/.local/share}/${company:+$company/}$1"
}

# set_position FILE SECTION X Y: adds PosX and PosY to the section (made if
# missing), keeping every other line.
set_position() {
    local file=$1 section=$2 x=$3 y=$4 updated
    updated=$(mktemp "$file.XXXXXX") || return 1
    { if [ -f "$file" ]; then tr -d '\r' <"$file"; fi; } | awk -v section="[$section]" -v x="$x" -v y="$y" '
        {print}
        $0 == section && !done {print "PosX=" x; print "PosY=" y; done = 1}
        END {if (!done) {print section; print "PosX=" x; print "PosY=" y}}' |
        sed 's/$/\r/' >"$updated" && mv "$updated" "$file" || { rm -f "$updated"; return 1; }
}

total=$(((${#gadgets[@]} - 1) * gap))
for entry in "${gadgets[@]}"; do
    read -r _ w _ <<<"$entry"
    total=$((total + w))
done
x=$(((screen_w - total) / 2))
[ "$x" -ge 0 ] || x=0

umask 077
started=()
for entry in "${gadgets[@]}"; do
    read -r program w h <<<"$entry"
    slot_x=$x
    x=$((x + w + gap))
    if [ ! -x "$bin_dir/$program" ]; then
        echo "$program is not built yet."
        continue
    fi
    folder=$(save_folder "$program")
    ini="$folder/$program.ini"
    pos_x=$(ini_value "$ini" "$program" PosX)
    pos_y=$(ini_value "$ini" "$program" PosY)
    if [ -z "$pos_x" ] && [ -z "$pos_y" ]; then
        pos_x=$slot_x pos_y=$(((screen_h - h) / 2))
        mkdir -p "$folder" && set_position "$ini" "$program" "$pos_x" "$pos_y" ||
            echo "$program: could not write its first position into $ini" >&2
        place="at $pos_x,$pos_y (first start, laid out beside the others)"
    else
        place="at ${pos_x:-centre},${pos_y:-centre} (its saved place)"
    fi
    "$bin_dir/$program" &
    pid=$!
    # A gadget that cannot start ends at once; give it a moment to.
    sleep 1
    if kill -0 "$pid" 2>/dev/null; then
        echo "$program started $place, ${w}x$h."
        started+=("$pid")
    else
        status=0
        wait "$pid" || status=$?
        echo "$program ended at once (status $status; a calendar already running ends a second start)."
    fi
done

[ ${#started[@]} -gt 0 ] || fail "no gadget is running"
echo "${#started[@]} gadget(s) running on $DISPLAY (${screen_w}x$screen_h); close them from their menus."
wait
