// The command line's grammar, the bytes of the blocks it makes, blocks
// received from another instance (refused, cut or with a text that has no
// end) and their execution through the main owner window, what the owner
// window's activation does for the viewer, and a later start handing its
// block to a running instance that does not take it.
#include <gtest/gtest.h>
#include <unistd.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "app/command/CommandBlock.h"
#include "app/command/CommandLine.h"
#include "app/command/CommandPaths.h"
#include "app/core/MessageLoop.h"
#include "app/core/ProgramEntry.h"
#include "app/core/System.h"
#include "display/fullscreen/FullScreen.h"
#include "foundation/filesystem/FileSystem.h"
#include "playback/playersystem/PlayerSystem.h"
#include "playback/playlist/PlayListEntry.h"
#include "pluginhost/fileinfo/InfoDataBases.h"
#include "pluginhost/viewer/ControlWindowHost.h"
#include "pluginhost/viewer/ControlWindowSystem.h"
#include "support/OwnedUserInterface.h"
#include "support/TestPaths.h"
#include "support/TestWindowClass.h"
#include "windows/ApplicationWindowMakers.h"
#include "windows/owner/MainOwnerWindow.h"

namespace {

// A record as "type" (no data), "type=value" (4-byte data) or
// "type:text" (text with its zero).
std::string Describe(const CommandRecordView& record) {
  std::string text = std::to_string(record.type);
  CStr path;
  DWORD value = 0;
  if (record.length == 0) return text;
  if (record.type == COMMAND_LOOP || record.type == COMMAND_SHUFFLE || record.type == COMMAND_MINIMIZE) {
    return GetCommandValue(record, value) ? text + "=" + std::to_string(value) : text + "=?";
  }
  return GetCommandText(record, path) ? text + ":" + path.c_str() : text + ":?";
}

std::vector<std::string> Describe(const CommandBlock* block) {
  std::vector<std::string> records;
  if (!block) return records;
  for (const CommandRecordView& record : ListCommandRecords(*block)) records.push_back(Describe(record));
  return records;
}

std::string Hex(const BYTE* bytes, size_t size) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (size_t i = 0; i < size; ++i) {
    hex += digits[bytes[i] >> 4];
    hex += digits[bytes[i] & 15];
  }
  return hex;
}

// Exactly `bytes`, in an allocation of their size, so that a read past
// them is a sanitizer's finding.
std::vector<BYTE> Bytes(std::initializer_list<DWORD> words, const std::string& tail = std::string()) {
  std::vector<BYTE> bytes;
  for (DWORD word : words)
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<BYTE>(word >> shift));
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  bytes.shrink_to_fit();
  return bytes;
}

}  // namespace

