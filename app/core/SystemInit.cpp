// The second start phase: the systems come up in order, each step timed
// with -z; then the plug-in folder and its later re-scans.
#include "app/associations/FileAssociations.h"
#include "app/core/DataSystemUrlReader.h"
#include "app/core/System.h"
#include "app/ui/FullScreenJoin.h"
#include "app/ui/UserInterface.h"
#include "app/ui/ViewerHost.h"
#include "display/controls/DDControlServices.h"
#include "display/directx/DirectSoundLoader.h"
#include "foundation/appcore/MainWindow.h"
#include "foundation/appcore/ProgramIcons.h"
#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Error.h"
#include "playback/data/DataSystem.h"
#include "playback/folders/PlayListFolderContentEnumerationSystem.h"
#include "playback/playersystem/PlayerSystem.h"
#include "playback/visualizer/VisualizerSystem.h"
#include "pluginhost/enumeration/FileObjectEnumerationSystem.h"
#include "pluginhost/fileinfo/InfoDataBases.h"
#include "pluginhost/filters/FileFilterSystem.h"
#include "pluginhost/hostapi/HostApi.h"
#include "pluginhost/hostapi/HostApiModule.h"
#include "pluginhost/hostapi/HostContext.h"
#include "pluginhost/hostapi/HostEnvironment.h"
#include "pluginhost/identifiers/FileIdentifierSystem.h"
#include "pluginhost/players/PlayerSystemConnection.h"
#include "pluginhost/viewer/ControlWindowSystem.h"

namespace {

constexpr WORD kDesktopIconResource = 110;
constexpr const char* kDesktopUrl = "virtual://desktop";

// The start reads a few hundred settings one after the other; they share
// one read transaction of the settings database instead of one each.
class HeldRegistryReads {
 public:
  HeldRegistryReads() { TwlHoldRegistryReads(TRUE); }
  ~HeldRegistryReads() { TwlHoldRegistryReads(FALSE); }
  HeldRegistryReads(const HeldRegistryReads&) = delete;
  HeldRegistryReads& operator=(const HeldRegistryReads&) = delete;
};

// Runs one start step between BeginTiming and EndTiming.
template <class Step>
void Timed(CSystem& system, const char* label, Step step) {
  system.BeginTiming();
  step();
  system.EndTiming(label);
}

}  // namespace

void CSystem::Init() {
  const HeldRegistryReads heldReads;
  BeginTiming();
  Timed(*this, "retrieve system info", [this] { RetrieveSystemInfo(); });
  Timed(*this, "load DirectSound", [this] { m_Players.DirectSoundLoader().Load(); });
  Timed(*this, "init plugin API", [this] {
    HostContext().Install<CHostEnvironment>(m_HostEnvironment);
    InitHostApi();
    // The windows' controls draw their text through the same table.
    InitDDControls(GetHostApiTable(), m_Instance);
    m_HostApiReady = true;
  });
  Timed(*this, "init icon manager", [this] {
    m_IconManagerReady = true;
    InitIconManager(m_IconManager, m_Instance);
  });
  Timed(*this, "init folder info database", [this] { InitFolderInfoDataBase(); });
  Timed(*this, "load options", [this] { LoadOptions(); });
  Timed(*this, "init user interface", [this] { m_UserInterface.Init(); });
  Timed(*this, "load plugins", [this] { LoadPlugIns(); });
  Timed(*this, "init data system", [this] {
    m_Data.Init(GetPlugInManager());
    RegisterDataSystemUrlReader(m_Data);
  });
  Timed(*this, "init file object enumeration system", [this] {
    m_Enumeration.Init(&GetPlugInManager(), &m_Infos, m_HostEnvironment, m_Data.FileSystem());
  });
  Timed(*this, "init control window system", [this] {
    m_ControlWindows.Init(&GetPlugInManager());
    m_ViewerReady = true;
  });
  Timed(*this, "init visualizer system", [this] { m_Visualizers.Init(&GetPlugInManager()); });
  Timed(*this, "init file identifier system", [this] { InitFileIdentifierSystem(); });
  Timed(*this, "init playlist folder content enumeration system",
        [this] { m_FolderListings.Init(m_UserInterface.GetMessageWindowHandle()); });
  Timed(*this, "init player system", [this] { InitPlayerSystem(); });
  Timed(*this, "init file filter system", [this] {
    m_Filters.Init(&GetPlugInManager());
    // A modal loop of an earlier step (a warning's box) may have let the
    // file browser make its filter list while there were no filters yet.
    m_UserInterface.RefreshFileBrowserFilters();
  });
  m_Data.InitProxyDataBase([this](CProxyDataBase& proxies) {
    m_Players.RegisterProxyTypes(proxies);
    m_Enumeration.RegisterProxyTypes(proxies);
  });
  EndTiming("complete start initialization");
  LogFormat(LOGCODE_INFO, "%s\n\n",
            LocalText("CSystem.InitDone", "-------- START INITIALIZATIONS DONE --------").c_str());

  // A WM_QUIT taken by a modal loop on the way (a question at the first
  // start) ends the start here.
  if (IsQuitting()) return;
  if (HWND owner = m_OwnerWindow->GetWindowHandle()) SetForegroundWindow(owner);
  if (HWND mainWindow = GetMainWindowHandle()) PostMessageA(mainWindow, kStartCompleteMessage, 0, 0);
  if (IsQuitting()) return;
  if (m_FirstStart) {
    m_UserInterface.AskUpdateCheck();
    if (IsQuitting()) return;
  }
  // The extension question runs a modal loop: every system, the file
  // filters among them, is up by now.
  associations::CheckFileAssociations(m_UserInterface.WindowHost(), m_Players, *this);
  m_UserInterface.ShowStartupNotices();
  if (IsQuitting()) return;
  WriteFirstStart(false);
  if (m_PendingCommands) m_OwnerWindow->PostCommands(m_PendingCommands.release());
}

