// What the kernel says of one of the test process's mappings.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace twltest {

// What follows `field` (as "VmFlags:" or "Rss:") in the smaps entry of the
// mapping holding address; empty when there is none.
inline std::string SmapsField(const void* address, const std::string& field) {
  std::ifstream smaps("/proc/self/smaps");
  const auto at = reinterpret_cast<uintptr_t>(address);
  bool inside = false;
  std::string line;
  while (std::getline(smaps, line)) {
    uintptr_t from = 0;
    uintptr_t to = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> from >> dash >> to && dash == '-' && line.find(':') > line.find(' ')) {
      inside = from <= at && at < to;
    } else if (inside && line.rfind(field, 0) == 0) {
      return line.substr(field.size());
    }
  }
  return {};
}

// A field counted in kilobytes ("Rss:", "AnonHugePages:"); -1 when absent.
inline long SmapsKilobytes(const void* address, const std::string& field) {
  const std::string value = SmapsField(address, field);
  return value.empty() ? -1 : std::atol(value.c_str());
}

}  // namespace twltest
