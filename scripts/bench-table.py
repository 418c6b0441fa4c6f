#!/usr/bin/env python3
"""The table of every benchmark figure beside its goal.

Usage: scripts/bench-table.py GOALS RESULTS_FOLDER
GOALS is bench/goals.txt (its opening comment describes the lines);
RESULTS_FOLDER holds PROGRAM.json, each a program's Google Benchmark JSON
output. Prints one table: the figure, ours, the peer's, the figure against
the goal and met, missed, or "-" where no goal is set; "no result" where a
program gave none. Exit code 0 even when goals are missed.
"""
import json
import os
import re
import sys

SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def load_results(folder):
    results = {}
    for file in sorted(os.listdir(folder)):
        if not file.endswith(".json"):
            continue
        try:
            with open(os.path.join(folder, file)) as stream:
                data = json.load(stream)
        except (OSError, ValueError):
            continue
        results[file[: -len(".json")]] = {b["name"]: b for b in data.get("benchmarks", [])}
    return results


class Figure:
    """A value, and whether it is a time in seconds."""

    def __init__(self, value, seconds):
        self.value, self.seconds = value, seconds


def read_figure(results, name):
    """PROGRAM BENCHMARK FIELD -> Figure, or None when the run gave none."""
    program, benchmark, field = name.split()
    divisor = 1.0
    match = re.fullmatch(r"(.*)/(\d+(?:\.\d+)?)", field)
    if match and not field.startswith("counter:"):
        field, divisor = match.group(1), float(match.group(2))
    run = results.get(program, {}).get(benchmark)
    if run is None or run.get("error_occurred"):
        return None
    if field.startswith("counter:"):
        value = run.get(field[len("counter:"):])
        return None if value is None else Figure(value / divisor, False)
    unit = SECONDS[run.get("time_unit", "ns")]
    key = {"cpu": "cpu_time", "real": "real_time", "1/real": "real_time"}[field]
    seconds = run[key] * unit / divisor
    if field == "1/real":
        return Figure(1.0 / seconds if seconds > 0 else float("inf"), False)
    return Figure(seconds, True)


def show(figure, unit=None):
    if figure is None:
        return "no result"
    if not figure.seconds:
        return f"{figure.value:.4g}"
    if unit not in SECONDS:
        unit = next((u for u in ("s", "ms", "us", "ns") if figure.value >= SECONDS[u]), "ns")
    return f"{figure.value / SECONDS[unit]:.4g} {unit}"


def check(value, operator, bound):
    return {"<": value < bound, "<=": value <= bound, ">": value > bound, ">=": value >= bound}[operator]


def row(results, line):
    what, ours_name, peer_name, goal = (part.strip() for part in line.split("|"))
    ours = read_figure(results, ours_name)
    goal_parts = goal.split()
    unit = goal_parts[2] if len(goal_parts) > 2 else ""
    peer_text, figure = "", None
    if peer_name == "-":
        figure = ours
    elif peer_name.startswith('"'):
        peer_text, figure = peer_name.strip('"'), ours
    elif peer_name.startswith("shown "):
        peer = read_figure(results, peer_name[len("shown "):])
        peer_text, figure = show(peer), ours
    else:
        peer = read_figure(results, peer_name)
        peer_text = show(peer)
        if ours is not None and peer is not None and peer.value > 0 and ours.value > 0:
            value = peer.value / ours.value if unit == "speed" else ours.value / peer.value
            figure = Figure(value, False)
    if figure is None:
        return [what, show(ours), peer_text, "no result", goal, "no result"]
    if figure.seconds:
        shown_figure = show(figure, unit)
        value = figure.value / SECONDS.get(unit, 1.0)
    else:
        value = figure.value
        shown_figure = f"{value:.3g}" + (" x" if unit in ("x", "speed") else (" " + unit if unit else ""))
    if goal == "-":
        verdict = "-"
    else:
        verdict = "met" if check(value, goal_parts[0], float(goal_parts[1])) else "MISSED"
    return [what, show(ours), peer_text, shown_figure, goal, verdict]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    results = load_results(sys.argv[2])
    rows = [["figure", "ours", "peer", "figure", "goal", ""]]
    with open(sys.argv[1]) as goals:
        for line in goals:
            line = line.strip()
            if line and not line.startswith("#"):
                rows.append(row(results, line))
    widths = [max(len(r[i]) for r in rows) for i in range(len(rows[0]))]
    for r in rows:
        print("  ".join(cell.ljust(width) for cell, width in zip(r, widths)).rstrip())
    verdicts = [r[5] for r in rows[1:]]
    print(f"{verdicts.count('met')} met, {verdicts.count('MISSED')} missed, "
          f"{verdicts.count('no result')} without a result, {verdicts.count('-')} without a goal")


if __name__ == "__main__":
    main()
