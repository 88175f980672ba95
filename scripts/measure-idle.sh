#!/usr/bin/env bash
# Idle cost of the real gadgets: LumiMonthly, LumiClock and LumiDaily run
# side by side with xclock -update 1 on a private X server with a
# compositor, and after they have settled each is measured over the same
# stretch of time: CPU time as a share of one core, wake-ups a second and
# resident memory.
#
#   scripts/measure-idle.sh [BUILD_DIR] [SECONDS]
# Use a release build: sanitizers multiply the CPU time. Sound goes to SDL's
# silent "dummy" driver unless SDL_AUDIODRIVER says otherwise, so an open
# stream costs what it costs on real hardware.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build_dir=${1:-build/release}
seconds=${2:-60}
bin="$build_dir/bin"
for program in LumiMonthly LumiClock LumiDaily; do
    [ -x "$bin/$program" ] || { echo "measure-idle: $bin/$program is not built" >&2; exit 1; }
done
command -v xclock >/dev/null || { echo "measure-idle: xclock is not installed" >&2; exit 1; }

if [ -z "${LUMI_IDLE_INSIDE:-}" ]; then
    LUMI_IDLE_INSIDE=1 exec "$here/with-xvfb.sh" --compositor -- "$0" "$build_dir" "$seconds"
fi
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

# CPU ticks (user + system) of the whole process, threads that have ended
# included.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Voluntary context switches summed over the threads: a thread that goes to
# sleep wakes once for each. Preemptions (involuntary switches) are left
# out: they count how busy the machine is, not how often the program wakes.
# A thread that ends during the measurement takes its count along, so the
# programs settle first (an idle sound output closes after two seconds).
switches() {
    cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ {s += $2} END {print s}'
}
resident_kib() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }

# Apart on the 1280 x 800 screen, so no window's redraw damages another's.
place() {
    mkdir -p "$XDG_DATA_HOME/$1"
    printf '[%s]\r\nPosX=%d\r\nPosY=%d\r\n' "$1" "$2" "$3" >"$XDG_DATA_HOME/$1/$1.ini"
}
place LumiMonthly 40 40
place LumiClock 460 40
place LumiDaily 720 40

names=(LumiMonthly LumiClock LumiDaily "xclock -update 1")
classes=(LumiMonthly Lumi_DTA_Clock LumiDaily XClock)
pids=()
"$bin/LumiMonthly" >/dev/null 2>&1 &
pids+=($!)
"$bin/LumiClock" >/dev/null 2>&1 &
pids+=($!)
"$bin/LumiDaily" >/dev/null 2>&1 &
pids+=($!)
xclock -update 1 -geometry 120x120+40+320 &
pids+=($!)
trap 'kill "${pids[@]}" 2>/dev/null || true' EXIT

deadline=$((SECONDS + 60))
for class in "${classes[@]}"; do
    until xdotool search --onlyvisible --class "^$class\$" >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$deadline" ] || { echo "measure-idle: no $class window" >&2; exit 1; }
        sleep 0.1
    done
done
sleep 5

hz=$(getconf CLK_TCK)
declare -A cpu0 sw0
for pid in "${pids[@]}"; do
    cpu0[$pid]=$(cpu_ticks "$pid")
    sw0[$pid]=$(switches "$pid")
done
sleep "$seconds"
echo "Idle over $seconds s under Xvfb with a compositor (SDL audio: $SDL_AUDIODRIVER):"
printf '%-18s %12s %14s %12s %8s\n' program "CPU % core" wake-ups/s "RSS MiB" threads
for i in "${!pids[@]}"; do
    pid=${pids[$i]}
    kill -0 "$pid" 2>/dev/null || { echo "measure-idle: ${names[$i]} ended early" >&2; exit 1; }
    cpu=$(($(cpu_ticks "$pid") - cpu0[$pid]))
    sw=$(($(switches "$pid") - sw0[$pid]))
    threads=$(ls /proc/"$pid"/task | wc -l)
    awk -v n="${names[$i]}" -v c="$cpu" -v s="$sw" -v hz="$hz" -v t="$seconds" \
        -v r="$(resident_kib "$pid")" -v th="$threads" 'BEGIN {
        printf "%-18s %12.2f %14.1f %12.1f %8d\n", n, 100 * c / hz / t, s / t, r / 1024, th }'
done
