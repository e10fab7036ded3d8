"""Fault tests of the real varnok.dll in the stand-in host: no DNS server, a server that never
answers, rbldnsd gone between two messages of one load, and files at load that cannot be
opened (log, zone list, a module name cut short). The plug-in must load, say what it must, and
carry on: every failed lookup a miss, every block exact, the host never brought down.

These tests rewrite resolv.conf and stop rbldnsd. The other end-to-end tests share one
sandbox and run beside these, so ctest runs this file in a sandbox of its own
(tests/e2e/CMakeLists.txt).
"""
import contextlib
import os
import re
import shutil
import socket
import subprocess
import threading
import time
import unittest

import harness

DEAD = "127.0.0.9"          # nothing listens here unless a test puts a silent server there
RBLDNSD = "127.0.0.1"

LOG_BOX = (0, "Can't open logfile.", "Varnok Error", 0)        # no owner, MB_OK
RBL_BOX = (0, "Can't open RBL List File.", "Varnok Error", 0)

LISTED = b"Received: from a ([127.0.0.2])\r\nReceived: from b ([10.20.30.40])\r\n\r\nbody\r\n"
LISTED_NAMES = ["2.0.0.127.bl.test", "2.0.0.127.bl2.test",
                "40.30.20.10.bl.test", "40.30.20.10.bl2.test"]
LISTED_CHECKS = [b"check: 127.0.0.2", b"check: 10.20.30.40"]
ZONES = "bl.test\nbl2.test\n"
FOLDER = "varnok.log stays an empty folder"
NO_HITS = harness.expected_block([])


def resolver_wait():
    """The sandbox's resolver options: seconds a server is waited for, and rounds."""
    with open(os.environ["VARNOK_RESOLV_CONF"]) as f:
        text = f.read()
    timeout = re.search(r"timeout:(\d+)", text)
    attempts = re.search(r"attempts:(\d+)", text)
    return int(timeout.group(1)) if timeout else 5, int(attempts.group(1)) if attempts else 2


@contextlib.contextmanager
def nameservers(*servers):
    """Points the resolver at servers on this machine, keeping its options; written in place,
    since the file is mounted over /etc/resolv.conf, and written back afterwards."""
    assert all(s.startswith("127.") for s in servers)
    path = os.environ["VARNOK_RESOLV_CONF"]
    with open(path) as f:
        saved = f.read()
    options = [line for line in saved.splitlines() if line.startswith("options")]
    with open(path, "w") as f:
        f.write("".join("nameserver %s\n" % s for s in servers) + "\n".join(options) + "\n")
    try:
        yield
    finally:
        with open(path, "w") as f:
            f.write(saved)


def query_name(packet):
    """The question's name of a DNS query packet (labels from byte 12 on)."""
    labels, i = [], 12
    while i < len(packet) and packet[i]:
        labels.append(packet[i + 1:i + 1 + packet[i]].decode("latin-1"))
        i += 1 + packet[i]
    return ".".join(labels)


class SilentServer:
    """A UDP socket on port 53 of address that reads every query and answers none. It notes
    each query's name and arrival time, and calls on_query(name) as each one comes in."""

    def __init__(self, address, on_query=None):
        self.queries = []
        self.on_query = on_query
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.bind((address, 53))
        self.sock.settimeout(0.1)       # so that the reader sees the stop flag
        self.stopping = False
        self.thread = threading.Thread(target=self.read, daemon=True)
        self.thread.start()

    def read(self):
        while not self.stopping:
            try:
                packet = self.sock.recv(4096)
            except socket.timeout:
                continue
            name = query_name(packet)
            self.queries.append((time.monotonic(), name))
            if self.on_query:
                self.on_query(name)

    def names(self):
        return [name for _, name in self.queries]

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stopping = True
        self.thread.join()
        self.sock.close()


def process_gone(pid):
    """Whether a process has ended (gone, or a zombie that no longer holds its socket). It can
    be reaped between the open and the read of its stat file: the read then fails."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] == "Z"
    except (FileNotFoundError, ProcessLookupError):
        return True


def rbldnsd_answers(name="2.0.0.127.bl.test"):
    """Whether the sandbox's rbldnsd answers an A query for name."""
    question = b"".join(bytes([len(l)]) + l.encode() for l in name.split(".")) + b"\0"
    packet = b"\x12\x34\x01\x00\x00\x01\x00\x00\x00\x00\x00\x00" + question + b"\x00\x01\x00\x01"
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.settimeout(0.2)
        try:
            s.sendto(packet, (RBLDNSD, 53))
            return s.recv(4096)[:2] == b"\x12\x34"
        except OSError:
            return False


