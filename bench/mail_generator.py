"""Mail shaped like a year of a real inbox, made from a seed, and the blacklist zones that list
some of its senders: the inputs of bench/year-of-mail.sh. The same seed gives the same bytes on
every machine (Python's random.Random is specified to), so the figures of two runs are of the
same mail, and nothing of it is kept in the repository.

What makes it like real mail, as far as the plug-in sees it:
  - most messages passed two to six Received lines: the sender's own hops (often with a
    private or a loopback address), the relay that handed it to the receiving server, and that
    server's own filter hops (a content filter on 127.0.0.1, a mailbox host on 10.0.0.0/8);
  - the relays recur: a few large senders send most of the mail, each from a handful of
    addresses, and a long tail of small ones sends a message or two (a Zipf-like weight);
  - a Received-SPF or Authentication-Results line names the relay's address a second time;
  - webmail adds the writer's own address (a home connection) in X-Originating-IP;
  - some messages name no address at all (local mail, a report from the server itself);
  - a few name many: a digest or a forward that quotes the headers of the messages it holds,
    and spam with a chain of forged Received lines.
The relays' addresses are in 198.18.0.0/15, the range set aside for benchmarks, and the homes'
in its upper half; no real server has them.

  messages(seed, count) -> [(file name, bytes)]   CR LF, as the mail client saves them
  mailbox(seed, count) -> bytes                   one mbox file: "From " lines, >From quoted
  zones(seed) -> {zone: ip4set text}              the 4 zones, each listing 127.0.0.2
"""
import random

ZONES = ("sbl.bench.test", "xbl.bench.test", "pbl.bench.test", "dnsbl.bench.test")
HOME = "mx.home.example"


class Relay:
    """A sending organisation: its host name and the addresses its mail leaves from."""

    def __init__(self, name, addresses):
        self.name = name
        self.addresses = addresses


