#!/usr/bin/env python3
"""Start-up benchmark: the time from launch to the first mapped window and the resident memory
a few seconds later, for kelvaro with an empty library and with a 2,000-entry default list, beside
Audacious (its skinned "Winamp Classic" interface of the Qt mode) and Qmmp (its skinned interface)
with the same two lists, on one Xvfb desktop with openbox and xcompmgr.

    tools/bench/startup/run.py BUILD [--rounds N] [--cores LIST] [--entries N] [--settle S] [--screenshots DIR] [--keep DIR]

BUILD is the build folder whose bin/kelvaro (and lib/kelvaro/, the FFmpeg module) is measured, for
example build/release.

The first mapped window is the first MapNotify on the root window after the launch of a window
that belongs to the started program (it, or the client window inside the window manager's frame,
carries the program's _NET_WM_PID); other windows are passed over. So the figure includes the
process start, the libraries, the settings and the list loading, up to the moment the desktop shows
a window. After each run the next program starts only once the stopped one's windows are gone. Every
run gets a fresh home folder; the lists are written in each program's own format before the launch.
Every program runs on the same cores (--cores, taskset). The programs take turns: each of the
--rounds rounds (at least 5) starts every program once with each list, in an order that rotates from
round to round, and the figures are the medians over the rounds with their spread (the lowest and
highest quarter's bounds, and the extremes); the ratios to each peer are taken within each round and
printed for every round, with their median and spread. A peer that is not installed is left out
with a note.

Beside the window figures, every program is also started with a small library preloaded that ends
it where its main function would begin, in the same rounds: the CPU the process used before main
(the dynamic loader and the libraries' constructors) and the number of shared objects loaded by
then.

--screenshots DIR keeps a picture of the screen for each program and list from the first round,
taken --settle seconds after the window appeared, to see that each program shows what is measured
(Audacious and Qmmp their skinned windows with the list loaded).
"""
import argparse
import ctypes
import os
import re
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import rounds  # noqa: E402

SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
MAP_NOTIFY = 19
MIN_ROUNDS = rounds.MIN_ROUNDS


ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


class RootWatcher:
    """An X connection that reports the windows mapped on the screen (MapNotify on the root) and
    tells whose they are: a window counts as a program's when it, or a window inside it (the
    client window inside the window manager's frame), carries that program's _NET_WM_PID."""

    def __init__(self, display):
        x = self.x = ctypes.CDLL("libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x.XPending.argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XGetWindowProperty.argtypes = [
            ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long, ctypes.c_int,
            ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
            ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
        x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                 ctypes.POINTER(ctypes.c_uint)]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XSetErrorHandler.argtypes = [ERROR_HANDLER]
        # A window may be gone by the time it is asked about: its errors are ignored, not fatal.
        self.on_error = ERROR_HANDLER(lambda display, event: 0)
        x.XSetErrorHandler(self.on_error)
        self.d = x.XOpenDisplay(display.encode())
        if not self.d:
            raise RuntimeError("cannot open display " + display)
        self.root = x.XDefaultRootWindow(self.d)
        self.pid_atom = x.XInternAtom(self.d, b"_NET_WM_PID", 0)
        x.XSelectInput(self.d, self.root, SUBSTRUCTURE_NOTIFY_MASK)
        x.XFlush(self.d)
        self.event = ctypes.create_string_buffer(192)

    def drain(self):
        while self.x.XPending(self.d):
            self.x.XNextEvent(self.d, self.event)

    def window_pid(self, window):
        kind, fmt, count, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.c_void_p()
        status = self.x.XGetWindowProperty(self.d, window, self.pid_atom, 0, 1, 0, 6,  # XA_CARDINAL
                                           ctypes.byref(kind), ctypes.byref(fmt), ctypes.byref(count),
                                           ctypes.byref(after), ctypes.byref(data))
        pid = None
        if status == 0 and data.value:
            if fmt.value == 32 and count.value == 1:
                pid = ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[0]
            self.x.XFree(data)
        return pid

    def children(self, window):
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        listed, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self.x.XQueryTree(self.d, window, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(listed),
                                 ctypes.byref(count)):
            return []
        found = [listed[i] for i in range(count.value)]
        if listed:
            self.x.XFree(listed)
        return found

    def owned_by(self, window, pid, depth=2):
        if self.window_pid(window) == pid:
            return True
        return depth > 0 and any(self.owned_by(child, pid, depth - 1) for child in self.children(window))

    def wait_map(self, deadline, pid):
        """The monotonic time of the next MapNotify of a window of the process `pid`, or None by the
        deadline. Other windows (the window manager's, or what a stopped program still maps) are
        passed over."""
        while time.monotonic() < deadline:
            while self.x.XPending(self.d):
                self.x.XNextEvent(self.d, self.event)
                if struct.unpack_from("i", self.event.raw)[0] != MAP_NOTIFY:
                    continue
                seen = time.monotonic()
                window = struct.unpack_from("L", self.event.raw, 40)[0]  # XMapEvent.window
                if self.owned_by(window, pid):
                    return seen
            time.sleep(0.0005)
        return None

    def wait_gone(self, pid, deadline):
        """Waits until no window of the process `pid` is left on the screen; False by the deadline."""
        while time.monotonic() < deadline:
            self.x.XSync(self.d, 0)
            if not any(self.owned_by(w, pid) for w in self.children(self.root)):
                self.drain()
                return True
            time.sleep(0.01)
        return False


