#!/usr/bin/env python3
"""Writes signal.wav, the short rising two-note chime played before every dictation.

Run by hand; the output is committed. Needs only Python's standard library."""
import math
import os
import struct
import wave

RATE = 22050
NOTES = [(880.0, 0.12), (1318.5, 0.18)]  # A5 then E6, seconds each
GAP = 0.02


def note(freq, seconds):
    n = int(RATE * seconds)
    attack = int(RATE * 0.01)
    out = []
    for i in range(n):
        t = i / RATE
        envelope = min(1.0, i / attack) * math.exp(-4.0 * t / seconds)
        tone = math.sin(2 * math.pi * freq * t) + 0.25 * math.sin(4 * math.pi * freq * t)
        out.append(0.45 * envelope * tone / 1.25)
    return out


def main():
    samples = []
    for freq, seconds in NOTES:
        samples += note(freq, seconds)
        samples += [0.0] * int(RATE * GAP)
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "signal.wav")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(round(s * 32767))) for s in samples))


if __name__ == "__main__":
    main()
