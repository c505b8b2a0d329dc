#!/usr/bin/env python3
"""Idle benchmark: what the idle player costs the machine, beside Audacious (its skinned "Winamp
Classic" interface of the Qt mode) and Qmmp (its skinned interface), on one Xvfb desktop with
openbox and xcompmgr.

    tools/bench/idle/run.py BUILD [--rounds N] [--cores LIST] [--seconds S] [--rate R] [--settle S]

BUILD is the build folder whose bin/kelvaro is measured, for example build/release.

Each program starts with an empty library and its first run's windows (kelvaro: the main player
with the navigator, the music list, the lyric panel and the equaliser, each framed by windows of
its own). Once its first window is mapped and --settle seconds have passed, two figures are taken
from /proc over --seconds each:

- idle: the CPU time of the whole process per second (every thread's time on a CPU, from
  schedstat) and its wake-ups per second (every thread's voluntary and involuntary context
  switches);
- restacks: the same while another program raises and lowers a window of its own --rate times a
  second (openbox restacks it each time, as it does when the user clicks through other programs'
  windows); the figure is the CPU time and the wake-ups each restack adds to the idle ones.

The idle and the restacked spans are taken in alternating pieces of about a second, so that what a
program does only now and then falls on both alike.

The programs take turns: each of the --rounds rounds (at least 5) starts every program once, in an
order that rotates from round to round; the figures are the medians over the rounds with their
extremes, and the ratios to each peer are taken within each round. Every program runs on the same
cores (--cores, taskset); the restacking client runs outside them. A peer that is not installed is
left out with a note.
"""
import argparse
import ctypes
import importlib.util
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import rounds  # noqa: E402

# The start-up benchmark's desktop, homes and window watcher.
_spec = importlib.util.spec_from_file_location("startup_bench", os.path.join(HERE, "..", "startup", "run.py"))
startup = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(startup)


def process_counters(pid):
    """(CPU seconds, context switches) of every thread of the process so far; None once it is gone."""
    cpu_ns = 0
    switches = 0
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return None
    for task in tasks:
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                cpu_ns += int(f.read().split()[0])
            with open(f"/proc/{pid}/task/{task}/status") as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:")):
                        switches += int(line.split()[1])
        except (OSError, ValueError, IndexError):
            continue  # a thread that ended meanwhile
    return cpu_ns / 1e9, switches


class Restacker:
    """Another program: one small managed window of its own on a connection of its own, raised and
    lowered `rate` times a second. `x` is the X library as the start-up benchmark's window
    watcher set it up."""

    def __init__(self, display, x):
        self.x = x
        x.XCreateSimpleWindow.restype = ctypes.c_ulong
        x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                          ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
        for name in ("XMapWindow", "XRaiseWindow", "XLowerWindow", "XDestroyWindow"):
            getattr(x, name).argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.d = x.XOpenDisplay(display.encode())
        if not self.d:
            raise RuntimeError("cannot open display " + display)
        root = x.XDefaultRootWindow(self.d)
        # Away from the players' windows, so that it covers none of them.
        self.window = x.XCreateSimpleWindow(self.d, root, 1100, 900, 120, 80, 0, 0, 0x808080)
        x.XMapWindow(self.d, self.window)
        x.XSync(self.d, 0)

    def run(self, seconds, rate):
        """Restacks the window for `seconds`; the number of restacks."""
        count = 0
        start = time.monotonic()
        while time.monotonic() - start < seconds:
            (self.x.XRaiseWindow if count % 2 == 0 else self.x.XLowerWindow)(self.d, self.window)
            self.x.XFlush(self.d)
            count += 1
            next_at = start + count / rate
            time.sleep(max(0.0, next_at - time.monotonic()))
        self.x.XSync(self.d, 0)
        return count

    def close(self):
        self.x.XDestroyWindow(self.d, self.window)
        self.x.XCloseDisplay(self.d)


def measure(display, watcher, command, env, args):
    """{idle cpu ms/s, idle wakeups/s, cpu ms per restack, wakeups per restack}, or None."""
    full_env = dict(os.environ, DISPLAY=display, **env)
    watcher.drain()
    p = subprocess.Popen(rounds.pinned(command, args.cores), env=full_env, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL, start_new_session=True)
    figures = None
    try:
        # The program itself, not the taskset in front of it, once it has replaced itself.
        if watcher.wait_map(time.monotonic() + 30, p.pid) is None:
            return None
        time.sleep(args.settle)
        # Idle and restacked pieces of a second alternate, so that whatever the program does now
        # and then (its slower timers) falls on both alike.
        pieces = max(1, round(args.seconds))
        idle = [0.0, 0, 0.0]  # CPU seconds, wake-ups, seconds
        busy = [0.0, 0, 0.0, 0]  # the same, and the restacks
        restacker = Restacker(display, watcher.x)
        try:
            for _ in range(pieces):
                for span, restacking in ((idle, False), (busy, True)):
                    before = process_counters(p.pid)
                    start = time.monotonic()
                    if restacking:
                        span[3] += restacker.run(args.seconds / pieces, args.rate)
                        # The last restacks' notices reach the program a moment later.
                        time.sleep(0.1)
                    else:
                        time.sleep(args.seconds / pieces)
                    after = process_counters(p.pid)
                    if not before or not after:
                        return None
                    span[0] += after[0] - before[0]
                    span[1] += after[1] - before[1]
                    span[2] += time.monotonic() - start
        finally:
            restacker.close()
        if busy[3]:
            cpu_rate, wakeup_rate = idle[0] / idle[2], idle[1] / idle[2]
            figures = {"idle cpu": cpu_rate * 1000.0, "idle wakeups": wakeup_rate,
                       "restack cpu": (busy[0] - cpu_rate * busy[2]) * 1000.0 / busy[3],
                       "restack wakeups": (busy[1] - wakeup_rate * busy[2]) / busy[3]}
    finally:
        startup.stop([p])
        watcher.wait_gone(p.pid, time.monotonic() + 10)
    return figures


