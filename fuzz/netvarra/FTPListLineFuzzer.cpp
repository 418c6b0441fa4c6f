// The FTP listing parser over random lines in every style: it must never
// crash nor read past the line, a parsed entry has a known type and a
// size of -1 or more, its name lies before the CR that ends the line, and
// a failed parse leaves an empty entry. The same
// bytes as a whole listing, cut into blocks at places the input chooses,
// must give the same entries as in one block, none with a name an entry
// cannot have, and the line splitter never holds more than its bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "plugins/netvarra/ftp/FTPListLine.h"
#include "plugins/netvarra/ftp/FTPListingEntries.h"
#include "plugins/netvarra/ftp/FTPListingLines.h"

namespace {

void CheckOneLine(const std::string& line) {
  for (int32_t style = -1; style <= 5; ++style) {
    FTPListEntry entry;
    if (!ParseListLine(line, entry, style)) {
      if (entry.style != -1 || entry.type != 0 || !entry.name.empty() || entry.size != -1) abort();
      continue;
    }
    if (entry.type < 1 || entry.type > 3 || entry.size < -1) abort();
    if (style != -1 && entry.style != style) abort();
    // The name lies before the CR that ends the line.
    const size_t at = line.find(entry.name);
    if (at == std::string::npos || at + entry.name.size() > line.rfind('\r')) abort();
  }
}

// Entries of `listing` fed in blocks whose sizes come from `seed`; seed 0
// feeds one block.
std::vector<std::string> EntriesInBlocks(const std::string& listing, uint32_t seed) {
  FTPListingLines lines;
  FTPListingEntries entries(3);
  std::vector<std::string> out;
  const auto onLine = [&](std::string_view line) {
    FTPListEntry entry;
    if (!entries.HandleLine(line, entry)) return;
    // No entry the listing hands on can name another folder's entry or be
    // cut short where it is shown.
    const std::string& name = entry.name;
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string_view("/\0\r\n", 4)) != std::string::npos)
      abort();
    out.push_back(std::to_string(entry.type) + name);
  };
  for (size_t at = 0; at < listing.size();) {
    size_t block = listing.size() - at;
    if (seed) {
      seed = seed * 1103515245u + 12345u;
      block = std::min<size_t>(block, 1 + (seed >> 16) % 17);
    }
    lines.Feed(listing.data() + at, block, onLine);
    if (lines.PendingBytes() > FTPListingLines::kMaxLineBytes) abort();
    at += block;
  }
  lines.Finish(onLine);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The copy is exactly the input, so a read past it is caught.
  const std::string line(reinterpret_cast<const char*>(data), size);
  CheckOneLine(line);
  uint32_t seed = 1;
  for (unsigned char c : line) seed = seed * 31u + c;
  if (EntriesInBlocks(line, 0) != EntriesInBlocks(line, seed | 1u)) abort();
  return 0;
}
