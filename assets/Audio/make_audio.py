#!/usr/bin/env python3
"""Synthesises the game's sound effects and music loops into assets/Resources/Audio/.

Run from anywhere: python3 assets/Audio/make_audio.py. The output is deterministic (fixed noise
seed), mono 16-bit PCM WAV: effects at 22050 Hz, music at 16000 Hz to keep the files small.
"""
import math
import os
import random
import struct
import wave

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Resources", "Audio")
FX_RATE = 22050
MUSIC_RATE = 16000


def write(name, samples, rate, level=0.89, fade_out=True):
    """Normalises down to `level` at most and, for a one-shot, ramps the last 5 ms to silence."""
    if fade_out:
        tail = int(0.005 * rate)
        for i in range(tail):
            samples[-1 - i] *= i / tail
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = level / peak if peak > level else 1.0
    path = os.path.join(OUT, name + ".wav")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s * scale)) * 32767)) for s in samples))


def env(t, attack, decay):
    """A sharp attack, then an exponential decay."""
    if t < attack:
        return t / attack
    return math.exp(-(t - attack) / decay)


def click(pitch):
    n = int(0.06 * FX_RATE)
    return [0.6 * math.sin(2 * math.pi * pitch * (i / FX_RATE)) * env(i / FX_RATE, 0.002, 0.012) for i in range(n)]


def cancel():
    n = int(0.22 * FX_RATE)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / FX_RATE
        f = 660 - 1400 * t  # a falling blip
        phase += 2 * math.pi * f / FX_RATE
        out.append(0.5 * (math.sin(phase) + 0.3 * math.sin(2 * phase)) * env(t, 0.004, 0.07))
    return out


def shot(seed, body):
    rng = random.Random(seed)
    n = int(0.28 * FX_RATE)
    out, low, phase = [], 0.0, 0.0
    for i in range(n):
        t = i / FX_RATE
        low += 0.35 * (rng.uniform(-1, 1) - low)
        phase += 2 * math.pi * (body - 300 * t) / FX_RATE
        out.append((0.8 * low * env(t, 0.001, 0.03)) + 0.6 * math.sin(phase) * env(t, 0.001, 0.05))
    return out


def explosion(seed, length):
    rng = random.Random(seed)
    n = int(length * FX_RATE)
    out, low, lower = [], 0.0, 0.0
    for i in range(n):
        t = i / FX_RATE
        low += 0.08 * (rng.uniform(-1, 1) - low)
        lower += 0.02 * (low - lower)
        rumble = math.sin(2 * math.pi * (55 - 20 * t) * t)
        out.append((2.5 * low + 6.0 * lower + 0.5 * rumble) * env(t, 0.005, length / 4))
    return out


def note_freq(midi):
    return 440.0 * 2 ** ((midi - 69) / 12)


def music(bpm, bars, chords, bass_pattern, arp_pattern, drive):
    """Four-beat bars over a chord list; every note is enveloped to silence, so the loop is seamless."""
    beat = 60.0 / bpm
    total = int(round(bars * 4 * beat * MUSIC_RATE))
    out = [0.0] * total

    def add(start, length, freq, amp, attack, decay, shape):
        a = int(start * MUSIC_RATE)
        m = int(length * MUSIC_RATE)
        for i in range(m):
            t = i / MUSIC_RATE
            tail = min(1.0, (length - t) / 0.02)  # ends at zero before the next note
            x = 2 * math.pi * freq * t
            v = shape(x) * env(t, attack, decay) * tail * amp
            out[(a + i) % total] += v

    sine = math.sin
    soft_square = lambda x: math.sin(x) + 0.33 * math.sin(3 * x) + 0.2 * math.sin(5 * x)
    for bar in range(bars):
        root, third, fifth = chords[bar % len(chords)]
        bar_start = bar * 4 * beat
        for note in (root, third, fifth):  # the pad
            add(bar_start, 4 * beat, note_freq(note + 12), 0.09, 0.3, 3.0, sine)
        for step, offset in enumerate(bass_pattern):
            if offset is not None:
                add(bar_start + step * beat / 2, beat / 2, note_freq(root - 12 + offset), 0.28, 0.005, 0.25, soft_square)
        for step, index in enumerate(arp_pattern):
            note = (root, third, fifth, root + 12)[index]
            add(bar_start + step * beat / 4, beat / 4, note_freq(note + 24), 0.07, 0.003, 0.08, soft_square)
        if drive:
            rng = random.Random(bar)
            for step in range(8):  # a hat on every half beat, a kick on the beats
                start = bar_start + step * beat / 2
                hat = [rng.uniform(-1, 1) * env(i / MUSIC_RATE, 0.001, 0.01) * 0.12 for i in range(int(0.05 * MUSIC_RATE))]
                for i, v in enumerate(hat):
                    out[(int(start * MUSIC_RATE) + i) % total] += v
                if step % 2 == 0:
                    add(start, 0.2, 50.0, 0.5, 0.002, 0.06, sine)
    return out


def main():
    os.makedirs(OUT, exist_ok=True)
    write("Click", click(1800), FX_RATE)
    write("ClickSoft", click(900), FX_RATE)
    write("Cancel", cancel(), FX_RATE)
    write("Shot1", shot(1, 240), FX_RATE)
    write("Shot2", shot(2, 200), FX_RATE)
    write("Explosion1", explosion(3, 1.2), FX_RATE)
    write("Explosion2", explosion(4, 1.5), FX_RATE)
    # A minor progression, i - VI - III - VII, calm in the menus and driving in battle.
    chords = [(57, 60, 64), (53, 57, 60), (48, 52, 55), (55, 59, 62)]
    write("MusicMeta", music(96, 4, chords, [0, None, 7, None, 0, None, 7, 12], [0, 1, 2, 3, 2, 1, 0, 1] * 2, False),
          MUSIC_RATE, level=0.35, fade_out=False)
    write("MusicBattle", music(140, 4, chords, [0, 0, 12, 0, 7, 0, 12, 10], [0, 2, 3, 2] * 4, True), MUSIC_RATE,
          level=0.45, fade_out=False)


if __name__ == "__main__":
    main()
