#!/usr/bin/env bash
# Runs a command on a private X server: Xvfb with the openbox window manager
# and, when asked, the picom compositor; all are stopped when the command
# ends. Each run gets its own display, its own home and XDG folders and its
# own TMPDIR, all inside one scratch folder that is removed at the end, so
# runs can go in parallel and leave nothing behind.
#
#   scripts/with-xvfb.sh [--compositor] [--no-wm] [--timeout SECONDS] [--] command [args...]
#
# The command gets SECONDS (default 90) to finish; then it and everything it
# started are stopped and the run fails with a message. Keep the limit below
# the test's CTest TIMEOUT: CTest ends a test with SIGKILL, which leaves no
# chance to clean up.
# Exits 77 (a skipped test for CTest) when a needed program is missing.
set -euo pipefail

compositor=0
window_manager=1
limit=90
while [ $# -gt 0 ]; do
    case "$1" in
    --compositor) compositor=1 ;;
    --no-wm) window_manager=0 ;;
    --timeout) limit=$2; shift ;;
    --) shift; break ;;
    *) break ;;
    esac
    shift
done
[ $# -gt 0 ] || {
    echo "usage: $0 [--compositor] [--no-wm] [--timeout SECONDS] [--] command [args...]" >&2
    exit 2
}

needed=(Xvfb xprop xwininfo flock timeout)
[ "$window_manager" -eq 1 ] && needed+=(openbox)
[ "$compositor" -eq 1 ] && needed+=(picom)
for program in "${needed[@]}"; do
    if ! command -v "$program" >/dev/null; then
        echo "SKIPPED: $program is not installed (scripts/install-deps.sh installs it)" >&2
        exit 77
    fi
done

source "$(dirname "$0")/stop-processes.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/lumi-x.XXXXXX")
pids=()
# Stops the command and the servers, the last started first, and removes
# the scratch folder.
cleanup() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        stop_processes "${pids[i]}"
    done
    rm -rf "$work"
}
trap cleanup EXIT
# Bash runs the EXIT trap when it ends on these signals too.
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# The tools find their caches, settings and sockets through HOME and the XDG
# variables (openbox's log in ~/.cache, the sound server's cookie in
# ~/.config); all point into the scratch folder.
mkdir -p "$work/home" "$work/cache" "$work/config" "$work/data" "$work/state" "$work/tmp"
mkdir -m 0700 "$work/runtime"
export HOME="$work/home" XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config" \
    XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state" XDG_RUNTIME_DIR="$work/runtime"

# wait_until SECONDS WHAT COMMAND...: until COMMAND succeeds, or fail with
# the servers' logs.
wait_until() {
    local limit=$1 what=$2
    shift 2
    local deadline=$((SECONDS + limit))
    until "$@" >/dev/null 2>&1; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "with-xvfb: $what did not come up within $limit s; the logs:" >&2
            tail -n 20 "$work"/*.log >&2 || true
            exit 1
        fi
        sleep 0.05
    done
}

# The server picks a free display and writes its number to fd 3. Servers
# started at the same moment can race for one number, so they take turns
# (on a lock of this script itself, which leaves no lock file behind).
exec 9<"$0"
flock -w 30 9 || { echo "with-xvfb: another run held the X server start for 30 s" >&2; exit 1; }
# -noreset: by default the server resets when its last client disconnects,
# and a client connecting during that reset (the window manager, right
# after the readiness check below) fails to open the display.
# -nolisten unix: clients connect through the abstract socket, so no
# /tmp/.X11-unix folder is made.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -nolisten unix -noreset 3>"$work/display" 9<&- \
    >"$work/xvfb.log" 2>&1 &
pids+=($!)
wait_until 10 "Xvfb (its display number)" test -s "$work/display"
export DISPLAY=":$(head -n1 "$work/display")"
wait_until 10 "Xvfb (a connection to $DISPLAY)" xprop -root
flock -u 9
exec 9<&-

if [ "$window_manager" -eq 1 ]; then
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    pids+=($!)
    wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"; }
    wait_until 10 "openbox (_NET_SUPPORTING_WM_CHECK on the root window)" wm_running
fi
if [ "$compositor" -eq 1 ]; then
    picom --backend xrender --config /dev/null >"$work/picom.log" 2>&1 &
    pids+=($!)
    # picom names the window that owns the compositing selection after itself.
    wait_until 10 "picom (its selection window)" sh -c 'xwininfo -root -children | grep -q "\"picom\""'
fi

export TMPDIR="$work/tmp" QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

# timeout puts the command in a process group of its own and signals the
# whole group, so programs the command started in the background stop too.
# It runs in the background so that a signal to this script is handled at
# once: the cleanup then stops it first, and timeout passes the signal on.
timeout --kill-after=5 "$limit" "$@" &
pids+=($!)
status=0
wait "$!" || status=$?
if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    echo "with-xvfb: '$*' did not finish within $limit s and was stopped" >&2
fi
exit "$status"
