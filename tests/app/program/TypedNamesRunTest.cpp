// Files, folders and playlists named on a command line as a terminal user
// types them: relative to the folder the start runs in, a folder without
// its closing "/", playlists whose lines are relative to the list's own
// folder. Each entry plays later from any folder, also when the names went
// to an instance started elsewhere.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "ProgramFolder.h"
#include "support/BuildFolders.h"
#include "support/TestPaths.h"

using programtest::Contains;
using programtest::ReadText;
using programtest::Start;
using programtest::StartUntilDone;
using programtest::Stop;
using programtest::WaitForText;

namespace fs = std::filesystem;

namespace {

// The real path: a running program sees its current folder without links.
std::string NewFolder(const std::string& hint) { return fs::canonical(twltest::MakeTempDir(hint)).string(); }

// The entries play a twentieth of a second each: the tests wait for each one to
// start playing, and how long it plays is no part of what they check.
constexpr std::chrono::milliseconds kShortTone{50};

std::string SinkSetting(const std::string& folder) { return "TWL_SOUND_SINK=wav:" + folder + "/sink.wav"; }

std::string Playing(const std::string& path) { return "playing 'file://" + path + "'"; }

// The WAV player, and Screevo, whose file filter lets a folder entry take
// the media files it finds (the built-in filter takes only playlists).
std::string ProgramWithPlayers(const std::string& hint) {
  const std::string program = programtest::NewProgramFolder(hint);
  programtest::InstallWavPlayer(program);
  fs::copy_file(std::string(TWL_PLUGIN_BUILD_DIR) + "/Screevo.dll", program + "/PlugIns/Screevo.dll");
  return program;
}

// A program folder with the WAV player; A holding a.wav and sub/b.wav.
struct TwoFiles {
  std::string program = programtest::NewProgramFolder("typed");
  std::string a = NewFolder("A");
  std::string b = NewFolder("B");
  TwoFiles() {
    programtest::InstallWavPlayer(program);
    fs::create_directories(a + "/sub");
    programtest::WriteTone(a + "/a.wav", kShortTone);
    programtest::WriteTone(a + "/sub/b.wav", kShortTone);
  }
  std::string Log() const { return ReadText(program + "/Log.txt"); }
  // Both files played, found where they were typed.
  void ExpectBothPlayed() const {
    EXPECT_TRUE(WaitForText(program + "/Log.txt", Playing(a + "/sub/b.wav"))) << Log();
    EXPECT_TRUE(Contains(Log(), Playing(a + "/a.wav"))) << Log();
    EXPECT_FALSE(Contains(Log(), "cannot be found")) << Log();
  }
};

}  // namespace

TEST(TwlTypedNames, RelativeNamesPlayAfterAStartFromAnotherFolder) {
  TwoFiles files;
  const pid_t typed = Start(files.program, {"a.wav", "sub/b.wav"}, {SinkSetting(files.program)}, files.a);
  EXPECT_TRUE(WaitForText(files.program + "/Log.txt", Playing(files.a + "/sub/b.wav"))) << files.Log();
  EXPECT_EQ(Stop(typed), 0);
  const std::string last = ReadText(files.program + "/LastPlayList.p4u");
  EXPECT_TRUE(Contains(last, "file://" + files.a + "/a.wav")) << last;
  EXPECT_TRUE(Contains(last, "file://" + files.a + "/sub/b.wav")) << last;

  const pid_t later = StartUntilDone(files.program, 0, {}, {SinkSetting(files.program)}, files.b);
  EXPECT_EQ(programtest::WaitAtMost(Start(files.program, {"-p"}, {}, files.b), 60), 1)
      << "play went to the running player";
  files.ExpectBothPlayed();
  EXPECT_EQ(Stop(later), 0);
}

TEST(TwlTypedNames, ForwardedNamesAreTheFilesOfTheSecondStartsFolder) {
  TwoFiles files;
  const pid_t running = StartUntilDone(files.program, 0, {}, {SinkSetting(files.program)}, files.b);
  EXPECT_EQ(programtest::WaitAtMost(Start(files.program, {"a.wav", "sub/b.wav"}, {}, files.a), 60), 1);
  files.ExpectBothPlayed();
  EXPECT_EQ(Stop(running), 0);
}

