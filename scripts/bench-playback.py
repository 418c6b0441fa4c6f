#!/usr/bin/env python3
"""Playback against GStreamer's playbin and Audacious: for 15-second Ogg
Vorbis, MP3 and FLAC files made at run time, the CPU seconds (user +
system, exec to exit) of a headless `twl` playing the file into the null
sink against `gst-launch-1.0 playbin` playing it into synced fakesinks,
and the same for files of 0.3 s, whose cost is each program's start and
exit, so that what playing 15 s adds shows apart (the long file's median
less the short one's), with each program's page faults in those runs and
what they cost at the CPU one fault takes here (a virtual machine that
traps every fault to its host can make that a large part of a start);
the memory of twl and of Audacious (headless, SDL's
disk driver), and of playbin while it plays, from the same runs, idle and
playing, as the system pays it:
resident (VmRSS), the proportional share of shared pages (PSS), private
memory (RssAnon and Private_Dirty), and the most each was resident at any
moment of a run that plays (the kernel's high water mark, VmHWM); the time from exec to the first non-zero sample of each in its
capture file (twl's WAV sink, SDL's disk file) for these files and a WAV
file, against Audacious's fast starts (those that take more than twice its
fastest are shown apart), with playbin's beside them (writing a WAV file as
the samples' times come); playbin's figures are what GStreamer alone costs
a player built on it; when each step of twl's start comes, exec to its first buffer of the
Ogg file (uprobes, placed only by root); the CPU share of an idle headless
twl over 20 s by `perf stat`, with each of its threads' runs a second
(wake-ups) in the median run, beside a program that only wakes every 50
ms as twl's tick does (this machine's own cost of those wake-ups) and,
with the CPU figures, playbin's CPU with that waker's over the same 15 s
added (the least a player with that tick costs beside playbin); and,
for the Ogg file, each thread's CPU and runs a second of twl and of playbin
in the middle of the playback (from 3 s to 11 s after exec), which shows
where twl's extra CPU goes while it plays; and, exact where CPU seconds
are noisy (a virtual machine's host), the instructions each program runs
to play each file, exec to exit, under valgrind's callgrind (one run
each), in all and in the main thread (where twl's own start, windows and
ticks run); and where each program's memory lies while it plays the Ogg
file (twl, Audacious and playbin, one run each, 5 s after exec, from its smaps):
its own files (twl's folder; Audacious's program, libraries and
plug-ins; gst-launch-1.0), GStreamer's libraries and plug-ins, the other files, the main
thread's heap, and the other anonymous mappings (the other threads'
malloc arenas, the stacks, blocks mapped on their own).
The programs alternate, each run pinned to one core; each figure is the
median of the runs.

Usage: scripts/bench-playback.py [--runs N] [--core N] [--program DIR] [--json FILE] [--skip PARTS]
DIR is the program folder (default build/release/bin); its twl, its
libraries (libtwlwin.so, libtwlmedia.so), MSG/ and the shipped plug-ins are copied into a scratch
folder, without the tests' plug-ins. Every program gets settings of its
own there, a fresh copy of them for every run at one path (as a user's
home stays where it is), and twl a fresh desktop folder in the session's
runtime folder ($XDG_RUNTIME_DIR, else /dev/shm: memory, as a login's
runtime folder is), named with its file system's type; where that is a
tmpfs and the scratch folder is on disk, the start-and-exit runs are
made once more with the desktop folder on disk and printed apart; all is
removed at the end. PARTS is a comma list
of cpu, memory, mappings, first, steps, idle, threads, instructions. With --json the medians also go to
FILE as a benchmark program's JSON output (real_time for times,
cpu_time for CPU, the counter mb for memory, the counter core_percent
for the idle share), for tables of benchmark figures.
"""
import argparse
import json
import mmap
import os
import re
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import time

import start_steps

FORMATS = {
    "ogg": "vorbisenc ! oggmux",
    "mp3": "lamemp3enc",
    "flac": "flacenc",
    "wav": "wavenc",
}
SHIPPED_PLUGINS = ("Screevo.dll", "Pictolan.dll", "Netvarra.dll", "Viewpane.dll")
SECONDS = 15
SHORT_SECONDS = 0.3  # a file whose playing costs next to nothing beside the start
SETTLE_SECONDS = 4  # from exec to the idle memory sample
PLAYING_FROM = 2.0  # from exec to the first memory sample of a playing run
IDLE_SECONDS = 20
THREADS_FROM, THREADS_TO = 3.0, 11.0  # within the 15 s file's playback, after the start
WAIT_LIMIT = 120  # no run waits longer for what it waits for
# A whole file against playbin: FLAC, the cheapest to decode, has the 50 ms
# tick's own cost (the tick's floor, printed with the idle figures) above
# 1.15x.
PLAY_GOALS = {"ogg": "<= 1.15x", "mp3": "<= 1.15x", "flac": "<= 1.3x"}


