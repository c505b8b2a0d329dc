#!/usr/bin/env python3
"""Writes a C++ source that embeds resource files as a name-to-bytes table.

Usage: embed_resources.py OUT.cpp NAME=FILE [NAME=FILE ...]

The bytes are pulled in by the assembler (.incbin), so a large bitmap costs no
compile time; the table is what ResourceTable.h declares.
"""
import os
import sys


def main() -> int:
    out = sys.argv[1]
    pairs = []
    for arg in sys.argv[2:]:
        name, _, path = arg.partition("=")
        if not name or not path or not os.path.isfile(path):
            print(f"embed_resources: bad resource {arg!r}", file=sys.stderr)
            return 1
        if '"' in path or "\\" in path:
            print(f"embed_resources: unusable path {path!r}", file=sys.stderr)
            return 1
        pairs.append((name, os.path.abspath(path)))

    lines = ['#include "ResourceTable.h"', "", "#include <cstddef>", ""]
    lines.append("asm(\".section .rodata\\n\"")
    for i, (_, path) in enumerate(pairs):
        lines.append(f'    ".balign 16\\nkelvaro_res_{i}:\\n.incbin \\"{path}\\"\\nkelvaro_res_{i}_end:\\n"')
    lines.append('    ".byte 0\\n.previous\\n");')
    lines.append("")
    lines.append('extern "C" {')
    for i, _ in enumerate(pairs):
        lines.append(f"extern const unsigned char kelvaro_res_{i}[] asm(\"kelvaro_res_{i}\");")
        lines.append(f"extern const unsigned char kelvaro_res_{i}_end[] asm(\"kelvaro_res_{i}_end\");")
    lines.append("}")
    lines.append("")
    lines.append("namespace {")
    lines.append("const EmbeddedResource kTable[] = {")
    for i, (name, _) in enumerate(pairs):
        lines.append(f'    {{"{name}", kelvaro_res_{i}, 0}},')
    lines.append("    {nullptr, nullptr, 0},")
    lines.append("};")
    lines.append("const unsigned char* const kEnds[] = {")
    for i, _ in enumerate(pairs):
        lines.append(f"    kelvaro_res_{i}_end,")
    lines.append("    nullptr,")
    lines.append("};")
    lines.append("}  // namespace")
    lines.append("")
    lines.append("std::size_t EmbeddedResourceCount() { return sizeof(kTable) / sizeof(kTable[0]) - 1; }")
    lines.append("")
    lines.append("EmbeddedResource EmbeddedResourceAt(std::size_t index) {")
    lines.append("    if (index >= EmbeddedResourceCount()) return {nullptr, nullptr, 0};")
    lines.append("    EmbeddedResource r = kTable[index];")
    lines.append("    r.size = static_cast<std::size_t>(kEnds[index] - r.data);")
    lines.append("    return r;")
    lines.append("}")
    text = "\n".join(lines) + "\n"
    tmp = out + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
