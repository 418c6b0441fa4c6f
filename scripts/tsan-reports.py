#!/usr/bin/env python3
"""Judges the ThreadSanitizer logs of a scripts/tsan.sh run.

Usage: tsan-reports.py LOG_FOLDER

GLib and GStreamer are not instrumented: the atomics with which they hand a
buffer, an event or a message to another thread are invisible to the
sanitizer, so it reports races between two of their own threads. Such a
report is accepted only when it cannot touch anything of ours:
- every frame of each access stack (for a lock-order cycle: of each stack
  that takes a lock) lies in one of the libraries below, apart from the
  sanitizer's own interceptors and the C library's thread entry;
- the memory is the libraries' own: a heap block their code allocated, a
  global of theirs, or a block gone when one side is their own allocator
  call (never a stack, a block we allocated, or other unknown memory).
Every other report is printed whole and fails the run. A report names the
test whose body appears in its stacks, and the program that wrote it.
"""
import os
import re
import sys

# Modules whose own races are not ours to mend: GStreamer's core, its base
# libraries and its plug-ins (gstreamer-1.0/libgst*.so), GLib, GObject,
# GIO and GModule.
LIBRARY = re.compile(r"^(libgst[^/]*|libglib-2\.0|libgobject-2\.0|libgio-2\.0|libgmodule-2\.0)\.so")
# The sanitizer's interceptors and the C library's thread entry (start_thread,
# clone) sit at the top or the bottom of every stack; they are neither side.
PLUMBING = re.compile(r"^(libtsan\.so|libc\.so|ld-linux-x86-64\.so)")

FRAME = re.compile(r"^\s+#\d+ (.*) \(([^()+]+)\+0x[0-9a-f]+\)$")
UNKNOWN_FRAME = re.compile(r"^\s+#\d+ ")
ACCESS = re.compile(r"^  (Previous )?(atomic )?(read|write) of size \d+ at 0x[0-9a-f]+ by ", re.I)
LOCK_TAKEN = re.compile(r"^  Mutex M\d+ (acquired here while holding|previously acquired by the same thread here)")
GLOBAL = re.compile(r"^  Location is global '.*' of size \d+ at 0x[0-9a-f]+ \(([^()+]+)\+0x[0-9a-f]+\)$")
HEAP = re.compile(r"^  Location is heap block of size \d+ at 0x[0-9a-f]+ allocated by ")
ALLOCATOR_TOP = re.compile(r"^\s+#0 (free|malloc|calloc|realloc|posix_memalign|memalign|aligned_alloc|operator new|operator delete)\b")
TEST_BODY = re.compile(r"TestBody (\S+):(\d+) ")
KIND = re.compile(r"^WARNING: ThreadSanitizer: (.*) \(pid=\d+\)$")


def module_of(frame_line):
    """The module a stack frame lies in, or None when the sanitizer could
    not name one (code generated at run time)."""
    m = FRAME.match(frame_line)
    return os.path.basename(m.group(2)) if m else None


def split_stacks(lines):
    """The report's stacks as (heading, [frame lines]) in order."""
    stacks = []
    for line in lines:
        if UNKNOWN_FRAME.match(line) and stacks:
            stacks[-1][1].append(line)
        elif line.startswith("  ") and not line.startswith("    "):
            stacks.append((line, []))
        elif line.startswith("WARNING:"):
            stacks.append((line, []))
    return stacks


def is_library_stack(frames):
    """Whether a stack runs in the libraries alone (at least one frame of
    theirs, the rest plumbing)."""
    seen_library = False
    for frame in frames:
        module = module_of(frame)
        if module is None:
            return False
        if LIBRARY.match(module):
            seen_library = True
        elif not PLUMBING.match(module):
            return False
    return seen_library


def allocated_by_library(frames):
    """Whether the first caller below the allocator lies in the libraries."""
    for frame in frames:
        module = module_of(frame)
        if module is None:
            return False
        if PLUMBING.match(module):
            continue
        return bool(LIBRARY.match(module))
    return False


def memory_is_library(stacks, sides):
    for heading, frames in stacks:
        if not heading.startswith("  Location is"):
            continue
        g = GLOBAL.match(heading)
        if g:
            return bool(LIBRARY.match(os.path.basename(g.group(1))))
        if HEAP.match(heading):
            return allocated_by_library(frames)
        return False  # a stack, TLS or a descriptor: whose is not known
    # No location: the block is gone. It was the libraries' when one side
    # is their allocator call (a free racing with their last use, or a
    # block reused by their allocator).
    return any(frames and ALLOCATOR_TOP.match(frames[0]) for frames in sides)


def accepted(lines):
    kind = next((m.group(1) for m in map(KIND.match, lines) if m), "")
    stacks = split_stacks(lines)
    if kind.startswith("data race"):
        sides = [frames for heading, frames in stacks if ACCESS.match(heading)]
        return len(sides) == 2 and all(map(is_library_stack, sides)) and memory_is_library(stacks, sides)
    if kind.startswith("lock-order-inversion"):
        sides = [frames for heading, frames in stacks if LOCK_TAKEN.match(heading)]
        return len(sides) >= 2 and all(map(is_library_stack, sides))
    # Any other kind (thread leak, use after free, a signal-unsafe call,
    # a mutex misused) counts only when it lies wholly in the libraries.
    all_frames = [frames for heading, frames in stacks if frames]
    return bool(all_frames) and all(map(is_library_stack, all_frames))


def reports_of(text):
    """The reports between the sanitizer's rulers, and whatever else the log
    holds outside them apart from its closing count."""
    reports, stray, current = [], [], None
    for line in text.splitlines():
        if line == "==================":
            if current is None:
                current = []
            else:
                reports.append(current)
                current = None
        elif current is not None:
            current.append(line)
        elif line.strip() and not re.match(r"^ThreadSanitizer: reported \d+ warnings$", line):
            stray.append(line)
    if current:
        reports.append(current)
    return reports, stray


def test_named_in(lines):
    for line in lines:
        m = TEST_BODY.search(line)
        if m:
            return f"test at {os.path.basename(m.group(1))}:{m.group(2)}"
    return "no test body in the stacks"


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    accepted_count, failures = 0, 0
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), errors="replace") as log:
            reports, stray = reports_of(log.read())
        for report in reports:
            if accepted(report):
                accepted_count += 1
                continue
            failures += 1
            print(f"--- {name}: {test_named_in(report)}")
            print("\n".join(report))
        if stray:
            failures += 1
            print(f"--- {name}: output outside a report")
            print("\n".join(stray))
    print(f"tsan reports: {failures} of ours, {accepted_count} inside GStreamer/GLib alone")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
