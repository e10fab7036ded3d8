"""End-to-end tests of a plug-in that breaks the mail client's contract one way at a time: the
variants of tests/broken_plugin, each put in place of varnok.dll, in varnok-try (which must say
which break it met and end with status 1, even on a message with no hit) and in the stand-in
host (which must end with the status its usage text gives for that break). The variant that
keeps the contract is the control: the same run, status 0, no word of a break."""
import os
import shutil
import unittest

import harness
from harness import settings

# A message of no hit (harness.CLEAN): whatever the plug-in hands back, there is nothing to
# look up again.
NO_HIT = ["X-Varnok-HitCount: 0", "X-Varnok-HitFlag: 0"]

BROKE = "  the plug-in broke its contract with the mail client: "
ADVICE = "  Do not install this DLL: use the varnok.dll of the release."
NO_EXPORT = ("varnok.dll does not export BKC_OnOpenMail: it is no varnok plug-in, or a damaged "
             "one. Use the varnok.dll of the release.")

# variant; varnok-try's lines about it, its status; the rig's standard error ({dll}: the DLL
# as the rig was given it), its action code, its result, its status; whether the plug-in hands
# back the block of no hit (else it leaves the text pointer null)
CASES = [
    ("kept", [], 0, [], "8", "1", 0, True),
    ("action", [BROKE + "it set the action code 7, and the mail client adds the lines to the "
                "header only for 8.", ADVICE], 1,
     [], "7", "1", 0, True),
    ("result", [BROKE + "BKC_OnBeforeFilter returned 0, where it returns 1.", ADVICE], 1,
     [], "8", "0", 0, True),
    ("text", [BROKE + "it handed back no lines for the header (the text pointer was left "
              "null).", ADVICE], 1,
     [], "8", "1", 0, False),
    ("stack", [BROKE + "BKC_OnBeforeFilter took 16 bytes of arguments off the stack, where "
               "the mail client passes 12, which can crash the mail client.", ADVICE], 1,
     ["varnok-host: BKC_OnBeforeFilter removed 16 bytes of arguments, want 12"], "8", "1", 3,
     True),
    ("export", [NO_EXPORT], 1,
     ["varnok-host: {dll} does not export BKC_OnOpenMail"], "8", "1", 3, True),
]


def said_of_contract(lines):
    """varnok-try's lines about the plug-in's contract: a break, the advice, a missing export."""
    return [l for l in lines if l.startswith(BROKE) or l == ADVICE or " does not export " in l]


class ContractTest(harness.TryTestCase):

    def broken_folder(self, variant):
        """A plug-in folder whose varnok.dll is the variant, with a zone list beside it."""
        folder = self.folder(rbl="bl.test\n")
        shutil.copyfile(os.path.join(settings.BROKEN_DIR, "broken-%s.dll" % variant), folder.dll)
        return folder

    def test_varnok_try(self):
        for variant, said, status, _, _, _, _, block in CASES:
            with self.subTest(variant):
                folder = self.broken_folder(variant)
                message = folder.message("m.eml", harness.CLEAN)
                got_status, lines = self.dry_run(folder, [message]).status_and_lines()
                self.same("what is said of the contract", said_of_contract(lines), said)
                self.same("exit status", got_status, status)
                if variant == "export":
                    # Refused at its load: no message is handed over.
                    self.assertNotIn("message: " + message, lines)
                elif block:
                    # The block is shown all the same, after what is said of the break.
                    self.same("the last lines", lines[-2:], NO_HIT)
                else:
                    # Nothing handed back, nothing to show: what is said of the break ends it.
                    self.same("the last lines", lines[-len(said):], said)
                    self.assertFalse([l for l in lines if l.startswith("X-Varnok-")])

    def test_rig(self):
        for variant, _, _, errors, action, result, status, block in CASES:
            with self.subTest(variant):
                folder = self.broken_folder(variant)
                # The rig says the break on its standard error.
                run = folder.run([folder.message("m.eml", harness.CLEAN)])
                said = [l for l in run.stderr.split("\n") if l.startswith("varnok-host: ")]
                dll = harness.winpath(folder.dll)
                self.same("standard error", said, [e.format(dll=dll) for e in errors])
                self.same("exit status", run.returncode, status)
                # The rig reports and goes on: every variant is loaded and handed the message.
                self.same("load", run.lines("load: "), ["ok"])
                self.same("action", run.lines("action: "), [action])
                self.same("result", run.lines("result: "), [result])
                if block:
                    self.same("blocks", run.blocks(), [harness.expected_block([])])
                else:
                    self.same("blocks", run.lines("block: "), ["(null)"])


if __name__ == "__main__":
    unittest.main()
