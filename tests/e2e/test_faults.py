"""Fault tests of the real varnok.dll in the stand-in host: no DNS server, a server that never
answers, the DNS server gone between two messages of one load, and files at load that cannot
be opened (log, zone list, a module name cut short). The plug-in must load, say what it must,
and carry on: every failed lookup a miss, every block exact, the host never brought down.
The lookup faults' runs ask a resolver of the test's own (harness.resolver)."""
import contextlib
import os
import shutil
import time
import unittest

import harness

RESOLVER_TIMEOUT = 1        # seconds a try of the resolvers of these tests waits, one try

LOG_BOX = (0, "Can't open logfile.", "Varnok Error", 0)        # no owner, MB_OK
RBL_BOX = (0, "Can't open RBL List File.", "Varnok Error", 0)

TWO_LISTED = (b"Received: from a ([127.0.0.2])\r\nReceived: from b ([10.20.30.40])\r\n\r\n"
              b"body\r\n")
LISTED_NAMES = ["2.0.0.127.bl.test", "2.0.0.127.bl2.test",
                "40.30.20.10.bl.test", "40.30.20.10.bl2.test"]
LISTED_CHECKS = [b"check: 127.0.0.2", b"check: 10.20.30.40"]
ZONES = "bl.test\nbl2.test\n"
FOLDER = "varnok.log stays an empty folder"
NO_HITS = harness.expected_block([])


class FaultTest(harness.PluginTestCase):

    def survived(self, run, messages):
        """The host ran every message and unloaded the plug-in: nothing crashed."""
        self.same("exit status", run.returncode, 0)
        self.same("load", run.lines("load: "), ["ok"])
        self.same("actions", run.lines("action: "), ["8"] * messages)
        self.same("results", run.lines("result: "), ["1"] * messages)
        self.same("messages", run.lines("messages: "), [str(messages)])
        self.same("unload", run.lines("unload: "), ["ok"])


class LookupFaults(FaultTest):
    """Every failed lookup counts as a miss; the call still returns, with the exact block."""

    def run_listed(self, folder):
        message = folder.message("m.eml", TWO_LISTED)
        start = time.monotonic()
        run = folder.run([message], relay=True)
        return run, time.monotonic() - start

    def check_misses(self, folder, run):
        self.survived(run, 1)
        self.same("blocks", run.blocks(), [NO_HITS])
        self.same("lookups", run.socket_rounds(), [harness.expected_round(LISTED_NAMES)])
        self.same("log", folder.log_texts(), [b"RBL: bl.test", b"RBL: bl2.test"] + LISTED_CHECKS)
        self.same("message boxes", run.message_boxes(), [])

    def test_no_server(self):
        # Nothing listens on the address: each query is refused at once.
        folder = self.folder(rbl=ZONES)
        with harness.no_dns_server(RESOLVER_TIMEOUT):
            run, seconds = self.run_listed(folder)
        self.check_misses(folder, run)
        print("\nno server: %d lookups in %.2f s" % (len(LISTED_NAMES), seconds))
        self.assertLess(seconds, 30, "seconds for lookups that are refused")

    def test_server_never_answers(self):
        # Each lookup waits the resolver's time-out and then counts as a miss; the lookups
        # are made one after another, so the call takes about their sum.
        folder = self.folder(rbl=ZONES)
        with harness.resolver({"": harness.SILENT}, RESOLVER_TIMEOUT) as server:
            run, seconds = self.run_listed(folder)
        self.check_misses(folder, run)
        asked = list(dict.fromkeys(server.names()))
        self.same("names the server was asked, in order", asked, LISTED_NAMES)
        bound = len(LISTED_NAMES) * RESOLVER_TIMEOUT
        print("\nserver that never answers: %d lookups in %.2f s; %d queries reached it; "
              "the resolver's bound is %d x %d s x 1 attempt = %d s"
              % (len(LISTED_NAMES), seconds, len(server.queries), len(LISTED_NAMES),
                 RESOLVER_TIMEOUT, bound))
        self.assertLess(seconds, 3 * bound + 10, "seconds, against about %d s" % bound)

    def test_server_gone_between_messages(self):
        # The first query of the second message is the sign that the first message is done:
        # the server goes away then, before it answers that query, as a DNS server that is
        # shut down. The host reads all its message files before the load, so a message file
        # cannot hold it up; this needs no sleep and no race.
        folder = self.folder(rbl="bl.test\n")
        first = folder.message("first.eml", b"Received: from a ([127.0.0.2])\r\n\r\n")
        second = folder.message("second.eml", b"Received: from b ([10.20.30.40])\r\n"
                                b"Received: [127.0.0.2]\r\n\r\n")

        def on_query(name):
            if name == "40.30.20.10.bl.test":
                server.go_away()

        with harness.resolver(on_query=on_query) as server:
            run = folder.run([first, second], relay=True)
        self.same("names the server was asked", server.names(),
                  ["2.0.0.127.bl.test", "40.30.20.10.bl.test"])
        self.survived(run, 2)
        self.same("blocks", run.blocks(),
                  [harness.expected_block(["2.0.0.127.bl.test"]), NO_HITS])
        self.same("lookups", run.socket_rounds(),
                  [harness.expected_round(["2.0.0.127.bl.test"]),
                   harness.expected_round(["40.30.20.10.bl.test", "2.0.0.127.bl.test"])])
        self.same("log", folder.log_texts(),
                  [b"RBL: bl.test", b"check: 127.0.0.2", b"check: 10.20.30.40",
                   b"check: 127.0.0.2"])


