#include "app/core/StartHeap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include <windows.h>

namespace {

// More than the program touches before it first waits, playing included.
constexpr size_t kReserveBytes = 16u << 20;
// The C library's own step (mallopt(3)).
constexpr size_t kDefaultTopPad = 128u << 10;
// Blocks below the C library's mapping threshold come from the heap, so
// taking some makes it grow; at most eight are needed to use up what it
// had before main.
constexpr size_t kStepBytes = 64u << 10;
constexpr int kMostSteps = 8;

// A huge page covers an aligned range of this size, and only one wholly
// inside the advised range.
constexpr uintptr_t kHugePageBytes = 2u << 20;

char* g_ReserveFrom = nullptr;
char* g_ReserveTo = nullptr;
// Holds the heap's top from where the reserve starts up to the first huge
// page's start while the program starts, so that what it allocates comes
// from huge pages; null when there was nothing to hold.
void* g_Filler = nullptr;

char* HeapEnd() { return static_cast<char*>(sbrk(0)); }

char* PageAbove(char* address) {
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  return reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(address) + page - 1) & ~(page - 1));
}

// Takes heap blocks until the heap grows (by the reserve, now its step),
// then gives them back; answers the end it had before.
char* GrowHeap() {
  char* const before = HeapEnd();
  void* steps[kMostSteps] = {};
  int taken = 0;
  while (taken < kMostSteps && HeapEnd() == before) {
    steps[taken] = std::malloc(kStepBytes);
    if (!steps[taken]) break;
    ++taken;
  }
  for (int i = 0; i < taken; ++i) std::free(steps[i]);
  return before;
}

// The heap's top lies between the last block in use and the heap's end; a
// block of the top's start up to the first huge page leaves the rest of the
// top to start there. Only its first page is touched (the block's header).
void* FillToHugePage() {
  const size_t top = mallinfo2().keepcost;
  char* const topStart = HeapEnd() - top;
  const auto start = reinterpret_cast<uintptr_t>(topStart);
  const uintptr_t gap = ((start + kHugePageBytes - 1) & ~(kHugePageBytes - 1)) - start;
  // A block's size word stands before it; what malloc adds to a request
  // rounds it to whole 16 bytes.
  constexpr size_t kOverhead = 2 * sizeof(size_t);
  if (gap < kStepBytes || gap + kStepBytes > top) return nullptr;
  void* filler = std::malloc(gap - kOverhead);
  // A free block elsewhere may have served it: then it fills nothing.
  if (filler && static_cast<char*>(filler) != topStart + kOverhead) {
    std::free(filler);
    return nullptr;
  }
  return filler;
}

}  // namespace

bool ReserveStartHeap() {
  if (g_ReserveFrom || mallopt(M_TOP_PAD, static_cast<int>(kReserveBytes)) != 1) return false;
  char* const before = GrowHeap();
  char* const from = PageAbove(before);
  char* const to = HeapEnd();
  if (to <= from + kReserveBytes / 2 || madvise(from, static_cast<size_t>(to - from), MADV_HUGEPAGE) != 0) {
    mallopt(M_TOP_PAD, static_cast<int>(kDefaultTopPad));
    return false;
  }
  g_ReserveFrom = from;
  g_ReserveTo = to;
  g_Filler = FillToHugePage();
  TwlSetHeapGrownAhead(TRUE);
  return true;
}

void SettleStartHeap() {
  if (!g_ReserveFrom) return;
  // The heap may have shrunk below the reserve since; what it grew beyond
  // it was never advised.
  char* const to = std::min(g_ReserveTo, HeapEnd());
  if (to > g_ReserveFrom) madvise(g_ReserveFrom, static_cast<size_t>(to - g_ReserveFrom), MADV_NOHUGEPAGE);
  g_ReserveFrom = g_ReserveTo = nullptr;
  TwlSetHeapGrownAhead(FALSE);
  std::free(g_Filler);
  g_Filler = nullptr;
  mallopt(M_TOP_PAD, static_cast<int>(kDefaultTopPad));
  malloc_trim(0);
}
