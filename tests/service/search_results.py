"""The test service's search: generated result pages for tests/service/server.py.

A query of any kind has a given number of results, paged by the request's "start" and "offset"
(the page size the client asks for). The count is the query's word "nN" ("n37 专辑" has 37
results), else DEFAULT_COUNT; a query with the word "n0" has none. Every result has a Chinese
name made of the kind's label, the query and its number, and an id of the service's form for its
kind that is the same for the same query and number. "total" is the number of results on the page.

A canned answer {"search": SETTINGS} (server.py) answers with the generator under these settings,
for the bad answers a client must survive:
    "count"     the number of results (over the query's word)
    "per_page"  results on every page whatever page size was asked (10000: ten thousand at once)
    "total"     the "total" sent, any JSON value (-5, 2147483647, "many"); "no_total": true omits it
    "ids"       "bad": ids not of the service's form (a path, blanks, another kind, too long, empty)
    "err_code"  the answer's "err_code" (0)
    "gate"      a file path: the answer waits until that file exists (at most GATE_SECONDS), so a
                test can act while the client's request is known to be in flight
"""
import hashlib
import os
import re
import time

LABELS = {"track": "曲目", "artist": "艺人", "album": "专辑", "playlist": "列表", "radio": "电台",
          "person": "用户"}
PREFIXES = {"track": "tr", "artist": "ar", "album": "al", "playlist": "pl", "radio": "rd", "person": "ps"}
DEFAULT_COUNT = 30
MAX_COUNT = 100000
GATE_SECONDS = 30
COUNT_WORD = re.compile(r"^n(\d{1,6})$")
BAD_IDS = ["../tr1", "tr 1", "tr1/../../etc", "xx1", "tr", "", "tr%2e%2e", "tr" + "9" * 200, "tr一"]


def number(text, default):
    return int(text) if text is not None and re.fullmatch(r"\d{1,9}", text) else default


def result_id(segment, query, n, settings):
    if settings.get("ids") == "bad":
        bad = BAD_IDS[n % len(BAD_IDS)]
        # Every kind also gets ids of another kind's form.
        return bad if n % 2 else ("ps" if segment != "person" else "tr") + str(n)
    stem = hashlib.md5(query.encode("utf-8")).hexdigest()[:8]
    return "%s%s_%d" % (PREFIXES[segment], stem, n)


def result(segment, query, n, settings):
    rid = result_id(segment, query, n, settings)
    name = "%s %s %d" % (LABELS[segment], query, n)
    record = {"id": rid, "name": name, "status": 1}
    if segment in ("artist", "person"):
        return record
    record["artist"] = [{"id": "ar%d" % (n % 7 + 1), "name": "艺人%d" % (n % 7 + 1), "status": 1}]
    if segment == "track":
        record["duration"] = 180 + n
        record["album"] = {"id": "al%d" % (n % 5 + 1), "name": "专辑%d" % (n % 5 + 1), "status": 1}
    elif segment == "playlist":
        record["owner"] = {"id": "ps1", "name": "用户一", "status": 1}
    return record


def search_answer(segment, q, settings=None):
    """The answer object to GET /0.4/SEGMENT/search.json with the query values q."""
    settings = settings or {}
    if "gate" in settings:
        waited = 0.0
        while not os.path.exists(settings["gate"]) and waited < GATE_SECONDS:
            time.sleep(0.01)
            waited += 0.01
    query = q.get("q", "")
    count = DEFAULT_COUNT
    for word in query.split():
        m = COUNT_WORD.match(word)
        if m:
            count = int(m.group(1))
    count = min(number(str(settings["count"]), count) if "count" in settings else count, MAX_COUNT)
    start = number(q.get("start"), 0)
    size = number(str(settings["per_page"]), 0) if "per_page" in settings else number(q.get("offset"), 25)
    results = [result(segment, query, n, settings) for n in range(start + 1, min(start + size, count) + 1)]
    answer = {"err_code": settings.get("err_code", 0), "result": results}
    if not settings.get("no_total"):
        answer["total"] = settings.get("total", len(results))
    return answer