def make_media(folder, seconds=SECONDS, stem="noise"):
    """Pink noise, stereo at 44.1 kHz, encoded by GStreamer's encoders."""
    files = {}
    buffers = max(1, int(seconds * 44100) // 1024)
    for extension, encoder in FORMATS.items():
        path = os.path.join(folder, f"{stem}.{extension}")
        pipeline = (f"audiotestsrc wave=pink-noise volume=0.5 num-buffers={buffers} samplesperbuffer=1024 ! "
                    f"audio/x-raw,rate=44100,channels=2 ! audioconvert ! {encoder} ! filesink location={path}")
        subprocess.run(["gst-launch-1.0", "-q"] + pipeline.split(), check=True)
        files[extension] = path
    return files


def copy_program(source, target):
    """What an installation holds: the program, its libraries, texts and
    shipped plug-ins. A folder of a build from before the media library
    was one of its own has none to copy."""
    os.makedirs(os.path.join(target, "PlugIns"))
    shutil.copy2(os.path.join(source, "twl"), target)
    for name in ("libtwlwin.so", "libtwlmedia.so"):
        if os.path.exists(os.path.join(source, name)):
            shutil.copy2(os.path.join(source, name), target)
    if os.path.isdir(os.path.join(source, "MSG")):
        shutil.copytree(os.path.join(source, "MSG"), os.path.join(target, "MSG"))
    for name in SHIPPED_PLUGINS:
        plugin = os.path.join(source, "PlugIns", name)
        if os.path.exists(plugin):
            shutil.copy2(plugin, os.path.join(target, "PlugIns"))
    # Written to disk, as an installer leaves them: the pages of a file
    # not yet written back count as dirty in every process that maps them,
    # so until the kernel wrote the copy back (vm.dirty_expire_centisecs:
    # minutes) its code showed in twl's Private_Dirty as if twl had
    # written it.
    for folder, _, names in os.walk(target):
        for name in names:
            descriptor = os.open(os.path.join(folder, name), os.O_RDONLY)
            try:
                os.fsync(descriptor)
            finally:
                os.close(descriptor)
    return os.path.join(target, "twl")


class Homes:
    """A settings template per program, made by one first start, and a
    fresh copy of it for every run, so that no run sees what an earlier
    one left (a last playlist, a remembered song). The copy stands at the
    same path every run, the one twl's template was made at: GStreamer
    keys its plug-in cache on HOME (a plug-in looks in a folder below it),
    so a new path each run would make every run rescan the plug-ins and
    rewrite the cache, which no user's start does."""

    def __init__(self, scratch):
        self.scratch = scratch

    def place(self, program):
        return os.path.join(self.scratch, "home-" + program)

    def fresh(self, program, template):
        home = self.place(program)
        shutil.rmtree(home, ignore_errors=True)
        shutil.copytree(template, home, symlinks=True)
        return home


def thread_runs(pid):
    """Each thread's name, CPU nanoseconds and the times it was put on a
    core (a wake-up, or a return after being preempted), from the
    scheduler's statistics."""
    runs = {}
    folder = f"/proc/{pid}/task"
    for tid in os.listdir(folder):
        try:
            with open(f"{folder}/{tid}/comm") as comm, open(f"{folder}/{tid}/schedstat") as stat:
                name = comm.read().strip()
                cpu, _, slices = map(int, stat.read().split())
        except (OSError, ValueError):
            continue  # ended meanwhile
        runs[tid] = (name, cpu, slices)
    return runs


def print_thread_runs(before, after, seconds):
    """Which threads ran over the window, how often a second and how long
    each time."""
    print(f"{'thread':>20}{'runs/s':>9}{'us a run':>10}")
    for tid, (name, cpu, slices) in sorted(after.items(), key=lambda item: int(item[0])):
        _, cpu_before, slices_before = before.get(tid, (name, 0, 0))
        count = slices - slices_before
        if count > 0:
            print(f"{name + ' ' + tid:>20}{count / seconds:9.1f}{(cpu - cpu_before) / count / 1000.0:10.1f}")
    quiet = sum(1 for tid, (_, _, slices) in after.items() if tid in before and slices == before[tid][2])
    print(f"{quiet} other threads did not run")


def print_thread_load(before, after, seconds):
    """Each thread's CPU milliseconds and runs a second over the window,
    and their sums: the threads that ended before the window closed are
    left out, as a pipeline's threads are only there while it plays."""
    print(f"{'thread':>24}{'ms/s':>8}{'runs/s':>9}")
    total_cpu, total_runs = 0.0, 0.0
    for tid, (name, cpu, slices) in sorted(after.items(), key=lambda item: int(item[0])):
        if tid not in before:
            continue
        _, cpu_before, slices_before = before[tid]
        per_second = (cpu - cpu_before) / seconds / 1e6
        runs = (slices - slices_before) / seconds
        total_cpu, total_runs = total_cpu + per_second, total_runs + runs
        if runs > 0:
            print(f"{name + ' ' + tid:>24}{per_second:8.2f}{runs:9.1f}")
    print(f"{'all':>24}{total_cpu:8.2f}{total_runs:9.1f}")


def thread_load_while_playing(process):
    """The threads' load between THREADS_FROM and THREADS_TO seconds after
    exec, or None when the program ended before."""
    began = time.monotonic()
    def at(moment):
        time.sleep(max(0.0, began + moment - time.monotonic()))
        return None if process.ended() else thread_runs(process.pid)
    before = at(THREADS_FROM)
    after = at(THREADS_TO)
    if before is None or after is None:
        return None
    return before, after


def runtime_root():
    """Where a login session keeps its runtime files (memory)."""
    for folder in (os.environ.get("XDG_RUNTIME_DIR"), "/dev/shm"):
        if folder and os.path.isdir(folder) and os.access(folder, os.W_OK):
            return folder
    return None


def file_system_type(path):
    """The type of the file system that holds `path` (tmpfs, ext4, ...),
    from the mount table: the longest mount point that contains it."""
    path, found, length = os.path.realpath(path), "unknown", -1
    try:
        with open("/proc/self/mountinfo") as mounts:
            for line in mounts:
                fields = line.split()
                point = fields[4].replace("\\040", " ")
                kind = fields[fields.index("-") + 1]
                inside = path == point or path.startswith(point.rstrip("/") + "/")
                if inside and len(point) > length:
                    found, length = kind, len(point)
    except (OSError, ValueError, IndexError):
        pass
    return found


def twl_environment(home, desktop, sink, web):
    env = dict(os.environ)
    env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local/share"), TWL_DESKTOP=desktop,
               TWL_HEADLESS="1", TWL_WEB_HOST=web, TWL_SOUND_SINK=sink)
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    return env


def audacious_environment(home, capture):
    env = dict(os.environ)
    env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"), SDL_AUDIODRIVER="disk",
               SDL_DISKAUDIOFILE=capture)
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    return env


