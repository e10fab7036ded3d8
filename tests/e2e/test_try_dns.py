"""End-to-end tests of varnok-try's diagnoses when DNS itself fails or lies: no DNS server at
all, a server that never answers, and a resolver of the tests' own that answers every name.
They rewrite the sandbox's resolv.conf, so ctest gives this file a sandbox of its own."""
# ctest: a sandbox of its own
import contextlib
import os
import re
import socket
import struct
import threading
import unittest

import harness
from harness import verdict_lines, without_lookup_times

NOBODY = "127.0.0.9"        # nothing listens here unless a test puts a server there
INVENTED = "203.0.113.80"   # the one address the tests' own resolver answers every name with
LISTED = b"Received: from a (a [127.0.0.2])\r\nSubject: listed\r\n\r\nbody\r\n"


@contextlib.contextmanager
def resolver(server, timeout=1):
    """resolv.conf naming server alone, written in place (it is mounted over /etc/resolv.conf)
    and written back afterwards."""
    path = os.environ["VARNOK_RESOLV_CONF"]
    with open(path) as f:
        saved = f.read()
    with open(path, "w") as f:
        f.write("nameserver %s\noptions timeout:%d attempts:1\n" % (server, timeout))
    try:
        yield
    finally:
        with open(path, "w") as f:
            f.write(saved)


class AnswersEverything:
    """A DNS server on port 53 of address that answers every A query with INVENTED and every
    other query (TXT included) with no record, as a resolver that rewrites answers does; with
    once, each name is answered the first time only and never again."""

    def __init__(self, address, once=False):
        self.once = once
        self.answered = set()
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.bind((address, 53))
        self.sock.settimeout(0.1)
        self.done = threading.Event()
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def serve(self):
        while not self.done.is_set():
            try:
                packet, peer = self.sock.recvfrom(512)
            except socket.timeout:
                continue
            question = packet[12:]
            if self.once and question in self.answered:
                continue
            self.answered.add(question)
            self.sock.sendto(self.answer(packet), peer)

    @staticmethod
    def answer(packet):
        end = 12
        while packet[end]:
            end += 1 + packet[end]
        question = packet[12:end + 5]                       # name, its 0, type, class
        qtype = struct.unpack(">H", packet[end + 1:end + 3])[0]
        records = b""
        if qtype == 1:                                      # A
            records = (b"\xc0\x0c" + struct.pack(">HHIH", 1, 1, 60, 4) +   # the name, A, IN
                       socket.inet_aton(INVENTED))
        header = packet[:2] + struct.pack(">HHHHH", 0x8180, 1, 1 if records else 0, 0, 0)
        return header + question + records

    def close(self):
        self.done.set()
        self.thread.join()
        self.sock.close()


class DnsFailureTest(harness.TryTestCase):

    def setUp(self):
        # Each test rewrites resolv.conf, or serves port 53, before it runs any Wine program
        # (whose run checks the sandbox): the guard comes first.
        harness.require_sandbox()

    def test_no_dns_server(self):
        folder = self.folder("bl.test\r\nnotest.test\r\n")
        with resolver(NOBODY):
            status, lines = self.doctor(folder)
            address_status, address_lines = harness.run_try(
                ["--dll", harness.winpath(folder.dll), "127.0.0.2"])
        self.assertEqual(status, 1)
        self.assertEqual(verdict_lines(lines), ["zone bl.test: no-answer",
                                                "zone notest.test: no-answer"])
        self.assertTrue(all(re.match(r"  \S+: no answer from the DNS server \(\d", l)
                            for l in lines if l.startswith("  2.0.0.127.")), "\n".join(lines))
        # One sentence for DNS itself, none that blames each zone's spelling.
        advice = lines[lines.index("what to do:") + 1:]
        self.assertEqual(len(advice), 1, "\n".join(advice))
        self.assertTrue(advice[0].startswith("  no-answer (bl.test, notest.test): no zone got "
                                             "any answer: DNS itself is not answering here"))
        self.assertFalse([l for l in lines if "spelling" in l])

        self.assertEqual(address_status, 1)
        self.assertIn("  2.0.0.127.bl.test: none: no answer from the DNS server; the plug-in"
                      " counts that as not listed",
                      without_lookup_times(address_lines))

    def test_server_that_never_answers(self):
        silent = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        silent.bind((NOBODY, 53))       # queries wait in it, never read nor answered
        self.addCleanup(silent.close)
        folder = self.folder("bl.test\r\n")
        with resolver(NOBODY):
            status, lines = self.doctor(folder)
        self.assertEqual(status, 1)
        self.assertEqual(verdict_lines(lines), ["zone bl.test: no-answer slow"])
        timed_out = [l for l in lines
                     if re.match(r"  [12]\.0\.0\.127\.bl\.test: no answer from the DNS server: "
                                 r"timed out after 1\.\d\d s$", l)]
        self.assertEqual(len(timed_out), 2, "\n".join(lines))

    def test_resolver_that_answers_every_name(self):
        server = AnswersEverything(NOBODY)
        self.addCleanup(server.close)
        folder = self.folder("bl.test\r\nevery.test\r\n")
        with resolver(NOBODY):
            status, lines = self.doctor(folder)
            dry_status, dry_lines = self.dry_run(folder, [folder.message("listed.eml", LISTED)])
        self.assertEqual(status, 1)
        self.assertEqual(verdict_lines(lines), ["zone bl.test: resolver-rewrites",
                                                "zone every.test: resolver-rewrites"])
        self.assertEqual([l.split(" (")[0] for l in lines if "invalid:" in l],
                         ["  varnok-try-probe.invalid: " + INVENTED])
        advice = lines[lines.index("what to do:") + 1:]
        self.assertEqual(len(advice), 1, "\n".join(advice))
        self.assertTrue(advice[0].startswith("  resolver-rewrites (bl.test, every.test): your "
                                             "DNS server or a DNS filter answers even for a name"
                                             " under .invalid"), advice[0])

        # The hits are the resolver's, and no TXT record means no reason line.
        self.assertEqual(dry_status, 1)
        start = dry_lines.index("X-Varnok-Hit: 2.0.0.127.bl.test")
        self.assertEqual(dry_lines[start:start + 4], [
            "X-Varnok-Hit: 2.0.0.127.bl.test",
            "  answer %s: no list's answer: your DNS server or a DNS filter answers even for"
            " names that cannot exist; not a listing" % INVENTED,
            "X-Varnok-Hit: 2.0.0.127.every.test",
            "  answer %s: no list's answer: your DNS server or a DNS filter answers even for"
            " names that cannot exist; not a listing" % INVENTED,
        ])

    def test_answer_that_times_out_after_a_hit(self):
        # The plug-in's lookup is answered; the dry run's own lookup of the hit then waits in
        # vain, and its answer line says so.
        server = AnswersEverything(NOBODY, once=True)
        self.addCleanup(server.close)
        folder = self.folder("bl.test\r\n")
        with resolver(NOBODY):
            status, lines = self.dry_run(folder, [folder.message("listed.eml", LISTED)])
        self.assertEqual(status, 1)
        start = lines.index("X-Varnok-Hit: 2.0.0.127.bl.test")
        self.assertRegex(lines[start + 1], r"^  answer none, timed out after 1\.\d\d s: no "
                         r"answer from the DNS server this time, though the plug-in's lookup "
                         r"got one$")


if __name__ == "__main__":
    unittest.main()
