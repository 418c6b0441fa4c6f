#!/usr/bin/env python3
"""Writes the list of functions a start, a short play and an exit of the
player run (cmake/code-order.txt), which the optimised builds link at the
front of each module's code (cmake/TwlCodeOrder.cmake).

The kernel maps a program file's pages some 64 KB around each page the
program first touches; with the code a start runs strewn over a module,
nearly all of the module's code ended up mapped, and the player's resident
memory followed its code's size rather than what it runs.

The script copies the program folder (default build/release/bin) as the
playback benchmark does, makes a first start's settings, then runs `twl`
headless under valgrind's callgrind playing a 0.3 s Ogg file it makes with
GStreamer, ending it in order once the log says FINISHED: once with the
update check reading a missing file (as the benchmark runs it) and once
with it refused by a web host on this machine (as a start without a
network meets it). Then it plays a 3 s file of each format the benchmark
plays to its end: what runs only while a file keeps playing (the clock's
ticks, the time shown, the position) would otherwise lie among the rest
of the code, each piece mapping its own 64 KB. It writes every function of the program's own modules
(twl, its libraries, the shipped plug-ins) that ran in either, by its
linker symbol, module by module, the most run first. Run it again after large changes to what the start runs; a function
missing from the list only lies among the rest of the code.

Usage: scripts/code-order.py [--program DIR] [--output FILE]
"""
import argparse
import importlib.util
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def load_playback_bench():
    spec = importlib.util.spec_from_file_location("bench_playback", os.path.join(HERE, "bench-playback.py"))
    module = importlib.util.module_from_spec(spec)
    sys.path.insert(0, HERE)
    spec.loader.exec_module(module)
    return module


# callgrind_annotate's lines: "COUNT (PERCENT)  FILE:SYMBOL [OBJECT]".
ANNOTATED = re.compile(r"^\s*([\d,]+) \([^)]*\)\s+\S*?:(\S+) \[(.*)\]\s*$")


def functions_run(profile, program):
    """(module, symbol, instructions) of every function of the program
    folder's modules that ran, from a callgrind profile."""
    annotated = subprocess.run(["callgrind_annotate", "--threshold=100", "--inclusive=no", profile],
                               capture_output=True, text=True, check=True).stdout
    folder = os.path.realpath(program) + os.sep
    rows = []
    for line in annotated.splitlines():
        match = ANNOTATED.match(line)
        if not match:
            continue
        count, symbol, module = match.groups()
        # A function callgrind found no symbol for shows as its address.
        if not module.startswith(folder) or symbol.startswith("0x"):
            continue
        # Callgrind marks a recursive call's function with its depth
        # ("name'2"), which no linker symbol carries.
        symbol = symbol.split("'")[0]
        rows.append((os.path.relpath(module, folder), symbol, int(count.replace(",", ""))))
    return rows


def ordered_symbols(rows):
    """Module by module, the most run (over all runs) first; each symbol
    once."""
    counts = {}
    for module, symbol, count in rows:
        counts[(module, symbol)] = counts.get((module, symbol), 0) + count
    seen, symbols = set(), []
    for (_, symbol), _ in sorted(counts.items(), key=lambda item: (item[0][0], -item[1], item[0][1])):
        if symbol not in seen:
            seen.add(symbol)
            symbols.append(symbol)
    return symbols


# The update check's two ends at a start without the maker's site: a file
# that is not there, and a web host that refuses the connection.
WEB_HOSTS = ("file:///nonexistent/no-web-host", "http://127.0.0.1:9")
# The files the playback benchmark plays, each long enough for a few
# seconds of the clock.
PLAYING_FORMATS = ("ogg", "mp3", "flac")
PLAYING_SECONDS = 3


def profile_run(bench, twl, program, media, web, profile):
    """Runs the program once under callgrind, into PROFILE."""
    if os.path.exists(twl.log):
        os.remove(twl.log)
    shutil.rmtree(twl.desktop, ignore_errors=True)
    env = bench.twl_environment(twl.homes.fresh("twl", twl.template), twl.desktop, "null", web)
    run = bench.start(["valgrind", "--tool=callgrind", "--demangle=no", "--callgrind-out-file=" + profile,
                       program, "-n", "-a", media, "-p"], env, min(os.sched_getaffinity(0)))
    bench.wait_until(lambda: bench.log_holds(twl.log, b"FINISHED") or run.ended(),
                     "twl under callgrind to finish", step=0.25)
    run.finish()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", default=os.path.join(ROOT, "build/release/bin"))
    parser.add_argument("--output", default=os.path.join(ROOT, "cmake/code-order.txt"))
    args = parser.parse_args()
    for tool in ("valgrind", "callgrind_annotate", "gst-launch-1.0"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is missing: scripts/deps.sh bench installs it")
    if not os.access(os.path.join(args.program, "twl"), os.X_OK):
        sys.exit(f"no twl in {args.program}: build the release build first (./run.sh builds it)")
    bench = load_playback_bench()
    scratch = tempfile.mkdtemp(prefix="twl-code-order-")
    runtime = tempfile.mkdtemp(prefix="twl-code-order-", dir=bench.runtime_root() or scratch)
    try:
        media = bench.make_media(scratch, bench.SHORT_SECONDS, "short")
        program = bench.copy_program(args.program, os.path.join(scratch, "program"))
        twl = bench.Twl(program, bench.Homes(scratch), None, WEB_HOSTS[0], runtime)
        bench.make_twl_template(twl, scratch)
        playing = bench.make_media(scratch, PLAYING_SECONDS, "playing")
        runs = [(media["ogg"], web) for web in WEB_HOSTS]
        runs += [(playing[extension], WEB_HOSTS[0]) for extension in PLAYING_FORMATS]
        rows = []
        for number, (file, web) in enumerate(runs):
            profile = os.path.join(scratch, f"callgrind.{number}")
            profile_run(bench, twl, program, file, web, profile)
            rows += functions_run(profile, os.path.dirname(program))
        symbols = ordered_symbols(rows)
        if not symbols:
            sys.exit("the profile holds no function of the program's modules")
        with open(args.output, "w") as out:
            out.write("\n".join(symbols) + "\n")
        print(f"{len(symbols)} functions written to {args.output}")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
        shutil.rmtree(runtime, ignore_errors=True)


if __name__ == "__main__":
    main()
