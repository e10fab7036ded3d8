"""A resolver of a test's own: inside `with resolver(rules):` every Wine program the test runs
asks a resolver stand-in (dns_stand_in) that this process starts on a loopback address of its
own, which answers by the rules and forwards every other name to the sandbox's stand-in;
inside `with no_dns_server():` they ask an address where nothing listens.

The sandbox's resolv.conf stays as it is, for the tests that ctest runs beside this one: each
run is started in a mount namespace of its own, with the test's resolv.conf mounted over
/etc/resolv.conf (wrapped()). Wine resolves in the program's own process, so the run and the
programs it starts see that file alone, while the network namespace, the sandbox's, is
shared. An address is claimed by binding it on CLAIM_PORT first: two tests run at once never
get the same one."""
import asyncio
import contextlib
import os
import random
import socket
import tempfile
import threading

from . import settings
from .dns_stand_in import StandIn
from .sandbox import require_sandbox

# The port whose binding claims an address for one test; the stand-in serves port 53 there.
CLAIM_PORT = 9
# A claim tries this many random addresses of 127.1.0.1 to 127.254.255.254, clear of
# 127.0.0.0/16, where the sandbox's servers and the test entries' addresses are.
CLAIM_TRIES = 100

_current = None         # the resolv.conf that runs use now, or None for the sandbox's
_loop = None            # the event loop of this process's stand-ins, in a thread of its own


def event_loop():
    """The loop that serves this process's stand-ins, started on first use."""
    global _loop
    if _loop is None:
        _loop = asyncio.new_event_loop()
        threading.Thread(target=_loop.run_forever, name="dns stand-in", daemon=True).start()
    return _loop


def in_loop(coroutine):
    """Runs a coroutine in the stand-ins' loop and waits for it."""
    return asyncio.run_coroutine_threadsafe(coroutine, event_loop()).result()


async def closed(stand_in):
    stand_in.close()


def claim_address():
    """A loopback address no other test holds, and the socket that holds it."""
    for _ in range(CLAIM_TRIES):
        address = "127.%d.%d.%d" % (random.randint(1, 254), random.randint(0, 255),
                                    random.randint(1, 254))
        claim = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        try:
            claim.bind((address, CLAIM_PORT))
            return address, claim
        except OSError:
            claim.close()
    raise RuntimeError("no free loopback address in %d tries" % CLAIM_TRIES)


def wrapped(command):
    """The command of a run, in a mount namespace of its own with this test's resolv.conf
    when one is in use."""
    if _current is None:
        return command
    return ["unshare", "--mount", "sh", "-c", 'mount --bind "$0" /etc/resolv.conf && exec "$@"',
            _current, *command]


class View:
    """The resolver a test's runs ask: its address, and what its stand-in saw and does."""

    def __init__(self, address, stand_in):
        self.address = address
        self.stand_in = stand_in

    @property
    def queries(self):
        """(time, name, type, "udp" or "tcp") of each query, as it came in."""
        return list(self.stand_in.queries) if self.stand_in else []

    def names(self):
        """The names asked, in order, repeats kept."""
        return [name for _, name, _, _ in self.queries]

    def go_away(self):
        """Stops the server at once, as a DNS server that is shut down: a query from now on
        finds nothing listening. Called from on_query, it stops before that query is
        answered."""
        if threading.current_thread().name == "dns stand-in":
            self.stand_in.close()
        else:
            event_loop().call_soon_threadsafe(self.stand_in.close)


@contextlib.contextmanager
def using(address, stand_in, timeout):
    """Runs in the block ask address, with timeout seconds a try and one try."""
    global _current
    handle, conf = tempfile.mkstemp(prefix="varnok-resolv-", suffix=".conf")
    with os.fdopen(handle, "w") as f:
        f.write("nameserver %s\noptions timeout:%d attempts:1\n" % (address, timeout))
    os.chmod(conf, 0o644)
    _current = conf
    try:
        yield View(address, stand_in)
    finally:
        _current = None
        os.remove(conf)


@contextlib.contextmanager
def resolver(rules=None, timeout=1, on_query=None):
    """Runs in the block ask a stand-in of this test's own with these rules ({zone or name:
    Behaviour}, see dns_stand_in) and on_query(name), called in the stand-in's thread as each
    query comes in. Yields its View."""
    require_sandbox()
    address, claim = claim_address()
    stand_in = StandIn(address, settings.RESOLVER, rules=rules, on_query=on_query)
    try:
        in_loop(stand_in.start())
        with using(address, stand_in, timeout) as view:
            yield view
    finally:
        in_loop(closed(stand_in))       # before the claim goes, so the next holder can bind
        claim.close()


@contextlib.contextmanager
def no_dns_server(timeout=1):
    """Runs in the block ask an address where no DNS server listens: each query is refused
    by the system at once."""
    require_sandbox()
    address, claim = claim_address()
    try:
        with using(address, None, timeout) as view:
            yield view
    finally:
        claim.close()
