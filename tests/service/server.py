#!/usr/bin/env python3
"""The local stand-in for the online service and the lyric server, for tests only.

    server.py --log FILE [--port 0] [--canned FILE] [--files DIR] [--lyric-key KEY]
              [--proxy-auth USER:PASSWORD]

Listens on 127.0.0.1, prints the port it got on the first line of standard output, and appends
one JSON line per request to FILE, before it answers:
    {"method", "path", "query", "headers", "proxy"}
("query" is the raw query text; "proxy" is true for an absolute-form request line, the way a
client talks to an HTTP proxy). Stop it by its process id (SIGTERM).

Answers, first match wins:
1. A canned answer (see below) for "PATH?QUERY", then for "PATH". The canned file is read again
   before every request, so a test may replace it (by rename) between requests.
2. The built-in routes: every /0.4/ endpoint of the service, the /0.2/ lyric search with its
   signature check (a signed search is answered with results whose lyric and pictures are
   generated under /files/gen/; see Routes.lyric_results), and /files/NAME from the files folder (byte ranges honoured). A track's
   stream address (track/get_stream) names the first of TID.wav, TID.mp3, TID.flac and TID.pure
   that the files folder holds, so a test puts any audio file there under the track's id (else
   the first of any.wav, any.mp3, any.flac and any.pure, the audio of every other track).
   A picture's address (KIND/get_images) names ID.image as "h"; a test that puts ID.m.image in
   the files folder gets it as "m", with "h" empty unless ID.image is there too.
   The search pages (SEGMENT/search.json) come from search_results.py, which also answers a canned
   {"search": SETTINGS} with its generator (counts, page sizes, bad totals and ids).
   The login platform (/idw/login.json, basic authentication) and the service's exchange of its
   token (auth/login.json): the user name chooses the answer (see Routes.platform_login).
3. Anything else under /0.4/: 404 with {"err_code": -404}; elsewhere 404 with an HTML body.

Proxy mode: an absolute-form request ("GET http://HOST/PATH") is served as if forwarded to the
origin. With --proxy-auth it must carry "Proxy-Authorization: Basic base64(USER:PASSWORD)",
otherwise the answer is 407 with Proxy-Authenticate.

A canned answer is an object, or a list of objects of which the n-th request for that key gets
element n (the last one repeats):
    "status"        HTTP status (200; 302 with "redirect")
    "body"          text of the body (UTF-8), or
    "json"          any JSON value, sent compact, or
    "file"          a file to send (relative names are in the files folder)
    "type"          Content-Type (application/json, or guessed for a file)
    "headers"       {name: value} sent as well
    "redirect"      a Location to send with 302
    "no_length"     true: no Content-Length; the connection closes after the body
    "lower_headers" true: every header name in lower case
    "cut"           N: Content-Length of the whole body, but only N bytes are sent, then close
    "stall"         N: send the head and N bytes of the body (-1: nothing at all), then hold the
                    connection open until the client goes away or the server stops
    "ranges"        "honour" (the default for files), "ignore" (always 200 with the whole body),
                    "wrong" (206 with a Content-Range that starts at 0 whatever was asked), or
                    "none" (Range is ignored, as "ignore")
"""
import argparse
import base64
import hashlib
import json
import mimetypes
import os
import re
import select
import signal
import socket
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, unquote_to_bytes, urlsplit

from search_results import search_answer

KINDS = {"tr": "track", "ar": "artist", "al": "album", "pl": "playlist", "rd": "radio", "ps": "person"}
SEGMENTS = {segment: prefix for prefix, segment in KINDS.items()}
ID_FORM = re.compile(r"^(tr|ar|al|pl|rd|ps)[A-Za-z0-9_-]+$")
MAX_STALL_SECONDS = 300
REASONS = {200: "OK", 206: "Partial Content", 302: "Found", 400: "Bad Request", 404: "Not Found",
           405: "Method Not Allowed", 407: "Proxy Authentication Required", 416: "Range Not Satisfiable",
           500: "Internal Server Error"}
LYRIC_VERSION = "2011/07/24 20:37"

stopping = threading.Event()


