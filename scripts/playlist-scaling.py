#!/usr/bin/env python3
"""How reading a native playlist grows with its length: `twltool playlist
read` of files of 1,000,000 and 3,000,000 file entries (made with the
tests' p4u_file.py), each run pinned to one core, the median of RUNS runs
(3 when not given): CPU seconds and peak resident memory of each, and the
ratio of the larger to the smaller, whose goal is at most 3.5 (linear
growth gives 3).

Usage: scripts/playlist-scaling.py [--runs N] [--program DIR] [--core N]
(DIR: the program folder, build/release/bin when not given)."""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIZES = (1000000, 3000000)


def measure(twltool, path, core):
    """CPU seconds and peak resident megabytes of one read, of that child
    alone (wait4), not of every child the script ran."""
    with open(os.devnull, 'wb') as sink:
        child = subprocess.Popen(['taskset', '-c', str(core), twltool, 'playlist', 'read', path], stdout=sink)
        _, status, usage = os.wait4(child.pid, 0)
        child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        raise SystemExit('twltool playlist read %s ended %d' % (path, child.returncode))
    return usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--runs', type=int, default=3)
    parser.add_argument('--program', default=os.path.join(ROOT, 'build', 'release', 'bin'))
    parser.add_argument('--core', type=int, default=os.cpu_count() - 1)
    options = parser.parse_args()
    twltool = os.path.join(options.program, 'twltool')
    figures = {}
    with tempfile.TemporaryDirectory() as scratch:
        for size in SIZES:
            path = os.path.join(scratch, '%d.p4u' % size)
            subprocess.run([sys.executable, os.path.join(ROOT, 'tests', 'playback', 'playlistfile', 'p4u_file.py'),
                            'many', path, str(size)], check=True)
            runs = [measure(twltool, path, options.core) for _ in range(options.runs)]
            figures[size] = (statistics.median(cpu for cpu, _ in runs), max(peak for _, peak in runs))
            os.remove(path)
    for size in SIZES:
        cpu, peak = figures[size]
        print('%9d entries: %7.2f s CPU, peak %8.1f MB' % (size, cpu, peak))
    ratio = figures[SIZES[1]][0] / figures[SIZES[0]][0]
    print('ratio 3M / 1M: %.2f (goal at most 3.5: %s)' % (ratio, 'met' if ratio <= 3.5 else 'missed'))


if __name__ == '__main__':
    main()
