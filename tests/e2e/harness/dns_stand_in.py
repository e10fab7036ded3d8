"""The resolver stand-in: a DNS server on a loopback address that answers as a real resolver
does, the names of the served zones from rbldnsd and every other name with NXDOMAIN, unless a
rule for a zone or a name asks for something else: no answer at all, an answer after a delay,
SERVFAIL, REFUSED, NXDOMAIN, one address for every name, or a long TXT record (truncated over
UDP with TC set, whole over TCP).

  StandIn(address, upstream, zones=None, rules=None, on_query=None)   start(), close(),
        queries: (time, name, type, "udp" or "tcp") of each query as it came in
  FORWARD, SILENT, SERVFAIL, REFUSED, NXDOMAIN, slow(seconds, then), every_name(address,
        once), long_txt(text): what a rule answers

Served names are forwarded to rbldnsd as they come, and its reply goes back as it is: the
stand-in has no zone data of its own, so what the tests list is what rbldnsd reads from
tests/data, with its ranges, exclusions and "$" in texts, and no second reader of those files
can drift from it. rbldnsd itself answers REFUSED for names outside its zones, which is why
they are answered here and never reach it. With zones=None every name not ruled is forwarded:
a view of a test's own forwards to the sandbox's stand-in, which knows the zones.

Every query is answered in a task of its own, so many queries are in flight at once and each
waits only its own delay. Nothing is forwarded off loopback: an upstream must be in 127/8.

Run as a program (python3 tests/e2e/harness/dns_stand_in.py) it is the sandbox's resolver,
which scripts/dns-sandbox.sh starts; it refuses to run outside the sandbox."""
import argparse
import asyncio
import ipaddress
import os
import socket
import struct
import sys
import time

# DNS numbers: the types and classes asked, the reply codes given.
TYPE_A, TYPE_TXT, CLASS_IN = 1, 16, 1
RCODE_SERVFAIL, RCODE_NXDOMAIN, RCODE_REFUSED = 2, 3, 5
FLAG_QR, FLAG_TC, FLAG_RD, FLAG_RA = 0x8000, 0x0200, 0x0100, 0x0080
# The most a reply over UDP may hold: the stand-in speaks no EDNS, as a resolver that keeps
# to the classic limit, so a longer reply is cut to its header with TC set.
UDP_LIMIT = 512
# The seconds rbldnsd is given to reply, under the sandbox resolver's time-out of 1 s: past
# them, the forwarded query is answered SERVFAIL, as a resolver answers for a dead server.
UPSTREAM_WAIT = 0.8
PORT = 53


class Behaviour:
    """What a rule answers: how (one of the kinds below), after how many seconds, and, with
    once, each question the first time it is asked only and never again; the reply code, the
    address or the text it answers with."""

    def __init__(self, kind, delay=0.0, once=False, rcode=0, address=None, text=None):
        self.kind, self.delay, self.once = kind, delay, once
        self.rcode, self.address, self.text = rcode, address, text

    def __repr__(self):
        return "Behaviour(%r, delay=%r, once=%r)" % (self.kind, self.delay, self.once)


FORWARD = Behaviour("forward")      # as if no rule: asked upstream
SILENT = Behaviour("silent")        # never answered
SERVFAIL = Behaviour("rcode", rcode=RCODE_SERVFAIL)
REFUSED = Behaviour("rcode", rcode=RCODE_REFUSED)
NXDOMAIN = Behaviour("rcode", rcode=RCODE_NXDOMAIN)


def slow(seconds, then=FORWARD):
    """then's answer, given after seconds."""
    return Behaviour(then.kind, seconds, then.once, then.rcode, then.address, then.text)


def every_name(address, once=False):
    """Every A query answered with address, every other type with no record, as a resolver
    that rewrites answers does."""
    return Behaviour("every", once=once, address=address)


def long_txt(text):
    """A TXT query answered with text as one record (in strings of 255 bytes), too long for
    UDP unless short; other types forwarded."""
    return Behaviour("txt", text=text.encode() if isinstance(text, str) else text)


