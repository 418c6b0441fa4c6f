// Whether the program said its heap holds memory grown ahead of its use
// (TwlSetHeapGrownAhead). Any thread.
#pragma once

namespace twl::ddraw {

bool HeapGrownAhead();

}  // namespace twl::ddraw
