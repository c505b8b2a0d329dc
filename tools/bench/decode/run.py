#!/usr/bin/env python3
"""Decode benchmark: kelvaro-probe decode against ffmpeg and the library's own command-line
decoder (where Debian has one) on the same files, in the same run.

Makes a test signal, encodes it with Debian's encoders into every format they can write, adds the
third-party samples of the formats no encoder here writes (APE, TAK, WMA Lossless), decodes each
file with every decoder and prints x-realtime figures: seconds of audio per second of CPU time
(user + system of the decoding process). CPU time is the measure because the player's decoders
pause 1 ms after each refill by design, which wall time would count; kelvaro-probe decodes with
--no-pause, as the pauses, which belong to playing beside a player rather than to decoding, cost
CPU of their own (about 0.1 ms each on a loaded virtual machine): --player-pauses keeps them.
Each program's start-up (kelvaro-probe loads the whole program's libraries, ffmpeg its codecs) is
measured on a 50 ms file of the same format in every round, and its median is taken off, so the
figures compare decoding, not process start.

The sides are interleaved: every round decodes each file with every program, in an order that
turns from round to round, so that a change in the machine's load falls on all of them alike, and
every program runs on the same cores (--cores, taskset). Figures are medians over the rounds with
their spread (lowest to highest); the ratio is the median of the rounds' own ratios, kelvaro over
the other program (above 1: kelvaro is faster), and every round's ratio is printed below the table.

The third-party samples (APE, TAK, WMA Lossless, Musepack SV7: no encoder of Debian writes them
here) last 0.4 to 3.5 s and have no tiny twin to take the start-up off: their rows, marked "start",
measure mostly each program's start-up, not its decoding.

With --syscalls, the system calls of one kelvaro-probe decode per file are counted (strace -c -f)
and the file reads, seeks and status calls are printed.

usage: run.py BUILD_DIR [--seconds N] [--rounds N] [--cores LIST] [--only NAME[,NAME...]] [--syscalls] [--player-pauses]
              [--keep DIR]
"""
import argparse
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import rounds  # noqa: E402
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
    # libdca's own tool: the stereo downmix as 16-bit WAV, without dynamic range compression
    # (the player switches it off too).
    ("DTS", "a.dts", "ffmpeg -v error -y -i {in} -c:a dca -strict -2 {out}", "dcadec -r -o wav {in}"),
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

# The system calls --syscalls reports, by what they do.
SYSCALL_GROUPS = [("reads", ("read", "pread64", "readv")), ("seeks", ("lseek", "_llseek")),
                  ("stats", ("fstat", "newfstatat", "statx", "stat", "lstat"))]


