#!/usr/bin/env python3
"""Decode benchmark: kelvaro-probe decode against ffmpeg (and the library's own command-line
decoder where Debian has one) on the same files, in the same run.

Makes a test signal, encodes it with Debian's encoders into every format they can write, adds the
third-party samples of the formats no encoder here writes (APE, TAK, WMA Lossless), decodes each
file with every decoder and prints x-realtime figures: seconds of audio per second of CPU time
(user + system of the decoding process). CPU time is the measure because the player's decoders
pause 1 ms after each refill by design, which wall time would count; the wall figure of
kelvaro-probe is printed beside it. Each program's start-up (kelvaro-probe loads the whole
program's libraries, ffmpeg its codecs) is measured on a 50 ms file of the same format and taken
off, so the figures compare decoding, not process start; the uncorrected kelvaro figure is
printed too.

usage: run.py [--probe PATH] [--seconds N] [--repeat N] [--keep DIR]
"""
import argparse
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
THIRD_PARTY = os.path.join(ROOT, "..", "shared", "fixtures", "third-party")

# name, file, encoder command ({in} WAV, {out} file), library tool command ({in}) or None
FORMATS = [
    ("MP3 (lame)", "a.mp3", "lame --quiet {in} {out}", "mpg123 -q -s {in}"),
    ("MP2 (twolame)", "a.mp2", "twolame --quiet {in} {out}", "mpg123 -q -s {in}"),
    ("Ogg Vorbis", "a.ogg", "oggenc -Q {in} -o {out}", "oggdec -Q -o - {in}"),
    ("FLAC 16", "a.flac", "flac -s -f {in} -o {out}", "flac -d -s -c {in}"),
    ("FLAC 24", "a24.flac", "ffmpeg -v error -y -i {in} -c:a flac -sample_fmt s32 -bits_per_raw_sample 24 {out}",
     "flac -d -s -c {in}"),
    ("Ogg FLAC", "aflac.ogg", "flac -s -f --ogg {in} -o {out}", "flac -d -s -c --ogg {in}"),
    ("WavPack", "a.wv", "wavpack -q -y {in} -o {out}", "wvunpack -q -y {in} -o -"),
    ("TTA", "a.tta", "ffmpeg -v error -y -i {in} -c:a tta {out}", None),
    ("AAC in MP4", "a.m4a", "ffmpeg -v error -y -i {in} -c:a aac {out}", "faad -q -w {in}"),
    ("AAC ADTS", "a.aac", "ffmpeg -v error -y -i {in} -c:a aac -f adts {out}", "faad -q -w {in}"),
    ("DTS", "a.dts", "ffmpeg -v error -y -i {in} -c:a dca -strict -2 {out}", None),
    ("Musepack SV8", "a.mpc", "mpcenc --silent {in} {out}", "mpcdec {in} -"),
    ("ALAC (system)", "alac.m4a", "ffmpeg -v error -y -i {in} -c:a alac {out}", None),
    ("WMA 2 (system)", "a.wma", "ffmpeg -v error -y -i {in} -c:a wmav2 {out}", None),
]

# Third-party samples of formats no encoder here writes: name, path, times to decode each round.
SAMPLES = [
    ("APE (sample)", "taglib/mac-399.ape", 5),
    ("TAK (sample)", "mutagen/silence-44-s.tak", 5),
    ("WMA Lossless (sample)", "taglib/lossless.wma", 5),
    ("Musepack SV7 (sample)", "taglib/click.mpc", 5),
]


def cpu_of(command):
    """Runs a command with its output dropped; (cpu seconds, wall seconds, stdout)."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.monotonic()
    done = subprocess.run(command, shell=True, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    wall = time.monotonic() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    if done.returncode != 0:
        raise RuntimeError("failed: " + command)
    return cpu, wall, done.stdout


def audio_seconds(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path],
                         capture_output=True, text=True).stdout.strip()
    return float(out)


def best(command, times, repeat):
    """The lowest CPU (and its wall) of `repeat` rounds of `times` runs."""
    lowest = None
    for _ in range(repeat):
        cpu = wall = 0.0
        for _ in range(times):
            c, w, _ = cpu_of(command)
            cpu += c
            wall += w
        if lowest is None or cpu < lowest[0]:
            lowest = (cpu, wall)
    return lowest


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--probe", default=os.path.join(ROOT, "build", "release", "bin", "kelvaro-probe"))
    ap.add_argument("--seconds", type=int, default=300)
    ap.add_argument("--repeat", type=int, default=3)
    ap.add_argument("--keep")
    args = ap.parse_args()
    if not os.path.exists(args.probe):
        sys.exit("no kelvaro-probe at %s (build it, or give --probe)" % args.probe)
    work = args.keep or tempfile.mkdtemp(prefix="bench-decode-")
    os.makedirs(work, exist_ok=True)
    try:
        wav = os.path.join(work, "source.wav")
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                        "sine=frequency=330:duration=%d,volume=0.5" % args.seconds, "-f", "lavfi", "-i",
                        "anoisesrc=duration=%d:amplitude=0.1:seed=5" % args.seconds, "-filter_complex",
                        "[0][1]amix=inputs=2,aformat=s16:44100:stereo", wav], check=True)
        tiny_wav = os.path.join(work, "tiny.wav")
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-i", wav, "-t", "0.05", tiny_wav], check=True)
        rows = []
        for name, file, encode, tool in FORMATS:
            out = os.path.join(work, file)
            tiny = os.path.join(work, "tiny-" + file)
            for source, target in ((wav, out), (tiny_wav, tiny)):
                subprocess.run(encode.format(**{"in": source, "out": target}), shell=True, check=True,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            rows.append((name, out, 1, tool, tiny))
        for name, rel, times in SAMPLES:
            rows.append((name, os.path.join(THIRD_PARTY, rel), times, None, None))

        header = "%-22s %8s %10s %10s %10s %10s %8s %10s %8s" % (
            "format", "audio s", "kelvaro", "(raw)", "(wall)", "ffmpeg", "ratio", "library", "ratio")
        print(header)
        print("-" * len(header))

        def speed(command, path, tiny, times):
            """x-realtime without start-up, the raw CPU figure and the wall figure."""
            seconds = audio_seconds(path) * times
            cpu, wall = best(command.format(path=path), times, args.repeat)
            if tiny is None:  # a sample of a few seconds: start-up cannot be told from decoding
                return seconds / cpu, seconds / cpu, seconds / wall
            start, _ = best(command.format(path=tiny), times, args.repeat)
            return seconds / max(cpu - start, 1e-6), seconds / cpu, seconds / wall

        for name, path, times, tool, tiny in rows:
            probe = '"%s" decode "{path}" --pcm /dev/null' % args.probe
            ffmpeg = 'ffmpeg -v error -threads 1 -i "{path}" -f null -'
            k, k_raw, k_wall = speed(probe, path, tiny, times)
            f, _, _ = speed(ffmpeg, path, tiny, times)
            line = "%-22s %8.1f %9.0fx %9.0fx %9.0fx %9.0fx %8.2f" % (
                name, audio_seconds(path) * times, k, k_raw, k_wall, f, k / f)
            if tool:
                t, _, _ = speed(tool.replace("{in}", '"{path}"') + " >/dev/null", path, tiny, times)
                line += " %9.0fx %8.2f" % (t, k / t)
            print(line, flush=True)
        print("\nx-realtime = seconds of audio per CPU second, start-up taken off (best of %d rounds);"
              " raw = with kelvaro-probe's start-up; ratio = kelvaro / other.\nThe third-party samples last a few"
              " seconds: their figures include each program's start-up." % args.repeat)
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
