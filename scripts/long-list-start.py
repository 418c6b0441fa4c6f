#!/usr/bin/env python3
"""How long a start with a long last playlist takes (not part of CI): the
optimised build's `twl` starts headless, pinned to one core, with a
LastPlayList.p4u of ENTRIES file entries (1,000,000 when not given, made
with the tests' p4u_file.py) in a copy of the program folder whose
programs are links to the built ones. Once its log says "START
INITIALIZATIONS DONE" a snapshot is asked for (SIGUSR1, which is answered
once the windows have painted what they owed: the first paint), then the
player is ended by SIGTERM. Prints, per run, the seconds from exec to the
log line, to the snapshot and to the exit, and the CPU seconds and peak
memory of the whole run; the goal is the first paint and the exit within
15 s.

Usage: scripts/long-list-start.py [--runs N] [--entries N] [--program DIR]
[--core N] (DIR: the program folder, build/release/bin when not given)."""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GOAL = 15.0
LIMIT = 600.0
DONE = b'START INITIALIZATIONS DONE'


def wait_for(check, limit):
    """Polls check() every 50 ms until it holds or `limit` seconds passed."""
    end = time.monotonic() + limit
    while time.monotonic() < end:
        if check():
            return True
        time.sleep(0.05)
    return False


def log_done(log):
    try:
        with open(log, 'rb') as text:
            return DONE in text.read()
    except FileNotFoundError:
        return False


def run_once(program, playlist, core, scratch):
    shutil.copyfile(playlist, os.path.join(program, 'LastPlayList.p4u'))
    log = os.path.join(program, 'Log.txt')
    if os.path.exists(log):
        os.remove(log)
    snapshots = tempfile.mkdtemp(dir=scratch)
    env = dict(os.environ, TWL_HEADLESS='1', TWL_SOUND_SINK='null', TWL_SNAPSHOT_DIR=snapshots,
               TWL_REGISTRY=os.path.join(scratch, 'registry.sqlite'), TWL_DESKTOP=os.path.join(scratch, 'desktop'))
    start = time.monotonic()
    child = subprocess.Popen(['taskset', '-c', str(core), os.path.join(program, 'twl')], env=env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    figures = {}
    try:
        if not wait_for(lambda: log_done(log) or child.poll() is not None, LIMIT) or child.poll() is not None:
            raise SystemExit('twl did not reach "START INITIALIZATIONS DONE"')
        figures['init done'] = time.monotonic() - start
        child.send_signal(signal.SIGUSR1)
        screen = os.path.join(snapshots, 'screen-1.png')
        if not wait_for(lambda: os.path.exists(screen), LIMIT):
            raise SystemExit('twl wrote no snapshot')
        figures['first paint'] = time.monotonic() - start
        child.send_signal(signal.SIGTERM)
        _, status, usage = os.wait4(child.pid, 0)
        child.returncode = os.waitstatus_to_exitcode(status)
        figures['exit'] = time.monotonic() - start
        figures['cpu'] = usage.ru_utime + usage.ru_stime
        figures['peak MB'] = usage.ru_maxrss / 1024.0
    finally:
        if child.returncode is None:
            child.kill()
            child.wait()
    return figures


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--runs', type=int, default=1)
    parser.add_argument('--entries', type=int, default=1000000)
    parser.add_argument('--program', default=os.path.join(ROOT, 'build', 'release', 'bin'))
    parser.add_argument('--core', type=int, default=0)
    options = parser.parse_args()
    with tempfile.TemporaryDirectory(dir=os.path.join(ROOT, 'build')) as scratch:
        program = os.path.join(scratch, 'bin')
        subprocess.run(['cp', '-al', options.program, program], check=True)
        for name in ('Log.txt', 'LastPlayList.p4u', 'LastPlayList.p4u.bad'):
            if os.path.exists(os.path.join(program, name)):
                os.remove(os.path.join(program, name))
        playlist = os.path.join(scratch, 'list.p4u')
        subprocess.run([sys.executable, os.path.join(ROOT, 'tests', 'playback', 'playlistfile', 'p4u_file.py'),
                        'many', playlist, str(options.entries)], check=True)
        for run in range(1, options.runs + 1):
            f = run_once(program, playlist, options.core, scratch)
            met = 'met' if f['exit'] <= GOAL else 'missed'
            print('run %d, %d entries: init done %.2f s, first paint %.2f s, exit %.2f s (goal %.0f s: %s); '
                  'CPU %.2f s, peak %.1f MB' % (run, options.entries, f['init done'], f['first paint'], f['exit'], GOAL,
                                                met, f['cpu'], f['peak MB']))


if __name__ == '__main__':
    main()
