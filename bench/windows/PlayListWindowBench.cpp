// Replacing the playlist with a native playlist of 20 000 titled entries
// while the playlist window is shown: reading the file, handing it to the
// player system, and the window's list emptied and filled with a row per
// entry (told as the user interface tells it),
// against python3's struct module parsing the same file, python3's runs
// among the replacements. The counter times_python is the best replacement
// against python3's best parse; the goal is at most 3.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "app/core/System.h"
#include "app/ui/UserInterface.h"
#include "foundation/filesystem/FileSystem.h"
#include "playback/playersystem/PlayerSystem.h"
#include "playback/playlist/PlayList.h"
#include "pluginhost/fileinfo/InfoDataBases.h"
#include "support/BuiltInSkinDisplay.h"
#include "support/PythonPlayList.h"
#include "support/Turns.h"
#include "tests/support/OwnedUserInterface.h"
#include "twlwin/testing_user.h"
#include "windows/playlist/PlayListWindow.h"

namespace {

constexpr int kEntries = 20000;
constexpr int kPlayListWindowIndex = 1;

// Replacing the playlist reports the clearing and the new playlist only.
class ReplaceForwarder : public CPlayListObserver {
 public:
  explicit ReplaceForwarder(CPlayListWindowNotices& window) : m_Window(window) {}
  void OnPlayListCleared() override { m_Window.OnPlayListCleared(); }
  void OnPlayListStateChanged() override { m_Window.OnPlayListReplaced(); }

 private:
  CPlayListWindowNotices& m_Window;
};

// The display with the built-in skin, the player system and the playlist
// window shown, the player's reports forwarded to it.
class PlayListStage {
 public:
  PlayListStage() {
    StartBuiltInSkinDisplay(owned_.Get());
    players_.SetLastPlayListFolder("");
    players_.Init(nullptr);
    ui_.MainWindows().SetMainWindow(kPlayListWindowIndex, &window_);
    players_.SetPlayListObserver(&forwarder_);
    window_.Create(nullptr);
    window_.Show(true);
  }
  ~PlayListStage() {
    players_.RemoveAllEntries();
    window_.Destroy();
    players_.SetPlayListObserver(nullptr);
    ui_.MainWindows().SetMainWindow(kPlayListWindowIndex, nullptr);
    players_.Exit();
    StopBuiltInSkinDisplay(owned_.Get());
  }
  CPlayListWindow& Window() { return window_; }
  CPlayerSystem& Players() { return players_; }

 private:
  // The stage's user interface, installed for the display and handed to
  // the window.
  twltest::OwnedUserInterface owned_;
  CUserInterface& ui_ = owned_.Get();
  CSystem& system_ = owned_.System();
  InfoDataBases infos_;
  CFileSystem files_;
  CPlayerSystem players_{files_, infos_.files, infos_.folders};
  CPlayListWindow window_{ui_.WindowHost(), ui_.WindowParts().windows, system_, players_};
  ReplaceForwarder forwarder_{window_};
};

void BM_ReplacePlayList20000(benchmark::State& state) {
  char folder[] = "/tmp/twlbench-XXXXXX";
  if (!mkdtemp(folder)) return state.SkipWithError("no temporary folder");
  const std::string file = std::string(folder) + "/many.p4u";
  if (!benchplaylist::WriteP4u(file, kEntries)) {
    rmdir(folder);
    return state.SkipWithError("python3 could not write the playlist");
  }
  {
    PlayListStage stage;
    HWND list = stage.Window().GetList();
    // The best round against python3's best parse, three runs of python3
    // among the rounds: on a busy machine both sides then lose the same to
    // other programs.
    double replacing = -1;
    double reading = 0;  // of which reading the file, in that round
    const benchturns::Bests bests = benchturns::TakeTurns(
        state, 3,
        [&] {
          const auto start = std::chrono::steady_clock::now();
          CPlayList loaded;
          loaded.Load(stage.Players().FileSystem(), file.c_str(), stage.Players().GetFileRecords(),
                      stage.Players().GetFolderRecords());
          const auto read = std::chrono::steady_clock::now();
          stage.Players().SetPlayList(loaded);
          const auto end = std::chrono::steady_clock::now();
          const double took = std::chrono::duration<double>(end - start).count();
          if (replacing < 0 || took < replacing) {
            replacing = took;
            reading = std::chrono::duration<double>(read - start).count();
          }
          if (SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) != kEntries) state.SkipWithError("not every row was made");
          TwlTestPumpMessages();
          return took;
        },
        [&] { return benchplaylist::PythonParseSeconds(file); });
    if (bests.yardstick > 0 && !state.error_occurred()) {
      state.counters["python_ms"] = bests.yardstick * 1000;
      state.counters["replace_ms"] = replacing * 1000;
      state.counters["read_ms"] = reading * 1000;
      state.counters["times_python"] = replacing / bests.yardstick;
    }
  }
  std::remove(file.c_str());
  rmdir(folder);
}
BENCHMARK(BM_ReplacePlayList20000)->Unit(benchmark::kMillisecond);

}  // namespace
