#!/usr/bin/env bash
# The real gadgets on a scaled desktop (scripts/with-xvfb.sh, 1280 x 800
# device pixels): the engine keeps logical pixels and the X server sees
# them times the ratio. Coordinates below are device pixels, computed from
# the logical layout.
#
#   scaled_gadgets_test.sh SCALING:RATIO CASE PROGRAM
#   SCALING: factor (QT_SCALE_FACTOR=RATIO) or xft (Xft.dpi: 96 x RATIO, as
#            desktops set it)
#   CASE:    layered_position (LumiDaily), monthly_input, clock_dialogs
set -euo pipefail

source "$(dirname "$0")/program_checks.sh"
require_tools xdotool xwininfo xprop import

scaling=${1%%:*} ratio=${1#*:} case_name=$2 program=$3
# N logical pixels in device pixels, rounded as Qt rounds.
px() { awk -v n="$1" -v r="$ratio" 'BEGIN { v = n * r; printf "%d", v < 0 ? -int(-v + 0.5) : int(v + 0.5) }'; }
case "$scaling" in
factor) export QT_SCALE_FACTOR=$ratio ;;
xft)
    unset QT_SCALE_FACTOR
    # What xrdb would load: the resource database on the root window.
    xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$(px 96)
"
    ;;
*) echo "unknown scaling $scaling" >&2; exit 2 ;;
esac
# The 1280 x 800 screen in logical pixels.
screen_w=$(awk -v r="$ratio" 'BEGIN { printf "%d", 1280 / r + 0.5 }')
screen_h=$(awk -v r="$ratio" 'BEGIN { printf "%d", 800 / r + 0.5 }')

# The device point of a logical offset inside a window at device (x, y).
at() { echo $(($1 + $(px "$3"))) $(($2 + $(px "$4"))); }
visible_windows() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | sort; }
window_count_is() { [ "$(visible_windows "$1" | wc -l)" = "$2" ]; }
more_windows_than() { [ "$(visible_windows "$1" | wc -l)" -gt "$2" ]; }
named_window() { xdotool search --onlyvisible --name "^$1\$" | head -n1 | grep .; }
origin() { geometry "$1" | cut -d' ' -f1-2; }
# Outer rectangle with the window manager's frame, "x y w h".
outer_geometry() {
    local x y w h extents left right top bottom
    read -r x y w h < <(geometry "$1")
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ,)
    read -r left right top bottom <<<"${extents:-0 0 0 0}"
    echo $((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))
}
# A dialog or box: transient for OWNER, off the taskbar, with a close button only.
check_modal_frame() {
    local window=$1 owner=$2 what=$3
    xprop -id "$window" WM_TRANSIENT_FOR | grep -qix ".*# $(printf '0x%x' "$owner")" ||
        fail "$what is not transient for its owner: $(xprop -id "$window" WM_TRANSIENT_FOR)"
    xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR ||
        fail "$what has a taskbar entry: $(xprop -id "$window" _NET_WM_STATE)"
    # Motif hints: functions and decorations without minimise (0x8, 0x20)
    # or maximise (0x10, 0x40), and a fixed size. Some window managers
    # draw their own buttons whatever the hints say; the hints are ours.
    local _ functions decorations
    read -r _ functions decorations < <(xprop -id "$window" _MOTIF_WM_HINTS |
        sed -n 's/.*= //p' | tr -d , | cut -d' ' -f1-3)
    [ -n "${decorations:-}" ] && [ $((functions & 0x18)) = 0 ] && [ $((decorations & 0x60)) = 0 ] ||
        fail "$what offers minimise or maximise: $(xprop -id "$window" _MOTIF_WM_HINTS)"
    local hints
    hints=$(xprop -id "$window" WM_NORMAL_HINTS)
    [ "$(sed -n 's/.*minimum size: //p' <<<"$hints")" = "$(sed -n 's/.*maximum size: //p' <<<"$hints")" ] &&
        grep -q "minimum size" <<<"$hints" || fail "$what is resizable: $hints"
}

# Stacking order bottom to top, as the window manager keeps it.
stacked_above() {
    local order
    order=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //' | tr -d ' ' | tr , '\n' |
        while read -r id; do printf '%d\n' "$id"; done)
    local upper lower
    upper=$(grep -nx "$1" <<<"$order" | cut -d: -f1)
    lower=$(grep -nx "$2" <<<"$order" | cut -d: -f1)
    [ -n "$upper" ] && [ -n "$lower" ] && [ "$upper" -gt "$lower" ]
}