TEST(CommandLine, TheGrammarsEdgeCases) {
  const char* kAddError = "Invalid command line argument: a file path must follow -a\n";
  struct Case {
    const char* why;
    const char* line;
    std::vector<std::string> records;
    const char* errors;
    bool newInstance;
    bool timing;
  };
  const Case cases[] = {
      {"empty line", "   ", {}, "", false, false},
      {"a bare path adds, selects and plays", "D:\\Music\\song.mp3", {"2:D:\\Music\\song.mp3", "5"}, "", false, false},
      {"a bare path keeps its blanks", "  /m/a b.wav", {"2:/m/a b.wav", "5"}, "", false, false},
      {"a quoted playlist with its quote", "\"D:\\Lists\\Best.P4U\"", {"7:D:\\Lists\\Best.P4U", "5"}, "", false,
       false},
      {"a bare .wpl is a playlist", "/l/x.wpl", {"7:/l/x.wpl", "5"}, "", false, false},
      {"a bare .pls is a file", "/l/x.pls", {"2:/l/x.pls", "5"}, "", false, false},
      {"a bare .m3u is a file", "/l/x.m3u", {"2:/l/x.m3u", "5"}, "", false, false},
      {"-ad adds a slash", "-ad D:\\Music", {"1:D:\\Music/"}, "", false, false},
      {"-ad keeps a separator", "-ad D:\\Music\\", {"1:D:\\Music\\"}, "", false, false},
      {"-a at the end", "-p -a", {"5"}, kAddError, false, false},
      {"-a takes -p as its path", "-a -p", {"1:-p"}, "", false, false},
      {"-ax reports x and still adds", "-ax /m/a.wav",
       {"1:/m/a.wav"},
       "Invalid command line argument: unknown switch 'x' in add statement - it will be ignored\n", false, false},
      {"-pm: m is no item", "-pm", {"5"}, "Invalid command line argument: m\n", false, false},
      {"groups keep their order", "-p -o -s", {"4=1", "3=1", "5"}, "", false, false},
      {"the second -l wins", "-l /a.p4u -l/b.p4u", {"7:/b.p4u"}, "", false, false},
      {"all groups in block order", "-m -p -ag \"/m/x y.wav\" -a /m/z.wav -l /l.p4u -o -s -ia /s/one.s4u -i /s/two.s4u",
       {"9:/s/one.s4u", "8:/s/two.s4u", "4=1", "3=1", "7:/l.p4u", "2:/m/x y.wav", "1:/m/z.wav", "5", "6=1"},
       "", false, false},
      {"repeats count once", "-p -p -s -s", {"4=1", "5"}, "", false, false},
      {"-n and -z make no record", "-n -z", {}, "", true, true},
      {"an unclosed quote is an empty path", "-a \"/m/open.wav", {}, kAddError, false, false},
      {"unknown command", "-q now -p", {"5"},
       "Invalid command line argument: unknown command: -q\nInvalid command line argument: now\n", false, false},
      {"-i reports a wrong letter", "-ib /s.s4u", {"8:/s.s4u"},
       "Invalid command line argument: unknown switch 'b' in 'install skin' statement - it will be ignored\n", false,
       false},
      {"-i and -l want a path", "-i -l",
       {"8:-l"}, "", false, false},
      {"-l at the end", "-l", {}, "Invalid command line argument: a file path must follow -l\n", false, false},
      {"each fault named with its own text, the same one counted", "-axyx /m/a.wav -q -r -q -p -s",
       {"4=1", "1:/m/a.wav", "5"},
       "Invalid command line argument: unknown switch 'x' in add statement - it will be ignored (2 times)\n"
       "Invalid command line argument: unknown switch 'y' in add statement - it will be ignored\n"
       "Invalid command line argument: unknown command: -q (2 times)\n"
       "Invalid command line argument: unknown command: -r\n",
       false, false},
      {"plain paths after a switch are each named", "-ad /m/d song.ogg d.mp3 song.ogg",
       {"1:/m/d/"},
       "Invalid command line argument: song.ogg (2 times)\n"
       "Invalid command line argument: d.mp3\n",
       false, false},
  };
  for (const Case& c : cases) {
    const ParsedCommandLine parsed = ParseCommandLine(c.line);
    EXPECT_EQ(Describe(parsed.block.get()), c.records) << c.why;
    EXPECT_EQ(parsed.block == nullptr, c.records.empty()) << c.why << ": no commands, no block";
    EXPECT_STREQ(parsed.errors, c.errors) << c.why;
    EXPECT_EQ(parsed.newInstance, c.newInstance) << c.why;
    EXPECT_EQ(parsed.timing, c.timing) << c.why;
  }
}

// Different faults beyond the named ones are counted in one last line, so
// a line of thousands of different wrong items stays a few lines long.
TEST(CommandLine, FaultsPastTheNamedOnesAreCountedInALastLine) {
  std::string line;
  for (int i = 0; i < 300; ++i) line += " -q" + std::to_string(i);
  const ParsedCommandLine parsed = ParseCommandLine(line.c_str());
  const std::string errors = parsed.errors.c_str();
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 51) << errors;
  EXPECT_NE(errors.find("unknown command: -q0\n"), std::string::npos);
  EXPECT_NE(errors.find("unknown command: -q49\n"), std::string::npos);
  EXPECT_EQ(errors.find("-q50"), std::string::npos);
  EXPECT_NE(errors.find("Invalid command line arguments: 250 more not named here\n"), std::string::npos) << errors;
}

