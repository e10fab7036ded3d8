"""A Wine program run at a console, as a user at a console window runs it: a pseudo-terminal is
Wine's console, so that a program started on it alone has a console of its own (a double-click)
and one started by cmd shares cmd's (a command prompt). What the console showed is read with
its control sequences taken out, and Enter can be typed once a text shows."""
import os
import re
import select
import signal
import subprocess
import time

from .own_resolver import wrapped
from .sandbox import require_sandbox

# A console's control sequences, which Wine's console writes around the text.
CONTROL = re.compile(r"\x1b\[[0-9;?]*[A-Za-z]|\x1b\][^\x07]*\x07|\r")


def run_in_console(command, cwd, env=None, enter_after=None, timeout=60):
    """Runs a Wine command with a pseudo-terminal as its console, as a user at a console
    window would: when enter_after shows, checks that the program still runs a second later,
    then types Enter. Returns (exit status or None if it had to be stopped, the text shown,
    whether it was still running before Enter)."""
    require_sandbox()
    run_env = dict(os.environ, WINEDEBUG="-all")
    run_env.pop("DISPLAY", None)
    run_env.update(env or {})
    master, slave = os.openpty()
    proc = subprocess.Popen(wrapped(["wine", *command]), stdin=slave, stdout=slave,
                            stderr=slave, cwd=cwd, env=run_env, start_new_session=True)
    os.close(slave)
    shown, waited, answered = b"", None, False
    deadline = time.monotonic() + timeout
    try:
        while time.monotonic() < deadline:
            ready, _, _ = select.select([master], [], [], 0.2)
            if ready:
                try:
                    chunk = os.read(master, 65536)
                except OSError:         # the console closed: the program ended
                    break
                if not chunk:
                    break
                shown += chunk
            elif proc.poll() is not None:
                break
            text = CONTROL.sub("", shown.decode("utf-8", "replace"))
            if enter_after and not answered and enter_after in text:
                time.sleep(1)
                waited = proc.poll() is None
                os.write(master, b"\r")
                answered = True
        status = proc.wait(timeout=max(1, deadline - time.monotonic()))
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.wait()
        status = None
    finally:
        os.close(master)
    return status, CONTROL.sub("", shown.decode("utf-8", "replace")), waited
