#!/usr/bin/env python3
"""The layers' libraries keep the layers at link time: a call planted in the
skins or display layer into the application core fails to link each test
program of those layers, while the same program links without it.

Usage: LayerLinksTest.py BUILD_FOLDER NINJA [-v]   (a build whose tests are built)

Each test program's own link command (from the build's ninja file) is run
again into a scratch file, once as it stands and once with one more object
whose function calls the user interface's accessor, as a file of the lower
layer that reached upward would."""
import os
import re
import shlex
import subprocess
import sys
import tempfile
import unittest

BUILD = None
NINJA = "ninja"
# The layers whose test programs must not carry the application core.
LOWER_PROGRAMS = re.compile(r"^tests/test_(skins|display)_\w+$")
# This one drives the display through the user interface and links the
# core on purpose; it cannot show an upward call.
LINK_THE_CORE = {"tests/test_display_windows"}

PLANTED = """
class CUserInterface;
CUserInterface& GetUserInterface();
void PlantedCallIntoTheCore() { GetUserInterface(); }
"""


def ninja(*arguments):
    return subprocess.run([NINJA, "-C", BUILD, *arguments], capture_output=True, text=True, check=True).stdout


def lower_programs():
    targets = (line.split(":")[0] for line in ninja("-t", "targets", "all").splitlines())
    return sorted(t for t in targets if LOWER_PROGRAMS.match(t) and t not in LINK_THE_CORE)


def link_command(program):
    """The program's link command as a list of arguments."""
    command = ninja("-t", "commands", program).splitlines()[-1]
    command = command.removeprefix(": && ").removesuffix(" && :")
    return shlex.split(command)


def relink(program, scratch, extra_objects=()):
    arguments = link_command(program)
    at = arguments.index("-o")
    arguments[at + 1] = os.path.join(scratch, os.path.basename(program))
    arguments[at:at] = list(extra_objects)
    return subprocess.run(arguments, cwd=BUILD, capture_output=True, text=True)


class LayerLinksTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.scratch = cls.folder.name
        source = os.path.join(cls.scratch, "Planted.cpp")
        with open(source, "w") as file:
            file.write(PLANTED)
        cls.planted = os.path.join(cls.scratch, "Planted.o")
        compiler = link_command(lower_programs()[0])[0]
        subprocess.run([compiler, "-c", source, "-o", cls.planted], check=True)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_every_lower_program_is_found(self):
        programs = lower_programs()
        self.assertIn("tests/test_skins_skin", programs)
        self.assertIn("tests/test_display_regions", programs)
        self.assertIn("tests/test_display_fullscreen", programs)

    def test_a_call_into_the_core_fails_to_link(self):
        for program in lower_programs():
            with self.subTest(program=program):
                self.assertEqual(relink(program, self.scratch).returncode, 0)
                planted = relink(program, self.scratch, [self.planted])
                self.assertNotEqual(planted.returncode, 0)
                self.assertIn("GetUserInterface()", planted.stderr)


if __name__ == "__main__":
    BUILD = os.path.abspath(sys.argv.pop(1))
    NINJA = sys.argv.pop(1)
    unittest.main()
