"""End-to-end tests of loading varnok.dll in the stand-in host: the host version gate, the
paths derived from the module's own file name, the zone list and log at load, the info
record, the idle callbacks, unload and reload, and one whole run from load to unload."""
import os
import re
import shutil
import unittest

import harness
from harness import LISTED

# The error a refused DllMain gives LoadLibraryA (ERROR_DLL_INIT_FAILED).
REFUSED = "refused, error 1114"

LISTED_BLOCK = harness.expected_block(["2.0.0.127.bl.test"])    # its block with bl.test

# Wine's file channel names every file a run opens; the relay trace still shows the boxes.
FILE_TRACE = {"WINEDEBUG": "-all,+relay,+file"}

RBL_BOX = (0, "Can't open RBL List File.", "Varnok Error", 0)   # owner 0, MB_OK

IDLE_CALLBACKS = [
    "BKC_OnStart", "BKC_OnExit", "BKC_OnMenuInit", "BKC_OnOpenFolder", "BKC_OnOpenMail",
    "BKC_OnEveryMinute", "BKC_OnOpenCompose", "BKC_OnOutgoing", "BKC_OnKeyDispatch",
    "BKC_OnRetrieve", "BKC_OnSend", "BKC_OnFinishRetrieve", "BKC_OnPlugInSetup",
    "BKC_OnDragDrop",
]


def opened_files(run):
    """The Windows paths of the files a run opened, in lower case, from the file channel."""
    names = re.findall(r'trace:file:CreateFileW L"([^"]*)"', run.stderr)
    return [n.replace("\\\\", "\\").lower() for n in names]


def file_state(path):
    """The bytes and modification time of a file, or None when it is missing."""
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return f.read(), os.stat(path).st_mtime_ns


def zone_list_and_decoy(module, rbl):
    """Writes the zone list the module must read, naming bl.test, at rbl, and a decoy
    varnok.rbl naming bl2.test beside the module, unless that is the same file."""
    decoy = os.path.join(os.path.dirname(module), "varnok.rbl")
    if decoy != rbl:
        with open(decoy, "w") as f:
            f.write("bl2.test\n")
    with open(rbl, "w") as f:
        f.write("bl.test\n")


def run_by_name(name, cwd, messages=(), host="varnok-host"):
    """Runs the stand-in host on a DLL name relative to cwd, as given: the only way to a
    module whose full name is longer than the 260 characters LoadLibraryA takes."""
    return harness.run_wine([harness.program_path(host), name, *messages], relay=True, cwd=cwd)


