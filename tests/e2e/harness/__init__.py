"""End-to-end harness: the real varnok.dll in the stand-in host, under Wine, in the DNS sandbox.

Each test makes a plug-in folder of its own (the DLL copied in, a varnok.rbl written beside it),
runs the stand-in host on it with message files, and reads back what a user would see: the
host's output, the log file, and, through Wine's relay trace, the message boxes and the
Windows Sockets calls. Wine programs' output is read through files, never pipes. Tables of
cases run through one of two runners: MessageTable (many messages through one load) and
PluginTestCase.check_zone_lists (a zone list and a message, one load each).

ctest gives it what it needs: VARNOK_DLL (the built varnok.dll), VARNOK_HOST_DIR (the folder of
the stand-in host builds) and the DNS sandbox around the run. Run as a program, it says whether
they are there: scripts/run-in-wine-sandbox.sh env VARNOK_DLL=... VARNOK_HOST_DIR=... python3
tests/e2e/harness.py
"""
import collections
import contextlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

HOST_DIR = os.environ.get("VARNOK_HOST_DIR", "")
DLL = os.environ.get("VARNOK_DLL", "")
HOW_TO_RUN = "scripts/run-in-wine-sandbox.sh ctest --test-dir build/win32 -R e2e"


def require_sandbox():
    """Refuses to run anywhere a lookup could leave the machine."""
    if os.environ.get("VARNOK_SANDBOX") != "1":
        raise RuntimeError("not in the DNS sandbox: run under scripts/run-in-wine-sandbox.sh")
    with open("/proc/net/dev") as f:        # this process's network namespace
        links = [line.split(":")[0].strip() for line in f.readlines()[2:]]
    if links != ["lo"]:
        raise RuntimeError("network namespace has interfaces other than lo: %s" % links)
    with open("/etc/resolv.conf") as f:
        servers = re.findall(r"^nameserver\s+(\S+)", f.read(), re.M)
    if any(not s.startswith("127.") for s in servers):
        raise RuntimeError("resolv.conf names a server off this machine: %s" % servers)


def missing_environment():
    """What a run of the real DLL lacks here, one line each: the two variables ctest sets and
    the DNS sandbox. Empty when everything is in place."""
    missing = []
    for name, value, what in (("VARNOK_DLL", DLL, "the built varnok.dll"),
                              ("VARNOK_HOST_DIR", HOST_DIR, "the folder of varnok-host.exe")):
        if not value:
            missing.append("%s is not set: it names %s" % (name, what))
        elif not os.path.exists(value):
            missing.append("%s=%s: no such file or folder (build the win32 preset)" % (name, value))
    try:
        require_sandbox()
    except RuntimeError as e:
        missing.append(str(e))
    return missing


def require_environment():
    """Refuses to run the real DLL unless missing_environment() is empty, and says what is
    missing and how these tests are meant to be run."""
    missing = missing_environment()
    if missing:
        raise RuntimeError("the end-to-end tests cannot run here:\n  " + "\n  ".join(missing)
                           + "\nrun them with: " + HOW_TO_RUN)


