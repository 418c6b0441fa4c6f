"""When each step of a start comes, counted from exec: one uprobe on the
entry of the function that begins each step, recorded system-wide by `perf
record` (a probe costs a few microseconds a hit; recording system-wide
copies no events into the threads a start makes, which per-process
recording does at every thread's creation). Needs perf and the right to
place uprobes (root). Used by scripts/bench-playback.py (part `steps`).
"""
import os
import signal
import subprocess
import time

GROUP = "twlstart"

# The steps in the order a headless start that plays a file takes them:
# (label, file of the function: the program's folder or a system library,
# the function as `nm -C` names it). A function the build does not hold
# as one of its own (inlined) leaves its step out.
STEPS = (
    ("main", "twl", "main"),
    ("system start", "twl", "CSystem::Start(HINSTANCE__*, char const*)"),
    ("log window", "twl", "CLogWindow::Create(HWND__*)"),
    ("system init", "twl", "CSystem::Init()"),
    ("user interface", "twl", "CUserInterface::Init()"),
    ("plug-ins", "twl", "CPlugInLoader::LoadPlugIns(char const*)"),
    ("other systems", "twl", "CDataSystem::Init(CPlugInManager&)"),
    ("player system", "twl", "CSystem::InitPlayerSystem()"),
    ("message loop", "twl", "RunMessageLoop(CUserInterface&, CSystem&)"),
    ("command line", "twl", "CSystem::ExecuteCommandBlock(CommandBlock const&)"),
    ("playback", "twl", "CPlayerSystem::StartPlayback()"),
    ("GStreamer start", "libgstreamer-1.0.so.0", "gst_init_check"),
    ("first buffer", "libtwlmedia.so", "twl::dshow::(anonymous namespace)::WriteSample(_GstAppSink*, void*)"),
)


def library_path(name):
    """A system library's file, as the dynamic linker finds it."""
    listing = subprocess.run(["ldconfig", "-p"], capture_output=True, text=True).stdout
    for line in listing.splitlines():
        if line.strip().startswith(name + " ") and "x86-64" in line:
            return os.path.realpath(line.rsplit("=>", 1)[1].strip())
    return None


def symbol_address(path, symbol):
    """The address of a function as `nm -C` names it, from the file's
    symbol table or, for a stripped library, its dynamic one."""
    for dynamic in ([], ["-D"]):
        names = subprocess.run(["nm", "-C", "--defined-only"] + dynamic + [path], capture_output=True,
                               text=True).stdout
        for line in names.splitlines():
            parts = line.split(" ", 2)
            if len(parts) == 3 and parts[1] in "TtWw" and parts[2] == symbol:
                return int(parts[0], 16)
    return None


def file_offset(path, symbol):
    """Where the function starts in the file, which is what a uprobe is
    given: its address moved from its loaded segment to that segment's
    place in the file."""
    address = symbol_address(path, symbol)
    if address is None:
        return None
    headers = subprocess.run(["readelf", "-lW", path], capture_output=True, text=True).stdout
    for line in headers.splitlines():
        fields = line.split()
        if fields and fields[0] == "LOAD":
            offset, start, size = int(fields[1], 16), int(fields[2], 16), int(fields[5], 16)
            if start <= address < start + size:
                return address - start + offset
    return None


def place_probes(program_folder):
    """Places one probe per step; answers the labels placed, or a reason
    why none could be."""
    remove_probes()
    placed = []
    for index, (label, where, symbol) in enumerate(STEPS):
        path = os.path.join(program_folder, where) if where.startswith(("twl", "libtwl")) else library_path(where)
        offset = file_offset(path, symbol) if path and os.path.exists(path) else None
        if offset is None:
            continue
        event = f"{GROUP}:s{index:02d}={offset:#x}"
        done = subprocess.run(["perf", "probe", "-q", "-x", path, "-a", event], capture_output=True, text=True)
        if done.returncode != 0:
            remove_probes()
            said = done.stderr.strip().splitlines()
            return None, (said[-1] if said else "perf probe failed") + "; uprobes need root"
        placed.append(label)
    return placed, None


def remove_probes():
    subprocess.run(["perf", "probe", "-q", "-d", f"{GROUP}:*"], capture_output=True)


class Recording:
    """perf record of the probes and of every exec, on all CPUs, from
    before the program starts until stop()."""

    def __init__(self, data):
        self.data = data
        self.process = subprocess.Popen(["perf", "record", "-q", "-a", "-e", f"{GROUP}:*", "-e",
                                         "sched:sched_process_exec", "-o", data],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # perf writes its header once its events are in place.
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and (not os.path.exists(data) or os.path.getsize(data) == 0):
            time.sleep(0.01)
        time.sleep(0.1)

    def stop(self, pid):
        """The milliseconds from the exec of process `pid` to the first hit
        of each step, by label."""
        self.process.send_signal(signal.SIGINT)
        self.process.wait()
        script = subprocess.run(["perf", "script", "-i", self.data, "-F", "pid,time,event"], capture_output=True,
                                 text=True).stdout
        began, seen = None, {}
        for line in script.splitlines():
            fields = line.split()
            if len(fields) < 3 or fields[0] != str(pid):
                continue
            moment = float(fields[1].rstrip(":"))
            event = fields[2].rstrip(":")
            if event == "sched:sched_process_exec":
                began = moment  # the program's own exec comes after its launcher's
            elif began is not None and event.startswith(GROUP + ":s"):
                label = STEPS[int(event.split(":s")[1])][0]
                seen.setdefault(label, (moment - began) * 1000.0)
        return seen
