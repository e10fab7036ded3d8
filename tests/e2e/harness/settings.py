"""Every environment variable the end-to-end harness reads, read here and nowhere else, and
checked together: problems() says each one missing or naming nothing, and each VARNOK_ name
the harness does not know (a misspelt one would otherwise be ignored without a word). A
script that runs one program through the harness (tests/soak.sh) names the variables it
needs, and only those are asked for.

ctest sets the programs' places (tests/e2e/CMakeLists.txt); the DNS sandbox sets its marker
and its resolver's address (scripts/dns-sandbox.sh), the Wine sandbox the prefix
(scripts/wine-env.sh). The marker itself is the guard's to read (sandbox.py)."""
import ipaddress
import os

# name, what it names, how it is checked: "file", "folder", "loopback" (an address in 127/8) or
# "text" (set and not empty)
VARIABLES = [
    ("VARNOK_DLL", "the built varnok.dll", "file"),
    ("VARNOK_HOST_DIR", "the folder of the stand-in host's builds, varnok-host*.exe", "folder"),
    ("VARNOK_TRY_DIR", "the folder of varnok-try's builds, varnok-try*.exe", "folder"),
    ("VARNOK_BROKEN_DIR", "the folder of the broken plug-ins, broken-*.dll", "folder"),
    ("VARNOK_RESOLVER", "the DNS sandbox's resolver stand-in", "loopback"),
    ("VARNOK_VERSION", "the project's version the programs were built with, project(VERSION)",
     "text"),
    ("WINEPREFIX", "the project's Wine prefix", "folder"),
]
# Set in the environment and read by others: the sandbox's marker, read by the guard; the
# window and its driver, read by the window's test (tests/window).
READ_ELSEWHERE = {"VARNOK_SANDBOX", "VARNOK_WINDOW", "VARNOK_WINDOW_DRIVER"}

DLL = os.environ.get("VARNOK_DLL", "")
HOST_DIR = os.environ.get("VARNOK_HOST_DIR", "")
TRY_DIR = os.environ.get("VARNOK_TRY_DIR", "")
BROKEN_DIR = os.environ.get("VARNOK_BROKEN_DIR", "")
RESOLVER = os.environ.get("VARNOK_RESOLVER", "")
VERSION = os.environ.get("VARNOK_VERSION", "")
WINEPREFIX = os.environ.get("WINEPREFIX", "")


def problem(name, what, kind):
    """What is wrong with one variable, or None."""
    value = os.environ.get(name, "")
    if not value:
        return "%s is not set: it names %s" % (name, what)
    if kind == "file" and not os.path.isfile(value):
        return "%s=%s: no such file (build the win32 preset)" % (name, value)
    if kind == "folder" and not os.path.isdir(value):
        return "%s=%s: no such folder (build the win32 preset)" % (name, value)
    if kind == "loopback":
        try:
            if ipaddress.ip_address(value).is_loopback:
                return None
        except ValueError:
            pass
        return "%s=%s: not a loopback address: it names %s" % (name, value, what)
    return None


def problems(needed=None):
    """One line for each variable of needed (names of VARIABLES; all of them when None) that
    is missing or wrong, and for each unknown VARNOK_ one; empty when all is in place."""
    said = [p for p in (problem(*v) for v in VARIABLES if needed is None or v[0] in needed) if p]
    known = {name for name, _, _ in VARIABLES} | READ_ELSEWHERE
    for name in sorted(os.environ):
        if name.startswith("VARNOK_") and name not in known:
            said.append("%s is set, and the harness reads no such variable: misspelt? (it "
                        "reads %s)" % (name, ", ".join(sorted(known))))
    return said
