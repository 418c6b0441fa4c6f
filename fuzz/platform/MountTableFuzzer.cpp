// The reader of the kernel's mounts table on arbitrary text: "/" comes
// first, no mount point is listed twice, none is empty or holds a NUL, and
// nothing reads outside the text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/shell/ShellPlaces.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string table(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> points = twl::shell::MountPointsOf(table);
  if (points.empty() || points.front() != "/") __builtin_trap();
  for (size_t i = 0; i < points.size(); ++i) {
    if (points[i].empty() || points[i].find('\0') != std::string::npos) __builtin_trap();
    if (std::find(points.begin() + static_cast<long>(i) + 1, points.end(), points[i]) != points.end()) __builtin_trap();
  }
  return 0;
}