class Query:
    """A query read from its packet: the id, the flags, the question's name, type and class,
    and the question's bytes as they came."""

    def __init__(self, packet):
        if len(packet) < 12:
            raise ValueError("a packet of %d bytes" % len(packet))
        self.id, self.flags, count = struct.unpack(">HHH", packet[:6])
        if count != 1:
            raise ValueError("%d questions" % count)
        labels, end = [], 12
        while packet[end]:
            length = packet[end]
            if length & 0xC0:
                raise ValueError("a compressed question")
            labels.append(packet[end + 1:end + 1 + length].decode("latin-1"))
            end += 1 + length
        self.name = ".".join(labels).lower()
        self.type, self.cls = struct.unpack(">HH", packet[end + 1:end + 5])
        self.question = packet[12:end + 5]
        self.packet = packet

    def reply(self, rcode=0, records=(), truncated=False):
        """A reply to this query: its question, then the records (each the bytes after the
        name, which points back at the question's)."""
        flags = FLAG_QR | (self.flags & (0x7800 | FLAG_RD)) | FLAG_RA | rcode
        if truncated:
            flags |= FLAG_TC
            records = ()
        header = struct.pack(">HHHHHH", self.id, flags, 1, len(records), 0, 0)
        return header + self.question + b"".join(b"\xc0\x0c" + r for r in records)


def a_record(address):
    return struct.pack(">HHIH", TYPE_A, CLASS_IN, 60, 4) + socket.inet_aton(address)


def txt_record(text):
    strings = b"".join(bytes([len(text[i:i + 255])]) + text[i:i + 255]
                       for i in range(0, len(text), 255)) or b"\0"
    return struct.pack(">HHIH", TYPE_TXT, CLASS_IN, 60, len(strings)) + strings


def loopback(address):
    """The address, refused unless it is in 127/8: no query may leave this machine."""
    if not ipaddress.ip_address(address).is_loopback:
        raise ValueError("%s is no loopback address: the stand-in forwards to loopback only"
                         % address)
    return address


