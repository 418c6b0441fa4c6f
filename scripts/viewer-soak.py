#!/usr/bin/env python3
"""A slide show left running: `twl` from a program folder (default
build/release/bin, as ./run.sh builds it) shows PICTURES pictures of the five
formats and of several sizes in a loop, each for one second, through the
program folder's own viewer-window provider, for MINUTES minutes (default 10)
and prints the process's open descriptors, threads and resident memory every
30 s. After the first pass through the pictures the three should stay flat.
Headless unless --desktop is given. Run by hand, not by the continuous
integration:

    scripts/viewer-soak.py [--minutes M] [--pictures N] [--desktop] [PROGRAM_FOLDER]

Everything it makes (pictures, registry, log) lives in a temporary folder of
its own, removed at the end; the program folder's Log.txt is the run's log.
"""

import argparse
import os
import shutil
import signal
import sqlite3
import struct
import subprocess
import sys
import tempfile
import time

SAMPLE_SECONDS = 30
DISPLAY_TIME_MS = 1000
PICTOLAN_KEY = ["HKEY_CURRENT_USER", "Software", "Velbrook", "Velbrook Tunewell", "PluginData", "Pictolan"]
REG_DWORD = 4
FORMATS = ["jpg", "png", "tif", "bmp", "gif"]
SIZES = [(320, 240), (640, 480), (1024, 768), (1600, 1200), (200, 600)]


def make_pictures(folder, count):
    """Pictures of every format and size in turn, each a gradient of its own."""
    paths = []
    for index in range(count):
        extension = FORMATS[index % len(FORMATS)]
        width, height = SIZES[(index // len(FORMATS)) % len(SIZES)]
        path = os.path.join(folder, "p%03d.%s" % (index, extension))
        hue = (index * 37) % 360
        subprocess.run(["convert", "-size", "%dx%d" % (width, height),
                        "gradient:hsl(%d,80%%,30%%)-hsl(%d,80%%,70%%)" % (hue, (hue + 120) % 360),
                        "-depth", "8", path], check=True)
        paths.append(path)
    return paths


def store_display_time(registry, milliseconds):
    """Pictolan's "DisplayTime" in the registry database a first start made.

    The keys and value names are stored with their upper-case fold, as the
    platform's registry stores plain ASCII names."""
    db = sqlite3.connect(registry)
    parent = 0
    for name in PICTOLAN_KEY:
        row = db.execute("SELECT id FROM reg_keys WHERE parent = ? AND folded = ?", (parent, name.upper())).fetchone()
        if row:
            parent = row[0]
        else:
            parent = db.execute("INSERT INTO reg_keys(parent, name, folded, written) VALUES(?, ?, ?, 0)",
                                (parent, name, name.upper())).lastrowid
    db.execute("DELETE FROM reg_values WHERE key = ? AND folded = ?", (parent, "DISPLAYTIME"))
    db.execute("INSERT INTO reg_values(key, name, folded, type, data) VALUES(?, ?, ?, ?, ?)",
               (parent, "DisplayTime", "DISPLAYTIME", REG_DWORD, struct.pack("<I", milliseconds)))
    db.commit()
    db.close()


def remove_log(path):
    try:
        os.remove(path)
    except FileNotFoundError:
        pass


def wait_for_text(path, text, seconds):
    end = time.time() + seconds
    while time.time() < end:
        try:
            with open(path, errors="replace") as log:
                if text in log.read():
                    return True
        except FileNotFoundError:
            pass
        time.sleep(0.1)
    return False


def sample(pid):
    """Open descriptors, threads and resident memory (KiB) of the process."""
    descriptors = len(os.listdir("/proc/%d/fd" % pid))
    threads = rss = 0
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("Threads:"):
                threads = int(line.split()[1])
            elif line.startswith("VmRSS:"):
                rss = int(line.split()[1])
    return descriptors, threads, rss


def count_shown(log_path):
    try:
        with open(log_path, errors="replace") as log:
            return log.read().count("playing 'file://")
    except FileNotFoundError:
        return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("folder", nargs="?", default="build/release/bin")
    parser.add_argument("--minutes", type=float, default=10)
    parser.add_argument("--pictures", type=int, default=200)
    parser.add_argument("--desktop", action="store_true")
    options = parser.parse_args()
    program = os.path.realpath(os.path.join(options.folder, "twl"))
    if not os.access(program, os.X_OK):
        sys.exit("no twl in %s (./run.sh builds build/release/bin)" % options.folder)
    if not os.path.exists(os.path.join(options.folder, "PlugIns", "Viewpane.dll")):
        sys.exit("no viewer-window provider in %s/PlugIns" % options.folder)

    work = tempfile.mkdtemp(prefix="viewer-soak-")
    try:
        environment = dict(os.environ, TWL_REGISTRY=os.path.join(work, "registry.sqlite"),
                           TWL_DESKTOP=os.path.join(work, "desktop"), XDG_RUNTIME_DIR=work,
                           TWL_SOUND_SINK="null")
        if not options.desktop:
            environment["TWL_HEADLESS"] = "1"
        log_path = os.path.join(os.path.dirname(program), "Log.txt")
        print("making %d pictures..." % options.pictures, flush=True)
        pictures = make_pictures(work, options.pictures)

        # A first start makes the registry; the display time goes in after it.
        remove_log(log_path)
        first = subprocess.Popen([program], env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for_text(log_path, "START INITIALIZATIONS DONE", 120)
        first.send_signal(signal.SIGTERM)
        first.wait(timeout=60)
        store_display_time(environment["TWL_REGISTRY"], DISPLAY_TIME_MS)

        errors = open(os.path.join(work, "stderr.txt"), "w")
        remove_log(log_path)
        # Loop on (-o), so that the slide show runs until the time is up.
        arguments = ["-o"] + [word for picture in pictures for word in ("-a", picture)] + ["-p"]
        player = subprocess.Popen([program] + arguments, env=environment, stdout=subprocess.DEVNULL, stderr=errors)
        if not wait_for_text(log_path, "START INITIALIZATIONS DONE", 120):
            sys.exit("the player did not start")
        start = time.time()
        samples = []
        print("seconds  shown  descriptors  threads  rss_kib", flush=True)
        while True:
            elapsed = time.time() - start
            if player.poll() is not None:
                sys.exit("the player ended early with %d" % player.returncode)
            figures = sample(player.pid)
            shown = count_shown(log_path)
            samples.append((elapsed, shown) + figures)
            print("%7.0f  %5d  %11d  %7d  %7d" % ((elapsed, shown) + figures), flush=True)
            if elapsed >= options.minutes * 60:
                break
            time.sleep(max(0, SAMPLE_SECONDS * len(samples) - (time.time() - start)))
        player.send_signal(signal.SIGTERM)
        code = player.wait(timeout=120)

        steady = [s for s in samples if s[1] > options.pictures]
        print("exit code %d" % code)
        if steady:
            for column, name in ((2, "descriptors"), (3, "threads"), (4, "rss_kib")):
                values = [s[column] for s in steady]
                print("after the first pass: %s %d..%d" % (name, min(values), max(values)))
        else:
            print("the first pass did not end in the time given")
        crash = [name for name in os.listdir(os.path.dirname(program)) if name.startswith("CrashLog")]
        if crash:
            print("crash logs: %s" % ", ".join(crash))
        return 0 if code == 0 and not crash else 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