def winpath(path):
    """The Windows name of a Linux path under Wine's Z: drive."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class HostRun:
    """What one run of the stand-in host showed."""

    def __init__(self, returncode, output, trace):
        self.returncode = returncode
        self.output = output          # the host's standard output, as text
        self.trace = trace            # Wine's relay trace lines ("" unless asked for)

    def lines(self, prefix):
        """The values of the output lines that begin with prefix ("block: ", say)."""
        return [l[len(prefix):] for l in self.output.split("\n") if l.startswith(prefix)]

    def blocks(self):
        return [unescape(b) for b in self.lines("block: ")]

    def calls(self, function):
        """Relay-trace calls of one function ("MessageBoxA"), as their argument texts."""
        pattern = re.compile(r":Call [\w.]*\." + re.escape(function) + r"\((.*)\) ret=")
        return [m.group(1) for m in map(pattern.search, self.trace.split("\n")) if m]

    def socket_calls(self):
        """The Windows Sockets calls of the run, in order: ("WSAStartup", args), ..."""
        pattern = re.compile(r":Call ws2_32\.(\w+)\((.*)\) ret=")
        return [m.groups() for m in map(pattern.search, self.trace.split("\n")) if m]

    def message_boxes(self):
        """(owner, text, caption, flags) of every MessageBoxA call."""
        boxes = []
        for args in self.calls("MessageBoxA"):
            m = re.match(r'([0-9a-f]+),[0-9a-f]+ "(.*)",[0-9a-f]+ "(.*)",([0-9a-f]+)$', args)
            if not m:
                raise AssertionError("unreadable MessageBoxA trace: %r" % args)
            boxes.append((int(m.group(1), 16), m.group(2), m.group(3), int(m.group(4), 16)))
        return boxes

    def socket_rounds(self):
        """The Windows Sockets calls grouped by check: a group ends with each WSACleanup.
        A call reads ("WSAStartup", version word), ("gethostbyname", name) or ("WSACleanup",);
        a name too long for the trace ends in "..." after the part that Wine printed."""
        rounds, current = [], []
        for function, args in self.socket_calls():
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


def expected_block(names):
    """The block the host gets for these hit names, in order: a hit line each, the count, the
    flag, and no line end after the flag."""
    lines = b"".join(b"X-Varnok-Hit: " + n.encode() + b"\r\n" for n in names)
    return lines + b"X-Varnok-HitCount: %d\r\nX-Varnok-HitFlag: %d" % (len(names), bool(names))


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
                and printed[1].endswith("...") and len(printed[1]) > 100
                and call[1].startswith(printed[1][:-3])):
            call = printed
        cut.append(call)
    return cut


def same_round(got, want):
    """Whether a round from socket_rounds() is the wanted one, long names cut as Wine cut them."""
    return len(got) == len(want) and got == cut_as_printed(got, want)


def unescape(text):
    """The bytes of a block as the host printed it (\\r, \\n, \\\\, \\xHH)."""
    out = bytearray()
    i = 0
    while i < len(text):
        c = text[i]
        if c != "\\":
            out += c.encode("latin-1")
            i += 1
            continue
        nxt = text[i + 1]
        if nxt == "x":
            out.append(int(text[i + 2:i + 4], 16))
            i += 4
        else:
            out += {"r": b"\r", "n": b"\n", "\\": b"\\"}[nxt]
            i += 2
    return bytes(out)


def deep_folder(base, length):
    """Creates folders under base, no dot in their names, until the folder's Windows path is
    length characters; returns its path."""
    path = base
    needed = length - len(winpath(base))
    parts = -(-needed // 201)       # a separator and at most 200 characters a folder
    for i in range(parts):
        path = os.path.join(path, "d" * (needed // parts + (i < needed % parts) - 1))
    os.makedirs(path)
    assert len(winpath(path)) == length
    return path


class PluginFolder:
    """A folder holding a copy of varnok.dll (under any name) and, if given, its zone list."""

    def __init__(self, rbl=None, dll_name="varnok.dll", parent=None):
        require_environment()
        self.dir = tempfile.mkdtemp(prefix="varnok-e2e-", dir=parent)
        self.dll = os.path.join(self.dir, dll_name)
        shutil.copyfile(DLL, self.dll)
        stem = dll_name.rsplit(".", 1)[0] if "." in dll_name else dll_name
        self.rbl_path = os.path.join(self.dir, stem + ".rbl")
        self.log_path = os.path.join(self.dir, stem + ".log")
        if rbl is not None:
            self.write(stem + ".rbl", rbl)

    def write(self, name, content):
        """Writes a file into the folder (bytes, or text taken as Latin-1); returns its path."""
        path = os.path.join(self.dir, name)
        with open(path, "wb") as f:
            f.write(content if isinstance(content, bytes) else content.encode("latin-1"))
        return path

    def message(self, name, content):
        """A message file in the folder, by its Windows path."""
        return winpath(self.write(name, content))

    def log(self):
        with open(self.log_path, "rb") as f:
            return f.read()

    def log_texts(self):
        """The log's entries with their 20-character stamps checked and taken off."""
        return split_log(self.log())

    def run(self, messages=(), options=(), host="varnok-host", relay=False, env=None,
            timeout=600):
        """Runs the stand-in host on this folder's DLL, from this folder (see run_host)."""
        return run_host(self.dll, messages, options, host=host, relay=relay, env=env,
                        cwd=self.dir, timeout=timeout)

    def remove(self):
        shutil.rmtree(self.dir, ignore_errors=True)


# A zone list and one message: varnok.rbl's content (text or bytes), the message, the zones
# taken in order, the names looked up in order, the found addresses as logged, the block.
ZoneListCase = collections.namedtuple(
    "ZoneListCase", "label rbl message zones names logged block")

# One message of a table: the message file's bytes, the found addresses as logged, the names
# looked up in order, the block.
MessageCase = collections.namedtuple("MessageCase", "label text logged names block")


def log_texts_of(zones, logged):
    """The log a load with these zones and a check that finds these addresses writes: an
    "RBL: " entry a zone, then a "check: " entry an address (texts or bytes)."""
    as_bytes = [z if isinstance(z, bytes) else z.encode("latin-1") for z in zones]
    return [b"RBL: " + z for z in as_bytes] + check_texts(logged)


