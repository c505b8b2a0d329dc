#!/usr/bin/python3
"""What mutagen reads from audio files, put together the way the player merges its tag records.

For each path on the command line, one JSON line: {"path", "title", "artist", "album", "genre",
"comment", "year", "track_number", "total_tracks", "duration_ms"} (duration_ms null when mutagen
gives none). mutagen parses each tag; this script only picks the fields the player reads for the
file's kind and merges them in the player's order of trust: ASF, Vorbis comment, FLAC, APE, ID3v2,
ID3v1 (an MP4 file's names before all of them). Legacy text (ID3v1, ID3v2 encoding 0) is read in
GB18030, as the player's default code page does.
"""
import json
import os
import re
import struct
import sys

import mutagen
import mutagen.apev2
import mutagen.asf
import mutagen.flac
import mutagen.id3
import mutagen.monkeysaudio
import mutagen.mp3
import mutagen.mp4
import mutagen.oggvorbis
import mutagen.wavpack

BLANKS = "".join(chr(i) for i in range(33))


def empty_record():
    return {"title": "", "artist": "", "album": "", "genre": "", "comment": "",
            "year": 0, "track_number": 0, "total_tracks": 0, "duration_ms": None}


def leading_number(text):
    m = re.match(r"[ \t\n\v\f\r]*\+?(\d+)", text or "")
    if not m:
        return 0
    value = int(m.group(1))
    return value if 0 < value <= 0xFFFF else 0


def fill(record, key, value):
    if key in ("year", "track_number", "total_tracks"):
        if record[key] == 0:
            record[key] = value if isinstance(value, int) else leading_number(value)
    elif not record[key] and value:
        record[key] = value


def legacy(text):
    """Latin-1 as mutagen decoded it, back to bytes and through the player's code page."""
    try:
        return text.encode("latin-1").decode("gb18030", errors="replace")
    except UnicodeEncodeError:
        return text


def first_text(frame):
    if frame is None or not frame.text:
        return ""
    text = str(frame.text[0])
    return legacy(text) if getattr(frame, "encoding", 3) == 0 else text


def id3v2_record(path, with_duration):
    record = empty_record()
    try:
        tags = mutagen.id3.ID3(path, load_v1=False)
    except Exception:
        tags = None
    if tags is not None:
        def visible(text):
            return bool(text) and ord(text[0]) > 31
        for key, frame_id in (("title", "TIT2"), ("artist", "TPE1"), ("album", "TALB")):
            text = first_text(tags.get(frame_id))
            if visible(text):
                fill(record, key, text)
        date = tags.get("TDRC")
        if date is not None and date.text:
            fill(record, "year", str(date.text[0]))
        genre = tags.get("TCON")
        if genre is not None and genre.genres:
            text = genre.genres[0]
            fill(record, "genre", legacy(text) if genre.encoding == 0 else text)
        comments = tags.getall("COMM")
        plain = [c for c in comments if not c.desc]
        chosen = (plain or comments or [None])[-1]
        text = first_text(chosen)
        if visible(text):
            fill(record, "comment", text)
        fill(record, "track_number", first_text(tags.get("TRCK")))
    if with_duration:
        try:
            record["duration_ms"] = int(mutagen.mp3.MP3(path).info.length * 1000)
        except Exception:
            pass
    return record


def ape_footer_version(data, end):
    """The version of the APE tag whose footer ends at `end`, after an ID3v1 tag and Lyrics3 lyrics."""
    if data[end - 128:end - 125] == b"TAG":
        end -= 128
    if end >= 15 and data[end - 9:end] == b"LYRICS200" and data[end - 15:end - 9].isdigit():
        end -= 15 + int(data[end - 15:end - 9])
    if end >= 32 and data[end - 32:end - 24] == b"APETAGEX":
        return struct.unpack("<I", data[end - 24:end - 20])[0]
    return 0


def ape_records(path, monkeys):
    """The APE record and the ID3v1 record of the tags at the end of a file."""
    ape, id3v1 = empty_record(), empty_record()
    with open(path, "rb") as f:
        data = f.read()
    version = ape_footer_version(data, len(data))
    if version >= 2000 or (monkeys and version):
        try:
            tags = mutagen.apev2.APEv2(path)
        except Exception:
            tags = {}
        for key, value in tags.items():
            if value.kind != mutagen.apev2.TEXT:
                continue
            text = str(value).split("\0")[0] if version >= 2000 else legacy(bytes(value.value).decode("latin-1"))
            name = key.lower()
            target = {"title": "title", "artist": "artist", "album": "album", "genre": "genre",
                      "comment": "comment", "year": "year", "track": "track_number"}.get(name)
            if target:
                fill(ape, target, text)
    if len(data) >= 128 and data[-128:-125] == b"TAG":
        frames = mutagen.id3.ParseID3v1(data[-128:]) or {}
        for key, frame_id in (("title", "TIT2"), ("artist", "TPE1"), ("album", "TALB"), ("comment", "COMM")):
            frame = frames.get(frame_id)
            if frame is not None and frame.text:
                fill(id3v1, key, legacy(str(frame.text[0])))
        if frames.get("TDRC") is not None:
            fill(id3v1, "year", str(frames["TDRC"].text[0]))
        if frames.get("TRCK") is not None:
            fill(id3v1, "track_number", str(frames["TRCK"].text[0]))
        genre = frames.get("TCON")
        if genre is not None and genre.genres and data[-1] < 148:
            fill(id3v1, "genre", genre.genres[0])
    return ape, id3v1


