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
  Timed(*this, "load DirectSound", [this] { Players().DirectSoundLoader().Load(); });
  Timed(*this, "init plugin API", [this] {
    SetHostEnvironment(&m_HostEnvironment);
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
  Timed(*this, "init user interface", [this] { UserInterface().Init(); });
  Timed(*this, "load plugins", [this] { LoadPlugIns(); });
  Timed(*this, "init data system", [this] {
    Data().Init(GetPlugInManager());
    RegisterDataSystemUrlReader(Data());
  });
  Timed(*this, "init file object enumeration system", [this] {
    if (m_Parts.enumeration) m_Parts.enumeration->Init(&GetPlugInManager(), m_Parts.infos, m_HostEnvironment,
                                                    Data().FileSystem());
  });
  Timed(*this, "init control window system", [this] {
    ControlWindows().Init(&GetPlugInManager());
    m_ViewerReady = true;
  });
  Timed(*this, "init visualizer system", [this] {
    if (CVisualizerSystem* visualizers = m_Parts.visualizers) {
      visualizers->SetViewer(&ControlWindows());
      visualizers->SetDiscovery(&m_VisualizerDiscovery);
      visualizers->Init(&GetPlugInManager());
    }
  });
  Timed(*this, "init file identifier system", [this] { InitFileIdentifierSystem(); });
  Timed(*this, "init playlist folder content enumeration system", [this] {
    CPlayListFolderContentEnumerationSystem* folders = m_Parts.folderListings;
    if (!folders) return;
    folders->SetOwnerWindow(UserInterface().GetMessageWindowHandle());
    folders->Init();
    folders->SetPlayerSystem(&Players());
    Players().SetFolderEnumeration(folders);
  });
  Timed(*this, "init player system", [this] { InitPlayerSystem(); });
  Timed(*this, "init file filter system", [this] {
    if (m_Parts.filters) m_Parts.filters->Init(&GetPlugInManager());
    // A modal loop of an earlier step (a warning's box) may have let the
    // file browser make its filter list while there were no filters yet.
    UserInterface().RefreshFileBrowserFilters();
  });
  Data().InitProxyDataBase([this](CProxyDataBase& proxies) {
    Players().RegisterProxyTypes(proxies);
    if (m_Parts.enumeration) m_Parts.enumeration->RegisterProxyTypes(proxies);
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
    UserInterface().AskUpdateCheck();
    if (IsQuitting()) return;
  }
  // The extension question runs a modal loop: every system, the file
  // filters among them, is up by now.
  associations::CheckFileAssociations(UserInterface().WindowHost(), Players(), *this);
  UserInterface().ShowStartupNotices();
  if (IsQuitting()) return;
  WriteFirstStart(false);
  if (m_PendingCommands) m_OwnerWindow->PostCommands(m_PendingCommands.release());
}

namespace {

// The program object hands its parts before the start; a start without
// one cannot go on.
template <class Part>
Part& Required(Part* part, const char* captionKey, const char* textKey, const char* text) {
  if (!part) ThrowError<CError>(LocalText(captionKey, "Generic error"), LocalText(textKey, text));
  return *part;
}

}  // namespace

// Without a data system no file can be read.
CDataSystem& CSystem::Data() {
  return Required(m_Parts.data, "CSystem.NoDataSystem.Caption", "CSystem.NoDataSystem.Text",
                  "The program has no data system.");
}

// Without a viewer window system neither players nor visualizers can show.
CControlWindowSystem& CSystem::ControlWindows() {
  return Required(m_Parts.controlWindows, "CSystem.NoViewer.Caption", "CSystem.NoViewer.Text",
                  "The program has no viewer window system.");
}

// Without a player system nothing plays.
CPlayerSystem& CSystem::Players() {
  return Required(m_Parts.players, "CSystem.NoPlayerSystem.Caption", "CSystem.NoPlayerSystem.Text",
                  "The program has no player system.");
}

// Without a user interface nothing shows.
CUserInterface& CSystem::UserInterface() {
  return Required(m_Parts.userInterface, "CSystem.NoUserInterface.Caption", "CSystem.NoUserInterface.Text",
                  "The program has no user interface.");
}

// The program's two information databases are the program object's: the
// player system, the file browser and the host's slots reach the same
// records. A system handed none keeps no file information.
void CSystem::InitInfoDataBases() {
  if (!m_Parts.infos) return;
  m_FileInfoDataBase = &m_Parts.infos->files;
  m_FolderInfoDataBase = &m_Parts.infos->folders;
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
  if (!m_FolderInfoDataBase) return;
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
  UserInterface().LoadOptions();
  Data().LoadOptions();
  // The viewer takes its settings for the main window kind just read.
  ControlWindows().SetHost(&UserInterface().GetViewerHost());
  ControlWindows().SetFullScreenManager(&UserInterface().GetFullScreenManager());
  ControlWindows().LoadSettings();
  if (m_Parts.visualizers) m_Parts.visualizers->LoadOptions();
  Players().LoadOptions();
}

// The player system hears the host's player reports and finds its players
// among the plug-ins' objects once it is connected.
void CSystem::InitPlayerSystem() {
  CPlayerSystem& players = Players();
  m_PlayerConnection = std::make_unique<CPlayerSystemConnection>(players, Data());
  players.SetViewer(&ControlWindows());
  players.Init(&GetPlugInManager());
}

// The playlist's files are identified in the background from now on; a
// program that handed no identifier system leaves them unidentified.
void CSystem::InitFileIdentifierSystem() {
  CFileIdentifierSystem* identifiers = m_Parts.identifiers;
  if (!identifiers) return;
  CPlayerSystem& players = Players();
  players.SetFileIdentifier(identifiers);
  identifiers->Init(&GetPlugInManager(), players.GetFileRecords(), Data());
}

void CSystem::ExitFileIdentifierSystem() {
  if (m_Parts.identifiers) m_Parts.identifiers->Exit();
  if (m_Parts.players) m_Parts.players->SetFileIdentifier(nullptr);
}

// The folder listings go after the player system, whose playlist their
// entries belong to, and before the enumeration system they list through.
void CSystem::ExitPlayerSystem() {
  CPlayerSystem* players = m_Parts.players;
  if (players) players->Exit();
  if (m_PlayerConnection) {
    m_PlayerConnection.reset();
    if (players) players->SetViewer(nullptr);
  }
  if (CPlayListFolderContentEnumerationSystem* folders = m_Parts.folderListings) {
    folders->Exit();
    folders->SetPlayerSystem(nullptr);
    if (players) players->SetFolderEnumeration(nullptr);
  }
}

void CSystem::LoadPlugIns() { m_PlugIns.LoadPlugIns(m_PlugInsFolder); }

// Every system takes the objects of the new plug-ins, in the order they
// came up at start.
void CSystem::LoadNewPlugIns() {
  m_PlugIns.LoadNewPlugIns([this](INT firstNew) {
    CPlugInManager& plugIns = GetPlugInManager();
    Data().InitNewStreamProviders(plugIns, firstNew);
    if (m_Parts.enumeration) m_Parts.enumeration->InitNewPlugIns(plugIns, firstNew);
    ControlWindows().InitNewPlugIns(plugIns, firstNew);
    if (m_Parts.visualizers) m_Parts.visualizers->InitNewVisualizers(plugIns, firstNew);
    if (m_Parts.identifiers) m_Parts.identifiers->InitNewPlugIns(plugIns, firstNew);
    Players().InitNewPlayers(plugIns, firstNew);
    if (m_Parts.filters) m_Parts.filters->InitNewPlugIns(plugIns, firstNew);
    UserInterface().RefreshFileBrowserFilters();
  });
}
