// The playlist of the last run, kept as "LastPlayList.p4u" in the program
// folder: loaded at the end of Init, saved by Exit.
#include <utility>

#include "foundation/appcore/LogFront.h"
#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Error.h"
#include "foundation/runtime/Placeholder.h"
#include "foundation/streams/StreamError.h"
#include "playback/playersystem/PlayerSystem.h"
#include "pluginhost/hostapi/HostEnvironment.h"

namespace {

constexpr const char* kFileName = "LastPlayList.p4u";
constexpr const char* kKeptSuffix = ".bad";
constexpr DWORD kErrorCategory = 0x100;

void LogDone(const char* key) { LogFormat(LOG_CATEGORY_INFO, "%s\n", LocalText(key, "done").c_str()); }

void LogNamingFile(DWORD category, const char* key, const char* defaultText, const CStr& file) {
  LogFormat(category, "%s\n", ReplacePlaceholder(LocalText(key, defaultText), {"%FILE%", file}).c_str());
}

// Takes over the error: it is disposed of here, so a caller must neither dispose of it again nor
// read it afterwards.
void LogError(CError* error) {
  LogFormat(kErrorCategory, "%s : %s\n", error->GetCaption().c_str(), error->GetText().c_str());
  DisposeError(error);
}

// The exit saves the playlist over the file it could not read: the file
// is moved aside first, so that a user can still recover its entries.
void KeepUnreadLastPlayList(const CStr& path) {
  // The suffix goes after the whole name, giving "LastPlayList.p4u.bad". A file kept earlier under
  // that name is replaced.
  const CStr kept = path + kKeptSuffix;
  if (!MoveFileExA(path, kept, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    LogNamingFile(kErrorCategory, "CPlayerSystem.LastPlayList.NotKept", "could not keep the unread file as %FILE%",
                  kept);
    return;
  }
  LogNamingFile(LOG_CATEGORY_INFO, "CPlayerSystem.LastPlayList.Kept", "the unread file was kept as %FILE%", kept);
}

}  // namespace

CStr CPlayerSystem::GetLastPlayListPath() const {
  // A folder set in m_LastPlayListFolder wins over the program's. With neither, the path is empty
  // and loading and saving do nothing. The name is appended without a separator, so the folder
  // text has to end in one.
  const CStr folder = m_LastPlayListFolder ? *m_LastPlayListFolder
                      : m_Program           ? m_Program->GetProgramFolder()
                                            : CStr();
  return folder.IsEmpty() ? CStr() : folder + kFileName;
}

void CPlayerSystem::LoadLastPlayList() {
  const CStr path = GetLastPlayListPath();
  if (path.IsEmpty()) return;
  // No line end here: "done" or "file doesn't exist" completes the same log line.
  LogFormat(LOG_CATEGORY_INFO, "%s",
            LocalText("CPlayerSystem.LoadingLastPlayList", "loading last playlist...").c_str());
  // Loading goes into a local list, so an error halfway leaves the current playlist as it was.
  CPlayList loaded;
  try {
    loaded.Load(m_FileSystem, path, m_Files, m_Folders);
  } catch (CError* error) {
    const auto* streamError = dynamic_cast<CStreamError*>(error);
    // A missing file is a normal start and is left at a log line. Other errors, including a CError
    // that is no CStreamError, move the file aside.
    if (!streamError || streamError->GetCode() != CStreamError::kFileNotFound) {
      LogError(error);
      return KeepUnreadLastPlayList(path);
    }
    DisposeError(error);
    LogFormat(LOG_CATEGORY_INFO, "%s\n",
              LocalText("CPlayerSystem.LastPlayList.FileNotFound", "file doesn't exist").c_str());
    return;
  }
  loaded.SetName("");
  SetPlayList(std::move(loaded));
  LogDone("CPlayerSystem.LoadingLastPlayList.Done");
}

void CPlayerSystem::SaveLastPlayList() {
  const CStr path = GetLastPlayListPath();
  if (path.IsEmpty()) return;
  LogFormat(LOG_CATEGORY_INFO, "%s",
            LocalText("CPlayerSystem.SavingLastPlayList", "saving last playlist...").c_str());
  // Loop and shuffle are switched in the player system's own members, so they are copied into the
  // playlist before it is written.
  UpdatePlayListFlags();
  try {
    m_PlayList.Save(m_FileSystem, path, m_Files);
  } catch (CError* error) {
    // The error ends here: the caller is not told that saving failed.
    LogError(error);
    return;
  }
  LogDone("CPlayerSystem.SavingLastPlayList.Done");
}
