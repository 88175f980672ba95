#!/usr/bin/env bash
# On the display scripts/with-xvfb.sh started: each gadget, once a sound of
# its own has played through SDL's silent driver, ends on a termination
# signal as it ends on a close, with exit status 0 within a second, also
# while a modal box is open.
#
#   termination_signals.sh LUMIMONTHLY LUMICLOCK LUMIDAILY
set -euo pipefail
source "$(dirname "$0")/program_checks.sh"
source "$(dirname "$0")/about_box.sh"
require_tools xdotool xwininfo

monthly=$1 clock=$2 daily=$3
export SDL_AUDIODRIVER=dummy
# The sanitizer's leak scan at exit takes most of a second in a debug build;
# the deadline is the program's, and the other desktop checks scan for leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# Whether SDL's playback thread runs in the process: the output is open.
audio_open() { grep -qs '^SDLAudioP' /proc/"$1"/task/*/comm; }

# An alarm for the minute the clock starts in rings on its first frame.
# Near a minute's end the clock could start in the next one: wait it out.
arm_clock_alarm() {
    while [ "$(date +%-S)" -ge 50 ]; do sleep 1; done
    mkdir -p "$XDG_DATA_HOME/LumiClock"
    printf '[LumiClock]\nAlermEnable0=1\nAlermHour0=%d\nAlermMinutes0=%d\nAlermRepeat0=1\nAlermSoundType0=1\n' \
        "$(date +%-H)" "$(date +%-M)" >"$XDG_DATA_HOME/LumiClock/LumiClock.ini"
}

# press X Y: the pointer comes onto the button at (X, Y) and clicks it. The
# buttons appear on motion, so it always arrives from beside the button.
press() {
    xdotool mousemove --sync $(($1 - 20)) "$2" mousemove --sync "$1" "$2" sleep 0.3 click 1
}

# play_sound NAME WINDOW: makes the program play one of its sounds.
play_sound() {
    local x y w h
    read -r x y w h < <(geometry "$2")
    case "$1" in
    monthly) press $((x + 80)) $((y + 204)) ;; # the next-month button
    daily) press $((x + 304)) $((y + 92)) ;;   # the next-day button
    clock) ;;                                  # its alarm rings at start
    esac
}

# check NAME PROGRAM CLASS SIGNAL [about]
check() {
    local name=$1 program=$2 class=$3 signal=$4 modal=${5:-}
    xdotool mousemove --sync 0 0
    [ "$name" = clock ] && arm_clock_alarm
    start_program "$name-$signal" "$program"
    local pid=$last_pid
    wait_for 30 "$name's window" windows_of_class "$class"
    local window
    window=$(windows_of_class "$class" | head -n1)
    # A click while the page still slides in may go unheard: click again.
    sounding() { play_sound "$name" "$window" && sleep 0.3 && audio_open "$pid"; }
    wait_for 30 "$name's sound output" sounding
    [ -z "$modal" ] || open_monthly_about "$window"

    kill -s "$signal" "$pid"
    local start=$EPOCHREALTIME
    while running "$pid"; do
        awk -v s="$start" -v n="$EPOCHREALTIME" 'BEGIN { exit !(n - s > 1.0) }' &&
            fail "$name still runs 1 s after SIG$signal"
        sleep 0.02
    done
    local status=0
    wait "$pid" || status=$?
    [ "$status" = 0 ] || fail "$name ended with status $status after SIG$signal"
    echo "$name ended on SIG$signal${modal:+ with its About box open}"
}

check monthly "$monthly" LumiMonthly TERM
check clock "$clock" Lumi_DTA_Clock TERM
check daily "$daily" LumiDaily TERM
check daily "$daily" LumiDaily INT
check monthly "$monthly" LumiMonthly HUP
check monthly "$monthly" LumiMonthly TERM about
echo "termination signals end every gadget cleanly"