class Run:
    """A started program; reaped here (not by subprocess), so that its
    resource usage is kept."""

    def __init__(self, command, env, core):
        # The child takes the core from this process at the fork. Set in the
        # child (a preexec_fn), it would cost the program what Python does
        # there before the exec and what the exec then frees: some 12 ms of
        # CPU charged to every program measured.
        kept = os.sched_getaffinity(0)
        os.sched_setaffinity(0, {core})
        try:
            self.process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        finally:
            os.sched_setaffinity(0, kept)
        self.pid = self.process.pid
        self.cpu = None
        self.faults = None  # page faults that needed no disk read, exec to exit
        # The most it was resident at any moment (MB): the kernel's high
        # water mark (VmHWM), which holds the start's own peak that samples
        # a quarter second apart miss. The last one read while it ran, and
        # the exit's too where the kernel's count at the reaping is the
        # program's own: that count also holds what this script was
        # resident when it launched the program (the exec keeps the larger
        # of the mark of the memory it lets go of, this script's, and the
        # program's), so it is taken only when above this script's mark.
        self.launcher_peak = status_mb(os.getpid()).get("VmHWM", float("inf"))
        self.peak = None
        self.seen_peak = 0.0

    def reaped(self, usage):
        self.cpu = usage.ru_utime + usage.ru_stime
        self.faults = usage.ru_minflt
        at_exit = usage.ru_maxrss / 1024.0
        self.peak = max(self.seen_peak, at_exit if at_exit > self.launcher_peak else 0.0)

    def sample(self):
        """The program's memory now (memory_mb), the high water mark kept."""
        memory = memory_mb(self.pid)
        if memory:
            self.seen_peak = max(self.seen_peak, memory["peak"])
        return memory

    def ended(self):
        if self.cpu is None:
            pid, _, usage = os.wait4(self.pid, os.WNOHANG)
            if pid == self.pid:
                self.reaped(usage)
        return self.cpu is not None

    def finish(self, terminate=True):
        """Ends the program (SIGTERM: its ordered exit) and answers its CPU
        seconds, exec to exit."""
        if terminate and not self.ended():
            os.kill(self.pid, signal.SIGTERM)
        if self.cpu is None:
            _, _, usage = os.wait4(self.pid, 0)
            self.reaped(usage)
        self.process.returncode = 0  # reaped here
        return self.cpu


def start(command, env, core):
    return Run(command, env, core)


def kilobyte_fields(path, names):
    """The named "Name:  N kB" lines of a /proc file, in MB; {} when gone."""
    fields = {}
    try:
        with open(path) as stream:
            for line in stream:
                name, _, rest = line.partition(":")
                if name in names:
                    fields[name] = int(rest.split()[0]) / 1024.0
    except (OSError, ValueError, IndexError):
        return {}
    return fields


def status_mb(pid):
    return kilobyte_fields(f"/proc/{pid}/status", ("VmRSS", "VmHWM", "RssAnon"))


# What each memory figure counts, as the system pays it: the pages mapped
# (VmRSS, shared ones counted whole in every process that maps them), the
# proportional share (PSS: a shared page divided among the processes that
# map it), the process's own memory (RssAnon: its anonymous pages, heap and
# stacks; Private_Dirty: every page only it maps and has written, anonymous
# or a file's copy), and the most it was resident at any moment (VmHWM).
MEMORY = (("rss", "resident"), ("pss", "PSS"), ("anon", "RssAnon"), ("dirty", "Private_Dirty"))


def memory_mb(pid):
    """The program's memory now (MB) by MEMORY's keys and "peak"; None when
    it has ended."""
    status = status_mb(pid)
    rollup = kilobyte_fields(f"/proc/{pid}/smaps_rollup", ("Pss", "Private_Dirty"))
    if len(status) != 3 or len(rollup) != 2:
        return None
    return {"rss": status["VmRSS"], "peak": status["VmHWM"], "anon": status["RssAnon"], "pss": rollup["Pss"],
            "dirty": rollup["Private_Dirty"]}


def most_of(samples):
    """The largest value of each MEMORY figure over the samples taken while
    playing: those from PLAYING_FROM seconds after exec on (the start's own
    peak is the peak's figure), the samples of a program that ended left out."""
    playing = [memory for at, memory in samples if memory and at >= PLAYING_FROM]
    return {key: max((memory[key] for memory in playing), default=0.0) for key, _ in MEMORY}


MAPPINGS_AT = 5.0  # seconds after exec: playing, long after the start's peak
MAPPING_KINDS = ("own files", "GStreamer", "other files", "main heap", "other anonymous")
MAPPING_FIGURES = (("Rss", "resident"), ("Pss", "PSS"), ("Anonymous", "anon"), ("Private_Dirty", "dirty"))


def mapping_kind(path, own):
    if path == "[heap]":
        return "main heap"
    if not path.startswith("/"):
        return "other anonymous"  # [anon], [stack] and the kernel's own
    if own(path):
        return "own files"
    if "gstreamer" in path or "/libgst" in path:
        return "GStreamer"
    return "other files"


def mapping_shares(pid, own):
    """The program's memory now (MB) by MAPPING_KINDS and MAPPING_FIGURES,
    from /proc/PID/smaps; None when it has ended."""
    shares = {kind: dict.fromkeys((name for name, _ in MAPPING_FIGURES), 0.0) for kind in MAPPING_KINDS}
    kind = None
    try:
        with open(f"/proc/{pid}/smaps") as stream:
            for line in stream:
                fields = line.split()
                if re.match(r"[0-9a-f]+-[0-9a-f]+ ", line):
                    kind = mapping_kind(fields[5] if len(fields) > 5 else "", own)
                elif kind and fields[0].rstrip(":") in shares[kind]:
                    shares[kind][fields[0].rstrip(":")] += int(fields[1]) / 1024.0
    except (OSError, ValueError, IndexError):
        return None
    return shares


def print_mapping_shares(programs):
    """Prints each (label, shares) of `programs` side by side."""
    labels = [label for _, label in MAPPING_FIGURES]
    print(f"{'':16}" + "   ".join(f"{program:^36}" for program, _ in programs))
    print(f"{'':16}" + "   ".join("".join(f"{label:>9}" for label in labels) for _ in programs))
    for kind in MAPPING_KINDS:
        print(f"{kind:16}" + "   ".join("".join(f"{shares[kind][name]:9.2f}" for name, _ in MAPPING_FIGURES)
                                        for _, shares in programs))