class StandIn:
    """The stand-in on address (UDP and TCP port 53), forwarding to upstream (a loopback
    address, port 53). zones: the served zones, whose names go upstream while any other name
    gets NXDOMAIN; None forwards every name. rules: {zone or name: Behaviour}, the longest
    that is the name or a zone above it applies ("" applies to every name). on_query(name) is
    called as each query comes in, before it is answered."""

    def __init__(self, address, upstream, zones=None, rules=None, on_query=None):
        self.address = loopback(address)
        self.upstream = loopback(upstream)
        self.zones = None if zones is None else {z.lower().rstrip(".") for z in zones}
        self.rules = {k.lower().strip("."): v for k, v in (rules or {}).items()}
        self.on_query = on_query
        self.queries = []
        self.answered = set()
        self.udp = self.tcp = None
        self.open = False

    async def start(self):
        loop = asyncio.get_running_loop()
        self.udp, _ = await loop.create_datagram_endpoint(
            lambda: Datagrams(self), local_addr=(self.address, PORT))
        self.tcp = await asyncio.start_server(self.serve_stream, self.address, PORT)
        self.open = True

    def close(self):
        """Stops listening: from now on a query finds no server there. Safe from on_query."""
        self.open = False
        if self.udp:
            self.udp.close()
        if self.tcp:
            self.tcp.close()

    def behaviour(self, name):
        """The rule for name, or what the stand-in does without one."""
        labels = name.split(".") if name else []
        for start in range(len(labels) + 1):
            rule = self.rules.get(".".join(labels[start:]))
            if rule is not None:
                return rule
        if self.zones is None or any(".".join(labels[s:]) in self.zones
                                     for s in range(len(labels))):
            return FORWARD
        return NXDOMAIN

    async def answer(self, packet, transport):
        """The reply to a query packet, or None for none."""
        try:
            query = Query(packet)
        except (ValueError, IndexError, struct.error):
            return None                 # not a query we read: dropped, as garbage is
        self.queries.append((time.monotonic(), query.name, query.type, transport))
        if self.on_query:
            self.on_query(query.name)
        rule = self.behaviour(query.name)
        if rule.once:
            asked = (query.name, query.type, query.cls)
            if asked in self.answered:
                return None
            self.answered.add(asked)
        if rule.delay:
            await asyncio.sleep(rule.delay)
        if rule.kind == "silent":
            return None
        if rule.kind == "rcode":
            return query.reply(rule.rcode)
        if rule.kind == "every":
            return query.reply(records=[a_record(rule.address)] if query.type == TYPE_A else [])
        if rule.kind == "txt" and query.type == TYPE_TXT:
            reply = query.reply(records=[txt_record(rule.text)])
            if transport == "udp" and len(reply) > UDP_LIMIT:
                return query.reply(truncated=True)
            return reply
        return await self.forward(query, transport)

    async def forward(self, query, transport):
        """rbldnsd's reply to the query as it is, over TCP when the client came by TCP and
        the UDP reply was cut; SERVFAIL when nothing comes back in time."""
        try:
            reply = await asyncio.wait_for(self.ask_udp(query.packet), UPSTREAM_WAIT)
            if transport == "tcp" and len(reply) > 3 and reply[2] & (FLAG_TC >> 8):
                reply = await asyncio.wait_for(self.ask_tcp(query.packet), UPSTREAM_WAIT)
            return reply
        except (OSError, asyncio.TimeoutError, asyncio.IncompleteReadError):
            return query.reply(RCODE_SERVFAIL)

    async def ask_udp(self, packet):
        loop = asyncio.get_running_loop()
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as sock:
            sock.setblocking(False)
            sock.connect((self.upstream, PORT))
            await loop.sock_sendall(sock, packet)
            while True:
                reply = await loop.sock_recv(sock, 65535)
                if reply[:2] == packet[:2]:
                    return reply

    async def ask_tcp(self, packet):
        reader, writer = await asyncio.open_connection(self.upstream, PORT)
        try:
            writer.write(struct.pack(">H", len(packet)) + packet)
            length, = struct.unpack(">H", await reader.readexactly(2))
            return await reader.readexactly(length)
        finally:
            writer.close()

    async def serve_stream(self, reader, writer):
        """One TCP connection: queries one after another, each with its two-byte length."""
        try:
            while True:
                length, = struct.unpack(">H", await reader.readexactly(2))
                reply = await self.answer(await reader.readexactly(length), "tcp")
                if reply is not None and self.open:
                    writer.write(struct.pack(">H", len(reply)) + reply)
                    await writer.drain()
        except (asyncio.IncompleteReadError, ConnectionError):
            pass                        # the client is done
        finally:
            writer.close()


class Datagrams(asyncio.DatagramProtocol):
    """The UDP side: each query answered in a task of its own."""

    def __init__(self, stand_in):
        self.stand_in = stand_in
        self.transport = None
        self.tasks = set()

    def connection_made(self, transport):
        self.transport = transport

    def datagram_received(self, packet, peer):
        task = asyncio.get_running_loop().create_task(self.reply(packet, peer))
        self.tasks.add(task)                # held until done: the loop keeps weak references
        task.add_done_callback(self.tasks.discard)

    async def reply(self, packet, peer):
        reply = await self.stand_in.answer(packet, "udp")
        if reply is not None and self.stand_in.open:
            self.transport.sendto(reply, peer)

    def error_received(self, exc):
        pass                            # a client gone before its reply: nothing to do


def main(argv):
    parser = argparse.ArgumentParser(prog="dns_stand_in",
                                     description="The DNS sandbox's resolver stand-in.")
    parser.add_argument("--listen", required=True, help="its loopback address")
    parser.add_argument("--upstream", required=True, help="rbldnsd's loopback address")
    parser.add_argument("--zone", action="append", default=[], help="a served zone")
    args = parser.parse_args(argv)
    # The guard of the sandbox's inner stage, which starts this: the harness's, as it is.
    sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    from harness.sandbox import refusal
    refused = refusal("dns_stand_in", "making")
    if refused:
        print(refused, file=sys.stderr)
        return 2

    async def serve():
        stand_in = StandIn(args.listen, args.upstream, zones=args.zone)
        await stand_in.start()
        await asyncio.Event().wait()

    asyncio.run(serve())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
