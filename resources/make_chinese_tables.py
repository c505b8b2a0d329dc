#!/usr/bin/env python3
"""Builds the two Chinese text tables from the Unicode Han database.

Usage: make_chinese_tables.py UNIHAN_DIR OUT_DIR

CHINESE: 65536 little-endian u32 masks, one per UTF-16 code unit; bit n is set
when a Mandarin reading of the character begins with the letter 'A' + n. Every
reading source of the database counts (kMandarin, kHanyuPinyin, kXHC1983,
kTGHZ2013, kHanyuPinlu), so that characters with several readings (长: chang,
zhang; 行: hang, xing) match each of their initials.

SIMPLIFIED: sorted pairs of little-endian u16 (traditional, simplified) for the
characters of the basic plane whose simplified form differs from them.
"""
import bz2
import os
import re
import struct
import sys
import unicodedata

READING_FIELDS = {"kMandarin", "kHanyuPinyin", "kXHC1983", "kTGHZ2013", "kHanyuPinlu"}


def open_db(folder: str, stem: str):
    for name in (stem + ".txt", stem + ".txt.bz2"):
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            if path.endswith(".bz2"):
                return bz2.open(path, "rt", encoding="utf-8")
            return open(path, "rt", encoding="utf-8")
    raise SystemExit(f"make_chinese_tables: {stem} not found in {folder}")


def records(folder: str, stem: str):
    with open_db(folder, stem) as f:
        for line in f:
            if not line.startswith("U+"):
                continue
            parts = line.rstrip("\n").split("\t")
            if len(parts) < 3:
                continue
            yield int(parts[0][2:], 16), parts[1], parts[2]


def readings(field: str, value: str):
    if field == "kMandarin":
        return value.split()
    if field == "kHanyuPinlu":
        return [re.sub(r"\(.*?\)", "", v) for v in value.split()]
    # "page.position[*]:reading,reading" entries separated by spaces
    out = []
    for entry in value.split():
        _, _, rs = entry.rpartition(":")
        out.extend(r for r in rs.split(",") if r)
    return out


def initial(reading: str):
    for ch in unicodedata.normalize("NFD", reading.lower()):
        if "a" <= ch <= "z":
            return ord(ch) - ord("a")
        if unicodedata.category(ch).startswith("L"):
            return None
    return None


def main() -> int:
    folder, out_dir = sys.argv[1], sys.argv[2]
    masks = [0] * 65536
    for cp, field, value in records(folder, "Unihan_Readings"):
        if cp > 0xFFFF or field not in READING_FIELDS:
            continue
        for r in readings(field, value):
            n = initial(r)
            if n is not None:
                masks[cp] |= 1 << n

    simplified = {}
    for cp, field, value in records(folder, "Unihan_Variants"):
        if cp > 0xFFFF or field != "kSimplifiedVariant":
            continue
        targets = [int(v[2:].split("<")[0], 16) for v in value.split() if v.startswith("U+")]
        targets = [t for t in targets if t <= 0xFFFF]
        # A character that is its own simplified form in one of its senses stays as it is.
        if not targets or cp in targets:
            continue
        simplified[cp] = targets[0]

    os.makedirs(out_dir, exist_ok=True)
    for name, data in (
        ("CHINESE", struct.pack("<65536I", *masks)),
        ("SIMPLIFIED", b"".join(struct.pack("<HH", k, simplified[k]) for k in sorted(simplified))),
    ):
        path = os.path.join(out_dir, name)
        with open(path + ".tmp", "wb") as f:
            f.write(data)
        os.replace(path + ".tmp", path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