def is_service_id(text):
    return bool(ID_FORM.match(text))


class Service:
    def __init__(self, args):
        self.log_path = args.log
        self.canned_path = args.canned
        self.files = args.files
        self.lyric_key = args.lyric_key
        self.proxy_auth = args.proxy_auth
        self.lock = threading.Lock()
        self.counts = {}

    def record(self, handler, path, query, proxied):
        entry = {
            "method": handler.command,
            "path": path,
            "query": query,
            "headers": {k: v for k, v in handler.headers.items()},
            "proxy": proxied,
        }
        with self.lock, open(self.log_path, "a", encoding="utf-8") as f:
            f.write(json.dumps(entry, ensure_ascii=False) + "\n")

    def canned(self, path, query):
        if not self.canned_path or not os.path.exists(self.canned_path):
            return None
        try:
            with open(self.canned_path, encoding="utf-8") as f:
                answers = json.load(f)
        except (OSError, ValueError):
            return None
        for key in ([path + "?" + query] if query else []) + [path]:
            answer = answers.get(key)
            if answer is None:
                continue
            if isinstance(answer, list):
                if not answer:
                    continue
                with self.lock:
                    n = self.counts.get(key, 0)
                    self.counts[key] = n + 1
                return answer[min(n, len(answer) - 1)]
            return answer
        return None

    def file_path(self, name):
        if os.path.isabs(name):
            return name
        if not self.files:
            return None
        full = os.path.realpath(os.path.join(self.files, name))
        root = os.path.realpath(self.files)
        return full if full.startswith(root + os.sep) else None


def answer_json(value, status=200):
    return {"status": status, "json": value}


def generated_search(path, query, answer):
    """A canned {"search": SETTINGS} for a search path, answered by the generator under them."""
    m = re.fullmatch(r"/0\.4/([a-z]+)/search\.json", path)
    if not m or m.group(1) not in SEGMENTS or not isinstance(answer, dict) or "search" not in answer:
        return answer
    return answer_json(search_answer(m.group(1), query_values(query), answer["search"]))


def query_values(query):
    """Each parameter's value as text; the raw bytes are percent-decoded as UTF-8."""
    values = {}
    for pair in query.split("&") if query else []:
        name, _, value = pair.partition("=")
        values[name] = unquote_to_bytes(value.replace("+", " ")).decode("utf-8", "replace")
    return values


