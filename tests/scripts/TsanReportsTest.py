#!/usr/bin/env python3
"""scripts/tsan-reports.py on logs written as ThreadSanitizer writes them:
only a report lying wholly inside GStreamer/GLib passes; one frame or one
block of ours fails the run."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECKOUT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SCRIPT = os.path.join(CHECKOUT, "scripts", "tsan-reports.py")

GST = "    #{n} <null> <null> (libgstreamer-1.0.so.0+0x3e58d)"
GLIB = "    #{n} g_strdup <null> (libglib-2.0.so.0+0x74c52)"
PLUGIN = "    #{n} <null> <null> (/usr/lib/x86_64-linux-gnu/gstreamer-1.0/libgstplayback.so+0x1a2b)"
OURS = "    #{n} twl::dshow::FilterGraph::OnBusMessage(_GstBus*) ../../platform/dshow/FilterGraph.cpp:88 (libtwlwin.so+0x101912)"
TEST_BODY = "    #{n} TestBody tests/plugins/screevo/ScreevoVideoTest.cpp:120 (test_plugins_screevo+0x144ae4)"
STRDUP = "    #{n} strdup ../../../../src/libsanitizer/tsan/tsan_interceptors_posix.cpp:342 (libtsan.so.2+0x5e100)"
FREE = "    #{n} free ../../../../src/libsanitizer/tsan/tsan_interceptors_posix.cpp:706 (libtsan.so.2+0x47e82)"
MALLOC = "    #{n} malloc ../../../../src/libsanitizer/tsan/tsan_interceptors_posix.cpp:647 (libtsan.so.2+0x3ebd8)"
LOCK = "    #{n} pthread_mutex_lock ../../../../src/libsanitizer/sanitizer_common/sanitizer_common_interceptors.inc:4324 (libtsan.so.2+0x558e1)"
THREAD_ENTRY = "    #{n} start_thread ./nptl/pthread_create.c:442 (libc.so.6+0x89043)"
JIT = "    #{n} <null> <null> (0x7f3c1a2b3000)"


def stack(*frames):
    return [frame.format(n=n) for n, frame in enumerate(frames)]


def race(first, second, location=None):
    lines = ["WARNING: ThreadSanitizer: data race (pid=4242)",
             "  Write of size 8 at 0x7b0400005b80 by thread T2:"] + first
    lines += ["", "  Previous read of size 8 at 0x7b0400005b80 by thread T4 (mutexes: write M385):"] + second
    if location:
        lines += [""] + location
    lines += ["", "  Thread T2 'typefind:sink' (tid=26668, running) created by main thread at:"]
    lines += stack(LOCK, TEST_BODY)
    return lines + ["", "SUMMARY: ThreadSanitizer: data race in somewhere"]


def heap(*frames):
    return ["  Location is heap block of size 40 at 0x7b0400005b80 allocated by thread T1:"] + stack(*frames)


def lock_cycle(first, second):
    return (["WARNING: ThreadSanitizer: lock-order-inversion (potential deadlock) (pid=4242)",
             "  Cycle in lock order graph: M1 (0x7b0c0000c2a0) => M2 (0x7b0c0000c390) => M1", "",
             "  Mutex M2 acquired here while holding mutex M1 in thread T1:"] + first +
            ["", "  Mutex M1 previously acquired by the same thread here:"] + first +
            ["", "  Mutex M1 acquired here while holding mutex M2 in thread T3:"] + second +
            ["", "  Mutex M2 previously acquired by the same thread here:"] + second +
            ["", "  Mutex M1 (0x7b0c0000c2a0) created at:"] + stack(LOCK, OURS) +
            ["", "SUMMARY: ThreadSanitizer: lock-order-inversion (potential deadlock)"])


def log_text(*reports):
    text = ""
    for report in reports:
        text += "==================\n" + "\n".join(report) + "\n==================\n"
    return text + f"ThreadSanitizer: reported {len(reports)} warnings\n"


LIBRARY_STACK = stack(GLIB, GST, PLUGIN, THREAD_ENTRY)


class TsanReportsTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.folder.cleanup()

    def judge(self, text, name="report.test_plugins_screevo.4242"):
        with open(os.path.join(self.folder.name, name), "w") as log:
            log.write(text)
        result = subprocess.run([sys.executable, SCRIPT, self.folder.name], capture_output=True, text=True)
        return result.returncode, result.stdout

    def test_each_report_is_judged_by_its_sides_and_its_memory(self):
        cases = [
            # (why, report, accepted)
            ("two library threads on a block their allocator gave",
             race(LIBRARY_STACK, stack(STRDUP, GST), heap(MALLOC, GLIB, OURS)), True),
            ("a global of GLib's", race(LIBRARY_STACK, stack(GST),
                                        ["  Location is global 'quarks' of size 8 at 0x7f00 (libglib-2.0.so.0+0x11f0)"]), True),
            ("a free racing with the library's last use of the block",
             race(stack(FREE, GST), stack(STRDUP, GLIB)), True),
            ("our code on one side, even below a GLib function",
             race(stack(GLIB, OURS), LIBRARY_STACK, heap(MALLOC, GLIB)), False),
            ("our code alone on one side", race(stack(OURS), LIBRARY_STACK, heap(MALLOC, GLIB)), False),
            ("a block our code allocated", race(LIBRARY_STACK, LIBRARY_STACK, heap(MALLOC, OURS, GLIB)), False),
            ("a global of ours", race(LIBRARY_STACK, LIBRARY_STACK,
                                      ["  Location is global 'g_clockBase' of size 4 at 0x7f00 (Screevo.dll+0x4128)"]), False),
            ("a stack variable, maybe ours", race(LIBRARY_STACK, LIBRARY_STACK, ["  Location is stack of main thread."]),
             False),
            ("unknown memory, neither side an allocator", race(LIBRARY_STACK, stack(STRDUP, GST)), False),
            ("a side whose stack was lost",
             race(LIBRARY_STACK, ["    [failed to restore the stack]"], heap(MALLOC, GLIB)), False),
            ("code generated at run time", race(stack(JIT, GST), LIBRARY_STACK, heap(MALLOC, GLIB)), False),
            ("a side of the sanitizer and the C library only",
             race(stack(FREE, THREAD_ENTRY), LIBRARY_STACK, heap(MALLOC, GLIB)), False),
            ("both lock takings inside GStreamer", lock_cycle(stack(LOCK, GST, PLUGIN), stack(LOCK, PLUGIN, GLIB)), True),
            ("a lock taken by our code", lock_cycle(stack(LOCK, GST), stack(LOCK, OURS)), False),
            ("a lock taken inside GStreamer below our callback", lock_cycle(stack(LOCK, GST), stack(LOCK, GST, OURS, GST)),
             False),
            ("a thread of ours leaked", ["WARNING: ThreadSanitizer: thread leak (pid=4242)",
                                        "  Thread T1 (tid=5, finished) created by main thread at:"] + stack(LOCK, OURS),
             False),
        ]
        for why, report, accepted in cases:
            with self.subTest(why):
                status, output = self.judge(log_text(report))
                self.assertEqual(status, 0 if accepted else 1, output)
                if accepted:
                    self.assertIn("0 of ours, 1 inside GStreamer/GLib alone", output)
                else:
                    self.assertIn(report[1], output, "the failing report is printed whole")

    def test_a_failing_report_names_its_log_and_the_test_in_its_stacks(self):
        status, output = self.judge(log_text(race(LIBRARY_STACK, stack(GST), heap(MALLOC, GLIB)),
                                             race(stack(OURS), LIBRARY_STACK, heap(MALLOC, OURS))))
        self.assertEqual(status, 1)
        self.assertIn("--- report.test_plugins_screevo.4242: test at ScreevoVideoTest.cpp:120", output)
        self.assertIn("tsan reports: 1 of ours, 1 inside GStreamer/GLib alone", output)

    def test_other_sanitizer_output_fails_the_run(self):
        status, output = self.judge("ThreadSanitizer: starting new threads after multi-threaded fork is not supported. "
                                    "Dying (set die_after_fork=0 to override)\n")
        self.assertEqual(status, 1)
        self.assertIn("output outside a report", output)

    def test_no_logs_is_a_clean_run(self):
        self.assertEqual(subprocess.run([sys.executable, SCRIPT, self.folder.name], capture_output=True,
                                        text=True).returncode, 0)


if __name__ == "__main__":
    unittest.main()
