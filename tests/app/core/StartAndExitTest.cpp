// The second start phase and the shut-down on their own: the systems come
// up in order (seen through -z timing), the desktop gets its record in the
// process's one pair of information databases, the players register their
// proxy types, and Exit lets go of the records' listeners before it frees
// the records and copes with a system that never came up.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/core/System.h"
#include "app/program/Program.h"
#include "app/ui/UserInterface.h"
#include "display/window/Window.h"
#include "foundation/runtime/Error.h"
#include "playback/data/DataSystem.h"
#include "playback/folders/PlayListFolderContentEnumerationSystem.h"
#include "playback/playersystem/PlayerSystem.h"
#include "playback/playlist/PlayListFileEntry.h"
#include "playback/playlist/PlayListFolderEntry.h"
#include "playback/support/StubViewerUsers.h"
#include "pluginhost/fileinfo/InfoDataBases.h"
#include "pluginhost/hostapi/HostContext.h"
#include "pluginhost/identifiers/FileIdentifierSystem.h"
#include "support/OwnedSystem.h"
#include "support/TestPaths.h"
#include "twlwin/testing.h"

namespace {

// A program whose last playlist is kept in a new folder of the sandbox: a
// test program's own folder is the build's test folder, which every test
// program shares and whose last playlist a later start would read back.
std::string KeepLastPlayListInSandbox(CProgram& program) {
  const std::string folder = twltest::MakeTempDir("lastplaylist") + "/";
  program.Players().SetLastPlayListFolder(folder.c_str());
  return folder;
}

// Whether the file is there, and when it was written last.
std::string FileState(const std::string& path) {
  std::error_code error;
  const auto written = std::filesystem::last_write_time(path, error);
  return error ? "missing" : std::to_string(written.time_since_epoch().count());
}

// A started system writing its log to a file of the test's own.
std::string StartWithLog(CSystem& system, const char* hint) {
  system.SetInstance(GetModuleHandleA(nullptr));
  system.InitDirectories();
  system.ExtractVersion();
  const std::string log = twltest::MakeTempDir(hint) + "/Log.txt";
  system.GetLogFile().SetFileName(log.c_str());
  SetLogFront(&system);
  return log;
}

std::vector<std::string> PerformanceLabels(const std::string& log) {
  std::vector<std::string> labels;
  const std::string mark = "PERFORMANCE: ";
  for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
    const size_t end = log.find(" = ", at);
    labels.push_back(log.substr(at + mark.size(), end - at - mark.size()));
  }
  return labels;
}

}  // namespace