// Names typed in a terminal are made absolute against the current folder
// of the start that reads them, before the block runs or travels to the
// running instance; an existing folder given to add is added as a folder.
TEST(CommandLine, PathsAreMadeAbsoluteAgainstTheStartsFolder) {
  const std::string here = std::filesystem::canonical(twltest::MakeTempDir("cwd")).string();
  std::filesystem::create_directories(here + "/album/sub");
  twltest::WriteFile(here + "/a.wav", "x");
  // Linux names holding a backslash, typed as the shell gives them.
  twltest::WriteFile(here + "/album/back\\slash.wav", "x");
  std::filesystem::create_directories(here + "/album/dir\\name");
  ASSERT_EQ(chdir((here + "/album").c_str()), 0);
  struct Case {
    const char* why;
    const char* line;
    std::vector<std::string> records;  // "@" stands for the temporary folder
  } cases[] = {
      {"a relative file", "-a ../a.wav", {"1:@/a.wav"}},
      {"a bare relative name", "song.ogg", {"2:@/album/song.ogg", "5"}},
      {"dots taken out", "-ag ./sub/../x.ogg", {"2:@/album/x.ogg"}},
      {"a missing path made absolute as given", "-a no/such/file.wav", {"1:@/album/no/such/file.wav"}},
      {"backslashes read as separators", "-a sub\\y.ogg", {"1:@/album/sub/y.ogg"}},
      {"a name holding a backslash stays that name", "back\\slash.wav", {"2:@/album/back\\slash.wav", "5"}},
      {"so does a folder's, added as the folder", "-a ./dir\\name", {"1:@/album/dir\\name/"}},
      {"an absolute path stays", "-a /m/z.ogg", {"1:/m/z.ogg"}},
      {"a URL stays", "-a http://host/a.ogg -a file://rel.ogg", {"1:http://host/a.ogg", "1:file://rel.ogg"}},
      {"an existing folder is added as one", "-a sub", {"1:@/album/sub/"}},
      {"a bare folder too", "..", {"2:@/", "5"}},
      {"-ad keeps its one slash", "-ad sub", {"1:@/album/sub/"}},
      {"a missing folder is a file", "-a gone", {"1:@/album/gone"}},
      {"a playlist", "-l ../list.pls", {"7:@/list.pls"}},
      {"a folder as playlist is no add", "-l sub", {"7:@/album/sub"}},
      {"skins", "-i s.s4u -ia ../t.s4u", {"8:@/album/s.s4u", "9:@/t.s4u"}},
      {"other records as they were", "-s -o -m -p", {"4=1", "3=1", "5", "6=1"}},
  };
  for (const Case& c : cases) {
    const ParsedCommandLine parsed = ParseCommandLine(c.line);
    ASSERT_TRUE(parsed.block) << c.why;
    std::vector<std::string> expected;
    for (std::string record : c.records) {
      const size_t at = record.find('@');
      if (at != std::string::npos) record.replace(at, 1, here);
      expected.push_back(record);
    }
    EXPECT_EQ(Describe(ResolveCommandPaths(*parsed.block).get()), expected) << c.why;
  }
}

// A shell hands each name over as an argument of its own: each reaches
// the block as that name, whatever switches come after it. (A name with
// both a blank and a quote has no form in the line's grammar.)
TEST(CommandLine, EachArgumentAShellGivesReachesTheBlockAsThatName) {
  struct Case {
    const char* why;
    std::vector<const char*> args;
    std::vector<std::string> records;
  } cases[] = {
      {"a name with switches after it", {"twl", "song.wav", "-s"}, {"4=1", "2:song.wav", "5"}},
      {"a playlist with switches after it", {"twl", "best.p4u", "-o"}, {"3=1", "7:best.p4u", "5"}},
      {"a name with blanks and a switch", {"twl", "my song.wav", "-m"}, {"2:my song.wav", "5", "6=1"}},
      {"a name holding a quote", {"twl", "say\"hi.wav"}, {"2:say\"hi.wav", "5"}},
      {"quotes alone and with a switch", {"twl", "a\"b\".wav", "-p"}, {"2:a\"b\".wav", "5"}},
      {"several names, one with quotes", {"twl", "x.wav", "q\"y\".wav", "z z.wav"},
       {"2:x.wav", "1:q\"y\".wav", "1:z z.wav", "5"}},
      {"a quote after a switch", {"twl", "-a", "q\"y.wav", "-p"}, {"1:q\"y.wav", "5"}},
      {"UTF-8 and a leading dot-slash dash", {"twl", "./-\xC3\xBC.wav", "-s"}, {"4=1", "2:./-\xC3\xBC.wav", "5"}},
  };
  for (const Case& c : cases) {
    std::vector<char*> argv;
    for (const char* arg : c.args) argv.push_back(const_cast<char*>(arg));
    const std::string line = JoinArguments(static_cast<int>(argv.size()), argv.data());
    const ParsedCommandLine parsed = ParseCommandLine(line.c_str());
    EXPECT_EQ(Describe(parsed.block.get()), c.records) << c.why << ": " << line;
    EXPECT_STREQ(parsed.errors, "") << c.why << ": " << line;
  }
}

