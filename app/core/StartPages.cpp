#include "app/core/StartPages.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Mapping {
  uintptr_t from = 0;
  uintptr_t to = 0;
  bool candidate = false;  // private, read-only, of a file
  bool changed = false;    // holds pages of its own (copies written to)
};

// The first field of `text` (up to a blank), which then starts at the next.
std::string_view Field(std::string_view& text) {
  const size_t blank = std::min(text.find(' '), text.size());
  const std::string_view field = text.substr(0, blank);
  text.remove_prefix(std::min(blank + 1, text.size()));
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return field;
}

template <typename Number>
bool ParseNumber(std::string_view text, Number& number, int base) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base);
  return error == std::errc() && end == text.data() + text.size();
}

// "from-to perms offset dev inode path": a file's mapping has an inode.
bool ReadRange(std::string_view line, Mapping& mapping) {
  const std::string_view range = Field(line);
  const std::string_view perms = Field(line);
  Field(line);  // offset
  Field(line);  // device
  const std::string_view inodeText = Field(line);
  const size_t dash = range.find('-');
  unsigned long long inode = 0;
  if (dash == std::string_view::npos || perms.size() != 4 || !ParseNumber(range.substr(0, dash), mapping.from, 16) ||
      !ParseNumber(range.substr(dash + 1), mapping.to, 16) || !ParseNumber(inodeText, inode, 10))
    return false;
  mapping.candidate = inode != 0 && perms[1] == '-' && perms[3] == 'p';
  mapping.changed = false;
  return true;
}

// A mapping's first line starts with its address; its fields' names start
// with a capital.
bool StartsMapping(std::string_view line) {
  return !line.empty() && ((line[0] >= '0' && line[0] <= '9') || (line[0] >= 'a' && line[0] <= 'f'));
}

// The mappings as smaps lists them; "Anonymous:" counts a file mapping's
// pages that are copies of its own. Read whole (tens of kilobytes) and
// taken apart by hand: it runs once a start, over some ten thousand lines.
std::vector<Mapping> ReadMappings() {
  std::vector<Mapping> mappings;
  const int file = open("/proc/self/smaps", O_RDONLY | O_CLOEXEC);
  if (file < 0) return mappings;
  std::string text;
  char chunk[16384];
  for (ssize_t got = 0; (got = read(file, chunk, sizeof chunk)) != 0;) {
    if (got < 0) {
      if (errno == EINTR) continue;
      text.clear();  // a part missing could leave a changed mapping looking clean
      break;
    }
    text.append(chunk, static_cast<size_t>(got));
  }
  close(file);
  constexpr std::string_view kAnonymous = "Anonymous:";
  Mapping current;
  bool inMapping = false;
  for (std::string_view rest = text; !rest.empty();) {
    const size_t end = std::min(rest.find('\n'), rest.size());
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (line.substr(0, kAnonymous.size()) == kAnonymous) {
      line.remove_prefix(kAnonymous.size());
      while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
      unsigned long long kilobytes = 0;
      if (inMapping && (!ParseNumber(Field(line), kilobytes, 10) || kilobytes > 0)) current.changed = true;
      continue;
    }
    Mapping next;
    if (!StartsMapping(line) || !ReadRange(line, next)) continue;  // another field
    if (inMapping) mappings.push_back(current);
    current = next;
    inMapping = true;
  }
  if (inMapping) mappings.push_back(current);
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
