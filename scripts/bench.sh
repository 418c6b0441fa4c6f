#!/usr/bin/env bash
# Builds the benchmarks in the optimised build (build/release, tests off),
# runs every benchmark program (bench/), the folder listing script
# (scripts/bench-listing.py) and the playback script's CPU and memory
# figures (scripts/bench-playback.py), each pinned to one core, and prints one table:
# every figure beside its peer's and its goal (bench/goals.txt), met or
# missed. Arguments go to each benchmark program (for example
# --benchmark_filter=GetString). The programs run in a scratch folder (their
# current folder and TMPDIR), removed at the end, so that nothing lands in
# the checkout. TWL_BENCH_CORE names the core (default the last one; "none"
# runs them unpinned); TWL_BENCH_KEEP=DIR keeps each program's JSON output and
# log in DIR.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh bench
source scripts/build-tools.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTWL_TESTS=OFF -DTWL_BENCH=ON "${twl_build_tools[@]}" >/dev/null
twl_build "$build"

checkout=$PWD
scratch=$(mktemp -d "${TMPDIR:-/tmp}/twl-bench-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
results=${TWL_BENCH_KEEP:-$scratch/results}
mkdir -p "$results" "$scratch/run" "$scratch/tmp"
core=${TWL_BENCH_CORE:-$(($(nproc) - 1))}
pin=()
[[ $core == none ]] || pin=(taskset -c "$core")

status=0
for program in "$checkout/$build"/bench/*; do
  [[ -x "$program" && -f "$program" ]] || continue
  name=$(basename "$program")
  echo "running $name" >&2
  if ! (cd "$scratch/run" && TMPDIR="$scratch/tmp" "${pin[@]}" "$program" --benchmark_out="$results/$name.json" \
          --benchmark_out_format=json "$@" >"$results/$name.log" 2>&1); then
    echo "$name failed; the end of its output:" >&2
    tail -n 20 "$results/$name.log" >&2
    status=1
  fi
done
echo "running bench-listing" >&2
listing_core=()
[[ $core == none ]] || listing_core=(--core "$core")
(cd "$scratch/run" && TMPDIR="$scratch/tmp" "$checkout/scripts/bench-listing.py" "${listing_core[@]}" \
   --twltool "$checkout/$build/bin/twltool" --json "$results/bench-listing.json" >"$results/bench-listing.log" 2>&1) ||
  { echo "bench-listing failed" >&2; tail -n 20 "$results/bench-listing.log" >&2; status=1; }
# Playback's CPU and memory against playbin and Audacious (the rest of that
# script's figures are for a closer look, by hand).
echo "running bench-playback" >&2
(cd "$scratch/run" && TMPDIR="$scratch/tmp" "$checkout/scripts/bench-playback.py" "${listing_core[@]}" --runs 3 \
   --skip first,steps,idle,threads,instructions --program "$checkout/$build/bin" \
   --json "$results/bench-playback.json" >"$results/bench-playback.log" 2>&1) ||
  { echo "bench-playback failed" >&2; tail -n 20 "$results/bench-playback.log" >&2; status=1; }

scripts/bench-table.py bench/goals.txt "$results"
exit $status
