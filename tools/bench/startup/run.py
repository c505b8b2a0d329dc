#!/usr/bin/env python3
"""Start-up benchmark: the time from launch to the first mapped window and the resident memory
3 s later, for kelvaro with an empty library and with a 2,000-entry default list, beside Audacious
(its skinned Qt interface) and Qmmp (its skinned interface) with the same two lists, in the same
run, on one Xvfb desktop with openbox and xcompmgr.

The first mapped window is the first MapNotify on the root window after the launch (an X client of
this script listens for it), so the figure includes the process start, the libraries, the settings
and the list loading, up to the moment the desktop shows the window. Every program gets a fresh
home folder per run; the lists are written in each program's own format before the launch. A peer
that is not installed is left out with a note. Each case runs --repeat times; the median is shown.

usage: run.py [--kelvaro PATH] [--repeat N] [--entries N] [--keep DIR]
"""
import argparse
import ctypes
import json
import os
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", "..", ".."))

SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
MAP_NOTIFY = 19


class RootWatcher:
    """An X connection that reports the windows mapped on the screen (MapNotify on the root)."""

    def __init__(self, display):
        self.x = ctypes.CDLL("libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        self.x.XPending.argtypes = [ctypes.c_void_p]
        self.x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.d = self.x.XOpenDisplay(display.encode())
        if not self.d:
            raise RuntimeError("cannot open display " + display)
        self.x.XSelectInput(self.d, self.x.XDefaultRootWindow(self.d), SUBSTRUCTURE_NOTIFY_MASK)
        self.x.XFlush(self.d)
        self.event = ctypes.create_string_buffer(192)

    def drain(self):
        while self.x.XPending(self.d):
            self.x.XNextEvent(self.d, self.event)

    def wait_map(self, deadline):
        """The monotonic time of the next MapNotify, or None by the deadline."""
        while time.monotonic() < deadline:
            while self.x.XPending(self.d):
                self.x.XNextEvent(self.d, self.event)
                if struct.unpack_from("i", self.event.raw)[0] == MAP_NOTIFY:
                    return time.monotonic()
            time.sleep(0.0005)
        return None


def start_desktop():
    """Xvfb on a free display, openbox and xcompmgr; (display, processes)."""
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-nolisten", "tcp", "-br", "-screen", "0",
                             "1280x1024x24"], pass_fds=(write_fd,), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    os.close(write_fd)
    number = b""
    while not number.endswith(b"\n"):
        c = os.read(read_fd, 1)
        if not c:
            break
        number += c
    os.close(read_fd)
    display = ":" + number.decode().strip()
    env = dict(os.environ, DISPLAY=display)
    wm = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    comp = subprocess.Popen(["xcompmgr"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(500):
        out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env, capture_output=True, text=True)
        if "window id" in out.stdout:
            break
        time.sleep(0.02)
    time.sleep(0.5)  # the compositor takes its selection
    return display, [comp, wm, xvfb]


def stop(processes):
    for p in processes:
        if p.poll() is None:
            p.send_signal(signal.SIGTERM)
            try:
                p.wait(10)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()


def rss_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def write_wav(path, seconds=1):
    frames = 48000 * seconds
    data = b"\0\0\0\0" * frames
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " +
                struct.pack("<IHHIIHH", 16, 1, 2, 48000, 48000 * 4, 4, 16) + b"data" +
                struct.pack("<I", len(data)) + data)


def make_tracks(folder, count):
    """count distinct WAV files (hard links of one), sorted paths."""
    os.makedirs(folder, exist_ok=True)
    first = os.path.join(folder, "track0000.wav")
    write_wav(first)
    paths = [first]
    for i in range(1, count):
        p = os.path.join(folder, f"track{i:04d}.wav")
        os.link(first, p)
        paths.append(p)
    return paths


# --- Each program's home with its list -------------------------------------------------------

def kelvaro_home(home, tracks):
    local = os.path.join(home, "data", "KELVARO", "LOCAL")
    os.makedirs(local, exist_ok=True)
    os.makedirs(os.path.join(home, "data", "KELVARO", "SYSTEM"), exist_ok=True)
    if tracks:
        entries = [{"album": "", "album_pic": "", "artist": "", "artist_pic": "", "begin": -1, "duration": 1000,
                    "end": -1, "filename": p, "flag": 0, "lyric": "", "package": "", "title": os.path.basename(p),
                    "track_index": 0, "track_total": 0} for p in tracks]
        with open(os.path.join(local, "audition.locallist"), "w") as f:
            json.dump({"focus": 0, "tracks": entries}, f, separators=(",", ":"))
    return {"HOME": home, "XDG_DATA_HOME": os.path.join(home, "data"), "XDG_RUNTIME_DIR": home,
            "KELVARO_API_BASE": "", "ALSA_CONFIG_PATH": "/dev/null", "QT_QPA_PLATFORM": "xcb"}


