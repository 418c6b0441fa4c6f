#include "playback/playlist/NativePlayListReader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/runtime/Error.h"
#include "foundation/streams/Stream.h"
#include "foundation/streams/StreamError.h"
#include "playback/playlist/PlayListErrors.h"
#include "playlistformat/PathRebasing.h"
#include "playlistformat/PlayListFileFormat.h"
#include "pluginhost/fileinfo/FileInfoDataBase.h"
#include "pluginhost/loading/PlugInVersion.h"

using namespace playlistfile;

namespace {

// Data is read in steps of this size, so memory follows what arrives.
constexpr DWORD kReadStep = 1 << 16;

DWORD LoadDword(const unsigned char* bytes) {
  return static_cast<DWORD>(bytes[0]) | static_cast<DWORD>(bytes[1]) << 8 | static_cast<DWORD>(bytes[2]) << 16 |
         static_cast<DWORD>(bytes[3]) << 24;
}

[[noreturn]] void ThrowStreamError(DWORD code, CStream& stream) { ThrowError<CStreamError>(code, stream); }

// Exactly `count` bytes, or CStreamError 8 when the stream ends first.
std::vector<unsigned char> ReadBytes(CStream& stream, DWORD count) {
  std::vector<unsigned char> bytes;
  while (bytes.size() < count) {
    const DWORD step = std::min<DWORD>(kReadStep, count - static_cast<DWORD>(bytes.size()));
    const size_t at = bytes.size();
    bytes.resize(at + step);
    const DWORD got = stream.Read(bytes.data() + at, step);
    if (got < step) ThrowStreamError(CStreamError::kEndOfStream, stream);
  }
  return bytes;
}

}  // namespace

void NativePlayListReader::Take(DWORD count) {
  if (m_Remaining < count) ThrowStreamError(CStreamError::kCorrupted, m_Stream);
  m_Remaining -= count;
}

void NativePlayListReader::ReadHeader() {
  CStr streamUrl;
  m_Stream.GetURL(streamUrl);
  const std::string currentFolder = [&] {
    const std::string folder = rebasing::FolderOf(streamUrl.c_str());
    return folder.empty() ? folder : rebasing::WithFileScheme(folder);
  }();

  // What the stream holds bounds the size field (when it knows its length).
  LONGLONG available = -1;
  if (m_Stream.GetCapabilities() & kStreamLengthKnown) {
    const LONGLONG length = m_Stream.GetLength(true, nullptr);
    if (length >= 0) available = length - m_Stream.GetPosition() - kSizeFieldEnd;
  }
  const std::vector<unsigned char> header = ReadBytes(m_Stream, kHeaderSize);
  if (std::memcmp(header.data(), kMagic, sizeof kMagic) != 0) ThrowCorruptedPlayListError();
  m_WriterVersion = LoadDword(&header[16]);
  const DWORD minimumVersion = LoadDword(&header[20]);
  if (minimumVersion > GetPlayerVersion()) ThrowNewerPlayListVersionError(minimumVersion, GetPlayerVersion());

  m_Remaining = LoadDword(&header[24]);
  m_EntriesLeft = LoadDword(&header[32]);
  if (available >= 0 && m_Remaining > available) ThrowStreamError(CStreamError::kCorrupted, m_Stream);
  // A stream of unknown length is held to the bound as it is read (Next).
  if ((available >= 0 && m_Remaining > kMaxSize) || GetEntryCountBound() > kMaxEntries) ThrowTooLarge();
  m_Size = m_Remaining;
  Take(4);
  const DWORD flags = LoadDword(&header[28]);
  m_Loop = (flags & kFlagLoop) != 0;
  m_Shuffle = (flags & kFlagShuffle) != 0;
  Take(4);
  Take(4);
  const DWORD locationLength = LoadDword(&header[36]);
  if (locationLength > m_Remaining || locationLength == 0) ThrowStreamError(CStreamError::kCorrupted, m_Stream);
  std::vector<unsigned char> location = ReadBytes(m_Stream, locationLength - 1);
  location.insert(location.begin(), header[40]);
  if (location.back() != 0) ThrowStreamError(CStreamError::kCorrupted, m_Stream);
  m_StoredURL = CStr(reinterpret_cast<const char*>(location.data()), locationLength - 1);
  m_Remaining -= locationLength;
  m_Unpulled = m_Remaining;

  m_Rebase.storedFolder = rebasing::FolderOf(m_StoredURL.c_str());
  m_Rebase.currentFolder = currentFolder;
  m_Rebase.on = !m_Rebase.storedFolder.empty() && !m_Rebase.currentFolder.empty() &&
                !rebasing::IsSamePath(m_Rebase.storedFolder, m_Rebase.currentFolder);
  if (m_Rebase.on)
    m_Rebase.tailLength = rebasing::GetCommonPathTailLength(m_Rebase.storedFolder, m_Rebase.currentFolder);
}

// The records are read ahead in steps, not one stream read per field:
// what the size field still promises bounds each step, so nothing past the
// playlist is asked for and memory follows what arrives.
const unsigned char* NativePlayListReader::Fetch(DWORD count) {
  if (m_BufferAt > 0 && m_Buffer.size() - m_BufferAt < count) {
    m_Buffer.erase(m_Buffer.begin(), m_Buffer.begin() + static_cast<std::ptrdiff_t>(m_BufferAt));
    m_BufferAt = 0;
  }
  while (m_Buffer.size() - m_BufferAt < count) {
    const DWORD missing = count - static_cast<DWORD>(m_Buffer.size() - m_BufferAt);
    const DWORD step = std::min(kReadStep, std::max(m_Unpulled, missing));
    const size_t at = m_Buffer.size();
    m_Buffer.resize(at + step);
    const DWORD got = m_Stream.Read(m_Buffer.data() + at, step);
    m_Buffer.resize(at + std::min(got, step));
    m_Unpulled -= std::min(m_Unpulled, got);
    if (got < step && m_Buffer.size() - m_BufferAt < count) ThrowStreamError(CStreamError::kEndOfStream, m_Stream);
  }
  const unsigned char* bytes = m_Buffer.data() + m_BufferAt;
  m_BufferAt += count;
  return bytes;
}

