#!/usr/bin/env python3
"""Synthesises the five built-in alert sounds and writes them as MP3 files.

Run once when a sound is changed; the MP3 files are committed under ui/assets/public/sounds.
Encoding uses the system's LAME library (Debian package libmp3lame0) through ctypes, so no
Python package is needed:  python3 scripts/alert-sounds.py
"""
import ctypes
import ctypes.util
import math
import os
import sys

RATE = 44100
OUT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'ui', 'assets', 'public', 'sounds')


def note(freq, start, length, gain=1.0, decay=7.0, bright=0.18):
    """A soft bell: a sine with a quiet octave and a faint inharmonic partial, decaying exponentially."""
    return (freq, start, length, gain, decay, bright)


def render(notes, total):
    samples = [0.0] * int(total * RATE)
    for freq, start, length, gain, decay, bright in notes:
        first = int(start * RATE)
        count = min(int(length * RATE), len(samples) - first)
        attack = int(0.006 * RATE)
        for i in range(count):
            t = i / RATE
            envelope = math.exp(-decay * t) * min(1.0, i / attack)
            tone = (
                math.sin(2 * math.pi * freq * t)
                + bright * math.sin(2 * math.pi * 2 * freq * t) * math.exp(-decay * t)
                + 0.05 * math.sin(2 * math.pi * 2.76 * freq * t) * math.exp(-3 * decay * t)
            )
            samples[first + i] += gain * envelope * tone
    # A short fade at the end so that no sound stops on a click.
    tail = int(0.03 * RATE)
    for i in range(tail):
        samples[-1 - i] *= i / tail
    peak = max(abs(s) for s in samples) or 1.0
    return [s * 0.6 / peak for s in samples]


SOUNDS = {
    # A gentle rising two-note chime.
    '消息提示': (render([note(783.99, 0.0, 0.35), note(1046.5, 0.11, 0.45)], 0.6)),
    # Brighter and quicker, three notes, so a mention stands out from ordinary messages.
    '@提示': (render([note(1046.5, 0.0, 0.3, decay=9), note(1318.5, 0.08, 0.3, decay=9), note(1568.0, 0.16, 0.5, decay=7)], 0.7)),
    # Someone came in: a warm upward fifth.
    '进入服务器': (render([note(440.0, 0.0, 0.4, decay=6, bright=0.25), note(659.25, 0.13, 0.55, decay=5, bright=0.25)], 0.75)),
    # Someone left: the same fifth going down, a little softer.
    '离开服务器': (render([note(659.25, 0.0, 0.4, decay=6, gain=0.9, bright=0.12), note(440.0, 0.13, 0.55, decay=5, gain=0.9, bright=0.12)], 0.75)),
    # Connected: a short major arpeggio.
    '开始提示音': (render([note(523.25, 0.0, 0.9, decay=4), note(659.25, 0.09, 0.8, decay=4), note(783.99, 0.18, 0.75, decay=4), note(1046.5, 0.27, 0.75, decay=4)], 1.05)),
}


def load_lame():
    name = ctypes.util.find_library('mp3lame') or 'libmp3lame.so.0'
    lame = ctypes.CDLL(name)
    lame.lame_init.restype = ctypes.c_void_p
    for fn in ('lame_set_in_samplerate', 'lame_set_out_samplerate', 'lame_set_num_channels', 'lame_set_mode',
               'lame_set_brate', 'lame_set_quality', 'lame_set_bWriteVbrTag'):
        getattr(lame, fn).argtypes = [ctypes.c_void_p, ctypes.c_int]
    lame.lame_init_params.argtypes = [ctypes.c_void_p]
    lame.lame_encode_buffer.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_short), ctypes.POINTER(ctypes.c_short),
                                        ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
    lame.lame_encode_flush.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    lame.lame_close.argtypes = [ctypes.c_void_p]
    lame.lame_get_lametag_frame.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t]
    lame.lame_get_lametag_frame.restype = ctypes.c_size_t
    return lame


def encode(lame, samples):
    handle = lame.lame_init()
    if not handle:
        raise RuntimeError('LAME did not start')
    try:
        lame.lame_set_in_samplerate(handle, RATE)
        lame.lame_set_out_samplerate(handle, RATE)
        lame.lame_set_num_channels(handle, 1)
        lame.lame_set_mode(handle, 3)  # mono
        lame.lame_set_brate(handle, 96)
        lame.lame_set_quality(handle, 2)
        # The "Info" frame tells players the exact length before decoding, and the encoder padding.
        lame.lame_set_bWriteVbrTag(handle, 1)
        if lame.lame_init_params(handle) < 0:
            raise RuntimeError('LAME refused the parameters')
        pcm = (ctypes.c_short * len(samples))(*[max(-32767, min(32767, int(s * 32767))) for s in samples])
        size = int(1.25 * len(samples) + 7200)
        buffer = ctypes.create_string_buffer(size)
        written = lame.lame_encode_buffer(handle, pcm, pcm, len(samples), buffer, size)
        if written < 0:
            raise RuntimeError(f'LAME failed ({written})')
        data = buffer.raw[:written]
        flushed = lame.lame_encode_flush(handle, buffer, size)
        if flushed < 0:
            raise RuntimeError(f'LAME flush failed ({flushed})')
        data += buffer.raw[:flushed]
        tag_size = lame.lame_get_lametag_frame(handle, buffer, size)
        if tag_size <= 0 or tag_size > len(data):
            raise RuntimeError('LAME gave no Info frame')
        # The stream starts with a placeholder frame of that size; the finished tag replaces it.
        return buffer.raw[:tag_size] + data[tag_size:]
    finally:
        lame.lame_close(handle)


def main():
    lame = load_lame()
    os.makedirs(OUT_DIR, exist_ok=True)
    for name, samples in SOUNDS.items():
        path = os.path.join(OUT_DIR, name + '.mp3')
        data = encode(lame, samples)
        with open(path + '.tmp', 'wb') as out:
            out.write(data)
        os.replace(path + '.tmp', path)
        print(f'{os.path.relpath(path)}: {len(data)} bytes, {len(samples) / RATE:.2f} s')
    return 0


if __name__ == '__main__':
    sys.exit(main())
