#!/usr/bin/env python3
"""Folder listing against the tools that do the same work: the CPU time
(user + system) and the peak memory (the most resident at any moment) of
`twltool enum file://DIR` over a folder of many empty files against
`ls DIR` (names only, sorted), `find DIR -maxdepth 1` (names only, in the
folder's order) and `ls -l DIR` (which also looks at every file), each run
alternately, all pinned to one core; prints each one's median of the runs
and twltool's ratios to them, for each folder size.

Usage: scripts/bench-listing.py [--files N[,N...]] [--runs N] [--core N] [--twltool PATH] [--json FILE]
Each folder is made in a temporary folder and removed at the end (default
sizes 50,000 and 500,000 names). Each program is started by a small
launcher (built with `cc`) that forks it and reports its CPU time and its
peak: a program started from this script straight away would count this
script's own resident memory as its peak (an exec keeps the larger of the
old memory's and the new program's marks). With --json the medians also
go to FILE as a benchmark program's JSON output (benchmarks
"twltool_enum/N", "ls/N", "find/N" and "ls_-l/N", the peak as the counter
peak_mb), for scripts/bench-table.py.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

# Runs its arguments as a child and writes the child's CPU seconds (user +
# system) and peak resident kilobytes to the file named first: the child's
# mark starts from this small program's, not from Python's.
LAUNCHER_SOURCE = r"""
#include <fcntl.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
int main(int argc, char** argv) {
  if (argc < 3) return 2;
  pid_t child = fork();
  if (child < 0) return 2;
  if (child == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  if (wait4(child, &status, 0, &usage) != child) return 2;
  FILE* out = fopen(argv[1], "w");
  if (!out) return 2;
  fprintf(out, "%ld.%06ld %ld.%06ld %ld\n", (long)usage.ru_utime.tv_sec, (long)usage.ru_utime.tv_usec,
          (long)usage.ru_stime.tv_sec, (long)usage.ru_stime.tv_usec, usage.ru_maxrss);
  fclose(out);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}
"""


LABELS = {"twltool_enum": "twltool enum", "ls": "ls", "find": "find -maxdepth 1", "ls_-l": "ls -l"}


def make_launcher(scratch):
    source, program = os.path.join(scratch, "launcher.c"), os.path.join(scratch, "launcher")
    with open(source, "w") as out:
        out.write(LAUNCHER_SOURCE)
    try:
        built = subprocess.run(["cc", "-O2", "-o", program, source], capture_output=True, text=True)
    except OSError:
        sys.exit("no C compiler (cc): the launcher that measures each run cannot be built")
    if built.returncode != 0:
        sys.exit("the launcher did not build: " + built.stderr)
    return program


def measure(launcher, report, command):
    """CPU seconds (user + system) and peak MB of one run of the command,
    output dropped."""
    if subprocess.run([launcher, report] + command).returncode != 0:
        sys.exit("failed: " + " ".join(command))
    with open(report) as stream:
        user, system, peak_kb = stream.read().split()
    return float(user) + float(system), int(peak_kb) / 1024.0


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--files", default="50000,500000")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--core", type=int, default=os.cpu_count() - 1)
    parser.add_argument("--twltool", default=os.path.join(root, "build/release/bin/twltool"))
    parser.add_argument("--json")
    args = parser.parse_args()
    if not os.access(args.twltool, os.X_OK):
        sys.exit(f"no twltool at {args.twltool}: build the release build first (./run.sh builds it)")
    sizes = [int(size) for size in args.files.split(",")]
    os.sched_setaffinity(0, {args.core})

    figures = []
    folder = tempfile.mkdtemp(prefix="twl-listing-")
    try:
        launcher = make_launcher(folder)
        report = os.path.join(folder, "report")
        for files in sizes:
            listed = os.path.join(folder, f"files-{files}")
            os.mkdir(listed)
            for i in range(files):
                open(os.path.join(listed, f"track {i:06d}.mp3"), "wb").close()
            commands = {
                "twltool_enum": [args.twltool, "enum", "file://" + listed],
                "ls": ["ls", listed],
                "find": ["find", listed, "-maxdepth", "1"],
                "ls_-l": ["ls", "-l", listed],
            }
            for command in commands.values():  # each once untimed: the folder in the cache
                measure(launcher, report, command)
            runs = {name: [] for name in commands}
            for _ in range(args.runs):
                for name, command in commands.items():
                    runs[name].append(measure(launcher, report, command))
            shutil.rmtree(listed)

            medians = {name: (statistics.median(run[0] for run in results),
                              statistics.median(run[1] for run in results)) for name, results in runs.items()}
            ours_cpu, ours_peak = medians["twltool_enum"]
            print(f"folder of {files} files, medians of {args.runs} alternate runs on core {args.core}")
            print(f"{'program':22}{'CPU s':>8}{'peak MB':>9}{'CPU ratio':>11}{'peak ratio':>12}")
            for name, (cpu, peak) in medians.items():
                label = LABELS[name]
                ratios = "" if name == "twltool_enum" else f"{ours_cpu / cpu:10.2f}x{ours_peak / peak:11.2f}x"
                print(f"{label:22}{cpu:8.3f}{peak:9.1f}{ratios}")
                figures.append({"name": f"{name}/{files}", "cpu_time": cpu, "real_time": cpu, "time_unit": "s",
                                "peak_mb": peak})
            print("goal: at most 1.5x ls in CPU and in peak memory; at most 1.2x ls -l in CPU\n")
    finally:
        shutil.rmtree(folder)

    if args.json:
        with open(args.json, "w") as out:
            json.dump({"benchmarks": figures}, out)


if __name__ == "__main__":
    main()
