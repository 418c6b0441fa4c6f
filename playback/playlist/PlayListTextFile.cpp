// Loading the text playlists of other programs into a CPlayList: the whole
// text is read at once (it is bounded), parsed, and its entries appended.

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/filesystem/FileSystem.h"
#include "foundation/runtime/AsciiCase.h"
#include "foundation/runtime/Error.h"
#include "foundation/streams/Stream.h"
#include "foundation/streams/StreamError.h"
#include "playback/playlist/PlayList.h"
#include "playback/playlist/PlayListErrors.h"
#include "playback/playlist/PlayListFileEntry.h"
#include "playback/playlist/PlayListLocation.h"
#include "playback/playlist/PlayListText.h"
#include "pluginhost/fileinfo/FileInfoDataBase.h"

namespace {

constexpr int kTitlePriority = 128;
constexpr INT kVolume = 100;

// The whole text; a stream that ends before its length is an error.
std::string ReadWholeText(CStream& stream, LONGLONG length) {
  std::string text(static_cast<size_t>(length), '\0');
  const DWORD got = stream.Read(text.data(), static_cast<DWORD>(length));
  if (got < static_cast<DWORD>(length)) ThrowError<CStreamError>(CStreamError::kEndOfStream, stream);
  return text;
}

}  // namespace

void CPlayList::LoadM3U(CFileSystem& fileSystem, const char* url, CFileInfoDataBase& files,
                        CFolderInfoDataBase& folders) {
  LoadText(fileSystem, url, TextFormat::kM3U, files, folders);
}

void CPlayList::LoadPLS(CFileSystem& fileSystem, const char* url, CFileInfoDataBase& files,
                        CFolderInfoDataBase& folders) {
  LoadText(fileSystem, url, TextFormat::kPLS, files, folders);
}

void CPlayList::ReadM3U(CStream& stream, CFileInfoDataBase& files, CFolderInfoDataBase&) {
  ReadText(stream, TextFormat::kM3U, files);
}

void CPlayList::ReadPLS(CStream& stream, CFileInfoDataBase& files, CFolderInfoDataBase&) {
  ReadText(stream, TextFormat::kPLS, files);
}

void CPlayList::LoadAny(CFileSystem& fileSystem, const char* url, CFileInfoDataBase& files,
                        CFolderInfoDataBase& folders) {
  if (EndsWithIgnoringCase(url, ".m3u")) return LoadM3U(fileSystem, url, files, folders);
  if (EndsWithIgnoringCase(url, ".pls")) return LoadPLS(fileSystem, url, files, folders);
  Load(fileSystem, url, files, folders);
}

void CPlayList::LoadText(CFileSystem& fileSystem, const char* url, TextFormat format, CFileInfoDataBase& files,
                         CFolderInfoDataBase&) {
  Reset();
  CStream* stream = fileSystem.Open(PlayListLocation(url).c_str(),
                                    kStreamRead | kStreamLengthKnown | kStreamOpenExistingToo | kStreamShareRead, 0);
  try {
    ReadText(*stream, format, files);
  } catch (...) {
    stream->CloseNoThrow();
    throw;
  }
  stream->Close();
}

void CPlayList::ReadText(CStream& stream, TextFormat format, CFileInfoDataBase& files) {
  Reset();
  const LONGLONG length = stream.GetLength(true, nullptr);
  if (length == 0) return;
  if (length < 0 || length > kMaxPlayListTextSize) ThrowCorruptedPlayListError();
  CStr streamUrl;
  stream.GetURL(streamUrl);
  const PlayListTextBase base = PlayListTextBase::FromUrl(streamUrl.c_str());
  const std::string text = ReadWholeText(stream, length);
  const std::vector<PlayListTextEntry> entries =
      format == TextFormat::kM3U ? ParseM3U(text, base) : ParsePLS(text, base);
  // Made first and put in as one run: one growth of the list, and nothing
  // is left behind when memory runs short on the way.
  std::vector<std::unique_ptr<CPlayListEntry>> made;
  made.reserve(entries.size());
  for (const PlayListTextEntry& entry : entries) {
    // Recorded under the entry's own URL, where the playlist looks for it.
    if (!entry.title.empty()) files.UpdateFileInfo(entry.url.c_str(), entry.title.c_str(), kTitlePriority, 0, 0, 0, 0);
    made.emplace_back(new CPlayListFileEntry(files.Get(entry.url.c_str()), kVolume));
  }
  std::vector<CPlayListEntry*> run;
  run.reserve(made.size());
  for (const auto& entry : made) run.push_back(entry.get());
  InsertRun(GetCount(), run);
  for (auto& entry : made) entry.release();  // the list owns them now
  Renumber();
  m_URL = streamUrl;
  m_StoredURL = CStr();
  UpdateName();
}
