#!/usr/bin/env python3
"""End benchmark: how long the player takes to end after SIGTERM in the cases that used to hold it.

    tools/bench/end/run.py BUILD [--rounds N] [--cores LIST] [--paths N] [--folder-files N]

BUILD is the build folder whose bin/kelvaro is measured, for example build/release. Each round
starts the player (offscreen, no sound device, a fresh home folder) once for each case, pinned to
--cores (taskset), and times SIGTERM to the end of the process (waitpid):

  quiet     no service address: the baseline of an end.
  silent    KELVARO_API_BASE and KELVARO_LYRIC_BASE at a server of this script that accepts every
            connection and never answers; the player plays a file, and SIGTERM comes once the
            update check, the recommendations and the lyric search are all waiting on it.
  handoff   --paths (1000, the most the player queues) paths handed over as second starts do,
            through the player's endpoint socket, from one folder of --folder-files (20000) files;
            SIGTERM right after the last answer, when the paths its batches have not added yet
            are still queued for the end to add. The saved default list is checked: every path
            answered as taken must be in it.

The display's end: the same player on an X display of its own (Xvfb), timed from the X server's
end (SIGTERM to Xvfb) to the end of the player, whose status must be 0 and, in a
windowed run, whose settings must be saved again:

  display-idle     the player idle, its windows up.
  display-playing  the player playing a file through an ALSA file device (once it has received a
                   second of it).
  display-shell    a background playback run: the tests' fake host (BUILD/bin/FakeShellHost)
                   starts it, asks it to play a track of the tests' service (tests/service), and
                   keeps answering; timed to the host's report of the player's end.

Prints, for each case, the median over the rounds (at least 5) with the lowest and highest round,
and every round's figure. The targets: silent within 2 s, handoff within 3 s, each display case
within 5 s.

  open-NAME one second into the open of a sparse 1 GiB file that starts as a format and goes on with
            zeros (a WAVE or AIFF head, a WAVE head named .mp3, a WAVE with a format chunk and no
            data chunk, an AC3 sync word, a TAK head): SIGTERM while the decoders look at it.
  stream    the same as a stream: a server of this script answers a WAVE head announcing 1 GiB
            and sends zeros as fast as they are taken.
The target for these: within 2 s.
"""
import argparse
import json
import os
import signal
import socket
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import rounds  # noqa: E402

COPYDATA_OPEN_PATH = 0xF11E
REQUEST_MAGIC = 0x51564C4B  # "KLVQ"
SOCKET_NAME = "kelvaro/KELVARO_BASE_CLASS~KELVARO.sock"
GUARD_S = 120


class LoopbackServer:
    """Listens on 127.0.0.1 at a free port and hands each connection to accepted(), on a thread of
    its own, until close()."""

    def __init__(self, backlog):
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(backlog)
        self.listener.settimeout(0.1)
        self.port = self.listener.getsockname()[1]
        self.stopping = False
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        while not self.stopping:
            try:
                connection, _ = self.listener.accept()
            except socket.timeout:
                continue
            self.accepted(connection)

    def close(self):
        self.stopping = True
        self.thread.join()
        self.listener.close()


class SilentServer(LoopbackServer):
    """Accepts every connection on 127.0.0.1, reads what comes, answers nothing, keeps it open."""

    def __init__(self):
        self.lines = []
        self.held = []
        super().__init__(64)

    def accepted(self, connection):
        connection.settimeout(5)
        try:
            first = connection.recv(4096).split(b"\r\n")[0].decode("latin-1")
        except OSError:
            first = ""
        self.lines.append(first)
        self.held.append(connection)

    def asked(self, fragment):
        return any(fragment in line for line in list(self.lines))

    def drop(self):
        for connection in self.held:
            connection.close()
        self.held = []
        self.lines = []

    def close(self):
        super().close()
        self.drop()


def write_wav(path, frames, rate=44100):
    with wave.open(path, "wb") as out:
        out.setnchannels(2)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(b"\x01\x00" * 2 * frames)


def wait_until(done, guard=GUARD_S):
    until = time.monotonic() + guard
    while not done():
        if time.monotonic() > until:
            raise SystemExit("a wait of the benchmark ran out")
        time.sleep(0.01)


