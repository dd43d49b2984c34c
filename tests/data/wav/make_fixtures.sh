#!/bin/sh
# Regenerates the WAV fixtures of tests/core/wav with sox (and python3 for the two files whose
# chunk layout sox does not write). Run from anywhere; the files land beside this script.
# The tests compare what the program reads with what libsndfile reads from the same files, so
# the exact sample values do not matter, only the formats.
set -eu
cd "$(dirname "$0")"

# 16-bit PCM, the format the program imports.
sox -n -r 22050 -b 16 -c 1 mono16_22050.wav synth 110s sine 440
sox -n -r 11025 -b 16 -c 1 mono16_11025_odd.wav synth 101s sine 300
sox -n -r 44100 -b 16 -c 2 stereo16_44100.wav synth 96s sine 440 sine 660
sox -n -r 44100 -b 16 -c 2 stereo16_37frames.wav synth 37s sine 440 sine 660
sox -n -r 48000 -b 16 -c 4 -t wavpcm quad16_48000.wav synth 20s sine 100 sine 200 sine 300 sine 400
sox -n -r 96000 -b 16 -c 1 -t wavpcm mono16_96000.wav synth 40s sine 440

# Formats the program refuses.
sox -n -r 8000 -b 8 -c 1 pcm8_8000.wav synth 50s sine 440
sox -n -r 44100 -b 24 -c 1 -t wavpcm pcm24.wav synth 30s sine 440
sox -n -r 44100 -b 24 -c 2 pcm24_extensible.wav synth 30s sine 440 sine 660
sox -n -r 44100 -b 32 -e floating-point -c 1 float32.wav synth 30s sine 440

# Chunk layouts sox does not write: an 18-byte format chunk, and a LIST chunk before "data".
python3 - <<'PY'
import struct

def splice(src, dst, at, insert, fmt_size=None):
    b = bytearray(open(src, 'rb').read())
    assert b[36:40] == b'data'
    b[at:at] = insert
    if fmt_size is not None:
        b[16:20] = struct.pack('<I', fmt_size)
    b[4:8] = struct.pack('<I', len(b) - 8)
    open(dst, 'wb').write(b)

splice('mono16_22050.wav', 'fmt18_mono16.wav', 36, b'\0\0', fmt_size=18)
text = b'Vortel test\0'
info = b'INFO' + b'ICMT' + struct.pack('<I', len(text)) + text
splice('stereo16_44100.wav', 'list_before_data.wav', 36, b'LIST' + struct.pack('<I', len(info)) + info)
PY