void NativePlayListReader::SkipBytes(DWORD count) {
  const DWORD buffered = std::min(count, static_cast<DWORD>(m_Buffer.size() - m_BufferAt));
  m_BufferAt += buffered;
  const DWORD rest = count - buffered;
  if (rest == 0) return;
  if (m_Stream.Skip(rest) < rest) ThrowStreamError(CStreamError::kEndOfStream, m_Stream);
  m_Unpulled -= std::min(m_Unpulled, rest);
}

void NativePlayListReader::ThrowTooLarge() { ThrowPlayListTooLargeError(kMaxEntries, kMaxSize >> 20); }

bool NativePlayListReader::Next(NativePlayListEntry& entry) {
  while (m_EntriesLeft > 0) {
    if (m_Size - m_Remaining > kMaxSize) ThrowTooLarge();
    --m_EntriesLeft;
    if (m_Remaining < 8) ThrowStreamError(CStreamError::kCorrupted, m_Stream);
    const unsigned char* head = Fetch(8);
    m_Remaining -= 8;
    const DWORD entrySize = LoadDword(head);
    const DWORD kind = LoadDword(head + 4);
    if (entrySize < 4) ThrowStreamError(CStreamError::kCorrupted, m_Stream);
    const DWORD restSize = entrySize - 4;
    if (kind != kKindFile && kind != kKindFolder) {
      SkipBytes(restSize);
      continue;
    }
    if (restSize < 9 || restSize > m_Remaining) ThrowStreamError(CStreamError::kCorrupted, m_Stream);
    m_Remaining -= restSize;
    ReadRecord(kind, restSize, entry);
    return true;
  }
  return false;
}

// One entry's record after its size and kind: flags, URL, and for files
// the volume and (from writer 1.75 on) title and duration.
void NativePlayListReader::ReadRecord(DWORD kind, DWORD restSize, NativePlayListEntry& entry) {
  const unsigned char* rest = Fetch(restSize);
  const DWORD flags = LoadDword(rest);
  const DWORD urlLength = LoadDword(rest + 4);
  if (urlLength > restSize - 8 || urlLength < 2) ThrowStreamError(CStreamError::kCorrupted, m_Stream);
  const unsigned char* urlBytes = rest + 8;
  if (urlBytes[urlLength - 1] != 0) ThrowStreamError(CStreamError::kCorrupted, m_Stream);
  // The URL is the text up to its first NUL, as every user of it reads
  // it; without any text the entry could be saved but never loaded again.
  const char* const text = reinterpret_cast<const char*>(urlBytes);
  if (*text == 0) ThrowStreamError(CStreamError::kCorrupted, m_Stream);
  // Field by field, so that the URL goes into the room the last one had.
  entry.folder = kind == kKindFolder;
  entry.url.assign(text);
  entry.volume = 100;
  entry.expandPending = false;
  entry.expandRecursive = false;
  entry.record = nullptr;
  // Most URLs of a long list lie outside the stored folder: only one that
  // lies inside is re-based, and copied for it.
  if (m_Rebase.on && rebasing::MatchPathPrefix(entry.url, m_Rebase.storedFolder).matched)
    entry.url = rebasing::RebaseEntryURL(entry.url, entry.folder, m_Rebase.storedFolder, m_Rebase.currentFolder,
                                         m_Rebase.tailLength);
  if (entry.folder) {
    entry.expandPending = (flags & kFolderExpandPending) != 0;
    entry.expandRecursive = entry.expandPending && (flags & kFolderExpandRecursive) != 0;
    return;
  }

  size_t at = 8 + urlLength;
  if (restSize - at < 4) ThrowStreamError(CStreamError::kCorrupted, m_Stream);
  entry.volume = static_cast<INT>(std::min<DWORD>(LoadDword(rest + at), 100));
  at += 4;
  if (restSize - at < kTitleFieldsSize || m_WriterVersion < kTitlesVersion) return;
  DWORD durationPriority = LoadDword(rest + at);
  const DWORD duration = LoadDword(rest + at + 4);
  DWORD titlePriority = LoadDword(rest + at + 8);
  const DWORD titleLength = LoadDword(rest + at + 12);
  at += kTitleFieldsSize;
  if (titleLength > restSize - at || titleLength == 0) ThrowStreamError(CStreamError::kCorrupted, m_Stream);
  if (rest[at + titleLength - 1] != 0) ThrowStreamError(CStreamError::kCorrupted, m_Stream);
  if (durationPriority > 255) durationPriority = 0;
  if (titlePriority > 255) titlePriority = 0;
  if (durationPriority == 0 && titlePriority == 0) return;
  // The title, like the URL, is the text up to its first NUL; the check
  // above makes sure one ends it.
  const char* const title = reinterpret_cast<const char*>(rest + at);
  entry.record = m_Files.Get(entry.url.c_str());
  m_Files.UpdateRecordInfo(*entry.record, title, static_cast<int>(titlePriority), 0, 0, static_cast<int>(duration),
                           static_cast<int>(durationPriority));
}
