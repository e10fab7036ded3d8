"""varnok-try's output, read: its lines (Run.output_lines(), run_try()) narrowed to the ones a
test compares, or with the figures that vary from run to run taken out."""
import re


def verdict_lines(lines):
    """The doctor's "zone <name>: <verdict>" lines."""
    return [l for l in lines if l.startswith("zone ")]


def without_check_times(lines):
    """The dry run's lines without each message's time and lookup count and the mail client's
    wait for it, which vary, nor the totals of a run of several messages."""
    lines = [l for l in lines if not l.startswith(("  the check took ",
                                                   "  the mail client would wait about "))]
    totals = [i for i, l in enumerate(lines) if l.startswith("totals: ")]
    return lines[:totals[0]] if totals else lines


def without_lookup_times(lines):
    """The lines with each lookup's time, "(0.4 ms)", taken out."""
    return [re.sub(r" \(\d+\.\d+ m?s\)", "", l) for l in lines]
