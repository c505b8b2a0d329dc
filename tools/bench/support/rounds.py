"""What the benchmark scripts share: the cores both sides run on, and the per-round ratios.

Every side of a benchmark runs on the same cores (taskset), and the sides take turns round by
round; a ratio is taken within each round (ours over the peer's, measured minutes apart at most)
and printed for every round, with the median and the spread of the rounds' ratios.
"""
import os
import statistics

DEFAULT_CORES = "6,7"
MIN_ROUNDS = 5


def add_common_arguments(parser, rounds=MIN_ROUNDS):
    parser.add_argument("--rounds", type=int, default=rounds,
                        help="interleaved rounds of every side (at least %d)" % MIN_ROUNDS)
    parser.add_argument("--cores", default=DEFAULT_CORES,
                        help="the cores every measured program is pinned to (taskset -c; default %s)" % DEFAULT_CORES)


def check_rounds(args):
    if args.rounds < MIN_ROUNDS:
        raise SystemExit("--rounds must be at least %d" % MIN_ROUNDS)


def pinned(command, cores):
    """The command (a list) run on the given cores."""
    return ["taskset", "-c", cores] + list(command)


def pin_here(cores):
    """For preexec_fn: pins the child itself (where a taskset in front would be what is measured,
    as with a preloaded library that ends the process where main begins)."""
    chosen = set()
    for part in cores.split(","):
        first, _, last = part.partition("-")
        chosen.update(range(int(first), int(last or first) + 1))
    return lambda: os.sched_setaffinity(0, chosen)


def pinned_shell(command, cores):
    """The shell command line run on the given cores (every process of the pipeline inherits them)."""
    return "taskset -c %s sh -c '%s'" % (cores, command.replace("'", "'\\''"))


def rotated(sides, round_index):
    """The sides in the order of this round: a different one starts each round."""
    shift = round_index % len(sides) if sides else 0
    return sides[shift:] + sides[:shift]


def ratios(ours, theirs):
    """The rounds' own ratios, ours over theirs, for the rounds both sides have."""
    return [a / b for a, b in zip(ours, theirs) if b > 0]


def ratio_text(values, digits=2):
    """'median (low-high); rounds: r1 r2 ...' of the rounds' ratios."""
    if not values:
        return "no rounds"
    fmt = "%%.%df" % digits
    return "%s (%s-%s); rounds: %s" % (fmt % statistics.median(values), fmt % min(values), fmt % max(values),
                                       " ".join(fmt % v for v in values))
