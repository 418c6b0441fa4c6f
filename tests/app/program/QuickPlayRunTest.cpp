// `twl` headless with the WAV player: Alt+Q opens the QuickPlay dialog,
// answered through the input pipe. One playlist chosen replaces the
// playlist and plays its first file, a cancelled dialog changes nothing, a
// playlist chosen with a file is added as a folder with the file after it,
// and a damaged playlist shows its error and leaves the playlist alone;
// the filter the dialog closed with is stored.
#include <windows.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "ProgramFolder.h"
#include "support/Polls.h"
#include "support/TestPaths.h"

namespace {

using programtest::Contains;
using programtest::ReadText;

class QuickPlayReviewer {
 public:
  QuickPlayReviewer(const std::string& fifo, std::string shots) : m_Input(fifo), m_Shots(std::move(shots)) {}
  bool IsOpen() const { return m_Input.IsOpen(); }
  void Send(const std::string& line) { ASSERT_TRUE(m_Input.Send(line)) << line; }
  // Presses Alt+Q until a dialog is asked (keys reach no window until the
  // start brought the main window forward); with no answer waiting each
  // one is cancelled. Presses still on their way ask dialogs of their own:
  // they are counted once none came for a while. The first dialog's text.
  std::string FirstDialog() {
    using Clock = std::chrono::steady_clock;
    constexpr auto kPressEvery = std::chrono::seconds(2);
    const std::string first = DialogPath(1);
    int presses = 0;
    Clock::time_point pressed;
    twltest::PollUntil(
        [&] {
          if (std::filesystem::exists(first)) return true;
          if (presses == 0 || Clock::now() - pressed >= kPressEvery) {
            Send("key alt+q");
            ++presses;
            pressed = Clock::now();
          }
          return false;
        },
        std::chrono::seconds(30), std::chrono::milliseconds(100));
    // A single press asked the one dialog there is.
    if (presses == 1 && std::filesystem::exists(first)) m_Dialogs = 1;
    if (presses > 1) {
      Clock::time_point quietSince = Clock::now();
      twltest::PollUntil(
          [&] {
            while (std::filesystem::exists(DialogPath(m_Dialogs + 1))) {
              ++m_Dialogs;
              quietSince = Clock::now();
            }
            return Clock::now() - quietSince >= kPressEvery;
          },
          twltest::kPatience, std::chrono::milliseconds(100));
    }
    return m_Dialogs > 0 ? ReadText(first) : "";
  }
  // With the main window in front: answers the next dialog and presses
  // Alt+Q once; the dialog's snapshot text, "" when none came.
  std::string QuickPlay(const std::string& answer) {
    Send("file " + answer);
    Send("key alt+q");
    const std::string path = DialogPath(++m_Dialogs);
    // The dialog's record is renamed into place whole.
    twltest::PollUntil([&] { return std::filesystem::exists(path); }, std::chrono::seconds(30),
                       std::chrono::milliseconds(20));
    return std::filesystem::exists(path) ? ReadText(path) : "";
  }

 private:
  std::string DialogPath(int number) const { return m_Shots + "/dialog-" + std::to_string(number) + ".txt"; }

  programtest::InputPipe m_Input;
  std::string m_Shots;
  int m_Dialogs = 0;
};

// "none" when the value is missing.
std::string StoredFilter() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, programtest::kSettingsPath, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return "none";
  DWORD value = 0, size = sizeof value, type = 0;
  const LONG result = RegQueryValueExA(key, "LastQuickPlayFilter", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS || type != REG_DWORD) return "none";
  return std::to_string(static_cast<int>(value));
}

void StoreFilter(DWORD value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, programtest::kSettingsPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(key, "LastQuickPlayFilter", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
}

std::string ListOf(const std::string& playList) {
  std::string listed;
  twltest::RunCommand("'" + twltest::ProgramPath("twltool") + "' playlist read '" + playList + "' 2>/dev/null", &listed);
  return listed;
}

}  // namespace