class Rbldnsd:
    """The sandbox's rbldnsd: stopped by a test, started again with the same command line."""

    restarted = None        # the process started in its place, ended with the module

    @staticmethod
    def stop():
        pid = int(os.environ["VARNOK_RBLDNSD_PID"])
        with open("/proc/%d/comm" % pid) as f:
            assert f.read().strip() == "rbldnsd", "VARNOK_RBLDNSD_PID is not rbldnsd"
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            command = [a.decode() for a in f.read().split(b"\0")[:-1]]
        os.kill(pid, 15)
        deadline = time.monotonic() + 5
        while not process_gone(pid):
            if time.monotonic() > deadline:
                raise AssertionError("rbldnsd (%d) did not end within 5 s" % pid)
            time.sleep(0.005)
        return command

    @classmethod
    def start(cls, command):
        cls.restarted = subprocess.Popen(command, stdin=subprocess.DEVNULL,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.environ["VARNOK_RBLDNSD_PID"] = str(cls.restarted.pid)
        deadline = time.monotonic() + 10
        while not rbldnsd_answers():
            if time.monotonic() > deadline:
                raise AssertionError("rbldnsd started again does not answer within 10 s")
            time.sleep(0.05)


def tearDownModule():
    if Rbldnsd.restarted:
        Rbldnsd.restarted.terminate()
        Rbldnsd.restarted.wait()


class FaultTest(harness.PluginTestCase):

    def survived(self, run, messages):
        """The host ran every message and unloaded the plug-in: nothing crashed."""
        self.same("exit status", run.returncode, 0)
        self.same("load", run.lines("load: "), ["ok"])
        self.same("actions", run.lines("action: "), ["8"] * messages)
        self.same("results", run.lines("result: "), ["1"] * messages)
        self.same("messages", run.lines("messages: "), [str(messages)])
        self.same("unload", run.lines("unload: "), ["ok"])


class LookupFaults(FaultTest):
    """Every failed lookup counts as a miss; the call still returns, with the exact block."""

    def run_listed(self, folder):
        message = folder.message("m.eml", LISTED)
        start = time.monotonic()
        run = folder.run([message], relay=True)
        return run, time.monotonic() - start

    def check_misses(self, folder, run):
        self.survived(run, 1)
        self.same("blocks", run.blocks(), [NO_HITS])
        self.same("lookups", run.socket_rounds(), [harness.expected_round(LISTED_NAMES)])
        self.same("log", folder.log_texts(), [b"RBL: bl.test", b"RBL: bl2.test"] + LISTED_CHECKS)
        self.same("message boxes", run.message_boxes(), [])

    def test_no_server(self):
        # Nothing listens on the address: each query is refused at once.
        folder = self.folder(rbl=ZONES)
        with nameservers(DEAD):
            run, seconds = self.run_listed(folder)
        self.check_misses(folder, run)
        print("\nno server: %d lookups in %.2f s" % (len(LISTED_NAMES), seconds))
        self.assertLess(seconds, 30, "seconds for lookups that are refused")

    def test_server_never_answers(self):
        # Each lookup waits the resolver's time-out and then counts as a miss; the lookups
        # are made one after another, so the call takes about their sum.
        folder = self.folder(rbl=ZONES)
        timeout, attempts = resolver_wait()
        with SilentServer(DEAD) as server, nameservers(DEAD):
            run, seconds = self.run_listed(folder)
        self.check_misses(folder, run)
        asked = list(dict.fromkeys(server.names()))
        self.same("names the server was asked, in order", asked, LISTED_NAMES)
        bound = len(LISTED_NAMES) * timeout * attempts
        print("\nserver that never answers: %d lookups in %.2f s; %d queries reached it; "
              "the resolver's bound is %d x %d s x %d attempts = %d s"
              % (len(LISTED_NAMES), seconds, len(server.queries), len(LISTED_NAMES), timeout,
                 attempts, bound))
        self.assertLess(seconds, 3 * bound + 10, "seconds, against about %d s" % bound)

    def test_rbldnsd_stopped_between_messages(self):
        # The resolver asks a silent server first and rbldnsd second, so every lookup waits
        # one time-out before rbldnsd is asked. The first query of the second message is the
        # sign that the first message is done: rbldnsd is stopped then, a whole time-out
        # before the resolver turns to it. The host reads all its message files before the
        # load, so a message file cannot hold it up; this needs no sleep and no race.
        folder = self.folder(rbl="bl.test\n")
        first = folder.message("first.eml", b"Received: from a ([127.0.0.2])\r\n\r\n")
        second = folder.message("second.eml",
                                b"Received: from b ([10.20.30.40])\r\nReceived: [127.0.0.2]\r\n\r\n")
        timeout, _ = resolver_wait()
        stopped = {}

        def on_query(name):
            if name == "40.30.20.10.bl.test" and not stopped:
                stopped["asked"] = time.monotonic()
                stopped["command"] = Rbldnsd.stop()
                stopped["gone"] = time.monotonic()

        try:
            with SilentServer(DEAD, on_query) as server, nameservers(DEAD, RBLDNSD):
                run = folder.run([first, second], relay=True)
        finally:
            if "command" in stopped:
                Rbldnsd.start(stopped["command"])
        self.assertIn("gone", stopped, "rbldnsd stopped; the server was asked %r" % server.names())
        took = stopped["gone"] - stopped["asked"]
        print("\nrbldnsd stopped %.0f ms after the second message's first query" % (took * 1000))
        self.assertLess(took, timeout, "seconds rbldnsd took to stop, against the resolver's "
                        "wait: longer, and the second message may have reached it")
        self.survived(run, 2)
        self.same("blocks", run.blocks(),
                  [harness.expected_block(["2.0.0.127.bl.test"]), NO_HITS])
        self.same("lookups", run.socket_rounds(),
                  [harness.expected_round(["2.0.0.127.bl.test"]),
                   harness.expected_round(["40.30.20.10.bl.test", "2.0.0.127.bl.test"])])
        self.same("log", folder.log_texts(),
                  [b"RBL: bl.test", b"check: 127.0.0.2", b"check: 10.20.30.40",
                   b"check: 127.0.0.2"])


def run_found_on_path(folder, messages):
    """Runs the stand-in host on the bare name varnok.dll, found in folder through Wine's
    PATH: the way to a module whose full name is longer than LoadLibraryA takes."""
    return harness.run_wine([harness.program_path(), "varnok.dll", *messages], relay=True,
                            env={"WINEPATH": harness.winpath(folder)}, cwd="/", timeout=120)


class LoadFaults(FaultTest):
    """Files at load that cannot be opened: the box says which, and the load goes on."""

    def test_files_that_cannot_be_opened(self):
        earlier = b"2001/02/03 04:05:06 check: 192.0.2.1\r\n"

        def log_is_folder(folder):
            os.mkdir(folder.log_path)
            return contextlib.nullcontext()

        def rbl_is_folder(folder):
            os.remove(folder.rbl_path)
            os.mkdir(folder.rbl_path)
            return contextlib.nullcontext()

        def both_folders(folder):
            log_is_folder(folder)
            return rbl_is_folder(folder)

        def read_only_with_log(folder):
            folder.write("varnok.log", earlier)
            return harness.read_only(folder.dir)

        # label, what is done to the folder (its zone list names bl.test and bl2.test) and the
        # context the run goes in, the boxes in order, varnok.log afterwards (FOLDER: still an
        # empty folder; bytes: the file's exact bytes; a list: its entries' texts), the block
        cases = [
            ("varnok.log is a folder", log_is_folder, [LOG_BOX], FOLDER,
             harness.expected_block(LISTED_NAMES)),
            ("folder read-only, the log of an earlier run kept", read_only_with_log, [LOG_BOX],
             earlier, harness.expected_block(LISTED_NAMES)),
            ("varnok.rbl is a folder", rbl_is_folder, [RBL_BOX], LISTED_CHECKS * 2, NO_HITS),
            ("both are folders", both_folders, [LOG_BOX, RBL_BOX], FOLDER, NO_HITS),
        ]
        for label, change, boxes, log, block in cases:
            with self.subTest(label):
                folder = self.folder(rbl=ZONES)
                messages = [folder.message("m.eml", LISTED)] * 2
                with change(folder):
                    run = folder.run(messages, relay=True)
                self.survived(run, 2)
                self.same("message boxes", run.message_boxes(), boxes)
                self.same("blocks", run.blocks(), [block] * 2)
                if log is FOLDER:
                    self.assertTrue(os.path.isdir(folder.log_path), "varnok.log, a folder")
                    self.same("varnok.log's content", os.listdir(folder.log_path), [])
                elif isinstance(log, bytes):
                    self.same("the earlier log", folder.log(), log)
                else:
                    self.same("log", folder.log_texts(), log)

    def test_module_name_cut_short(self):
        # A module of 264 characters, found on the PATH. Its name is read as 259 characters,
        # "...\varno", which has no dot: ".rbl" and ".log" are appended to it. That zone list
        # does not exist (the box says so) and the log goes to varno.log beside the module.
        # /tmp, since a dot in the sandbox's temporary folder would be the last one.
        folder = self.dotless_folder(parent="/tmp")
        where = harness.deep_folder(folder.dir, 264 - len("\\varnok.dll"))
        shutil.move(folder.dll, os.path.join(where, "varnok.dll"))
        with open(os.path.join(where, "varnok.rbl"), "w") as f:
            f.write(ZONES)
        run = run_found_on_path(where, [folder.message("m.eml", LISTED)])
        self.survived(run, 1)
        self.same("message boxes", run.message_boxes(), [RBL_BOX])
        self.same("blocks", run.blocks(), [NO_HITS])
        self.same("files beside the module", sorted(os.listdir(where)),
                  ["varno.log", "varnok.dll", "varnok.rbl"])
        with open(os.path.join(where, "varno.log"), "rb") as f:
            self.same("varno.log", harness.split_log(f.read()), LISTED_CHECKS)


if __name__ == "__main__":
    unittest.main()
