#!/usr/bin/env python3
"""The layers' libraries keep the layers at link time: a call planted in the
skins or display layer into the application core, or into the application
windows above it, fails to link each test program of those layers, while
the same program links without it.

Usage: LayerLinksTest.py BUILD_FOLDER NINJA [-v]   (a build whose tests are built)

Each test program's own link command (from the build's ninja file) is run
again into a scratch file, once as it stands and once with the program's
own objects swapped for the planted ones, whose functions call functions
of the higher layers, as files of the lower layer that reached upward
would: the program's libraries decide what resolves, and a link that
lacks a symbol stops before it writes anything, so one link shows every
planted call's refusal at a fraction of a whole program's cost."""
import functools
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


@functools.cache
def lower_programs():
    # Each ninja run reads the whole build file again: asked once.
    targets = (line.split(":")[0] for line in ninja("-t", "targets", "all").splitlines())
    return tuple(sorted(t for t in targets if LOWER_PROGRAMS.match(t)))


@functools.cache
def link_commands():
    """Each lower program's link command as a list of arguments, from one
    ninja run that prints the last command of each."""
    commands = {}
    for line in ninja("-t", "commands", "-s", *lower_programs()).splitlines():
        arguments = shlex.split(line.removeprefix(": && ").removesuffix(" && :"))
        if "-o" in arguments:
            commands[arguments[arguments.index("-o") + 1]] = arguments
    return commands


def link_command(program):
    """The program's link command as a list of arguments."""
    return link_commands()[program]


def own_object(program, argument):
    """Whether a link argument is one of the program's own objects (those
    its folder compiled), not a library it links."""
    return argument.endswith(".o") and f"/CMakeFiles/{os.path.basename(program)}.dir/" in argument


def relink(arguments, program, scratch, planted=None):
    """Runs the program's link command into the scratch folder; with
    planted objects, they stand in for the program's own objects."""
    arguments = list(arguments)
    if planted is not None:
        arguments = [a for a in arguments if not own_object(program, a)]
    at = arguments.index("-o")
    arguments[at + 1] = os.path.join(scratch, os.path.basename(program))
    arguments[at:at] = list(planted or ())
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
        objects = [planted for planted, _ in self.planted.values()]
        for program in lower_programs():
            arguments = link_command(program)
            with self.subTest(program=program):
                self.assertTrue(any(own_object(program, a) for a in arguments), arguments)
                self.assertEqual(relink(arguments, program, self.scratch).returncode, 0)
                linked = relink(arguments, program, self.scratch, objects)
                self.assertNotEqual(linked.returncode, 0)
            # The linker names every symbol it lacks, so each planted call
            # shows its own refusal.
            for layer, (_, missing) in self.planted.items():
                with self.subTest(program=program, layer=layer):
                    self.assertIn(missing, linked.stderr)


if __name__ == "__main__":
    BUILD = os.path.abspath(sys.argv.pop(1))
    NINJA = sys.argv.pop(1)
    unittest.main()
