/*
 * Runs one update check at a time on a worker thread. Start ends an earlier check, stores the
 * inputs and starts the worker; Fetch reads the file piece by piece, parses it, and publishes the
 * outcome under the lock before it posts to the window. Stop and Fetch meet only through the stop
 * flag and the stream pointer, both guarded by that lock. ReadLastSkippedVersion stands apart and
 * only reads a setting.
 */
#include "app/update/UpdateChecker.h"

#include <string>
#include <vector>

#include "foundation/appcore/RegistryValues.h"
#include "foundation/appcore/SettingsKey.h"
#include "foundation/errors/LocalText.h"
#include "foundation/filesystem/FileSystem.h"
#include "foundation/runtime/Error.h"
#include "foundation/runtime/Threads.h"
#include "foundation/streams/Stream.h"

TWL_IMPLEMENT_CLASS(CUpdateChecker, CTypedObject)

namespace {

// Read, existing files too, shared for reading.
constexpr DWORD kOpenFlags = 0x140001;
constexpr DWORD kPollMilliseconds = 50;

}  // namespace

// The worker uses this object, so it has to end before the members go.
CUpdateChecker::~CUpdateChecker() { Stop(); }

// Version 1, 80 gives "v180" and 2, 5 gives "v205".
CStr CUpdateChecker::MakeUpdateUrl(const char* host, int major, int minor) {
  return CStr::Format("%s/internet/update/0014/v%d%02d_e.upd", host ? host : "", major, minor);
}

void CUpdateChecker::Start(CFileSystem& fileSystem, const char* url, HWND window, UINT message) {
  // The worker reads the file system, URL, window and message without the lock, so they may change
  // only while no worker runs.
  Stop();
  m_FileSystem = &fileSystem;
  m_Url = url ? url : "";
  m_Window = window;
  m_Message = message;
  {
    CriticalSectionLock lock(m_Lock);
    // Cleared before the thread exists, so IsDone cannot report the previous check's end as this
    // one's.
    m_Done = false;
    m_Found = false;
  }
  DWORD id = 0;
  m_Thread = BeginThread(nullptr, 0, &CUpdateChecker::ThreadMain, this, 0, &id);
  if (!m_Thread) {
    ThrowError<CError>(LocalText("CreateThreadFailed.Caption", "Thread error."),
                       LocalText("CreateThreadFailed.Text", "Error creating thread."));
  }
}

void CUpdateChecker::Stop() {
  // The handle stays set after a fetch has finished by itself, so such a check is still waited for
  // and closed below.
  if (!m_Thread) return;
  {
    CriticalSectionLock lock(m_Lock);
    // Flag and shutdown share one lock hold: the worker has either published its stream, which is
    // shut down here, or will see the flag before its first read.
    m_Stop = true;
    if (m_Stream) m_Stream->Shutdown();
  }
  // The lock is released by now; the worker needs it to finish, and waiting with it held would
  // deadlock.
  WaitForSingleObject(m_Thread, INFINITE);
  CloseHandle(m_Thread);
  m_Thread = nullptr;
  CriticalSectionLock lock(m_Lock);
  // Cleared only once the worker is gone; left set, it would end the next check before its first
  // read.
  m_Stop = false;
}

bool CUpdateChecker::IsDone() {
  CriticalSectionLock lock(m_Lock);
  return m_Done;
}

bool CUpdateChecker::IsUpdateAvailable() {
  CriticalSectionLock lock(m_Lock);
  return m_Done && m_Found;
}

DWORD CUpdateChecker::GetVersion() { return IsUpdateAvailable() ? m_Announcement.version : 0; }

CStr CUpdateChecker::GetDescription() {
  return IsUpdateAvailable() ? CStr(m_Announcement.description.c_str()) : CStr();
}

CStr CUpdateChecker::GetUpdatePageUrl() { return IsUpdateAvailable() ? CStr(m_Announcement.page.c_str()) : CStr(); }

DWORD WINAPI CUpdateChecker::ThreadMain(LPVOID self) {
  static_cast<CUpdateChecker*>(self)->Fetch();
  return 0;
}

bool CUpdateChecker::StopRequested() {
  CriticalSectionLock lock(m_Lock);
  return m_Stop;
}

void CUpdateChecker::Fetch() {
  std::vector<char> buffer(kMaxFileSize + 1);
  CStream* stream = nullptr;
  try {
    stream = m_FileSystem->Open(m_Url.c_str(), kOpenFlags, 0);
    {
      CriticalSectionLock lock(m_Lock);
      m_Stream = stream;
    }
    DWORD total = 0;
    DWORD remaining = kMaxFileSize;
    bool ended = false;
    for (;;) {
      {
        CriticalSectionLock lock(m_Lock);
        if (m_Stop || ended || remaining == 0) break;
      }
      const DWORD count = stream->Read(buffer.data() + total, remaining);
      total += count;
      remaining -= count;
      ended = stream->IsAtEnd();
      // Paces the reads of a stream that delivers its data slowly; at the end or on a stop there
      // is no pause.
      if (!ended && !StopRequested()) Sleep(kPollMilliseconds);
    }
    UpdateAnnouncement announcement;
    // A full buffer without the end of the stream leaves `ended` false, so a cut-off file counts
    // as not found.
    const bool found = ended && !StopRequested() && ParseUpdateFile(std::string_view(buffer.data(), total), announcement);
    {
      CriticalSectionLock lock(m_Lock);
      // Taken back before the stream is closed below, so that Stop cannot shut down a stream
      // already closing.
      m_Stream = nullptr;
      m_Announcement = announcement;
      m_Found = found;
      m_Done = true;
      if (m_Window) PostMessageA(m_Window, m_Message, found ? 1 : 0, reinterpret_cast<LPARAM>(this));
    }
    stream->CloseNoThrow();
  } catch (CError* error) {
    DisposeError(error);
    CriticalSectionLock lock(m_Lock);
    // Null when Open itself threw. Otherwise the close happens under the lock, which keeps Stop
    // away from the stream meanwhile.
    if (m_Stream) m_Stream->CloseNoThrow();
    m_Stream = nullptr;
    m_Done = true;
  }
}

DWORD ReadLastSkippedVersion() {
  HKEY key = nullptr;
  if (!OpenSettingsKey(KEY_QUERY_VALUE, &key)) return 0;
  DWORD version = 0;
  if (!GetRegistryDWord(key, "LastSkippedVersion", &version)) version = 0;
  RegCloseKey(key);
  return version;
}