class Player:
    def __init__(self, build, cores, work, args, api_base=""):
        self.home = tempfile.mkdtemp(dir=work)
        os.chmod(self.home, 0o700)
        env = dict(os.environ)
        env.update({"HOME": self.home, "XDG_DATA_HOME": os.path.join(self.home, "data"),
                    "XDG_RUNTIME_DIR": self.home, "QT_QPA_PLATFORM": "offscreen",
                    "KELVARO_API_BASE": api_base, "KELVARO_LYRIC_BASE": api_base,
                    "ALSA_CONFIG_PATH": "/dev/null"})
        self.process = subprocess.Popen(rounds.pinned([os.path.join(build, "bin", "kelvaro")] + args, cores),
                                        env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.socket = os.path.join(self.home, SOCKET_NAME)

    def ready(self):
        wait_until(lambda: os.path.exists(self.socket))

    def end(self):
        """SIGTERM; the seconds until the process has ended, and its exit status."""
        start = time.monotonic()
        self.process.send_signal(signal.SIGTERM)
        status = self.process.wait(GUARD_S)
        return time.monotonic() - start, status

    def saved_files(self):
        path = os.path.join(self.home, "data", "KELVARO", "LOCAL", "audition.locallist")
        with open(path, encoding="utf-8") as f:
            return {track.get("filename") for track in json.load(f).get("tracks", [])}


def hand_over(socket_path, path):
    """A second start's hand-off of one path; True when the player took it."""
    payload = (path + "\0").encode("utf-16-le")
    with socket.socket(socket.AF_UNIX) as s:
        s.connect(socket_path)
        s.sendall(struct.pack("<IIII", REQUEST_MAGIC, 1, COPYDATA_OPEN_PATH, len(payload)) + payload)
        reply = b""
        while len(reply) < 16:
            chunk = s.recv(16 - len(reply))
            if not chunk:
                return False
            reply += chunk
    _, status, result = struct.unpack("<IIq", reply)
    return status == 0 and result == 1


def run_quiet(args, work, song, server, folder):
    player = Player(args.build, args.cores, work, [song])
    player.ready()
    time.sleep(1)
    return player.end()


def run_silent(args, work, song, server, folder):
    server.drop()
    player = Player(args.build, args.cores, work, [song], "http://127.0.0.1:%d" % server.port)
    wait_until(lambda: server.asked("/0.4/client/get_update.json") and server.asked("/0.2/")
               and server.asked("/0.4/radio/get_recommendation.json"))
    return player.end()


def run_handoff(args, work, song, server, folder):
    player = Player(args.build, args.cores, work, [])
    player.ready()
    time.sleep(1)
    taken = [p for p in (os.path.join(folder, "%d.wav" % (10000 + i)) for i in range(args.paths))
             if hand_over(player.socket, p)]
    seconds, status = player.end()
    missing = set(taken) - player.saved_files()
    if missing:
        raise SystemExit("handoff: %d of the %d paths taken are not in the saved list" % (len(missing), len(taken)))
    return seconds, status


# --- Hostile inputs: SIGTERM while the player opens a large file or stream that holds no audio ---

HOSTILE_BYTES = 1 << 30


def write_hostile(path, head):
    """A sparse file: the head, then zeros up to HOSTILE_BYTES."""
    with open(path, "wb") as f:
        f.write(head)
        f.truncate(HOSTILE_BYTES)


HOSTILE_FILES = [
    ("zeros.wav", b"RIFF\xf0\xff\xff\xffWAVE"),
    ("zeros.mp3", b"RIFF\xf0\xff\xff\xffWAVE"),
    ("nodata.wav", b"RIFF\xf0\xff\xff\xffWAVEfmt " + struct.pack("<IHHIIHH", 16, 1, 2, 44100, 176400, 4, 16)),
    ("zeros.aiff", b"FORM\xff\xff\xff\xf0AIFF"),
    ("zeros.ac3", b"\x0b\x77"),
    ("zeros.tak", b"tBaK"),
]


class ZerosServer(LoopbackServer):
    """Answers every GET with a WAVE head announcing HOSTILE_BYTES and sends zeros until the
    client goes away."""

    def __init__(self):
        super().__init__(16)

    def accepted(self, connection):
        threading.Thread(target=self.serve, args=(connection,), daemon=True).start()

    def serve(self, connection):
        try:
            connection.recv(4096)
            connection.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: audio/wav\r\nContent-Length: %d\r\n\r\n"
                               % HOSTILE_BYTES + b"RIFF\xf0\xff\xff\xffWAVE")
            block = bytes(1 << 16)
            sent = 12
            while not self.stopping and sent < HOSTILE_BYTES:
                connection.sendall(block)
                sent += len(block)
        except OSError:
            pass
        finally:
            connection.close()


