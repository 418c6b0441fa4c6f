// The yardstick of the painting benchmarks: memcpy of as many bytes as a
// paint writes.
#pragma once

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

class MemcpyYardstick {
 public:
  explicit MemcpyYardstick(size_t bytes) : from_(bytes, 1), to_(bytes) {}

  void Copy() {
    std::memcpy(to_.data(), from_.data(), from_.size());
    benchmark::DoNotOptimize(to_.data());
    benchmark::ClobberMemory();
  }

 private:
  std::vector<char> from_, to_;
};
