// The block of dragged playlist entries (CPlayListEntriesDataObject) read
// back by whoever receives it: the source instance and each record's kind,
// entry token, URL and volume. The block may come from another process, so
// every size in it (the rest of the block, each record's size, the URL's
// length and its zero) is checked against the bytes there really are; a
// block that overruns anywhere, or holds a URL with no text before its
// zero, is no usable data.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct PlayListEntriesRecord {
  DWORD kind = 0;  // 0 file, 1 folder, anything else unusable
  DWORD token = 0;
  std::string url;
  DWORD volume = 100;  // files only
};

struct PlayListEntriesBlock {
  DWORD source = 0;
  std::vector<PlayListEntriesRecord> records;
};

// False, with `block` untouched, for bytes that are no whole block.
bool ReadPlayListEntriesBlock(const BYTE* bytes, size_t size, PlayListEntriesBlock& block);