class LoadTest(harness.PluginTestCase):

    def check_load(self, run, want_ok, want_version_calls=1):
        """The load line, the version-calls line and the exit status of a one-load run."""
        self.same("load", run.lines("load: "), ["ok"] if want_ok else [REFUSED])
        self.same("version-calls", run.lines("version-calls: "), [str(want_version_calls)])
        self.same("exit status", run.returncode, 0 if want_ok else 1)

    def check_log(self, path, want):
        with open(path, "rb") as f:
            self.same("log", harness.split_log(f.read()), want)

    def check_listed(self, run, log_path):
        """A load that read the zone list naming bl.test, not the decoy, and then checked
        LISTED: no box, its block, and the log at log_path."""
        self.check_load(run, True)
        self.same("message boxes", run.message_boxes(), [])
        self.same("blocks", run.blocks(), [LISTED_BLOCK])
        self.check_log(log_path, [b"RBL: bl.test", b"check: 127.0.0.2"])

    def test_version_gate(self):
        # Text order, and only for texts of seven characters or fewer: 2.1 sorts after
        # 2.00.06; 2.00.05a and 1.0.0.00 would sort before it but are too long to compare.
        versions = [("2.00.05", True), ("2.00.06", False), ("2.1", False), ("", True),
                    ("2.00.05a", False), ("1.0.0.00", False)]
        # A host that exports BKA_SetStatus is accepted whatever its version.
        hosts = [("varnok-host", True), ("varnok-host-no-nextunread", True),
                 ("varnok-host-required", False)]
        for host, set_status in hosts:
            for version, short_and_older in versions:
                with self.subTest(host=host, version=version):
                    folder = self.folder(rbl="bl.test\n")
                    run = folder.run([], ["--version-text", version], host=host)
                    accepted = set_status or short_and_older
                    self.check_load(run, accepted)
                    if accepted:
                        self.check_log(folder.log_path, [b"RBL: bl.test"])
                    else:
                        self.assertFalse(os.path.exists(folder.log_path),
                                         "a log after a refused load")

    def test_refused_load_leaves_no_trace(self):
        # label, host, version text, BKA_GetVersion calls. A host lacking a required name is
        # refused before its version is asked for: the first name, BKA_ComposeMail (the first
        # after the optional BKA_SetStatus) and BKA_Connect, the last required one.
        refusals = [("version gate", "varnok-host-required", "2.1", 1),
                    ("no BKA_GetVersion", "varnok-host-no-getversion", "2.00.05", 0),
                    ("no BKA_ComposeMail", "varnok-host-no-composemail", "2.00.05", 0),
                    ("no BKA_Connect", "varnok-host-no-connect", "2.00.05", 0)]
        for label, host, version, version_calls in refusals:
            with self.subTest(label):
                folder = self.folder()      # no zone list: an accepted load would say so
                folder.write("varnok.log", b"2001/02/03 04:05:06 RBL: earlier.run\r\n")
                os.utime(folder.log_path, ns=(981173106 * 10**9, 981173106 * 10**9))
                before = file_state(folder.log_path)
                run = folder.run([folder.message("m.eml", LISTED)],
                                 ["--version-text", version], host=host, relay=True,
                                 env=FILE_TRACE)
                self.check_load(run, False, version_calls)
                self.same("the old log", file_state(folder.log_path), before)
                self.same("message boxes", run.message_boxes(), [])
                for path in (folder.log_path, folder.rbl_path):
                    self.assertNotIn(harness.winpath(path).lower(), opened_files(run),
                                     "files a refused load opened")

        # The last folder again with a host that is accepted, to show that the checks above
        # can fail: this load opens both files, shows the box and empties the old log.
        run = folder.run([], [], host="varnok-host", relay=True, env=FILE_TRACE)
        self.check_load(run, True)
        for path in (folder.log_path, folder.rbl_path):
            self.assertIn(harness.winpath(path).lower(), opened_files(run), "files the load opened")
        self.same("message boxes", run.message_boxes(), [RBL_BOX])
        self.same("the old log", folder.log(), b"")

    def test_paths_follow_the_module_name(self):
        # module path, then zone list and log, all relative to one folder. Each module's
        # folder also holds a varnok.rbl naming bl2.test, which must not be read.
        cases = [
            ("two dots: the last one is replaced",
             "varnok.new.dll", "varnok.new.rbl", "varnok.new.log"),
            ("a renamed copy", "other.dll", "other.rbl", "other.log"),
            ("no dot in the name, one in the folder: cut there",
             "plug.ins/varnok", "plug.rbl", "plug.log"),
            ("no dot at all: appended", "nodot/varnok", "nodot/varnok.rbl", "nodot/varnok.log"),
        ]
        for label, module, rbl, log in cases:
            with self.subTest(label):
                folder = self.dotless_folder()
                os.remove(folder.dll)
                module_path = os.path.join(folder.dir, module)
                os.makedirs(os.path.dirname(module_path), exist_ok=True)
                shutil.copyfile(harness.DLL, module_path)
                zone_list_and_decoy(module_path, os.path.join(folder.dir, rbl))
                # LoadLibraryA adds ".dll" to a name without a dot; a final dot stops it.
                name = module_path + ("" if "." in os.path.basename(module) else ".")
                run = harness.run_host(name, [folder.message("m.eml", LISTED)],
                                       host="varnok-host", relay=True, cwd=folder.dir)
                self.check_listed(run, os.path.join(folder.dir, log))
                logs = [os.path.relpath(os.path.join(d, n), folder.dir)
                        for d, _, names in os.walk(folder.dir)
                        for n in names if n.endswith(".log")]
                self.same("log files", logs, [log])

    def test_missing_zone_list(self):
        folder = self.folder()
        messages = [folder.message("a.eml", LISTED),
                    folder.message("b.eml", "Received: [10.20.30.40]\r\n\r\n")]
        run = folder.run(messages, [], host="varnok-host", relay=True)
        self.check_load(run, True)
        self.same("message boxes", run.message_boxes(), [RBL_BOX])
        self.same("blocks", run.blocks(), [harness.expected_block([])] * 2)
        self.check_log(folder.log_path, [b"check: 127.0.0.2", b"check: 10.20.30.40"])
        lookups = [c for c in run.socket_calls() if c[0] == "gethostbyname"]
        self.same("lookups with no zones", lookups, [])

    def test_info_record(self):
        description = bytes.fromhex(
            "52 42 4c 82 f0 8e 51 8f c6 82 b5 81 43 82 bb 82 cc 8c 8b 89 ca 82 f0 83 77 83"
            "62 83 5f 81 5b 82 c9 92 c7 89 c1 82 b5 82 dc 82 b7 81 44")
        # The record's version is the build's major and minor number: "0.1" for 0.1.0.
        version = ".".join(harness.project_version().split(".")[:2]).encode()
        # field, offset, size in the host's record, the text written there
        fields = [("name", 0, 80, b"Becky! Varnok plug-in"), ("vendor", 80, 80, b"Quillon"),
                  ("version", 160, 80, version), ("description", 240, 256, description)]
        folder = self.folder(rbl="bl.test\n")
        run = folder.run([], ["--info"])
        self.check_load(run, True)
        records = [bytes.fromhex(line) for line in run.lines("info: ")]
        self.same("info records", len(records), 2)
        self.assertEqual(records[1].hex(" "), records[0].hex(" "), "the second call's record")
        for label, offset, size, text in fields:
            with self.subTest(label):
                # the text, its NUL, and the host's 0xa5 left behind it
                want = text + b"\0" + b"\xa5" * (size - len(text) - 1)
                self.assertEqual(records[0][offset:offset + size].hex(" "), want.hex(" "))

    def test_idle_callbacks(self):
        folder = self.folder(rbl="bl.test\n")
        run = folder.run([], ["--callbacks"], relay=True)
        # Exit status 0 also says each callback took its arguments off the stack.
        self.check_load(run, True)
        self.same("callbacks", run.lines("callback "), ["%s: 0" % n for n in IDLE_CALLBACKS])
        self.same("message boxes", run.message_boxes(), [])

    def test_reload(self):
        folder = self.folder(rbl="bl.test\n")
        run = folder.run([folder.message("m.eml", LISTED)], ["--reload", "2"])
        self.same("exit status", run.returncode, 0)
        self.same("loads", run.lines("load: "), ["ok"] * 3)
        self.same("unloads", run.lines("unload: "), ["ok"] * 3)
        # Each load is a fresh module: it binds, and reads the zone list into an empty list.
        self.same("version-calls", run.lines("version-calls: "), ["1", "2", "3"])
        self.same("blocks", run.blocks(), [LISTED_BLOCK] * 3)
        # Each load empties the log: what is left is the last load's.
        self.check_log(folder.log_path, [b"RBL: bl.test", b"check: 127.0.0.2"])

    def test_whole_run(self):
        folder = self.folder(rbl="# two lists\nbl.test\nbl2.test\n")
        messages = [
            folder.message("both.eml", "Received: from a ([127.0.0.2])\r\n"
                                       "Received: from b ([10.20.30.40])\r\n\r\n192.0.2.1\r\n"),
            folder.message("each.eml", "Received: [192.0.2.1] [203.0.113.7]\r\n\r\n"),
            folder.message("none.eml", "Received: [192.0.2.99]\r\n\r\n"),
        ]
        run = folder.run(messages, [], host="varnok-host", relay=True)
        self.check_load(run, True)
        want = [
            harness.expected_block(["2.0.0.127.bl.test", "2.0.0.127.bl2.test",
                                    "40.30.20.10.bl.test", "40.30.20.10.bl2.test"]),
            harness.expected_block(["1.2.0.192.bl.test", "7.113.0.203.bl2.test"]),
            harness.expected_block([]),
        ]
        self.same("blocks", run.blocks(), want)
        self.same("actions", run.lines("action: "), ["8"] * 3)
        self.same("messages", run.lines("messages: "), ["3"])
        self.same("unload", run.lines("unload: "), ["ok"])
        self.same("message boxes", run.message_boxes(), [])
        self.check_log(folder.log_path, [
            b"RBL: bl.test", b"RBL: bl2.test", b"check: 127.0.0.2", b"check: 10.20.30.40",
            b"check: 192.0.2.1", b"check: 203.0.113.7", b"check: 192.0.2.99"])

    def test_long_module_path(self):
        # LoadLibraryA takes at most 260 characters: longer paths are refused before the
        # module runs (ERROR_FILENAME_EXCED_RANGE). At 260 the module name reading keeps 259
        # characters, which still end in "varnok." and so give the right paths.
        for length in (259, 260, 261, 300):
            with self.subTest(length=length):
                folder = self.folder()
                where = harness.deep_folder(folder.dir, length - len("\\varnok.dll"))
                dll = os.path.join(where, "varnok.dll")
                shutil.copyfile(harness.DLL, dll)
                with open(os.path.join(where, "varnok.rbl"), "w") as f:
                    f.write("bl.test\n")
                run = harness.run_host(dll, [folder.message("m.eml", LISTED)], relay=True)
                if length <= 260:
                    self.check_load(run, True)
                    self.same("blocks", run.blocks(), [LISTED_BLOCK])
                    self.check_log(os.path.join(where, "varnok.log"),
                                   [b"RBL: bl.test", b"check: 127.0.0.2"])
                else:
                    self.same("load", run.lines("load: "), ["refused, error 206"])
                    self.same("version-calls", run.lines("version-calls: "), ["0"])
                    self.same("exit status", run.returncode, 1)

    def test_module_name_longer_than_its_reading(self):
        # A name relative to a deep current folder loads a module whose full name is longer
        # than the 259 characters the module name reading keeps: the paths are derived from
        # those 259. Cut inside ".dll", the last dot is still the extension's; cut inside a
        # folder name, with no dot left, the extension is appended to what remains.
        # label, length of the current folder, the module's subfolder, the module's full
        # name length, the zone list and log relative to the current folder
        cases = [
            ("cut inside the extension", 240, "e" * 10, 262,
             "e" * 10 + "/varnok.rbl", "e" * 10 + "/varnok.log"),
            ("cut inside a folder name", 250, "e" * 30, 292, "e" * 8 + ".rbl", "e" * 8 + ".log"),
        ]
        for label, cwd_length, sub, full_length, rbl, log in cases:
            with self.subTest(label):
                folder = self.dotless_folder()
                cwd = harness.deep_folder(folder.dir, cwd_length)
                os.mkdir(os.path.join(cwd, sub))
                module = os.path.join(cwd, sub, "varnok.dll")
                shutil.copyfile(harness.DLL, module)
                self.same("module name length", len(harness.winpath(module)), full_length)
                zone_list_and_decoy(module, os.path.join(cwd, rbl))
                run = run_by_name(sub + "\\varnok.dll", cwd, [folder.message("m.eml", LISTED)])
                self.check_listed(run, os.path.join(cwd, log))


if __name__ == "__main__":
    unittest.main()
