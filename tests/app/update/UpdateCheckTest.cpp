/*
 * Tests the check for a newer version at three depths: the parser on texts alone, the twltool
 * command against a site in a folder or behind a loopback server, and CUpdateChecker in this
 * process on a stream whose read blocks. The site tests write an announcement file, run the tool
 * and compare what it prints. The version to skip reaches the tool through the registry, which is
 * why the fixture deletes the key after each test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "TestStreams.h"
#include "app/update/UpdateChecker.h"
#include "app/update/UpdateFile.h"
#include "foundation/appcore/RegistryValues.h"
#include "foundation/filesystem/FileSystem.h"
#include "support/BuildFolders.h"
#include "support/LoopbackPeer.h"
#include "support/Polls.h"
#include "support/RegistryTree.h"
#include "support/TestPaths.h"

namespace {

TEST(UpdateFile, OnlyAStrictVersionAndTwoCrLfLinesAnnounceAnUpdate) {
  const struct {
    const char* behaviour;
    std::string text;
    bool valid;
    // Major number in the high word, minor in the low one: 1.80 is 0x0001 and 0x0050, since 80 is
    // 0x50.
    DWORD version;
  } cases[] = {
      {"version, page and description", "1.80\r\nhttp://x/p\r\nNews", true, 0x00010050},
      {"blanks and tabs around the version, page trimmed", " \t2.05 \r\n  http://x/p \t\r\nA\r\nB\r\n", true,
       0x00020005},
      {"a letter in the version", "1.8x\r\nhttp://x/p\r\nNews", false, 0},
      {"no minor number", "1.\r\nhttp://x/p\r\nNews", false, 0},
      {"a number above 65535", "65536.1\r\nhttp://x/p\r\nNews", false, 0},
      {"65535 is the largest", "65535.65535\r\nhttp://x/p\r\nNews", true, 0xFFFFFFFF},
      {"line feeds alone", "1.80\nhttp://x/p\nNews", false, 0},
      {"a carriage return without a line feed", "1.80\rhttp://x/p\r\nNews", false, 0},
      {"no description", "1.80\r\nhttp://x/p\r\n", false, 0},
      {"a blank page address", "1.80\r\n \t \r\nNews", false, 0},
      {"the text ends at a NUL", std::string("1.80\r\nhttp://x/p\r\n\0News", 22), false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.behaviour);
    UpdateAnnouncement announcement;
    EXPECT_EQ(ParseUpdateFile(c.text, announcement), c.valid);
    // What a refused text leaves in the announcement is not laid down, so only accepted ones are
    // looked at further.
    if (!c.valid) continue;
    EXPECT_EQ(announcement.version, c.version);
    // The valid rows all name this page, so the row with blanks around it also shows that they are
    // trimmed.
    EXPECT_EQ(announcement.page, "http://x/p");
  }
}

class UpdateSite : public ::testing::Test {
 protected:
  void SetUp() override { m_Site = twltest::MakeTempDir("site"); }
  // The skipped version is stored in the registry the tool runs share.
  void TearDown() override { twltest::DeleteKeyTree(HKEY_CURRENT_USER, twltest::kMakerKey); }

  void Announce(const std::string& name, const std::string& text) {
    // The tool is given only the root of the site; this is the path the check itself adds, as the
    // request line in the http test shows.
    const std::string folder = m_Site + "/internet/update/0014";
    // -p lets a test announce several times into the same folder.
    twltest::RunCommand("mkdir -p '" + folder + "'");
    twltest::WriteFile(folder + "/" + name, text);
  }

  std::string Check(const std::string& options = "") {
    std::string output;
    // Error output is dropped, so the result is just what the tool prints as its answer. Without
    // options the tool asks for v175_e.upd.
    twltest::RunCommand(twltest::QuotedProgramPath("twltool") + " updatecheck " + options + " 'file://" + m_Site +
                            "' 2>/dev/null",
                        &output);
    return output;
  }

  static void SetSkipped(DWORD version) {
    HKEY key = nullptr;
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Velbrook\\Velbrook Tunewell", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_TRUE(SetRegistryDWord(key, "LastSkippedVersion", version));
    RegCloseKey(key);
  }

  std::string m_Site;
};

TEST_F(UpdateSite, AnAnnouncedVersionIsShownUnlessSkipped) {
  Announce("v175_e.upd", "1.80\r\nhttp://x/p\r\nNews");
  EXPECT_EQ(Check(), "found 1\nversion 0x00010050\npage http://x/p\nshow 1\ndescription\nNews");
  // Skipping hides one version, not the announcement: 0x10050 is 1.80, so "found" stays 1 and only
  // "show" turns to 0. The later 1.81 differs from the stored number and is shown again.
  SetSkipped(0x10050);
  EXPECT_EQ(Check(), "found 1\nversion 0x00010050\npage http://x/p\nshow 0\ndescription\nNews");
  Announce("v175_e.upd", "1.81\r\nhttp://x/p\r\nNews");
  EXPECT_NE(Check().find("show 1\n"), std::string::npos);
  // Another running version asks for its own file.
  Announce("v180_e.upd", "1.90\r\nhttp://y\r\nMore");
  // 90 is 0x5A. The file for 1.75 still announces 1.81, so this number can only come from
  // v180_e.upd.
  EXPECT_NE(Check("--version 1.80").find("version 0x0001005A\n"), std::string::npos);
}

TEST_F(UpdateSite, BadLongOrMissingFilesAnnounceNothing) {
  Announce("v175_e.upd", "1.8x\r\nhttp://x/p\r\nNews");
  EXPECT_EQ(Check(), "found 0\n");
  Announce("v175_e.upd", "1.80\nhttp://x/p\nNews");
  EXPECT_EQ(Check(), "found 0\n");
  const std::string head = "1.80\r\nhttp://x/p\r\n";
  // The head is 18 bytes long, so 9983 letters make 10001 bytes, one above the limit; the next
  // file has 9982 letters and meets it exactly.
  Announce("v175_e.upd", head + std::string(10001 - head.size(), 'n'));
  EXPECT_EQ(Check(), "found 0\n") << "a file above 10000 bytes is never read";
  Announce("v175_e.upd", head + std::string(10000 - head.size(), 'n'));
  EXPECT_NE(Check().find("found 1\n"), std::string::npos) << "10000 bytes are read whole";
  // The file was accepted just before, so the last "found 0" is due to its absence alone.
  EXPECT_EQ(twltest::RunCommand("rm '" + m_Site + "/internet/update/0014/v175_e.upd'"), 0);
  EXPECT_EQ(Check(), "found 0\n");
}

// Over http:// the fetch goes through Netvarra, the stream provider that
// the program loads from its PlugIns.
TEST_F(UpdateSite, AnHttpHostIsAskedThroughNetvarra) {
  Announce("v175_e.upd", "1.80\r\nhttp://x/p\r\nNews");
  const std::string record = m_Site + "/requests.txt";
  twltest::LoopbackPeer server("http_peer.py",
                               {"--record", record, "file", m_Site + "/internet/update/0014/v175_e.upd"});
  const std::string host = "http://127.0.0.1:" + std::to_string(server.Port());
  // A folder of its own: Netvarra keeps its saved FTP servers beside
  // itself, and the build's plug-in folder is what other tests copy.
  const std::string plugIns = twltest::MakeTempDir("plugins");
  std::filesystem::copy_file(std::string(TWL_PLUGIN_BUILD_DIR) + "/Netvarra.dll", plugIns + "/Netvarra.dll");
  std::string output;
  twltest::RunCommand(twltest::QuotedProgramPath("twltool") + " updatecheck --plugins '" + plugIns + "' '" + host +
                          "' 2>/dev/null",
                      &output);
  EXPECT_EQ(output, "found 1\nversion 0x00010050\npage http://x/p\nshow 1\ndescription\nNews");
  // The server is handed the file directly, so the printed answer does not tell which path was
  // asked for; the recorded request does. rfind from position 0 is a test for the beginning of the
  // text.
  EXPECT_EQ(twltest::ReadFile(record).rfind("GET /internet/update/0014/v175_e.upd HTTP/1.1\r\n", 0), 0u)
      << twltest::ReadFile(record);
}

// Stop while the fetch waits in a read that never ends: the stream is shut
// down, the check ends as done without an update, and nothing is
// announced. (Stop runs on a thread of its own, so that one that hangs
// fails the test.)
TEST(UpdateChecker, StopEndsAFetchWhoseReadHangs) {
  const std::string url = teststreams::Blocking("v175_e.upd");
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.lpszClassName = "update check test";
  RegisterClassA(&windowClass);
  // Never shown: it only receives the done message. It belongs to this thread, so the PeekMessageA
  // at the end can see what was posted to it.
  HWND window = CreateWindowExA(0, windowClass.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  constexpr UINT kDoneMessage = WM_APP + 5;
  CFileSystem streams;
  teststreams::AddTo(streams);
  CUpdateChecker checker;
  checker.Start(streams, url.c_str(), window, kDoneMessage);
  // Stop must meet a read that is already waiting; called earlier, it could end the check before
  // the stream was in use and prove nothing.
  ASSERT_TRUE(teststreams::WaitUntilReadBlocks(url));
  EXPECT_FALSE(checker.IsDone());

  std::atomic<bool> stopped{false};
  std::thread stopper([&] {
    checker.Stop();
    stopped = true;
  });
  EXPECT_TRUE(twltest::PollUntil([&] { return stopped.load(); }, std::chrono::seconds(20)))
      << "Stop waited for the read";
  // If Stop hangs, shutting the streams down frees the read, so that the join returns and the test
  // ends as failed instead of blocking the run.
  if (!stopped) teststreams::ShutDownAll();
  stopper.join();
  EXPECT_TRUE(checker.IsDone());
  EXPECT_FALSE(checker.IsUpdateAvailable());
  EXPECT_EQ(teststreams::CloseCount(url), teststreams::OpenCount(url)) << "the stream is closed";
  MSG message{};
  // The filter takes this one message number, so other messages of the window do not disturb the
  // answer.
  EXPECT_FALSE(PeekMessageA(&message, window, kDoneMessage, kDoneMessage, PM_REMOVE)) << "nothing is announced";
  DestroyWindow(window);
}

}  // namespace
