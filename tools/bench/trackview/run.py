#!/usr/bin/env python3
"""Track view benchmark: the music list window's local track view over 100,000 entries.

    tools/bench/trackview/run.py BUILD_DIR [--rounds N] [--repeats N]

Runs BUILD_DIR/bin/bench-trackview N times (5 at least) and prints for each figure the median over
the rounds with its spread (lowest and highest round) in milliseconds and its target:
  open              the list given to the view and the window's first paint   (target under 100 ms)
  repaint           a full repaint of the 600 px high view                    (no target of its own)
  filter z/zj/zjl   one keystroke in the search box, shown and repainted     (target under 20 ms)
  clear             the search box emptied, the whole list shown again        (target under 20 ms)
Not a test: the figures depend on the machine.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys

FIGURES = [
    ("open_ms", "open to first paint", 100.0),
    ("repaint_ms", "repaint (600 px)", None),
    ("filter_z_ms", "filter keystroke \"z\"", 20.0),
    ("filter_zj_ms", "filter keystroke \"zj\"", 20.0),
    ("filter_zjl_ms", "filter keystroke \"zjl\"", 20.0),
    ("clear_ms", "search cleared", 20.0),
]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--repeats", type=int, default=50)
    args = parser.parse_args()
    rounds = max(5, args.rounds)
    bench = os.path.join(args.build_dir, "bin", "bench-trackview")
    if not os.access(bench, os.X_OK):
        sys.exit("no %s: build the target bench-trackview first" % bench)
    env = dict(os.environ)
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    results = []
    for _ in range(rounds):
        out = subprocess.run([bench, str(args.repeats)], check=True, capture_output=True, text=True, env=env).stdout
        results.append(json.loads(out.strip().splitlines()[-1]))
    first = results[0]
    print("bench-trackview: %d entries, a %d px view, %d rounds" % (first["entries"], first["view_height_px"], rounds))
    print("found: z %d, zj %d, zjl %d entries" % (first["found_z"], first["found_zj"], first["found_zjl"]))
    print("%-26s %9s %19s %8s" % ("figure", "median ms", "spread ms", "target"))
    for key, name, target in FIGURES:
        values = [r[key] for r in results]
        median = statistics.median(values)
        target_text = "< %g ms" % target if target else "-"
        print("%-26s %9.2f %8.2f .. %7.2f %8s%s" % (
            name, median, min(values), max(values), target_text,
            "" if not target or median < target else "  (over)"))


if __name__ == "__main__":
    main()