class Routes:
    """The built-in answers of every endpoint; later tests replace them with canned answers."""

    def __init__(self, service, base, headers=None):
        self.service = service
        self.base = base
        self.headers = headers

    def track(self, tid, name=None):
        return {"id": tid, "name": name or ("曲目 " + tid), "status": 1, "duration": 180000,
                "artist": [{"id": "ar1", "name": "艺人一", "status": 1}],
                "album": {"id": "al1", "name": "专辑一", "status": 1}}

    def tracks_for(self, seed, count=3):
        stem = re.sub(r"[^A-Za-z0-9]", "", seed[2:]) or "x"
        return ["tr%s%d" % (stem, i) for i in range(1, count + 1)]

    def route(self, path, query):
        q = query_values(query)
        m = re.fullmatch(r"/0\.4/track/get_name/([^/]*)\.json", path)
        if m:
            return self.by_id(m.group(1), "tr", lambda i: dict(self.track(i), err_code=0))
        m = re.fullmatch(r"/0\.4/track/get_stream/([^/]*)\.json", path)
        if m:
            return self.by_id(m.group(1), "tr", self.stream)
        m = re.fullmatch(r"/0\.4/playlist/get_element/([^/]*)\.json", path)
        if m:
            return self.by_id(m.group(1), None, self.element)
        if path == "/0.4/radio/turn_on.json":
            members = [x for x in q.get("id", "").split(",") if x]
            if not members or not all(is_service_id(x) for x in members):
                return answer_json({"err_code": -400}, 400)
            return answer_json({"err_code": 0, "tracks": self.tracks_for(members[0], 5)})
        m = re.fullmatch(r"/0\.4/radio/turn_on/([^/]*)\.json", path)
        if m:
            return self.by_id(m.group(1), None, lambda i: {"err_code": 0, "tracks": self.tracks_for(i, 5)})
        m = re.fullmatch(r"/0\.4/([a-z]+)/search\.json", path)
        if m and m.group(1) in SEGMENTS:
            return answer_json(search_answer(m.group(1), q))
        m = re.fullmatch(r"/0\.4/([a-z]+)/get_images/([^/]*)\.json", path)
        if m and m.group(1) in SEGMENTS:
            return self.by_id(m.group(2), SEGMENTS[m.group(1)], self.images)
        m = re.fullmatch(r"/0\.4/([a-z]+)/get_top_hits\.json", path)
        if m and m.group(1) in SEGMENTS:
            return answer_json({"err_code": 0, "result": self.top_hits(SEGMENTS[m.group(1)])})
        if path == "/0.4/radio/get_recommendation.json":
            return answer_json({"err_code": 0, "recommendation": self.recommendation()})
        m = re.fullmatch(r"/0\.4/([a-z]+)/get_info/([^/]*)\.json", path)
        if m and m.group(1) in SEGMENTS:
            return self.by_id(m.group(2), SEGMENTS[m.group(1)], self.info)
        if path == "/0.4/client/get_update.json":
            return answer_json({"err_code": 0, "latest": 20110724, "title": "新版本", "log": "修正了一些问题",
                                "url_home": self.base + "/", "url_weibo": self.base + "/",
                                "url_exe": self.base + "/files/setup.exe", "url_zip": self.base + "/files/setup.zip"})
        if path == "/0.4/stat/report_crash.json":
            return answer_json({"err_code": 0})
        if path == "/idw/login.json":
            return self.platform_login()
        if path == "/0.4/auth/login.json" and q.get("access_token", "").startswith("at+"):
            return self.exchange(q["access_token"])
        if path == "/0.4/auth/login.json":
            token = q.get("access_token", "")
            if not token:
                return answer_json({"err_code": -1})
            session = hashlib.md5(token.encode("utf-8")).hexdigest()[:16]
            return answer_json({"err_code": 0, "token": "tk" + session, "id": "ps1", "status": 3})
        if path in ("/0.4/auth/register.json", "/0.4/auth/getback_password.json"):
            return {"status": 200, "type": "text/html; charset=utf-8", "body": "<html><body>kelvaro</body></html>"}
        if path == "/0.2/":
            return self.lyrics(q)
        if path.startswith("/files/gen/"):
            return self.generated(path, q)
        if path.startswith("/files/"):
            return {"file": unquote_to_bytes(path[len("/files/"):]).decode("utf-8", "replace")}
        if path.startswith("/0.4/"):
            return answer_json({"err_code": -404}, 404)
        return None

    LOGIN_PASSWORD = "good-password"
    LOGIN_USERS = ("listener", "notoken", "platformhtml", "htmlpage", "cutbody", "nosession", "forbidden",
                   "inactive")

    @staticmethod
    def access_token(user):
        # '+', '&' and '=' on purpose: a token that reaches the service unencoded arrives changed.
        return "at+" + user + "&s=" + hashlib.md5(user.encode("utf-8")).hexdigest()[:8]

    def platform_login(self):
        """The login platform: basic authentication with a user of LOGIN_USERS and LOGIN_PASSWORD.
        The user name chooses the answer: "notoken" gets no access token, "platformhtml" an HTML
        page; the others a token that the service's auth/login.json exchanges (see exchange)."""
        user, password = "", ""
        header = (self.headers or {}).get("Authorization", "")
        if header.startswith("Basic "):
            try:
                user, _, password = base64.b64decode(header[6:]).decode("utf-8").partition(":")
            except ValueError:
                pass
        if user not in self.LOGIN_USERS or password != self.LOGIN_PASSWORD:
            return answer_json({"result": 2}, 401)
        if user == "platformhtml":
            return {"status": 200, "type": "text/html", "body": "<html><body>login</body></html>"}
        if user == "notoken":
            return answer_json({"result": 0})
        return answer_json({"result": 0, "access_token": self.access_token(user)})

    def exchange(self, token):
        """The service's side of a platform token, by the user it was issued to: "htmlpage" an HTML
        page, "cutbody" a cut body, "nosession" no "token", "forbidden" status 2, "inactive" status 1,
        "listener" a session with status 3. A token changed on its way is refused (err_code -3)."""
        user = token[3:].partition("&")[0]
        if user not in self.LOGIN_USERS or token != self.access_token(user):
            return answer_json({"err_code": -3})
        session = {"err_code": 0, "token": "tk" + hashlib.md5(token.encode("utf-8")).hexdigest()[:16],
                   "id": "ps" + user, "status": 3}
        if user == "htmlpage":
            return {"status": 200, "type": "text/html", "body": "<html><body>service</body></html>"}
        if user == "cutbody":
            return {"status": 200, "body": json.dumps(session), "cut": 10}
        if user == "nosession":
            return answer_json({"err_code": 7})
        if user in ("forbidden", "inactive"):
            session["status"] = 2 if user == "forbidden" else 1
        return answer_json(session)

    def by_id(self, sid, prefix, make):
        if not is_service_id(sid) or (prefix is not None and not sid.startswith(prefix)):
            return answer_json({"err_code": -400}, 400)
        return answer_json(make(sid))

    def images(self, sid):
        """"h" names /files/ID.image. When the files folder holds ID.m.image, "m" names it, and "h"
        stays empty unless ID.image is there as well: a test chooses the variants by its files."""
        def exists(name):
            path = self.service.file_path(name)
            return bool(path) and os.path.isfile(path)
        h = self.base + "/files/" + sid + ".image"
        if not exists(sid + ".m.image"):
            return {"err_code": 0, "h": h, "m": ""}
        return {"err_code": 0, "h": h if exists(sid + ".image") else "", "m": self.base + "/files/" + sid + ".m.image"}

    def stream(self, tid):
        answer = dict(self.track(tid), err_code=0, expired=600)
        answer["url"] = [self.base + "/files/" + self.stream_file(tid)]
        answer["lrc"] = [[0, "lrc", self.base + "/files/" + tid + ".lrc"]]
        return answer

    def stream_file(self, tid):
        """The track's audio in the files folder: the first of TID.wav, .mp3, .flac and .pure there,
        else the first of any.wav, .mp3, .flac and .pure, which a person trying the player puts
        there for every track (TID.pure when none is)."""
        for stem in (tid, "any"):
            for ext in (".wav", ".mp3", ".flac", ".pure"):
                path = self.service.file_path(stem + ext)
                if path and os.path.isfile(path):
                    return stem + ext
        return tid + ".pure"

    def element(self, lid):
        return {"err_code": 0, "id": lid, "name": "列表 " + lid, "status": 1,
                "owner": {"id": "ps1", "name": "用户一", "status": 1},
                "artist": [{"id": "ar1", "name": "艺人一", "status": 1}], "label": [],
                "tracks": [self.track(t) for t in self.tracks_for(lid)]}

    KIND_NAMES = {"tr": "曲目", "ar": "艺人", "al": "专辑", "pl": "歌单", "rd": "电台", "ps": "用户"}
    TOP_HIT_NAMES = {"tr": "热门曲目", "ar": "热门艺人", "al": "热门专辑", "pl": "热门歌单", "rd": "热门电台",
                     "ps": "热门用户"}
    # How many works of each kind an artist's page lists.
    WORKS = (("single", "单曲", 2), ("ep", "EP", 1), ("album", "专辑", 3), ("appears_on", "参与", 1),
             ("others", "其他", 1))

    def top_hits(self, prefix):
        """Twelve objects of the kind, tr/ar/al... + "top" + 1..12, tracks with their artist and album."""
        hits = []
        for n in range(1, 13):
            oid = "%stop%d" % (prefix, n)
            name = "%s %d" % (self.TOP_HIT_NAMES[prefix], n)
            hits.append(self.track(oid, name) if prefix == "tr" else {"id": oid, "name": name, "status": 1})
        return hits

    def recommendation(self):
        """Five tracks with their reasons; the second comes twice, as the service sometimes sends."""
        picks = []
        for n in (1, 2, 2, 3, 4, 5):
            picks.append(dict(self.track("trrec%d" % n, "推荐曲目 %d" % n), intro="推荐理由 %d" % n))
        return picks

    def info(self, sid):
        """A page of the id's kind. An id with "nointro" in it has an empty introduction. An artist's
        works are of every kind (WORKS), named by kind, ids al<stem><kind><n>; an album's tracks
        have no track_index or track_total (the client numbers them)."""
        stem = re.sub(r"[^A-Za-z0-9]", "", sid[2:]) or "x"
        name = self.KIND_NAMES[sid[:2]] + " " + sid
        intro = "" if "nointro" in sid else "这是" + name + "的简介。"
        answer = {"err_code": 0, "id": sid, "name": name, "status": 1, "intro": intro}
        if sid.startswith("ar"):
            answer["featured"] = [self.track(t) for t in self.tracks_for(sid)]
            answer["works"] = {
                kind: [{"id": "al%s%s%d" % (stem, kind.replace("_", ""), n), "name": "%s %d" % (label, n),
                        "status": 1, "artist": [{"id": sid, "name": answer["name"], "status": 1}]}
                       for n in range(1, count + 1)]
                for kind, label, count in self.WORKS}
        elif sid.startswith("al"):
            answer["artist"] = [{"id": "ar1", "name": "艺人一", "status": 1}]
            answer["tracks"] = [self.track(t) for t in self.tracks_for(sid)]
        return answer

    def lyrics(self, q):
        """The signed search: s = md5(md5(al+ti+ar) + key + v + r), all texts as UTF-8."""
        needed = ("al", "ti", "ar", "v", "r", "s")
        if any(name not in q for name in needed):
            return answer_json({"err_code": -1})
        inner = hashlib.md5((q["al"] + q["ti"] + q["ar"]).encode("utf-8")).hexdigest()
        signing = inner + self.service.lyric_key + q["v"] + q["r"]
        if hashlib.md5(signing.encode("utf-8")).hexdigest() != q["s"]:
            return answer_json({"err_code": -2})
        return answer_json(self.lyric_results(q))

    def lyric_results(self, q):
        """A signed search's answer: one track named as asked, with a lyric, an album cover and an
        artist picture generated under /files/gen/. Words of the title choose variants:
            two           two lyric entries (two results, one cover)
            nolyric       "lyric" is empty (one result without lyric)
            dup           the track twice with the same addresses
            cover=N       the album cover's size in bytes (4096); artistpic=N likewise
            kind=text     the pictures are no image files
            length=none|zero|wrong   the lyric's Content-Length: absent, 0, or not its size
            gate=NAME     the lyric is held back until the files folder holds NAME
        """
        words = dict((w.split("=", 1) + [""])[:2] for w in q["ti"].split())
        enc = lambda text: "".join("%%%02x" % b for b in text.encode("utf-8"))
        gen = self.base + "/files/gen/"
        lyric = gen + "lyric.lrc?title=" + enc(q["ti"]) + "&artist=" + enc(q["ar"])
        for name in ("length", "gate"):
            if words.get(name):
                lyric += "&" + name + "=" + enc(words[name])
        picture = "&kind=" + enc(words.get("kind", "bmp"))
        track = {"album": q["al"] + " ", "artist": q["ar"], "title": q["ti"],
                 "album_cover": [gen + "cover.bmp?size=" + words.get("cover", "4096") + picture],
                 "artist_image": [gen + "artist.bmp?size=" + words.get("artistpic", "4096") + picture],
                 "lyric": [{"url": lyric, "editor": "编辑一", "length": 180000}]}
        if "two" in words:
            track["lyric"].append({"url": lyric + "&n=2", "editor": "编辑二", "length": 170000})
        if "nolyric" in words:
            track["lyric"] = []
        return {"err_code": 0, "tracks": [track, track] if "dup" in words else [track]}

    def generated(self, path, q):
        """The files a lyric search answer points at: an LRC in Chinese, or a picture (a small BMP
        padded to the size asked for, or plain text with kind=text)."""
        gate = q.get("gate")
        if gate:
            mark = self.service.file_path(gate)
            waited = 0.0
            while mark and not os.path.exists(mark) and not stopping.is_set() and waited < MAX_STALL_SECONDS:
                stopping.wait(0.02)
                waited += 0.02
        if path == "/files/gen/lyric.lrc":
            text = ("[ti:%s]\n[ar:%s]\n[00:01.00]第一行 %s\n[00:05.50]第二行 歌词%s\n"
                    % (q.get("title", ""), q.get("artist", ""), q.get("title", ""), q.get("n", "")))
            body = text.encode("utf-8")
            length = q.get("length")
            if length == "none":
                return {"type": "text/plain", "body": text, "no_length": True}
            if length == "zero":
                return {"type": "text/plain", "body": ""}
            if length == "wrong":
                # Chunked: the Content-Length sent (that of the framed body) is not the lyric's size.
                chunked = b"%x\r\n" % len(body) + body + b"\r\n0\r\n\r\n"
                return {"type": "text/plain", "raw": chunked, "headers": {"Transfer-Encoding": "chunked"}}
            return {"type": "text/plain", "body": text}
        if path in ("/files/gen/cover.bmp", "/files/gen/artist.bmp"):
            size = max(0, int(q.get("size", "4096") or 0))
            if q.get("kind") == "text":
                body = (b"no picture " * (size // 11 + 1))[:size]
            else:
                side = 8
                row = side * 3
                pixels = bytes(((x * 31) & 255, (y * 29) & 255, 128) [i] for y in range(side) for x in range(side)
                               for i in range(3))
                head = b"BM" + (54 + row * side).to_bytes(4, "little") + bytes(4) + (54).to_bytes(4, "little")
                head += (40).to_bytes(4, "little") + side.to_bytes(4, "little") + side.to_bytes(4, "little")
                head += (1).to_bytes(2, "little") + (24).to_bytes(2, "little") + bytes(4)
                head += (row * side).to_bytes(4, "little") + bytes(16)
                body = (head + pixels + bytes(max(0, size - 54 - len(pixels))))[:size]
            return {"type": "image/bmp", "raw": body}
        return None


def parse_range(header, size):
    """(start, end) inclusive from "bytes=a-[b]" or "bytes=-n"; None when absent or unusable."""
    m = re.fullmatch(r"\s*bytes\s*=\s*(\d*)\s*-\s*(\d*)\s*", header or "")
    if not m or (not m.group(1) and not m.group(2)):
        return None
    if not m.group(1):
        n = int(m.group(2))
        return (max(0, size - n), size - 1) if n > 0 else None
    start = int(m.group(1))
    end = int(m.group(2)) if m.group(2) else size - 1
    return (start, min(end, size - 1))


def make_handler(service):
    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, fmt, *args):  # keep the test output clean
            pass

        def do_GET(self):
            parts = urlsplit(self.path)
            proxied = bool(parts.scheme)
            path = parts.path or "/"
            service.record(self, path, parts.query, proxied)
            if proxied and service.proxy_auth:
                expected = "Basic " + base64.b64encode(service.proxy_auth.encode("utf-8")).decode("ascii")
                if self.headers.get("Proxy-Authorization") != expected:
                    self.answer({"status": 407, "type": "text/html", "body": "<html><body>proxy</body></html>",
                                 "headers": {"Proxy-Authenticate": 'Basic realm="kelvaro-test"'}})
                    return
            host = self.headers.get("Host") or "127.0.0.1:%d" % self.server.server_address[1]
            answer = service.canned(path, parts.query)
            answer = generated_search(path, parts.query, answer)
            if answer is None:
                answer = Routes(service, "http://" + host, self.headers).route(path, parts.query)
            if answer is None:
                answer = {"status": 404, "type": "text/html", "body": "<html><body>not found</body></html>"}
            self.answer(answer)

        def do_POST(self):
            parts = urlsplit(self.path)
            service.record(self, parts.path, parts.query, bool(parts.scheme))
            self.answer({"status": 405, "type": "text/html", "body": "<html><body>GET only</body></html>"})

        def answer(self, answer):
            status = answer.get("status", 302 if "redirect" in answer else 200)
            headers = []
            ctype = answer.get("type")
            if "file" in answer:
                full = service.file_path(answer["file"])
                if full is None or not os.path.isfile(full):
                    self.answer({"status": 404, "type": "text/html", "body": "<html><body>no file</body></html>"})
                    return
                with open(full, "rb") as f:
                    body = f.read()
                ctype = ctype or mimetypes.guess_type(full)[0] or "application/octet-stream"
                ranges = answer.get("ranges", "honour")
            else:
                if "raw" in answer:
                    body = answer["raw"]
                elif "json" in answer:
                    body = json.dumps(answer["json"], ensure_ascii=False, separators=(",", ":")).encode("utf-8")
                else:
                    body = answer.get("body", "").encode("utf-8")
                ctype = ctype or "application/json"
                ranges = answer.get("ranges", "none")
            if "redirect" in answer:
                headers.append(("Location", answer["redirect"]))
            total = len(body)
            wanted = parse_range(self.headers.get("Range"), total) if status == 200 else None
            if wanted is not None and ranges in ("honour", "wrong"):
                start, end = wanted
                if start >= total:
                    status, body = 416, b""
                    headers.append(("Content-Range", "bytes */%d" % total))
                else:
                    status = 206
                    shown = 0 if ranges == "wrong" else start
                    length = end - start + 1
                    body = body[shown:shown + length]
                    headers.append(("Content-Range", "bytes %d-%d/%d" % (shown, shown + len(body) - 1, total)))
            if ranges == "honour" and "file" in answer:
                headers.append(("Accept-Ranges", "bytes"))
            headers.append(("Content-Type", ctype))
            for name, value in answer.get("headers", {}).items():
                headers.append((name, value))
            no_length = bool(answer.get("no_length"))
            if not no_length:
                headers.append(("Content-Length", str(len(body))))
            cut = answer.get("cut")
            stall = answer.get("stall")
            closing = no_length or cut is not None or stall is not None
            if closing:
                headers.append(("Connection", "close"))
                self.close_connection = True
            if answer.get("lower_headers"):
                headers = [(name.lower(), value) for name, value in headers]
            if stall is not None and stall < 0:
                self.hold()
                return
            head = "HTTP/1.1 %d %s\r\n" % (status, REASONS.get(status, "Status"))
            head += "".join("%s: %s\r\n" % (name, value) for name, value in headers) + "\r\n"
            try:
                self.wfile.write(head.encode("utf-8"))
                if stall is not None:
                    self.wfile.write(body[:stall])
                    self.wfile.flush()
                    self.hold()
                elif cut is not None:
                    self.wfile.write(body[:cut])
                else:
                    self.wfile.write(body)
                self.wfile.flush()
            except (BrokenPipeError, ConnectionResetError):
                self.close_connection = True

        def hold(self):
            """Sends nothing more until the client goes away or the server stops."""
            self.close_connection = True
            conn = self.connection
            waited = 0.0
            while not stopping.is_set() and waited < MAX_STALL_SECONDS:
                readable, _, _ = select.select([conn], [], [], 0.05)
                waited += 0.05
                if readable:
                    try:
                        if not conn.recv(4096, socket.MSG_PEEK):
                            return
                        conn.recv(4096)
                    except OSError:
                        return

    return Handler


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--log", required=True)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--canned", help="JSON file: {key: answer or [answers]}, read before each request")
    parser.add_argument("--files", help="folder served under /files/")
    parser.add_argument("--lyric-key", default="", help="the lyric server's signing constant")
    parser.add_argument("--proxy-auth", help="USER:PASSWORD that proxied requests must carry")
    args = parser.parse_args()
    open(args.log, "a").close()
    service = Service(args)
    server = ThreadingHTTPServer(("127.0.0.1", args.port), make_handler(service))
    server.daemon_threads = True

    def stop(*_):
        stopping.set()
        threading.Thread(target=server.shutdown).start()

    signal.signal(signal.SIGTERM, stop)
    print(server.server_address[1], flush=True)
    server.serve_forever()
    return 0


if __name__ == "__main__":
    sys.exit(main())
