// FTPListingEntries: turns the lines of one LIST answer into the entries a
// listing wants. The first line fixes the style of the rest: a "total"
// line means Unix, otherwise the style it parses in; a first line that
// does not parse leaves every later line to find its own style. Lines that
// do not parse yield nothing.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string_view>

#include "plugins/netvarra/ftp/FTPListLine.h"

class FTPListingEntries {
 public:
  // typeMask: bit 0 files, bit 1 folders; a link counts as either.
  explicit FTPListingEntries(DWORD typeMask = 3) : m_TypeMask(typeMask) {}

  void Reset(DWORD typeMask);
  // True with the entry when the line gives one the listing wants.
  bool HandleLine(std::string_view line, FTPListEntry& entry);
  uint32_t GetLineCount() const { return m_LineCount; }

 private:
  DWORD m_TypeMask;
  uint32_t m_LineCount = 0;
  int32_t m_LineStyle = FTPListEntry::kUnknown;
};
