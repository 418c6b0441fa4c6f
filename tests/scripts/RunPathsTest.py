#!/usr/bin/env python3
"""Every program and library of the program folder finds its own libraries
beside itself (or, a plug-in, in the folder above) and nowhere else: each
element of its run-time search path starts at its own place ($ORIGIN). An
empty element is the current folder to the loader, so a library planted
where the user starts twl from would be loaded; an absolute one is a
folder of the machine the program was built on.

Usage: RunPathsTest.py PROGRAM_FOLDER [-v]"""
import os
import subprocess
import sys
import unittest

FOLDER = None
# What the folder must hold for the check to mean anything.
SHIPPED = ("twl", "kilnar", "libtwlwin.so", "libtwlmedia.so", "PlugIns/Screevo.dll")
ELF_MAGIC = b"\x7fELF"


def elf_files():
    found = []
    for sub in ("", "PlugIns"):
        folder = os.path.join(FOLDER, sub)
        if not os.path.isdir(folder):
            continue
        for name in sorted(os.listdir(folder)):
            path = os.path.join(folder, name)
            if not os.path.isfile(path):
                continue
            with open(path, "rb") as file:
                if file.read(4) == ELF_MAGIC:
                    found.append(os.path.join(sub, name))
    return found


def search_paths(relative):
    """The RUNPATH and RPATH entries of the file's dynamic section, each
    split into its elements."""
    out = subprocess.run(["readelf", "-d", os.path.join(FOLDER, relative)], capture_output=True, text=True,
                         check=True).stdout
    paths = []
    for line in out.splitlines():
        if "(RUNPATH)" in line or "(RPATH)" in line:
            value = line[line.index("[") + 1:line.rindex("]")]
            paths.append(value.split(":"))
    return paths


class RunPaths(unittest.TestCase):
    def test_the_folder_holds_what_ships(self):
        files = elf_files()
        for name in SHIPPED:
            with self.subTest(name=name):
                self.assertIn(name, files)

    def test_each_search_path_starts_at_its_own_place(self):
        for name in elf_files():
            for elements in search_paths(name):
                for element in elements:
                    with self.subTest(name=name, element=element):
                        self.assertTrue(element == "$ORIGIN" or element.startswith("$ORIGIN/"),
                                        f"{name} searches {element!r} ({':'.join(elements)!r})")


if __name__ == "__main__":
    FOLDER = sys.argv.pop(1)
    unittest.main()
