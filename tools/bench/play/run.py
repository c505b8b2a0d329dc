#!/usr/bin/env python3
"""Playback benchmark: the player's engine beside mpv and MPD, playing the same files in real time.

    tools/bench/play/run.py BUILD_DIR [--rounds N] [--cores LIST] [--seconds N] [--warm S] [--window S] [--keep DIR]
                                      [--no-profile]

Makes N-second (60) stereo test signals at 44.1 kHz and at 48 kHz as WAV and FLAC, then plays each
file in real time, the sides interleaved over several rounds (5 at least), every process pinned to
the same cores (--cores, taskset), through:
  - bench-play (BUILD_DIR/bin, the player's whole engine: decode, resample to 48 kHz, mix, the
    output thread's blocks) into the clock-paced null output;
  - mpv --no-video --ao=null (Debian's mpv; its null output is paced in real time);
  - MPD with a temporary configuration: a null output with sync on, on 127.0.0.1.

Every side is measured in the steady state of its playing, the same way: the CPU time its threads
spent (the scheduler's figures, /proc/PID/task/*/schedstat) between two points, --warm seconds (6)
after the playing started and --window seconds (20) later, and the peak resident memory at the
second point; then the program is stopped. Start-up counts for no side. MPD decodes about 24 s
ahead of what it plays (at 44.1 kHz), so the window must end that long before the end of the file
(the script refuses a shorter file): otherwise MPD's figure would miss its decoding.

Prints, for each file and side, the median over the rounds of the CPU seconds per second of audio
and of the peak resident memory, with the spread (lowest and highest round), and for each peer the
ratios of the player's figures over the peer's taken within each round: every round's, their
median and spread. The target is at most 0.5x the peers' CPU per audio second. A peer that is not
installed is left out (tools/setup-deps installs both).

The player converts a 44.1 kHz file to its 48 kHz output (with libsamplerate's fastest sinc
converter); a null output lets the peers keep 44.1 kHz and skip that work. Each peer therefore
also plays the 44.1 kHz files converting to 48 kHz 16-bit stereo as the player does (mpv
--audio-samplerate=48000; MPD with an output format of 48000:16:2 and libsamplerate's fastest sinc
converter), and the ratios are printed for both. The 48 kHz files need no conversion on any side.

Where the player converts, each round also plays the file once more under perf (cpu-clock
samples of the same steady window, a run of its own so that the sampling costs the timed run
nothing) and prints, over the rounds, what the player spends beside the converter as a share of
the converter's own cost: the samples outside libsamplerate (and outside the libm rounding that
only libsamplerate calls here, and outside libFLAC's decoding for the FLAC file) over those
inside, with the samples per library. --no-profile
leaves this out; without perf it is left out too.
"""
import argparse
import glob
import os
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import rounds  # noqa: E402

# How far MPD decodes ahead of its playing, at 44.1 kHz.
MPD_AHEAD_SECONDS = 24
# The converter's own code in a profile: libsamplerate, and libm, whose rounding (lrint) only
# libsamplerate calls in the player.
CONVERTER_LIBRARIES = ("libsamplerate", "libm.")
# A codec library's decoding is neither the converter nor the player's own work around it.
DECODER_LIBRARIES = ("libFLAC",)
PROFILE_HZ = 10000


def thread_cpu_seconds(pid):
    """The CPU time of the process's threads so far, from the scheduler's own figures."""
    total = 0
    for path in glob.glob("/proc/%d/task/*/schedstat" % pid):
        try:
            with open(path) as f:
                total += int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass  # a thread that just ended
    return total / 1e9


def peak_rss_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def steady_state(pid, started, warm, window):
    """(CPU seconds between the two points, peak RSS in KiB at the second): started + warm, and
    window seconds later."""
    time.sleep(max(0.0, started + warm - time.monotonic()))
    first = thread_cpu_seconds(pid)
    time.sleep(max(0.0, started + warm + window - time.monotonic()))
    second = thread_cpu_seconds(pid)
    return second - first, peak_rss_kib(pid)


def run_steady(command, warm, window):
    """Starts a program that plays at once and measures its steady state; stops it then."""
    proc = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        started = time.monotonic()
        cpu, rss = steady_state(proc.pid, started, warm, window)
        if proc.poll() is not None:
            raise RuntimeError("%s ended before the end of the window" % command[3])
        return cpu, rss
    finally:
        if proc.poll() is None:
            proc.send_signal(signal.SIGKILL)
        proc.wait()


def profile_shares(command, warm, window, data):
    """Plays once more under perf over the steady window; the share of the samples per library
    ({name: percent})."""
    proc = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        started = time.monotonic()
        time.sleep(max(0.0, started + warm - time.monotonic()))
        subprocess.run(["perf", "record", "-q", "-e", "cpu-clock", "-F", str(PROFILE_HZ), "-p", str(proc.pid),
                        "-o", data, "--", "sleep", str(window)], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True)
        if proc.poll() is not None:
            raise RuntimeError("%s ended before the end of the profiled window" % command[3])
    finally:
        if proc.poll() is None:
            proc.send_signal(signal.SIGKILL)
        proc.wait()
    report = subprocess.run(["perf", "report", "-i", data, "--sort", "dso", "--stdio", "-q"], capture_output=True,
                            text=True, check=True).stdout
    shares = {}
    for line in report.splitlines():
        parts = line.split()
        if len(parts) >= 2 and parts[0].endswith("%"):
            shares[" ".join(parts[1:])] = float(parts[0].rstrip("%"))
    os.remove(data)
    return shares


def beside_converter(shares):
    """What is spent beside the converter (and beside a codec library's decoding) over the
    converter's own share (None without it)."""
    converter = sum(v for k, v in shares.items() if k.startswith(CONVERTER_LIBRARIES))
    decoder = sum(v for k, v in shares.items() if k.startswith(DECODER_LIBRARIES))
    total = sum(shares.values())
    return (total - converter - decoder) / converter if converter > 0 else None


def make_files(folder, seconds):
    # A chord with a slow tremolo and a little noise, so FLAC has real work to do.
    expr = ("0.25*sin(2*PI*220*t)*(0.6+0.4*sin(2*PI*0.5*t))+0.2*sin(2*PI*277.2*t)+0.15*sin(2*PI*329.6*t)"
            "+0.02*(random(0)-0.5)")
    files = []
    for rate in (44100, 48000):
        wav = os.path.join(folder, "music%d.wav" % rate)
        flac = os.path.join(folder, "music%d.flac" % rate)
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                        "aevalsrc=%s|%s:s=%d:d=%d" % (expr, expr.replace("220", "221"), rate, seconds),
                        "-c:a", "pcm_s16le", wav], check=True)
        subprocess.run(["flac", "-s", "-f", wav, "-o", flac], check=True)
        suffix = "" if rate == 44100 else "@48k"
        files += [("WAV" + suffix, wav, rate), ("FLAC" + suffix, flac, rate)]
    return files


def bench_player(bench, path, args):
    return run_steady(rounds.pinned([bench, path], args.cores), args.warm, args.window)


def bench_mpv(path, resample, args):
    extra = ["--audio-samplerate=48000", "--audio-format=s16"] if resample else []
    command = ["mpv", "--no-config", "--no-video", "--ao=null", "--really-quiet"] + extra + [path]
    return run_steady(rounds.pinned(command, args.cores), args.warm, args.window)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class MpdClient:
    def __init__(self, port):
        for _ in range(200):
            try:
                self.sock = socket.create_connection(("127.0.0.1", port), timeout=10)
                break
            except OSError:
                time.sleep(0.05)
        else:
            raise RuntimeError("MPD did not answer")
        self.file = self.sock.makefile("rwb")
        self.file.readline()  # OK MPD version

    def command(self, text):
        self.file.write((text + "\n").encode())
        self.file.flush()
        answer = {}
        for line in iter(self.file.readline, b""):
            line = line.decode(errors="replace").rstrip("\n")
            if line == "OK":
                return answer
            if line.startswith("ACK"):
                raise RuntimeError("MPD: " + line)
            key, _, value = line.partition(": ")
            answer[key] = value
        raise RuntimeError("MPD closed the connection")


def bench_mpd(folder, path, resample, args):
    music = os.path.join(folder, "mpd-music")
    os.makedirs(music, exist_ok=True)
    name = os.path.basename(path)
    shutil.copy(path, os.path.join(music, name))
    port = free_port()
    conf = os.path.join(folder, "mpd.conf")
    with open(conf, "w") as f:
        f.write('music_directory "%s"\nplaylist_directory "%s"\ndb_file "%s"\n'
                'bind_to_address "127.0.0.1"\nport "%d"\n'
                'audio_output {\n  type "null"\n  name "null"\n  sync "yes"\n  mixer_type "none"\n%s}\n%s'
                % (music, folder, os.path.join(folder, "mpd.db"), port,
                   '  format "48000:16:2"\n' if resample else "",
                   'resampler {\n  plugin "libsamplerate"\n  type "Fastest Sinc Interpolator"\n}\n' if resample else ""))
    mpd = subprocess.Popen(rounds.pinned(["mpd", "--no-daemon", conf], args.cores), stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
    try:
        client = MpdClient(port)
        client.command("update")
        while "updating_db" in client.command("status"):
            time.sleep(0.05)
        client.command("clear")
        client.command('add "%s"' % name)
        started = time.monotonic()
        client.command("play")
        cpu, rss = steady_state(mpd.pid, started, args.warm, args.window)
        if client.command("status").get("state") != "play":
            raise RuntimeError("MPD stopped playing before the end of the window")
        return cpu, rss
    finally:
        mpd.terminate()
        mpd.wait(timeout=30)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", help="the build folder (a Release build, with bin/bench-play)")
    rounds.add_common_arguments(parser)
    parser.add_argument("--seconds", type=int, default=60, help="length of the test files")
    parser.add_argument("--warm", type=float, default=6.0, help="seconds of playing before the first point")
    parser.add_argument("--window", type=float, default=20.0, help="seconds between the two points")
    parser.add_argument("--keep", default=None, help="keep the generated files in this folder")
    parser.add_argument("--no-profile", action="store_true",
                        help="leave out the profiled play that shows the share beside the converter")
    args = parser.parse_args()
    bench = os.path.join(args.build, "bin", "bench-play")
    if not os.path.exists(bench):
        sys.exit("%s not found: build the bench-play target in that folder" % bench)
    rounds.check_rounds(args)
    if args.warm + args.window + MPD_AHEAD_SECONDS + 2 > args.seconds:
        sys.exit("--seconds must be at least --warm + --window + %d: MPD decodes that far ahead"
                 % (MPD_AHEAD_SECONDS + 2))
    folder = args.keep or tempfile.mkdtemp(prefix="kelvaro-play-bench-")
    os.makedirs(folder, exist_ok=True)
    try:
        files = make_files(folder, args.seconds)
        # sides[label][name] = list of (cpu s per audio s, peak RSS KiB), one per round.
        sides = {label: {} for label, _, _ in files}
        # profiles[label] = list of {library: percent}, one per round, for the files the player converts.
        profiles = {label: [] for label, _, rate in files if rate != 48000}
        profile = not args.no_profile and shutil.which("perf") is not None
        for round_index in range(args.rounds):
            for label, path, rate in files:
                runs = [("kelvaro", lambda: bench_player(bench, path, args))]
                for resample in ((False, True) if rate != 48000 else (False,)):
                    suffix = "@48k" if resample else ""
                    if shutil.which("mpv"):
                        runs.append(("mpv" + suffix, lambda r=resample: bench_mpv(path, r, args)))
                    if shutil.which("mpd"):
                        runs.append(("MPD" + suffix, lambda r=resample: bench_mpd(folder, path, r, args)))
                for name, run in rounds.rotated(runs, round_index):
                    cpu, rss = run()
                    sides[label].setdefault(name, []).append((cpu / args.window, rss))
                if profile and label in profiles:
                    profiles[label].append(profile_shares(rounds.pinned([bench, path], args.cores), args.warm,
                                                          args.window, os.path.join(folder, "perf.data")))
            print("round %d of %d done" % (round_index + 1, args.rounds), file=sys.stderr)
        print("steady state: CPU of every thread from %g s to %g s of playing; every side on cores %s; the machine's"
              " other load is not controlled" % (args.warm, args.warm + args.window, args.cores))
        print("%-8s %-9s %24s %22s" % ("file", "player", "CPU s/audio s (low-high)", "peak RSS MiB (low-high)"))
        for label, rows in sides.items():
            for name, results in rows.items():
                cpu = [r[0] for r in results]
                rss = [r[1] / 1024.0 for r in results]
                print("%-8s %-9s %9.5f (%.5f-%.5f) %7.1f (%.1f-%.1f)"
                      % (label, name, statistics.median(cpu), min(cpu), max(cpu), statistics.median(rss), min(rss),
                         max(rss)))
            ours = rows["kelvaro"]
            for peer, theirs in rows.items():
                if peer == "kelvaro":
                    continue
                print("%-8s kelvaro/%-8s CPU x%s (target <= 0.50)" % (
                    label, peer, rounds.ratio_text(rounds.ratios([r[0] for r in ours], [r[0] for r in theirs]))))
                print("%-8s kelvaro/%-8s memory x%s" % (
                    label, peer, rounds.ratio_text(rounds.ratios([r[1] for r in ours], [r[1] for r in theirs]))))
            beside = [b for b in map(beside_converter, profiles.get(label, [])) if b is not None]
            if beside:
                print("%-8s kelvaro beside the converter: x%s of the converter's own samples (target <= 0.15)"
                      % (label, rounds.ratio_text(beside, 3)))
                libraries = sorted({k for shares in profiles[label] for k in shares},
                                   key=lambda k: -statistics.median(p.get(k, 0.0) for p in profiles[label]))
                print("%-8s kelvaro samples by library (median %%): %s" % (label, ", ".join(
                    "%s %.2f" % (k, statistics.median(p.get(k, 0.0) for p in profiles[label])) for k in libraries)))
    finally:
        if not args.keep:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
