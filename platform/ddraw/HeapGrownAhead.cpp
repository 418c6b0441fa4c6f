#include "HeapGrownAhead.h"

#include <atomic>

#include "twlwin/ddraw.h"

namespace twl::ddraw {
namespace {

// Only steers where a surface's memory comes from: no other memory is
// ordered by it.
std::atomic<bool> theHeapGrownAhead{false};

}  // namespace

bool HeapGrownAhead() { return theHeapGrownAhead.load(std::memory_order_relaxed); }

}  // namespace twl::ddraw

TWLAPI void TwlSetHeapGrownAhead(BOOL grownAhead) {
  twl::ddraw::theHeapGrownAhead.store(grownAhead != FALSE, std::memory_order_relaxed);
}
