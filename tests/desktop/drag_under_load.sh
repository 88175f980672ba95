#!/usr/bin/env bash
# The drag case on fresh X servers while CPU hogs keep both cores busy. A
# window the window manager has only just managed can be misplaced in Qt's
# own record under load (about one start in ten here), so the case runs on
# several fresh servers.
#
#   drag_under_load.sh WITH_XVFB DESKTOP_CASES PROBE
set -euo pipefail
with_xvfb=$1 cases=$2 probe=$3
rounds=10

hogs=()
trap 'kill "${hogs[@]}" 2>/dev/null || true' EXIT
for hog in 1 2 3 4; do
    timeout 250 sh -c 'while :; do :; done' &
    hogs+=("$!")
done
for round in $(seq "$rounds"); do
    status=0
    "$with_xvfb" --timeout 25 -- "$cases" "$probe" drag || status=$?
    [ "$status" -eq 0 ] || { echo "round $round of $rounds under load ended with $status" >&2; exit "$status"; }
done
echo "PASSED: $rounds drags under load"
