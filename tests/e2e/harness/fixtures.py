"""Fixtures and expected values: the messages most tests hand over, a plug-in folder holding a
copy of the built varnok.dll and its zone list, folders of a chosen path length, a file made
read-only for the plug-in; the block the host gets and the log the plug-in writes for given
hits and addresses, a zone list's text, and the rows of the tables that the test cases of
harness.cases run."""
import collections
import contextlib
import os
import shutil
import subprocess
import tempfile

from .activity_log import split_log
from .sandbox import require_sandbox
from .wine import DLL, TIMEOUT, require_environment, run_host, winpath

# The listed test message: its header names 127.0.0.2 alone, the test entry that every test
# zone lists (2.0.0.127.<zone>), and its header ends at the empty line after two lines.
LISTED = b"Received: from a (a [127.0.0.2])\r\nSubject: listed\r\n\r\nbody\r\n"
# The same with an address in the body, which the plug-in never reads.
LISTED_BODY_ADDRESS = (b"Received: from a (a [127.0.0.2])\r\nSubject: listed\r\n\r\n"
                       b"body 10.20.30.40\r\n")
# A message of one header line whose address bl.test and bl2.test do not list.
CLEAN = b"Received: from b [192.0.2.9]\r\n\r\n"

# The longest folder name deep_folder() makes, well under the 255 characters that Linux and
# Windows both allow a name.
LONGEST_FOLDER_NAME = 200


def expected_block(names):
    """The block the host gets for these hit names, in order: a hit line each, the count, the
    flag, and no line end after the flag."""
    lines = b"".join(b"X-Varnok-Hit: " + n.encode() + b"\r\n" for n in names)
    return lines + b"X-Varnok-HitCount: %d\r\nX-Varnok-HitFlag: %d" % (len(names), bool(names))


def log_texts_of(zones, logged):
    """The log a load with these zones and a check that finds these addresses writes: an
    "RBL: " entry a zone, then a "check: " entry an address (texts or bytes)."""
    as_bytes = [z if isinstance(z, bytes) else z.encode("latin-1") for z in zones]
    return [b"RBL: " + z for z in as_bytes] + check_texts(logged)


def check_texts(logged):
    """The "check: " entries of these found addresses, in order."""
    return [b"check: " + (a if isinstance(a, bytes) else a.encode("latin-1")) for a in logged]


def zone_list(zones):
    """A zone list's text: the zones one a line, each line ended by CR LF."""
    return "".join(z + "\r\n" for z in zones)


# A zone list and one message: varnok.rbl's content (text or bytes), the message, the zones
# taken in order, the names looked up in order, the found addresses as logged, the block.
ZoneListCase = collections.namedtuple(
    "ZoneListCase", "label rbl message zones names logged block")

# One message of a table: the message file's bytes, the found addresses as logged, the names
# looked up in order, the block.
MessageCase = collections.namedtuple("MessageCase", "label text logged names block")


def deep_folder(base, length):
    """Creates folders under base, no dot in their names, until the folder's Windows path is
    length characters; returns its path."""
    path = base
    needed = length - len(winpath(base))
    parts = -(-needed // (LONGEST_FOLDER_NAME + 1))     # each name with its separator
    for i in range(parts):
        path = os.path.join(path, "d" * (needed // parts + (i < needed % parts) - 1))
    os.makedirs(path)
    assert len(winpath(path)) == length
    return path


class PluginFolder:
    """A folder holding a copy of varnok.dll (under any name) and, if given, its zone list."""

    def __init__(self, rbl=None, dll_name="varnok.dll", parent=None):
        require_environment(("VARNOK_DLL",))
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
        """The log's entries with their stamps checked and taken off."""
        return split_log(self.log())

    def run(self, messages=(), options=(), host="varnok-host", relay=False, env=None,
            timeout=TIMEOUT):
        """Runs the stand-in host on this folder's DLL, from this folder (see run_host)."""
        return run_host(self.dll, messages, options, host=host, relay=relay, env=env,
                        cwd=self.dir, timeout=timeout)

    def remove(self):
        shutil.rmtree(self.dir, ignore_errors=True)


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
