"""Compresses a voice with lame and wraps its MPEG Layer-3 frames in a RIFF
WAVE file (format tag 0x55), which the engine's memory sound decodes.

The frames are bare: lame writes no tag frame (-t) and no ID3 tag, so the
"data" chunk holds nothing but audio frames and every decoder plays the
same samples. The "fact" chunk holds the voice's length in samples.
"""

import os
import struct
import subprocess
import tempfile

# 48 kbit/s: 32 kbit/s low-passes the sparkle bell's top partial (8.8 kHz)
# and cuts the bells' ring-out short, 40 kbit/s breaks the speech above
# 5 kHz into holes; see data/README.md for the measurements.
BITRATE_KBPS = 48
# Samples per MPEG-2 Layer III frame, and the samples lame's encoder puts in
# front of the voice.
FRAME_SAMPLES = 576
ENCODER_DELAY = 576
# lame scales what it encodes at a constant bitrate by 0.95, to leave room
# for the codec's overshoot; the voices already peak at -1 dBFS, so the
# scale is undone and they play as loud as they were made.
LAME_SCALE = 1 / 0.95

WAVE_FORMAT_MPEGLAYER3 = 0x55
MPEGLAYER3_ID_MPEG = 1
MPEGLAYER3_FLAG_PADDING_ISO = 0


def encode_frames(pcm_wav, rate):
    """The MPEG Layer-3 frames lame makes of a mono 16-bit PCM WAVE file."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "voice.mp3")
        subprocess.run(["lame", "--quiet", "-t", "-m", "m", "--cbr", "-b", str(BITRATE_KBPS), "-q", "2",
                        "--scale", f"{LAME_SCALE:.4f}", "--resample", f"{rate / 1000:g}", pcm_wav, out],
                       check=True)
        with open(out, "rb") as f:
            frames = f.read()
    if len(frames) < 4 or frames[0] != 0xFF or frames[1] & 0xE0 != 0xE0:
        raise RuntimeError(f"lame did not write bare MPEG audio frames for {pcm_wav}")
    return frames


def chunk(fourcc, body):
    pad = b"\0" if len(body) & 1 else b""
    return fourcc + struct.pack("<I", len(body)) + body + pad


def mpeg_wave(frames, rate, samples):
    """A RIFF WAVE image holding the frames of a mono voice of that many samples."""
    frame_bytes = 72000 * BITRATE_KBPS // rate  # MPEG-2 Layer III, without padding
    fmt = struct.pack("<HHIIHHH", WAVE_FORMAT_MPEGLAYER3, 1, rate, BITRATE_KBPS * 1000 // 8, 1, 0, 12)
    fmt += struct.pack("<HIHHH", MPEGLAYER3_ID_MPEG, MPEGLAYER3_FLAG_PADDING_ISO, frame_bytes, 1, ENCODER_DELAY)
    body = b"WAVE" + chunk(b"fmt ", fmt) + chunk(b"fact", struct.pack("<I", samples)) + chunk(b"data", frames)
    return chunk(b"RIFF", body)


def write_mpeg_wave(path, pcm_wav, rate, samples):
    """Encodes the PCM WAVE file pcm_wav (samples long) into path, atomically."""
    image = mpeg_wave(encode_frames(pcm_wav, rate), rate, samples)
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(image)
    os.replace(tmp, path)
