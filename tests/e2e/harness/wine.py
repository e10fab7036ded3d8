"""The Wine runner: where the built programs are, and a run of one of them under Wine in the
DNS sandbox, with no display; inside a test's `with resolver(...)` the run asks that resolver
(see own_resolver.py). Where the programs are comes from settings.

A program's output and standard error are read through files, never pipes: Wine's own processes
inherit a pipe and hold it open long after the program ends."""
import os
import subprocess
import tempfile

from . import own_resolver, relay_trace, settings
from .sandbox import HOW_TO_RUN, refusal, require_sandbox

DLL = settings.DLL

# The seconds a Wine program may run before the test gives up on it: far beyond any run's,
# and short of ctest's own limit, so that a hang is reported as the run that hung.
TIMEOUT = 600


# What a run of the stand-in host needs, and no more: the DLL, the host's builds, the prefix.
HOST_SETTINGS = ("VARNOK_DLL", "VARNOK_HOST_DIR", "WINEPREFIX")


def missing_environment(needed=None):
    """What a run of the real DLL lacks here, one line each: the problems of the variables
    needed (settings.problems) and the DNS sandbox. Empty when everything is in place."""
    missing = settings.problems(needed)
    refused = refusal()
    if refused:
        missing.append(refused)
    return missing


def project_version():
    """The project's version the programs were built with ("0.1.0"), as ctest hands it over."""
    if not settings.VERSION:
        raise RuntimeError("VARNOK_VERSION is not set: it names the project's version, "
                           "project(VERSION); run the tests through ctest")
    return settings.VERSION


def require_environment(needed=None):
    """Refuses to run the real DLL unless missing_environment(needed) is empty, and says what
    is missing and how these tests are meant to be run."""
    missing = missing_environment(needed)
    if missing:
        raise RuntimeError("the end-to-end tests cannot run here:\n  " + "\n  ".join(missing)
                           + "\nrun them with: " + HOW_TO_RUN)


def program_path(name="varnok-host"):
    """The Linux path of a built program by its name without .exe: a stand-in host build
    ("varnok-host-required", say) or a varnok-try build ("varnok-try-required")."""
    try_build = name.startswith("varnok-try")
    require_environment(("VARNOK_TRY_DIR" if try_build else "VARNOK_HOST_DIR", "WINEPREFIX"))
    folder = settings.TRY_DIR if try_build else settings.HOST_DIR
    return os.path.join(folder, name + ".exe")


def winpath(path):
    """The Windows name of a Linux path under Wine's Z: drive."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Run:
    """What one run of a Wine program showed: its exit status, and its standard output and
    standard error as text. The standard error holds the program's own lines and, with relay,
    Wine's relay trace."""

    def __init__(self, returncode, output, stderr):
        self.returncode = returncode
        self.output = output
        self.stderr = stderr

    def output_lines(self, encoding=None):
        """The output's lines without their line ends, and without the empty line after the
        last one; with encoding, its bytes read in that code page ("cp932", say)."""
        text = self.output if encoding is None else self.output.encode("latin-1").decode(encoding)
        return text.replace("\r\n", "\n").rstrip("\n").split("\n")

    def status_and_lines(self, encoding=None):
        """(exit status, output_lines(encoding)): what most tests of varnok-try compare."""
        return self.returncode, self.output_lines(encoding)

    def lines(self, prefix):
        """The values of the output lines that begin with prefix ("block: ", say)."""
        return [l[len(prefix):] for l in self.output.split("\n") if l.startswith(prefix)]

    def blocks(self):
        """The header blocks the stand-in host printed, as bytes."""
        return [unescape(b) for b in self.lines("block: ")]

    def calls(self, function):
        return relay_trace.calls(self.stderr, function)

    def socket_calls(self):
        return relay_trace.socket_calls(self.stderr)

    def message_boxes(self):
        return relay_trace.message_boxes(self.stderr)

    def socket_rounds(self):
        return relay_trace.socket_rounds(self.stderr)


def unescape(text):
    """The bytes of a block as the stand-in host printed it (\\r, \\n, \\\\, \\xHH)."""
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


def wine_environment(relay=False, env=None):
    """The environment of a Wine program in the sandbox: no display, WINEDEBUG=-all or, with
    relay, -all,+relay; env laid over that."""
    require_sandbox()
    run_env = dict(os.environ)
    run_env["WINEDEBUG"] = "-all,+relay" if relay else "-all"
    run_env.pop("DISPLAY", None)
    if env:
        run_env.update(env)
    return run_env


def start_wine(command, env=None, stderr=None):
    """Starts a Wine program (command: its path and arguments) in the sandbox, as run_wine
    runs it, and returns at once: a subprocess.Popen."""
    return subprocess.Popen(own_resolver.wrapped(["wine", *command]), stdout=subprocess.DEVNULL,
                            stderr=stderr, env=wine_environment(env=env))


def run_wine(command, relay=False, env=None, cwd=None, timeout=TIMEOUT):
    """Runs a Wine program (command: its path and arguments) in the sandbox with no display,
    WINEDEBUG=-all or, with relay, -all,+relay; env is laid over that. A Run, whose standard
    error is kept either way."""
    run_env = wine_environment(relay, env)
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        proc = subprocess.run(own_resolver.wrapped(["wine", *command]), stdout=out,
                              stderr=err, env=run_env, cwd=cwd, timeout=timeout)
        out.seek(0)
        err.seek(0)
        output = out.read().decode("latin-1")
        stderr = err.read().decode("latin-1").replace("\r", "")
    return Run(proc.returncode, output, stderr)


def run_host(dll, messages=(), options=(), host="varnok-host", relay=False, env=None, cwd=None,
             timeout=TIMEOUT):
    """Runs the stand-in host: options, then dll, then the message files (Windows paths)."""
    command = [program_path(host), *options, winpath(dll), *messages]
    return run_wine(command, relay=relay, env=env, cwd=cwd, timeout=timeout)


def run_try(args, cwd=None, env=None, relay=False, program=None):
    """Runs varnok-try with args: the built one, or the program at that Linux path (another
    build, or a copy beside a DLL). A Run."""
    return run_wine([program or program_path("varnok-try"), *args], relay=relay, env=env,
                    cwd=cwd)
