#!/usr/bin/env bash
# A chime and an alarm of the clock archive played through the memory sound
# on the desktop backend, with SDL's disk driver as the output. What the
# driver wrote must hold the whole voice: from its first sounding frame on,
# sample for sample what the headless device puts out for the same play.
# Run under scripts/with-xvfb.sh.
#
#   desktop_voice_check.sh LUMITOOL LUMI_PLAY ARCHIVE
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 LUMITOOL LUMI_PLAY ARCHIVE" >&2; exit 2; }
lumitool=$1 lumi_play=$2 archive=$3
[ -n "${DISPLAY:-}" ] || { echo "SKIPPED: no display; run under scripts/with-xvfb.sh" >&2; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/lumi-voices.XXXXXX")
trap 'rm -rf "$work"' EXIT

# 44100 Hz stereo 16-bit: the headless WAVE file and the driver's raw file.
compare() {
    python3 - "$@" <<'EOF'
import struct, sys, wave

voice, headless_path, disk_path = sys.argv[1:]
with wave.open(headless_path, "rb") as w:
    raw = w.readframes(w.getnframes())
headless = struct.unpack(f"<{len(raw) // 2}h", raw)
with open(disk_path, "rb") as f:
    raw = f.read()
disk = struct.unpack(f"<{len(raw) // 2}h", raw[:len(raw) // 4 * 4])

def sounding(samples):
    first = next((i for i, s in enumerate(samples) if s), None)
    last = next((i for i in range(len(samples) - 1, -1, -1) if samples[i]), None)
    return first, last

h_first, h_last = sounding(headless)
d_first, _ = sounding(disk)
if h_first is None:
    sys.exit(f"{voice}: the headless device played nothing")
if d_first is None:
    sys.exit(f"{voice}: the desktop output wrote nothing but silence ({len(disk) // 2} frames)")
expected = headless[h_first - h_first % 2:h_last + 1]
start = d_first - d_first % 2
got = disk[start:start + len(expected)]
seconds = len(expected) / 2 / 44100
if len(got) < len(expected):
    sys.exit(f"{voice}: the desktop output stops {(len(expected) - len(got)) / 2 / 44100:.3f} s "
             f"before the end of the {seconds:.2f} s voice")
differing = sum(a != b for a, b in zip(got, expected))
if differing:
    sys.exit(f"{voice}: {differing} of {len(expected)} samples differ from the headless rendering")
print(f"{voice}: {seconds:.2f} s played in full on the desktop output")
EOF
}

for voice in sorn-20.wav hanet-49.wav; do
    "$lumitool" cat "$archive" "$voice" >"$work/$voice"
    "$lumi_play" --render "$work/headless.wav" "$work/$voice" >/dev/null
    # A short delay per block makes the driver run ahead of real time, so a
    # busy machine cannot stretch the play past lumi-play's wait.
    report=$(SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/disk.raw" SDL_DISKAUDIODELAY=1 \
        timeout 120 "$lumi_play" "$work/$voice")
    grep -q "backend desktop, output open" <<<"$report" ||
        { echo "$voice: not played on the desktop output: $report" >&2; exit 1; }
    compare "$voice" "$work/headless.wav" "$work/disk.raw"
    rm -f "$work/disk.raw"
done
