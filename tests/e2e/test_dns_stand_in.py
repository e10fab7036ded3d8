"""Tests of the tests' resolver stand-in (harness/dns_stand_in.py), asked over UDP and TCP as
a resolver's client asks: the sandbox's own answers as a real resolver does (the served zones
from rbldnsd, NXDOMAIN for every other name), a test's own answers each rule as asked, many
slow queries take about one delay in all, and a server gone away is no longer there. The
client here is this file's own, written apart from the stand-in."""
import socket
import struct
import subprocess
import threading
import time
import unittest

import harness
from harness import settings
from harness.own_resolver import wrapped

NOERROR, SERVFAIL, NXDOMAIN, REFUSED = 0, 2, 3, 5
A, TXT = 1, 16
LONG = "a reason longer than any UDP reply may hold, " * 20     # 900 bytes


def query(name, qtype=A, ident=0x5151):
    """A query packet asking for name, recursion desired."""
    question = b"".join(bytes([len(l)]) + l.encode() for l in name.split(".")) + b"\0"
    return struct.pack(">HHHHHH", ident, 0x0100, 1, 0, 0, 0) + question + struct.pack(
        ">HH", qtype, 1)


def skip_name(packet, at):
    while packet[at]:
        if packet[at] & 0xC0:
            return at + 2
        at += 1 + packet[at]
    return at + 1


def read_reply(packet):
    """(rcode, truncated, [record data]): A records as their dotted address, TXT records as
    the text of their strings joined."""
    flags, questions, answers = struct.unpack(">HHH", packet[2:8])
    at = 12
    for _ in range(questions):
        at = skip_name(packet, at) + 4
    records = []
    for _ in range(answers):
        at = skip_name(packet, at)
        rtype, _, _, length = struct.unpack(">HHIH", packet[at:at + 10])
        data = packet[at + 10:at + 10 + length]
        if rtype == A:
            records.append(socket.inet_ntoa(data))
        elif rtype == TXT:
            text, i = b"", 0
            while i < len(data):
                text += data[i + 1:i + 1 + data[i]]
                i += 1 + data[i]
            records.append(text.decode("latin-1"))
        at += 10 + length
    return flags & 0xF, bool(flags & 0x0200), records


def ask_udp(server, name, qtype=A, wait=1.0):
    """The reply over UDP, or None when none comes within wait seconds."""
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.settimeout(wait)
        s.connect((server, 53))
        s.send(query(name, qtype))
        try:
            return read_reply(s.recv(65535))
        except socket.timeout:
            return None


def ask_tcp(server, name, qtype=A, wait=1.0):
    """The reply over TCP, or None when none comes within wait seconds."""
    with socket.create_connection((server, 53), timeout=wait) as s:
        packet = query(name, qtype)
        s.sendall(struct.pack(">H", len(packet)) + packet)
        try:
            length, = struct.unpack(">H", s.recv(2))
            reply = b""
            while len(reply) < length:
                reply += s.recv(length - len(reply))
            return read_reply(reply)
        except (socket.timeout, struct.error):
            return None


