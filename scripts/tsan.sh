#!/usr/bin/env bash
# Builds the suite with ThreadSanitizer (build/tsan) and runs the tests whose
# names match the pattern (all when none is given), or with -L AREA the
# tests of one area (the first folder under tests/: platform, foundation).
# Threaded code is run through this before it is considered done.
# TWL_JOBS limits the build's and the run's parallel jobs (default: every
# core), for machines that others share.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
source scripts/build-tools.sh

build=build/tsan
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTWL_TSAN=ON -DTWL_TESTS=ON "${twl_build_tools[@]}" >/dev/null
jobs=${TWL_JOBS:-$(nproc)}
twl_build "$build" -j "$jobs"

# Every report goes to a log of its process and the run goes on; the logs
# are judged after the tests (scripts/tsan-reports.py): a report fails the
# run unless both sides lie wholly inside GStreamer or GLib, whose own
# threads hand each other data through atomics the sanitizer cannot see.
# Their calls into the sanitizer's interceptors (their allocator, copies,
# string calls) are not counted as accesses for the same reason.
logs=$PWD/$build/tsan-logs
rm -rf "$logs"
mkdir -p "$logs"
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=0:exitcode=0:second_deadlock_stack=1:ignore_noninstrumented_modules=1:log_path=$logs/report:log_exe_name=1}
filter=()
if [[ "${1:-}" == "-L" ]]; then
  filter=(-L "${2:?an area after -L}")
elif [[ -n "${1:-}" ]]; then
  filter=(-R "$1")
fi
status=0
ctest --test-dir "$build" --output-on-failure -j "$jobs" "${filter[@]}" || status=$?
python3 scripts/tsan-reports.py "$logs" || status=1
exit "$status"
