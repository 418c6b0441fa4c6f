#!/usr/bin/env bash
# Builds the test build (AddressSanitizer and UndefinedBehaviorSanitizer),
# with the benchmark programs (built only, so that a change that breaks one
# fails here; scripts/bench.sh runs them in the optimised build), and runs
# the whole test suite. Exit code non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh test
source scripts/build-tools.sh

build=build/test
twl_phase_start
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTWL_SANITIZE=ON -DTWL_TESTS=ON -DTWL_BENCH=ON "${twl_build_tools[@]}"
twl_build "$build"
twl_phase_end "test build"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:handle_sigill=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
jobs=$(nproc)
# CTest starts first the tests that took longest in the build folder's last
# run, so that no long test is left running alone at the end while the
# other cores idle; without a last run it orders them by their number of
# cases, which starts a long suite of one case last. A build folder that
# has run no tests yet takes the times of a whole run recorded in
# tests/ctest-costs.txt (a copy of Testing/Temporary/CTestCostData.txt;
# a test missing from it is started by its number of cases).
costs=$build/Testing/Temporary/CTestCostData.txt
if [[ ! -e $costs ]]; then
  mkdir -p "$(dirname "$costs")"
  cp tests/ctest-costs.txt "$costs"
fi
twl_phase_start
status=0
# A test that hangs fails after a quarter of an hour with its output
# instead of holding the run until CI gives up on it (the longest suite
# takes under a minute alone).
ctest --test-dir "$build" --output-on-failure --timeout 900 -j "$jobs" "$@" || status=$?
twl_phase_end "test run"
exit $status