TEST(TwlQuickPlay, AltQPlaysTheChosenFilesAndRemembersTheFilter) {
  const std::string folder = programtest::NewProgramFolder("quickplay");
  programtest::InstallWavPlayer(folder);
  const std::string media = twltest::MakeTempDir("media");
  programtest::WriteTone(media + "/a.wav", std::chrono::seconds(30));
  for (const char* name : {"b.wav", "c.wav"}) programtest::WriteTone(media + "/" + name, std::chrono::seconds(2));
  twltest::WriteFile(media + "/list.m3u", media + "/b.wav\n" + media + "/c.wav\n");
  const std::string shots = twltest::MakeTempDir("shots");
  const std::string fifo = folder + "/input";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string log = folder + "/Log.txt";
  const pid_t pid = programtest::Start(
      folder, {"-a", media + "/a.wav", "-p"}, {"TWL_SNAPSHOT_DIR=" + shots, "TWL_INPUT=" + fifo, "TWL_SOUND_SINK=null"});
  ASSERT_TRUE(programtest::WaitForText(log, "playing 'file://" + media + "/a.wav'")) << ReadText(folder + "/stderr.txt");
  QuickPlayReviewer reviewer(fifo, shots);
  ASSERT_TRUE(reviewer.IsOpen());

  // Cancelled: nothing changes, nothing is stored.
  const std::string dialog = reviewer.FirstDialog();
  EXPECT_TRUE(Contains(dialog, "kind open\ntitle QuickPlay\nfilter All files (*.*)\t*.*\n"
                               "filter Playlist files\t*.p4u;*.pp4u;*.vp4u;*.m3u;*.pls;*.wpl\n"
                               "filter Other supported file types\t*.wav\n"))
      << dialog;
  EXPECT_EQ(StoredFilter(), "none");

  // One playlist: it replaces the playing a.wav and plays from its first
  // file; the filter the dialog closed with (All files) is stored.
  EXPECT_FALSE(reviewer.QuickPlay(media + "/list.m3u").empty());
  EXPECT_TRUE(programtest::WaitForText(log, "playing 'file://" + media + "/b.wav'")) << ReadText(log);
  EXPECT_EQ(StoredFilter(), "-1");

  // A cancel keeps what is stored.
  StoreFilter(4);
  EXPECT_FALSE(reviewer.QuickPlay("none").empty());
  EXPECT_EQ(StoredFilter(), "4");

  // A playlist with a file: both go to the end, the playlist as a folder
  // (listed by the playlist enumerator); the preselected playlist filter
  // is what the dialog closed with.
  EXPECT_FALSE(reviewer.QuickPlay(media + "/list.m3u " + media + "/a.wav").empty());
  EXPECT_EQ(StoredFilter(), "4");

  // A damaged playlist: its error is shown, the playlist stays.
  const std::string damaged = media + "/damaged.p4u";
  twltest::WriteFile(damaged, std::string(40, '\x7f'));
  EXPECT_FALSE(reviewer.QuickPlay(damaged).empty());
  EXPECT_TRUE(programtest::WaitForText(folder + "/stderr.txt", "[message box] ")) << ReadText(folder + "/stderr.txt");

  EXPECT_EQ(programtest::Stop(pid), 0);
  const std::string errors = ReadText(folder + "/stderr.txt");
  EXPECT_FALSE(Contains(errors, "Sanitizer")) << errors;
  EXPECT_TRUE(Contains(errors, "(file path: 'file://" + damaged + "')")) << errors;
  const std::string listed = ListOf(folder + "/LastPlayList.p4u");
  EXPECT_TRUE(Contains(listed, "\nfile 100 file://" + media + "/b.wav\nfile 100 file://" + media +
                                   "/c.wav\nfolder 0 playlist://" + media + "/list.m3u\nfile 100 file://" + media +
                                   "/a.wav\n"))
      << listed;
  EXPECT_EQ(listed.find("/a.wav"), listed.rfind("/a.wav")) << "the a.wav of the start was replaced";
}