// The program's two information databases are the program object's: the
// player system, the file browser and the host's slots reach the same
// records.
void CSystem::InitInfoDataBases() {
  m_FileInfoDataBase = &m_Infos.files;
  m_FolderInfoDataBase = &m_Infos.folders;
}

// Whoever shows a record listens to it; the records go in the next step,
// so every listener lets go of them first.
void CSystem::DetachInfoListeners() {
  if (m_FolderInfoDataBase) m_FolderInfoDataBase->DetachAllListeners();
  if (m_FileInfoDataBase) m_FileInfoDataBase->DetachAllListeners();
}

void CSystem::FreeInfoDataBases() {
  if (m_FolderInfoDataBase) m_FolderInfoDataBase->FreeAll();
  m_FolderInfoDataBase = nullptr;
  if (m_FileInfoDataBase) m_FileInfoDataBase->FreeAll();
  m_FileInfoDataBase = nullptr;
}

// The desktop is the file browser's root: its record carries the
// localised name and the desktop icon.
void CSystem::InitFolderInfoDataBase() {
  InitInfoDataBases();
  INT index = 0;
  if (HICON icon = LoadIconA(m_Instance, MAKEINTRESOURCEA(kDesktopIconResource))) index = m_IconManager.GetIconIndex(icon);
  if (index == 0) {
    LogFormat(LOGCODE_RESOURCES, "%s\n",
              LocalText("CSystem.IconWarning.Desktop", "WARNING: Error loading icon 'desktop'.").c_str());
  }
  const CStr name = LocalText("CSystem.DesktopName", "Desktop");
  CriticalSectionLock lock(m_FolderInfoDataBase->GetLock());
  FolderInfoRecord* record = m_FolderInfoDataBase->Get(kDesktopUrl);
  DWORD changes = 0;
  if (SetFileObjectString(record->displayText, name)) changes |= FILEOBJECT_CHANGED_DISPLAYTEXT;
  if (record->iconIndex != index) {
    record->iconIndex = index;
    changes |= FILEOBJECT_CHANGED_ICON;
  }
  if (record->openIconIndex != index) {
    record->openIconIndex = index;
    changes |= FILEOBJECT_CHANGED_OPENICON;
  }
  for (DWORD bit : {FILEOBJECT_CHANGED_DISPLAYTEXT, FILEOBJECT_CHANGED_ICON, FILEOBJECT_CHANGED_OPENICON})
    if (changes & bit) NotifyFileObjectListeners(record, bit);
}

void CSystem::LoadOptions() {
  m_UserInterface.LoadOptions();
  m_Data.LoadOptions();
  // The viewer takes its settings for the main window kind just read.
  m_ControlWindows.ConnectUserInterface(&m_UserInterface.GetViewerHost(), &m_UserInterface.GetFullScreenManager());
  m_ControlWindows.LoadSettings();
  m_Visualizers.LoadOptions();
  m_Players.LoadOptions();
}

// The player system hears the host's player reports and finds its players
// among the plug-ins' objects once it is connected; the systems it shows,
// identifies and lists through, all started by now, are handed to it in
// one call.
void CSystem::InitPlayerSystem() {
  CPlayerSystem& players = m_Players;
  m_PlayerConnection = std::make_unique<CPlayerSystemConnection>(players, m_Data);
  players.Connect({.viewer = &m_ControlWindows, .identifier = &m_Identifiers, .folderEnumeration = &m_FolderListings});
  players.Init(&GetPlugInManager());
}

// The playlist's files are identified in the background once the player
// system is connected to it.
void CSystem::InitFileIdentifierSystem() {
  m_Identifiers.Init(&GetPlugInManager(), m_Players.GetFileRecords(), m_Data);
}

void CSystem::ExitFileIdentifierSystem() { m_Identifiers.Exit(); }

// The folder listings go after the player system, whose playlist their
// entries belong to, and before the enumeration system they list through;
// then the player system lets go of what it was connected to.
void CSystem::ExitPlayerSystem() {
  m_Players.Exit();
  m_PlayerConnection.reset();
  m_FolderListings.Exit();
  m_Players.Disconnect();
}

void CSystem::LoadPlugIns() { m_PlugIns.LoadPlugIns(m_PlugInsFolder); }

// Every system takes the objects of the new plug-ins, in the order they
// came up at start.
void CSystem::LoadNewPlugIns() {
  m_PlugIns.LoadNewPlugIns([this](INT firstNew) {
    CPlugInManager& plugIns = GetPlugInManager();
    m_Data.InitNewStreamProviders(plugIns, firstNew);
    m_Enumeration.InitNewPlugIns(plugIns, firstNew);
    m_ControlWindows.InitNewPlugIns(plugIns, firstNew);
    m_Visualizers.InitNewVisualizers(plugIns, firstNew);
    m_Identifiers.InitNewPlugIns(plugIns, firstNew);
    m_Players.InitNewPlayers(plugIns, firstNew);
    m_Filters.InitNewPlugIns(plugIns, firstNew);
    m_UserInterface.RefreshFileBrowserFilters();
  });
}