def run_hostile(target):
    """SIGTERM right after the player, started on `target`, is up: while the decoders look at it.
    The settings must have been saved."""
    def case(args, work, song, server, folder):
        player = Player(args.build, args.cores, work, [target(work)])
        player.ready()
        time.sleep(0.2)
        seconds, status = player.end()
        if not os.path.exists(os.path.join(player.home, "data", "KELVARO", "SYSTEM", "CONFIG")):
            raise SystemExit("%s: the settings were not saved" % target(work))
        return seconds, status
    return case


HOSTILE_CASES = [("open-" + name, run_hostile(lambda work, name=name: os.path.join(work, "hostile", name)))
                 for name, _ in HOSTILE_FILES]
HOSTILE_CASES.append(("stream", run_hostile(lambda work: "http://127.0.0.1:%d/zeros.wav" % ZEROS_SERVER[0].port)))
ZEROS_SERVER = []


def make_hostile_inputs(work):
    os.mkdir(os.path.join(work, "hostile"))
    for name, head in HOSTILE_FILES:
        write_hostile(os.path.join(work, "hostile", name), head)
    ZEROS_SERVER.append(ZerosServer())


def close_hostile_inputs():
    for server in ZEROS_SERVER:
        server.close()
    ZEROS_SERVER.clear()


# --- End of the hostile inputs ---

CASES = [("quiet", run_quiet), ("silent", run_silent), ("handoff", run_handoff)] + HOSTILE_CASES


# --- The display's end -------------------------------------------------------------------------

REPO = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
SHELL_HOST_NUMBER = "4791"


