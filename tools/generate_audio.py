#!/usr/bin/env python3
"""Synthesises the game's sound effects and music into assets/audio/ (16-bit mono WAV).

The generator is the source of our sounds; the WAV files are its output and are committed.
Run: python3 tools/generate_audio.py [--only NAME ...] [--list]
Every sound is made from plain oscillators, noise, filters and envelopes. Each sound draws
from its own generator seeded with the sound's name, so the files come out byte for byte the
same on every run, and making one sound with --only does not change any other.

Levels (SOUNDS below): the big effects peak at -3 dBFS, small ones (clicks, ticks, coins,
calls) a few dB under; the loops that play for long stretches (motors, rain) peak at -6 to
-8 dBFS; the music is set by its loudness (-12 dBFS RMS) with its peaks kept below -3 dBFS.
Loops (motors, rain, music) wrap without a click: their tones have a whole number of cycles
over the loop, noise is cross-faded over the seam and events that run past the end continue
at the start.
"""
import argparse
import array
import math
import os
import random
import sys
import wave

RATE = 22050
SEED = 7
TAU = 2.0 * math.pi
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "audio")


# ---------------------------------------------------------------------------------------------
# Building blocks. A sound is a list of floats at RATE, nominally within [-1, 1].

def count(seconds):
    return int(round(seconds * RATE))


def db(decibels):
    return 10.0 ** (decibels / 20.0)


def zeros(seconds):
    return [0.0] * count(seconds)


def add(dst, src, at=0.0, gain=1.0, wrap=False):
    """Mixes src into dst from `at` seconds on; with wrap, what runs past the end continues
    at the start (loops), otherwise it is cut."""
    start = count(at)
    n = len(dst)
    if wrap:
        for i, s in enumerate(src):
            dst[(start + i) % n] += s * gain
    else:
        for i in range(max(0, -start), min(len(src), n - start)):
            dst[start + i] += src[i] * gain
    return dst


def unit(x):
    """x scaled to a peak of 1."""
    peak = max(1e-12, max(abs(s) for s in x))
    return [s / peak for s in x]


# Partials above this are left out: past half the sample rate they would fold back as
# unrelated, harsh tones.
TOP = 0.45 * RATE


def tone(freq, seconds, partials=((1.0, 1.0),), phase=0.0):
    """A steady tone: partials are (frequency ratio, amplitude)."""
    n = count(seconds)
    out = [0.0] * n
    for ratio, amp in partials:
        if freq * ratio > TOP:
            continue
        w = TAU * freq * ratio / RATE
        for i in range(n):
            out[i] += amp * math.sin(w * i + phase)
    return out


def glide(freq_at, seconds, partials=((1.0, 1.0),)):
    """A tone whose frequency follows freq_at(t) (phase accumulated, so sweeps stay smooth)."""
    n = count(seconds)
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        f = freq_at(i / RATE)
        phase += TAU * f / RATE
        # Partials fade out over the last 1 kHz below TOP instead of switching off.
        out[i] = sum(amp * min(1.0, (TOP - f * ratio) / 1000.0) * math.sin(ratio * phase)
                     for ratio, amp in partials if f * ratio < TOP)
    return out


def noise(rng, seconds):
    return [rng.uniform(-1.0, 1.0) for _ in range(count(seconds))]


def lowpass(x, cutoff):
    """One-pole low-pass; cutoff in Hz or a function of time."""
    out = [0.0] * len(x)
    y = 0.0
    fixed = not callable(cutoff)
    a = 1.0 - math.exp(-TAU * cutoff / RATE) if fixed else 0.0
    for i, s in enumerate(x):
        if not fixed:
            a = 1.0 - math.exp(-TAU * cutoff(i / RATE) / RATE)
        y += a * (s - y)
        out[i] = y
    return out


def highpass(x, cutoff):
    low = lowpass(x, cutoff)
    return [s - l for s, l in zip(x, low)]


def bandpass(x, centre, q):
    """A two-pole band-pass (constant 0 dB peak gain), for radio voices and formants."""
    w = TAU * centre / RATE
    alpha = math.sin(w) / (2.0 * q)
    a0 = 1.0 + alpha
    b0, b2 = alpha / a0, -alpha / a0
    a1, a2 = -2.0 * math.cos(w) / a0, (1.0 - alpha) / a0
    out = [0.0] * len(x)
    x1 = x2 = y1 = y2 = 0.0
    for i, s in enumerate(x):
        y = b0 * s + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1 = x1, s
        y2, y1 = y1, y
        out[i] = y
    return out


def shape(x, envelope):
    """Multiplies x by envelope(t)."""
    return [s * envelope(i / RATE) for i, s in enumerate(x)]