TEST(CommandLine, BlocksAreTheBytesPythonsStructPackMakes) {
  const ParsedCommandLine play = ParseCommandLine("-p");
  ASSERT_TRUE(play.block);
  EXPECT_EQ(Hex(play.block->GetData(), play.block->GetSize()), "0c000000050000000000000000000000");

  const char* script =
      "import struct\n"
      "def rec(t, d): return struct.pack('<II', t, len(d)) + d\n"
      "recs = rec(9, b'/s/a.s4u\\0') + rec(4, struct.pack('<I', 1)) + rec(7, b'/l.p4u\\0') + "
      "rec(2, b'/m/x y.wav\\0') + rec(5, b'') + rec(6, struct.pack('<I', 1))\n"
      "print((struct.pack('<I', len(recs) + 4) + recs + struct.pack('<I', 0)).hex())\n";
  const std::string path = twltest::MakeTempDir("python") + "/block.py";
  twltest::WriteFile(path, script);
  std::string expected;
  ASSERT_EQ(twltest::RunCommand("python3 " + path, &expected), 0);
  while (!expected.empty() && expected.back() == '\n') expected.pop_back();
  const ParsedCommandLine all = ParseCommandLine("-m -p -ag \"/m/x y.wav\" -l /l.p4u -s -ia /s/a.s4u");
  ASSERT_TRUE(all.block);
  EXPECT_EQ(Hex(all.block->GetData(), all.block->GetSize()), expected);
  EXPECT_TRUE(CommandBlockFillsPlayList(*all.block));
  EXPECT_FALSE(CommandBlockFillsPlayList(*play.block));
}

TEST(CommandBlocks, DamagedReceivedBlocksAreRefusedOrCutWithoutReadingOutside) {
  struct Refused {
    const char* why;
    std::vector<BYTE> bytes;
  } refused[] = {
      {"fewer than 8 bytes", Bytes({12})},
      {"length beyond what arrived", Bytes({12, 5, 0})},
      {"length far beyond", Bytes({0xFFFFFFF0u, 5, 0})},
      {"a length that cannot hold itself", Bytes({3, 0})},
  };
  for (const Refused& r : refused) EXPECT_EQ(CopyCommandBlock(r.bytes.data(), static_cast<DWORD>(r.bytes.size())), nullptr) << r.why;

  struct Walked {
    const char* why;
    std::vector<BYTE> bytes;
    std::vector<std::string> records;
  } walked[] = {
      {"a whole block", Bytes({24, 3, 4, 1, 5, 0, 0}), {"3=1", "5"}},
      {"a record whose data runs past L", Bytes({24, 3, 4, 1, 1, 100, 0}), {"3=1"}},
      {"a record header cut by L", Bytes({16, 3, 4, 1, 5, 0}), {"3=1"}},
      {"an empty block", Bytes({0, 0}), {}},
      {"the first type is the end", Bytes({4, 0}), {}},
      {"more arrived than L claims", Bytes({12, 5, 0, 0, 7, 7}), {"5"}},
  };
  for (const Walked& w : walked) {
    std::unique_ptr<CommandBlock> block = CopyCommandBlock(w.bytes.data(), static_cast<DWORD>(w.bytes.size()));
    ASSERT_TRUE(block) << w.why;
    EXPECT_EQ(Describe(block.get()), w.records) << w.why;
  }
}

namespace {

// A system of the test's own with its log in the sandbox and its owner
// window, handed to the user interface, which the owner window's
// activation reaches.
class OwnerWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Log = twltest::MakeTempDir("owner") + "/Log.txt";
    m_System.GetLogFile().SetFileName(m_Log.c_str());
    SetLogFront(&m_System);
    SetQuitting(false);
    m_System.GetOwnerWindow().Create(3);
  }
  void TearDown() override {
    m_System.GetOwnerWindow().Destroy();
    SetLogFront(nullptr);
    m_System.GetLogFile().ClearFileName();
  }
  HWND Window() { return m_System.GetOwnerWindow().GetWindowHandle(); }
  LRESULT Send(ULONG_PTR id, std::vector<BYTE>& bytes) {
    COPYDATASTRUCT data{id, static_cast<DWORD>(bytes.size()), bytes.data()};
    return SendMessageA(Window(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
  }
  // Runs the posted messages.
  void Pump() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  }
  std::string Log() { return twltest::ReadFile(m_Log); }
  // Posts to the owner's child until the thread's queue takes no more.
  void FillQueue() {
    int posted = 0;
    while (posted < 100000 && PostMessageA(m_System.GetOwnerWindow().GetChildWindowHandle(), WM_NULL, 0, 0))
      ++posted;
    ASSERT_LT(posted, 100000) << "the queue has a limit";
  }
  CMainOwnerWindow& Owner() { return dynamic_cast<CMainOwnerWindow&>(m_System.GetOwnerWindow()); }

  twltest::OwnedUserInterface m_UserInterface{ApplicationWindowMakers()};
  CSystem& m_System = m_UserInterface.System();
  // What the commands play: the user interface's.
  CPlayerSystem& players = m_UserInterface.Players();
  std::string m_Log;
};

}  // namespace