def check_texts(logged):
    """The "check: " entries of these found addresses, in order."""
    return [b"check: " + (a if isinstance(a, bytes) else a.encode("latin-1")) for a in logged]


class PluginTestCase(unittest.TestCase):
    """A test case that makes plug-in folders removed after the test, and the checks that
    several test files make alike."""

    maxDiff = 10000     # enough for a query name of 2047 characters, not for a 60,000 one

    def folder(self, **kwargs):
        """A PluginFolder (same arguments) that is removed when the test ends."""
        folder = PluginFolder(**kwargs)
        self.addCleanup(folder.remove)
        return folder

    def dotless_folder(self, **kwargs):
        """A folder() whose Windows path has no dot, for module names without one: a dot in
        the folder would be the last one of the name, and move where it is cut."""
        folder = self.folder(**kwargs)
        self.assertNotIn(".", winpath(folder.dir), "a dot in the temporary folder")
        return folder

    def same(self, what, got, want):
        """assertEqual with what as its label: unittest prints what differs."""
        self.assertEqual(got, want, what)

    def assert_rounds(self, got, want):
        """Compares rounds from socket_rounds() with the wanted ones, each name that Wine
        printed cut short taken as the start of the wanted name (see cut_as_printed)."""
        self.assertEqual(len(got), len(want), "rounds of Windows Sockets calls")
        self.assertEqual(got, [cut_as_printed(g, w) for g, w in zip(got, want)], "lookups")

    def check_zone_lists(self, cases):
        """Runs the stand-in host once for each ZoneListCase, with its zone list and its one
        message, and checks all that a user sees: the load and unload, no message box, the
        block, the lookups in order, and the log: the zones taken, then the found addresses."""
        for case in cases:
            with self.subTest(case.label):
                folder = self.folder(rbl=case.rbl)
                run = folder.run([folder.message("m.eml", case.message)], relay=True)
                self.assertEqual(run.returncode, 0, "exit status")
                self.assertEqual(run.lines("load: "), ["ok"], "load")
                self.assertEqual(run.lines("unload: "), ["ok"], "unload")
                self.assertEqual(run.message_boxes(), [], "message boxes")
                self.assertEqual(run.blocks(), [case.block], "blocks")
                self.assert_rounds(run.socket_rounds(), [expected_round(case.names)])
                self.assertEqual(folder.log_texts(), log_texts_of(case.zones, case.logged), "log")


class MessageTable(PluginTestCase):
    """A table of messages through one load: ZONES is the zone list, CASES the MessageCase rows,
    and the host runs the whole list REPEAT times (each block must replace the one before).
    The tests then read that one run message by message, each under its case's label."""

    ZONES = ()
    CASES = ()
    REPEAT = 1

    @classmethod
    def setUpClass(cls):
        cls.plugin = PluginFolder("".join(z + "\n" for z in cls.ZONES))
        cls.addClassCleanup(cls.plugin.remove)
        files = [cls.plugin.message("m%02d.eml" % i, case.text) for i, case in enumerate(cls.CASES)]
        options = ["--repeat", str(cls.REPEAT)] if cls.REPEAT != 1 else []
        start = time.monotonic()
        cls.run_ = cls.plugin.run(files, options=options, relay=True)
        cls.seconds = time.monotonic() - start
        cls.runs = list(cls.CASES) * cls.REPEAT

    def per_message(self, got, what):
        """Pairs each message's case with its item of got, which must hold one per message."""
        self.assertEqual(len(got), len(self.runs), "%s, one per message; the host printed:\n%s"
                         % (what, self.run_.output[-4000:]))
        return zip(self.runs, got)

    def test_host_survived(self):
        run = self.run_
        self.assertEqual(run.returncode, 0, "exit status")
        for prefix, want in (("load: ", ["ok"]), ("messages: ", [str(len(self.runs))]),
                             ("unload: ", ["ok"])):
            self.assertEqual(run.lines(prefix), want, prefix)
        for prefix, want in (("action: ", "8"), ("result: ", "1")):
            for case, got in self.per_message(run.lines(prefix), prefix):
                with self.subTest(case.label):
                    self.assertEqual(got, want, prefix)

    def test_blocks(self):
        for case, got in self.per_message(self.run_.blocks(), "blocks"):
            with self.subTest(case.label):
                self.assertEqual(got, case.block)

    def test_lookups(self):
        # WSAStartup asking for 2.0, the lookups in query order, WSACleanup: once a message.
        for case, got in self.per_message(self.run_.socket_rounds(), "socket rounds"):
            with self.subTest(case.label):
                self.assertEqual(got, expected_round(case.names))

    def test_log(self):
        # The zones at load, then one entry a found address, message after message. The
        # entries do not say which message they come from, so once a case differs the rest
        # are shifted by it: the first that differs is reported, and the ones after it not.
        texts = self.plugin.log_texts()
        zones = log_texts_of(self.ZONES, [])
        self.assertEqual(texts[:len(zones)], zones, "the zones at load")
        position = len(zones)
        for case in self.runs:
            want = check_texts(case.logged)
            got = texts[position:position + len(want)]
            with self.subTest(case.label):
                self.assertEqual(got, want)
            if got != want:
                return
            position += len(want)
        self.assertEqual(texts[position:], [], "entries after the last message's")


