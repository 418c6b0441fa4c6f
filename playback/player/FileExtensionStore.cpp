// The stored form of the extension list (see FileExtensionEnum.h).
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/appcore/RegistryValues.h"
#include "foundation/errors/LocalText.h"
#include "foundation/errors/ThreadErrorState.h"
#include "foundation/runtime/Error.h"
#include "foundation/streams/MemoryStream.h"
#include "foundation/streams/StreamError.h"
#include "foundation/streams/StreamFlags.h"
#include "playback/player/FileExtensionEnum.h"

namespace {

// A short read counts as the end of the stream and throws, so callers never go on with a
// half-filled buffer. Size 0 does not touch the stream.
void ReadExactBytes(CStream& stream, void* buffer, DWORD size) {
  if (size && stream.Read(buffer, size) != size) ThrowError<CStreamError>(CStreamError::kEndOfStream, stream);
}

// Assembles the number byte by byte, lowest first, so the result does not depend on the machine's
// byte order: 00 01 00 00 reads as 256.
DWORD ReadNumber(CStream& stream) {
  BYTE bytes[4];
  ReadExactBytes(stream, bytes, 4);
  return static_cast<DWORD>(bytes[0]) | static_cast<DWORD>(bytes[1]) << 8 | static_cast<DWORD>(bytes[2]) << 16 |
         static_cast<DWORD>(bytes[3]) << 24;
}

void WriteNumber(CStream& stream, DWORD value) {
  const BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                         static_cast<BYTE>(value >> 24)};
  stream.Write(bytes, 4);
}

// A length the stream cannot back is corrupt data: when the stream knows
// its length the check comes before any allocation; otherwise the text
// grows with what arrives, so a false length costs what the stream holds.
CStr ReadText(CStream& stream) {
  const DWORD length = ReadNumber(stream);
  // A negative answer means the length is unknown; the check is then skipped and the stepwise
  // growth below limits the cost.
  const LONGLONG total = stream.GetLength(true, nullptr);
  if (total >= 0) {
    const LONGLONG left = total - stream.GetPosition();
    if (static_cast<LONGLONG>(length) > left) ThrowError<CStreamError>(CStreamError::kEndOfStream, stream);
  }
  constexpr DWORD kStep = 64 << 10;
  std::string text;
  while (text.size() < length) {
    const size_t start = text.size();
    // Takes 64 KB first and then at most as much again as has already arrived. A length of 200000
    // is read in steps of 65536, 65536 and 68928 bytes.
    const size_t chunk = std::min<size_t>(length - start, std::max<size_t>(kStep, start));
    text.resize(start + chunk);
    ReadExactBytes(stream, text.data() + start, static_cast<DWORD>(chunk));
  }
  return CStr(text.c_str());
}

void WriteText(CStream& stream, const CStr& text) {
  // The length counts the bytes before the terminating zero, which is not stored itself.
  const DWORD length = static_cast<DWORD>(std::strlen(text.c_str()));
  WriteNumber(stream, length);
  if (length) stream.Write(text.c_str(), length);
}

}  // namespace

bool CFileExtensionEnum::Read(CStream& stream) {
  Clear();
  try {
    const DWORD count = ReadNumber(stream);
    // The count is not checked beforehand. Every entry takes at least 16 bytes (two lengths, the
    // file type and the flag), so a count that is too high ends in an end-of-stream error.
    for (DWORD i = 0; i < count; ++i) {
      auto entry = std::make_unique<FileExtensionEntry>();
      entry->extension = ReadText(stream);
      entry->description = ReadText(stream);
      entry->fileType = ReadNumber(stream);
      entry->registered = ReadNumber(stream) != 0;
      // Added only once all its fields are read, so a failure leaves whole entries in the list and
      // drops the broken one.
      m_Entries.push_back(std::move(entry));
    }
  } catch (CError* error) {
    // Copied to the thread's error before the error object is deleted, because the caller gets
    // only false.
    StoreThreadError(error);
    delete error;
    return false;
  }
  return true;
}

// An empty list still writes its count, four zero bytes, which Read accepts as a valid list with
// no entries. A failure part way leaves what was already written in the stream.
bool CFileExtensionEnum::Write(CStream& stream) const {
  try {
    WriteNumber(stream, static_cast<DWORD>(m_Entries.size()));
    for (const auto& entry : m_Entries) {
      WriteText(stream, entry->extension);
      WriteText(stream, entry->description);
      WriteNumber(stream, entry->fileType);
      WriteNumber(stream, entry->registered ? 1 : 0);
    }
  } catch (CError* error) {
    StoreThreadError(error);
    delete error;
    return false;
  }
  return true;
}

bool CFileExtensionEnum::LoadFromRegistry(HKEY key, const char* valueName) {
  Clear();
  std::vector<BYTE> data;
  bool found = false;
  if (!GetRegistryBinaryAlloc(key, valueName, data, found)) return false;
  // A missing value is told apart from a failed query and gets its own message.
  if (!found) {
    SetThreadError(THREAD_ERROR_GENERAL, 0, LocalText("RegistryError.GetValue", "Error retrieving value from registry."));
    return false;
  }
  CMemoryStream stream;
  bool read = false;
  try {
    stream.OpenCopy(data.data(), static_cast<DWORD>(data.size()), kStreamRead | kStreamSeek);
    read = Read(stream);
  } catch (CError* error) {
    // Only the object is freed here; `read` is still false, so the general message below covers
    // this failure as well.
    delete error;
  }
  // Replaces the more detailed stream error that Read stored. The entries read up to that point
  // stay in the list although the answer is false.
  if (!read) {
    SetThreadError(THREAD_ERROR_GENERAL, 0,
                   LocalText("CFileExtensionEnum.RegDataCorrupted", "The file extension registration data ist corrupted."));
  }
  return read;
}

bool CFileExtensionEnum::SaveToRegistry(HKEY key, const char* valueName) const {
  CMemoryStream stream;
  try {
    stream.Open(nullptr, 0, kStreamRead | kStreamWrite | kStreamSeek, 4096, true);
  } catch (CError* error) {
    StoreThreadError(error);
    delete error;
    return false;
  }
  // Everything is built in memory first, so a failed write leaves the registry value untouched.
  if (!Write(stream)) return false;
  // Writing began at position 0, so the position now equals the number of bytes to store.
  const DWORD size = static_cast<DWORD>(stream.GetPosition());
  return SetRegistryBinary(key, valueName, stream.GetBuffer(), size);
}