class XDisplay:
    """An Xvfb of its own (-displayfd), ended by its process id."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-screen", "0",
                                         "1024x768x24"], pass_fds=(write_end,),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as numbers:
            number = numbers.readline().strip()
        if not number:
            self.process.kill()
            raise SystemExit("Xvfb did not start")
        self.name = ":" + number

    def end(self):
        """Ends the server and waits for it; the moment it was told to end (time.monotonic): its
        clients see their connections close while it shuts down."""
        told = time.monotonic()
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(GUARD_S)
        return told


def display_env(home, display, alsa, api_base=""):
    env = dict(os.environ)
    env.update({"HOME": home, "XDG_DATA_HOME": os.path.join(home, "data"), "XDG_RUNTIME_DIR": home,
                "DISPLAY": display, "QT_QPA_PLATFORM": "xcb", "KELVARO_API_BASE": api_base,
                "KELVARO_LYRIC_BASE": "", "ALSA_CONFIG_PATH": alsa,
                "DBUS_SESSION_BUS_ADDRESS": "unix:path=" + os.path.join(home, "no-session-bus")})
    return env


def file_device(home):
    """An ALSA configuration whose default device writes what it receives to a file; both paths."""
    raw = os.path.join(home, "device.raw")
    alsa = os.path.join(home, "asound.conf")
    with open(alsa, "w") as f:
        f.write('pcm.!default {\n  type file\n  slave { pcm { type null } }\n  file "%s"\n  format "raw"\n}\n' % raw)
    return raw, alsa


def received(raw):
    try:
        return os.path.getsize(raw)
    except OSError:
        return 0


def windowed_display_case(args, work, song, playing):
    home = tempfile.mkdtemp(dir=work)
    os.chmod(home, 0o700)
    raw, alsa = file_device(home)
    display = XDisplay()
    try:
        player = subprocess.Popen(rounds.pinned([os.path.join(args.build, "bin", "kelvaro")] + ([song] if playing else []),
                                                args.cores),
                                  env=display_env(home, display.name, alsa),
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_until(lambda: os.path.exists(os.path.join(home, SOCKET_NAME)))
        if playing:
            wait_until(lambda: received(raw) >= 48000 * 4)
        else:
            time.sleep(1)
        config = os.path.join(home, "data", "KELVARO", "SYSTEM", "CONFIG")
        if os.path.exists(config):
            os.remove(config)
        ended = display.end()
        status = player.wait(GUARD_S)
        seconds = time.monotonic() - ended
        if not os.path.exists(config):
            raise SystemExit("the settings were not saved at the display's end")
        return seconds, status
    finally:
        display.end()


def run_display_idle(args, work, song):
    return windowed_display_case(args, work, song, False)


def run_display_playing(args, work, song):
    return windowed_display_case(args, work, song, True)


def run_display_shell(args, work, song):
    home = tempfile.mkdtemp(dir=work)
    os.chmod(home, 0o700)
    raw, alsa = file_device(home)
    files = os.path.join(home, "service-files")
    os.mkdir(files)
    os.link(song, os.path.join(files, "tr77.wav"))
    service = subprocess.Popen([sys.executable, os.path.join(REPO, "tests", "service", "server.py"),
                                "--log", os.path.join(home, "service.jsonl"), "--files", files],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    display = XDisplay()
    host = None
    try:
        port = int(service.stdout.readline())
        bin_dir = os.path.join(args.build, "bin")
        host = subprocess.Popen(rounds.pinned([os.path.join(bin_dir, "FakeShellHost"), os.path.join(bin_dir, "kelvaro"),
                                               SHELL_HOST_NUMBER, "tr77"], args.cores),
                                env=display_env(home, display.name, alsa, "http://127.0.0.1:%d" % port),
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        lines = []
        exited = []

        def read():
            for line in host.stdout:
                if line.startswith("exited "):
                    exited.append((time.monotonic(), int(line.split()[1])))
                lines.append(line)

        reader = threading.Thread(target=read, daemon=True)
        reader.start()
        wait_until(lambda: any(line.startswith("now_playing") for line in lines) and received(raw) >= 48000 * 4)
        ended = display.end()
        wait_until(lambda: exited)
        host.wait(GUARD_S)
        return exited[0][0] - ended, exited[0][1]
    finally:
        display.end()
        if host and host.poll() is None:
            host.kill()
            host.wait()
        service.terminate()
        service.wait()


DISPLAY_CASES = [("display-idle", run_display_idle), ("display-playing", run_display_playing),
                 ("display-shell", run_display_shell)]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--paths", type=int, default=1000)
    parser.add_argument("--folder-files", type=int, default=20000)
    rounds.add_common_arguments(parser)
    args = parser.parse_args()
    rounds.check_rounds(args)
    if args.folder_files < args.paths:
        raise SystemExit("--folder-files must be at least --paths")

    with tempfile.TemporaryDirectory(prefix="kelvaro-end-bench-") as work:
        song = os.path.join(work, "song.wav")
        write_wav(song, 44100 * 60)
        folder = os.path.join(work, "many")
        os.mkdir(folder)
        for i in range(args.paths):
            write_wav(os.path.join(folder, "%d.wav" % (10000 + i)), 64)
        for i in range(args.folder_files - args.paths):
            open(os.path.join(folder, "other-%d.txt" % i), "w").close()
        server = SilentServer()
        make_hostile_inputs(work)
        figures = {name: [] for name, _ in CASES}
        try:
            for r in range(args.rounds):
                for name, case in rounds.rotated(CASES, r):
                    seconds, status = case(args, work, song, server, folder)
                    if status != 0:
                        raise SystemExit("%s: the player ended with %d" % (name, status))
                    figures[name].append(seconds)
                    print("round %d %-8s %.3f s" % (r + 1, name, seconds), flush=True)
        finally:
            server.close()
            close_hostile_inputs()
        display_figures = {name: [] for name, _ in DISPLAY_CASES}
        for r in range(args.rounds):
            for name, case in rounds.rotated(DISPLAY_CASES, r):
                seconds, status = case(args, work, song)
                if status != 0:
                    raise SystemExit("%s: the player ended with %d" % (name, status))
                display_figures[name].append(seconds)
                print("round %d %-15s %.3f s" % (r + 1, name, seconds), flush=True)
    print()
    for name, _ in CASES:
        values = figures[name]
        print("%-8s SIGTERM to exit: median %.3f s (%.3f-%.3f); rounds: %s" % (
            name, statistics.median(values), min(values), max(values), " ".join("%.3f" % v for v in values)))
    for name, _ in DISPLAY_CASES:
        values = display_figures[name]
        print("%-15s display's end to exit: median %.3f s (%.3f-%.3f); rounds: %s" % (
            name, statistics.median(values), min(values), max(values), " ".join("%.3f" % v for v in values)))


if __name__ == "__main__":
    main()
