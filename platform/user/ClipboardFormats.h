// The clipboard formats registered in this process, for the layer's own
// use (a drag leaving the program offers each one the data object has).
#pragma once

#include <string>
#include <vector>

#include "twlwin/types.h"

namespace twl::user {

struct RegisteredFormat {
  UINT format;
  std::string name;
};

// In the order they were registered.
std::vector<RegisteredFormat> RegisteredClipboardFormats();

}  // namespace twl::user
