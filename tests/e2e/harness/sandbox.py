"""The end-to-end tests' guard: nothing here runs a Wine program, or mounts, outside the DNS
sandbox. The rule is the one every script's inner stage keeps, scripts/require-sandbox.sh,
run as it is rather than copied: the sandbox's marker set, and the loopback interface alone in
this process's network namespace."""
import functools
import os
import subprocess

TOP = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
GUARD = os.path.join(TOP, "scripts", "require-sandbox.sh")
HOW_TO_RUN = "scripts/run-in-wine-sandbox.sh ctest --test-dir build/win32 -R e2e"


@functools.lru_cache(maxsize=None)
def refusal(name="end-to-end tests", mark="1"):
    """Why the guard refuses to go on here, said as name, or None where it goes on; mark is
    the marker it wants ("making" in the stage that makes the sandbox). Asked once a process:
    its network namespace and its marker do not change under it."""
    guard = subprocess.run(["bash", "-c", '. "$0" "$1" "$2"', GUARD, name, mark],
                           stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, text=True)
    if guard.returncode == 0:
        return None
    return guard.stderr.strip() or "%s ended with status %d" % (GUARD, guard.returncode)


def require_sandbox():
    """Refuses to go on anywhere a lookup could leave the machine."""
    refused = refusal()
    if refused:
        raise RuntimeError(refused + "; run the tests with: " + HOW_TO_RUN)
