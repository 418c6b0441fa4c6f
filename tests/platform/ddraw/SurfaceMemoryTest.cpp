// What a surface's pixels cost in memory: a large off-screen surface of
// which a corner is drawn on (the windows' back buffer) is backed for that
// corner only while the program's heap holds memory grown ahead of its
// use; otherwise a large surface reuses the memory surfaces freed before.
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <vector>

#include "DirectDrawFixture.h"
#include "support/Smaps.h"

namespace {

using ddtest::DirectDrawTest;

class SurfaceMemory : public DirectDrawTest {};

// A heap that grew ahead of its use (as the program's does while it
// starts) holds a large free block at its top, from which calloc hands
// out memory it must clear; `told` says so to the layer, as the program
// does. False when the heap is not the C library's (a sanitizer's).
bool GrowHeapAhead(size_t bytes, bool told) {
  TwlSetHeapGrownAhead(told ? TRUE : FALSE);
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
  TwlSetHeapGrownAhead(FALSE);
  mallopt(M_TOP_PAD, 128 << 10);
  malloc_trim(0);
}

TEST_F(SurfaceMemory, ALargeSurfaceIsBackedOnlyWhereItIsDrawnOn) {
  constexpr int kSide = 1024;  // 4 MB at 32 bits
  const bool grown = GrowHeapAhead(32 << 20, true);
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

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// Whether the address lies in the C library's heap (its main arena, which
// ends at the program break), not in a mapping of its own.
bool InHeap(const void* address) {
  const auto* end = static_cast<const char*>(sbrk(0));
  const auto* at = static_cast<const char*>(address);
  return at < end && at >= end - mallinfo2().arena;
}

// A picture prepared for the full screen after the start: each new large
// surface, made where an earlier one was freed, takes that memory again
// instead of faulting in fresh pages for all of itself.
TEST_F(SurfaceMemory, ALargeSurfaceReusesTheMemoryOfOneFreedBefore) {
  constexpr int kSide = 1024;  // 4 MB at 32 bits: 1,024 pages
  const bool grown = GrowHeapAhead(32 << 20, false);
  DDSURFACEDESC asked{};
  asked.dwSize = sizeof asked;
  asked.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  asked.dwWidth = asked.dwHeight = kSide;
  asked.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  const std::vector<uint32_t> whole(static_cast<size_t>(kSide) * kSide, 0x00123456u);
  IDirectDrawSurface2* first = Create(asked);
  ASSERT_NE(first, nullptr);
  SetPixels(first, whole);
  first->Release();

  const long faultsBefore = MinorFaults();
  IDirectDrawSurface2* second = Create(asked);
  ASSERT_NE(second, nullptr);
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  ASSERT_EQ(second->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr), DD_OK);
  for (DWORD row = 0; row < desc.dwHeight; ++row)
    std::memset(static_cast<BYTE*>(desc.lpSurface) + row * desc.lPitch, 0xCD, desc.dwWidth * 4);
  const void* pixels = desc.lpSurface;
  ASSERT_EQ(second->Unlock(nullptr), DD_OK);
  const long faults = MinorFaults() - faultsBefore;
  const bool inHeap = InHeap(pixels);
  second->Release();
  SettleHeap();
  if (!grown) GTEST_SKIP() << "the heap is not the C library's here (a sanitizer's)";
  EXPECT_TRUE(inHeap) << "the second surface's pixels are a mapping of their own";
  EXPECT_LT(faults, 256) << "pages faulted in making and filling a 4 MB surface where one was freed";
}

}  // namespace