def wait_until(condition, what, step=0.05):
    deadline = time.monotonic() + WAIT_LIMIT
    while not condition():
        if time.monotonic() > deadline:
            sys.exit(f"gave up waiting for {what}")
        time.sleep(step)


def log_holds(path, word):
    try:
        with open(path, "rb") as log:
            return word in log.read()
    except OSError:
        return False


def played_to_end(process, what):
    """Samples the memory of a program that ends by itself when it has
    played its file, as twl's is sampled; answers its CPU seconds, the
    largest memory seen while it played and the most it was resident at
    any moment."""
    samples, began = [], time.monotonic()
    def ended():
        samples.append((time.monotonic() - began, process.sample()))
        return process.ended()
    wait_until(ended, what, step=0.25)
    return process.finish(terminate=False), most_of(samples), process.peak


class Twl:
    def __init__(self, program, homes, template, web, runtime):
        self.program, self.homes, self.template, self.web = program, homes, template, web
        self.log = os.path.join(os.path.dirname(program), "Log.txt")
        self.desktop = os.path.join(runtime, "desktop")

    def launch(self, arguments, sink, core, home=None):
        if os.path.exists(self.log):
            os.remove(self.log)
        shutil.rmtree(self.desktop, ignore_errors=True)
        env = twl_environment(home or self.homes.fresh("twl", self.template), self.desktop, sink, self.web)
        return start([self.program, "-n"] + arguments, env, core)

    def play(self, path, core):
        """CPU seconds of a run that plays the file to its end, the
        largest resident size seen while it played and the most it was
        resident at any moment."""
        process = self.launch(["-a", path, "-p"], "null", core)
        samples, began = [], time.monotonic()
        def finished():
            samples.append((time.monotonic() - began, process.sample()))
            return log_holds(self.log, b"FINISHED") or process.ended()
        wait_until(finished, "twl to finish " + path, step=0.25)
        return process.finish(), most_of(samples), process.peak, process.faults

    def idle_memory(self, core):
        process = self.launch([], "null", core)
        time.sleep(SETTLE_SECONDS)
        memory = process.sample()
        process.finish()
        return memory

    def first_sound(self, path, capture, core):
        began = time.monotonic()
        process = self.launch(["-a", path, "-p"], "wav:" + capture, core)
        heard = wait_for_sound(capture, wav_data_start, process)
        process.finish()
        return heard - began


class Audacious:
    def __init__(self, homes, template):
        self.homes, self.template = homes, template

    def launch(self, arguments, capture, core):
        env = audacious_environment(self.homes.fresh("audacious", self.template), capture)
        return start(["audacious", "-H"] + arguments, env, core)

    def play(self, path, capture, core):
        return played_to_end(self.launch(["-q", path], capture, core), "Audacious to play " + path)

    def idle_memory(self, capture, core):
        process = self.launch([], capture, core)
        time.sleep(SETTLE_SECONDS)
        memory = process.sample()
        process.finish()
        return memory

    def first_sound(self, path, capture, core):
        began = time.monotonic()
        process = self.launch([path], capture, core)
        heard = wait_for_sound(capture, lambda data: 0, process)
        process.finish()
        return heard - began


def wav_data_start(data):
    """Where a WAV file's samples begin, or None while its header is not
    all there."""
    at = 12
    while at + 8 <= len(data):
        chunk, size = data[at:at + 4], struct.unpack_from("<I", data, at + 4)[0]
        if chunk == b"data":
            return at + 8
        at += 8 + size + (size & 1)
    return None


def wait_for_sound(capture, data_start, process):
    """The moment a non-zero byte first stands among the samples, polled
    every half millisecond."""
    deadline = time.monotonic() + WAIT_LIMIT
    looked = 0
    while time.monotonic() < deadline:
        try:
            with open(capture, "rb") as stream:
                data = stream.read()
        except OSError:
            data = b""
        now = time.monotonic()
        start_at = data_start(data)
        if start_at is not None:
            looked = max(looked, start_at)
            if data[looked:].strip(b"\0"):
                return now
            looked = len(data)
        if process.ended():
            sys.exit("a player ended before its first sound")
        time.sleep(0.0005)
    sys.exit("no sound came")


def playbin_command(path):
    return ["gst-launch-1.0", "-q", "playbin", "uri=file://" + path, "audio-sink=fakesink sync=true",
            "video-sink=fakesink sync=true"]


def instructions(command, env, core, scratch, ended=None):
    """The instructions a run executes, in all and in its first thread,
    under callgrind (a thread's counts in a file of their own). `ended`
    tells when a program that runs on is to be stopped (SIGTERM)."""
    folder = tempfile.mkdtemp(prefix="callgrind-", dir=scratch)
    process = start(["valgrind", "--tool=callgrind", "--separate-threads=yes",
                     "--callgrind-out-file=" + os.path.join(folder, "out")] + command, env, core)
    if ended:
        wait_until(lambda: ended() or process.ended(), "a run under callgrind to finish", step=0.25)
    process.finish(terminate=ended is not None)
    total, first = 0, 0
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name)) as data:
            for line in data:
                if line.startswith("summary:"):
                    count = int(line.split()[1])
                    total += count
                    if name.endswith("-01"):
                        first = count
                    break
    shutil.rmtree(folder, ignore_errors=True)
    return total, first


def play_with_playbin(path, core):
    return played_to_end(start(playbin_command(path), dict(os.environ), core), "playbin to play " + path)


def playbin_cpu(path, core):
    """CPU seconds and page faults of a run, exec to exit."""
    process = start(playbin_command(path), dict(os.environ), core)
    return process.finish(terminate=False), process.faults


def page_fault_microseconds(pages=4096, rounds=5):
    """The CPU one page fault takes on this machine (microseconds, the
    median of `rounds`): fresh anonymous small pages written one by one,
    less the same loop over pages already there. A virtual machine may trap
    each fault to its host, which makes faults a large part of any start."""
    size = pages * mmap.PAGESIZE
    spent = []
    for _ in range(rounds):
        memory = mmap.mmap(-1, size)
        memory.madvise(mmap.MADV_NOHUGEPAGE)
        passes = []
        for _ in range(2):
            began = time.thread_time()
            for offset in range(0, size, mmap.PAGESIZE):
                memory[offset] = 1
            passes.append(time.thread_time() - began)
        memory.close()
        spent.append((passes[0] - passes[1]) / pages * 1e6)
    return median(spent)