def vorbis_record(path, flac):
    record = empty_record()
    try:
        audio = mutagen.flac.FLAC(path) if flac else mutagen.oggvorbis.OggVorbis(path)
    except Exception:
        return record
    names = {"title": "title", "artist": "artist", "album": "album", "genre": "genre", "date": "year",
             "tracknumber": "track_number"}
    if not flac:
        names["totaltracks"] = "total_tracks"
    for key, value in (audio.tags or {}).items() if audio.tags else []:
        target = names.get(key.lower())
        if target:
            fill(record, target, value[0] if isinstance(value, list) else value)
    if flac and audio.info.sample_rate:
        record["duration_ms"] = audio.info.total_samples * 1000 // audio.info.sample_rate
    elif not flac and audio.info.length > 0:
        record["duration_ms"] = int(audio.info.length * 1000)
    return record


def asf_record(path):
    record = empty_record()
    try:
        audio = mutagen.asf.ASF(path)
    except Exception:
        return record
    if audio.info.length > 0:
        record["duration_ms"] = int(audio.info.length * 1000)
    for key, values in audio.tags.as_dict().items() if audio.tags else []:
        for value in values:
            if key == "Title":
                fill(record, "title", str(value))
            elif key in ("Author", "WM/AlbumArtist"):
                pass  # in file order below
            elif key == "WM/AlbumTitle":
                fill(record, "album", str(value))
    # The author (content description) comes before the album artist (extended content).
    for key in ("Author", "WM/AlbumArtist"):
        for value in audio.tags.get(key, []) if audio.tags else []:
            fill(record, "artist", str(value))
    for key, value in audio.tags or []:
        if key == "WM/Track" and isinstance(value, (mutagen.asf.ASFDWordAttribute, mutagen.asf.ASFQWordAttribute, mutagen.asf.ASFWordAttribute)):
            fill(record, "track_number", int(value.value) + 1)
        elif key == "WM/TrackNumber":
            fill(record, "track_number", int(value.value) if not isinstance(value, mutagen.asf.ASFUnicodeAttribute) else str(value))
    return record


def mp4_names(path, result):
    try:
        audio = mutagen.mp4.MP4(path)
    except Exception:
        return
    for key, target in (("\xa9nam", "title"), ("\xa9ART", "artist"), ("\xa9alb", "album")):
        values = audio.tags.get(key) if audio.tags else None
        if values:
            fill(result, target, values[0].encode("utf-8")[:255].decode("utf-8", errors="ignore"))
    numbers = audio.tags.get("trkn") if audio.tags else None
    if numbers:
        fill(result, "track_number", numbers[0][0])
        fill(result, "total_tracks", numbers[0][1])
    if audio.info.length > 0:
        result["duration_ms"] = int(audio.info.length * 1000)


def stream_length(kind, path):
    """The length mutagen gives from the stream's headers, in ms; None when it gives none."""
    try:
        length = kind(path).info.length
    except Exception:
        return None
    return int(length * 1000) if length > 0 else None


def merge(records, result):
    for record in records:
        if result["duration_ms"] is None and record["duration_ms"] is not None:
            result["duration_ms"] = record["duration_ms"]
        if all(len(record[k]) <= 1 for k in ("title", "artist", "album")):
            continue
        for key in ("title", "artist", "album", "genre", "comment"):
            if not result[key] and any(c > " " and c != "?" for c in record[key]):
                result[key] = record[key]
        for key in ("year", "track_number", "total_tracks"):
            if result[key] == 0:
                result[key] = record[key]
    for key in ("title", "artist", "album", "genre", "comment"):
        result[key] = result[key].strip(BLANKS)
    return result


def read(path):
    ext = os.path.splitext(path)[1][1:].lower()
    with open(path, "rb") as f:
        head = f.read(4)
    result = empty_record()
    asf, vorbis, flac, ape, id3v2, id3v1 = (empty_record() for _ in range(6))
    if head == b"\x30\x26\xb2\x75":
        asf = asf_record(path)
        ape, id3v1 = ape_records(path, False)
    else:
        mp4_names(path, result)
        if ext in ("ape", "mac"):
            ape, id3v1 = ape_records(path, True)
            try:
                ape["duration_ms"] = int(mutagen.monkeysaudio.MonkeysAudio(path).info.length * 1000)
            except Exception:
                pass
        elif ext == "flac":
            flac = vorbis_record(path, True)
        elif ext in ("asf", "wma", "wmv"):
            asf = asf_record(path)
            ape, id3v1 = ape_records(path, False)
        elif ext == "ogg":
            vorbis = vorbis_record(path, False)
            ape, id3v1 = ape_records(path, False)
        elif ext == "wv":
            if head[:3] == b"ID3":
                id3v2 = id3v2_record(path, False)
            ape, id3v1 = ape_records(path, False)
            ape["duration_ms"] = stream_length(mutagen.wavpack.WavPack, path)
        elif ext in ("mp1", "mp2", "mp3", "mpa", "mp3pro") or head[:3] == b"ID3":
            id3v2 = id3v2_record(path, ext in ("mp1", "mp2", "mp3", "mpa", "mp3pro"))
            ape, id3v1 = ape_records(path, False)
        else:
            ape, id3v1 = ape_records(path, False)
    merge([asf, vorbis, flac, ape, id3v2, id3v1], result)
    result["path"] = path
    return result


def main():
    for path in sys.argv[1:]:
        try:
            line = read(path)
        except Exception as error:  # a file mutagen cannot take at all
            line = {"path": path, "error": str(error)}
        print(json.dumps(line, ensure_ascii=False), flush=True)


if __name__ == "__main__":
    main()
