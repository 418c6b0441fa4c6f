// The block of dragged playlist entries as another process hands it over.
// Anything but a clean answer is a finding: a crash, a sanitizer report (a
// read past the bytes that arrived), a refused block that changed the
// caller's, a record without a URL or with a NUL inside it, or a block
// that, written out again as the format says, does not read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "playback/playlist/PlayListEntriesBlock.h"

namespace {

constexpr DWORD kFileKind = 0;

void Put(std::vector<BYTE>& out, DWORD value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<BYTE>(value >> shift));
}

// The block as its writer lays it out: the size of the rest, the source,
// the count, then per record its size, kind, token, URL length with its
// zero, the URL, and for files the volume.
std::vector<BYTE> Write(const PlayListEntriesBlock& block) {
  std::vector<BYTE> body;
  Put(body, block.source);
  Put(body, static_cast<DWORD>(block.records.size()));
  for (const PlayListEntriesRecord& record : block.records) {
    std::vector<BYTE> rest;
    Put(rest, record.kind);
    Put(rest, record.token);
    Put(rest, static_cast<DWORD>(record.url.size() + 1));
    rest.insert(rest.end(), record.url.begin(), record.url.end());
    rest.push_back(0);
    if (record.kind == kFileKind) Put(rest, record.volume);
    Put(body, static_cast<DWORD>(rest.size()));
    body.insert(body.end(), rest.begin(), rest.end());
  }
  std::vector<BYTE> bytes;
  Put(bytes, static_cast<DWORD>(body.size()));
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}

bool Same(const PlayListEntriesBlock& a, const PlayListEntriesBlock& b) {
  if (a.source != b.source || a.records.size() != b.records.size()) return false;
  for (size_t i = 0; i < a.records.size(); ++i) {
    const PlayListEntriesRecord& x = a.records[i];
    const PlayListEntriesRecord& y = b.records[i];
    if (x.kind != y.kind || x.token != y.token || x.url != y.url || (x.kind == kFileKind && x.volume != y.volume))
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Exactly the bytes that arrived, so that a read beyond them is seen.
  const std::vector<BYTE> received(data, data + size);
  PlayListEntriesBlock block;
  block.source = 0x5EED;
  if (!ReadPlayListEntriesBlock(received.data(), received.size(), block)) {
    if (block.source != 0x5EED || !block.records.empty()) std::abort();
    return 0;
  }
  for (const PlayListEntriesRecord& record : block.records) {
    if (record.url.empty() || record.url.find('\0') != std::string::npos) std::abort();
  }
  const std::vector<BYTE> written = Write(block);
  PlayListEntriesBlock again;
  if (!ReadPlayListEntriesBlock(written.data(), written.size(), again) || !Same(again, block)) std::abort();
  return 0;
}
