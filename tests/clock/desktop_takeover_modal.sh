#!/usr/bin/env bash
# On the display scripts/with-xvfb.sh started: how a running clock face
# ends when a new face starts while the running one is busy or gone.
#
#   desktop_takeover_modal.sh LUMICLOCK2 LUMICLOCK5 CASE
#
# dialog, menu, box: face 2 shows its settings dialog, its popup menu or a
#     message box; face 5 starts and runs alone within 3 s.
# frozen: face 2 is stopped; face 5 gives up its 51 tries (5.1 s of pauses,
#     at most 0.4 s of waiting for answers) within 9 s of its start: the
#     start-up of a sanitizer build on a busy machine takes up to 3 s.
# destroyed: face 2's window is destroyed by another client; face 2 ends
#     within 2 s and a new start runs.
set -euo pipefail

source "$(dirname "$0")/../desktop/program_checks.sh"
require_tools xdotool xwininfo

face2=$1
face5=$2
case_name=$3

clock_window() { xdotool search --onlyvisible --class '^Lumi_DTA_Clock$' | head -n1 | grep .; }
titled() { xdotool search --onlyvisible --name "^$1\$" | grep -q .; }
# Qt names the windows it makes itself, the popup menu among them, after
# the program: with the clock window alone on the screen, that is the menu.
menu_shown() { xdotool search --onlyvisible --class "^$(basename "$face2")\$" | grep -q .; }

start_face2() {
    start_program face2 "$face2"
    face2_pid=$last_pid
    wait_for 30 "face 2's window" clock_window
    window=$(clock_window)
    eval "$(xdotool getwindowgeometry --shell "$window")"
    # Give the first frames time to set the window's shape.
    sleep 1
}

open_menu() {
    # Without --sync: the pointer may already be there, and a move that
    # changes nothing would keep xdotool waiting.
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
    sleep 0.2
    xdotool click 3
    wait_for 10 "face 2's popup menu" menu_shown
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

takes_over_within() {
    local started
    started=$(now_ms)
    start_program face5 "$face5"
    face5_pid=$last_pid
    wait_for "$1" "face 2 to close for face 5" gone "$face2_pid"
    echo "face 2 closed $(($(now_ms) - started)) ms after face 5 started"
    running "$face5_pid" || fail "face 5 ended instead of taking over"
    wait_for 30 "face 5's window" clock_window
}

case "$case_name" in
dialog)
    start_face2
    open_menu
    xdotool key Down Return
    wait_for 10 "face 2's settings dialog" titled "闹铃及整点报时设定"
    takes_over_within 3
    ;;
menu)
    start_face2
    open_menu
    takes_over_within 3
    ;;
box)
    start_face2
    open_menu
    # From the bottom: Exit, About, then the autostart entry, which asks.
    xdotool key Up Up Up Return
    wait_for 10 "face 2's message box" titled "确认设置"
    takes_over_within 3
    [ ! -e "$XDG_CONFIG_HOME/autostart" ] || [ -z "$(ls -A "$XDG_CONFIG_HOME/autostart")" ] ||
        fail "the unanswered question created an autostart entry"
    ;;
frozen)
    start_face2
    kill -STOP "$face2_pid"
    started=$(now_ms)
    start_program face5 "$face5"
    face5_pid=$last_pid
    wait_for 9 "face 5 to give up on the frozen face 2" gone "$face5_pid"
    echo "face 5 gave up $(($(now_ms) - started)) ms after it started"
    running "$face2_pid" || fail "the frozen face 2 is gone"
    kill -CONT "$face2_pid"
    ;;
destroyed)
    start_face2
    started=$(now_ms)
    xdotool windowclose "$window"
    wait_for 2 "face 2 to end without its window" gone "$face2_pid"
    echo "face 2 ended $(($(now_ms) - started)) ms after its window was destroyed"
    # The instance lock went with it: a new start runs.
    start_program face2-again "$face2"
    wait_for 30 "a new face 2's window" clock_window
    ;;
*)
    fail "unknown case $case_name"
    ;;
esac
echo "PASSED: $case_name"
