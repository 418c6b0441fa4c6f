// The program's URL reader as registered (twlwin/urlreader.h); the media
// library's graphs ask for it as they open a network URL. Any thread.
#pragma once

#include <optional>

#include "twlwin/urlreader.h"

namespace twl::dshow {

// The registered reader, when there is one.
std::optional<TwlUrlReader> RegisteredUrlReader();

}  // namespace twl::dshow