def decay(time_constant, attack=0.002):
    """Envelope: a short linear attack, then an exponential decay."""
    def f(t):
        if t < attack:
            return t / attack
        return math.exp(-(t - attack) / time_constant)
    return f


def adsr(attack, hold, release):
    """Envelope: linear rise, flat hold, raised-cosine release; zero afterwards."""
    def f(t):
        if t < attack:
            return t / attack
        if t < attack + hold:
            return 1.0
        r = (t - attack - hold) / release
        return 0.5 + 0.5 * math.cos(math.pi * r) if r < 1.0 else 0.0
    return f


def soft_clip(x, drive):
    k = math.tanh(drive)
    return [math.tanh(drive * s) / k for s in x]


def fade_edges(x, fade_in=0.002, fade_out=0.01):
    """Short fades so a one-shot never starts or stops on a click."""
    n_in, n_out = count(fade_in), count(fade_out)
    for i in range(min(n_in, len(x))):
        x[i] *= i / n_in
    for i in range(min(n_out, len(x))):
        x[len(x) - 1 - i] *= i / n_out
    return x


def ended(x, seconds=0.02):
    """Fades the last moments of a part out, so cutting it at its length makes no click."""
    return fade_edges(x, fade_in=0.0, fade_out=min(seconds, len(x) / RATE / 4))


def seamless(x, overlap):
    """Folds the last `overlap` seconds of x over its start with an equal-power cross-fade:
    the result is shorter by the overlap and plays on from its end into its start."""
    m = count(overlap)
    body = x[:len(x) - m]
    tail = x[len(x) - m:]
    for i in range(m):
        p = (i + 0.5) / m
        body[i] = body[i] * math.sin(0.5 * math.pi * p) + tail[i] * math.cos(0.5 * math.pi * p)
    return body


def looped_noise(rng, seconds, filt, overlap=0.25):
    """Filtered noise that loops: made longer, filtered, then folded over its seam."""
    return seamless(filt(noise(rng, seconds + overlap + 0.1))[count(0.1):], overlap)


def centred(x):
    """Removes the mean of a loop (a DC offset would waste headroom and thump on start)."""
    mean = sum(x) / len(x)
    return [s - mean for s in x]


def loop_freq(freq, seconds):
    """The frequency nearest `freq` with a whole number of cycles in a loop of `seconds`."""
    return max(1, round(freq * seconds)) / seconds


