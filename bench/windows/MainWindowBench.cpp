// The main window on the built-in skin: one idle tick (nothing playing, so
// every display finds its value unchanged) as a share of the 50 ms tick
// period, and a full repaint of the normal mode's window beside memcpy of
// its pixels, in turn, the fastest of each.
// Goals: the idle tick under 1 % of its period (counter "period_share", in
// per cent); the repaint within 3 x memcpy (counter "memcpy_ratio").
#include <benchmark/benchmark.h>

#include <windows.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "foundation/filesystem/FileSystem.h"
#include "support/BuiltInSkinDisplay.h"
#include "support/MemcpyTime.h"
#include "support/Turns.h"
#include "app/core/System.h"
#include "app/ui/UserInterface.h"
#include "display/controls/DDControlServices.h"
#include "playback/data/DataSystem.h"
#include "playback/playersystem/PlayerSystem.h"
#include "pluginhost/fileinfo/InfoDataBases.h"
#include "pluginhost/hostapi/HostApi.h"
#include "pluginhost/viewer/ControlWindowSystem.h"
#include "skins/skin/Skin.h"
#include "tests/support/OwnedUserInterface.h"
#include "twlwin/testing_display.h"
#include "twlwin/testing_user.h"
#include "windows/main/MainWindow.h"

namespace {

// The display with the built-in skin (from the program's resources) and
// the main window shown on it, its ticks stopped: the benchmark
// ticks it.
class Stage {
 public:
  Stage() {
    StartBuiltInSkinDisplay(owned_.Get());
    window_.Create(nullptr, nullptr);
    window_.Show(true);
    window_.StopTicks();
  }
  ~Stage() {
    window_.Destroy();
    StopBuiltInSkinDisplay(owned_.Get());
  }
  CMainWindow& Window() { return window_; }

 private:
  // The stage's user interface, installed for the display and handed to
  // the window.
  twltest::OwnedUserInterface owned_;
  CUserInterface& ui_ = owned_.Get();
  CFileSystem files_;
  CDataSystem data_{files_};
  CSystem& system_ = owned_.System();
  CControlWindowSystem viewer_;
  InfoDataBases infos_;
  CPlayerSystem players_{files_, infos_.files, infos_.folders};
  CMainWindow window_{MainWindowUsesOf(ui_.WindowParts()), &data_, system_, players_, &viewer_};
};

void BM_IdleTick(benchmark::State& state) {
  Stage stage;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) stage.Window().OnTick();
  const double each = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                      static_cast<double>(state.iterations());
  state.counters["period_share"] = each / 0.050 * 100.0;
  TwlTestPumpMessages();
}
BENCHMARK(BM_IdleTick)->Unit(benchmark::kMicrosecond);

void BM_FullRepaint(benchmark::State& state) {
  Stage stage;
  CMainWindow& window = stage.Window();
  if (!window.Paint(nullptr)) {
    state.SkipWithError("the main window cannot be painted");
    return;
  }
  const size_t bytes = static_cast<size_t>(window.GetWidth()) * static_cast<size_t>(window.GetHeight()) * 4;
  MemcpyYardstick copy(bytes);
  const benchturns::Bests bests = benchturns::TakeWarmTurns(
      state, [&] { benchmark::DoNotOptimize(window.Paint(nullptr)); }, [&] { copy.Copy(); });
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * benchturns::kWarmCalls * bytes));
  state.counters["memcpy_ratio"] = bests.ours / bests.yardstick;
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace
