#!/usr/bin/env python3
"""Playback benchmark: the player's engine beside mpv and MPD, playing the same files in real time.

    tools/bench/play/run.py BUILD_DIR [--rounds N] [--seconds N] [--keep DIR]

Makes N-second (60) stereo test signals at 44.1 kHz and at 48 kHz as WAV and FLAC, then plays each
file in real time, the sides interleaved over several rounds (5 at least), through:
  - bench-play (BUILD_DIR/bin, the player's whole engine: decode, resample to 48 kHz, mix, the
    output thread's blocks) into the clock-paced null output;
  - mpv --no-video --ao=null (Debian's mpv; its null output is paced in real time);
  - MPD with a temporary configuration: a null output with sync on, on 127.0.0.1.
and prints, for each, the median over the rounds of the CPU seconds (user + system) per second of
audio and of the peak resident memory, with the spread (lowest and highest round), and the ratio
of the player's median to each peer's. The target is at most 0.5x the peers' CPU per
audio second. A peer that is not installed is left out (tools/setup-deps installs both).

The player converts a 44.1 kHz file to its 48 kHz output (with libsamplerate's fastest sinc
converter); a null output lets the peers keep 44.1 kHz and skip that work. Each peer therefore
also plays the 44.1 kHz files converting to 48 kHz 16-bit stereo as the player does (mpv
--audio-samplerate=48000; MPD with an output format of 48000:16:2 and libsamplerate's fastest sinc
converter), and the ratios are printed for both. The 48 kHz files need no conversion on any side.

Each process's CPU counts its whole run, start-up included, for the player ("kelvaro") and mpv; MPD's
counts only its playback (its start-up and database update are taken off), and is compared with the
player's playback alone ("kelvaro-play", from bench-play's own report).
"""
import argparse
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

TICKS = os.sysconf("SC_CLK_TCK")


def run_measured(args):
    """Runs a program to its end; gives (CPU seconds, peak RSS in KiB, wall seconds, stdout)."""
    start = time.monotonic()
    proc = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    out = proc.stdout.read()
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.monotonic() - start
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError("%s failed" % args[0])
    return usage.ru_utime + usage.ru_stime, usage.ru_maxrss, wall, out.decode(errors="replace")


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


def bench_player(bench, path):
    """The whole process, and (from its own report) the playback alone, without its start-up."""
    cpu, rss, wall, out = run_measured([bench, path])
    report = json.loads(out.strip().splitlines()[-1])
    if report.get("failed"):
        raise RuntimeError("bench-play could not play %s" % path)
    return (cpu, rss, wall), (report["cpu_seconds"], report["peak_rss_kb"], report["wall_seconds"])


def bench_mpv(path, resample):
    extra = ["--audio-samplerate=48000", "--audio-format=s16"] if resample else []
    cpu, rss, wall, _ = run_measured(["mpv", "--no-config", "--no-video", "--ao=null", "--really-quiet"] + extra + [path])
    return cpu, rss, wall


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def proc_cpu(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def proc_peak_rss(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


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


def bench_mpd(folder, path, resample):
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
    mpd = subprocess.Popen(["mpd", "--no-daemon", conf], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        client = MpdClient(port)
        client.command("update")
        while "updating_db" in client.command("status"):
            time.sleep(0.05)
        client.command("clear")
        client.command('add "%s"' % name)
        before = proc_cpu(mpd.pid)
        start = time.monotonic()
        client.command("play")
        while client.command("status").get("state") == "play":
            time.sleep(0.2)
        wall = time.monotonic() - start
        cpu = proc_cpu(mpd.pid) - before
        rss = proc_peak_rss(mpd.pid)
        return cpu, rss, wall
    finally:
        mpd.terminate()
        mpd.wait(timeout=30)


def median(values):
    ordered = sorted(values)
    middle = len(ordered) // 2
    return ordered[middle] if len(ordered) % 2 else (ordered[middle - 1] + ordered[middle]) / 2


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", help="the build folder (a Release build, with bin/bench-play)")
    parser.add_argument("--rounds", type=int, default=5, help="rounds of every side, interleaved (at least 5)")
    parser.add_argument("--seconds", type=int, default=60)
    parser.add_argument("--keep", default=None, help="keep the generated files in this folder")
    args = parser.parse_args()
    bench = os.path.join(args.build, "bin", "bench-play")
    if not os.path.exists(bench):
        sys.exit("%s not found: build the bench-play target in that folder" % bench)
    if args.rounds < 5:
        sys.exit("--rounds must be at least 5")
    folder = args.keep or tempfile.mkdtemp(prefix="kelvaro-play-bench-")
    os.makedirs(folder, exist_ok=True)
    try:
        files = make_files(folder, args.seconds)
        # sides[label][name] = list of (cpu, rss, wall), one per round.
        sides = {label: {} for label, _, _ in files}
        for round_index in range(args.rounds):
            for label, path, rate in files:
                runs = [("kelvaro", lambda: bench_player(bench, path))]
                for resample in ((False, True) if rate != 48000 else (False,)):
                    suffix = "@48k" if resample else ""
                    if shutil.which("mpv"):
                        runs.append(("mpv" + suffix, lambda r=resample: bench_mpv(path, r)))
                    if shutil.which("mpd"):
                        runs.append(("MPD" + suffix, lambda r=resample: bench_mpd(folder, path, r)))
                # The sides take turns, starting at another one each round.
                shift = round_index % len(runs)
                for name, run in runs[shift:] + runs[:shift]:
                    result = run()
                    if name == "kelvaro":
                        sides[label].setdefault("kelvaro", []).append(result[0])
                        sides[label].setdefault("kelvaro-play", []).append(result[1])
                    else:
                        sides[label].setdefault(name, []).append(result)
            print("round %d of %d done" % (round_index + 1, args.rounds), file=sys.stderr)
        print("%-8s %-13s %24s %22s" % ("file", "player", "CPU s/audio s (low-high)", "peak RSS MiB (low-high)"))
        for label, rows in sides.items():
            medians = {}
            for name, results in rows.items():
                cpu = [r[0] / args.seconds for r in results]
                rss = [r[1] / 1024.0 for r in results]
                medians[name] = (median(cpu), median(rss))
                print("%-8s %-13s %9.5f (%.5f-%.5f) %7.1f (%.1f-%.1f)"
                      % (label, name, medians[name][0], min(cpu), max(cpu), medians[name][1], min(rss), max(rss)))
            # mpv is measured with its start-up, as the player's whole process; MPD's figure is its
            # playback alone, as the player's own report of its playback.
            for peer, mine in (("mpv", "kelvaro"), ("mpv@48k", "kelvaro"), ("MPD", "kelvaro-play"),
                               ("MPD@48k", "kelvaro-play")):
                if peer in medians and medians[peer][0] > 0:
                    print("%-8s %s/%-8s CPU ratio %.2f (target <= 0.50), memory ratio %.2f"
                          % (label, mine, peer, medians[mine][0] / medians[peer][0],
                             medians[mine][1] / max(medians[peer][1], 1e-9)))
    finally:
        if not args.keep:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
