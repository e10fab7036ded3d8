"""End-to-end harness: the real varnok.dll in the stand-in host, under Wine, in the DNS sandbox.

Each test makes a plug-in folder of its own (the DLL copied in, a varnok.rbl written beside it),
runs the stand-in host on it with message files, and reads back what a user would see: the
host's output, the log file, and, through Wine's relay trace, the message boxes and the
Windows Sockets calls. Wine programs' output is read through files, never pipes.
"""
import contextlib
import os
import re
import shutil
import subprocess
import tempfile
import unittest

HOST_DIR = os.environ.get("VARNOK_HOST_DIR", "")
DLL = os.environ.get("VARNOK_DLL", "")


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


def same_round(got, want):
    """Whether a round from socket_rounds() is the wanted one. Wine prints only the start of
    a long name, ending it in "...": that start must then be the wanted name's."""
    if len(got) != len(want):
        return False
    for g, w in zip(got, want):
        if g != w and not (g[0] == w[0] == "gethostbyname" and g[1].endswith("...")
                           and len(g[1]) > 100 and w[1].startswith(g[1][:-3])):
            return False
    return True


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

    def run(self, messages=(), options=(), host="varnok-host", relay=False, env=None):
        return run_host(self.dll, messages, options, host=host, relay=relay, env=env,
                        cwd=self.dir)

    def remove(self):
        shutil.rmtree(self.dir, ignore_errors=True)


class PluginTestCase(unittest.TestCase):
    """A test case that makes plug-in folders removed after the test and compares with a
    message that names what differs."""

    def folder(self, **kwargs):
        """A PluginFolder (same arguments) that is removed when the test ends."""
        folder = PluginFolder(**kwargs)
        self.addCleanup(folder.remove)
        return folder

    def same(self, what, got, want):
        """Fails with "what: got X, want Y" unless got equals want."""
        self.assertEqual(got, want, "%s: got %r, want %r" % (what, got, want))


STAMP = re.compile(rb"\d{4}/(0[1-9]|1[0-2])/(0[1-9]|[12]\d|3[01]) ([01]\d|2[0-3]):[0-5]\d:[0-5]\d ")


def split_log(data):
    """The texts of a log's entries, each checked to begin with a stamp and end with CR LF."""
    texts = []
    for entry in data.split(b"\r\n")[:-1] if data else []:
        if not STAMP.match(entry):
            raise AssertionError("log entry without a stamp: %r" % entry)
        texts.append(entry[20:])
    if data and not data.endswith(b"\r\n"):
        raise AssertionError("log does not end with CR LF: %r" % data[-40:])
    return texts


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


@contextlib.contextmanager
def read_only(path):
    """Makes a file read-only for the plug-in while the block runs. Root (and root of the
    sandbox's user namespace) opens a file for writing whatever its mode, and Wine's read-only
    attribute is only the mode, so the file is also bind-mounted read-only over itself."""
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
    """The Linux path of a stand-in host build ("varnok-host-required", say)."""
    return os.path.join(HOST_DIR, host + ".exe")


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


def run_host(dll, messages=(), options=(), host="varnok-host", relay=False, env=None, cwd=None):
    """Runs the stand-in host: options, then dll, then the message files (Windows paths)."""
    command = [host_program(host), *options, winpath(dll), *messages]
    return run_wine(command, relay=relay, env=env, cwd=cwd)
