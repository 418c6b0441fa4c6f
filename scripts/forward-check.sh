#!/usr/bin/env bash
# Checks that a command a second start forwards is never dropped while the
# running player is busy with a long last playlist (not part of CI): the
# optimised build starts headless with a last playlist of ENTRIES file
# entries (100,000 when not given); once its log says "START
# INITIALIZATIONS DONE" (at once, then again after 2 s) a second start
# forwards `-a` of a file of its own, the player is ended by SIGTERM, and
# the playlist it saved must hold that file. Prints one line per delay,
# "delay D s: N of RUNS lost", and ends 1 when any was lost.
# Usage: scripts/forward-check.sh [RUNS [ENTRIES]] (10 runs when not given).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10}
entries=${2:-100000}

scripts/deps.sh build
source scripts/build-tools.sh
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTWL_TESTS=OFF "${twl_build_tools[@]}" >/dev/null
twl_build "$build" >/dev/null

# The program folder holds the log and the last playlist: the runs use a
# copy of it whose programs are links to the built ones.
# An absolute folder: the player stores the forwarded file's absolute URL.
work=$(mktemp -d -p "$PWD/build" forward-check.XXXXXX)
pid=
finish() {
  [[ -n $pid ]] && kill -TERM "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT
program=$work/bin
cp -al "$build/bin" "$program"
rm -f "$program/Log.txt" "$program/LastPlayList.p4u" "$program/LastPlayList.p4u.bad"
p4u=tests/playback/playlistfile/p4u_file.py
python3 "$p4u" many "$work/list.p4u" "$entries"

export TWL_HEADLESS=1 TWL_SOUND_SINK=null TWL_REGISTRY=$work/registry.sqlite TWL_DESKTOP=$work/desktop
failed=0
for delay in 0 2; do
  lost=0
  for ((run = 1; run <= runs; ++run)); do
    # A file that is there: the player leaves out one that is missing.
    forwarded=$work/forwarded-$delay-$run.wav
    : >"$forwarded"
    cp "$work/list.p4u" "$program/LastPlayList.p4u"
    rm -f "$program/Log.txt"
    "$program/twl" >"$work/stdout.txt" 2>"$work/stderr.txt" &
    pid=$!
    for ((wait = 0; wait < 1200; ++wait)); do
      grep -q -a "START INITIALIZATIONS DONE" "$program/Log.txt" 2>/dev/null && break
      sleep 0.1
    done
    sleep "$delay"
    "$program/twl" -a "$forwarded" >/dev/null 2>&1 || true
    kill -TERM "$pid"
    wait "$pid" || true
    pid=
    # The listing is kept whole first: grep -q ending early would fail
    # the pipe under pipefail and count a kept file as lost.
    python3 "$p4u" list "$program/LastPlayList.p4u" >"$work/saved.txt" || true
    grep -q -x -F "file file://$forwarded" "$work/saved.txt" || lost=$((lost + 1))
  done
  echo "delay $delay s: $lost of $runs lost"
  ((lost == 0)) || failed=1
done
exit "$failed"
