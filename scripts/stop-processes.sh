# stop_processes PID...: asks the processes to end (SIGTERM), gives them 5 s
# together and ends what is left with SIGKILL, so a stop never hangs.
# Sourced by scripts/with-xvfb.sh and the desktop checks.
stop_processes() {
    local pid deadline=$((SECONDS + 5))
    kill "$@" 2>/dev/null || true
    for pid in "$@"; do
        while kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do
            sleep 0.05
        done
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
}
