#!/usr/bin/env python3
"""Makes the program's two sounds in data/: Alarm.wav (the alarm window's own ring) and Bell.mp3
(the alarm of a new countdown). Both are synthesised here; the MP3 is encoded with the lame
program (Debian package "lame"). Run by hand from the repository's top folder; the results are
committed, so the build never runs this."""
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 22050


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples))


def ring():
    """An alarm-clock ring: four bursts of a fast two-tone trill, 2 seconds."""
    out = []
    for n in range(int(RATE * 2.0)):
        t = n / RATE
        burst = t % 0.5
        if burst > 0.35:
            out.append(0.0)
            continue
        tone = 1760 if int(t * 30) % 2 == 0 else 1320
        envelope = min(1.0, burst / 0.01) * min(1.0, (0.35 - burst) / 0.02)
        out.append(0.45 * envelope * math.sin(2 * math.pi * tone * t))
    return out


def bell():
    """A struck bell: a few inharmonic partials that die away, 2.5 seconds."""
    partials = [(440.0, 1.0, 1.2), (880.0 * 1.01, 0.5, 0.9), (1320.0 * 0.99, 0.3, 0.6), (2093.0, 0.2, 0.35)]
    out = []
    for n in range(int(RATE * 2.5)):
        t = n / RATE
        attack = min(1.0, t / 0.005)
        s = sum(a * math.exp(-t / d) * math.sin(2 * math.pi * f * t) for f, a, d in partials)
        out.append(0.4 * attack * s)
    return out


def main():
    data = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
    os.makedirs(data, exist_ok=True)
    write_wav(os.path.join(data, "Alarm.wav"), ring())
    lame = shutil.which("lame")
    if not lame:
        sys.exit("lame is missing: apt-get install -y --no-install-recommends lame")
    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, "bell.wav")
        write_wav(source, bell())
        subprocess.run([lame, "--quiet", "-t", "-m", "m", "-b", "64", source, os.path.join(data, "Bell.mp3")], check=True)


if __name__ == "__main__":
    main()
