#!/usr/bin/env bash
# Start-up time and resident memory of the gadgets on a private X server:
# for each program, the time from its start until its window is mapped, and
# its resident set (VmRSS) and peak (VmHWM) once it has run for 3 s; the
# median of several starts, each with fresh settings.
#
#   scripts/measure-startup.sh [BUILD_DIR] [RUNS] [PROGRAM...]
# Default: build/release, 5 runs, the seven clock faces. Use a release build.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build_dir=${1:-build/release}
runs=${2:-5}
shift $(($# < 2 ? $# : 2))
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=(LumiClock LumiClock2 LumiClock3 LumiClock4 LumiClock5 LumiClock6 LumiClock7)
for program in "${programs[@]}"; do
    [ -x "$build_dir/bin/$program" ] || { echo "measure-startup: $build_dir/bin/$program is not built" >&2; exit 1; }
done

if [ -z "${LUMI_STARTUP_INSIDE:-}" ]; then
    LUMI_STARTUP_INSIDE=1 exec "$here/with-xvfb.sh" -- "$0" "$build_dir" "$runs" "${programs[@]}"
fi

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
status_kb() { awk -v key="$2:" '$1 == key {print $2}' "/proc/$1/status"; }

# One start: prints "milliseconds rss_kb hwm_kb".
measure_once() {
    local program=$1 settings
    settings=$(mktemp -d "${TMPDIR:-/tmp}/lumi-startup.XXXXXX")
    local start=$(date +%s%N)
    XDG_DATA_HOME="$settings" XDG_CONFIG_HOME="$settings" "$build_dir/bin/$program" >/dev/null 2>&1 &
    local pid=$! deadline=$((SECONDS + 30))
    until xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1; do
        if [ "$SECONDS" -ge "$deadline" ] || ! kill -0 "$pid" 2>/dev/null; then
            echo "measure-startup: $program showed no window within 30 s" >&2
            kill "$pid" 2>/dev/null || true
            rm -rf "$settings"
            return 1
        fi
        sleep 0.005
    done
    local shown=$(date +%s%N)
    sleep 3
    echo "$(((shown - start) / 1000000)) $(status_kb "$pid" VmRSS) $(status_kb "$pid" VmHWM)"
    kill -TERM "$pid"
    wait "$pid" 2>/dev/null || true
    rm -rf "$settings"
}

printf "%-12s %9s %14s %14s %10s\n" program "start ms" "resident KiB" "peak KiB" "file KiB"
for program in "${programs[@]}"; do
    results=()
    for _ in $(seq "$runs"); do
        results+=("$(measure_once "$program")")
    done
    printf "%-12s %9s %14s %14s %10s\n" "$program" \
        "$(printf '%s\n' "${results[@]}" | cut -d' ' -f1 | median)" \
        "$(printf '%s\n' "${results[@]}" | cut -d' ' -f2 | median)" \
        "$(printf '%s\n' "${results[@]}" | cut -d' ' -f3 | median)" \
        "$(($(stat -c %s "$build_dir/bin/$program") / 1024))"
done
