#include "app/core/System.h"

#include <fcntl.h>
#include <unistd.h>

#include "app/core/DataSystemUrlReader.h"
#include "app/ui/ApplicationWindows.h"
#include "app/ui/UserInterface.h"
#include "foundation/appcore/Directories.h"
#include "playback/data/DataSystem.h"
#include "playback/visualizer/VisualizerSystem.h"
#include "pluginhost/enumeration/FileObjectEnumerationSystem.h"
#include "pluginhost/filters/FileFilterSystem.h"
#include "pluginhost/hostapi/HostApiModule.h"
#include "pluginhost/hostapi/HostContext.h"
#include "pluginhost/hostapi/HostEnvironment.h"
#include "pluginhost/viewer/ControlWindowSystem.h"

TWL_IMPLEMENT_CLASS(CSystem, CTypedObject)

namespace {

bool quitting = false;

// What the exit's settings may wait altogether for another program's lock
// on the settings database.
constexpr DWORD kExitSettingsWaitMs = 3000;

}  // namespace

[[gnu::hot]] bool IsQuitting() { return quitting; }
void SetQuitting(bool value) { quitting = value; }

CSystem::CSystem(CUserInterface& userInterface, CApplicationWindows& windows, InfoDataBases& infos, CDataSystem& data,
                 CFileObjectEnumerationSystem& enumeration, CControlWindowSystem& viewer,
                 CVisualizerSystem& visualizers, CFileIdentifierSystem& identifiers, CPlayerSystem& players,
                 CFileFilterSystem& filters, CPlayListFolderContentEnumerationSystem& folderListings)
    : m_OwnerWindow(windows.MakeOwnerWindow(*this)),
      m_UserInterface(userInterface),
      m_Infos(infos),
      m_Data(data),
      m_Enumeration(enumeration),
      m_ControlWindows(viewer),
      m_Visualizers(visualizers),
      m_Identifiers(identifiers),
      m_Players(players),
      m_Filters(filters),
      m_FolderListings(folderListings) {
  m_OwnerWindow->SetViewer(&viewer);
}

// The information databases are the process's and stay: threads still
// ending during the process's exit may hold their records.
CSystem::~CSystem() {
  if (GetLogFront() == this) SetLogFront(nullptr);
  if (GetStepTimer() == this) SetStepTimer(nullptr);
}

// Every step copes with a system that never came up, so Exit may follow a
// failed Start or Init, and may run twice. The systems go down in the
// reverse order of their start, the player system first; the information
// records lose their listeners before they are freed, and the plug-ins are
// unloaded only after every system let go of their objects.
void CSystem::Exit() {
  // The settings saved on the way out wait this long altogether for a
  // database another program keeps locked; what is not saved by then is
  // logged, and the exit goes on.
  TwlLimitRegistryWaits(kExitSettingsWaitMs);
  // Commands that could not run before the message loop ended are named
  // in the log, which closes below, before the owner window goes.
  m_OwnerWindow->GiveUpPendingCommands();
  // A fetch of the update file must not outlive what it reports to.
  m_UserInterface.StopUpdateCheck();
  m_Filters.Exit();
  ExitPlayerSystem();
  ExitFileIdentifierSystem();
  m_Visualizers.Exit();
  if (m_ViewerReady) m_ControlWindows.Exit();
  m_ViewerReady = false;
  // The full-screen manager and the viewer's host are the user
  // interface's, which may go first.
  m_ControlWindows.ConnectUserInterface(nullptr, nullptr);
  m_UserInterface.PrepareExit();
  DetachInfoListeners();
  FreeInfoDataBases();
  m_Enumeration.Exit();
  UnregisterDataSystemUrlReader();
  m_Data.Exit();
  m_PlugIns.UnloadPlugIns();
  m_UserInterface.Exit();
  CloseLogs();
  m_OwnerWindow->Destroy();
  if (m_IconManagerReady) m_IconManager.Clear();
  m_IconManagerReady = false;
  if (m_HostApiReady) {
    ExitHostApi();
    HostContext().Remove<CHostEnvironment>(m_HostEnvironment);
  }
  m_HostApiReady = false;
  ClearDeferredMessages();
  m_LogFileName = CStr();
  m_CrashLogFileName = CStr();
  m_LogFileNameBytes[0] = '\0';
  m_CrashLogFileNameBytes[0] = '\0';
  m_PendingCommands.reset();
}

void CSystem::CloseLogs() {
  TwlSetRegistryReport(nullptr, nullptr);
  if (GetLogFront() == this) SetLogFront(nullptr);
  if (GetStepTimer() == this) SetStepTimer(nullptr);
  m_LogWindow.Destroy();
  m_LogFile.ClearFileName();
}

bool CSystem::FileExists(const char* path) {
  HANDLE file = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_NO_BUFFERING, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

bool CSystem::DirectoryExists(const char* path) { return ::DirectoryExists(path); }

// Runs inside the crash filter, possibly on a thread that faulted while
// holding a lock of the layer: only calls that are safe in a signal
// handler, on names prepared when the logs were set up.
void CSystem::CopyLogToCrashLog() {
  if (!m_CrashLogFileNameBytes[0] || !m_LogFileNameBytes[0]) return;
  const int from = open(m_LogFileNameBytes, O_RDONLY | O_CLOEXEC);
  if (from < 0) return;
  const int to = open(m_CrashLogFileNameBytes, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (to >= 0) {
    char buffer[4096];
    for (;;) {
      const ssize_t got = read(from, buffer, sizeof buffer);
      if (got <= 0) break;
      ssize_t done = 0;
      while (done < got) {
        const ssize_t written = write(to, buffer + done, static_cast<size_t>(got - done));
        if (written <= 0) break;
        done += written;
      }
      if (done < got) break;
    }
    close(to);
  }
  close(from);
}
