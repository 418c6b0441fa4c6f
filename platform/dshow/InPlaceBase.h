// How the graph recognises a caller's filter built on the in-place
// transform base: the base answers this interface id (known only inside
// the layer) with itself.
#pragma once

#include "twlwin/dshow.h"

namespace twl::dshow {

inline constexpr IID kInPlaceBaseIid = {0x7A4C31E2, 0x5B0D, 0x4F6A, {0x9E, 0x21, 0x3C, 0x8B, 0x55, 0x10, 0xD4, 0x6F}};

}  // namespace twl::dshow
