#!/usr/bin/env python3
"""Checks the built archives against what the programs load from them.

    check_archives.py LUMITOOL LUMI_PLAY NAME=ARCHIVE...

For every archive: the entry list is exactly the expected names; every image
has its exact pixel size (lumitool info) and, where a window is shaped by it
or a blend needs it, an alpha plane; every cell, tile and strip the programs
cut from a sheet has visible pixels, and the places the programs draw onto
are opaque; the small date and seconds digits each read as one stroke,
differ from each other and from the separator, and the seconds of face 7
stay out of the rows its 上午 / 下午 tile covers. The click is 16-bit PCM
mono RIFF WAVE at 22050 Hz. Every voice is a RIFF WAVE of MPEG Layer-3
frames (mono, 22050 or 24000 Hz) whose format record matches its frames and
whose frames hold the whole voice its "fact" chunk counts; played through
the memory sound on the headless device (lumi-play --render) it decodes
every frame, never clips, and the voices share the loudness they are made
at; alarm calls last at least 8 seconds. Prints every problem; exit 1 when
there is any.
"""

import hashlib
import math
import os
import re
import struct
import subprocess
import sys
import tempfile
import wave

DAYS = [31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]
VOICES = ["pell", "dara", "sorn", "hanet", "brisa"]
ALARMS = ["pell-50.wav", "dara-50.wav", "sorn-52.wav", "hanet-49.wav", "brisa-47.wav"]
CLICK = "snd_se001.wav"

# The voices' loudness (RMS, dBFS) as make_sounds.py sets it, and how far a
# voice may stray from it as played: the mixer's upsampling and the codec
# each take a little of the top octave (the PCM voices played at -19.0 to
# -19.2 dBFS, the compressed ones play at -19.0 to -19.3).
VOICE_LOUDNESS_DB = -19.0
LOUDNESS_TOLERANCE_DB = 0.5
VOICE_RATES = (22050, 24000)
# The samples in front of the voice in the decoded stream: lame's encoder
# delay (576) and the Layer III decoder's (529).
CODEC_DELAY = 576 + 529
# MPEG Layer III: bitrates (kbit/s) by index 1..14 and sample rates by index
# 0..2, by the header's version bits (3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5).
LAYER3_BITRATES = {3: [32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320],
                   2: [8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160]}
LAYER3_BITRATES[0] = LAYER3_BITRATES[2]
SAMPLE_RATES = {3: (44100, 48000, 32000), 2: (22050, 24000, 16000), 0: (11025, 12000, 8000)}


def rects(*items):
    return list(items)