def start_desktop():
    """Xvfb on a free display, openbox and xcompmgr; (display, processes)."""
    read_fd, write_fd = os.pipe()
    # -noreset: a server that resets as its last client leaves drops a window manager that is
    # connecting just then (the xprop probes below come and go).
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-nolisten", "tcp", "-noreset", "-br",
                             "-screen", "0", "1280x1024x24"], pass_fds=(write_fd,), stdout=subprocess.DEVNULL,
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
            # The peers start helpers of their own in the same session: end the whole group.
            try:
                os.killpg(p.pid, signal.SIGTERM)
            except (ProcessLookupError, PermissionError):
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


# ext4 allows 65,000 links to one file: a new one is written before that many.
LINKS_PER_FILE = 60000


def make_tracks(folder, count):
    """count distinct WAV paths (hard links of a few files, a new file every LINKS_PER_FILE
    paths), sorted."""
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    width = max(4, len(str(count - 1)))
    paths = []
    for i in range(count):
        p = os.path.join(folder, f"track{i:0{width}d}.wav")
        if i % LINKS_PER_FILE == 0:
            write_wav(p)
            source = p
        else:
            os.link(source, p)
        paths.append(p)
    return paths


# --- Each program's home with its list -------------------------------------------------------

def kelvaro_home(home, tracks, templates):
    local = os.path.join(home, "data", "KELVARO", "LOCAL")
    os.makedirs(local, exist_ok=True)
    os.makedirs(os.path.join(home, "data", "KELVARO", "SYSTEM"), exist_ok=True)
    if tracks:
        import json
        entries = [{"album": "", "album_pic": "", "artist": "", "artist_pic": "", "begin": -1, "duration": 1000,
                    "end": -1, "filename": p, "flag": 0, "lyric": "", "package": "", "title": os.path.basename(p),
                    "track_index": 0, "track_total": 0} for p in tracks]
        with open(os.path.join(local, "audition.locallist"), "w") as f:
            json.dump({"focus": 0, "tracks": entries}, f, separators=(",", ":"))
    return {"HOME": home, "XDG_DATA_HOME": os.path.join(home, "data"), "XDG_RUNTIME_DIR": home,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"), "KELVARO_API_BASE": "",
            "ALSA_CONFIG_PATH": "/dev/null", "QT_QPA_PLATFORM": "xcb"}


