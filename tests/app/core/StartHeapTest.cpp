// The start-up heap: grown in one step and advised for huge pages while
// the program starts, back to small pages and trimmed once it settles.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/core/StartHeap.h"

namespace {

char* HeapEnd() { return static_cast<char*>(sbrk(0)); }

// The kernel's flags ("VmFlags:" of smaps) of the mapping holding address.
std::string FlagsAt(const void* address) {
  std::ifstream smaps("/proc/self/smaps");
  const auto at = reinterpret_cast<uintptr_t>(address);
  bool inside = false;
  std::string line;
  while (std::getline(smaps, line)) {
    uintptr_t from = 0;
    uintptr_t to = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> from >> dash >> to && dash == '-' && line.find(':') > line.find(' ')) {
      inside = from <= at && at < to;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return line.substr(8) + " ";
    }
  }
  return {};
}

bool HasFlag(const std::string& flags, const char* flag) { return flags.find(std::string(" ") + flag + " ") != std::string::npos; }

TEST(StartHeap, GrowsAdvisedWhileStartingAndGivesBackOnceSettled) {
  char* const before = HeapEnd();
  if (!ReserveStartHeap()) GTEST_SKIP() << "the heap is not the C library's here (a sanitizer's)";
  char* const reserved = HeapEnd();
  ASSERT_GE(reserved - before, 8 << 20);
  EXPECT_TRUE(HasFlag(FlagsAt(reserved - 1), "hg")) << FlagsAt(reserved - 1);
  EXPECT_FALSE(ReserveStartHeap()) << "one reserve at a time";

  // What the program allocates while starting fills the heap's free
  // chunks, then the reserve; all of it stays as written through the
  // settling.
  constexpr size_t kBlock = 32 << 10;
  constexpr int kBlocks = 128;
  std::vector<char*> blocks;
  char* inReserve = nullptr;
  for (int i = 0; i < kBlocks; ++i) {
    char* block = static_cast<char*>(std::malloc(kBlock));
    ASSERT_NE(block, nullptr);
    std::memset(block, i, kBlock);
    if (block >= before && block < reserved) inReserve = block;
    blocks.push_back(block);
  }
  ASSERT_NE(inReserve, nullptr);

  SettleStartHeap();
  EXPECT_LT(HeapEnd(), reserved - (2 << 20)) << "the unused reserve given back";
  EXPECT_TRUE(HasFlag(FlagsAt(inReserve), "nh")) << FlagsAt(inReserve);
  for (int i = 0; i < kBlocks; ++i) {
    EXPECT_EQ(blocks[i][0], static_cast<char>(i));
    EXPECT_EQ(blocks[i][kBlock - 1], static_cast<char>(i));
    std::free(blocks[i]);
  }
  const char* const settled = HeapEnd();
  SettleStartHeap();  // the second time does nothing
  EXPECT_EQ(HeapEnd(), settled);
}

}  // namespace