TEST_F(OwnerWindow, CarriesTheSignatureAndTheInstanceNumber) {
  const DWORD expected[] = {0x519BF2A5, 0x44132970, 0x2E19E0B6, 0x69D6FFD9, 0, 3};
  for (int word = 0; word < 6; ++word)
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(Window(), 4 * word)), expected[word]) << "offset " << 4 * word;
  EXPECT_EQ(GetClassLongA(Window(), GCL_CBWNDEXTRA), 24);
  EXPECT_TRUE(IsOwnerWindowOfAnInstance(Window()));
  char name[64] = "";
  GetClassNameA(Window(), name, sizeof name);
  EXPECT_STREQ(name, "TWL MainOwnerWindow Class");
  EXPECT_TRUE(IsWindowVisible(Window()));
  EXPECT_TRUE(m_System.GetOwnerWindow().GetChildWindowHandle());
}

namespace {

// A full-screen manager that is active until it is left.
class FullScreenUntilLeft : public CFullScreen {
 public:
  bool Leave() override {
    ++leaves;
    active = false;
    return true;
  }
  bool IsActive() override { return active; }
  bool IsActiveOrLeaving() override { return active; }
  bool active = false;
  int leaves = 0;
};

// The windows around full screen, counted.
class CountingWindows : public CControlWindowHost {
 public:
  void MinimizeAll(bool) override { ++minimized; }
  void RestoreAll() override { ++restored; }
  int minimized = 0;
  int restored = 0;
};

}  // namespace

// A deactivation in full screen leaves it and minimises the program, which
// then waits for its taskbar button: the owner window's activation brings
// the windows back, and only then does the next deactivation in full
// screen work again.
TEST_F(OwnerWindow, ItsActivationBringsBackWhatADeactivationInFullScreenMinimised) {
  CControlWindowSystem viewer;
  m_System.GetOwnerWindow().SetViewer(&viewer);
  FullScreenUntilLeft fullScreen;
  CountingWindows windows;
  viewer.SetFullScreenManager(&fullScreen);
  viewer.SetHost(&windows);
  const auto deactivateInFullScreen = [&] {
    fullScreen.active = true;
    viewer.DeactivateFullScreen(false);
  };
  const auto activateOwner = [&](WORD state) { SendMessageA(Window(), WM_ACTIVATE, MAKEWPARAM(state, 0), 0); };

  deactivateInFullScreen();
  EXPECT_EQ(fullScreen.leaves, 1);
  EXPECT_EQ(windows.minimized, 1);
  activateOwner(WA_INACTIVE);
  EXPECT_EQ(windows.restored, 0) << "losing activation brings nothing back";
  activateOwner(WA_CLICKACTIVE);
  EXPECT_EQ(windows.restored, 1) << "the taskbar button brings the windows back";
  activateOwner(WA_ACTIVE);
  EXPECT_EQ(windows.restored, 1) << "once";

  deactivateInFullScreen();
  EXPECT_EQ(fullScreen.leaves, 2) << "the next deactivation leaves full screen again";
  EXPECT_EQ(windows.minimized, 2);
  activateOwner(WA_ACTIVE);
  EXPECT_EQ(windows.restored, 2);

  viewer.SetHost(nullptr);
  viewer.SetFullScreenManager(nullptr);
  m_System.GetOwnerWindow().SetViewer(nullptr);
}

TEST_F(OwnerWindow, ItsSystemMenuHoldsMinimizeFirstAndCloseOnly) {
  HMENU menu = GetSystemMenu(Window(), FALSE);
  ASSERT_TRUE(menu);
  std::vector<UINT> ids;
  for (int position = 0; position < GetMenuItemCount(menu); ++position) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_FTYPE;
    ASSERT_TRUE(GetMenuItemInfoA(menu, static_cast<UINT>(position), TRUE, &info));
    if (!(info.fType & MFT_SEPARATOR)) ids.push_back(info.wID);
  }
  EXPECT_EQ(ids, (std::vector<UINT>{kOwnerMinimizeCommand, SC_CLOSE}));
  char text[64] = "";
  GetMenuStringA(menu, kOwnerMinimizeCommand, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "Mi&nimize") << "the standard item's text moves to the new item";
}