FIGURES = [("idle cpu", "idle CPU ms/s", 2), ("idle wakeups", "idle wake-ups/s", 0),
           ("restack cpu", "CPU ms per restack", 3), ("restack wakeups", "wake-ups per restack", 1)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter, epilog=__doc__)
    parser.add_argument("build", help="the build folder (its bin/kelvaro is measured), e.g. build/release")
    rounds.add_common_arguments(parser)
    parser.add_argument("--seconds", type=float, default=5.0, help="length of each measured span")
    parser.add_argument("--rate", type=float, default=20.0, help="restacks a second of the other program's window")
    parser.add_argument("--settle", type=float, default=3.0, help="seconds from the first window to the first span")
    args = parser.parse_args()

    rounds.check_rounds(args)
    kelvaro = os.path.join(os.path.abspath(args.build), "bin", "kelvaro")
    if not os.access(kelvaro, os.X_OK):
        sys.exit(f"no player at {kelvaro}: build it (cmake --build {args.build}) or name another build folder")
    for tool in ("Xvfb", "openbox", "xcompmgr", "xprop", "taskset"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is not installed (tools/setup-deps installs it)")

    work = tempfile.mkdtemp(prefix="kelvaro-idle-")
    programs = [("kelvaro", [kelvaro], startup.kelvaro_home)]
    notes = []
    if shutil.which("audacious"):
        programs.append(("Audacious (skinned)", ["audacious", "-Q"], startup.audacious_home))
    else:
        notes.append("Audacious is not installed: left out (tools/setup-deps installs it)")
    if shutil.which("qmmp"):
        programs.append(("Qmmp (skinned)", ["qmmp"], startup.qmmp_home))
    else:
        notes.append("Qmmp is not installed: left out (tools/setup-deps installs it)")

    display, desktop = startup.start_desktop()
    results = {}  # program -> {round: figures}
    templates = {}
    try:
        watcher = startup.RootWatcher(display)
        if any(name.startswith("Audacious") for name, _, _ in programs):
            templates["audacious-registry"] = startup.audacious_registry(display, work)
            if not templates["audacious-registry"]:
                notes.append("Audacious's skinned interface could not be chosen: it ran with its default one")
        for round_index in range(args.rounds):
            for name, command, make_home in rounds.rotated(programs, round_index):
                home = os.path.join(work, "home", f"{name.split()[0]}-{round_index}")
                shutil.rmtree(home, ignore_errors=True)
                os.makedirs(home, mode=0o700)
                figures = measure(display, watcher, command, make_home(home, [], templates), args)
                if figures:
                    results.setdefault(name, {})[round_index] = figures
                else:
                    notes.append(f"{name} showed no window in round {round_index + 1}")
                shutil.rmtree(home, ignore_errors=True)
    finally:
        startup.stop(desktop)
        shutil.rmtree(work, ignore_errors=True)

    print(f"The idle player: medians of {args.rounds} interleaved rounds (extremes); spans of {args.seconds:g} s, "
          f"another program's window restacked {args.rate:g} times a second; Xvfb + openbox + xcompmgr; every "
          f"program on cores {args.cores}")
    print(f"{'program':<21}" + "".join(f"{label:>26}" for _, label, _ in FIGURES))
    for name, _, _ in programs:
        rows = list(results.get(name, {}).values())
        if not rows:
            print(f"{name:<21} no figures")
            continue
        cells = []
        for key, _, digits in FIGURES:
            values = [r[key] for r in rows]
            cells.append(f"{statistics.median(values):.{digits}f} ({min(values):.{digits}f}-{max(values):.{digits}f})")
        print(f"{name:<21}" + "".join(f"{c:>26}" for c in cells))
    print()
    print("kelvaro / peer, the rounds' own ratios: median (lowest-highest); every round")
    ours = results.get("kelvaro", {})
    for name, _, _ in programs[1:]:
        theirs = results.get(name, {})
        both = sorted(set(ours) & set(theirs))
        for key, label, _ in FIGURES:
            values = rounds.ratios([ours[r][key] for r in both], [theirs[r][key] for r in both])
            print(f"kelvaro / {name}, {label}: x{rounds.ratio_text(values)}")
    for note in notes:
        print("note: " + note)


if __name__ == "__main__":
    main()