def relay_pool(seed):
    """The senders, the most frequent first: 12 large ones with 4 to 8 addresses each, then
    380 small ones with one or two."""
    rng = random.Random("%s relays" % seed)
    relays = []
    next_host = [0]

    def address():
        host = next_host[0]
        next_host[0] += 1
        return "198.18.%d.%d" % (host // 250, 1 + host % 250)

    for n in range(12):
        relays.append(Relay("out%d.bigmail%d.example" % (n, n),
                            [address() for _ in range(rng.randint(4, 8))]))
    for n in range(380):
        relays.append(Relay("mail.sender%d.example" % n,
                            [address() for _ in range(rng.choice((1, 1, 1, 2)))]))
    return relays


def weights(count):
    """A Zipf-like weight for each rank: the first senders send most of the mail."""
    return [1.0 / (rank + 1) ** 1.05 for rank in range(count)]


def home_address(rng):
    """A home connection's address, in the upper half of the range."""
    return "198.19.%d.%d" % (rng.randint(0, 255), rng.randint(1, 254))


def stamp(rng, index):
    """A Received line's date: the year's messages in order, about 17 hours apart."""
    day = index * 0.73
    months = ("Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov",
              "Dec")
    month = int(day // 30.5) % 12
    return "%s, %d %s 2026 %02d:%02d:%02d +0900" % (
        ("Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun")[int(day) % 7],
        1 + int(day % 30.5) % 28, months[month], rng.randint(0, 23), rng.randint(0, 59),
        rng.randint(0, 59))


def queue_id(rng):
    return "".join(rng.choice("0123456789ABCDEF") for _ in range(10))


def received(rng, index, helo, address, by, tail=""):
    """One Received line, folded as servers fold it; address None for a hop with none."""
    if address is None:
        source = "from %s" % helo
    else:
        source = "from %s (%s [%s])" % (helo, helo, address)
    return ["Received: %s" % source,
            "\tby %s (Postfix) with ESMTPS id %s%s;" % (by, queue_id(rng), tail),
            "\t%s" % stamp(rng, index)]


def ordinary(rng, index, relays, chosen):
    """A message from one sender, through its relay, maybe a forwarder, and the home server's
    own hops; the lines from the top (the last hop) down."""
    relay = chosen
    relay_address = rng.choice(relay.addresses)
    lines = []
    # The home server's hops: the mailbox host, then the content filter on loopback.
    if rng.random() < 0.8:
        lines += received(rng, index, "mx.home.example", "10.0.0.%d" % rng.randint(2, 5),
                          "mailbox.home.example")
    if rng.random() < 0.6:
        lines += received(rng, index, "localhost", "127.0.0.1", HOME)
    # A forwarder between the sender and home, now and then one of the known senders.
    handed_by = relay
    if rng.random() < 0.15:
        forwarder = rng.choices(relays, weights(len(relays)))[0]
        forwarder_address = rng.choice(forwarder.addresses)
        lines += received(rng, index, forwarder.name, forwarder_address, HOME)
        lines.append("Received-SPF: pass (%s: domain of %s designates %s as permitted sender)"
                     " client-ip=%s;" % (HOME, forwarder.name, forwarder_address,
                                         forwarder_address))
        handed_by = forwarder
    lines += received(rng, index, relay.name, relay_address, handed_by.name
                      if handed_by is not relay else HOME)
    if handed_by is relay and rng.random() < 0.8:
        lines.append("Received-SPF: pass (%s: domain of %s designates %s as permitted sender)"
                     " client-ip=%s;" % (HOME, relay.name, relay_address, relay_address))
    # The sender's own hops: a submission host on a private network.
    if rng.random() < 0.35:
        lines += ["Received: from [192.168.%d.%d] (port %d)" % (
                      rng.randint(0, 3), rng.randint(2, 250), rng.randint(1024, 65535)),
                  "\tby %s with ESMTPSA id %s;" % (relay.name, queue_id(rng)),
                  "\t%s" % stamp(rng, index)]
    if rng.random() < 0.12:
        lines.append("X-Originating-IP: [%s]" % home_address(rng))
    return lines


def local(rng, index):
    """Mail made on the home server itself: no address anywhere in its header."""
    return ["Received: by %s (Postfix, from userid 0)" % HOME,
            "\tid %s; %s" % (queue_id(rng), stamp(rng, index))]


def digest(rng, index, relays):
    """A forward or a digest that keeps the header of each message it holds: many addresses,
    most of them known senders, each named twice (its Received line and its SPF line)."""
    lines = received(rng, index, "lists.forum.example", "198.18.200.10", HOME)
    for _ in range(rng.randint(20, 60)):
        relay = rng.choices(relays, weights(len(relays)))[0]
        address = rng.choice(relay.addresses)
        lines += received(rng, index, relay.name, address, "lists.forum.example")
        lines.append("Received-SPF: pass client-ip=%s;" % address)
    return lines


def forged(rng, index):
    """Spam with a chain of forged Received lines: many addresses, none of them a relay's."""
    lines = []
    hops = rng.randint(30, 100)
    bots = ["198.19.%d.%d" % (rng.randint(0, 7), rng.randint(1, 254)) for _ in range(12)]
    for _ in range(hops):
        lines += received(rng, index, "smtp%d.example" % rng.randint(1, 99), rng.choice(bots),
                          "relay%d.example" % rng.randint(1, 99))
    return lines


def header_and_body(rng, index, received_lines):
    subject = rng.choice(("Re: the meeting on Thursday", "Your order has shipped",
                          "Monthly newsletter", "Invoice 2026-%04d" % index,
                          "Fwd: photos", "Security alert for your account"))
    header = received_lines + [
        "From: sender%d@example.com" % rng.randint(1, 400),
        "To: anna@home.example",
        "Subject: %s" % subject,
        "Date: %s" % stamp(rng, index),
        "Message-ID: <%s.%d@example.com>" % (queue_id(rng), index),
        "MIME-Version: 1.0",
        "Content-Type: text/plain; charset=us-ascii",
    ]
    body = ["Hello,", "",
            "From the notes of the last call: the server at 198.18.250.%d is being moved." % (
                rng.randint(1, 250)),
            "", "Regards"]
    return header, body


def message_lines(rng, index, relays):
    """The header's and the body's lines of the index-th message."""
    kind = rng.random()
    if kind < 0.05:
        received_lines = local(rng, index)
    elif kind < 0.065:
        received_lines = digest(rng, index, relays)
    elif kind < 0.07:
        received_lines = forged(rng, index)
    else:
        chosen = rng.choices(relays, weights(len(relays)))[0]
        received_lines = ordinary(rng, index, relays, chosen)
    return header_and_body(rng, index, received_lines)


def messages(seed, count):
    """count messages, each a file's name and its bytes, CR LF."""
    rng = random.Random("%s messages" % seed)
    relays = relay_pool(seed)
    made = []
    for index in range(count):
        header, body = message_lines(rng, index, relays)
        text = "\r\n".join(header) + "\r\n\r\n" + "\r\n".join(body) + "\r\n"
        made.append(("%04d.eml" % (index + 1), text.encode("ascii")))
    return made


def mailbox(seed, count):
    """count messages in one mbox file, LF line ends: each after its "From " line, each body
    line that begins with "From " (or ">From ") quoted with one more ">"."""
    rng = random.Random("%s mailbox" % seed)
    relays = relay_pool(seed)
    parts = []
    for index in range(count):
        header, body = message_lines(rng, index, relays)
        body = [">" + line if line.lstrip(">").startswith("From ") else line for line in body]
        parts.append("From sender@example.com Thu Jan  1 00:00:00 2026\n" + "\n".join(header)
                     + "\n\n" + "\n".join(body) + "\n\n")
    return "".join(parts).encode("ascii")


def zones(seed):
    """The 4 zones as rbldnsd ip4set files: each answers 127.0.0.2 with a reason, lists its
    test entry 127.0.0.2, and lists some of the mail's addresses: sbl some small senders, xbl
    some home connections and the forged spam's bots, pbl every home connection (a policy
    list of the addresses given to homes), dnsbl a few senders, one of them a large one."""
    rng = random.Random("%s zones" % seed)
    relays = relay_pool(seed)
    small = [a for r in relays[12:] for a in r.addresses]
    listed = {
        "sbl.bench.test": rng.sample(small, 25),
        "xbl.bench.test": ["198.19.%d.0/24" % n for n in (0, 3, 5)]
        + ["198.19.%d.%d" % (rng.randint(8, 255), rng.randint(1, 254)) for _ in range(200)],
        "pbl.bench.test": ["198.19.0.0/16"],
        "dnsbl.bench.test": rng.sample(small, 10) + [relays[3].addresses[0]],
    }
    return {zone: ":127.0.0.2:Listed in %s, see https://%s/lookup\n127.0.0.2\n" % (zone, zone)
            + "".join(entry + "\n" for entry in entries)
            for zone, entries in listed.items()}