TEST_F(OwnerWindow, CloseEndsTheMessageLoop) {
  PostMessageA(Window(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(RunMessageLoop(m_UserInterface.Get(), m_System));
  EXPECT_TRUE(IsQuitting());
}

// The text record without its zero comes last, and the end marker after
// it is not zero either, so a read of the text past its length would
// leave the copy (a sanitizer's finding); the records before it still run.
TEST_F(OwnerWindow, ReceivedBlocksRunAfterTheSendAndOnlyWithTheirIdentifier) {
  ASSERT_FALSE(players.GetLoop());
  const std::string records = [] {
    std::vector<BYTE> bytes = Bytes({3, 4, 1, 4, 4, 1, 1, 9}, std::string("/m/a.wav") + '\0');
    const std::vector<BYTE> open = Bytes({1, 4}, "open");
    bytes.insert(bytes.end(), open.begin(), open.end());
    return std::string(bytes.begin(), bytes.end());
  }();
  std::vector<BYTE> block = Bytes({static_cast<DWORD>(records.size() + 4)}, records + "XXXX");

  EXPECT_EQ(Send(kCommandBlockCopyDataId + 1, block), FALSE) << "the sender hears it was not taken";
  Pump();
  EXPECT_FALSE(players.GetLoop()) << "another identifier changes nothing";
  EXPECT_EQ(players.GetPlayList().GetCount(), 0);

  EXPECT_EQ(Send(kCommandBlockCopyDataId, block), TRUE) << "the sender hears it was taken";
  EXPECT_FALSE(players.GetLoop()) << "nothing runs inside the sender's send";
  Pump();
  EXPECT_TRUE(players.GetLoop());
  EXPECT_TRUE(players.GetShuffle());
  EXPECT_EQ(players.GetPlayList().GetCount(), 1);
  EXPECT_NE(Log().find("Command skipped: its text has no end."), std::string::npos) << Log();

  std::vector<BYTE> cut(block.begin(), block.end() - 1);
  players.SetLoop(false);
  EXPECT_EQ(Send(kCommandBlockCopyDataId, cut), FALSE);
  Pump();
  EXPECT_FALSE(players.GetLoop()) << "a block longer than what arrived is refused";
  EXPECT_NE(Log().find("refused"), std::string::npos) << Log();
}

// A text record whose text is empty before its zero names nothing: it is
// skipped and logged, never made an entry without a URL (which the saved
// playlist could not hold); the records around it still run.
TEST_F(OwnerWindow, EmptyTextsAreSkippedAndTheRestRuns) {
  const std::string records = [] {
    std::string bytes;
    auto add = [&bytes](DWORD type, const std::string& text) {
      const std::vector<BYTE> record = Bytes({type, static_cast<DWORD>(text.size() + 1)}, text + '\0');
      bytes.append(record.begin(), record.end());
    };
    add(COMMAND_ADD_AND_SELECT, std::string("\0http://h/x.mp3", 16));
    add(COMMAND_ADD, "");
    add(COMMAND_ADD, "/m/a.wav");
    add(COMMAND_LOAD_PLAYLIST, "");
    add(COMMAND_ADD, std::string("\0a:/x", 6));
    return bytes;
  }();
  std::vector<BYTE> block = Bytes({static_cast<DWORD>(records.size() + 4)}, records + std::string(4, '\0'));
  Send(kCommandBlockCopyDataId, block);
  Pump();
  ASSERT_EQ(players.GetPlayList().GetCount(), 1) << Log();
  EXPECT_STREQ(players.GetPlayList().GetEntry(0)->GetURL(), "file:///m/a.wav");
  size_t skipped = 0;
  for (size_t at = Log().find("Command skipped: its text is empty."); at != std::string::npos;
       at = Log().find("Command skipped: its text is empty.", at + 1))
    ++skipped;
  EXPECT_EQ(skipped, 4u) << Log();
}

// A playlist that cannot be read is logged with its reason; the records
// after it still run.
TEST_F(OwnerWindow, AnUnreadablePlayListIsLoggedAndTheRestRuns) {
  const std::string folder = twltest::MakeTempDir("lists");
  twltest::WriteFile(folder + "/list.m3u", "#EXTM3U\r\n#EXTINF:3,Tone\r\nsub\\c.wav\r\n");
  const std::string line = "-l " + folder + "/missing.p4u -ag " + folder + "/b.wav -p";
  ParsedCommandLine parsed = ParseCommandLine(line.c_str());
  ASSERT_TRUE(parsed.block);
  m_System.ExecuteCommandBlock(*parsed.block);
  EXPECT_EQ(players.GetPlayList().GetCount(), 1);
  EXPECT_EQ(players.GetCurrentEntryNumber(), 0) << "the added file became current";
  const std::string log = Log();
  EXPECT_NE(log.find("Error loading playlist"), std::string::npos) << log;
  EXPECT_NE(log.find("missing.p4u"), std::string::npos) << "the reason names the file\n" << log;

  parsed = ParseCommandLine(("-l " + folder + "/list.m3u").c_str());
  m_System.ExecuteCommandBlock(*parsed.block);
  ASSERT_EQ(players.GetPlayList().GetCount(), 1) << "an M3U list is read by its own reader\n" << Log();
  EXPECT_EQ(std::string(players.GetPlayList().GetEntry(0)->GetURL()), "file://" + folder + "/sub/c.wav");
}

namespace {

// A block that adds one file.
std::vector<BYTE> AddBlock(const std::string& path) {
  const std::vector<BYTE> record = Bytes({COMMAND_ADD, static_cast<DWORD>(path.size() + 1)}, path + '\0');
  return Bytes({static_cast<DWORD>(record.size() + 4)},
               std::string(record.begin(), record.end()) + std::string(4, '\0'));
}

}  // namespace

// A later start's commands that arrive while the queue is full (a long
// playlist's notices fill it at the start) are held, not dropped: they
// run, in order, once the queue has room again.
TEST_F(OwnerWindow, BlocksThatFindTheQueueFullRunInOrderOnceThereIsRoom) {
  FillQueue();
  std::vector<BYTE> first = AddBlock("/m/first.wav");
  std::vector<BYTE> second = AddBlock("/m/second.wav");
  EXPECT_EQ(Send(kCommandBlockCopyDataId, first), TRUE) << "a held block is taken";
  EXPECT_EQ(Send(kCommandBlockCopyDataId, second), TRUE);
  EXPECT_EQ(Owner().GetHeldCount(), 2u);
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (players.GetPlayList().GetCount() < 2 && std::chrono::steady_clock::now() < limit) {
    Pump();
    Sleep(5);
  }
  ASSERT_EQ(players.GetPlayList().GetCount(), 2) << Log();
  EXPECT_STREQ(players.GetPlayList().GetEntry(0)->GetURL(), "file:///m/first.wav");
  EXPECT_STREQ(players.GetPlayList().GetEntry(1)->GetURL(), "file:///m/second.wav");
  EXPECT_EQ(Owner().GetHeldCount(), 0u);
  EXPECT_EQ(Log().find("given up"), std::string::npos) << Log();
}

// Blocks that can never run (the window goes first) are freed and named
// in the log, held ones and queued ones alike.
TEST_F(OwnerWindow, BlocksLeftWhenTheWindowGoesAreLogged) {
  std::vector<BYTE> queued = AddBlock("/m/queued.wav");
  Send(kCommandBlockCopyDataId, queued);
  FillQueue();
  std::vector<BYTE> held = AddBlock("/m/held.wav");
  Send(kCommandBlockCopyDataId, held);
  ASSERT_EQ(Owner().GetHeldCount(), 1u);
  m_System.GetOwnerWindow().Destroy();
  EXPECT_NE(Log().find("2 command block(s) given up"), std::string::npos) << Log();
  m_System.GetOwnerWindow().PostCommands(ParseCommandLine("-a /m/late.wav").block.release());
  EXPECT_NE(Log().find("1 command block(s) given up"), std::string::npos) << Log();
  Pump();
  EXPECT_EQ(players.GetPlayList().GetCount(), 0);
}

// The exit gives up what is still held while its log is open, so that the
// line is in the log the user reads, not lost after it closed.
TEST_F(OwnerWindow, BlocksHeldAtTheExitAreLoggedBeforeTheLogCloses) {
  FillQueue();
  std::vector<BYTE> held = AddBlock("/m/held.wav");
  Send(kCommandBlockCopyDataId, held);
  ASSERT_EQ(Owner().GetHeldCount(), 1u);
  m_System.Exit();
  EXPECT_NE(Log().find("1 command block(s) given up"), std::string::npos) << Log();
  EXPECT_EQ(Owner().GetHeldCount(), 0u);
  Pump();
}

namespace {

// A running instance's owner window as a later start finds it, answering
// each command block offered to it with the next of its answers (the last
// one stays); kGoes makes it go away instead of taking the block.
constexpr int kGoes = -1;
constexpr char kInstanceClass[] = "Test Running Instance Class";

struct FakeInstance {
  std::vector<int> answers;
  size_t offered = 0;
};
FakeInstance* g_FakeInstance = nullptr;

LRESULT CALLBACK FakeInstanceProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_COPYDATA || !g_FakeInstance) return DefWindowProcA(window, message, wParam, lParam);
  FakeInstance& fake = *g_FakeInstance;
  const int answer = fake.answers[std::min(fake.offered, fake.answers.size() - 1)];
  ++fake.offered;
  if (answer != kGoes) return answer;
  DestroyWindow(window);
  return FALSE;
}

HWND MakeFakeInstance() {
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = FakeInstanceProc;
  windowClass.cbWndExtra = kOwnerWindowExtraBytes;
  windowClass.lpszClassName = kInstanceClass;
  RegisterClassExA(&windowClass);
  HWND window = CreateWindowExA(0, kInstanceClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  for (int word = 0; word < 4; ++word)
    SetWindowLongA(window, kOwnerDataSignature + 4 * word, static_cast<LONG>(kOwnerSignature[word]));
  SetWindowLongA(window, kOwnerDataVersion, static_cast<LONG>(kOwnerVersionField));
  return window;
}

// A later start, whose system has no owner window until it becomes the
// instance itself.
class Forwarding : public ::testing::Test {
 protected:
  void TearDown() override {
    m_System.GetOwnerWindow().Destroy();
    twltest::DestroyWindowsOfClass(kInstanceClass);
    UnregisterClassA(kInstanceClass, nullptr);
    g_FakeInstance = nullptr;
  }
  // "forwarded", "runs here" or "not delivered".
  std::string Offer(const CommandBlock& block) {
    try {
      return m_System.CheckSingleInstance(&block) ? "runs here" : "forwarded";
    } catch (CError* error) {
      EXPECT_NE(std::string(error->GetText()).find("not carried out"), std::string::npos) << error->GetText();
      DisposeError(error);
      return "not delivered";
    }
  }

  twltest::OwnedUserInterface m_UserInterface{ApplicationWindowMakers()};
  CSystem& m_System = m_UserInterface.System();
};

}  // namespace

// A block the running instance did not take is offered again until the
// forwarding time is up, then the start says so with its own exit code;
// an instance that went meanwhile leaves the commands to this start.
TEST_F(Forwarding, ABlockTheInstanceDidNotTakeIsOfferedAgainUntilTheTimeIsUp) {
  const struct {
    const char* behaviour;
    std::vector<int> answers;
    const char* outcome;
    size_t offers;  // at least, when not delivered
    int exitCode;
  } cases[] = {
      {"taken at once", {TRUE}, "forwarded", 1, CSystem::kExitEndedEarly},
      {"refused twice, then taken", {FALSE, FALSE, TRUE}, "forwarded", 3, CSystem::kExitEndedEarly},
      {"always refused", {FALSE}, "not delivered", 2, CSystem::kExitCommandsNotDelivered},
      {"gone instead of taking it", {kGoes}, "runs here", 1, CSystem::kExitCommandsNotDelivered},
  };
  m_System.SetForwardingTime(1000);
  const ParsedCommandLine parsed = ParseCommandLine("-a /m/x.wav");
  ASSERT_TRUE(parsed.block);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.behaviour);
    FakeInstance fake{c.answers};
    g_FakeInstance = &fake;
    HWND instance = MakeFakeInstance();
    EXPECT_EQ(Offer(*parsed.block), c.outcome);
    if (std::string(c.outcome) == "not delivered")
      EXPECT_GE(fake.offered, c.offers) << "offered again";
    else
      EXPECT_EQ(fake.offered, c.offers);
    EXPECT_EQ(m_System.GetStartExitCode(), c.exitCode);
    EXPECT_EQ(m_System.GetOwnerWindow().GetWindowHandle() != nullptr, std::string(c.outcome) == "runs here");
    if (IsWindow(instance)) DestroyWindow(instance);
    m_System.GetOwnerWindow().Destroy();
  }
}

// An instance too busy to take messages until the forwarding time is up
// never gets the block later: the start said it was not carried out.
TEST_F(Forwarding, ABlockTheBusyInstanceDidNotTakeInTimeNeverReachesIt) {
  FakeInstance fake{{TRUE}};
  g_FakeInstance = &fake;
  std::promise<void> made;
  std::promise<void> release;
  std::thread busy([&] {
    HWND window = MakeFakeInstance();
    made.set_value();
    release.get_future().wait();
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    DestroyWindow(window);
  });
  made.get_future().wait();
  m_System.SetForwardingTime(300);
  const ParsedCommandLine parsed = ParseCommandLine("-a /m/x.wav");
  ASSERT_TRUE(parsed.block);
  EXPECT_EQ(Offer(*parsed.block), "not delivered");
  EXPECT_EQ(m_System.GetStartExitCode(), CSystem::kExitCommandsNotDelivered);
  release.set_value();
  busy.join();
  EXPECT_EQ(fake.offered, 0u) << "the block given up on reached the instance once it took messages";
}
