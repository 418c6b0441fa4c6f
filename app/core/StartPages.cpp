#include "app/core/StartPages.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct Mapping {
  uintptr_t from = 0;
  uintptr_t to = 0;
  bool candidate = false;  // private, read-only, of a file
  bool changed = false;    // holds pages of its own (copies written to)
};

// "from-to perms offset dev inode path": a file's mapping has an inode.
bool ReadRange(const char* line, Mapping& mapping) {
  char perms[5] = {};
  unsigned long long offset = 0;
  unsigned long long inode = 0;
  unsigned long long from = 0;
  unsigned long long to = 0;
  char device[16] = {};
  if (std::sscanf(line, "%llx-%llx %4s %llx %15s %llu", &from, &to, perms, &offset, device, &inode) != 6) return false;
  mapping.from = from;
  mapping.to = to;
  mapping.candidate = inode != 0 && perms[1] == '-' && perms[3] == 'p';
  mapping.changed = false;
  return true;
}

// The mappings as smaps lists them; "Anonymous:" counts a file mapping's
// pages that are copies of its own.
std::vector<Mapping> ReadMappings() {
  std::vector<Mapping> mappings;
  FILE* smaps = std::fopen("/proc/self/smaps", "re");
  if (!smaps) return mappings;
  char line[512];
  Mapping current;
  bool open = false;
  while (std::fgets(line, sizeof line, smaps)) {
    if (std::strncmp(line, "Anonymous:", 10) == 0) {
      unsigned long long kilobytes = 0;
      if (open && std::sscanf(line + 10, "%llu", &kilobytes) == 1 && kilobytes > 0) current.changed = true;
      continue;
    }
    Mapping next;
    if (!std::strchr(line, ':') || !ReadRange(line, next)) continue;  // another field
    if (open) mappings.push_back(current);
    current = next;
    open = true;
  }
  if (open) mappings.push_back(current);
  std::fclose(smaps);
  return mappings;
}

}  // namespace

size_t TrimStartPages() {
  size_t trimmed = 0;
  for (const Mapping& mapping : ReadMappings()) {
    if (!mapping.candidate || mapping.changed) continue;
    if (madvise(reinterpret_cast<void*>(mapping.from), mapping.to - mapping.from, MADV_DONTNEED) == 0) ++trimmed;
  }
  return trimmed;
}