# crisp X Y: at a whole ratio, every logical pixel of the 60 x 40 logical
# area at device (X, Y) (a logical pixel's corner) is one solid block.
crisp() {
    import -window root -crop "$(px 60)x$(px 40)+$1+$2" -depth 8 txt:- |
        awk -F'[ ,:]+' -v r="$ratio" 'NR > 1 && match($0, /#[0-9A-F]+/) { colour[$1 "," $2] = substr($0, RSTART, RLENGTH) }
            END {
                for (key in colour) {
                    split(key, at, ",")
                    corner = (at[1] - at[1] % r) "," (at[2] - at[2] % r)
                    if (colour[key] != colour[corner]) { print "blurred at " key; exit 1 }
                }
            }'
}

# start_gadget CLASS WIDTH HEIGHT: with the pointer parked in a corner,
# starts the program and checks its size (logical WIDTH x HEIGHT); sets pid,
# window and its device geometry x y w h.
start_gadget() {
    move_pointer 0 0
    start_program "$1" "$program"
    pid=$last_pid
    wait_for 20 "the window" windows_of_class "$1"
    window=$(windows_of_class "$1" | head -n1)
    read -r x y w h < <(geometry "$window")
    [ "$w $h" = "$(px "$2") $(px "$3")" ] || fail "window size $w x $h"
}

# LumiDaily, a layered gadget: it opens centred at its logical size, stays
# where it is dragged, and opens there again after a restart.
case_layered_position() {
    start_gadget LumiDaily 320 184
    [ "$x $y" = "$(px $(((screen_w - 320) / 2))) $(px $(((screen_h - 184) / 2)))" ] ||
        fail "window at $x,$y"
    # The day number in the page's right half, drawn without a filter.
    if [ "${ratio%.*}" = "$ratio" ]; then
        sleep 1
        crisp $((x + $(px 200))) $((y + $(px 60))) || fail "the picture is not crisp at ratio $ratio"
    fi

    # Drag by the page's left part, away from the buttons, 100 logical
    # pixels left and up.
    local gx gy
    read -r gx gy < <(at "$x" "$y" 60 120)
    local target="$((x - $(px 100))) $((y - $(px 100)))"
    move_pointer "$gx" "$gy"
    xdotool mousedown 1
    local step=0
    until [ "$(origin "$window")" = "$target" ]; do
        step=$((step + 1))
        [ "$step" -le 400 ] || fail "the window did not follow the pointer: $(origin "$window")"
        move_pointer $((gx - $(px 100) + step % 2)) $((gy - $(px 100)))
        move_pointer $((gx - $(px 100))) $((gy - $(px 100)))
    done
    xdotool mouseup 1
    # Frames go on (the page slides, the buttons fade): the place holds.
    move_pointer 0 0
    for _ in 1 2 3 4 5; do
        sleep 1
        [ "$(origin "$window")" = "$target" ] || fail "moved on its own to $(origin "$window")"
    done

    kill -TERM "$pid"
    wait_for 10 "the program to end" gone "$pid"
    start_program again "$program"
    wait_for 20 "the window again" windows_of_class LumiDaily
    window=$(windows_of_class LumiDaily | head -n1)
    wait_for 5 "the saved place" sh -c "[ \"\$(xwininfo -id $window | awk '/Absolute upper-left X/ {x=\$4} /Absolute upper-left Y/ {y=\$4} END {print x, y}')\" = '$target' ]"
}

