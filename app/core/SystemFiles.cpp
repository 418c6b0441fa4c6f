// The system's small services around files, processes and texts:
// temporary files, detached processes, the current folder, date texts,
// file information updates and installing skins.
#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/core/System.h"
#include "app/core/UserInterfaceLink.h"
#include "foundation/appcore/DateTimeText.h"
#include "foundation/appcore/MainWindow.h"
#include "foundation/errors/LocalText.h"
#include "foundation/runtime/AsciiCase.h"
#include "foundation/errors/ThreadErrorState.h"
#include "foundation/runtime/Placeholder.h"
#include "playback/diskfile/TempFiles.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Whether `path` starts with `folder`, ignoring case and taking "\" and
// "/" as one.
bool StartsWithFolder(const char* path, const char* folder) {
  // The walk ends with the folder's text, so a match means exactly its length was consumed and
  // InstallSkin can skip that many characters. An empty folder matches any path.
  for (; *folder; ++folder, ++path) {
    if (!*path) return false;
    if (IsSeparator(*folder) && IsSeparator(*path)) continue;
    if (LowerAscii(*folder) != LowerAscii(*path)) return false;
  }
  return true;
}

// Returns a pointer into the given text, not a copy. A path ending in a separator yields an empty
// name.
const char* FileNameOf(const char* path) {
  const char* name = path;
  for (const char* at = path; *at; ++at)
    if (IsSeparator(*at)) name = at + 1;
  return name;
}

}  // namespace

// The leading :: picks the free function; the bare name would find this method again and recurse.
CStr CSystem::CreateTempFile(const char* prefix, const char* suffix, HANDLE* file) {
  return ::CreateTempFile(prefix, suffix, file);
}

bool CSystem::StartProcess(const char* commandLine, HANDLE* process) {
  std::vector<char> line(commandLine ? commandLine : "", commandLine ? commandLine + std::strlen(commandLine) : nullptr);
  // CreateProcessA takes a writable command line, so it gets this terminated copy instead of the
  // caller's constant text.
  line.push_back('\0');
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  // With no application name given, Windows takes the program from the start of the command line.
  // The child inherits no handles and starts in the caller's current folder.
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr, &startup,
                      &started)) {
    SetThreadError(1, 0, LocalText("CSystem.CreateProcessFailed", "Error starting process."));
    return false;
  }
  // Closing a handle does not end the process. The process handle goes to a caller who asked for
  // it and must then close it; otherwise it is released here.
  CloseHandle(started.hThread);
  if (process)
    *process = started.hProcess;
  else
    CloseHandle(started.hProcess);
  return true;
}

CStr CSystem::GetCurrentDirectory() const {
  // With a zero size the call returns the room needed, including the terminator; for "C:\Music"
  // that is 9.
  const DWORD needed = GetCurrentDirectoryA(0, nullptr);
  if (needed == 0) return m_ProgramFolder;
  std::vector<char> buffer(needed + 1, '\0');
  const DWORD length = GetCurrentDirectoryA(static_cast<DWORD>(buffer.size()), buffer.data());
  // Success returns the length without the terminator, 8 in that example. A value reaching the
  // buffer size means the folder grew longer between the two calls.
  if (length == 0 || length >= buffer.size()) return m_ProgramFolder;
  return CStr(buffer.data(), length);
}

CStr CSystem::FormatDate(const SYSTEMTIME& time, bool withWeekday) { return ::FormatDate(time, withWeekday); }
CStr CSystem::FormatTime(const SYSTEMTIME& time) { return ::FormatTime(time); }
CStr CSystem::FormatDateAndTime(const SYSTEMTIME& time, bool withWeekday) {
  return ::FormatDateAndTime(time, withWeekday);
}

// Only value1 is raised to 0 when negative; value2 passes unchanged. Without a database the update
// is dropped silently.
void CSystem::UpdateFileInfo(const char* path, const char* title, INT titlePriority, INT value1, INT priority1,
                             INT value2, INT priority2) {
  if (!m_FileInfoDataBase) return;
  m_FileInfoDataBase->UpdateFileInfo(path, title, titlePriority, value1 < 0 ? 0 : value1, priority1, value2,
                                     priority2);
}

bool CSystem::InstallSkin(const char* path, bool activate) {
  const char* source = path ? path : "";
  if (strncasecmp(source, "file://", 7) == 0) source += 7;
  // Only a file directly in the skins folder counts as installed; one in a subfolder is still
  // copied up.
  const bool inSkinsFolder = StartsWithFolder(source, m_SkinsFolder) &&
                             !std::strpbrk(source + m_SkinsFolder.GetLength(), "\\/");
  const char* name = FileNameOf(source);
  // No separator is added, so m_SkinsFolder has to end with one.
  const CStr target = m_SkinsFolder + name;
  // FALSE lets the copy replace a skin of the same name.
  if (!inSkinsFolder && !CopyFileA(source, target, FALSE)) {
    CStr text = LocalText("CSystem.InstallSkinFailed",
                          "Error installing skin '%SKIN%': Unable to copy the file into the skin directory.");
    SetThreadError(1, 0, ReplacePlaceholder(text, PlaceholderPair{"%SKIN%", name}));
    return false;
  }
  if (activate) {
    if (m_UserInterfaceLink) m_UserInterfaceLink->ChangeSkin(target);
  }
  return true;
}

void CSystem::OnActivateApp(bool active) {
  // The log window is moved only on activation, while the interface link hears of both changes.
  if (active && HasLogWindow()) m_LogWindow.PlaceBehind(GetMainWindowHandle());
  if (m_UserInterfaceLink) m_UserInterfaceLink->OnOwnerActivate(active);
}