STAMP = re.compile(rb"\d{4}/(0[1-9]|1[0-2])/(0[1-9]|[12]\d|3[01]) ([01]\d|2[0-3]):[0-5]\d:[0-5]\d ")


def log_entries(data):
    """A log's entries as (stamp, text) pairs, the text with its CR LF: the log must be
    nothing but entries, each a 20-character stamp and a text that ends at its first CR LF."""
    entries = []
    position = 0
    while position < len(data):
        if not STAMP.match(data, position):
            raise AssertionError("no stamp at byte %d: %r"
                                 % (position, data[position:position + 40]))
        end = data.find(b"\r\n", position + 20)
        if end < 0:
            raise AssertionError("entry without CR LF at byte %d: %r" % (position, data[position:]))
        entries.append((data[position:position + 20], data[position + 20:end + 2]))
        position = end + 2
    return entries


def split_log(data):
    """The texts of a log's entries, read by log_entries(), without their CR LF."""
    return [text[:-2] for _, text in log_entries(data)]


@contextlib.contextmanager
def read_only(path):
    """Makes a file or a folder read-only for the plug-in while the block runs. Root (and root
    of the sandbox's user namespace) opens a file for writing whatever its mode, and Wine's
    read-only attribute is only the mode, so the path is also bind-mounted read-only over
    itself."""
    require_sandbox()               # the mount must stay in the sandbox's mount namespace
    mode = os.stat(path).st_mode
    os.chmod(path, mode & ~0o222)
    mounted = False
    try:
        if os.geteuid() == 0:
            subprocess.run(["mount", "--bind", path, path], check=True)
            mounted = True
            subprocess.run(["mount", "-o", "remount,bind,ro", path], check=True)
        yield
    finally:
        if mounted:
            subprocess.run(["umount", path], check=True)
        os.chmod(path, mode)


def host_program(host="varnok-host"):
    """The Linux path of a program that plays the mail client's part: a stand-in host build
    ("varnok-host-required", say) or a varnok-try build."""
    require_environment()
    folder = os.environ.get("VARNOK_TRY_DIR", HOST_DIR) if host.startswith("varnok-try") else HOST_DIR
    return os.path.join(folder, host + ".exe")


def run_wine(command, relay=False, env=None, cwd=None, timeout=600):
    """Runs a Wine program (command: its path and arguments) in the sandbox with no display,
    WINEDEBUG=-all or, with relay, -all,+relay; env is laid over that. Its output and Wine's
    trace are read through files: Wine's own processes would hold a pipe open."""
    require_sandbox()
    run_env = dict(os.environ)
    run_env["WINEDEBUG"] = "-all,+relay" if relay else "-all"
    run_env.pop("DISPLAY", None)
    if env:
        run_env.update(env)
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        proc = subprocess.run(["wine", *command], stdout=out, stderr=err, env=run_env, cwd=cwd,
                              timeout=timeout)
        out.seek(0)
        err.seek(0)
        output = out.read().decode("latin-1")
        trace = err.read().decode("latin-1").replace("\r", "")
    return HostRun(proc.returncode, output, trace if relay else "")


def run_host(dll, messages=(), options=(), host="varnok-host", relay=False, env=None, cwd=None,
             timeout=600):
    """Runs the stand-in host: options, then dll, then the message files (Windows paths)."""
    command = [host_program(host), *options, winpath(dll), *messages]
    return run_wine(command, relay=relay, env=env, cwd=cwd, timeout=timeout)


if __name__ == "__main__":
    missing = missing_environment()
    for line in missing:
        print("harness: " + line)
    print("harness: " + ("ready to run the real DLL" if not missing
                         else "not ready; run the tests with: " + HOW_TO_RUN))
    sys.exit(1 if missing else 0)