# LumiMonthly: the buttons show under the pointer and take a click, the
# popup menu opens at the pointer, the About box is centred on the gadget.
case_monthly_input() {
    start_gadget LumiMonthly 369 222

    # The month title and grid (right part) change when the next-month
    # button is clicked; the button strip shows only under the pointer.
    grid() { import -window root -crop "$(px 190)x$(px 160)+$((x + $(px 169)))+$((y + $(px 40)))" -depth 8 rgb:- | md5sum; }
    grid_changed() { [ "$(grid)" != "$1" ]; }
    # The three buttons sit at the bottom left (next month: centre 80, 204).
    strip() { import -window root -crop "$(px 100)x$(px 36)+$x+$((y + $(px 186)))" -depth 8 rgb:- | md5sum; }
    strip_changed() { [ "$(strip)" != "$1" ]; }
    sleep 1
    local no_buttons before
    no_buttons=$(strip)
    move_pointer $((x + w / 2)) $((y + h / 2))
    wait_for 10 "the buttons" strip_changed "$no_buttons"
    sleep 0.5
    strip_changed "$no_buttons" || fail "the buttons vanished under the resting pointer"
    local bx by
    read -r bx by < <(at "$x" "$y" 80 204)
    before=$(grid)
    move_pointer "$bx" "$by"
    xdotool click 1
    wait_for 10 "the next month after a button click" grid_changed "$before"

    # The popup menu's top-left corner is at the pointer.
    local px=$((x + $(px 30))) py=$((y + $(px 100)))
    move_pointer "$px" "$py"
    xdotool click 3
    wait_for 10 "the menu" sh -c "xdotool search --onlyvisible --class '^LumiMonthly\$' | grep -qv '^$window\$'"
    local menu mx my
    menu=$(xdotool search --onlyvisible --class '^LumiMonthly$' | grep -v "^$window\$" | head -n1)
    read -r mx my < <(origin "$menu")
    [ $((mx - px)) -ge -2 ] && [ $((mx - px)) -le 2 ] && [ $((my - py)) -ge -2 ] &&
        [ $((my - py)) -le 2 ] || fail "the menu opened at $mx,$my for a click at $px,$py"

    # 关于(&A)...: the About box, centred on the gadget, modal over it.
    xdotool key a
    wait_for 10 "the About box" sh -c "xdotool search --onlyvisible --pid $pid | grep -v '^$window\$' | grep -q ."
    local about ox oy ow oh
    about=$(xdotool search --onlyvisible --pid "$pid" | grep -v "^$window\$" | head -n1)
    read -r ox oy ow oh < <(outer_geometry "$about")
    local dx=$((ox + ow / 2 - (x + w / 2))) dy=$((oy + oh / 2 - (y + h / 2)))
    # The dialog is placed before the window manager has framed it, so its
    # frame is an estimate: a few pixels off, not a doubled place.
    [ "${dx#-}" -le "$(px 8)" ] && [ "${dy#-}" -le "$(px 8)" ] ||
        fail "the About box is off-centre by $dx,$dy (box $ox $oy $ow $oh, gadget $x $y $w $h)"
    check_modal_frame "$about" "$window" "the About box"
    stacked_above "$about" "$window" || fail "the About box is below the gadget"
}

# LumiClock's settings dialog: the repeat drop-down is one line tall (a
# click below that line does not drop its list), and the error box for a
# missing sound file opens above the dialog, transient for it.
case_clock_dialogs() {
    start_program clock "$program"
    local pid=$last_pid
    wait_for 30 "the clock" sh -c "xdotool search --onlyvisible --class '^Lumi_DTA_Clock\$' | grep -q ."
    local clock cx cy cw ch
    clock=$(xdotool search --onlyvisible --class '^Lumi_DTA_Clock$' | head -n1)
    read -r cx cy cw ch < <(geometry "$clock")
    local alone
    alone=$(visible_windows "$pid" | wc -l)
    move_pointer $((cx + cw / 2)) $((cy + ch / 2))
    xdotool click 3
    wait_for 10 "the menu" more_windows_than "$pid" "$alone"
    xdotool key c
    wait_for 10 "the settings dialog" named_window "闹铃及整点报时设定"
    local dialog dx dy dw dh
    dialog=$(named_window "闹铃及整点报时设定")
    check_modal_frame "$dialog" "$clock" "the settings dialog"
    read -r dx dy dw dh < <(geometry "$dialog")
    # A point of the dialog in its template's units (280 x 225).
    unit() { echo $((dx + $1 * dw / 280)) $((dy + $2 * dh / 225)); }
    local windows_before lx ly
    windows_before=$(visible_windows "$pid" | wc -l)
    # Alarm ON enables the drop-down.
    read -r lx ly < <(unit 58 21)
    move_pointer "$lx" "$ly"
    xdotool click 1
    # Inside the drop-down's template rectangle (16, 67, 70 x 60) but well
    # below its one line: the weekday boxes' row, which it must not cover.
    read -r lx ly < <(unit 40 100)
    move_pointer "$lx" "$ly"
    xdotool click 1
    sleep 1
    window_count_is "$pid" "$windows_before" || fail "a click below the drop-down's line dropped its list"
    # On the line itself the list drops: the check above can see it.
    read -r lx ly < <(unit 40 72)
    move_pointer "$lx" "$ly"
    xdotool click 1
    wait_for 10 "the dropped list" more_windows_than "$pid" "$windows_before"
    xdotool key Escape
    wait_for 10 "the list to close" window_count_is "$pid" "$windows_before"

    # Sound from a file, but no file named: OK opens the error box.
    local point
    for point in "20 136" "190 212"; do
        read -r lx ly < <(unit $point)
        move_pointer "$lx" "$ly"
        xdotool click 1
        sleep 0.3
    done
    wait_for 10 "the error box" named_window "错误"
    local box
    box=$(named_window "错误")
    check_modal_frame "$box" "$dialog" "the error box"
    stacked_above "$box" "$dialog" || fail "the error box is below the settings dialog"
}

"case_$case_name"
echo "PASSED: $case_name at $scaling scaling"
