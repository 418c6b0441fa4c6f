// A benchmark's own work and its yardstick timed in turn inside one run,
// each keeping its fastest round. The host's load comes and goes over
// seconds: two sides timed at different moments, or one by its mean and
// the other by its best, would give a ratio that moves with it. Taking
// turns, a slow second falls on both sides; and the best of rounds on both
// sides is what is left of each when other programs take nothing.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>

namespace benchturns {

// Seconds one call of work takes.
template <class Work>
double Seconds(Work&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The fastest round of each side, in seconds; the yardstick's is negative
// when one of its runs failed.
struct Bests {
  double ours = std::numeric_limits<double>::infinity();
  double yardstick = std::numeric_limits<double>::infinity();
};

// Runs the state's rounds: each round one call of ours (under the state's
// timer, so the library reports ours alone) and, spread evenly among the
// rounds, yardstickRuns calls of the yardstick, with the timer paused (one
// every round when yardstickRuns is 0; several in a round when the state
// has fewer rounds than that). Within a round each side goes first every
// other time, so that neither always finds the machine as the other left
// it. Both return the seconds of their round, or a negative value when
// they failed: ours then ends the rounds (having told the state why), the
// yardstick its own runs. After an error told to the state, the rounds end.
template <class Ours, class Yardstick>
Bests TakeTurns(benchmark::State& state, int yardstickRuns, Ours&& ours, Yardstick&& yardstick) {
  Bests bests;
  bool failed = false;  // the yardstick's
  const auto runYardstick = [&](int64_t runs) {
    if (runs == 0 || failed || state.error_occurred()) return;
    state.PauseTiming();
    for (; runs > 0 && !failed; --runs) {
      const double seconds = yardstick();
      failed = seconds < 0;
      bests.yardstick = std::min(bests.yardstick, seconds);
    }
    state.ResumeTiming();
  };
  const int64_t rounds = std::max<int64_t>(state.max_iterations, 1);
  int64_t round = 0;
  for (auto _ : state) {
    const int64_t due =
        yardstickRuns <= 0 ? 1 : ((round + 1) * yardstickRuns) / rounds - (round * yardstickRuns) / rounds;
    const bool oursFirst = round % 2 == 0;
    if (!oursFirst) runYardstick(due);
    const double seconds = ours();
    if (seconds < 0 || state.error_occurred()) break;
    bests.ours = std::min(bests.ours, seconds);
    if (oursFirst) runYardstick(due);
    ++round;
  }
  return bests;
}

// TakeTurns for work on memory: each round of each side is one call timed
// right after an untimed one, so that each finds its bytes in the caches
// as a call among many in a row did, not as the other side's turn left
// them: taking turns changes neither side's work, only when it is timed.
// The untimed call of ours runs under the state's timer (pausing it just
// before the timed call would put a system call, and the caches and
// translations it costs, in between): the library's time of a round is
// two calls of ours, which kWarmCalls tells its bytes or items.
constexpr int kWarmCalls = 2;

template <class Ours, class Yardstick>
Bests TakeWarmTurns(benchmark::State& state, Ours&& ours, Yardstick&& yardstick) {
  return TakeTurns(
      state, 0,
      [&] {
        ours();
        return Seconds(ours);
      },
      [&] {
        yardstick();
        return Seconds(yardstick);
      });
}

}  // namespace benchturns