def run_found_on_path(folder, messages):
    """Runs the stand-in host on the bare name varnok.dll, found in folder through Wine's
    PATH: the way to a module whose full name is longer than LoadLibraryA takes."""
    return harness.run_wine([harness.program_path(), "varnok.dll", *messages], relay=True,
                            env={"WINEPATH": harness.winpath(folder)}, cwd="/", timeout=120)


class LoadFaults(FaultTest):
    """Files at load that cannot be opened: the box says which, and the load goes on."""

    def test_files_that_cannot_be_opened(self):
        earlier = b"2001/02/03 04:05:06 check: 192.0.2.1\r\n"

        def log_is_folder(folder):
            os.mkdir(folder.log_path)
            return contextlib.nullcontext()

        def rbl_is_folder(folder):
            os.remove(folder.rbl_path)
            os.mkdir(folder.rbl_path)
            return contextlib.nullcontext()

        def both_folders(folder):
            log_is_folder(folder)
            return rbl_is_folder(folder)

        def read_only_with_log(folder):
            folder.write("varnok.log", earlier)
            return harness.read_only(folder.dir)

        # label, what is done to the folder (its zone list names bl.test and bl2.test) and the
        # context the run goes in, the boxes in order, varnok.log afterwards (FOLDER: still an
        # empty folder; bytes: the file's exact bytes; a list: its entries' texts), the block
        cases = [
            ("varnok.log is a folder", log_is_folder, [LOG_BOX], FOLDER,
             harness.expected_block(LISTED_NAMES)),
            ("folder read-only, the log of an earlier run kept", read_only_with_log, [LOG_BOX],
             earlier, harness.expected_block(LISTED_NAMES)),
            ("varnok.rbl is a folder", rbl_is_folder, [RBL_BOX], LISTED_CHECKS * 2, NO_HITS),
            ("both are folders", both_folders, [LOG_BOX, RBL_BOX], FOLDER, NO_HITS),
        ]
        for label, change, boxes, log, block in cases:
            with self.subTest(label):
                folder = self.folder(rbl=ZONES)
                messages = [folder.message("m.eml", TWO_LISTED)] * 2
                with change(folder):
                    run = folder.run(messages, relay=True)
                self.survived(run, 2)
                self.same("message boxes", run.message_boxes(), boxes)
                self.same("blocks", run.blocks(), [block] * 2)
                if log is FOLDER:
                    self.assertTrue(os.path.isdir(folder.log_path), "varnok.log, a folder")
                    self.same("varnok.log's content", os.listdir(folder.log_path), [])
                elif isinstance(log, bytes):
                    self.same("the earlier log", folder.log(), log)
                else:
                    self.same("log", folder.log_texts(), log)

    def test_module_name_cut_short(self):
        # A module of 264 characters, found on the PATH. Its name is read as 259 characters,
        # "...\varno", which has no dot: ".rbl" and ".log" are appended to it. That zone list
        # does not exist (the box says so) and the log goes to varno.log beside the module.
        # /tmp, since a dot in the sandbox's temporary folder would be the last one.
        folder = self.dotless_folder(parent="/tmp")
        where = harness.deep_folder(folder.dir, 264 - len("\\varnok.dll"))
        shutil.move(folder.dll, os.path.join(where, "varnok.dll"))
        with open(os.path.join(where, "varnok.rbl"), "w") as f:
            f.write(ZONES)
        run = run_found_on_path(where, [folder.message("m.eml", TWO_LISTED)])
        self.survived(run, 1)
        self.same("message boxes", run.message_boxes(), [RBL_BOX])
        self.same("blocks", run.blocks(), [NO_HITS])
        self.same("files beside the module", sorted(os.listdir(where)),
                  ["varno.log", "varnok.dll", "varnok.rbl"])
        with open(os.path.join(where, "varno.log"), "rb") as f:
            self.same("varno.log", harness.split_log(f.read()), LISTED_CHECKS)


if __name__ == "__main__":
    unittest.main()
