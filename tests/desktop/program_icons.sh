#!/usr/bin/env bash
# On the display scripts/with-xvfb.sh started: each gadget's window (and
# LumiMonthly's About box) carries its own icon from the project's artwork
# in _NET_WM_ICON, so the three programs can be told apart in a taskbar,
# switcher or tray.
#
#   program_icons.sh LUMIMONTHLY LUMICLOCK LUMIDAILY ICON_DIR
# ICON_DIR holds the rendered icons, NAME-16.png and so on.
set -euo pipefail
source "$(dirname "$0")/program_checks.sh"
source "$(dirname "$0")/about_box.sh"
require_tools xdotool xprop convert python3

monthly=$1 clock=$2 daily=$3 icon_dir=$4
compare=$(dirname "$0")/compare_window_icon.py

# carries_icon WINDOW WHAT ICON_NAME
carries_icon() {
    local window=$1 what=$2 icon=$3
    xprop -notype -id "$window" -f _NET_WM_ICON 32c _NET_WM_ICON >"$work/$icon.prop"
    local pictures=() size
    for size in 16 32 48 64; do
        convert "$icon_dir/$icon-$size.png" -depth 8 rgba:"$work/$icon-$size.rgba"
        pictures+=("$size=$work/$icon-$size.rgba")
    done
    python3 "$compare" "$work/$icon.prop" "${pictures[@]}" || fail "$what's icon is not $icon"
}

# check PROGRAM CLASS ICON_NAME
check() {
    local program=$1 class=$2 icon=$3
    start_program "$icon" "$program"
    local pid=$last_pid
    wait_for 30 "$class's window" windows_of_class "$class"
    local window
    window=$(windows_of_class "$class" | head -n1)
    carries_icon "$window" "$class's window" "$icon"
    # Its dialogs carry it too: LumiMonthly's About box stands for them.
    if [ "$class" = LumiMonthly ]; then
        open_monthly_about "$window"
        carries_icon "$about_window" "the About box" "$icon"
    fi
    kill "$pid"
    wait_for 10 "$class to end" gone "$pid"
    echo "$class carries $icon"
}

# The three icons must differ, or matching each would prove nothing.
[ "$(md5sum "$icon_dir"/lumi{monthly,clock,daily}-16.png | awk '{print $1}' | sort -u | wc -l)" = 3 ] ||
    fail "the three program icons are not distinct"
check "$monthly" LumiMonthly lumimonthly
check "$clock" Lumi_DTA_Clock lumiclock
check "$daily" LumiDaily lumidaily
echo "every gadget carries its own icon"
