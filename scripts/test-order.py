#!/usr/bin/env python3
"""Runs every test program of a built test build twice in a row and in
shuffled orders, to find cases that depend on what another case, or an
earlier run of themselves, left in the process.

Each program runs as CTest runs its suites (the same command, folder and
environment), all its suites in one process: once with --gtest_repeat=2,
then once for each seed with --gtest_repeat=2 --gtest_shuffle
--gtest_random_seed=SEED (GoogleTest shuffles each repetition anew). The
suites whose cases need a process each (PER_CASE_SUITES) are left out.
Programs that share a CTest resource lock run one at a time.

Usage: scripts/test-order.py [--build DIR] [--seeds N[,N...]] [--jobs N]
                             [--timeout S] [REGEX]
REGEX keeps the programs whose file name it matches (re.search). Build
first (./test.sh, or the test build's targets). Prints a line per run
(program, run, passed or the failed cases, seconds) and the wall time of
the whole; each run's output goes to DIR/test-order-logs/. Exit code 1
when any run failed. TWL_JOBS sets the default number of programs run at
once (half the cores otherwise).
"""
import argparse
import json
import os
import re
import subprocess
import sys
import threading
import time
from concurrent.futures import ThreadPoolExecutor


def ctest_tests(build):
    listing = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"], check=True,
                             stdout=subprocess.PIPE, text=True).stdout
    return json.loads(listing)["tests"]


def properties(test):
    return {entry["name"]: entry["value"] for entry in test.get("properties", [])}


def environment_of(props):
    environment = dict(os.environ)
    environment.setdefault("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=0:handle_sigill=1")
    environment.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
    for setting in props.get("ENVIRONMENT", []):
        name, _, value = setting.partition("=")
        environment[name] = value
    for change in props.get("ENVIRONMENT_MODIFICATION", []):
        name, _, rest = change.partition("=")
        operation, _, value = rest.partition(":")
        old = environment.get(name, "")
        if operation == "set":
            environment[name] = value
        elif operation == "unset":
            environment.pop(name, None)
        elif operation == "path_list_prepend":
            environment[name] = value + (os.pathsep + old if old else "")
        elif operation == "path_list_append":
            environment[name] = (old + os.pathsep if old else "") + value
        else:
            sys.exit(f"test-order: environment change {change!r} is not understood")
    return environment


class Program:
    """A test program with the suites CTest runs in one process each."""

    def __init__(self, path, folder, props):
        self.path = path
        self.folder = folder
        self.environment = environment_of(props)
        self.locks = props.get("RESOURCE_LOCK", [])
        self.suites = []


def programs_of(tests):
    programs = {}
    for test in tests:
        command = test.get("command") or []
        if len(command) != 2 or not command[1].startswith("--gtest_filter="):
            continue  # a program that was not built or cannot list its cases
        path, pattern = command[0], command[1][len("--gtest_filter="):]
        if not pattern.endswith(".*"):
            continue  # a suite whose cases each need a process of their own
        props = properties(test)
        program = programs.setdefault(path, Program(path, props.get("WORKING_DIRECTORY", "."), props))
        program.suites.append(pattern)
    return programs


FAILED_CASE = re.compile(r"^\[  FAILED  \] (\S+\.\S+)(?:,| \(|$)", re.M)


def run(program, name, arguments, logs, timeout, locks):
    held = [locks[lock] for lock in sorted(program.locks)]
    for lock in held:
        lock.acquire()
    try:
        started = time.monotonic()
        log = os.path.join(logs, f"{os.path.basename(program.path)}.{name}.log")
        command = [program.path, "--gtest_filter=" + ":".join(program.suites)] + arguments
        with open(log, "w") as out:
            try:
                code = subprocess.run(command, cwd=program.folder, env=program.environment, stdout=out,
                                      stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, timeout=timeout).returncode
            except subprocess.TimeoutExpired:
                code = "timeout"
        seconds = time.monotonic() - started
    finally:
        for lock in held:
            lock.release()
    with open(log, errors="replace") as out:
        failed = sorted(set(FAILED_CASE.findall(out.read())))
    return code, failed, seconds, log


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("pattern", nargs="?", default="", help="programs whose file name matches")
    parser.add_argument("--build", default="build/test")
    parser.add_argument("--seeds", default="1,2,3", help="shuffle seeds, comma-separated")
    default_jobs = int(os.environ.get("TWL_JOBS") or max(1, (os.cpu_count() or 2) // 2))
    parser.add_argument("--jobs", type=int, default=default_jobs)
    parser.add_argument("--timeout", type=int, default=1800, help="seconds a run may take")
    options = parser.parse_args()

    build = os.path.abspath(options.build)
    programs = [program for path, program in sorted(programs_of(ctest_tests(build)).items())
                if re.search(options.pattern, os.path.basename(path))]
    if not programs:
        sys.exit(f"test-order: no test program in {build} matches {options.pattern!r}")
    logs = os.path.join(build, "test-order-logs")
    os.makedirs(logs, exist_ok=True)
    runs = [("repeat", ["--gtest_repeat=2"])]
    for seed in [seed for seed in options.seeds.split(",") if seed]:
        runs.append((f"shuffle{seed}", ["--gtest_repeat=2", "--gtest_shuffle", f"--gtest_random_seed={seed}"]))
    locks = {lock: threading.Lock() for program in programs for lock in program.locks}
    # Every run of a program goes before the next program's, the longest
    # programs (most suites) first.
    programs.sort(key=lambda program: -len(program.suites))
    work = [(program, name, arguments) for program in programs for name, arguments in runs]
    started = time.monotonic()
    failures = 0
    printing = threading.Lock()

    def one(item):
        nonlocal failures
        program, name, arguments = item
        code, failed, seconds, log = run(program, name, arguments, logs, options.timeout, locks)
        with printing:
            label = f"{os.path.basename(program.path)} {name}"
            if code == 0:
                print(f"{label}: passed ({seconds:.0f} s)", flush=True)
                return
            failures += 1
            cases = " ".join(failed) if failed else f"exit code {code}"
            print(f"{label}: FAILED ({seconds:.0f} s): {cases}\n  log: {log}", flush=True)

    with ThreadPoolExecutor(max_workers=max(1, options.jobs)) as pool:
        list(pool.map(one, work))
    print(f"test-order: {len(work) - failures} of {len(work)} runs passed, {len(programs)} programs, "
          f"{time.monotonic() - started:.0f} s")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
