#!/usr/bin/env python3
"""Records every flashcard side of the demo content with espeak-ng into recordings/.

A recording is named after its language and text: the first 16 hex digits of
SHA-1(lang + "\\n" + text), as the service looks it up. A side with an example also gets a
recording of the text followed by its first example. Recordings are 11025 Hz, 8-bit mono WAVE
files with the silence around the speech cut, so that they stay small enough to commit.
Run by hand (espeak-ng is not needed to build or test); the outputs are committed."""
import hashlib
import json
import os
import struct
import subprocess
import sys
import tempfile
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "recordings")


def key(lang, text):
    return hashlib.sha1((lang + "\n" + text).encode("utf-8")).hexdigest()[:16]


def sides(lesson, dictionary):
    q, a = lesson["q_lang"], lesson["a_lang"]
    for word in lesson.get("words", []):
        entry = dictionary[word]
        yield q, entry[q], []
        yield a, entry[a], []
    for card in lesson.get("cards", []):
        yield q, card["q"], card.get("examples", [])
        yield a, card["a"], card.get("answerExamples", [])


def lessons():
    with open(os.path.join(HERE, "courses.json"), encoding="utf-8") as f:
        courses = json.load(f)
    with open(os.path.join(HERE, "demo.json"), encoding="utf-8") as f:
        demo = json.load(f)
    yield from courses["tutorial"]["lessons"]
    for course in courses["courses"]:
        yield from course["lessons"]
    yield from demo["ownLessons"]


def record(lang, text, path):
    with tempfile.NamedTemporaryFile(suffix=".wav") as tmp:
        subprocess.run(["espeak-ng", "-v", lang, "-s", "140", "-w", tmp.name, text], check=True)
        with wave.open(tmp.name, "rb") as w:
            rate, width, frames = w.getframerate(), w.getsampwidth(), w.readframes(w.getnframes())
    if width != 2:
        sys.exit("unexpected sample width from espeak-ng")
    samples = struct.unpack("<%dh" % (len(frames) // 2), frames)
    step = max(1, rate // 11025)
    samples = samples[::step]
    loud = [i for i, s in enumerate(samples) if abs(s) > 600]
    if loud:
        margin = 11025 // 20
        samples = samples[max(0, loud[0] - margin):loud[-1] + margin]
    data = bytes(max(0, min(255, (s >> 8) + 128)) for s in samples)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(1)
        out.setframerate(rate // step)
        out.writeframes(data)


def main():
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(HERE, "dictionary.json"), encoding="utf-8") as f:
        dictionary = {entry["en"]: entry for entry in json.load(f)}
    wanted = {}
    for lesson in lessons():
        for lang, text, examples in sides(lesson, dictionary):
            wanted[key(lang, text)] = (lang, text)
            if examples:
                spoken = text + ". " + examples[0]
                wanted[key(lang, spoken)] = (lang, spoken)
    for name in os.listdir(OUT):
        if name.endswith(".wav") and name[:-4] not in wanted:
            os.remove(os.path.join(OUT, name))
    for name, (lang, text) in sorted(wanted.items()):
        path = os.path.join(OUT, name + ".wav")
        if not os.path.exists(path):
            record(lang, text, path)
    print(len(wanted), "recordings")


if __name__ == "__main__":
    main()