def audacious_home(home, tracks, templates):
    config = os.path.join(home, ".config", "audacious")
    playlists = os.path.join(config, "playlists")
    os.makedirs(playlists, exist_ok=True)
    # The order file lists the playlists' names separated by spaces; a line end would become part
    # of the last name, and that playlist file would never be found.
    with open(os.path.join(playlists, "order"), "w") as f:
        f.write("1000")
    with open(os.path.join(playlists, "1000.audpl"), "w") as f:
        f.write("title=Playlist\n")
        for p in tracks:
            f.write(f"uri=file://{p}\ntitle={os.path.basename(p)}\nlength=1000\n")
    # The skinned interface shows its playlist window too.
    with open(os.path.join(config, "config"), "w") as f:
        f.write("[skins]\nplaylist_visible=TRUE\n")
    registry = templates.get("audacious-registry")
    if registry:
        shutil.copy(registry, os.path.join(config, "plugin-registry"))
    return {"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"), "XDG_RUNTIME_DIR": home,
            "XDG_DATA_HOME": os.path.join(home, "data"), "ALSA_CONFIG_PATH": "/dev/null"}


def qmmp_home(home, tracks, templates):
    folder = os.path.join(home, ".qmmp")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "playlist.txt"), "w") as f:
        f.write("current_playlist=0\nplaylist=Playlist\ncurrent=0\n")
        for p in tracks:
            f.write(f"file={p}\ntitle={os.path.basename(p)}\nduration=1000\n")
    return {"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"), "XDG_RUNTIME_DIR": home,
            "XDG_DATA_HOME": os.path.join(home, "data"), "ALSA_CONFIG_PATH": "/dev/null"}


def audacious_registry(display, work):
    """A plugin registry in which the skinned Qt interface is the enabled one (Audacious keeps the
    choice of interface there): written by Audacious itself on a first start, then edited."""
    home = os.path.join(work, "home", "audacious-registry")
    shutil.rmtree(home, ignore_errors=True)
    os.makedirs(home, mode=0o700)
    env = dict(os.environ, DISPLAY=display, **audacious_home(home, [], {}))
    registry = os.path.join(home, ".config", "audacious", "plugin-registry")
    p = subprocess.Popen(["audacious", "-Q"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                         start_new_session=True)
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline and not os.path.exists(registry):
        time.sleep(0.1)
    time.sleep(1)
    # Audacious writes the registry again when it quits.
    stop([p])
    if not os.path.exists(registry):
        return None
    with open(registry) as f:
        text = f.read()
    blocks = re.split(r"(?m)^(?=\w+ /)", text)
    found = False
    for i, block in enumerate(blocks):
        if re.match(r"\w+ /\S*/skins-qt\.so\n", block):
            blocks[i] = re.sub(r"(?m)^enabled \d+$", "enabled 1", block)
            found = True
        elif re.match(r"\w+ /\S*/qtui\.so\n", block):
            blocks[i] = re.sub(r"(?m)^enabled \d+$", "enabled 0", block)
    if not found:
        return None
    path = os.path.join(work, "audacious-plugin-registry")
    with open(path, "w") as f:
        f.write("".join(blocks))
    return path


def measure(display, watcher, command, env, settle, cores, screenshot=None):
    """(seconds to the first window the program maps, RSS in MiB settle seconds later); None on no
    window. Returns once the program's windows are gone from the screen, so that the next program
    starts on a server that has finished with this one."""
    full_env = dict(os.environ, DISPLAY=display, **env)
    watcher.drain()
    start = time.monotonic()
    p = subprocess.Popen(rounds.pinned(command, cores), env=full_env, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL, start_new_session=True)
    mapped = watcher.wait_map(start + 30, p.pid)
    rss = None
    if mapped is not None:
        time.sleep(settle)
        rss = rss_kib(p.pid)
        if screenshot:
            take_screenshot(display, screenshot)
    stop([p])
    if not watcher.wait_gone(p.pid, time.monotonic() + 10):
        print(f"note: a window of {command[0]} was still on the screen 10 s after it ended", file=sys.stderr)
    if mapped is None:
        return None
    return mapped - start, (rss or 0) / 1024.0


def take_screenshot(display, path):
    """The screen as a PNG file (from xwd's dump of the root window, 24 or 32 bits per pixel)."""
    env = dict(os.environ, DISPLAY=display)
    dump = subprocess.run(["xwd", "-root", "-silent"], env=env, capture_output=True)
    if dump.returncode != 0 or len(dump.stdout) < 100:
        return
    data = dump.stdout
    fields = struct.unpack_from(">25I", data)
    header_size, width, height, byte_order = fields[0], fields[4], fields[5], fields[7]
    bits, line_bytes, colours = fields[11], fields[12], fields[19]
    if bits not in (24, 32):
        return
    step = bits // 8
    pixels = data[header_size + 12 * colours:]
    rows = []
    for y in range(height):
        line = pixels[y * line_bytes:y * line_bytes + width * step]
        if byte_order == 0:  # least significant byte first: blue, green, red
            rgb = bytearray(width * 3)
            rgb[0::3], rgb[1::3], rgb[2::3] = line[2::step], line[1::step], line[0::step]
        else:
            rgb = bytearray(width * 3)
            off = step - 3
            rgb[0::3], rgb[1::3], rgb[2::3] = line[off::step], line[off + 1::step], line[off + 2::step]
        rows.append(b"\0" + bytes(rgb))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(b"".join(rows), 6)) + chunk(b"IEND", b""))


