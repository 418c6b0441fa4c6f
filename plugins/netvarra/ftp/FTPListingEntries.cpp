/*
 * A line passes three gates in turn: the parser, using the style the first line fixed, then the
 * type mask, then the name test; only one that passes them all adds to the cost.
 */
#include "plugins/netvarra/ftp/FTPListingEntries.h"

#include <strings.h>

namespace {

bool NamesAnEntry(const std::string& name) {
  // The length is given because the set holds a NUL, at which a plain C string would end.
  constexpr std::string_view kNeverInAName("/\0\r\n", 4);
  return !name.empty() && name != "." && name != ".." && name.find_first_of(kNeverInAName) == std::string::npos;
}

}  // namespace

void FTPListingEntries::Reset(DWORD typeMask) {
  m_TypeMask = typeMask;
  m_LineCount = 0;
  m_LeftOut = 0;
  m_Cost = 0;
  m_LineStyle = FTPListEntry::kUnknown;
}

bool FTPListingEntries::HandleLine(std::string_view line, FTPListEntry& entry) {
  const bool first = m_LineCount++ == 0;
  if (first) {
    m_LineStyle = FTPListEntry::kUnknown;
    if (line.size() >= 6 && strncasecmp(line.data(), "total ", 6) == 0) {
      m_LineStyle = FTPListEntry::kUnixAfterTotal;
      return false;
    }
    if (!ParseListLine(line, entry, FTPListEntry::kUnknown)) return false;
    m_LineStyle = entry.style;
  } else if (!ParseListLine(line, entry, m_LineStyle)) {
    return false;
  }
  const DWORD kind = entry.type == FTPListEntry::kFile     ? 1u
                     : entry.type == FTPListEntry::kFolder ? 2u
                     : entry.type == FTPListEntry::kLink   ? 3u
                                                           : 0u;
  // A link is 3 and shares a bit with masks 1 and 2 alike; an entry without a type is 0 and fails
  // here.
  if ((kind & m_TypeMask) == 0) return false;
  if (!NamesAnEntry(entry.name)) {
    ++m_LeftOut;
    return false;
  }
  m_Cost += kEntryShare + entry.name.size();
  return true;
}
