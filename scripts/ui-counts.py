#!/usr/bin/env python3
"""Prints how much of the program reaches through the user interface object.

Usage: scripts/ui-counts.py [ROOT]   (ROOT: the checkout, default: this script's)

One line per figure, `NAME VALUE`:
  members       member functions CUserInterface declares (constructors,
                destructor and static ones included; deleted ones not)
  constructors  its constructors, the deleted copy left out
  forwarders    members whose body is one call handed on to a part
                (`{ return m_Part.F(...); }`, `{ m_Part.F(...); }`, or to
                a part's static function)
  accessors     members that hand out a whole subsystem
  window-files  files under windows/ that take a `CUserInterface&`
  window-calls  distinct members of it that files under windows/ call
  owner-parts   headers of its parts (app/ui/) that keep the whole object
The figures are read from the text of the sources, by the shapes this
code is written in; a change of shape may need a change here.
"""
import os
import re
import sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
HEADER = os.path.join(ROOT, "app", "ui", "UserInterface.h")

# A subsystem the user interface could hand out: the types of the
# program's subsystems.
SUBSYSTEM_TYPES = (
    "CSystem", "CApplicationWindows", "CFileSystem", "CHostEnvironment", "CPlugInRegistry", "CDataSystem",
    "CPlayerSystem", "CControlWindowSystem", "CVisualizerSystem", "CFileIdentifierSystem", "CFileFilterSystem",
    "CFileObjectEnumerationSystem", "CPlayListFolderContentEnumerationSystem",
)


def read(path):
    with open(path, encoding="utf-8", errors="replace") as source:
        return source.read()


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def class_body(text, name):
    """The text between the braces of `class name ... {`."""
    match = re.search(r"\bclass\s+" + name + r"\b[^;{]*\{", text)
    if not match:
        return ""
    depth, start = 1, match.end()
    for index in range(start, len(text)):
        if text[index] == "{":
            depth += 1
        elif text[index] == "}":
            depth -= 1
            if depth == 0:
                return text[start:index]
    return text[start:]


def top_level_statements(body):
    """The class's members as statements: a declaration up to its `;`, or
    a definition up to the `}` closing its body; nested bodies kept whole."""
    statements, depth, current = [], 0, []
    for char in body:
        current.append(char)
        if char == "{":
            depth += 1
        elif char == "}":
            depth -= 1
            if depth == 0:
                statements.append("".join(current))
                current = []
        elif char == ";" and depth == 0:
            statements.append("".join(current))
            current = []
    return [" ".join(s.split()) for s in statements if s.strip()]


FUNCTION = re.compile(r"(~?[A-Za-z_]\w*)\s*\(")
ACCESS = re.compile(r"^(public|private|protected)\s*:\s*")


def member_functions(statements):
    members = []
    for statement in statements:
        statement = ACCESS.sub("", statement)
        head = statement.split("{")[0]
        if "= delete" in head or head.startswith(("struct ", "enum ", "class ", "using ", "friend ")):
            continue
        if "(" not in head or head.startswith("TWL_"):
            continue
        before_paren = head.split("(")[0]
        if "=" in before_paren:
            continue  # a field with an initialiser, such as `Windows m{...}`
        match = FUNCTION.search(head)
        if match and match.start() == len(before_paren.rstrip()) - len(match.group(1)):
            members.append((match.group(1), statement))
    return members


FORWARD = re.compile(r"\{\s*(return\s+)?(m_\w+|C\w+::)\s*\.?\s*\w+\([^;{}]*\);\s*\}$")


def main():
    body = class_body(strip_comments(read(HEADER)), "CUserInterface")
    members = member_functions(top_level_statements(body))
    names = {name for name, _ in members}
    constructors = [s for name, s in members if name == "CUserInterface"]
    forwarders = [s for _, s in members if "{" in s and FORWARD.search(s)]
    accessors = [
        s for _, s in members
        if "{" in s and re.match(r"^(" + "|".join(SUBSYSTEM_TYPES) + r")&\s", s.replace("static ", ""))
        and re.search(r"\{\s*return\s+[\w.>-]+;\s*\}$", s)
    ]

    window_files, window_calls = 0, set()
    call = re.compile(r"\b(?:ui|m_Ui|UserInterface\(\)|Ui\(\))\s*(?:\.|->)\s*(\w+)\s*\(")
    for folder, _, files in os.walk(os.path.join(ROOT, "windows")):
        for file in files:
            if not file.endswith((".h", ".cpp")):
                continue
            text = strip_comments(read(os.path.join(folder, file)))
            if re.search(r"\bCUserInterface\s*&", text):
                window_files += 1
                window_calls.update(name for name in call.findall(text) if name in names)
            window_calls.update(name for name in re.findall(r"\bCUserInterface::(\w+)\s*\(", text) if name in names)

    owner_parts = 0
    for file in sorted(os.listdir(os.path.join(ROOT, "app", "ui"))):
        if not file.endswith(".h") or file == "UserInterface.h":
            continue
        text = strip_comments(read(os.path.join(ROOT, "app", "ui", file)))
        if re.search(r"\bCUserInterface\s*[&*]\s*m_\w+\s*[;={]", text):
            owner_parts += 1

    print(f"members {len(members)}")
    print(f"constructors {len(constructors)}")
    print(f"forwarders {len(forwarders)}")
    print(f"accessors {len(accessors)}")
    print(f"window-files {window_files}")
    print(f"window-calls {len(window_calls)}")
    print(f"owner-parts {owner_parts}")


if __name__ == "__main__":
    main()
