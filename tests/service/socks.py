#!/usr/bin/env python3
"""A SOCKS4/4a/5 proxy for tests only, standard library only.

    socks.py --log FILE [--port 0] [--user USER --password PASSWORD]

Listens on 127.0.0.1 and prints the port it got on the first line of standard output. Each
connection appends one JSON line to FILE once its request was judged, before the client hears:
    {"version": 4 or 5, "user": "...", "target": "HOST:PORT", "ok": true or false}
SOCKS5 asks for user name and password (RFC 1929) when --user is given and refuses a client that
offers no such method; SOCKS4 then requires the user id to equal USER. Only targets on this machine
(127.0.0.1, ::1, localhost) are connected; any other is refused, so a test can never reach out.
Stop it by its process id (SIGTERM).
"""
import argparse
import ipaddress
import json
import select
import signal
import socket
import socketserver
import struct
import sys
import threading

LOCAL_NAMES = {"127.0.0.1", "::1", "localhost"}


class Proxy:
    def __init__(self, args):
        self.log_path = args.log
        self.user = args.user
        self.password = args.password
        self.lock = threading.Lock()

    def record(self, version, user, target, ok):
        entry = {"version": version, "user": user, "target": target, "ok": ok}
        with self.lock, open(self.log_path, "a", encoding="utf-8") as f:
            f.write(json.dumps(entry, ensure_ascii=False) + "\n")


def read_exact(sock, n):
    data = b""
    while len(data) < n:
        chunk = sock.recv(n - len(data))
        if not chunk:
            raise ConnectionError("closed")
        data += chunk
    return data


def read_zero_terminated(sock, limit=255):
    data = b""
    while True:
        c = read_exact(sock, 1)
        if c == b"\0":
            return data
        data += c
        if len(data) > limit:
            raise ConnectionError("too long")


def relay(a, b):
    sockets = [a, b]
    while True:
        readable, _, _ = select.select(sockets, [], [], 300)
        if not readable:
            return
        for s in readable:
            data = s.recv(65536)
            if not data:
                return
            (b if s is a else a).sendall(data)


def make_handler(proxy):
    class Handler(socketserver.BaseRequestHandler):
        def handle(self):
            sock = self.request
            try:
                version = read_exact(sock, 1)[0]
                if version == 5:
                    self.socks5(sock)
                elif version == 4:
                    self.socks4(sock)
            except (ConnectionError, OSError, struct.error):
                pass

        def connect(self, host, port):
            if host not in LOCAL_NAMES:
                return None
            try:
                return socket.create_connection((host, port), timeout=10)
            except OSError:
                return None

        def socks4(self, sock):
            command, port = struct.unpack(">BH", read_exact(sock, 3))
            address = read_exact(sock, 4)
            user = read_zero_terminated(sock).decode("utf-8", "replace")
            if address[:3] == b"\0\0\0" and address[3] != 0:  # SOCKS4a: the name follows
                host = read_zero_terminated(sock).decode("utf-8", "replace")
            else:
                host = socket.inet_ntoa(address)
            allowed = command == 1 and (proxy.user is None or user == proxy.user)
            upstream = self.connect(host, port) if allowed else None
            proxy.record(4, user, "%s:%d" % (host, port), upstream is not None)
            sock.sendall(struct.pack(">BBH4s", 0, 90 if upstream else 91, 0, b"\0\0\0\0"))
            if upstream:
                with upstream:
                    relay(sock, upstream)

        def socks5(self, sock):
            methods = read_exact(sock, read_exact(sock, 1)[0])
            wanted = 2 if proxy.user is not None else 0
            if wanted not in methods:
                proxy.record(5, "", "", False)
                sock.sendall(b"\x05\xff")
                return
            sock.sendall(bytes([5, wanted]))
            user = ""
            if wanted == 2:
                if read_exact(sock, 1)[0] != 1:
                    return
                user = read_exact(sock, read_exact(sock, 1)[0]).decode("utf-8", "replace")
                password = read_exact(sock, read_exact(sock, 1)[0]).decode("utf-8", "replace")
                if user != proxy.user or password != proxy.password:
                    proxy.record(5, user, "", False)
                    sock.sendall(b"\x01\x01")
                    return
                sock.sendall(b"\x01\x00")
            _, command, _, kind = read_exact(sock, 4)
            if kind == 1:
                host = socket.inet_ntoa(read_exact(sock, 4))
            elif kind == 3:
                host = read_exact(sock, read_exact(sock, 1)[0]).decode("utf-8", "replace")
            elif kind == 4:
                host = str(ipaddress.IPv6Address(read_exact(sock, 16)))
            else:
                return
            port = struct.unpack(">H", read_exact(sock, 2))[0]
            upstream = self.connect(host, port) if command == 1 else None
            proxy.record(5, user, "%s:%d" % (host, port), upstream is not None)
            reply = 0 if upstream else 2  # 2: not allowed by the rules
            sock.sendall(bytes([5, reply, 0, 1]) + b"\0\0\0\0\0\0")
            if upstream:
                with upstream:
                    relay(sock, upstream)

    return Handler


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--log", required=True)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--user")
    parser.add_argument("--password", default="")
    args = parser.parse_args()
    open(args.log, "a").close()
    server = Server(("127.0.0.1", args.port), make_handler(Proxy(args)))
    signal.signal(signal.SIGTERM, lambda *_: threading.Thread(target=server.shutdown).start())
    print(server.server_address[1], flush=True)
    server.serve_forever()
    return 0


if __name__ == "__main__":
    sys.exit(main())
