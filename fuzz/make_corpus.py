#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz entry point into fuzz/corpus/.

The seeds come from the test fixtures: the pictures of the imaging
reference test, the archives, containers and settings of the independent
data formats test, the holiday rules, and sound images laid out like the
sound tests' fixtures. Run it again after changing a fixture; the files are
checked in so that the replay test needs no Python.
"""
import random
import shutil
import struct
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests" / "imaging"))
sys.path.insert(0, str(ROOT / "tests" / "data"))

import independent_formats as formats  # noqa: E402
import reference_pictures as pictures  # noqa: E402

CORPUS = ROOT / "fuzz" / "corpus"


def write(target, name, data):
    folder = CORPUS / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


def utf16(text):
    return b"\xff\xfe" + text.encode("utf-16-le")


def picture_seeds():
    for name, data, *_ in pictures.cases():
        target = "tga" if name.startswith("tga") else "bmp" if name.startswith("bmp") else "mg01"
        write(target, name, data)


def lz_seeds():
    rng = random.Random(5)
    plain = bytes(rng.choice(b"abcab\0\0\xff") for _ in range(700)) + bytes(300)
    for method, encode in ((1, pictures.lz_method1), (2, pictures.lz_method2),
                           (3, pictures.lz_method3)):
        write("lz", f"method{method}", struct.pack("<H", len(plain) - 1) + encode(plain))


def archive_seeds():
    plain = b"The quick brown fox jumps over the lazy dog, twice: " * 3
    entries = [(f"entry{method}.txt", plain[:40 + 16 * method], method) for method in range(4)]
    entries.append(("中文.txt", "中文".encode("utf-8"), 0))
    write("archive", "four_methods", formats.write_archive(entries, b"LumiFuzz"))
    write("archive", "empty", formats.write_archive([]))


def table_seeds():
    rows = [["20240101", "元旦", "New Year's Day"], ["x", "", ""], ["", "", ""]]
    text = formats.table_text(rows)
    # The first byte chooses the read and save formats.
    write("table", "ansi", bytes([1]) + text.encode("utf-8"))
    write("table", "utf16", bytes([2 + 4]) + utf16(text))
    # A UTF-16 cell longer than the ANSI limit, read and written as UTF-16.
    write("table", "long_utf16_cell", bytes([6]) + utf16("a\t" + "長" * 1500 + "\r\nb\tc\r\n"))
    write("table", "detect_gbk", bytes([0]) + "春节\t1\r\n".encode("gbk"))
    write("table", "container", bytes([3 + 8]) +
          formats.container(text.encode("utf-8"), "C:/data/sch.dat", 1234))
    write("container", "table", formats.container(text.encode("utf-8"), "sch202401.dat", 77))
    write("container", "empty", formats.container(b"", "x", 0))


def settings_seeds():
    write("settings", "text", b"[LumiClock]\r\nAlermHour0=7\r\nScale=1.5000f\r\n"
          b"Name=\"a b;c\"\r\n; comment\r\nWord=abc\r\n")
    write("settings", "binary", formats.settings_binary(
        b"LumiClock", [(1, b"AlermHour0", 7), (2, b"Scale", 1.5), (3, b"Name", b"abc")]))
    write("profile", "settings", b"[LumiMonthly]\nPosX=120\nPosY=-4\nTopMost=1\n\n"
          b"[Other]\r\nkey = \"quoted value\" \r\n")
    write("profile", "utf16", utf16("[LumiDaily]\r\nPosX=3\r\n"))
    # A section name with an unpaired surrogate, which UTF-8 cannot keep.
    write("profile", "lone_surrogate", b"\xff\xfe" + "[Lumi".encode("utf-16-le") + b"\x00\xd8" +
          "Daily]\r\nPosX=3\r\n".encode("utf-16-le"))


def alarm_seeds():
    keys = {"AlermType0": 2, "AlermEnable0": 1, "AlermHour0": 7, "AlermMinutes0": 30,
            "AlermRepeat0": 2, "AlermSoundType0": 6}
    lines = [f"{key}={value}" for key, value in keys.items()]
    lines += [f"AlermWeek0_{day}={day % 2}" for day in range(7)]
    lines.append('AlermSoundFile0="/home/user/alarm.wav"')
    write("alarm", "store", ("[FuzzClock]\r\n" + "\r\n".join(lines) + "\r\n").encode("utf-8"))


def calendar_seeds():
    holidays = (ROOT / "data" / "holidays.txt").read_bytes()
    write("holidays", "holidays", holidays)
    memos = formats.table_text([["2", "0", "0", "0", "0", "二"], ["10", "0", "0", "0", "3", "十\\n行"]])
    # The first three bytes choose the memo to put: day, icon, text length.
    write("memos", "utf16", bytes([10, 1, 3]) + utf16(memos))
    write("memos", "ansi", bytes([5, 0, 0]) + "05\t0\t0\t0\t0\tzero\r\n9\t0\t0\t0\t0\t旧\r\n"
          .encode("gbk"))


def riff_wave(tag, channels, rate, byte_rate, block, bits, data, extra=b""):
    fmt = struct.pack("<HHIIHH", tag, channels, rate, byte_rate, block, bits)
    if extra:
        fmt += struct.pack("<H", len(extra)) + extra
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt
    body += b"data" + struct.pack("<I", len(data)) + data + bytes(len(data) % 2)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def mp3_frames(count):
    """MPEG-1 Layer III silence, 128 kbit/s, 44100 Hz, mono: 417 bytes a frame."""
    return (bytes([0xFF, 0xFB, 0x90, 0xC0]) + bytes(413)) * count


def sound_seeds():
    samples = b"".join(struct.pack("<h", (i * 2000) % 30000 - 15000) for i in range(400))
    write("sound", "pcm16", riff_wave(1, 1, 22050, 44100, 2, 16, samples))
    write("sound", "pcm8_stereo", riff_wave(1, 2, 11025, 22050, 2, 8, samples[:300]))
    write("sound", "mpeg_wave", riff_wave(0x55, 1, 44100, 16000, 1, 0, mp3_frames(3),
                                          extra=bytes(12)))
    write("sound", "raw_mpeg", mp3_frames(4))


def regression_inputs():
    """Inputs of faults found by review and fuzzing, replayed with the corpus."""
    def crash(target, name, data):
        folder = ROOT / "fuzz" / "crashes" / target
        folder.mkdir(parents=True, exist_ok=True)
        (folder / name).write_bytes(data)

    # An MPEG format record claiming a huge byte rate: the read buffer was
    # sized from it (gigabytes for one read).
    crash("sound", "mpeg_huge_byte_rate",
          riff_wave(0x50, 1, 22050, 0x7FFFFFFF, 1, 0, mp3_frames(3)))
    # Sums past the int range: an alarm hour, a memo day, a week number.
    crash("alarm", "huge_hour", b"[FuzzClock]\r\nAlermEnable0=1\r\nAlermHour0=99999999\r\n"
          b"AlermMinutes0=2147483647\r\n")
    crash("memos", "huge_day", bytes([5, 0, 1]) + utf16(formats.table_text(
        [["214749", "0", "0", "0", "0", "far"], ["2147483647", "99", "99", "0", "0", "farther"]])))
    crash("holidays", "week_overflow", b"2000\t2099\t1\tM4444444444\tx\r\n"
          b"2000\t2099\t1\tM-4444444444\ty\r\n")


def main():
    shutil.rmtree(CORPUS, ignore_errors=True)
    for seeds in (picture_seeds, lz_seeds, archive_seeds, table_seeds, settings_seeds,
                  alarm_seeds, calendar_seeds, sound_seeds, regression_inputs):
        seeds()


if __name__ == "__main__":
    main()
