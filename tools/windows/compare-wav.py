#!/usr/bin/env python3
"""Compares two 32-bit float WAV files sample by sample.

Usage: compare-wav.py REFERENCE.wav CANDIDATE.wav TOLERANCE
Exits non-zero when the formats or lengths differ, when any sample differs by more than TOLERANCE, or when
the reference is silent (two silent files would match whatever the plug-in did).
"""

import array
import math
import struct
import sys

FLOAT_FORMAT = 3
EXTENSIBLE_FORMAT = 0xFFFE
AUDIBLE_PEAK = 1e-3


def read_float_wav(path):
    with open(path, "rb") as file:
        data = file.read()
    if data[0:4] != b"RIFF" or data[8:12] != b"WAVE":
        sys.exit(f"{path}: not a WAV file")

    chunks = {}
    position = 12
    while position + 8 <= len(data):
        chunk_id, size = struct.unpack_from("<4sI", data, position)
        chunks.setdefault(chunk_id, data[position + 8 : position + 8 + size])
        position += 8 + size + (size & 1)

    if b"fmt " not in chunks or b"data" not in chunks:
        sys.exit(f"{path}: no fmt or data chunk")
    format_tag, channels, rate, _, _, bits = struct.unpack_from("<HHIIHH", chunks[b"fmt "])
    if format_tag == EXTENSIBLE_FORMAT:
        format_tag = struct.unpack_from("<H", chunks[b"fmt "], 24)[0]
    if format_tag != FLOAT_FORMAT or bits != 32:
        sys.exit(f"{path}: not 32-bit float (format {format_tag}, {bits} bits)")

    samples = array.array("f")
    samples.frombytes(chunks[b"data"][: len(chunks[b"data"]) // 4 * 4])
    if sys.byteorder != "little":
        samples.byteswap()
    return rate, channels, samples


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    reference_path, candidate_path, tolerance = sys.argv[1], sys.argv[2], float(sys.argv[3])
    reference_rate, reference_channels, reference = read_float_wav(reference_path)
    candidate_rate, candidate_channels, candidate = read_float_wav(candidate_path)

    if (reference_rate, reference_channels, len(reference)) != (candidate_rate, candidate_channels, len(candidate)):
        sys.exit(
            f"formats differ: {reference_rate} Hz x {reference_channels} x {len(reference)} samples "
            f"against {candidate_rate} Hz x {candidate_channels} x {len(candidate)}"
        )

    peak = max((abs(sample) for sample in reference), default=0.0)
    if peak < AUDIBLE_PEAK:
        sys.exit(f"{reference_path} is silent (peak {peak:g}); the comparison would prove nothing")

    differences = (abs(a - b) if math.isfinite(a - b) else math.inf for a, b in zip(reference, candidate))
    worst_index, worst_difference = max(enumerate(differences), key=lambda item: item[1])
    frame, channel = divmod(worst_index, reference_channels)
    print(f"largest difference {worst_difference:.3g} at frame {frame}, channel {channel} (tolerance {tolerance:g})")
    if not worst_difference <= tolerance:
        sys.exit(1)


if __name__ == "__main__":
    main()