def cpu_of(command, cores):
    """Runs a command on the cores with its output dropped; its CPU seconds (user + system)."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    done = subprocess.run(rounds.pinned_shell(command, cores), shell=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if done.returncode != 0:
        raise RuntimeError("failed: " + command)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def audio_seconds(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path],
                         capture_output=True, text=True).stdout.strip()
    return float(out)


def median_spread(values):
    return statistics.median(values), min(values), max(values)


def syscall_counts(command):
    """Counts of the SYSCALL_GROUPS in one run of `command` under strace -c -f."""
    with tempfile.NamedTemporaryFile(prefix="strace-", suffix=".txt", delete=False) as f:
        report = f.name
    try:
        subprocess.run("strace -c -f -o '%s' %s >/dev/null 2>&1" % (report, command), shell=True, check=True)
        calls = {}
        with open(report) as r:
            for line in r:
                parts = line.split()
                # % time, seconds, usecs/call, calls, [errors,] syscall
                if len(parts) >= 5 and parts[3].isdigit():
                    calls[parts[-1]] = calls.get(parts[-1], 0) + int(parts[3])
        return [sum(calls.get(n, 0) for n in names) for _, names in SYSCALL_GROUPS]
    finally:
        os.unlink(report)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("build", help="the build folder that holds bin/kelvaro-probe (for example build/release)")
    ap.add_argument("--seconds", type=int, default=600, help="length of the encoded test files")
    rounds.add_common_arguments(ap)
    ap.add_argument("--only", help="comma-separated format names (prefixes) to run")
    ap.add_argument("--syscalls", action="store_true", help="count kelvaro-probe's file system calls per file")
    ap.add_argument("--player-pauses", action="store_true",
                    help="let kelvaro's decoders pause 1 ms after each refill, as in the player (and in builds"
                         " whose kelvaro-probe has no --no-pause)")
    ap.add_argument("--keep", help="folder for the test files, kept afterwards")
    args = ap.parse_args()
    probe = os.path.join(os.path.abspath(args.build), "bin", "kelvaro-probe")
    if not os.access(probe, os.X_OK):
        sys.exit("no kelvaro-probe in %s/bin: build it there first" % args.build)
    rounds.check_rounds(args)
    wanted = [w.strip().lower() for w in args.only.split(",")] if args.only else None
    pause = "" if args.player_pauses else " --no-pause"

    def chosen(name):
        return wanted is None or any(name.lower().startswith(w) for w in wanted)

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
            if not chosen(name):
                continue
            out = os.path.join(work, file)
            tiny = os.path.join(work, "tiny-" + file)
            for source, target in ((wav, out), (tiny_wav, tiny)):
                subprocess.run(encode.format(**{"in": source, "out": target}), shell=True, check=True,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            rows.append((name, out, 1, tool, tiny))
        for name, rel, times in SAMPLES:
            if chosen(name):
                rows.append((name + " start", os.path.join(THIRD_PARTY, rel), times, None, None))

        header = "%-22s %7s  %-20s %-20s %-13s %-20s %-13s" % (
            "format", "audio s", "kelvaro", "ffmpeg", "ratio", "library", "ratio")
        print(header)
        print("-" * len(header))

        def sides_of(path, tool):
            sides = [("kelvaro", '"%s" decode "{path}" --pcm /dev/null%s' % (probe, pause)),
                     ("ffmpeg", 'ffmpeg -v error -threads 1 -i "{path}" -f null -')]
            if tool:
                sides.append(("library", tool.replace("{in}", '"{path}"') + " >/dev/null"))
            return sides

        def one_run(command, path, tiny, times):
            """CPU seconds of one round: `times` decodes of the file, and as many of the tiny one."""
            cpu = sum(cpu_of(command.format(path=path), args.cores) for _ in range(times))
            start = sum(cpu_of(command.format(path=tiny), args.cores) for _ in range(times)) if tiny else 0.0
            return cpu, start

        def speeds(runs, seconds):
            """x-realtime per round, the start-up (the median over the rounds) taken off."""
            start = statistics.median(s for _, s in runs)
            return [seconds / max(cpu - start, 1e-6) for cpu, _ in runs]

        def cell(values):
            m, lo, hi = median_spread(values)
            return "%6.0fx (%.0f-%.0f)" % (m, lo, hi)

        def ratio_cell(values):
            m, lo, hi = median_spread(values)
            return "%4.2f (%.2f-%.2f)" % (m, lo, hi)

        per_round = []
        for name, path, times, tool, tiny in rows:
            seconds = audio_seconds(path) * times
            sides = sides_of(path, tool)
            runs = {side: [] for side, _ in sides}
            for r in range(args.rounds):
                turn = sides[r % len(sides):] + sides[:r % len(sides)]
                for side, command in turn:
                    runs[side].append(one_run(command, path, tiny, times))
            figures = {side: speeds(runs[side], seconds) for side in runs}
            k = figures["kelvaro"]
            to_ffmpeg = rounds.ratios(k, figures["ffmpeg"])
            line = "%-22s %7.1f  %-20s %-20s %-13s" % (
                name, seconds, cell(k), cell(figures["ffmpeg"]), ratio_cell(to_ffmpeg))
            per_round.append("%-22s / ffmpeg  x%s" % (name, rounds.ratio_text(to_ffmpeg)))
            if tool:
                to_library = rounds.ratios(k, figures["library"])
                line += " %-20s %-13s" % (cell(figures["library"]), ratio_cell(to_library))
                per_round.append("%-22s / library x%s" % (name, rounds.ratio_text(to_library)))
            print(line, flush=True)
        print("\nx-realtime = seconds of audio per CPU second, start-up (its median) taken off: the median of %d"
              " interleaved rounds (lowest-highest); ratio = kelvaro / other, the median of the rounds' ratios;"
              " every program on cores %s.\nRows marked \"start\" are third-party samples of a few seconds: their"
              " figures are mostly each program's start-up." % (args.rounds, args.cores))
        print("\nThe rounds' ratios (kelvaro / other, above 1: kelvaro is faster): median (lowest-highest); every round")
        for line in per_round:
            print(line)

        if args.syscalls:
            print("\nkelvaro-probe decode, system calls on one run: " +
                  ", ".join(g for g, _ in SYSCALL_GROUPS))
            for name, path, _, _, _ in rows:
                counts = syscall_counts('"%s" decode "%s" --pcm /dev/null%s' % (probe, path, pause))
                print("%-22s %s" % (name, "  ".join("%s %6d" % (g, c) for (g, _), c in zip(SYSCALL_GROUPS, counts))))
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
