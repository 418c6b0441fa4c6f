// Pictolan's viewer paths on the 1024 x 768 x 32 display: a repaint of
// the 320 x 240 window view (the surface description and the blit from the
// prepared picture that every paint does) beside memcpy of the view's
// pixels, and preparing a 4000 x 3000 24-bit picture for the full screen
// (scaling, conversion into the display's format, the system-memory
// surface) beside CBitmapStretcher alone scaling the same picture.
// Goals: the repaint within 2 x memcpy, the preparation within 1.5 x the
// stretcher; the counters "memcpy_ratio" and "stretcher_ratio" show them
// (the sides taking turns, each its fastest run).
#include <benchmark/benchmark.h>
#include <windows.h>

#include <random>
#include <vector>

#include "app/ui/UserInterface.h"
#include "foundation/bitmaps/BitmapStretcher.h"
#include "foundation/bitmaps/DIBitmap.h"
#include "pluginhost/hostapi/HostApi.h"
#include "plugins/pictolan/PreparedPicture.h"
#include "plugins/pictolan/ViewerLayout.h"
#include "support/MemcpyTime.h"
#include "support/Turns.h"
#include "tests/support/OwnedUserInterface.h"
#include "twlwin/testing_display.h"

namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

class Display {
 public:
  Display() {
    TwlTestSetDisplayMode(kScreenWidth, kScreenHeight, 32);
    owned_.Get().Display().InitDisplay();
  }
  ~Display() { owned_.Get().Display().ExitDisplay(); }

 private:
  twltest::OwnedUserInterface owned_;
};

// A 24-bit picture of gradients with a little noise.
void MakePicture(CDIBitmap& picture, DWORD width, DWORD height) {
  CPixelFormat format;
  format.SetMasks(24, 0xFF0000, 0xFF00, 0xFF);
  picture.Create(width, height, CDIBitmap::kPadToFourBytes, format, true);
  std::mt19937 random(3);
  for (DWORD y = 0; y < height; ++y) {
    BYTE* row = picture.GetPixels() + static_cast<size_t>(y) * picture.GetBytesPerRow();
    for (DWORD x = 0; x < width; ++x) {
      const int noise = static_cast<int>(random() % 7);
      row[x * 3] = static_cast<BYTE>((x / 8 + noise) & 255);
      row[x * 3 + 1] = static_cast<BYTE>((y / 8 + noise) & 255);
      row[x * 3 + 2] = static_cast<BYTE>(((x + y) / 16) & 255);
    }
  }
}

IDirectDrawSurface2* MakeTarget(int width, int height) {
  IDirectDrawSurface2* surface = nullptr;
  pictolan::CreateSystemSurface(GetHostApiTable()->HOST_LockDirectDraw(), static_cast<DWORD>(width),
                                static_cast<DWORD>(height), &surface);
  GetHostApiTable()->HOST_UnlockDirectDraw();
  return surface;
}

void BM_RepaintWindowView(benchmark::State& state) {
  Display display;
  CDIBitmap picture;
  MakePicture(picture, 1600, 1200);
  const int areaHeight = pictolan::ImageAreaHeight(1600, 1200);
  pictolan::PreparedPicture prepared;
  if (FAILED(prepared.Prepare(*GetHostApiTable(), picture, RECT{0, 0, 320, areaHeight}, 0))) {
    state.SkipWithError("the picture was not prepared");
    return;
  }
  IDirectDrawSurface2* target = MakeTarget(330, areaHeight + 40);
  RECT destination{5, 30, 325, 30 + areaHeight};
  RECT source{0, 0, 320, areaHeight};
  DDBLTFX effects{};
  effects.dwSize = sizeof effects;
  const size_t bytes = static_cast<size_t>(320) * areaHeight * 4;
  MemcpyYardstick copy(bytes);
  const auto repaint = [&] {
    DDSURFACEDESC description{};
    description.dwSize = sizeof description;
    target->GetSurfaceDesc(&description);
    benchmark::DoNotOptimize(target->Blt(&destination, prepared.GetSurface(), &source, DDBLT_WAIT, &effects));
  };
  const benchturns::Bests bests = benchturns::TakeWarmTurns(state, repaint, [&] { copy.Copy(); });
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * benchturns::kWarmCalls * bytes));
  state.counters["memcpy_ratio"] = bests.ours / bests.yardstick;
  target->Release();
}
BENCHMARK(BM_RepaintWindowView)->Unit(benchmark::kMicrosecond);

const CDIBitmap& LargePicture() {
  static CDIBitmap picture;
  if (!picture.HasPixels()) MakePicture(picture, 4000, 3000);
  return picture;
}

// The stretcher alone scaling the picture to the full screen.
class StretcherYardstick {
 public:
  StretcherYardstick(const CDIBitmap& picture, const RECT& place)
      : picture_(picture),
        width_(place.right - place.left),
        height_(place.bottom - place.top),
        scaled_(static_cast<size_t>(width_) * height_ * 3),
        xStep_(static_cast<DWORD>(((uint64_t{picture.GetWidth()} << 16) - 65536) / (width_ - 1))),
        yStep_(static_cast<DWORD>(((uint64_t{picture.GetHeight()} << 16) - 65536) / (height_ - 1))) {
    stretcher_.SetFormat(picture.GetFormat());
  }

  void Scale() {
    stretcher_.StretchSmooth(scaled_.data(), width_ * 3, width_, height_, picture_.GetPixels(),
                             static_cast<INT>(picture_.GetBytesPerRow()), xStep_, yStep_, 0, 0);
    benchmark::DoNotOptimize(scaled_.data());
  }

 private:
  const CDIBitmap& picture_;
  const int width_, height_;
  CBitmapStretcher stretcher_;
  std::vector<BYTE> scaled_;
  const DWORD xStep_, yStep_;
};

void BM_PrepareFullScreen(benchmark::State& state) {
  Display display;
  const CDIBitmap& picture = LargePicture();
  const RECT place = pictolan::FitIntoScreen(kScreenWidth, kScreenHeight, 4000, 3000);
  StretcherYardstick stretcher(picture, place);
  bool prepared = true;
  const benchturns::Bests bests = benchturns::TakeWarmTurns(
      state,
      [&] {
        pictolan::PreparedPicture made;
        prepared = prepared && SUCCEEDED(made.Prepare(*GetHostApiTable(), picture, place, 1));
        benchmark::DoNotOptimize(made.GetSurface());
      },
      [&] { stretcher.Scale(); });
  if (!prepared) return state.SkipWithError("not prepared");
  state.counters["stretcher_ratio"] = bests.ours / bests.yardstick;
}
BENCHMARK(BM_PrepareFullScreen)->Unit(benchmark::kMillisecond);

}  // namespace