TEST(SystemInit, StepsRunInOrderAndTheDesktopGetsItsRecord) {
  CProgram program;
  const std::string lastPlayLists = KeepLastPlayListInSandbox(program);
  CSystem& system = program.System();
  const std::string log = StartWithLog(system, "init");
  const std::string besideTheProgram = std::string(system.GetProgramFolder().c_str()) + "LastPlayList.p4u";
  const std::string leftBefore = FileState(besideTheProgram);
  system.SetTimingFlag(true);
  system.Init();

  const std::vector<std::string> expected = {"retrieve system info",
                                             "load DirectSound",
                                             "init plugin API",
                                             "init icon manager",
                                             "init folder info database",
                                             "load options",
                                             "init user interface",
                                             "load plugins",
                                             "init data system",
                                             "init file object enumeration system",
                                             "init control window system",
                                             "init visualizer system",
                                             "init file identifier system",
                                             "init playlist folder content enumeration system",
                                             "init player system",
                                             "init file filter system",
                                             "complete start initialization"};
  const std::string text = twltest::ReadFile(log);
  EXPECT_EQ(PerformanceLabels(text), expected) << text;
  EXPECT_NE(text.find("-------- initializing players --------\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("-------- initializing file identifiers --------\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("-------- initializing file filter(s) --------\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("complete start initialization = "), std::string::npos);
  EXPECT_NE(text.find("-------- START INITIALIZATIONS DONE --------\r\n\r\n"), std::string::npos);

  CFolderInfoDataBase* folders = system.GetFolderInfoDataBase();
  ASSERT_NE(folders, nullptr);
  FolderInfoRecord* desktop = folders->Find("virtual://desktop");
  ASSERT_NE(desktop, nullptr);
  ASSERT_TRUE(desktop->displayText.has_value());
  EXPECT_EQ(*desktop->displayText, "Desktop");
  // Icons 109 and 108 come first; the desktop's is the third image.
  EXPECT_EQ(desktop->iconIndex, 2);
  EXPECT_EQ(desktop->openIconIndex, 2);
  EXPECT_NE(system.GetFileInfoDataBase(), nullptr);
  EXPECT_TRUE(program.Players().DirectSoundLoader().IsLoaded()) << "the start loads the player system's DirectSound";

  system.Exit();
  EXPECT_TRUE(std::filesystem::exists(lastPlayLists + "LastPlayList.p4u")) << "the exit saves the last playlist";
  EXPECT_EQ(FileState(besideTheProgram), leftBefore) << "nothing written beside the test program";
  EXPECT_EQ(system.GetFolderInfoDataBase(), nullptr);
  EXPECT_EQ(system.GetFileInfoDataBase(), nullptr);
  EXPECT_EQ(GetLogFront(), nullptr) << "the logs are closed";
  EXPECT_FALSE(system.GetLogFile().HasFileName());
}

TEST(SystemExit, SafeWithoutAStartAndTwice) {
  twltest::OwnedSystem owned;
  CSystem& system = owned.Get();
  system.Exit();
  system.Exit();
  EXPECT_TRUE(system.GetLogFileName().IsEmpty());
  EXPECT_EQ(system.GetPlugInManager().GetCount(), 0);
}

// Without DirectSound or without the program's icons 109 and 108 the start
// cannot go on; DirectSound is asked for before the icons.
TEST(SystemInit, MissingEssentialsEndTheStart) {
  struct Case {
    const char* why;
    bool hideDirectSound;
    bool withModule;
    const char* caption;
    const char* text;
  } cases[] = {
      {"no dsound.dll", true, true, "Fatal error", "Unable to load 'dsound.dll'."},
      {"no program icons", false, false, "Icon error", "Error loading essential icon."},
  };
  for (const Case& c : cases) {
    TwlTestHideSystemLibrary("dsound.dll", c.hideDirectSound ? TRUE : FALSE);
    CProgram program;
    KeepLastPlayListInSandbox(program);
    CSystem& system = program.System();
    if (c.withModule) system.SetInstance(GetModuleHandleA(nullptr));
    system.InitDirectories();
    std::string caption;
    std::string text;
    try {
      system.Init();
    } catch (CError* error) {
      caption = error->GetCaption().c_str();
      text = error->GetText().c_str();
      DisposeError(error);
    }
    EXPECT_EQ(caption, c.caption) << c.why;
    EXPECT_EQ(text, c.text) << c.why;
    system.Exit();
  }
  TwlTestHideSystemLibrary("dsound.dll", FALSE);
}

// The program's information databases are the program object's: the
// desktop record the start makes and the record of a playlist entry the
// player system adds live in the same pair that the plug-in host hands
// its identifiers' findings to.
TEST(SystemInit, OnePairOfInformationDataBasesServesTheWholeProgram) {
  CProgram program;
  KeepLastPlayListInSandbox(program);
  CSystem& system = program.System();
  InfoDataBases& infos = program.Infos();
  EXPECT_EQ(HostContext().Find<CFileInfoDataBase>(), &infos.files);
  StartWithLog(system, "databases");
  system.Init();
  ASSERT_EQ(system.GetFileInfoDataBase(), &infos.files);
  ASSERT_EQ(system.GetFolderInfoDataBase(), &infos.folders);
  FolderInfoRecord* desktop = infos.folders.Find("virtual://desktop");
  ASSERT_NE(desktop, nullptr);
  EXPECT_EQ(desktop, system.GetFolderInfoDataBase()->Find("virtual://desktop"));

  CPlayerSystem& players = program.Players();
  EXPECT_EQ(&players.GetFileRecords(), &infos.files);
  EXPECT_EQ(&players.GetFolderRecords(), &infos.folders);
  const char* texts[] = {"/music/one.wav"};
  CPlayListEntry* made[1] = {nullptr};
  ASSERT_EQ(players.AddUrls(nullptr, -1, texts, 1, made), 0);
  auto* entry = dynamic_cast<CPlayListFileEntry*>(made[0]);
  ASSERT_NE(entry, nullptr);
  FileInfoRecord* record = entry->GetFileInfo();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(system.GetFileInfoDataBase()->Find(record->key), record);
  players.RemoveAllEntries();

  system.Exit();
  EXPECT_EQ(infos.folders.Find("virtual://desktop"), nullptr) << "Exit freed the records";
  EXPECT_EQ(infos.files.Find("file:///music/one.wav"), nullptr);
}

// The playlist's folder entries are listed by the program's own folder
// listings, which the start joins to its player system and the exit
// parts from it.
TEST(SystemInit, TheProgramsFolderListingsFillItsPlayListsFolderEntries) {
  CProgram program;
  KeepLastPlayListInSandbox(program);
  CSystem& system = program.System();
  StartWithLog(system, "folders");
  system.Init();
  CPlayerSystem& players = program.Players();
  CPlayListFolderContentEnumerationSystem& listings = program.FolderListings();
  // Checked in a function of its own, so that a failed assertion still
  // reaches the exit, which ends the start's threads.
  [&] {
    const std::string folder = twltest::MakeTempDir("listed");
    ASSERT_TRUE(std::filesystem::create_directory(folder + "/inner"));
    const std::string text = folder + "/";
    const char* texts[] = {text.c_str()};
    CPlayListEntry* made[1] = {nullptr};
    ASSERT_EQ(players.AddUrls(nullptr, -1, texts, 1, made), 0);
    auto* entry = dynamic_cast<CPlayListFolderEntry*>(made[0]);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(listings.IsBusy()) << "the folder entry went to the program's listings";
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (listings.IsBusy() && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      listings.Poll();
    }
    ASSERT_EQ(entry->GetContents().GetCount(), 1);
    EXPECT_TRUE(entry->GetContents().GetEntry(0)->IsFolder());
  }();
  players.RemoveAllEntries();  // the exit keeps the last playlist for the next start
  system.Exit();
  EXPECT_FALSE(listings.IsBusy());
}

// The playlist's files are identified by the program's own identifier
// system, which the start brings up and the exit takes down.
TEST(SystemInit, TheProgramsIdentifierSystemRunsFromTheStartToTheExit) {
  CProgram program;
  KeepLastPlayListInSandbox(program);
  CSystem& system = program.System();
  const std::string log = StartWithLog(system, "identifiers");
  system.Init();
  CFileIdentifierSystem& identifiers = program.Identifiers();
  EXPECT_NE(identifiers.GetWorkerThreadId(), 0u);
  const std::string text = twltest::ReadFile(log);
  EXPECT_NE(text.find("-------- initializing file identifiers --------"), std::string::npos) << text;
  system.Exit();
  EXPECT_EQ(identifiers.GetWorkerThreadId(), 0u);
}

// A window showing a record listens to it. Exit frees the records, so every
// listener must have let go of them before: each hears once, while its
// record is still there, that it is detached.
class RecordViewer : public FileObjectListener {
 public:
  void OnFileObjectChanged(FileObjectInfoRecord*, DWORD) override {}
  void OnFileObjectDetached(FileObjectInfoRecord* record) override {
    detached.push_back(record->key);
    stillListed += static_cast<int>(record->listeners.size());
  }
  std::vector<std::string> detached;
  int stillListed = 0;
};

TEST(SystemExit, InformationRecordsLoseTheirListenersBeforeTheyAreFreed) {
  CProgram program;
  KeepLastPlayListInSandbox(program);
  CSystem& system = program.System();
  StartWithLog(system, "listeners");
  system.Init();
  RecordViewer browser;
  RecordViewer playlist;
  {
    CriticalSectionLock folders(system.GetFolderInfoDataBase()->GetLock());
    AddFileObjectListener(system.GetFolderInfoDataBase()->Find("virtual://desktop"), &browser);
  }
  {
    CFileInfoDataBase& files = *system.GetFileInfoDataBase();
    CriticalSectionLock lock(files.GetLock());
    FileInfoRecord* song = files.Get("file:///music/two.wav");
    AddFileObjectListener(song, &playlist);
    AddFileObjectListener(song, &playlist);  // shown twice
    AddFileObjectListener(song, &browser);
  }

  system.Exit();
  EXPECT_EQ(browser.detached, (std::vector<std::string>{"virtual://desktop", "file:///music/two.wav"}));
  EXPECT_EQ(playlist.detached, std::vector<std::string>{"file:///music/two.wav"});
  EXPECT_EQ(browser.stillListed + playlist.stillListed, 0) << "the lists were empty when they were told";
  EXPECT_EQ(program.Infos().files.Find("file:///music/two.wav"), nullptr);
}

namespace {

// A main window showing a song: it listens to the song's record and lets
// go of it in PrepareExit. Its Destroy would detach itself from a record it
// still held, which after the records are freed is a use after free.
class SongWindow : public CWindow, public FileObjectListener {
 public:
  SongWindow(CWindowHost& host, CFileInfoDataBase& files, FileInfoRecord* song)
      : CWindow(host), m_Files(files), m_Song(song) {
    AddFileObjectListener(song, this);
  }
  void PrepareExit() override {
    songAliveWhenPrepared = m_Song && m_Files.Find("file:///music/three.wav") == m_Song;
    if (m_Song) RemoveFileObjectListener(m_Song, this);
    m_Song = nullptr;
  }
  void Destroy() override {
    if (m_Song) RemoveFileObjectListener(m_Song, this);
    destroyed = true;
    CWindow::Destroy();
  }
  void OnFileObjectChanged(FileObjectInfoRecord*, DWORD) override {}
  void OnFileObjectDetached(FileObjectInfoRecord*) override { m_Song = nullptr; }
  inline static bool songAliveWhenPrepared = false;
  inline static bool destroyed = false;

 private:
  CFileInfoDataBase& m_Files;
  FileInfoRecord* m_Song;
};

}  // namespace

TEST(SystemExit, MainWindowsLetGoOfTheRecordsBeforeTheyAreFreedAndAreDestroyedAfter) {
  CProgram program;
  KeepLastPlayListInSandbox(program);
  CSystem& system = program.System();
  StartWithLog(system, "windows");
  system.Init();
  FileInfoRecord* song = nullptr;
  {
    CFileInfoDataBase& files = *system.GetFileInfoDataBase();
    CriticalSectionLock lock(files.GetLock());
    song = files.Get("file:///music/three.wav");
  }
  CUserInterface& ui = program.UserInterface();
  ui.MainWindows().SetMainWindow(1, new SongWindow(ui.WindowHost(), program.Infos().files, song));
  EXPECT_EQ(system.GetUserInterfaceLink(), &ui) << "commands reach the user interface once it is up";
  system.Exit();
  EXPECT_EQ(system.GetUserInterfaceLink(), nullptr);
  EXPECT_TRUE(SongWindow::songAliveWhenPrepared);
  EXPECT_TRUE(SongWindow::destroyed) << "the user interface deletes its windows after the records went";
  EXPECT_EQ(ui.MainWindows().GetMainWindow(1), nullptr);
  EXPECT_EQ(program.Infos().files.Find("file:///music/three.wav"), nullptr);
}

// The desktop record tells its listeners of each field the start changed,
// once per field: name 2, icon 4, open icon 64.
class ChangeRecorder : public FileObjectListener {
 public:
  void OnFileObjectChanged(FileObjectInfoRecord*, DWORD changes) override { heard.push_back(changes); }
  std::vector<DWORD> heard;
};

TEST(SystemInit, TheDesktopRecordTellsEachChangedFieldOnce) {
  struct Case {
    const char* why;
    const char* name;  // null: none yet
    INT icon;
    INT openIcon;
    std::vector<DWORD> heard;
  } cases[] = {
      {"a new record", nullptr, 0, 0, {2, 4, 64}},
      {"a record that has all three", "Desktop", 2, 2, {}},
      {"only the open icon differs", "Desktop", 2, 5, {64}},
      {"another name", "Schreibtisch", 2, 2, {2}},
  };
  for (const Case& c : cases) {
    ChangeRecorder listener;
    CProgram program;
    KeepLastPlayListInSandbox(program);
    {
      CFolderInfoDataBase& folders = program.Infos().folders;
      CriticalSectionLock lock(folders.GetLock());
      FolderInfoRecord* desktop = folders.Get("virtual://desktop");
      SetFileObjectString(desktop->displayText, c.name);
      desktop->iconIndex = c.icon;
      desktop->openIconIndex = c.openIcon;
      AddFileObjectListener(desktop, &listener);
    }
    CSystem& system = program.System();
    StartWithLog(system, "desktop");
    system.Init();
    EXPECT_EQ(listener.heard, c.heard) << c.why;
    system.Exit();
  }
}

// The data system's proxy start-up asks the player system's players for
// their proxy types before it reads the stored settings.
class ProxyPlayer : public playbacktest::StubPlayer {
 public:
  ProxyPlayer() : StubPlayer("Proxy") {}

  bool RegisterProxyTypes(CProxyDataBase& proxies) override {
    return proxies.RegisterProxyType("rtsp", "RTSP proxy", 554);
  }
  bool Play(const char*) override { return false; }
};

TEST(SystemInit, ThePlayersRegisterTheirProxyTypes) {
  CProgram program;
  KeepLastPlayListInSandbox(program);
  CSystem& system = program.System();
  StartWithLog(system, "proxies");
  program.Players().AddPlayer(new ProxyPlayer);
  system.Init();
  CProxyDataBase& proxies = program.Data().GetProxyDataBase();
  CriticalSectionLock lock(proxies.GetLock());
  CProxyInfo* rtsp = proxies.Find("rtsp");
  ASSERT_NE(rtsp, nullptr);
  EXPECT_NE(rtsp->FindType("RTSP proxy"), nullptr);
  lock.Leave();
  system.Exit();
  EXPECT_EQ(program.Players().GetPlayerCount(), 0) << "Exit took the player system down";
}