def print_page_faults(kinds, faults, fault_us):
    """Each program's median page faults in the start-and-exit runs, and
    about what they cost at this machine's price of one."""
    print(f"page faults of those runs (exec to exit), and their cost at {fault_us:.1f} us of CPU each "
          "(a fresh page, measured here)")
    print(f"{'file':8}{'twl':>10}{'playbin':>11}{'twl ms':>9}{'playbin ms':>12}")
    for kind in kinds:
        ours, theirs = median(faults[kind][0]), median(faults[kind][1])
        print(f"{kind:8}{ours:10.0f}{theirs:11.0f}{ours * fault_us / 1000:9.1f}{theirs * fault_us / 1000:12.1f}")


def playbin_first_sound(path, capture, core):
    """Exec to playbin's first non-zero sample in a WAV file that it writes
    unbuffered, each buffer once its time has come, as twl's WAV sink does."""
    began = time.monotonic()
    process = start(["gst-launch-1.0", "-q", "playbin", "uri=file://" + path,
                     f"audio-sink=wavenc ! filesink location={capture} sync=true buffer-mode=unbuffered",
                     "video-sink=fakesink sync=true"], dict(os.environ), core)
    heard = wait_for_sound(capture, wav_data_start, process)
    process.finish()
    return heard - began


def side_by_side(kinds, samples, labels, names, goal):
    """Prints each kind's medians of twl and its peer (seconds) with their
    ratio and goal; returns them as benchmark figures."""
    return side_by_side_medians(kinds, {kind: (median(samples[kind][0]), median(samples[kind][1])) for kind in kinds},
                                labels, names, goal)


def side_by_side_medians(kinds, medians, labels, names, goal):
    """`goal` is one for every kind, or a goal by kind."""
    print(f"{'file':8}{labels[0]:>10}{labels[1]:>11}{'ratio':>9}   goal")
    figures = []
    for kind in kinds:
        ours, theirs = medians[kind]
        print(f"{kind:8}{ours:10.3f}{theirs:11.3f}{ours / theirs:8.2f}x   {goal[kind] if isinstance(goal, dict) else goal}")
        for name, value in zip(names, (ours, theirs)):
            figures.append({"name": f"{name}/{kind}", "cpu_time": value, "real_time": value, "time_unit": "s"})
    return figures


def idle_share(twl, core):
    """One idle run: the share of a core twl takes over IDLE_SECONDS once
    started (perf stat's task clock), its milliseconds of CPU, and its
    threads' runs before and after."""
    process = twl.launch([], "null", core)
    wait_until(lambda: log_holds(twl.log, b"START INITIALIZATIONS DONE"), "twl's start")
    time.sleep(2)
    before = thread_runs(process.pid)
    milliseconds = task_clock_ms(process.pid)
    after = thread_runs(process.pid)
    process.finish()
    return milliseconds / (IDLE_SECONDS * 1000.0) * 100.0, milliseconds, before, after


# Wakes every 50 ms and does nothing else: what twl's tick costs before it
# does any work, on this machine (the kernel's timer, its switches to and
# from the program).
WAKER_SOURCE = r"""
#include <time.h>
int main(void) {
  const struct timespec tick = {0, 50000000};
  for (;;) nanosleep(&tick, 0);
}
"""


def make_waker(scratch):
    """The waker built with the system's C compiler; None when there is none."""
    source, program = os.path.join(scratch, "waker.c"), os.path.join(scratch, "waker")
    with open(source, "w") as out:
        out.write(WAKER_SOURCE)
    try:
        built = subprocess.run(["cc", "-O2", "-o", program, source], capture_output=True)
    except OSError:
        return None
    return program if built.returncode == 0 else None


def task_clock_ms(pid):
    """The milliseconds of CPU a running process takes over IDLE_SECONDS
    (perf stat's task clock)."""
    stat = subprocess.run(["perf", "stat", "-x,", "-e", "task-clock", "-p", str(pid), "--", "sleep",
                           str(IDLE_SECONDS)], capture_output=True, text=True)
    match = re.search(r"^([\d.]+),msec,task-clock", stat.stderr, re.M)
    if not match:
        sys.exit("perf stat gave no task clock: " + stat.stderr.strip())
    return float(match.group(1))


def waker_ms(program, core):
    """The waker's milliseconds of CPU over IDLE_SECONDS by perf stat, as
    twl's idle share is taken, and its milliseconds a second over the same
    window as the kernel counts a process's own CPU (the scheduler's run
    time, which the CPU figures add up; on a virtual machine it holds more
    of each switch than perf's clock does). Not exec to exit: what a
    program launched here runs before its exec (this script's own code, in
    a copy of its pages) counts as the program's, a few milliseconds that
    every program measured pays alike."""
    process = start([program], dict(os.environ), core)
    time.sleep(2)
    before, began = run_time_ns(process.pid), time.monotonic()
    milliseconds = task_clock_ms(process.pid)
    a_second = (run_time_ns(process.pid) - before) / 1e6 / (time.monotonic() - began)
    process.finish()
    return milliseconds, a_second


def run_time_ns(pid):
    """The nanoseconds all of a process's threads have run (the scheduler's
    count)."""
    return sum(cpu for _, cpu, _ in thread_runs(pid).values())


def print_tick_floor(waker_ms_a_second, playbin_play):
    """The least a player with a 50 ms tick can cost beside playbin on this
    machine: playbin's CPU for each long file plus the bare waker's over the
    same seconds, as a ratio to playbin's (the playback goal's yardstick)."""
    waker_seconds = waker_ms_a_second * SECONDS / 1000.0
    print(f"the tick's floor: the waker takes {waker_ms_a_second:.2f} ms of CPU a second as the CPU figures count "
          f"it, {waker_seconds:.4f} s over {SECONDS} s; playbin with it against playbin alone: " +
          ", ".join(f"{kind} {(theirs + waker_seconds) / theirs:.2f}x" for kind, theirs in playbin_play.items()))