// A folder named without its closing "/" is added as a folder, as -ad
// adds it: its files play.
TEST(TwlTypedNames, AFolderWithoutItsSlashIsAddedAsTheFolder) {
  const std::string parent = NewFolder("parent");
  fs::create_directories(parent + "/album");
  programtest::WriteTone(parent + "/album/x.wav", kShortTone);
  programtest::WriteTone(parent + "/album/y.wav", kShortTone);
  const struct {
    const char* why;
    std::vector<std::string> args;
  } cases[] = {
      {"relative, bare", {"album"}},
      {"absolute, bare", {parent + "/album"}},
      {"with -a and play", {"-a", "album", "-p"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string program = ProgramWithPlayers("folder");
    const pid_t pid = Start(program, c.args, {SinkSetting(program)}, parent);
    const std::string log = program + "/Log.txt";
    EXPECT_TRUE(WaitForText(log, Playing(parent + "/album/y.wav"))) << ReadText(log);
    EXPECT_TRUE(Contains(ReadText(log), Playing(parent + "/album/x.wav"))) << ReadText(log);
    EXPECT_FALSE(Contains(ReadText(log), "No player plugins available")) << ReadText(log);
    EXPECT_EQ(Stop(pid), 0);
  }
}

// A playlist named relative to the start's folder, with relative, "..",
// absolute, URL and missing lines: each entry is its own file, the
// missing one named in its failure.
TEST(TwlTypedNames, PlayListLinesAreTheFilesBesideTheList) {
  const std::string root = NewFolder("root");
  const std::string lists = root + "/lists";
  fs::create_directories(lists);
  fs::create_directories(root + "/elsewhere");
  programtest::WriteTone(lists + "/song.wav", kShortTone);
  programtest::WriteTone(root + "/up.wav", kShortTone);
  programtest::WriteTone(root + "/elsewhere/abs.wav", kShortTone);
  programtest::WriteTone(lists + "/url.wav", kShortTone);
  const std::vector<std::string> lines = {"song.wav", "gone.wav", "../up.wav", root + "/elsewhere/abs.wav",
                                          "file://" + lists + "/url.wav"};
  std::string m3u = "#EXTM3U\r\n";
  std::string pls = "[playlist]\r\nNumberOfEntries=5\r\n";
  for (size_t i = 0; i < lines.size(); ++i) {
    m3u += lines[i] + "\r\n";
    pls += "File" + std::to_string(i + 1) + "=" + lines[i] + "\r\n";
  }
  twltest::WriteFile(lists + "/list.m3u", m3u);
  twltest::WriteFile(lists + "/list.pls", pls);
  const std::vector<std::string> urls = {lists + "/song.wav", lists + "/gone.wav", lists + "/../up.wav",
                                         root + "/elsewhere/abs.wav", lists + "/url.wav"};
  const struct {
    const char* why;
    std::vector<std::string> args;
  } cases[] = {
      {"-l, then play", {"-l", "list.pls", "-p"}},
      {"a bare M3U", {"list.m3u"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string program = ProgramWithPlayers("lists");
    const pid_t pid = Start(program, c.args, {SinkSetting(program)}, lists);
    const std::string log = program + "/Log.txt";
    EXPECT_TRUE(WaitForText(log, Playing(urls.back()))) << ReadText(log);
    const std::string text = ReadText(log);
    for (const std::string& url : urls) EXPECT_TRUE(Contains(text, Playing(url))) << url << "\n" << text;
    EXPECT_FALSE(Contains(text, "No player plugins available")) << text;
    const size_t refused = text.find(Playing(lists + "/gone.wav"));
    if (refused != std::string::npos) {
      EXPECT_TRUE(Contains(text.substr(refused, text.find(Playing(urls[2])) - refused), "The file was not found."))
          << text;
    }
    EXPECT_EQ(Stop(pid), 0);
  }
}
