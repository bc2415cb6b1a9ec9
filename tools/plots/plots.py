#!/usr/bin/python3
"""Measures renders of the plug-in and draws the manual's plots (see generate.sh)."""
import argparse
import concurrent.futures
import pathlib
import struct
import subprocess

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

RATE = 48000
TONES = (0, 50, 100)
CUTS = ("0", "-4", "-10", "-16")
COLOURS = {0: "#5a3a8c", 50: "#2f7d4a", 100: "#d0771c"}
INK = "#2b2118"

plt.rcParams.update({"font.size": 10, "axes.edgecolor": INK, "axes.labelcolor": INK, "text.color": INK,
                     "xtick.color": INK, "ytick.color": INK, "axes.grid": True, "grid.color": "#d8cbb4",
                     "figure.facecolor": "#fbf7ef", "axes.facecolor": "#fffdf8", "savefig.dpi": 110})


def read_wav(path):
    data = pathlib.Path(path).read_bytes()
    position, chunks = 12, {}
    while position + 8 <= len(data):
        chunk_id, size = struct.unpack_from("<4sI", data, position)
        chunks.setdefault(chunk_id, data[position + 8: position + 8 + size])
        position += 8 + size + (size & 1)
    channels = struct.unpack_from("<H", chunks[b"fmt "], 2)[0]
    return np.frombuffer(chunks[b"data"], dtype="<f4").reshape(-1, channels).astype(np.float64)


class Renderer:
    def __init__(self, host, bundle, work):
        self.host, self.bundle, self.work = host, bundle, pathlib.Path(work)
        self.count = 0

    def render(self, *arguments):
        self.count += 1
        out = self.work / f"render-{self.count}.wav"
        command = [self.host, "render", self.bundle, "--rate", str(RATE), "--out", str(out), *arguments]
        return command, out

    def run(self, jobs):
        """Runs render commands two at a time; returns their audio in order."""
        def one(job):
            command, out = job
            subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
            return read_wav(out)
        with concurrent.futures.ThreadPoolExecutor(2) as pool:
            return list(pool.map(one, jobs))


def settings(**values):
    return [item for key, value in values.items() for item in ("--set", f"{key}={value}")]


def rt60(signal):
    """Reverb time from the Schroeder decay of the summed channels, fitted from -5 to -35 dB (T30)."""
    energy = np.sum(signal ** 2, axis=1)
    decay = np.cumsum(energy[::-1])[::-1]
    decay_db = 10 * np.log10(decay / decay[0] + 1e-30)
    start, end = np.argmax(decay_db <= -5), np.argmax(decay_db <= -35)
    times = np.arange(start, end) / RATE
    slope = np.polyfit(times, decay_db[start:end], 1)[0]
    return -60.0 / slope


