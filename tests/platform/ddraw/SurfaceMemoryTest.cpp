// What a surface's pixels cost in memory: a large off-screen surface of
// which a corner is drawn on (the windows' back buffer) is backed for that
// corner only, whatever the heap holds when it is made.
#include <malloc.h>

#include <vector>

#include "DirectDrawFixture.h"
#include "support/Smaps.h"

namespace {

using ddtest::DirectDrawTest;

class SurfaceMemory : public DirectDrawTest {};

// A heap that grew ahead of its use (as the program's does while it
// starts) holds a large free block at its top, from which calloc hands
// out memory it must clear. False when the heap is not the C library's
// (a sanitizer's).
bool GrowHeapAhead(size_t bytes) {
  mallopt(M_TOP_PAD, static_cast<int>(bytes));
  // Blocks are taken until the heap grows, which it then does by `bytes`.
  std::vector<void*> taken;
  while (taken.size() < 512 && mallinfo2().keepcost < bytes / 2) {
    taken.push_back(std::malloc(64 << 10));
    if (taken.back()) *static_cast<volatile char*>(taken.back()) = 1;  // kept, not optimised away
  }
  for (void* block : taken) std::free(block);
  return mallinfo2().keepcost >= bytes / 2;
}

void SettleHeap() {
  mallopt(M_TOP_PAD, 128 << 10);
  malloc_trim(0);
}

TEST_F(SurfaceMemory, ALargeSurfaceIsBackedOnlyWhereItIsDrawnOn) {
  constexpr int kSide = 1024;  // 4 MB at 32 bits
  const bool grown = GrowHeapAhead(32 << 20);
  IDirectDrawSurface2* surface = MakeSurface(kSide, kSide);
  SettleHeap();
  if (!grown) GTEST_SKIP() << "the heap is not the C library's here (a sanitizer's)";
  ASSERT_NE(surface, nullptr);
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  RECT corner{0, 0, 64, 16};
  ASSERT_EQ(surface->Lock(&corner, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr), DD_OK);
  for (int row = 0; row < 16; ++row)
    std::memset(static_cast<BYTE*>(desc.lpSurface) + row * desc.lPitch, 0xAB, 64 * 4);
  const void* pixels = desc.lpSurface;
  ASSERT_EQ(surface->Unlock(nullptr), DD_OK);
  const long resident = twltest::SmapsKilobytes(pixels, "Rss:");
  ASSERT_GE(resident, 0);
  EXPECT_LT(resident, 1024) << "kilobytes backed of a 4 MB surface with 16 rows drawn on";
  const std::vector<uint32_t> read = Pixels(surface);
  ASSERT_EQ(read.size(), static_cast<size_t>(kSide) * kSide);
  EXPECT_EQ(read[0], 0xABABABABu);
  EXPECT_EQ(read[15 * kSide + 63], 0xABABABABu);
  EXPECT_EQ(read[16 * kSide], 0u) << "the rest reads as zero";
  EXPECT_EQ(read.back(), 0u);
}

}  // namespace