class StandInTest(unittest.TestCase):

    def setUp(self):
        harness.require_sandbox()

    def check(self, server, cases):
        for label, ask, name, qtype, want in cases:
            with self.subTest(label):
                self.assertEqual(ask(server, name, qtype), want)

    def test_sandbox_answers_as_a_resolver(self):
        # label, how it is asked, the name, the type, the reply wanted (None: no reply)
        self.check(settings.RESOLVER, [
            ("a listing, from rbldnsd", ask_udp, "2.0.0.127.bl.test", A,
             (NOERROR, False, ["127.0.0.2"])),
            ("its reason, from rbldnsd", ask_udp, "2.0.0.127.bl.test", TXT,
             (NOERROR, False, ["Listed in bl.test"])),
            ("not listed in a served zone", ask_udp, "9.2.0.192.bl.test", A,
             (NXDOMAIN, False, [])),
            ("the same over TCP, which rbldnsd does not speak", ask_tcp, "2.0.0.127.bl.test",
             A, (NOERROR, False, ["127.0.0.2"])),
            ("a zone nobody serves", ask_udp, "2.0.0.127.nosuch.test", A,
             (NXDOMAIN, False, [])),
            ("a name under .invalid", ask_udp, "varnok-try-probe.invalid", A,
             (NXDOMAIN, False, [])),
            ("a served zone's name as the end of another", ask_udp, "2.0.0.127.xbl.test", A,
             (NXDOMAIN, False, [])),
        ])

    def test_rules(self):
        rules = {"silent.test": harness.SILENT, "servfail.test": harness.SERVFAIL,
                 "refused.test": harness.REFUSED, "bl.test": harness.NXDOMAIN,
                 "2.0.0.127.bl.test": harness.slow(0.3),
                 "every.test": harness.every_name("203.0.113.80"),
                 "once.test": harness.every_name("203.0.113.81", once=True),
                 "2.0.0.127.bl2.test": harness.long_txt(LONG)}
        with harness.resolver(rules) as view:
            # label, how it is asked, the name, the type, the reply wanted (None: no reply)
            self.check(view.address, [
                ("silent", ask_udp, "1.silent.test", A, None),
                ("silent over TCP", ask_tcp, "1.silent.test", A, None),
                ("SERVFAIL", ask_udp, "1.servfail.test", A, (SERVFAIL, False, [])),
                ("REFUSED", ask_tcp, "1.refused.test", A, (REFUSED, False, [])),
                ("NXDOMAIN for a served zone", ask_udp, "9.2.0.192.bl.test", A,
                 (NXDOMAIN, False, [])),
                ("a name's own rule before its zone's", ask_udp, "2.0.0.127.bl.test", A,
                 (NOERROR, False, ["127.0.0.2"])),
                ("an address for every name", ask_udp, "any.name.every.test", A,
                 (NOERROR, False, ["203.0.113.80"])),
                ("no record of another type", ask_udp, "any.name.every.test", TXT,
                 (NOERROR, False, [])),
                ("once, the first time", ask_udp, "1.once.test", A,
                 (NOERROR, False, ["203.0.113.81"])),
                ("once, never again", ask_udp, "1.once.test", A, None),
                ("a long TXT over UDP, cut", ask_udp, "2.0.0.127.bl2.test", TXT,
                 (NOERROR, True, [])),
                ("a long TXT over TCP, whole", ask_tcp, "2.0.0.127.bl2.test", TXT,
                 (NOERROR, False, [LONG])),
                ("its address, from rbldnsd", ask_udp, "2.0.0.127.bl2.test", A,
                 (NOERROR, False, ["127.0.0.2"])),
                ("no rule: the sandbox's answer", ask_udp, "2.0.0.127.nosuch.test", A,
                 (NXDOMAIN, False, [])),
            ])
            # The slow name's delay, one query alone.
            start = time.monotonic()
            ask_udp(view.address, "2.0.0.127.bl.test")
            self.assertGreaterEqual(time.monotonic() - start, 0.3)
        self.assertEqual(view.names()[:2], ["1.silent.test", "1.silent.test"])

    def test_slow_queries_answered_at_once(self):
        # N queries in flight at once, each slow by DELAY: about one DELAY in all, not N.
        delay, count = 0.5, 20
        replies = [None] * count
        with harness.resolver({"": harness.slow(delay)}) as view:
            def ask(i):
                replies[i] = ask_udp(view.address, "%d.2.0.192.every.test" % i, wait=5)
            threads = [threading.Thread(target=ask, args=(i,)) for i in range(count)]
            start = time.monotonic()
            for t in threads:
                t.start()
            for t in threads:
                t.join()
            took = time.monotonic() - start
        self.assertEqual(replies, [(NOERROR, False, ["127.0.0.2"])] * count)
        self.assertGreaterEqual(took, delay)
        self.assertLess(took, 2 * delay, "%d queries slow by %.1f s took %.2f s"
                        % (count, delay, took))

    def test_gone_away(self):
        with harness.resolver() as view:
            self.assertEqual(ask_udp(view.address, "2.0.0.127.bl.test"),
                             (NOERROR, False, ["127.0.0.2"]))
            view.go_away()
            time.sleep(0.1)
            with self.assertRaises(ConnectionRefusedError):
                ask_udp(view.address, "2.0.0.127.bl.test")
            with self.assertRaises(ConnectionRefusedError):
                ask_tcp(view.address, "2.0.0.127.bl.test")

    def test_runs_ask_the_test_resolver(self):
        # A run in the block reads the test's resolv.conf; the sandbox's stays as it was.
        with open("/etc/resolv.conf") as f:
            sandbox = f.read()
        with harness.resolver() as view:
            seen = subprocess.run(wrapped(["cat", "/etc/resolv.conf"]), stdout=subprocess.PIPE,
                                  text=True, check=True).stdout
        self.assertEqual(seen.split("\n")[0], "nameserver " + view.address)
        with open("/etc/resolv.conf") as f:
            self.assertEqual(f.read(), sandbox)


if __name__ == "__main__":
    unittest.main()
