"""Which lists should I use, timed: the two stages of bench/compare-lists.sh.

  compare_lists.py prepare WORK COUNT SEED   (outside the sandbox) writes WORK/zones, the 4
        zones the sandbox's rbldnsd serves, WORK/good and WORK/spam, COUNT generated messages
        split between them (the spam of another seed than the good mail, so that the two share
        few senders, as a user's do), and WORK/plugin, the folder a user unpacks
  compare_lists.py measure WORK COUNT SEED MAILBOX   (inside the sandbox) runs varnok-try
        --good WORK/good --spam WORK/spam behind a resolver that answers every query 20 ms late,
        beside the dry run of the same messages, and prints the run's time against the serial
        floor (lookups x 20 ms) and the concurrent floor (distinct names x 20 ms / in flight);
        then the peak working set of a comparison of two mailboxes of MAILBOX / 2 messages each,
        beside the dry run of one mailbox of MAILBOX

The comparison prints no lookups of its own: they are counted from a dry run of the same
messages through the sandbox's resolver (the same names, answered at once), each message's
"made N lookups", and the distinct names from the addresses it says it checked times the
zones it read. The resolver stand-in's own count of what it saw during each timed run is
printed beside them. Nothing here asserts a time: the aims are printed with the figures."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import mail_generator  # noqa: E402
import year_of_mail as year  # noqa: E402
from year_of_mail import number, seconds, mib, winpath  # noqa: E402

# The aim beside the concurrent floor: the comparison at most this many times it.
AIM_CONCURRENT = 2.0


def prepare(work, count, seed):
    year.prepare(work, 0, seed)
    halves = {"good": mail_generator.messages(seed, count // 2),
              "spam": mail_generator.messages(seed + "-spam", count - count // 2)}
    for side, messages in halves.items():
        os.makedirs(os.path.join(work, side))
        for name, data in messages:
            with open(os.path.join(work, side, name), "wb") as f:
                f.write(data)


def stop(label, run):
    """Stops the benchmark, with the run's output, when the run did not end as one that ran."""
    sys.stdout.write("\n".join(run.lines[-40:]) + "\n")
    sys.exit("compare_lists: %s ended with status %d: see its output above" % (label, run.status))


def folder_figures(runner, count, seed):
    from harness import own_resolver
    from harness.dns_stand_in import slow
    sides = [winpath(os.path.join(runner.work, side)) for side in ("good", "spam")]
    comparison = ["--good", sides[0], "--spam", sides[1]]
    counting = runner.run(sides)
    year.check_run("the dry run that counts the lookups", counting)
    with own_resolver.resolver({"": slow(year.DELAY)}) as view:
        dry_run = runner.run(sides, view)
        compared = runner.run(comparison, view)
    year.check_run("the timed dry run", dry_run)
    if compared.status not in (0, 1) or not any(l.startswith("your zones on ") for l in
                                                 compared.lines):
        stop("the comparison", compared)
    lookups = counting.lookups()
    zones = counting.zones() or len(mail_generator.ZONES)
    distinct_addresses = len({a for addresses in counting.addresses() for a in addresses})
    distinct = distinct_addresses * zones
    print("%s messages (seed %s, generated: %s good mail, %s spam of another seed), %d zones; "
          "the resolver\nstand-in answers every query %d ms late" % (
              number(count), seed, number(count // 2), number(count - count // 2), zones,
              year.DELAY * 1000))
    print("  %s lookups (each message's own count), %s distinct names (%s distinct addresses "
          "x %d zones)" % (number(lookups), number(distinct), number(distinct_addresses), zones))
    print()
    serial_floor = lookups * year.DELAY
    floor = distinct * year.DELAY / year.DEFAULT_IN_FLIGHT
    row = "%-16s %9s %9s %9s %7s %11s %11s %9s %9s"
    print(row % ("", "", "serial", "", "in", "concurrent", "", "queries", "distinct"))
    print(row % ("run", "time", "floor", "x serial", "flight", "floor", "x concurr.", "seen",
                 "seen"))
    for label, run in [("--good --spam", compared), ("dry run, same", dry_run)]:
        asked, distinct_asked = run.asked()
        print(row % (label, seconds(run.seconds), seconds(serial_floor),
                     "%.3f" % (run.seconds / serial_floor), year.DEFAULT_IN_FLIGHT,
                     seconds(floor), "%.2f" % (run.seconds / floor), number(asked),
                     number(distinct_asked)))
    print("  serial floor: lookups x %d ms; concurrent floor: distinct names x %d ms / in flight;"
          "\n  queries seen: the A queries that reached the resolver stand-in during the run, and"
          " how many\n  distinct names they asked" % (year.DELAY * 1000, year.DELAY * 1000))
    share = compared.seconds / serial_floor
    times = compared.seconds / floor
    print("  aims: at most %.2f of the serial floor: %.3f, %s; %.1fx the concurrent floor: "
          "%.2fx, %s" % (year.AIM_SHARE, share, "met" if share <= year.AIM_SHARE else "missed",
                         AIM_CONCURRENT, times, "met" if times <= AIM_CONCURRENT else "missed"))


def mailbox_figures(runner, count, seed):
    print()
    boxes = []
    for name, box_seed, messages in [("good.mbox", seed, count // 2),
                                     ("spam.mbox", seed + "-spam", count - count // 2),
                                     ("year.mbox", seed, count)]:
        path = os.path.join(runner.work, name)
        with open(path, "wb") as f:
            f.write(mail_generator.mailbox(box_seed, messages))
        boxes.append(winpath(path))
    compared, compared_peaks = runner.peak_run(["--good", boxes[0], "--spam", boxes[1]])
    if compared.status not in (0, 1):
        stop("the mailboxes' comparison", compared)
    dry_run, dry_run_peaks = runner.peak_run([boxes[2]])
    year.check_run("the mailbox's dry run", dry_run)
    print("mailboxes of %s messages in all (generated, LF), the sandbox's resolver answering at "
          "once;\npeak working set of each process (the first run, the copy's run):" %
          number(count))
    print("  --good GOOD.MBOX --spam SPAM.MBOX (%s + %s): %s in %s" % (
        number(count // 2), number(count - count // 2),
        ", ".join(mib(p) for p in compared_peaks), seconds(compared.seconds)))
    print("  the dry run of YEAR.MBOX (%s):            %s in %s" % (
        number(count), ", ".join(mib(p) for p in dry_run_peaks), seconds(dry_run.seconds)))
    most = max(compared_peaks)
    print("  aim: at most %s, as the dry run's: %s, %s" % (
        mib(year.AIM_PEAK), mib(most), "met" if most <= year.AIM_PEAK else "missed"))


def measure(work, count, seed, mailbox_count):
    from harness.sandbox import require_sandbox
    require_sandbox()
    runner = year.Runner(work)
    folder_figures(runner, count, seed)
    mailbox_figures(runner, mailbox_count, seed)


def main(argv):
    if len(argv) == 4 and argv[0] == "prepare":
        prepare(argv[1], int(argv[2]), argv[3])
    elif len(argv) == 5 and argv[0] == "measure":
        measure(argv[1], int(argv[2]), argv[3], int(argv[4]))
    else:
        sys.exit("usage: compare_lists.py prepare WORK COUNT SEED\n"
                 "       compare_lists.py measure WORK COUNT SEED MAILBOX-COUNT")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
