"""Wine's relay trace, read: with WINEDEBUG=+relay and the prefix's filter (scripts/wine-prefix.sh),
it holds a line for each call of MessageBoxA, of the Windows Sockets functions of a check and of
the functions that add a vectored exception handler, with the call's arguments. These read the
calls out of a run's trace, and say the calls a check is wanted to make."""
import re

# Wine prints only the start of a long string argument, ending it in "...": a name it cut is
# longer than this. A shorter name ending in "..." is a name of its own.
LONGEST_NAME_NEVER_CUT = 100


def calls(trace, function):
    """The calls of one function ("MessageBoxA"), as their argument texts."""
    pattern = re.compile(r":Call [\w.]*\." + re.escape(function) + r"\((.*)\) ret=")
    return [m.group(1) for m in map(pattern.search, trace.split("\n")) if m]


def socket_calls(trace):
    """The Windows Sockets calls, in order: ("WSAStartup", args), ..."""
    pattern = re.compile(r":Call ws2_32\.(\w+)\((.*)\) ret=")
    return [m.groups() for m in map(pattern.search, trace.split("\n")) if m]


def message_boxes(trace):
    """(owner, text, caption, flags) of every MessageBoxA call."""
    boxes = []
    for args in calls(trace, "MessageBoxA"):
        m = re.match(r'([0-9a-f]+),[0-9a-f]+ "(.*)",[0-9a-f]+ "(.*)",([0-9a-f]+)$', args)
        if not m:
            raise AssertionError("unreadable MessageBoxA trace: %r" % args)
        boxes.append((int(m.group(1), 16), m.group(2), m.group(3), int(m.group(4), 16)))
    return boxes


def socket_rounds(trace):
    """The Windows Sockets calls grouped by check: a group ends with each WSACleanup.
    A call reads ("WSAStartup", version word), ("gethostbyname", name) or ("WSACleanup",);
    a name too long for the trace ends in "..." after the part that Wine printed."""
    rounds, current = [], []
    for function, args in socket_calls(trace):
        if function == "WSAStartup":
            current.append((function, int(args.split(",")[0], 16)))
        elif function == "gethostbyname":
            m = re.match(r'[0-9a-f]+ "(.*)"(\.\.\.)?$', args)
            if not m:
                raise AssertionError("unreadable gethostbyname trace: %r" % args)
            current.append((function, m.group(1) + (m.group(2) or "")))
        else:
            current.append((function,))
        if function == "WSACleanup":
            rounds.append(current)
            current = []
    if current:
        rounds.append(current)
    return rounds


def expected_round(names):
    """The Windows Sockets calls of one check that looks these names up, as socket_rounds()
    reads them: WSAStartup asking for 2.0, the lookups in order, WSACleanup."""
    return [("WSAStartup", 2)] + [("gethostbyname", n) for n in names] + [("WSACleanup",)]


def cut_as_printed(got, want):
    """The wanted round of Windows Sockets calls with each name cut as Wine printed it in got:
    Wine prints only the start of a long name, ending it in "...". A name is taken as cut only
    where got's is such a start of the wanted one; anything else is left to differ."""
    cut = []
    for index, call in enumerate(want):
        printed = got[index] if index < len(got) else None
        if (printed and printed != call and printed[0] == call[0] == "gethostbyname"
                and printed[1].endswith("...") and len(printed[1]) > LONGEST_NAME_NEVER_CUT
                and call[1].startswith(printed[1][:-3])):
            call = printed
        cut.append(call)
    return cut
