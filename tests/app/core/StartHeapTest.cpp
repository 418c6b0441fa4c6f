// The start-up heap: grown in one step and advised for huge pages while
// the program starts, back to small pages and trimmed once it settles.
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/core/StartHeap.h"
#include "support/Smaps.h"

namespace {

char* HeapEnd() { return static_cast<char*>(sbrk(0)); }

std::string FlagsAt(const void* address) { return twltest::SmapsField(address, "VmFlags:") + " "; }

long HugeKilobytesAt(const void* address) { return twltest::SmapsKilobytes(address, "AnonHugePages:"); }

bool HugePagesOnOffer() {
  std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string text;
  std::getline(setting, text);
  return !text.empty() && text.find("[never]") == std::string::npos;
}

bool HasFlag(const std::string& flags, const char* flag) { return flags.find(std::string(" ") + flag + " ") != std::string::npos; }

TEST(StartHeap, GrowsAdvisedWhileStartingAndGivesBackOnceSettled) {
  char* const before = HeapEnd();
  if (!ReserveStartHeap()) GTEST_SKIP() << "the heap is not the C library's here (a sanitizer's)";
  char* const reserved = HeapEnd();
  ASSERT_GE(reserved - before, 8 << 20);
  EXPECT_TRUE(HasFlag(FlagsAt(reserved - 1), "hg")) << FlagsAt(reserved - 1);
  EXPECT_FALSE(ReserveStartHeap()) << "one reserve at a time";
  // What is allocated next comes from the heap's top, which starts at a
  // huge page: a gap below 64 KB before one is left as it is, and the
  // checks here may have taken a few bytes since.
  constexpr uintptr_t kHugePage = 2 << 20;
  constexpr uintptr_t kNear = 64 << 10;
  const uintptr_t offset = reinterpret_cast<uintptr_t>(HeapEnd() - mallinfo2().keepcost) % kHugePage;
  EXPECT_TRUE(offset < kNear || offset > kHugePage - kNear) << offset;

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
  // Four megabytes written from the reserve's start fill at least one
  // aligned huge page, whatever the heap's start.
  if (HugePagesOnOffer()) {
    EXPECT_GT(HugeKilobytesAt(inReserve), 0) << "the kernel offers huge pages";
  }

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
