/*
 * Lists a playlist's entries on a worker thread and hands each one to the enumeration context. The
 * constructor checks the path, settles the URL and format, and starts the thread. Run then opens
 * the stream, and a text or native reader yields URLs that Deliver filters by pattern and flags.
 * The context is marked done once on each route: by the constructor when no thread starts,
 * otherwise at the end of Run. The stop event and the locked stream pointer are what Abort uses to
 * reach a running worker.
 */
#include "playback/playlist/PlayListContentEnumerator.h"

#include <strings.h>

#include <cstring>

#include "foundation/errors/LocalText.h"
#include "foundation/errors/ThreadErrorState.h"
#include "foundation/filesystem/FileSystem.h"
#include "foundation/runtime/AsciiCase.h"
#include "foundation/runtime/Error.h"
#include "foundation/runtime/Placeholder.h"
#include "foundation/runtime/Threads.h"
#include "foundation/runtime/WildcardMatch.h"
#include "foundation/streams/Stream.h"
#include "playback/playlist/NativePlayListReader.h"
#include "playback/playlist/PlayListExtensions.h"
#include "playback/playlist/PlayListTextReader.h"
#include "pluginhost/abi/PlugInAbi.h"
#include "pluginhost/enumeration/FileObjectEnumeration.h"
#include "pluginhost/enumeration/FileObjectEnumerationContext.h"
#include "pluginhost/fileinfo/FileInfoDataBase.h"

TWL_IMPLEMENT_CLASS(CPlayListContentEnumerator, CFileObjectEnumerator)

namespace {

constexpr int kTitlePriority = 128;
// The entries of a playlist sort as files do: by name, without case.
constexpr DWORD kEntryKind = FILEOBJECT_NOCASE;
// A text playlist is read this much at a time; a read that brings less
// and completes no line waits a little for the rest.
constexpr DWORD kTextReadSize = 999;
constexpr DWORD kSlowStreamWait = 50;

// The playlist's URL: the path after the scheme, without a trailing
// separator, "file://" in front unless it has a scheme of its own.
std::string PlayListUrl(const char* path) {
  std::string url(path + kPlayListSchemeLength);
  if (!url.empty() && (url.back() == '/' || url.back() == '\\')) url.pop_back();
  const size_t scheme = url.find(":/");
  if (scheme == std::string::npos || scheme < 2) url = "file://" + url;
  return url;
}

}  // namespace

CPlayListContentEnumerator::CPlayListContentEnumerator(CFileSystem& fileSystem, CFileObjectEnumerationContext& context,
                                                       const char* path, const char* pattern, DWORD flags)
    : m_FileSystem(fileSystem), m_Context(context), m_Pattern(pattern ? pattern : ""), m_Flags(flags) {
  if (!path || strncasecmp(path, kPlayListScheme, kPlayListSchemeLength) != 0) {
    LogFailure(LocalText("PlayListError.PlayListFolderPathInvalid", "Invalid folder path.").c_str());
    m_Context.SetDone();
    return;
  }
  // Nothing after the scheme, or another extension, is an empty listing and not an error, so
  // nothing is logged.
  if (!path[kPlayListSchemeLength] || !HasPlayListExtension(path)) {
    m_Context.SetDone();
    return;
  }
  m_URL = PlayListUrl(path);
  if (EndsWithIgnoringCase(m_URL, ".m3u"))
    m_Format = Format::kM3U;
  else if (EndsWithIgnoringCase(m_URL, ".pls"))
    m_Format = Format::kPLS;
  // Text playlists hold only files.
  if (m_Format != Format::kNative && !(flags & (FOE_FILES | FOE_RAWFILES))) {
    m_Context.SetDone();
    return;
  }
  // Manual reset: once set, the event stays signalled, so every later poll and wait in the worker
  // sees the stop.
  m_StopEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!m_StopEvent) {
    LogFailure(LocalText("CreateEventFailed.Text", "Error creating event object.").c_str());
    m_Context.SetDone();
    return;
  }
  // The thread starts last because the worker reads the URL, format, flags and stop event without
  // a lock. It may even finish before the constructor returns.
  m_Thread = BeginThread(nullptr, 0, &ThreadMain, this, 0, nullptr);
  if (!m_Thread) {
    LogFailure(LocalText("CreateThreadFailed.Text", "Error creating thread").c_str());
    m_Context.SetDone();
  }
}

// Closing the thread handle does not end the thread; Abort has waited for it before it deletes the
// object.
CPlayListContentEnumerator::~CPlayListContentEnumerator() {
  if (m_Thread) CloseHandle(m_Thread);
  if (m_StopEvent) CloseHandle(m_StopEvent);
}

void CPlayListContentEnumerator::OnResults(CFileObjectEnumeration* results, bool) { delete results; }

// The event is set before the stream is looked at. If the worker has not stored its stream yet,
// Shutdown is skipped, but the worker polls the event right after storing it. The object deletes
// itself at the end, so the caller must not use it afterwards.
void CPlayListContentEnumerator::Abort() {
  if (m_StopEvent) SetEvent(m_StopEvent);
  {
    CriticalSectionLock lock(m_StreamLock);
    if (m_Stream) m_Stream->Shutdown();
  }
  if (m_Thread) WaitForSingleObject(m_Thread, INFINITE);
  delete this;
}

