"""End-to-end test of what loading varnok.dll leaves in the mail client's process: no vectored
exception handler. Such a handler sees every exception of every thread of the host before the
host's own handlers do; a C++ runtime built on the posix thread model adds one at the front
of the list while the module loads, before DllMain, so even in a host that DllMain refuses.
Wine's relay trace shows each call that adds one, if its filter names the function."""
import re
import unittest

import harness
from harness import LISTED

ADDERS = ["ntdll.RtlAddVectoredExceptionHandler", "kernel32.AddVectoredExceptionHandler"]


def relay_include(trace):
    """The functions of the relay trace's RelayInclude filter, as Wine reports it at start."""
    m = re.search(r'trace:relay:load_list L"RelayInclude" = L"([^"]*)"', trace)
    return m.group(1).split(";") if m else []


class HostProcessTest(harness.PluginTestCase):

    def test_load_adds_no_vectored_handler(self):
        # An accepted load with a check and the unload, and a load that DllMain refuses.
        cases = [("accepted", "varnok-host", "2.00.06", "ok"),
                 ("refused", "varnok-host-required", "2.00.06", "refused, error 1114")]
        for label, host, version, want_load in cases:
            with self.subTest(label):
                folder = self.folder(rbl="bl.test\n")
                message = folder.message("listed.eml", LISTED)
                run = folder.run([message], ["--version-text", version], host=host,
                                 relay=True)
                self.same("load", run.lines("load: "), [want_load])
                # Without the functions in the filter no call would show, whatever the DLL does.
                self.same("adders in the relay filter",
                          [a for a in ADDERS if a in relay_include(run.stderr)], ADDERS)
                calls = [line for line in run.stderr.split("\n")
                         if re.search(r":Call (%s)\(" % "|".join(map(re.escape, ADDERS)), line)]
                self.same("calls adding a vectored exception handler", calls, [])


if __name__ == "__main__":
    unittest.main()
