#!/usr/bin/env python3
"""List view benchmark: a view over 100,000 local entries with Chinese titles, beside the 40 ms tick.

    tools/bench/listview/run.py BUILD_DIR [--rounds N] [--repeats N]

Runs BUILD_DIR/bin/bench-listview N times (5 at least); each round measures every figure once in
turn, so the figures interleave. Prints for each the median over the rounds with its spread
(lowest and highest round) in milliseconds, its share of the toolkit's 40 ms tick and its target:
  repaint        a full repaint of the 600 px high view       (target under 2 ms)
  scroll step    one tick of a soft scroll                    (no target of its own; a repaint)
  filter z/zj/zjl one keystroke of the pinyin-initial filter   (target under 20 ms)
  first search z the keystroke "z" as the first search after the list is shown (no target)
Not a test: the figures depend on the machine.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys

TICK_MS = 40.0
FIGURES = [
    ("repaint_ms", "repaint (600 px)", 2.0),
    ("scroll_step_ms", "scroll step", None),
    ("filter_z_ms", "filter keystroke \"z\"", 20.0),
    ("filter_zj_ms", "filter keystroke \"zj\"", 20.0),
    ("filter_zjl_ms", "filter keystroke \"zjl\"", 20.0),
    ("filter_z_first_ms", "first search \"z\"", None),
]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--repeats", type=int, default=100)
    args = parser.parse_args()
    rounds = max(5, args.rounds)
    bench = os.path.join(args.build_dir, "bin", "bench-listview")
    if not os.access(bench, os.X_OK):
        sys.exit("no %s: build the target bench-listview first" % bench)
    env = dict(os.environ)
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    results = []
    for _ in range(rounds):
        out = subprocess.run([bench, str(args.repeats)], check=True, capture_output=True, text=True, env=env).stdout
        results.append(json.loads(out.strip().splitlines()[-1]))
    first = results[0]
    print("bench-listview: %d entries, a %d px view, %d rounds" % (first["entries"], first["view_height_px"], rounds))
    print("found: z %d, zj %d, zjl %d entries" % (first["found_z"], first["found_zj"], first["found_zjl"]))
    print("%-26s %9s %19s %8s %8s" % ("figure", "median ms", "spread ms", "of tick", "target"))
    for key, name, target in FIGURES:
        values = [r[key] for r in results]
        median = statistics.median(values)
        target_text = "< %g ms" % target if target else "-"
        print("%-26s %9.2f %8.2f .. %7.2f %7.1f%% %8s%s" % (
            name, median, min(values), max(values), 100.0 * median / TICK_MS, target_text,
            "" if not target or median < target else "  (over)"))


if __name__ == "__main__":
    main()
