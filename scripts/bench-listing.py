#!/usr/bin/env python3
"""Folder listing against ls -l: the CPU time (user + system) of
`twltool enum file://DIR` over a folder of many empty files against
`ls -l DIR` (which also looks at every file), each run alternately, all
pinned to one core; prints each one's median of the runs and the ratio.

Usage: scripts/bench-listing.py [--files N] [--runs N] [--core N] [--twltool PATH] [--json FILE]
The folder is made in a temporary folder and removed at the end. With
--json the medians also go to FILE as a benchmark program's JSON output
(benchmarks "twltool_enum" and "ls_-l"), for scripts/bench-table.py.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile


def cpu_seconds(command):
    """User and system seconds of one run of the command, output dropped."""
    with open(os.devnull, "wb") as null:
        process = subprocess.Popen(command, stdout=null, stderr=null)
        _, status, usage = os.wait4(process.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("failed: " + " ".join(command))
    return usage.ru_utime + usage.ru_stime


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--files", type=int, default=50000)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--core", type=int, default=os.cpu_count() - 1)
    parser.add_argument("--twltool", default=os.path.join(root, "build/release/bin/twltool"))
    parser.add_argument("--json")
    args = parser.parse_args()
    if not os.access(args.twltool, os.X_OK):
        sys.exit(f"no twltool at {args.twltool}: build the release build first (./run.sh builds it)")
    os.sched_setaffinity(0, {args.core})

    folder = tempfile.mkdtemp(prefix="twl-listing-")
    try:
        listed = os.path.join(folder, "files")
        os.mkdir(listed)
        for i in range(args.files):
            open(os.path.join(listed, f"track {i:06d}.mp3"), "wb").close()
        ours_command = [args.twltool, "enum", "file://" + listed]
        theirs_command = ["ls", "-l", listed]
        cpu_seconds(ours_command)  # both once untimed: the folder in the cache
        cpu_seconds(theirs_command)
        ours, theirs = [], []
        for _ in range(args.runs):
            ours.append(cpu_seconds(ours_command))
            theirs.append(cpu_seconds(theirs_command))
    finally:
        shutil.rmtree(folder)

    ours_median, theirs_median = statistics.median(ours), statistics.median(theirs)
    print(f"folder of {args.files} files, CPU seconds, median of {args.runs} alternate runs on core {args.core}")
    print(f"twltool enum  {ours_median:.3f} s")
    print(f"ls -l         {theirs_median:.3f} s")
    print(f"ratio         {ours_median / theirs_median:.2f} x (goal: at most 1.2)")
    if args.json:
        runs = [{"name": name, "cpu_time": median, "real_time": median, "time_unit": "s"}
                for name, median in (("twltool_enum", ours_median), ("ls_-l", theirs_median))]
        with open(args.json, "w") as out:
            json.dump({"benchmarks": runs}, out)


if __name__ == "__main__":
    main()
