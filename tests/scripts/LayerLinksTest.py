#!/usr/bin/env python3
"""The layers' libraries keep the layers at link time: a call planted in the
skins or display layer into the application core, or into the application
windows above it, fails to link each test program of those layers, while
the same program links without it.

Usage: LayerLinksTest.py BUILD_FOLDER NINJA [-v]   (a build whose tests are built)

Each test program's own link command (from the build's ninja file) is run
again into a scratch file without the program's own objects, once as it
stands and once with the planted objects in their place, whose functions
call functions of the higher layers, as files of the lower layer that
reached upward would: the program's libraries decide what resolves, and a
link that lacks a symbol stops before it writes anything, so one link
shows every planted call's refusal. Programs whose commands differ only in
their own objects and output link the same libraries in the same order,
so their link set is run once for all of them."""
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
class CApplicationWindows;
CApplicationWindows& ApplicationWindowMakers();
void PlantedCallIntoTheWindows() { ApplicationWindowMakers(); }
""", "ApplicationWindowMakers()"),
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


def link_set(program):
    """The program's link command without its own objects and with its
    output left blank: what decides which symbols resolve."""
    arguments = [a for a in link_command(program) if not own_object(program, a)]
    arguments[arguments.index("-o") + 1] = ""
    return tuple(arguments)


def link_sets():
    """Each distinct link set with the lower programs that link it."""
    sets = {}
    for program in lower_programs():
        sets.setdefault(link_set(program), []).append(program)
    return sets


def relink(arguments, output, planted=()):
    """Runs a link set into the output, the planted objects in place of the
    program's own."""
    arguments = list(arguments)
    at = arguments.index("-o")
    arguments[at + 1] = output
    arguments[at:at] = list(planted)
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
        for number, (arguments, programs) in enumerate(link_sets().items()):
            output = os.path.join(self.scratch, f"linkset{number}")
            alone = relink(arguments, output)
            linked = relink(arguments, output, objects)
            for program in programs:
                with self.subTest(program=program):
                    self.assertTrue(any(own_object(program, a) for a in link_command(program)), link_command(program))
                    self.assertEqual(alone.returncode, 0, alone.stderr)
                    self.assertNotEqual(linked.returncode, 0)
                # The linker names every symbol it lacks, so each planted
                # call shows its own refusal.
                for layer, (_, missing) in self.planted.items():
                    with self.subTest(program=program, layer=layer):
                        self.assertIn(missing, linked.stderr)


if __name__ == "__main__":
    BUILD = os.path.abspath(sys.argv.pop(1))
    NINJA = sys.argv.pop(1)
    unittest.main()
