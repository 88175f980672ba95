#!/usr/bin/env bash
# Builds the fuzz entry points with clang and libFuzzer (build/fuzz) and
# runs each in turn for FUZZ_SECONDS (default 60), starting from its seed
# corpus and past crash inputs. New corpus entries go to build/fuzz/corpus,
# crash, leak, timeout and out-of-memory inputs to build/fuzz/artifacts;
# a summary line per entry point (execs, coverage, features) is printed.
# Usage: scripts/run-fuzzers.sh [NAME...]   (default: every entry point)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-60}
build=$root/build/fuzz

cd "$root"
command -v clang++ >/dev/null || { echo "make fuzz needs clang: apt-get install clang" >&2; exit 1; }
cmake --preset fuzz >/dev/null
cmake --build "$build" --target lumi_fuzzers

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
    for corpus in fuzz/corpus/*/; do
        names+=("$(basename "$corpus")")
    done
fi

# The entry points that read and write files do so in the headless
# platform's folder tree under TMPDIR: on a memory file system their
# crash-safe writes cost no disk flushes.
scratch=$(mktemp -d "$( [ -d /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/lumi-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch

status=0
for name in "${names[@]}"; do
    work=$build/corpus/$name
    artifacts=$build/artifacts/$name
    mkdir -p "$work" "$artifacts"
    seeds=(fuzz/corpus/"$name")
    [ -d fuzz/crashes/"$name" ] && seeds+=(fuzz/crashes/"$name")
    log=$build/$name.log
    echo "== $name: ${seconds}s"
    if ! "$build/fuzz/fuzz_$name" "$work" "${seeds[@]}" -max_total_time="$seconds" \
        -rss_limit_mb=2048 -malloc_limit_mb=512 -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$artifacts/" >"$log" 2>&1; then
        echo "   FAILED: see $log and $artifacts" >&2
        status=1
    fi
    grep -E '^#[0-9]+.*(DONE|pulse|NEW|REDUCE)' "$log" | tail -1 || true
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$log" || true
done
exit $status
