#!/usr/bin/env python3
"""The layers' libraries keep the layers at link time: a call planted in the
skins or display layer into the application core, or into the application
windows above it, fails to link each test program of those layers, while
the same program links without it.

Usage: LayerLinksTest.py BUILD_FOLDER NINJA [-v]   (a build whose tests are built)

Each test program's own link command (from the build's ninja file) is run
again into a scratch file, once as it stands and once with one more object
whose function calls a function of a higher layer, as a file of the lower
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
# The layers whose test programs must carry neither the application core
# nor the application windows.
LOWER_PROGRAMS = re.compile(r"^tests/test_(skins|display)_\w+$")

# Per higher layer: a file of a lower layer calling into it, and the name
# the linker reports missing.
PLANTED = {
    "app": ("""
void SetQuitting(bool quitting);
void PlantedCallIntoTheCore() { SetQuitting(false); }
""", "SetQuitting(bool)"),
    "windows": ("""
void InstallApplicationWindows();
void PlantedCallIntoTheWindows() { InstallApplicationWindows(); }
""", "InstallApplicationWindows()"),
}


def ninja(*arguments):
    return subprocess.run([NINJA, "-C", BUILD, *arguments], capture_output=True, text=True, check=True).stdout


def declared_lower_programs():
    """The test programs the lists under tests/skins/ and tests/display/
    declare, as the build's targets name them."""
    tests = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir)
    declared = set()
    for layer in ("skins", "display"):
        for folder, _, files in os.walk(os.path.join(tests, layer)):
            if "CMakeLists.txt" in files:
                with open(os.path.join(folder, "CMakeLists.txt")) as file:
                    declared.update(re.findall(r"twl_add_test_folder\(\s*(\w+)", file.read()))
    return {f"tests/{name}" for name in declared}


def lower_programs():
    targets = (line.split(":")[0] for line in ninja("-t", "targets", "all").splitlines())
    return sorted(t for t in targets if LOWER_PROGRAMS.match(t))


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
        compiler = link_command(lower_programs()[0])[0]
        cls.planted = {}
        for layer, (text, missing) in PLANTED.items():
            source = os.path.join(cls.scratch, f"Planted_{layer}.cpp")
            with open(source, "w") as file:
                file.write(text)
            planted = os.path.join(cls.scratch, f"Planted_{layer}.o")
            subprocess.run([compiler, "-c", source, "-o", planted], check=True)
            cls.planted[layer] = (planted, missing)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_every_lower_program_is_found(self):
        programs = lower_programs()
        self.assertIn("tests/test_skins_skin", programs)
        self.assertIn("tests/test_display_regions", programs)
        self.assertIn("tests/test_display_fullscreen", programs)
        self.assertIn("tests/test_display_windows", programs)
        # A test program of these layers named otherwise would escape the
        # check unseen.
        self.assertLessEqual(declared_lower_programs(), set(programs))

    def test_a_call_into_a_higher_layer_fails_to_link(self):
        for program in lower_programs():
            with self.subTest(program=program):
                self.assertEqual(relink(program, self.scratch).returncode, 0)
            for layer, (planted, missing) in self.planted.items():
                with self.subTest(program=program, layer=layer):
                    linked = relink(program, self.scratch, [planted])
                    self.assertNotEqual(linked.returncode, 0)
                    self.assertIn(missing, linked.stderr)


if __name__ == "__main__":
    BUILD = os.path.abspath(sys.argv.pop(1))
    NINJA = sys.argv.pop(1)
    unittest.main()