def audacious_home(home, tracks):
    playlists = os.path.join(home, ".config", "audacious", "playlists")
    os.makedirs(playlists, exist_ok=True)
    with open(os.path.join(playlists, "order"), "w") as f:
        f.write("1000\n")
    with open(os.path.join(playlists, "1000.audpl"), "w") as f:
        f.write("title=Playlist\n")
        for p in tracks:
            f.write(f"uri=file://{p}\ntitle={os.path.basename(p)}\nlength=1000\n")
    return {"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"), "XDG_RUNTIME_DIR": home,
            "ALSA_CONFIG_PATH": "/dev/null"}


def qmmp_home(home, tracks):
    folder = os.path.join(home, ".qmmp")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "playlist.txt"), "w") as f:
        f.write("current_playlist=0\nplaylist=Playlist\ncurrent=0\n")
        for p in tracks:
            f.write(f"file={p}\ntitle={os.path.basename(p)}\nduration=1000\n")
    return {"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"), "XDG_RUNTIME_DIR": home,
            "ALSA_CONFIG_PATH": "/dev/null"}


def measure(display, watcher, command, env, settle):
    """(seconds to the first mapped window, RSS in MiB settle seconds later); None on no window."""
    full_env = dict(os.environ, DISPLAY=display, **env)
    watcher.drain()
    start = time.monotonic()
    p = subprocess.Popen(command, env=full_env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                         start_new_session=True)
    mapped = watcher.wait_map(start + 30)
    rss = None
    if mapped is not None:
        time.sleep(settle)
        rss = rss_kib(p.pid)
    stop([p])
    if mapped is None:
        return None
    return mapped - start, (rss or 0) / 1024.0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kelvaro", default=os.path.join(ROOT, "build", "release", "bin", "kelvaro"))
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--entries", type=int, default=2000)
    parser.add_argument("--settle", type=float, default=3.0)
    parser.add_argument("--keep", help="keep the work folder here")
    args = parser.parse_args()

    for tool in ("Xvfb", "openbox", "xcompmgr", "xprop"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is not installed (tools/setup-deps installs it)")
    if not os.access(args.kelvaro, os.X_OK):
        sys.exit(f"no player at {args.kelvaro} (make build, or --kelvaro PATH)")

    work = args.keep or tempfile.mkdtemp(prefix="kelvaro-startup-")
    os.makedirs(work, exist_ok=True)
    tracks = make_tracks(os.path.join(work, "music"), args.entries)

    programs = [("kelvaro", [args.kelvaro], kelvaro_home)]
    notes = []
    if shutil.which("audacious"):
        # -Q: the Qt mode, whose interface on Debian is the skinned one (skins-qt).
        programs.append(("Audacious (skinned)", ["audacious", "-Q"], audacious_home))
    else:
        notes.append("Audacious is not installed: left out (tools/setup-deps installs it)")
    if shutil.which("qmmp"):
        programs.append(("Qmmp (skinned)", ["qmmp"], qmmp_home))
    else:
        notes.append("Qmmp is not installed: left out (tools/setup-deps installs it)")

    display, desktop = start_desktop()
    results = []
    try:
        watcher = RootWatcher(display)
        for name, command, make_home in programs:
            for label, list_tracks in (("empty", []), (f"{args.entries} entries", tracks)):
                times, memory = [], []
                for run in range(args.repeat):
                    home = os.path.join(work, "home", f"{name.split()[0]}-{len(list_tracks)}-{run}")
                    shutil.rmtree(home, ignore_errors=True)
                    os.makedirs(home, mode=0o700)
                    env = make_home(home, list_tracks)
                    figure = measure(display, watcher, command, env, args.settle)
                    if figure:
                        times.append(figure[0])
                        memory.append(figure[1])
                if times:
                    results.append((name, label, statistics.median(times), statistics.median(memory), len(times)))
                else:
                    results.append((name, label, None, None, 0))
    finally:
        stop(desktop)
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)

    print(f"Start-up to the first mapped window and resident memory {args.settle:g} s later "
          f"(median of {args.repeat}; Xvfb + openbox + xcompmgr)")
    print(f"{'program':<22} {'list':<14} {'window s':>9} {'RSS MiB':>8}")
    base = {}
    for name, label, t, m, n in results:
        if t is None:
            print(f"{name:<22} {label:<14} {'no window':>9}")
            continue
        print(f"{name:<22} {label:<14} {t:9.3f} {m:8.1f}")
        if name == "kelvaro":
            base[label] = (t, m)
    for name, label, t, m, n in results:
        if name != "kelvaro" and t and label in base:
            print(f"kelvaro / {name}, {label}: time x{base[label][0] / t:.2f}, memory x{base[label][1] / m:.2f}")
    for note in notes:
        print("note: " + note)


if __name__ == "__main__":
    main()