def power_spectrum(signal, size=8192):
    """Welch average of the summed channels' power, Hann windows with half overlap."""
    mono = signal.sum(axis=1)
    window = np.hanning(size)
    frames = [mono[i: i + size] * window for i in range(0, len(mono) - size + 1, size // 2)]
    power = np.mean([np.abs(np.fft.rfft(frame)) ** 2 for frame in frames], axis=0)
    return np.fft.rfftfreq(size, 1 / RATE), power


def smooth_octaves(frequencies, power, fraction=6):
    """Power averaged over 1/fraction-octave bands around each frequency."""
    smoothed = np.empty_like(power)
    half = 2 ** (0.5 / fraction)
    cumulative = np.concatenate(([0.0], np.cumsum(power)))
    step = frequencies[1]
    for i, f in enumerate(frequencies):
        low = int(np.floor(f / half / step))
        high = max(int(np.ceil(f * half / step)), low + 1)
        high = min(high, len(power))
        smoothed[i] = (cumulative[high] - cumulative[low]) / (high - low)
    return smoothed


def plot_rt60(renderer, out):
    decays = [0.5, 1, 1.5, 2, 3, 4, 5, 6, 7, 8]
    jobs = [renderer.render("--signal", "impulse", "--seconds", "0.01", "--tail", str(decay * 1.6 + 1),
                            *settings(decay=decay, tone=tone, mix=100, predelay=0, cut80=0))
            for tone in TONES for decay in decays]
    results = iter(renderer.run(jobs))
    figure, axes = plt.subplots(figsize=(6.4, 4.2))
    axes.plot([0, 8.5], [0, 8.5], color="#b9a98f", linestyle="--", linewidth=1, label="RT60 = decay setting")
    for tone in TONES:
        measured = [rt60(next(results)) for _ in decays]
        axes.plot(decays, measured, marker="o", color=COLOURS[tone], label=f"tone {tone} %")
    axes.set(xlabel="DECAY setting (s)", ylabel="measured RT60 (s)", xlim=(0, 8.5), ylim=(0, 9),
             title="Reverb time against decay (impulse, mix 100 %)")
    axes.legend()
    figure.tight_layout()
    figure.savefig(out / "rt60-vs-decay.png")
    plt.close(figure)


def plot_tail_spectrum(renderer, out):
    noise_seconds, skip = 1.0, 0.1
    jobs = [renderer.render("--signal", "noise", "--seconds", str(noise_seconds), "--tail", "1.5",
                            *settings(decay=2.5, tone=tone, mix=100, predelay=0, cut80=0)) for tone in TONES]
    figure, axes = plt.subplots(figsize=(6.4, 4.2))
    for tone, signal in zip(TONES, renderer.run(jobs)):
        start = int((noise_seconds + skip) * RATE)
        tail = signal[start: start + RATE]
        frequencies, power = power_spectrum(tail)
        level = 10 * np.log10(smooth_octaves(frequencies, power) + 1e-30)
        keep = frequencies >= 30
        axes.semilogx(frequencies[keep], level[keep] - level[keep].max(), color=COLOURS[tone],
                      label=f"tone {tone} %")
    axes.set(xlabel="frequency (Hz)", ylabel="level (dB, each curve's peak at 0)", xlim=(30, 20000),
             ylim=(-70, 5), title="Spectrum of the tail, 0.1 to 1.1 s after white noise stops")
    axes.legend()
    figure.tight_layout()
    figure.savefig(out / "tail-spectrum.png")
    plt.close(figure)


def plot_cut80(renderer, out):
    jobs = [renderer.render("--signal", "impulse", "--seconds", "0.01", "--tail", "3",
                            *settings(decay=1, tone=50, mix=100, predelay=0, cut80=cut)) for cut in CUTS]
    # The whole response in one transform, for fine steps at the lowest frequencies.
    responses = [signal.sum(axis=1) for signal in renderer.run(jobs)]
    size = 1 << int(np.ceil(np.log2(max(len(response) for response in responses))))
    frequencies = np.fft.rfftfreq(size, 1 / RATE)
    spectra = [(frequencies, np.abs(np.fft.rfft(response, size)) ** 2) for response in responses]
    reference = smooth_octaves(frequencies, spectra[0][1], fraction=3)
    figure, axes = plt.subplots(figsize=(6.4, 4.2))
    colours = ["#2b2118", "#2f7d4a", "#d0771c", "#8c2f1b"]
    keep = (frequencies >= 10) & (frequencies <= 2000)
    for cut, (_, power), colour in zip(CUTS, spectra, colours):
        change = 10 * np.log10(smooth_octaves(frequencies, power, fraction=3) / reference)
        axes.semilogx(frequencies[keep], change[keep], color=colour, label=f"80 Hz cut {cut} dB")
    axes.set(xlabel="frequency (Hz)", ylabel="reverb level against cut 0 (dB)", xlim=(10, 2000), ylim=(-18, 3),
             title="The 80 Hz cut's effect on the reverb")
    axes.legend(loc="lower right")
    figure.tight_layout()
    figure.savefig(out / "cut80-response.png")
    plt.close(figure)


def plot_drive(drive_table, out):
    values = np.loadtxt(drive_table)
    figure, axes = plt.subplots(figsize=(6.4, 4.2))
    axes.plot(values[:, 0], values[:, 0], color="#b9a98f", linestyle="--", linewidth=1, label="no drive")
    axes.plot(values[:, 0], values[:, 1], color="#8c2f1b", label="tube (character on)")
    axes.plot(values[:, 0], values[:, 2], color="#2f7d4a", label="solid state (character off)")
    axes.axvspan(-1, 1, color="#efe4d0", zorder=0, label="full scale")
    axes.set(xlabel="drive input (mono sum times input gain, 1 = full scale)", ylabel="drive output",
             xlim=(-12, 12), ylim=(-7, 7), title="Transfer curves of the drive")
    axes.legend(loc="upper left")
    figure.tight_layout()
    figure.savefig(out / "drive-curve.png")
    plt.close(figure)


def main():
    parser = argparse.ArgumentParser()
    for name in ("host", "bundle", "drive", "work", "out"):
        parser.add_argument("--" + name, required=True)
    args = parser.parse_args()
    out = pathlib.Path(args.out)
    renderer = Renderer(args.host, args.bundle, args.work)
    plot_drive(args.drive, out)
    plot_cut80(renderer, out)
    plot_tail_spectrum(renderer, out)
    plot_rt60(renderer, out)


if __name__ == "__main__":
    main()