def before_main(preload, command, env, cores):
    """(CPU seconds before main, shared objects loaded) with the preloaded library; None on failure."""
    full_env = dict(os.environ, LD_PRELOAD=preload, **env)
    full_env.pop("DISPLAY", None)
    out = subprocess.run(command, env=full_env, preexec_fn=rounds.pin_here(cores), stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, text=True, timeout=60)
    m = re.search(r"before-main cpu=([0-9.]+) objects=(\d+)", out.stderr)
    return (float(m.group(1)), int(m.group(2))) if m else None


def build_preload(work):
    compiler = shutil.which("cc") or shutil.which("gcc") or shutil.which("clang")
    if not compiler:
        return None
    out = os.path.join(work, "kelvaro-before-main.so")
    built = subprocess.run([compiler, "-O2", "-shared", "-fPIC", "-o", out, os.path.join(HERE, "before_main.c")],
                           capture_output=True, text=True)
    return out if built.returncode == 0 else None


def spread(values):
    """(median, lower quartile, upper quartile, lowest, highest)."""
    v = sorted(values)
    if len(v) == 1:
        return v[0], v[0], v[0], v[0], v[0]
    q = statistics.quantiles(v, n=4, method="inclusive")
    return statistics.median(v), q[0], q[2], v[0], v[-1]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter, epilog=__doc__)
    parser.add_argument("build", help="the build folder (its bin/kelvaro is measured), e.g. build/release")
    rounds.add_common_arguments(parser, rounds=7)
    parser.add_argument("--entries", type=int, default=2000)
    parser.add_argument("--settle", type=float, default=3.0, help="seconds from the window to the memory reading")
    parser.add_argument("--screenshots", help="keep a screen picture of each program and list from round 1 here")
    parser.add_argument("--keep", help="keep the work folder here")
    args = parser.parse_args()

    rounds.check_rounds(args)
    kelvaro = os.path.join(os.path.abspath(args.build), "bin", "kelvaro")
    if not os.access(kelvaro, os.X_OK):
        sys.exit(f"no player at {kelvaro}: build it (cmake --build {args.build}) or name another build folder")
    for tool in ("Xvfb", "openbox", "xcompmgr", "xprop", "xwd", "taskset"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is not installed (tools/setup-deps installs it)")

    work = os.path.abspath(args.keep) if args.keep else tempfile.mkdtemp(prefix="kelvaro-startup-")
    os.makedirs(work, exist_ok=True)
    if args.screenshots:
        os.makedirs(args.screenshots, exist_ok=True)
    tracks = make_tracks(os.path.join(work, "music"), args.entries)
    preload = build_preload(work)

    programs = [("kelvaro", [kelvaro], kelvaro_home)]
    notes = []
    if shutil.which("audacious"):
        programs.append(("Audacious (skinned)", ["audacious", "-Q"], audacious_home))
    else:
        notes.append("Audacious is not installed: left out (tools/setup-deps installs it)")
    if shutil.which("qmmp"):
        programs.append(("Qmmp (skinned)", ["qmmp"], qmmp_home))
    else:
        notes.append("Qmmp is not installed: left out (tools/setup-deps installs it)")
    if not preload:
        notes.append("no C compiler: the figures before main are left out")
    lists = [("empty", []), (f"{args.entries} entries", tracks)]

    display, desktop = start_desktop()
    windows = {}  # (program, list) -> {round: (seconds, MiB)}
    early = {}    # program -> [(cpu seconds, objects)]
    templates = {}
    try:
        watcher = RootWatcher(display)
        if any(name.startswith("Audacious") for name, _, _ in programs):
            templates["audacious-registry"] = audacious_registry(display, work)
            if not templates["audacious-registry"]:
                notes.append("Audacious's skinned interface could not be chosen: it ran with its default one")
        for round_index in range(args.rounds):
            shift = round_index % len(programs)
            order = programs[shift:] + programs[:shift]
            for list_label, list_tracks in (lists if round_index % 2 == 0 else lists[::-1]):
                for name, command, make_home in order:
                    home = os.path.join(work, "home", f"{name.split()[0]}-{len(list_tracks)}-{round_index}")
                    shutil.rmtree(home, ignore_errors=True)
                    os.makedirs(home, mode=0o700)
                    env = make_home(home, list_tracks, templates)
                    shot = None
                    if args.screenshots and round_index == 0:
                        shot = os.path.join(args.screenshots, f"{name.split()[0].lower()}-{len(list_tracks)}.png")
                    figure = measure(display, watcher, command, env, args.settle, args.cores, shot)
                    windows.setdefault((name, list_label), {})
                    if figure:
                        windows[(name, list_label)][round_index] = figure
                    shutil.rmtree(home, ignore_errors=True)
            if preload:
                for name, command, make_home in order:
                    home = os.path.join(work, "home", f"{name.split()[0]}-early-{round_index}")
                    shutil.rmtree(home, ignore_errors=True)
                    os.makedirs(home, mode=0o700)
                    figure = before_main(preload, command, make_home(home, [], templates), args.cores)
                    if figure:
                        early.setdefault(name, []).append(figure)
                    shutil.rmtree(home, ignore_errors=True)
    finally:
        stop(desktop)
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)

    print(f"Start-up to the first mapped window, and resident memory {args.settle:g} s later: medians of "
          f"{args.rounds} interleaved rounds [quartiles] (extremes); Xvfb + openbox + xcompmgr; every program "
          f"on cores {args.cores}")
    print(f"{'program':<21} {'list':<13} {'window s':>9} {'[quartiles]':>15} {'(extremes)':>15} {'RSS MiB':>8} "
          f"{'runs':>4}")
    for name, _, _ in programs:
        for list_label, _ in lists:
            figures = list(windows.get((name, list_label), {}).values())
            if not figures:
                print(f"{name:<21} {list_label:<13} {'no window':>9}")
                continue
            t = spread([f[0] for f in figures])
            m = statistics.median([f[1] for f in figures])
            print(f"{name:<21} {list_label:<13} {t[0]:9.3f} {f'[{t[1]:.3f}-{t[2]:.3f}]':>15} "
                  f"{f'({t[3]:.3f}-{t[4]:.3f})':>15} {m:8.1f} {len(figures):4d}")
    print()
    print("kelvaro / peer, the rounds' own ratios: median (lowest-highest); every round")
    for name, _, _ in programs[1:]:
        for list_label, _ in lists:
            ours, theirs = windows.get(("kelvaro", list_label), {}), windows.get((name, list_label), {})
            both = sorted(set(ours) & set(theirs))
            if not both:
                continue
            for index, what in ((0, "time"), (1, "memory")):
                values = rounds.ratios([ours[r][index] for r in both], [theirs[r][index] for r in both])
                print(f"kelvaro / {name}, {list_label}, {what}: x{rounds.ratio_text(values)}")
    if early:
        print()
        print("Before main (the loader and the libraries' constructors), the same rounds:")
        print(f"{'program':<21} {'CPU s':>7} {'[quartiles]':>15} {'shared objects':>15}")
        for name, _, _ in programs:
            figures = early.get(name)
            if not figures:
                continue
            c = spread([f[0] for f in figures])
            print(f"{name:<21} {c[0]:7.3f} {f'[{c[1]:.3f}-{c[2]:.3f}]':>15} {figures[-1][1]:15d}")
    for note in notes:
        print("note: " + note)


if __name__ == "__main__":
    main()
