// FTPListingEntries: turns the lines of one LIST answer into the entries a
// listing wants. The first line fixes the style of the rest: a "total"
// line means Unix, otherwise the style it parses in; a first line that
// does not parse leaves every later line to find its own style. Lines that
// do not parse yield nothing.
//
// A name that cannot be one entry of this folder is left out and counted:
// an empty one, "." and "..", and one holding "/" (its URL would lie
// outside the folder), NUL, CR or LF (the name would be cut there).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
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
  // Wanted entries left out for their names.
  uint32_t GetLeftOutCount() const { return m_LeftOut; }
  // What the entries given so far cost whoever keeps them: a share for
  // each entry and its name's bytes (see kEntryShare).
  uint64_t GetEntriesCost() const { return m_Cost; }

  // What an entry costs beside its name's bytes.
  static constexpr uint64_t kEntryShare = 256;

 private:
  DWORD m_TypeMask;
  uint32_t m_LineCount = 0;
  uint32_t m_LeftOut = 0;
  uint64_t m_Cost = 0;
  int32_t m_LineStyle = FTPListEntry::kUnknown;
};