def midi(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


# ---------------------------------------------------------------------------------------------
# Effects.

def blip(rng, freq=880.0, length=0.15):
    return shape(tone(freq, length), adsr(0.005, 0.0, length - 0.005))


def metal(rng, base, length, ratios, decays, amps, detune=0.004):
    """Struck steel: inharmonic partials, each with its own decay and a slight random detune."""
    out = zeros(length)
    for ratio, tau, amp in zip(ratios, decays, amps):
        f = base * ratio * (1.0 + rng.uniform(-detune, detune))
        add(out, shape(tone(f, length, phase=rng.uniform(0, TAU)), decay(tau, 0.001)), gain=amp)
    return ended(out)


def thump(rng, length, f_start, f_end, tau):
    """The weight of a landing box: a low sine falling in pitch."""
    return ended(shape(glide(lambda t: f_end + (f_start - f_end) * math.exp(-t / 0.03), length), decay(tau, 0.002)))


def transient(rng, length, cutoff, tau):
    """The first scrape of a contact: a burst of high-passed noise."""
    return ended(shape(highpass(noise(rng, length), cutoff), decay(tau, 0.0005)), 0.005)


def chime(rng, freq, length, tau, brightness=1.0):
    """A small bell: near-harmonic partials, the upper ones dying sooner, two slightly detuned
    copies for shimmer."""
    out = zeros(length)
    partials = ((1.0, 1.0, tau), (2.0, 0.35 * brightness, tau * 0.45), (3.01, 0.18 * brightness, tau * 0.25),
                (4.17, 0.08 * brightness, tau * 0.15))
    for detune in (-1.2, 1.2):
        for ratio, amp, t in partials:
            add(out, shape(tone(freq * ratio + detune, length), decay(t, 0.003)), gain=0.5 * amp)
    return ended(out, 0.08)


def landing_clank(rng, base, length, metal_gain, thump_gain):
    out = zeros(length)
    add(out, metal(rng, base, length, (1.0, 2.32, 3.87, 5.21, 6.93), (0.22, 0.15, 0.1, 0.07, 0.045),
                   (1.0, 0.6, 0.42, 0.28, 0.18)), gain=metal_gain)
    add(out, thump(rng, min(length, 0.4), 140.0, 62.0, 0.09), gain=thump_gain)
    add(out, transient(rng, 0.05, 1500.0, 0.008), gain=0.35)
    return out


def landing_perfect(rng):
    out = landing_clank(rng, 430.0, 1.5, 0.55, 0.6)
    add(out, chime(rng, midi(88), 1.3, 0.45), at=0.05, gain=0.45)   # E6
    add(out, chime(rng, midi(95), 1.2, 0.5), at=0.15, gain=0.45)    # B6
    return fade_edges(out, fade_out=0.05)


def landing_good(rng):
    out = landing_clank(rng, 410.0, 1.1, 0.6, 0.65)
    add(out, chime(rng, midi(84), 1.0, 0.35, brightness=0.6), at=0.06, gain=0.35)  # C6
    return fade_edges(out, fade_out=0.05)


def landing_normal(rng):
    out = zeros(0.6)
    add(out, metal(rng, 240.0, 0.6, (1.0, 2.1, 3.3, 4.7), (0.12, 0.08, 0.05, 0.035), (1.0, 0.55, 0.35, 0.2)),
        gain=0.5)
    add(out, thump(rng, 0.4, 120.0, 55.0, 0.1), gain=0.9)
    add(out, lowpass(transient(rng, 0.06, 300.0, 0.012), 3000.0), gain=0.5)
    return fade_edges(out, fade_out=0.05)


def landing_hit(rng):
    length = 1.0
    out = zeros(length)
    crash = bandpass(noise(rng, length), 1800.0, 0.6)
    add(out, shape(crash, decay(0.16, 0.001)), gain=1.4)
    add(out, shape(lowpass(noise(rng, length), 500.0), decay(0.25, 0.002)), gain=1.2)
    add(out, thump(rng, 0.6, 110.0, 45.0, 0.15), gain=0.9)
    ratios = sorted(rng.uniform(1.0, 9.0) for _ in range(7))
    add(out, metal(rng, 310.0, length, ratios, [rng.uniform(0.06, 0.3) for _ in ratios],
                   [rng.uniform(0.3, 1.0) for _ in ratios], detune=0.02), gain=0.5)
    for _ in range(14):  # loose bits rattling after the blow
        at = rng.uniform(0.04, 0.55)
        add(out, shape(bandpass(noise(rng, 0.03), rng.uniform(1500, 4000), 2.0), decay(0.006, 0.0005)),
            at=at, gain=rng.uniform(0.3, 0.9) * math.exp(-at / 0.3))
    return fade_edges(soft_clip(out, 1.8), fade_out=0.08)


def beep(freq, seconds):
    """A warning beep: a soft square (odd harmonics, rolled off) with clean edges."""
    partials = tuple((k, 1.0 / (k * k ** 0.5)) for k in (1, 3, 5, 7, 9))
    return shape(tone(freq, seconds, partials), adsr(0.006, seconds - 0.02, 0.014))


def balance_alarm(rng):
    out = zeros(1.0)
    for i in range(4):
        add(out, beep(960.0 if i % 2 == 0 else 720.0, 0.2), at=i * 0.25)
    return fade_edges(out)


def radio_crackle_base(rng, length, roger_beep):
    """A radio keying up: the squelch opens with a burst, static with crackles under it, then
    the squelch tail; all through a narrow radio band."""
    static = noise(rng, length)

    def level(t):
        if t < 0.035:
            return 1.0                                # squelch opening
        if t < length - 0.1:
            return 0.28 + 0.08 * math.sin(TAU * 23.0 * t)  # static, fluttering
        return 0.9 * math.exp(-(t - (length - 0.1)) / 0.035)  # squelch tail
    out = shape(static, level)
    for _ in range(int(length * 60)):  # crackles
        at = rng.uniform(0.0, length - 0.01)
        add(out, shape(noise(rng, 0.004), decay(0.001, 0.0002)), at=at, gain=rng.uniform(0.4, 1.2))
    if roger_beep:
        add(out, shape(tone(1250.0, 0.07), adsr(0.004, 0.055, 0.011)), at=0.05, gain=0.6)
    out = bandpass(highpass(out, 350.0), 1700.0, 0.9)
    return fade_edges(soft_clip(out, 2.5), fade_out=0.02)


def radio_crackle(rng):
    return radio_crackle_base(rng, 0.4, roger_beep=False)


def radio_crackle_2(rng):
    return radio_crackle_base(rng, 0.42, roger_beep=True)


def diesel(rng, length, firing_rate, loudness, cutoff):
    """A diesel engine: a train of low combustion knocks at firing_rate(t) Hz, with exhaust
    noise, both through a low-pass that follows cutoff(t) (distance and load)."""
    out = zeros(length)
    knock = ended(shape(glide(lambda t: 130.0 - 45.0 * t / 0.05, 0.05, ((1.0, 1.0), (2.0, 0.45), (3.0, 0.2))),
                        decay(0.012, 0.001)), 0.01)
    tick = [math.exp(-i / (0.005 * RATE)) for i in range(count(0.03))]
    pulses = zeros(length)  # the clatter of the injectors, one tick per firing
    phase = 0.0
    for i in range(count(length)):
        phase += firing_rate(i / RATE) / RATE
        if phase >= 1.0:
            phase -= 1.0
            t = i / RATE
            g = loudness(t) * rng.uniform(0.75, 1.0)
            add(out, knock, at=t, gain=g)
            add(pulses, tick, at=t, gain=g)
    clatter = [p * c for p, c in zip(pulses, unit(bandpass(noise(rng, length), 1100.0, 1.2)))]
    add(out, clatter, gain=0.35)
    exhaust = shape(lowpass(noise(rng, length), 250.0), loudness)
    add(out, exhaust, gain=0.8)
    return highpass(lowpass(out, cutoff), 35.0)


def air_brake(rng, length):
    hiss = highpass(lowpass(noise(rng, length), 7000.0), 2500.0)
    return shape(hiss, lambda t: min(1.0, t / 0.02) * math.exp(-t / 0.14))


def muffi_in(rng):
    length = 1.2
    out = diesel(rng, length,
                 firing_rate=lambda t: 34.0 - 12.0 * min(1.0, t / 1.0),
                 loudness=lambda t: min(1.0, 0.25 + t / 0.5) * (1.0 if t < 0.8 else math.exp(-(t - 0.8) / 0.2)),
                 cutoff=lambda t: 700.0 + 500.0 * min(1.0, t / 0.6))
    add(out, air_brake(rng, 0.35), at=0.82, gain=0.22)
    return fade_edges(out, fade_in=0.05, fade_out=0.06)


def muffi_out(rng):
    length = 1.4
    out = diesel(rng, length,
                 firing_rate=lambda t: 20.0 + 22.0 * min(1.0, t / 0.6),
                 loudness=lambda t: min(1.0, t / 0.12) * (1.0 if t < 0.45 else math.exp(-(t - 0.45) / 0.35)),
                 cutoff=lambda t: 1300.0 - 700.0 * min(1.0, t / 1.4))
    add(out, air_brake(rng, 0.2), at=0.0, gain=0.12)  # the brakes let go
    return fade_edges(out, fade_out=0.1)


def ding(freq, seconds, tau):
    return ended(shape(tone(freq, seconds, ((1.0, 1.0), (2.0, 0.22), (3.0, 0.08), (5.4, 0.05))), decay(tau, 0.002)))


def coin(rng):
    out = zeros(0.5)
    add(out, ding(midi(83), 0.08, 0.05), gain=0.6)             # B5
    add(out, ding(midi(88), 0.42, 0.14), at=0.07, gain=0.75)   # E6
    return fade_edges(out, fade_out=0.03)


def coin_2(rng):
    out = zeros(0.5)
    add(out, ding(midi(84), 0.08, 0.05), gain=0.6)             # C6
    add(out, ding(midi(91), 0.42, 0.13), at=0.065, gain=0.7)   # G6
    return fade_edges(out, fade_out=0.03)


def button_click(rng):
    out = zeros(0.06)
    add(out, transient(rng, 0.01, 2000.0, 0.0015), gain=0.6)
    add(out, shape(tone(1900.0, 0.04, ((1.0, 1.0), (1.7, 0.4))), decay(0.008, 0.0005)), gain=0.7)
    return fade_edges(out, fade_in=0.0005, fade_out=0.005)


def menu_highlight(rng):
    """The menu cursor reaching a control: a soft, short wooden tick, lower and rounder than the
    click, so moving through a menu does not sound like pressing."""
    out = zeros(0.08)
    add(out, shape(tone(880.0, 0.08, ((1.0, 1.0), (2.0, 0.25), (3.0, 0.08))), decay(0.018, 0.001)))
    add(out, transient(rng, 0.004, 1200.0, 0.001), gain=0.15)
    return fade_edges(out, fade_in=0.0008, fade_out=0.01)


def score_count(rng):
    out = zeros(0.07)
    add(out, shape(tone(1560.0, 0.07, ((1.0, 1.0), (2.76, 0.3))), decay(0.012, 0.0008)))
    add(out, transient(rng, 0.006, 3000.0, 0.001), gain=0.25)
    return fade_edges(out, fade_in=0.0005, fade_out=0.008)


def brass(freq, seconds, release=0.12, vibrato=0.0):
    """A small synth horn: a band-limited saw whose brightness swells in with the note."""
    n_harm = max(1, min(10, int(5000 / freq)))
    out = [0.0] * count(seconds + release)
    phase = 0.0
    env = adsr(0.03, seconds - 0.03, release)
    for i in range(len(out)):
        t = i / RATE
        f = freq * (1.0 + vibrato * math.sin(TAU * 5.5 * t) * min(1.0, t / 0.25))
        phase += TAU * f / RATE
        bright = min(1.0, 0.35 + t / 0.08)
        s = 0.0
        for k in range(1, n_harm + 1):
            s += math.sin(k * phase) / k * bright ** (k - 1)
        out[i] = s * env(t)
    return out


def score_final(rng):
    out = zeros(1.7)
    notes = (72, 76, 79)  # C5 E5 G5, then the chord with C6 on top
    for i, note in enumerate(notes):
        add(out, brass(midi(note), 0.1), at=i * 0.12, gain=0.35)
    for note in (72, 76, 79, 84):
        held = brass(midi(note) * (1.0 + rng.uniform(-0.002, 0.002)), 0.95, release=0.35,
                     vibrato=0.004 if note == 84 else 0.0)
        add(out, shape(held, lambda t: 0.65 + 0.35 * math.exp(-t / 0.3)), at=0.36, gain=0.3)
    return fade_edges(lowpass(out, 4500.0), fade_out=0.05)


def rain_loop(rng):
    length = 3.0
    hiss = looped_noise(rng, length, lambda x: highpass(lowpass(lowpass(x, 3500.0), 3500.0), 400.0), overlap=0.4)
    body = looped_noise(rng, length, lambda x: lowpass(x, 350.0), overlap=0.4)
    out = [0.8 * h + 0.6 * b for h, b in zip(hiss, body)]
    drop_len = 0.012
    for _ in range(int(length * 70)):  # single drops on the quay and the ship
        f = rng.uniform(1800.0, 5000.0)
        drop = shape(tone(f * 1.0, drop_len, ((1.0, 1.0), (1.5, 0.3))), decay(0.002, 0.0003))
        add(out, drop, at=rng.uniform(0.0, length), gain=rng.uniform(0.05, 0.35), wrap=True)
    return out


def rumble(rng, length, cutoff, rolls, crack):
    """Thunder: deep filtered noise whose loudness rolls in a few swells, optionally opened by
    a crack."""
    deep = lowpass(lowpass(noise(rng, length), cutoff), cutoff)
    mid = lowpass(bandpass(noise(rng, length), 260.0, 0.7), 600.0)
    swells = [(rng.uniform(*at), rng.uniform(0.15, 0.45), rng.uniform(0.5, 1.0)) for at in rolls]

    def level(t):
        v = sum(a * math.exp(-((t - c) / w) ** 2) for c, w, a in swells)
        return v * min(1.0, t / 0.03) * (1.0 if t < length - 0.6 else math.exp(-(t - length + 0.6) / 0.25))
    out = [0.0] * len(deep)
    add(out, shape(deep, level), gain=6.0)
    add(out, shape(mid, level), gain=1.2)
    if crack:
        add(out, shape(highpass(noise(rng, 0.3), 700.0), decay(0.05, 0.001)), gain=0.7)
        add(out, shape(lowpass(noise(rng, 0.4), 1500.0), decay(0.09, 0.002)), at=0.01, gain=0.6)
    return fade_edges(highpass(out, 30.0), fade_out=0.1)


def thunder(rng):
    return rumble(rng, 2.5, 160.0, [(0.05, 0.15), (0.3, 0.6), (0.7, 1.1), (1.1, 1.6)], crack=True)


def thunder_2(rng):
    return rumble(rng, 2.6, 110.0, [(0.25, 0.45), (0.6, 0.9), (1.0, 1.4), (1.4, 1.8)], crack=False)


def gull_call(rng, seconds, f_start, f_peak, f_end):
    """One call of a gull: a nasal tone that jumps up and slides down, a little rough."""
    peak_at = 0.18 * seconds

    def freq(t):
        if t < peak_at:
            return f_start + (f_peak - f_start) * t / peak_at
        return f_peak + (f_end - f_peak) * ((t - peak_at) / (seconds - peak_at)) ** 0.7
    partials = ((1.0, 1.0), (2.0, 0.55), (3.0, 0.35), (4.0, 0.15), (5.0, 0.08))
    voice = glide(freq, seconds, partials)
    rough = [1.0 + 0.35 * s for s in unit(lowpass(noise(rng, seconds), 120.0))]
    voice = [v * r for v, r in zip(voice, rough)]
    voice = [0.6 * b + 0.4 * v for b, v in zip(bandpass(voice, 2600.0, 1.4), voice)]
    return shape(voice, adsr(0.02, seconds * 0.55, seconds * 0.45 - 0.02))


def seagull_cry(rng):
    out = zeros(0.85)
    for i, at in enumerate((0.0, 0.38)):
        add(out, gull_call(rng, 0.32 if i == 0 else 0.42, 1500.0, 2200.0, 1250.0), at=at, gain=0.8)
    return fade_edges(lowpass(out, 6000.0))


def seagull_cry_2(rng):
    out = zeros(1.0)
    for i in range(4):  # a laughing "ha-ha-ha-haa"
        length = 0.14 if i < 3 else 0.3
        add(out, gull_call(rng, length, 1400.0, 1850.0 - 40 * i, 1350.0 - 60 * i), at=i * 0.19, gain=0.75)
    return fade_edges(lowpass(out, 6000.0))


def whale_blow(rng):
    length = 1.7
    breath = lowpass(noise(rng, length), lambda t: 2600.0 * math.exp(-t / 0.7) + 450.0)
    out = shape(breath, lambda t: min(1.0, t / 0.06) * math.exp(-max(0.0, t - 0.12) / 0.45))
    low = shape(bandpass(noise(rng, length), 120.0, 0.8), lambda t: min(1.0, t / 0.04) * math.exp(-t / 0.3))
    add(out, low, gain=2.0)
    spray = shape(highpass(noise(rng, length), 3500.0), lambda t: min(1.0, t / 0.1) * math.exp(-t / 0.35))
    add(out, spray, gain=0.25)
    return fade_edges(out, fade_out=0.1)


# ---------------------------------------------------------------------------------------------
# Loops.

def spreader_motor_vertical(rng):
    """The hoist winch: an electric hum (whole cycles in the loop, one partial a shade off so it
    throbs slowly), a gear whine and a little mechanical noise."""
    length = 1.5
    hum = [0.0] * count(length)
    for freq, amp in ((110.0, 0.5), (110.67, 0.25), (220.0, 0.3), (330.0, 0.14), (440.0, 0.07)):
        add(hum, tone(loop_freq(freq, length), length, phase=rng.uniform(0, TAU)), gain=amp)
    whine_f = loop_freq(740.0, length)
    wobble = TAU * loop_freq(2.7, length)
    whine = [0.06 * math.sin(TAU * whine_f * i / RATE + 0.8 * math.sin(wobble * i / RATE)) for i in range(len(hum))]
    grind = looped_noise(rng, length, lambda x: bandpass(x, 420.0, 1.2), overlap=0.3)
    out = [h + w + 0.5 * g for h, w, g in zip(soft_clip(hum, 1.2), whine, grind)]
    pulse = TAU * loop_freq(4.0, length)
    return centred([s * (1.0 + 0.06 * math.sin(pulse * i / RATE)) for i, s in enumerate(out)])


def spreader_motor_horizontal(rng):
    """The trolley running along the boom: low wheel rumble, the drive's growl and a rail joint
    clack twice per loop."""
    length = 1.5
    rumble_ = looped_noise(rng, length, lambda x: lowpass(lowpass(x, 200.0), 200.0), overlap=0.3)
    rattle = looped_noise(rng, length, lambda x: bandpass(x, 650.0, 1.5), overlap=0.3)
    drive = [0.0] * count(length)
    for freq, amp in ((73.3, 0.35), (146.7, 0.2), (220.0, 0.08)):
        add(drive, tone(loop_freq(freq, length), length), gain=amp)
    out = [3.0 * r + 0.25 * t + d for r, t, d in zip(rumble_, rattle, drive)]
    for at in (0.2, 0.95):
        clack = [0.0] * count(0.15)
        add(clack, thump(rng, 0.15, 160.0, 80.0, 0.03), gain=0.8)
        add(clack, shape(bandpass(noise(rng, 0.05), 1200.0, 1.5), decay(0.008, 0.0005)), gain=0.6)
        add(out, clack, at=at, wrap=True)
    return centred(out)


# The harbour theme: 90 beats a minute, 12 bars of 4/4 = 32 s. Chords, bass and melody are
# written out; the last bar (C) leads back into the first (F), so the loop never "ends".
BPM = 90.0
BEAT = 60.0 / BPM
CHORDS = ["F", "C", "Dm", "Bb", "F", "C", "Bb", "C", "Dm", "Bb", "F", "C"]
PAD = {"F": (57, 60, 65), "C": (55, 60, 64), "Dm": (57, 62, 65), "Bb": (58, 62, 65)}
BASS = {"F": 41, "C": 48, "Dm": 50, "Bb": 46}
FIFTH = {"F": 48, "C": 43, "Dm": 45, "Bb": 41}
# Melody per bar: (beat, length in beats, midi note).
MELODY = [
    [(0, 1, 72), (1, 0.5, 69), (1.5, 0.5, 72), (2, 1.5, 77), (3.5, 0.5, 76)],
    [(0, 1, 74), (1, 1, 72), (2, 2, 67)],
    [(0, 0.5, 69), (0.5, 0.5, 74), (1, 1, 77), (2, 0.5, 76), (2.5, 0.5, 74), (3, 1, 72)],
    [(0, 1.5, 74), (1.5, 0.5, 72), (2, 1, 70), (3, 1, 69)],
    [(0, 1, 72), (1, 1, 77), (2, 1, 81), (3, 0.5, 79), (3.5, 0.5, 77)],
    [(0, 1.5, 76), (1.5, 0.5, 79), (2, 1, 76), (3, 1, 72)],
    [(0, 1, 74), (1, 1, 77), (2, 0.5, 74), (2.5, 0.5, 72), (3, 1, 70)],
    [(0, 1.5, 72), (1.5, 0.5, 74), (2, 2, 76)],
    [(0, 1, 77), (1, 0.5, 76), (1.5, 0.5, 74), (2, 2, 69)],
    [(0, 0.5, 70), (0.5, 0.5, 74), (1, 1.5, 77), (2.5, 0.5, 74), (3, 1, 72)],
    [(0, 1, 69), (1, 1, 72), (2, 1, 77), (3, 1, 79)],
    [(0, 1.5, 76), (1.5, 0.5, 74), (2, 1, 72), (3, 1, 67)],
]


def pad_voice(rng, note, seconds):
    """A soft pad voice: two detuned sines with a touch of octave, slow in and out."""
    f = midi(note)
    release = 0.9
    n = count(seconds + release)
    out = [0.0] * n
    for cents in (-6.0, 6.0):
        fr = f * 2.0 ** (cents / 1200.0)
        w1, w2 = TAU * fr / RATE, 2.0 * TAU * fr / RATE
        ph = rng.uniform(0, TAU)
        for i in range(n):
            out[i] += 0.5 * math.sin(w1 * i + ph) + 0.12 * math.sin(w2 * i + ph)
    return shape(out, adsr(0.35, seconds - 0.35, release))


def bass_note(note, seconds):
    f = midi(note)
    out = tone(f, seconds + 0.15, ((1.0, 1.0), (2.0, 0.35), (3.0, 0.12)))
    env_hold = adsr(0.008, seconds - 0.008, 0.15)
    body = decay(0.9, 0.008)
    return shape(out, lambda t: env_hold(t) * (0.55 + 0.45 * body(t)))


def mallet(note, seconds):
    """The melody: a soft mallet (fundamental, a quick octave-and-a-bit overtone, a tick)."""
    f = midi(note)
    length = max(seconds, 0.25) + 0.6
    out = zeros(length)
    add(out, shape(tone(f, length), decay(0.55, 0.004)))
    add(out, shape(tone(f * 4.0, length), decay(0.06, 0.002)), gain=0.18)
    add(out, shape(tone(f * 9.8, 0.05), decay(0.008, 0.001)), gain=0.05)
    return shape(out, adsr(0.001, seconds, 0.6))


def kick():
    return shape(glide(lambda t: 62.0 + 70.0 * math.exp(-t / 0.025), 0.2), decay(0.06, 0.002))


def music_harbour(rng):
    bars = len(CHORDS)
    bar = 4 * BEAT
    length = bars * bar
    out = [0.0] * count(length)
    for b, chord in enumerate(CHORDS):
        t0 = b * bar
        for note in PAD[chord]:
            add(out, pad_voice(rng, note, bar), at=t0, gain=0.075, wrap=True)
        root, fifth = BASS[chord], FIFTH[chord]
        for beat, beats, note in ((0, 1.4, root), (1.5, 0.45, root), (2, 0.9, fifth), (3, 0.9, root + 12 if root < 45 else root)):
            add(out, bass_note(note, beats * BEAT), at=t0 + beat * BEAT, gain=0.3, wrap=True)
        for beat, beats, note in MELODY[b]:
            m = mallet(note, beats * BEAT)
            at = t0 + beat * BEAT
            add(out, m, at=at, gain=0.3, wrap=True)
            # A soft echo a dotted eighth later, as if off the warehouse walls.
            add(out, lowpass(m, 2500.0), at=at + 0.75 * BEAT, gain=0.09, wrap=True)
        for beat in (0, 2):
            add(out, kick(), at=t0 + beat * BEAT, gain=0.12, wrap=True)
        for k in range(8):  # a shaker on the eighths, lighter on the beat
            shaker = shape(highpass(noise(rng, 0.05), 5000.0), decay(0.012, 0.003))
            add(out, shaker, at=t0 + k * 0.5 * BEAT, gain=0.05 if k % 2 else 0.025, wrap=True)
    # Gentle saturation: rounds off the few peaks where kick, bass and melody meet, so the
    # track can sit at a steady loudness without its peaks clipping.
    return centred(soft_clip(unit(out), 1.6))


def music_menu(rng):
    """The menus' theme: the harbour theme's first four bars at rest, 80 beats a minute, pad
    and mallet only, the tune an octave down with a long echo, as if heard from the quay office
    (12 s, to keep the sounds within their budget)."""
    beat = 60.0 / 80.0
    chords = CHORDS[:4]
    bar = 4 * beat
    length = len(chords) * bar
    out = [0.0] * count(length)
    for b, chord in enumerate(chords):
        t0 = b * bar
        for note in PAD[chord]:
            add(out, pad_voice(rng, note, bar), at=t0, gain=0.09, wrap=True)
        add(out, bass_note(BASS[chord], 1.8 * beat), at=t0, gain=0.22, wrap=True)
        add(out, bass_note(FIFTH[chord], 1.8 * beat), at=t0 + 2 * beat, gain=0.16, wrap=True)
        for at_beat, beats, note in MELODY[b]:
            m = mallet(note - 12, beats * beat)
            at = t0 + at_beat * beat
            add(out, m, at=at, gain=0.32, wrap=True)
            add(out, lowpass(m, 1800.0), at=at + 1.5 * beat, gain=0.12, wrap=True)
    return centred(soft_clip(unit(out), 1.3))


# Name -> (maker, level): ("peak", dBFS) sets the peak; ("rms", dBFS, peak cap) sets the
# loudness, never above the cap.
SOUNDS = {
    "sandbox_blip": (blip, ("peak", -3.0)),
    "spreader_motor_vertical": (spreader_motor_vertical, ("peak", -6.0)),
    "spreader_motor_horizontal": (spreader_motor_horizontal, ("peak", -6.0)),
    "landing_perfect": (landing_perfect, ("peak", -3.0)),
    "landing_good": (landing_good, ("peak", -3.0)),
    "landing_normal": (landing_normal, ("peak", -3.0)),
    "landing_hit": (landing_hit, ("peak", -3.0)),
    "balance_alarm": (balance_alarm, ("peak", -4.0)),
    "radio_crackle": (radio_crackle, ("peak", -4.0)),
    "radio_crackle_2": (radio_crackle_2, ("peak", -4.0)),
    "muffi_in": (muffi_in, ("peak", -3.0)),
    "muffi_out": (muffi_out, ("peak", -3.0)),
    "coin": (coin, ("peak", -4.0)),
    "coin_2": (coin_2, ("peak", -4.0)),
    "button_click": (button_click, ("peak", -6.0)),
    "menu_highlight": (menu_highlight, ("peak", -9.0)),
    "score_count": (score_count, ("peak", -6.0)),
    "score_final": (score_final, ("peak", -3.0)),
    "rain_loop": (rain_loop, ("peak", -8.0)),
    "thunder": (thunder, ("peak", -3.0)),
    "thunder_2": (thunder_2, ("peak", -3.0)),
    "seagull_cry": (seagull_cry, ("peak", -5.0)),
    "seagull_cry_2": (seagull_cry_2, ("peak", -5.0)),
    "whale_blow": (whale_blow, ("peak", -4.0)),
    "music_harbour": (music_harbour, ("rms", -12.0, -3.0)),
    "music_menu": (music_menu, ("rms", -14.0, -3.0)),
}


def level(samples, target):
    peak = max(1e-9, max(abs(s) for s in samples))
    if target[0] == "peak":
        gain = db(target[1]) / peak
    else:
        rms = math.sqrt(sum(s * s for s in samples) / len(samples))
        gain = min(db(target[1]) / max(rms, 1e-9), db(target[2]) / peak)
    return [s * gain for s in samples]


def write(name, samples):
    os.makedirs(OUT, exist_ok=True)
    path = os.path.join(OUT, name + ".wav")
    pcm = array.array("h", (int(round(max(-1.0, min(1.0, s)) * 32767)) for s in samples))
    if sys.byteorder == "big":
        pcm.byteswap()  # WAV is little-endian
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())
    peak = max(abs(s) for s in pcm) / 32767.0
    print("wrote %-40s %6.2f s  peak %6.1f dBFS" % (os.path.relpath(path), len(pcm) / RATE,
                                                     20 * math.log10(max(peak, 1e-9))))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--only", nargs="*", help="names of the sounds to make")
    parser.add_argument("--list", action="store_true", help="print the names of the sounds and stop")
    args = parser.parse_args()
    if args.list:
        print("\n".join(SOUNDS))
        return 0
    unknown = [n for n in (args.only or []) if n not in SOUNDS]
    if unknown:
        parser.error("unknown sound(s): " + ", ".join(unknown))
    for name, (make, target) in SOUNDS.items():
        if args.only and name not in args.only:
            continue
        rng = random.Random("%d:%s" % (SEED, name))
        write(name, level(make(rng), target))
    return 0


if __name__ == "__main__":
    sys.exit(main())