DWORD WINAPI CPlayListContentEnumerator::ThreadMain(LPVOID self) {
  static_cast<CPlayListContentEnumerator*>(self)->Run();
  return 0;
}

bool CPlayListContentEnumerator::IsStopping() const { return WaitForSingleObject(m_StopEvent, 0) == WAIT_OBJECT_0; }

void CPlayListContentEnumerator::LogFailure(const char* text) {
  SetThreadError(THREAD_ERROR_GENERAL, 0, text);
  m_Context.LogError(0);
}

void CPlayListContentEnumerator::Run() {
  CStream* stream = nullptr;
  try {
    // Opened without the lock, so Abort can take it meanwhile. Abort still waits for this call to
    // return, as there is no stream to shut down yet.
    stream = m_FileSystem.Open(m_URL.c_str(), kStreamRead | kStreamOpenExistingToo | kStreamShareRead, 0);
    {
      CriticalSectionLock lock(m_StreamLock);
      m_Stream = stream;
    }
    // A stop that came while the stream opened is seen here; a later one
    // shuts the stream down.
    if (!IsStopping()) List(*stream);
  } catch (CError* error) {
    const CStr text = LocalText("PlayListError.ContentEnumError",
                                "Error during playlist content enumeration. (%ERRORTYPE%: %ERRORTEXT%).");
    // The caption and text are read before the error is disposed of.
    const CStr filled =
        FillPlaceholders(text, {{"%ERRORTYPE%", error->GetCaption()}, {"%ERRORTEXT%", error->GetText()}});
    DisposeError(error);
    LogFailure(filled.c_str());
  } catch (...) {
    LogFailure(LocalText("PlayListError.ContentEnumError",
                         "Error during playlist content enumeration. (%ERRORTYPE%: %ERRORTEXT%).")
                   .c_str());
  }
  if (stream) {
    {
      // The pointer is cleared under the lock before the stream closes, so Abort finds either an
      // open stream or null.
      CriticalSectionLock lock(m_StreamLock);
      m_Stream = nullptr;
    }
    stream->CloseNoThrow();
  }
  m_Context.SetDone();
}

void CPlayListContentEnumerator::List(CStream& stream) {
  if (m_Format == Format::kNative)
    ListNative(stream);
  else
    ListText(stream);
}

void CPlayListContentEnumerator::ListText(CStream& stream) {
  CFileInfoDataBase& files = m_Context.GetFileInfos();
  PlayListTextReader reader(
      m_Format == Format::kM3U ? PlayListTextReader::Format::kM3U : PlayListTextReader::Format::kPLS,
      PlayListTextBase::FromUrl(m_URL), [&files](const std::string& url, const std::string& title) {
        files.UpdateFileInfo(url.c_str(), title.c_str(), kTitlePriority, 0, 0, 0, 0);
      });
  char buffer[kTextReadSize];
  // Starts at the full size so that the first pass reads without waiting.
  DWORD got = kTextReadSize;
  std::string url;
  while (!IsStopping()) {
    reader.TakeLineCompleted();
    while (!IsStopping() && reader.Next(url)) Deliver(url, false);
    if (reader.HasEnded()) return;
    // A full read of 999 bytes is followed by the next one at once. After 200 bytes that complete
    // no line, the worker waits up to 50 ms, on the stop event and not in a sleep, so a stop cuts
    // the wait short.
    if (got < kTextReadSize && !reader.TakeLineCompleted() &&
        WaitForSingleObject(m_StopEvent, kSlowStreamWait) == WAIT_OBJECT_0)
      return;
    got = stream.ReadSome(buffer, kTextReadSize);
    // No bytes without the end of the stream just means another pass, which the wait above keeps
    // from spinning. After Finish the loop also goes round again, so entries the reader still
    // holds are delivered before HasEnded is asked.
    if (got > 0)
      reader.Feed(std::string_view(buffer, got));
    else if (stream.IsAtEnd())
      reader.Finish();
  }
}

void CPlayListContentEnumerator::ListNative(CStream& stream) {
  NativePlayListReader reader(stream, m_Context.GetFileInfos());
  reader.ReadHeader();
  NativePlayListEntry entry;
  while (!IsStopping() && reader.Next(entry)) Deliver(entry.url, entry.folder);
}

void CPlayListContentEnumerator::Deliver(const std::string& url, bool folder) {
  // The pattern is matched against the whole URL, for folders as well as files; an empty pattern
  // lets everything through.
  if (!m_Pattern.empty() && !MatchWildcard(url.c_str(), m_Pattern.c_str(), false)) return;
  if (folder) {
    if (!(m_Flags & (FOE_FOLDERS | FOE_RAWFOLDERS))) return;
    // Raw listings pass image 0, others -1; the raw flag decides when both are set.
    const INT image = (m_Flags & FOE_RAWFOLDERS) ? 0 : -1;
    m_Context.AddFolder(url.c_str(), nullptr, image, image, kEntryKind);
    return;
  }
  if (!(m_Flags & (FOE_FILES | FOE_RAWFILES))) return;
  m_Context.AddFile(url.c_str(), nullptr, (m_Flags & FOE_RAWFILES) ? 0 : -1, kEntryKind);
}