# Cells of each sheet that must hold something: (x, y, w, h).
def monthly_parts():
    cells = [((d - 1) % 10 * 25, (d - 1) // 10 * 20, 25, 20) for d in range(1, 32)]
    cells += [(16 * digit, 80, 16, 20) for digit in range(10)]
    cells += [(176, 80, 25, 20), (211, 72, 28, 24)]
    return cells


def button_cells(cell_h):
    return [(x, y, 32, cell_h) for x in (0, 32, 64) for y in (0, cell_h, 2 * cell_h)]


def weekday_cells():
    return ([(8 * d, 0, 8, 10) for d in range(10)] + [(83, 0, 4, 10)] +
            [(0, 12 + 16 * w, 80, 14) for w in range(7)])


def hand_strips(width, height, clips):
    # the hand or shadow must reach up from the pivot inside its clip
    cells = []
    for left, top, right, bottom in clips:
        cells.append((left, top, right - left, height // 2 - top))
    return cells


CLIPS_200 = [(2, 8, 30, 110), (38, 38, 60, 106), (66, 8, 94, 110), (102, 38, 124, 106)]
CLIPS_128 = [(8, 18, 24, 68), (40, 32, 56, 60), (72, 18, 88, 68), (104, 32, 120, 60)]


def d01_cells():
    return [(10 * d, 0, 10, 16) for d in range(10)] + [(0, 16 + 25 * w, 50, 25) for w in range(7)]


def d00_cells():
    return ([(20 * d, 0, 20, 40) for d in range(10)] + [(200, 0, 20, 40)] +
            [(10 * d, 40, 10, 11) for d in range(10)] + [(102, 40, 5, 11)] +
            [(0, 61 + 12 * w, 64, 12) for w in range(7)])


def d02_cells():
    return [(40 * d, 0, 40, 44) for d in range(10)] + [(400, 0, 40, 44), (0, 50, 40, 20), (40, 50, 40, 20)]


def d03_cells():
    return ([(20 * d, 0, 20, 26) for d in range(10)] + [(10 * d, 28, 10, 16) for d in range(10)] +
            [(0, 46, 32, 12), (32, 46, 32, 12)] + [(10 * d, 60, 10, 12) for d in range(10)] +
            [(0, 76 + 15 * w, 80, 14) for w in range(7)])


# Areas of a picture that must be opaque because the program draws onto them
# with blends that keep the destination's alpha.
FACE1_OPAQUE = [(cx - 5, cy - 5, 10, 10) for cx, cy in
                ((55, 28), (64, 23), (78, 18), (87, 16), (102, 15), (111, 15), (77, 42), (86, 39),
                 (101, 36), (110, 36), (127, 39), (136, 42))] + [(100, 100, 1, 1)]
DAY_PAGE_OPAQUE = [(133, 0, 56, 10), (120, 174, 80, 10)]


# Small digit sets: image -> (digit cells 0-9, separator cell or None, what
# counts as ink). Below about 16 pixels a digit broken into pieces reads as
# punctuation ("1" as ":"), and one pixel too few tells two digits apart.
def lcd_ink(b, g, r, a):
    return (r + g + b) < 3 * 120


def neon_ink(b, g, r, a):
    return max(r, g, b) >= 128


def alpha_ink(b, g, r, a):
    return a >= 128


SMALL_DIGITS = {
    "weekday.mg": [([(8 * d, 0, 8, 10) for d in range(10)], (83, 0, 4, 10), alpha_ink)],
    "parts_d00.mg": [([(10 * d, 40, 10, 11) for d in range(10)], (102, 40, 5, 11), lcd_ink)],
    "parts_d03.mg": [([(10 * d, 28, 10, 16) for d in range(10)], None, neon_ink),
                     ([(10 * d, 60, 10, 12) for d in range(10)], None, neon_ink)],
}
# Face 7 adds its seconds at y 7 and the 上午 / 下午 tile at y 20 across the
# same columns: the seconds cells' rows from 13 down must add nothing.
FACE7_SECONDS_FREE_ROWS = (28 + 20 - 7, 28 + 16)
MIN_DIGIT_DIFFERENCE = 3


def expected_archives():
    """name -> {entry: (width, height, needs alpha, cells, opaque areas) or "wav"}"""
    voices = {f"{v}-{n}.wav": "wav" for v in VOICES for n in range(12, 24)}
    voices.update({a: "wav" for a in ALARMS})
    monthly = {f"{m:02d}.mg": (369, 222, False, [], []) for m in range(1, 13)}
    monthly.update({
        "cal_parts01.mg": (250, 100, True, monthly_parts(), []),
        "cal_button01.mg": (96, 72, True, button_cells(24), []),
        "win_schedule.mg": (304, 222, True, [], []),
        "snd_se001.wav": "wav",
    })
    daily = {f"{m:02d}{d:02d}.mg": (320, 184, True, [], DAY_PAGE_OPAQUE)
             for m in range(1, 13) for d in range(1, DAYS[m - 1] + 1)}
    daily.update({
        "weekday.mg": (88, 122, True, weekday_cells(), []),
        "cal_button01.mg": (96, 96, True, button_cells(32), []),
        "snd_se001.wav": "wav",
    })
    faces = {
        "clock1": {"analog_01.mg": (200, 200, True, [], FACE1_OPAQUE),
                   "parts_03.mg": (200, 200, True, hand_strips(200, 200, CLIPS_200), []),
                   "parts_d01.mg": (100, 191, True, d01_cells(), [])},
        "clock2": {"analog_02.mg": (132, 400, True, [], [(68, 336, 1, 1)]),
                   "parts_02.mg": (128, 128, True, hand_strips(128, 128, CLIPS_128), [])},
        "clock3": {"digital_01.mg": (200, 250, True, [], [(6, 87, 82, 40), (15, 131, 67, 23)]),
                   "parts_d00.mg": (220, 145, True, d00_cells(), [])},
        "clock4": {"digital_02.mg": (267, 200, True, [], [(29, 136, 217, 49)]),
                   "parts_d02.mg": (440, 70, True, d02_cells(), [])},
        "clock5": {"analog_03.mg": (200, 200, True, [], [(100, 100, 1, 1)]),
                   "parts_03.mg": (200, 200, True, hand_strips(200, 200, CLIPS_200), [])},
        "clock6": {"analog_04.mg": (200, 200, True, [], [(100, 100, 1, 1)]),
                   "parts_03.mg": (200, 200, True, hand_strips(200, 200, CLIPS_200), [])},
        "clock7": {"digital_03.mg": (350, 105, True, [], [(10, 7, 330, 26)]),
                   "parts_d03.mg": (280, 181, True, d03_cells(), [])},
    }
    result = {"monthly": monthly, "daily": daily}
    for name, images in faces.items():
        result[name] = dict(images, **voices)
    return result


def run(argv, binary=False):
    result = subprocess.run(argv, capture_output=True)
    if result.returncode != 0:
        raise RuntimeError(f"{' '.join(argv)}: {result.stderr.decode(errors='replace').strip()}")
    return result.stdout if binary else result.stdout.decode()


def decode_raw(lumitool, image):
    """(width, bytes B, G, R, A per pixel, rows top-down)"""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "raw")
        run([lumitool, "decode", "--raw", image, out])
        data = open(out, "rb").read()
    width, height = struct.unpack_from("<II", data, 0)
    return width, data[8:]


def ink_of(pixels, width, cell, is_ink):
    """The ink pixels of a cell, relative to the cell's corner."""
    x0, y0, w, h = cell
    ink = set()
    for j in range(h):
        for i in range(w):
            at = 4 * ((y0 + j) * width + x0 + i)
            if is_ink(*pixels[at:at + 4]):
                ink.add((i, j))
    return ink


def pieces(ink):
    """Number of 8-connected pieces."""
    left, count = set(ink), 0
    while left:
        count += 1
        todo = [left.pop()]
        while todo:
            x, y = todo.pop()
            for near in [(x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)]:
                if near in left:
                    left.remove(near)
                    todo.append(near)
    return count


def at_origin(ink):
    if not ink:
        return ink
    left, top = min(x for x, _ in ink), min(y for _, y in ink)
    return {(x - left, y - top) for x, y in ink}


def check_small_digits(name, width, pixels, problems):
    for digit_cells, separator, is_ink in SMALL_DIGITS.get(name, []):
        digits = [ink_of(pixels, width, cell, is_ink) for cell in digit_cells]
        where = f"{name}: digits at y {digit_cells[0][1]}"
        for d, ink in enumerate(digits):
            if pieces(ink) != 1:
                problems.append(f"{where}: {d} is drawn in {pieces(ink)} pieces")
        for a in range(10):
            for b in range(a + 1, 10):
                if len(digits[a] ^ digits[b]) < MIN_DIGIT_DIFFERENCE:
                    problems.append(f"{where}: {a} and {b} differ in {len(digits[a] ^ digits[b])} pixels")
        if separator:
            mark = at_origin(ink_of(pixels, width, separator, is_ink))
            for d, ink in enumerate(digits):
                if len(at_origin(ink) ^ mark) < MIN_DIGIT_DIFFERENCE:
                    problems.append(f"{where}: {d} looks like the separator")
    if name == "parts_d03.mg":
        first, end = FACE7_SECONDS_FREE_ROWS
        for d in range(10):
            cell = (10 * d, first, 10, end - first)
            if ink_of(pixels, width, cell, lambda b, g, r, a: r or g or b):
                problems.append(f"{name}: seconds digit {d} adds light to rows {first}-{end - 1}, "
                                "where the 上午 / 下午 tile is drawn")


def check_image(lumitool, archive, name, wanted_image, problems):
    width, height, needs_alpha, cells, opaque = wanted_image
    info = run([lumitool, "info", f"{archive}:{name}"]).split()
    if len(info) != 3 or (int(info[0]), int(info[1])) != (width, height):
        problems.append(f"{name}: size {' '.join(info[:2])}, expected {width} {height}")
        return
    if needs_alpha and info[2] != "1":
        problems.append(f"{name}: has no alpha plane")
    if not cells and not opaque:
        return
    w, pixels = decode_raw(lumitool, f"{archive}:{name}")
    alpha = pixels[3::4]
    for x, y, cw, ch in cells:
        if not any(alpha[(y + j) * w + x + i] for j in range(ch) for i in range(cw)):
            problems.append(f"{name}: the cell at ({x}, {y}) {cw}x{ch} is empty")
    for x, y, cw, ch in opaque:
        if any(alpha[(y + j) * w + x + i] != 255 for j in range(ch) for i in range(cw)):
            problems.append(f"{name}: the area at ({x}, {y}) {cw}x{ch} is not opaque")
    check_small_digits(name, w, pixels, problems)


def riff_chunks(data):
    """{chunk id: body} of the first chunk of each id in a RIFF WAVE file, or a reason."""
    if len(data) < 12 or data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        return "not a RIFF WAVE file"
    pos, chunks = 12, {}
    while pos + 8 <= len(data):
        chunk, size = data[pos:pos + 4], struct.unpack_from("<I", data, pos + 4)[0]
        if pos + 8 + size > len(data):
            return f"the {chunk.decode(errors='replace')} chunk runs past the end"
        chunks.setdefault(chunk, data[pos + 8:pos + 8 + size])
        pos += 8 + size + (size & 1)
    if b"fmt " not in chunks or b"data" not in chunks:
        return "no fmt or data chunk"
    if len(chunks[b"fmt "]) < 16:
        return "fmt chunk shorter than 16 bytes"
    return chunks


def check_click(chunks, problems):
    tag, channels, rate, _, _, bits = struct.unpack_from("<HHIIHH", chunks[b"fmt "])
    if (tag, channels, rate, bits) != (1, 1, 22050, 16):
        problems.append(f"format {tag}, {channels} channels, {rate} Hz, {bits} bits")
        return
    body = chunks[b"data"]
    samples = struct.unpack(f"<{len(body) // 2}h", body[:len(body) // 2 * 2])
    if not samples:
        problems.append("no samples")
    elif max(abs(s) for s in samples) >= 32767:
        problems.append("clips")


def layer3_frames(data):
    """(frame count, samples per frame, {(rate, kbit/s, mono)}) of a run of
    MPEG Layer III frames that fills data exactly, or a reason."""
    pos, count, kinds, per_frame = 0, 0, set(), 0
    while pos < len(data):
        header = data[pos:pos + 4]
        if len(header) < 4 or header[0] != 0xFF or header[1] & 0xE0 != 0xE0:
            return f"no frame header at byte {pos}"
        version, layer = header[1] >> 3 & 3, header[1] >> 1 & 3
        bitrate_index, rate_index = header[2] >> 4, header[2] >> 2 & 3
        if version == 1 or layer != 1 or bitrate_index in (0, 15) or rate_index == 3:
            return f"frame at byte {pos} is not a valid Layer III frame"
        kbps = LAYER3_BITRATES[version][bitrate_index - 1]
        rate = SAMPLE_RATES[version][rate_index]
        per_frame = 1152 if version == 3 else 576
        length = per_frame // 8 * 1000 * kbps // rate + (header[2] >> 1 & 1)
        if pos + length > len(data):
            return f"the frame at byte {pos} is cut short"
        kinds.add((rate, kbps, header[3] >> 6 == 3))
        pos += length
        count += 1
    if count == 0:
        return "no frames"
    return count, per_frame, kinds


def render(lumi_play, data):
    """Plays the sound through the memory sound on the headless device:
    (PCM frames handed to the device, left channel of the device output)."""
    with tempfile.TemporaryDirectory() as tmp:
        sound, out = os.path.join(tmp, "voice.wav"), os.path.join(tmp, "out.wav")
        with open(sound, "wb") as f:
            f.write(data)
        report = run([lumi_play, "--render", out, sound])
        handed = re.search(r"(\d+) frames handed to the device", report)
        if handed is None:
            raise RuntimeError(f"lumi-play --render did not say what it played: {report}")
        with wave.open(out, "rb") as w:
            frames = w.readframes(w.getnframes())
    output = struct.unpack(f"<{len(frames) // 2}h", frames)
    return int(handed.group(1)), output[::2]


def check_voice(lumi_play, name, data, chunks, problems):
    tag, channels, rate, byte_rate, align, bits = struct.unpack_from("<HHIIHH", chunks[b"fmt "])
    if (tag, channels, align, bits) != (0x55, 1, 1, 0) or rate not in VOICE_RATES:
        problems.append(f"format {tag}, {channels} channels, {rate} Hz, block {align}, {bits} bits; "
                        "expected MPEG Layer-3 mono at 22050 or 24000 Hz")
        return
    fmt = chunks[b"fmt "]
    if len(fmt) < 30 or struct.unpack_from("<HH", fmt, 16) != (12, 1):
        problems.append("fmt chunk lacks the 12 extra bytes of an MPEG Layer-3 record")
        return
    frames = layer3_frames(chunks[b"data"])
    if isinstance(frames, str):
        problems.append(frames)
        return
    count, per_frame, kinds = frames
    if len(kinds) != 1 or next(iter(kinds)) != (rate, byte_rate * 8 // 1000, True):
        problems.append(f"frames {sorted(kinds)} do not match the format record "
                        f"({rate} Hz, {byte_rate} bytes/s, mono)")
        return
    if len(chunks.get(b"fact", b"")) < 4:
        problems.append("no fact chunk with the voice's length")
        return
    samples = struct.unpack_from("<I", chunks[b"fact"])[0]
    if count * per_frame < samples + CODEC_DELAY:
        problems.append(f"{count} frames cannot hold {samples} samples after the codec delay")
    if name in ALARMS and samples / rate < 8.0:
        problems.append(f"lasts {samples / rate:.2f} s, an alarm call needs at least 8 s")
    check_playback(lumi_play, data, count * per_frame, problems)


def check_playback(lumi_play, data, decoded_samples, problems):
    """The voice must play every sample its frames hold, unclipped, at the
    loudness it was made at."""
    handed, output = render(lumi_play, data)
    if handed != decoded_samples:
        problems.append(f"plays {handed} samples of the {decoded_samples} its frames hold")
    if not output:
        problems.append("the device played nothing")
        return
    if max(abs(s) for s in output) >= 32767:
        problems.append("clips when played")
    rms = math.sqrt(sum(s * s for s in output) / len(output)) / 32768
    loudness = 20 * math.log10(max(rms, 1e-9))
    if abs(loudness - VOICE_LOUDNESS_DB) > LOUDNESS_TOLERANCE_DB:
        problems.append(f"plays at {loudness:.2f} dBFS, made at {VOICE_LOUDNESS_DB:.1f}")


def check_sound(lumi_play, name, data):
    """The problems of one sound file."""
    chunks = riff_chunks(data)
    problems = []
    if isinstance(chunks, str):
        problems.append(chunks)
    elif name == CLICK:
        check_click(chunks, problems)
    else:
        check_voice(lumi_play, name, data, chunks, problems)
    return [f"{name}: {p}" for p in problems]


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    lumitool, lumi_play = argv[0], argv[1]
    expected = expected_archives()
    problems = []
    checked = 0
    # The faces share their voices: a file already checked is not played again.
    sounds_seen = {}
    for arg in argv[2:]:
        name, _, archive = arg.partition("=")
        wanted = expected[name]
        listing = run([lumitool, "list", archive])
        present = {line.split("\t")[0] for line in listing.splitlines() if line}
        for missing in sorted(set(wanted) - present):
            problems.append(f"{name}: {missing} is missing")
        for extra in sorted(present - set(wanted)):
            problems.append(f"{name}: {extra} is not loaded by the program")
        for entry in sorted(set(wanted) & present):
            wanted_image = wanted[entry]
            if wanted_image == "wav":
                data = run([lumitool, "cat", archive, entry], binary=True)
                key = (entry, hashlib.sha256(data).digest())
                if key not in sounds_seen:
                    sounds_seen[key] = check_sound(lumi_play, entry, data)
                found = sounds_seen[key]
            else:
                found = []
                check_image(lumitool, archive, entry, wanted_image, found)
            problems += [f"{name}: {p}" for p in found]
            checked += 1
    for problem in problems:
        print(problem)
    print(f"{checked} entries checked in {len(argv) - 2} archives, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
