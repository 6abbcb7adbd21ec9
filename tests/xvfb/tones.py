#!/usr/bin/env python3
"""Checks the speaker sound captured by SDL's disk audio driver.

The raw file is signed 16-bit mono at 48 kHz. The melody's notes are found as
runs of 20 ms windows of one steady frequency (counted by zero crossings);
they must start with the expected tones in order, and the later tones given
with --later must each sound somewhere after the melody (a click, the bell).

usage: tones.py RAW HZ,HZ,... [--later HZ,HZ,...]
"""
import math
import struct
import sys

RATE = 48000
WINDOW = RATE // 50  # 20 ms
TOLERANCE = 0.04


def read_samples(path):
    with open(path, "rb") as f:
        data = f.read()
    count = len(data) // 2
    return struct.unpack("<%dh" % count, data[: count * 2])


def window_frequency(samples, start):
    """Frequency of a steady tone in the window, or 0 for silence."""
    chunk = samples[start : start + WINDOW]
    if max(abs(s) for s in chunk) < 1000:
        return 0.0
    crossings = []
    for i in range(1, len(chunk)):
        if (chunk[i - 1] < 0) != (chunk[i] < 0):
            crossings.append(i)
    if len(crossings) < 3:
        return 0.0
    # Half periods between the first and the last crossing.
    return (len(crossings) - 1) * RATE / (2.0 * (crossings[-1] - crossings[0]))


def tone_runs(samples, limit):
    """Steady tones in order: runs of at least three windows of one frequency."""
    runs = []
    current, length = 0.0, 0
    for start in range(0, min(len(samples), limit) - WINDOW, WINDOW):
        hz = window_frequency(samples, start)
        if current and hz and abs(hz - current) <= current * TOLERANCE:
            length += 1
            continue
        if current and length >= 3:
            runs.append((round(current), start))
        current, length = hz, 1
    if current and length >= 3:
        runs.append((round(current), limit))
    return runs


def goertzel_power(samples, start, hz):
    coefficient = 2.0 * math.cos(2.0 * math.pi * hz / RATE)
    s1 = s2 = 0.0
    for x in samples[start : start + WINDOW]:
        s1, s2 = x + coefficient * s1 - s2, s1
    return (s1 * s1 + s2 * s2 - coefficient * s1 * s2) / (WINDOW * WINDOW)


def main():
    args = sys.argv[1:]
    later = []
    if "--later" in args:
        i = args.index("--later")
        later = [int(x) for x in args[i + 1].split(",")]
        args = args[:i] + args[i + 2 :]
    path, expected = args[0], [int(x) for x in args[1].split(",")]
    samples = read_samples(path)
    if not samples:
        print("tones: no sound was captured")
        return 1
    # The melody lies within the first seconds; a few more for slack.
    melody_limit = RATE * (2 + len(expected))
    runs = tone_runs(samples, melody_limit)
    heard = [hz for hz, _ in runs]
    first = heard[: len(expected)]
    ok = len(first) == len(expected) and all(abs(h - e) <= e * TOLERANCE for h, e in zip(first, expected))
    if not ok:
        print("tones: the melody's tones %s, expected %s" % (heard, expected))
        return 1
    melody_end = runs[len(expected) - 1][1]
    for hz in later:
        # A clear peak at hz in some window after the melody.
        found = False
        for start in range(melody_end, len(samples) - WINDOW, WINDOW // 2):
            if goertzel_power(samples, start, hz) > 6e6:
                found = True
                break
        if not found:
            print("tones: no %d Hz sound after the melody" % hz)
            return 1
    print("tones: melody %s in order%s" % (first, ", then %s" % later if later else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