def make_twl_template(twl, scratch):
    """A first start, at the path every later run's home stands at: the
    settings every later run starts from."""
    home = twl.homes.place("twl")
    os.makedirs(home)
    process = twl.launch([], "null", min(os.sched_getaffinity(0)), home=home)
    wait_until(lambda: log_holds(twl.log, b"START INITIALIZATIONS DONE"), "twl's first start")
    time.sleep(1)
    process.finish()
    template = os.path.join(scratch, "twl-template")
    shutil.copytree(home, template, symlinks=True)
    twl.template = template


def make_audacious_template(scratch):
    """Audacious's settings with SDL's output as the only output: a first
    start writes its plug-in registry as it ends, which is then changed."""
    template = os.path.join(scratch, "audacious-template")
    config = os.path.join(template, ".config", "audacious")
    os.makedirs(config)
    env = audacious_environment(template, os.path.join(scratch, "first.raw"))
    process = start(["audacious", "-H"], env, min(os.sched_getaffinity(0)))
    # It writes the registry as it ends.
    time.sleep(SETTLE_SECONDS)
    process.finish()
    registry = os.path.join(config, "plugin-registry")
    if not os.path.exists(registry):
        sys.exit("Audacious wrote no plug-in registry")
    lines, kind = [], None
    with open(registry) as stream:
        for line in stream:
            match = re.match(r"(\w+) /", line)
            if match:
                kind = (match.group(1), line.strip())
            if line.startswith("enabled ") and kind and kind[0] == "output":
                line = "enabled %d\n" % (1 if kind[1].endswith("/sdlout.so") else 0)
            lines.append(line)
    with open(registry, "w") as stream:
        stream.writelines(lines)
    return template


def median(values):
    return statistics.median(values)


# A start taking more than this many times the fastest one is a slow start.
SLOW_START = 2.0


def fast_starts(seconds):
    """The runs no slower than SLOW_START times the fastest."""
    return [value for value in seconds if value <= SLOW_START * min(seconds)]


