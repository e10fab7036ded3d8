"""End-to-end tests of the starter zone list and the test message of the release, read by the
real varnok.dll as a user gets them (CR LF line ends): the list as shipped switches nothing on,
deleting the '#' of a zone line switches on exactly that zone, and the test message is checked
for its one address, the test entry, which every test zone lists; and the readme's first
steps typed as written in a folder laid out as the zip's, where the lines the readme quotes
are the ones varnok-try prints."""
import os
import re
import shutil
import unittest

import harness

PACKAGING = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging")


def as_released(name):
    with open(os.path.join(PACKAGING, name), "rb") as f:
        return f.read().replace(b"\n", b"\r\n")


class ReleaseTextsTest(harness.PluginTestCase):

    def test_starter_list_and_test_message(self):
        shipped = as_released("varnok.rbl")
        # The zone lines, switched off by the '#' that begins them (their names are pinned by
        # tests/docs): deleting it is all a user does to switch a list on.
        starter = [z.decode() for z in re.findall(rb"^#([a-z0-9.-]+)\r$", shipped, re.M)]
        self.assertEqual(len(starter), 4, "starter zones: got %r" % starter)
        switched_on = re.sub(rb"^#([a-z0-9.-]+\r)$", rb"\1", shipped, flags=re.M)
        # label, the zone list, the zones read, the hits of the test message. The starter
        # zones are not served in the sandbox, so their lookups miss.
        cases = [
            ("the starter list as shipped", shipped, [], []),
            ("the starter list, each zone's '#' deleted", switched_on, starter, []),
            ("the test zones", b"bl.test\r\nbl2.test\r\n", ["bl.test", "bl2.test"],
             ["2.0.0.127.bl.test", "2.0.0.127.bl2.test"]),
        ]
        for label, rbl, zones, hits in cases:
            with self.subTest(label):
                folder = self.folder(rbl=rbl)
                message = folder.message("test-listed.eml", as_released("test-listed.eml"))
                run = folder.run([message])
                want_log = [b"RBL: " + z.encode() for z in zones] + [b"check: 127.0.0.2"]
                self.same("log", folder.log_texts(), want_log)
                self.same("blocks", run.blocks(), [harness.expected_block(hits)])

    def test_readme_first_steps(self):
        # The zone the readme has the user switch on is not served in the sandbox: bl.test,
        # which is, stands in for it, in the list and in the lines the readme quotes.
        readme = as_released("README.txt").decode("ascii").replace("\r\n", "\n")
        zone = re.search(r'for example "#([a-z0-9.-]+)"', readme).group(1)
        steps = readme.split("\nFirst steps")[1].split("\nvarnok-try in a command prompt")[0]
        quoted = [line.replace(zone, "bl.test") for line in
                  re.findall(r"^ {7}(zone \S+: \S+|X-Varnok-Hit: \S+)$", steps, re.M)]
        commands = re.findall(r"^ {4}(varnok-try \S+)$", steps, re.M)
        self.assertEqual((len(quoted), commands),
                         (2, ["varnok-try --zones", "varnok-try test-listed.eml"]))
        shipped = as_released("varnok.rbl")
        switched_on = shipped.replace(b"\n#" + zone.encode() + b"\r", b"\nbl.test\r")
        self.assertNotEqual(switched_on, shipped, "no line #" + zone)
        # label, the zone list, what each command must print among its lines
        cases = [("as shipped", shipped, ["0 zones read: the plug-in would check nothing"]),
                 ("the readme's zone switched on", switched_on, quoted)]
        for label, rbl, shown in cases:
            with self.subTest(label):
                folder = self.folder(rbl=rbl)
                folder.write("test-listed.eml", as_released("test-listed.eml"))
                program = os.path.join(folder.dir, "varnok-try.exe")
                shutil.copyfile(harness.program_path("varnok-try"), program)
                lines = []
                for command in commands:
                    run = harness.run_try(command.split()[1:], cwd=folder.dir,
                                          program=program)
                    lines += run.output_lines()
                self.assertEqual([l for l in shown if l not in lines], [], "\n".join(lines))


if __name__ == "__main__":
    unittest.main()
