// The update file as the maker's site (or anyone between) serves it, at
// most the checker's 10000 bytes. Anything but a clean answer is a
// finding: a crash, a sanitizer report, an announcement read from past the
// text's first NUL, a page that is empty, untrimmed or holds a line end, an
// empty description, or an announcement that, written out again as the
// format says, does not read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/update/UpdateFile.h"

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

bool SameAnnouncement(const UpdateAnnouncement& a, const UpdateAnnouncement& b) {
  return a.version == b.version && a.page == b.page && a.description == b.description;
}

void CheckAnnouncement(const UpdateAnnouncement& read) {
  if (read.page.empty() || IsSpace(read.page.front()) || IsSpace(read.page.back())) std::abort();
  if (read.page.find_first_of(std::string_view("\r\0", 2)) != std::string::npos) std::abort();
  if (read.description.empty() || read.description.find('\0') != std::string::npos) std::abort();
  const std::string written = std::to_string(read.version >> 16) + "." + std::to_string(read.version & 0xFFFF) +
                              "\r\n" + read.page + "\r\n" + read.description;
  UpdateAnnouncement again;
  if (!ParseUpdateFile(written, again) || !SameAnnouncement(again, read)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 10000) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  UpdateAnnouncement read;
  const bool parsed = ParseUpdateFile(text, read);
  // The text ends at its first NUL: what follows changes nothing.
  UpdateAnnouncement cut;
  if (ParseUpdateFile(text.substr(0, text.find('\0')), cut) != parsed) std::abort();
  if (!parsed) return 0;
  if (!SameAnnouncement(cut, read)) std::abort();
  CheckAnnouncement(read);
  return 0;
}