def print_start_steps(twl, path, capture, core, runs, scratch):
    """When each step of a start that plays `path` into the WAV sink comes,
    exec to its first buffer (scripts/start_steps.py): the medians of the
    runs."""
    placed, reason = start_steps.place_probes(os.path.dirname(twl.program))
    if not placed:
        print(f"\nstart steps: not measured ({reason or 'none of their functions is in this build'})")
        return
    times = {label: [] for label in placed}
    try:
        for _ in range(runs):
            if os.path.exists(capture):
                os.remove(capture)
            recording = start_steps.Recording(os.path.join(scratch, "steps.data"))
            process = twl.launch(["-a", path, "-p"], "wav:" + capture, core)
            wait_for_sound(capture, wav_data_start, process)
            process.finish()
            for label, milliseconds in recording.stop(process.pid).items():
                times[label].append(milliseconds)
    finally:
        start_steps.remove_probes()
    reached = [(label, median(times[label])) for label in placed if times[label]]
    print(f"\nstart steps playing {os.path.basename(path)} into the WAV sink (ms from exec; uprobes)")
    print(f"{'step':18}{'from exec':>11}{'takes':>9}")
    for index, (label, at) in enumerate(reached):
        following = f"{reached[index + 1][1] - at:9.1f}" if index + 1 < len(reached) else ""
        print(f"{label:18}{at:11.1f}{following}")


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--core", type=int, default=os.cpu_count() - 1)
    parser.add_argument("--program", default=os.path.join(root, "build/release/bin"))
    parser.add_argument("--json")
    parser.add_argument("--skip", default="")
    args = parser.parse_args()
    skip = set(filter(None, args.skip.split(",")))
    tools = ("gst-launch-1.0", "audacious") + (("perf",) if not {"idle", "steps"} <= skip else ())
    for tool in tools + (("valgrind",) if "instructions" not in skip else ()):
        if not shutil.which(tool):
            sys.exit(f"{tool} is missing: scripts/deps.sh bench installs it")
    if not os.access(os.path.join(args.program, "twl"), os.X_OK):
        sys.exit(f"no twl in {args.program}: build the release build first (./run.sh builds it)")
    # The script itself keeps off the measured core.
    others = set(range(os.cpu_count())) - {args.core}
    if others:
        os.sched_setaffinity(0, others)

    scratch = tempfile.mkdtemp(prefix="twl-playback-")
    runtime = tempfile.mkdtemp(prefix="twl-playback-", dir=runtime_root() or scratch)
    figures = []
    playbin_play = {}  # playbin's median CPU seconds for each long file, for the tick's floor
    try:
        media = make_media(scratch)
        homes = Homes(scratch)
        twl = Twl(copy_program(args.program, os.path.join(scratch, "program")), homes, None,
                  "file://" + os.path.join(scratch, "no-web-host"), runtime)
        make_twl_template(twl, scratch)
        audacious = Audacious(homes, make_audacious_template(scratch))
        capture = os.path.join(scratch, "capture")
        played = ("ogg", "mp3", "flac")
        print(f"median of {args.runs} alternate runs, each pinned to core {args.core}")
        runtime_type, scratch_type = file_system_type(runtime), file_system_type(scratch)
        print(f"twl's desktop folder: {twl.desktop} ({runtime_type}"
              f"{', the runtime folder a login has' if runtime_type == 'tmpfs' else ''})")
        # The start and exit once more with the desktop folder on disk, where
        # a session without a runtime folder has it (a folder under /tmp).
        on_disk = None
        if runtime_type == "tmpfs" and scratch_type != "tmpfs":
            on_disk = Twl(twl.program, homes, twl.template, twl.web, tempfile.mkdtemp(prefix="disk-", dir=scratch))

        if "cpu" not in skip or "memory" not in skip:
            short = make_media(scratch, SHORT_SECONDS, "short") if "cpu" not in skip else {}
            cpu = {kind: ([], []) for kind in played}
            start_exit = {kind: ([], []) for kind in played}
            start_faults = {kind: ([], []) for kind in played}
            start_exit_on_disk = {kind: ([], []) for kind in played}
            playing = {kind: ([], []) for kind in played}  # most_of each run's samples
            peak = {kind: ([], []) for kind in played}
            gstreamer = {kind: ([], []) for kind in played}  # playbin's playing memory and peak
            for _ in range(args.runs):
                for kind in played:
                    ours, ours_memory, ours_peak, _ = twl.play(media[kind], args.core)
                    cpu[kind][0].append(ours)
                    playing[kind][0].append(ours_memory)
                    peak[kind][0].append(ours_peak)
                    theirs, gstreamer_memory, gstreamer_peak = play_with_playbin(media[kind], args.core)
                    gstreamer[kind][0].append(gstreamer_memory)
                    gstreamer[kind][1].append(gstreamer_peak)
                    if "cpu" not in skip:
                        cpu[kind][1].append(theirs)
                        twl_seconds, _, _, twl_faults = twl.play(short[kind], args.core)
                        runs = ((twl_seconds, twl_faults), playbin_cpu(short[kind], args.core))
                        for side, (seconds, faults) in enumerate(runs):
                            start_exit[kind][side].append(seconds)
                            start_faults[kind][side].append(faults)
                        if on_disk:
                            start_exit_on_disk[kind][0].append(on_disk.play(short[kind], args.core)[0])
                            start_exit_on_disk[kind][1].append(runs[1][0])
                    if "memory" not in skip:
                        _, theirs_memory, theirs_peak = audacious.play(media[kind], capture, args.core)
                        playing[kind][1].append(theirs_memory)
                        peak[kind][1].append(theirs_peak)
            if "cpu" not in skip:
                print(f"\nCPU seconds playing {SECONDS} s (twl: null sink; playbin: fakesinks synced)")
                figures += side_by_side(played, cpu, ("twl", "playbin"), ("twl_play", "playbin_play"), PLAY_GOALS)
                playbin_play = {kind: median(cpu[kind][1]) for kind in played}
                print(f"\nof which the start and exit: CPU seconds playing {SHORT_SECONDS} s")
                figures += side_by_side(played, start_exit, ("twl", "playbin"),
                                        ("twl_start_exit", "playbin_start_exit"), "<= 1.3x")
                if on_disk:
                    print(f"the same with twl's desktop folder on disk ({on_disk.desktop}, {scratch_type})")
                    figures += side_by_side(played, start_exit_on_disk, ("twl", "playbin"),
                                            ("twl_start_exit_desktop_on_disk", "playbin_start_exit_desktop_on_disk"),
                                            "<= 1.3x")
                print_page_faults(played, start_faults, page_fault_microseconds())
                print(f"\nand playing: the {SECONDS} s file's median less the {SHORT_SECONDS} s file's")
                beyond = {kind: tuple(median(cpu[kind][side]) - median(start_exit[kind][side]) for side in (0, 1))
                          for kind in played}
                figures += side_by_side_medians(played, beyond, ("twl", "playbin"), ("twl_playing", "playbin_playing"),
                                                "-")

        if "memory" not in skip:
            idle = ([], [])
            for _ in range(args.runs):
                idle[0].append(twl.idle_memory(args.core))
                idle[1].append(audacious.idle_memory(capture, args.core))
            print("\nmemory (MB): resident (VmRSS), proportional (PSS), private (RssAnon: anonymous pages;\n"
                  "Private_Dirty: pages written that no other process maps), idle and the most while playing;\n"
                  "the most resident at any moment of a run that plays (VmHWM); playbin, playing into fakesinks,\n"
                  "is what GStreamer alone costs (it has no idle state)")
            print(f"{'figure':24}{'twl':>8}{'Audacious':>11}{'ratio':>9}   {'goal':10}{'playbin':>8}")
            # Private memory: playbin alone takes some 1.6x Audacious's.
            goals = {"pss": ("<= 1.0x", "<= 1.0x"), "anon": ("-", "<= 2.0x"), "dirty": ("-", "<= 2.0x"),
                     "rss": ("-", "-")}
            rows = []
            for key, label in MEMORY:
                rows.append((f"{label} idle", f"{key}/idle", [[run[key] for run in side if run] for side in idle],
                             goals[key][0], []))
                rows += [(f"{label} playing {kind}", f"{key}/playing_{kind}",
                          [[run[key] for run in side] for side in playing[kind]], goals[key][1],
                          [run[key] for run in gstreamer[kind][0]]) for kind in played]
            rows += [(f"peak {kind}", f"peak/{kind}", peak[kind], "<= 1.25x", gstreamer[kind][1]) for kind in played]
            for label, name, (ours_list, theirs_list), goal, gstreamer_list in rows:
                if not ours_list or not theirs_list:
                    sys.exit(f"no memory figure for {label}: a program ended early")
                ours, theirs = median(ours_list), median(theirs_list)
                shown = f"{median(gstreamer_list):8.1f}" if gstreamer_list else f"{'-':>8}"
                print(f"{label:24}{ours:8.1f}{theirs:11.1f}{ours / theirs:8.2f}x   {goal:10}{shown}")
                values = [("twl", ours), ("audacious", theirs)]
                if gstreamer_list:
                    values.append(("playbin", median(gstreamer_list)))
                figures += [{"name": f"{program}_memory/{name}", "mb": value, "real_time": 0, "cpu_time": 0,
                             "time_unit": "s"} for program, value in values]

        if "mappings" not in skip:
            print(f"\nwhere the memory lies playing ogg, {MAPPINGS_AT:.0f} s after exec (MB, one run each)")
            folder = os.path.dirname(twl.program) + os.sep
            shares = []
            for label, own, process in (
                    ("twl", lambda path: path.startswith(folder),
                     lambda: twl.launch(["-a", media["ogg"], "-p"], "null", args.core)),
                    ("Audacious", lambda path: "audacious" in path or "/libaud" in path,
                     lambda: audacious.launch(["-q", media["ogg"]], capture, args.core)),
                    ("playbin", lambda path: path.endswith("/gst-launch-1.0"),
                     lambda: start(playbin_command(media["ogg"]), dict(os.environ), args.core))):
                running = process()
                time.sleep(MAPPINGS_AT)
                shares.append((label, mapping_shares(running.pid, own)))
                running.finish()
                if shares[-1][1] is None:
                    sys.exit(f"a program ended before {MAPPINGS_AT:.0f} s")
            print_mapping_shares(shares)

        if "first" not in skip:
            kinds = ("wav",) + played
            first = {kind: ([], [], []) for kind in kinds}
            for _ in range(args.runs):
                for kind in kinds:
                    for index, first_sound in ((0, twl.first_sound), (1, audacious.first_sound),
                                               (2, playbin_first_sound)):
                        if os.path.exists(capture):
                            os.remove(capture)
                        first[kind][index].append(first_sound(media[kind], capture, args.core))
            # Audacious's starts are of two kinds, most fast and some several
            # times slower: the goal stands against its fast ones, the slow
            # ones are shown apart.
            fast = {kind: (first[kind][0], fast_starts(first[kind][1])) for kind in kinds}
            print("\nfirst sound: exec to the first non-zero sample (s), against Audacious's fast starts")
            figures += side_by_side(kinds, fast, ("twl", "Audacious"), ("twl_first_sound", "audacious_first_sound"),
                                    "<= 1.25x")
            for kind in kinds:
                slow = sorted(set(first[kind][1]) - set(fast[kind][1]))
                if slow:
                    print(f"Audacious's slow starts, {kind}: " + ", ".join(f"{seconds:.3f}" for seconds in slow))
            print("playbin writing a WAV file (GStreamer alone), against the same fast starts")
            for kind in kinds:
                gstreamer_first, theirs = median(first[kind][2]), median(fast[kind][1])
                print(f"{kind:8}{gstreamer_first:10.3f}{theirs:11.3f}{gstreamer_first / theirs:8.2f}x")
                figures.append({"name": f"playbin_first_sound/{kind}", "cpu_time": gstreamer_first,
                                "real_time": gstreamer_first, "time_unit": "s"})

        if "steps" not in skip:
            print_start_steps(twl, media["ogg"], capture, args.core, args.runs, scratch)

        if "threads" not in skip:
            print(f"\nthreads playing ogg, {THREADS_FROM:.0f} s to {THREADS_TO:.0f} s after exec")
            window = THREADS_TO - THREADS_FROM
            for label, process in (("twl", lambda: twl.launch(["-a", media["ogg"], "-p"], "null", args.core)),
                                   ("playbin", lambda: start(playbin_command(media["ogg"]), dict(os.environ),
                                                             args.core))):
                running = process()
                load = thread_load_while_playing(running)
                running.finish(terminate=label == "twl")
                print(label)
                if load is None:
                    sys.exit(f"{label} ended before {THREADS_TO:.0f} s")
                print_thread_load(*load, window)

        if "instructions" not in skip:
            print(f"\ninstructions playing {SECONDS} s, exec to exit (millions; callgrind, one run each)")
            print(f"{'file':8}{'twl':>10}{'playbin':>10}{'ratio':>9}{'twl main':>11}{'playbin main':>14}")
            for kind in played:
                if os.path.exists(twl.log):
                    os.remove(twl.log)
                shutil.rmtree(twl.desktop, ignore_errors=True)
                env = twl_environment(homes.fresh("twl", twl.template), twl.desktop, "null", twl.web)
                ours = instructions([twl.program, "-n", "-a", media[kind], "-p"], env, args.core, scratch,
                                    lambda: log_holds(twl.log, b"FINISHED"))
                theirs = instructions(playbin_command(media[kind]), dict(os.environ), args.core, scratch)
                print(f"{kind:8}{ours[0] / 1e6:10.1f}{theirs[0] / 1e6:10.1f}{ours[0] / theirs[0]:8.2f}x"
                      f"{ours[1] / 1e6:11.1f}{theirs[1] / 1e6:14.1f}")
                for name, value in (("twl_instructions", ours[0]), ("playbin_instructions", theirs[0])):
                    figures.append({"name": f"{name}/{kind}", "instructions": value, "real_time": 0,
                                    "cpu_time": 0, "time_unit": "s"})

        if "idle" not in skip:
            waker = make_waker(scratch)
            idle, floor, floor_a_second = [], [], []
            for _ in range(args.runs):
                idle.append(idle_share(twl, args.core))
                if waker:
                    by_perf, a_second = waker_ms(waker, args.core)
                    floor.append(by_perf)
                    floor_a_second.append(a_second)
            idle.sort(key=lambda run: run[0])
            share, milliseconds, before, after = idle[len(idle) // 2]
            print(f"\nidle twl over {IDLE_SECONDS} s (perf stat): {milliseconds:.1f} ms of CPU, "
                  f"{share:.3f} % of a core   goal <= 0.1 %")
            print("runs: " + ", ".join(f"{run[0]:.3f} %" for run in idle) + "; the median run's threads:")
            print_thread_runs(before, after, IDLE_SECONDS)
            figures.append({"name": "twl_idle", "core_percent": share, "real_time": 0, "cpu_time": 0,
                            "time_unit": "s"})
            if floor:
                floor_ms = median(floor)
                floor_share = floor_ms / (IDLE_SECONDS * 1000.0) * 100.0
                print(f"a program that only wakes every 50 ms, as twl's tick does: {floor_ms:.1f} ms of CPU, "
                      f"{floor_share:.3f} % of a core (median, alternated with twl's runs); "
                      f"twl against it: {share / floor_share:.2f}x")
                figures.append({"name": "waker_idle", "core_percent": floor_share, "real_time": 0, "cpu_time": 0,
                                "time_unit": "s"})
                if playbin_play:
                    print_tick_floor(median(floor_a_second), playbin_play)
            else:
                print("no C compiler (cc): the program that only wakes every 50 ms was not measured")
    finally:
        shutil.rmtree(runtime, ignore_errors=True)
        shutil.rmtree(scratch, ignore_errors=True)

    if args.json:
        with open(args.json, "w") as out:
            json.dump({"benchmarks": figures}, out)


if __name__ == "__main__":
    main()
