// Pictolan's viewer paths on the 1024 x 768 x 32 display: a repaint of
// the 320 x 240 window view (the surface description and the blit from the
// prepared picture that every paint does) beside memcpy of the view's
// pixels, and preparing a 4000 x 3000 24-bit picture for the full screen
// (scaling, conversion into the display's format, the system-memory
// surface) beside CBitmapStretcher alone scaling the same picture.
// Goals: the repaint within 2 x memcpy, the preparation within 1.5 x the
// stretcher; the counters "memcpy_ratio" and "stretcher_ratio" show them
// (each side its fastest run).
#include <benchmark/benchmark.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

#include "app/ui/UserInterface.h"
#include "foundation/bitmaps/BitmapStretcher.h"
#include "foundation/bitmaps/DIBitmap.h"
#include "pluginhost/hostapi/HostApi.h"
#include "plugins/pictolan/PreparedPicture.h"
#include "plugins/pictolan/ViewerLayout.h"
#include "support/MemcpyTime.h"
#include "tests/support/OwnedUserInterface.h"
#include "twlwin/testing_display.h"

namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

class Display {
 public:
  Display() {
    TwlTestSetDisplayMode(kScreenWidth, kScreenHeight, 32);
    owned_.Get().InitDisplay();
  }
  ~Display() { owned_.Get().ExitDisplay(); }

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
  const double copy = MemcpySeconds(bytes, 50);
  // Both sides are the fastest of their runs, so that other work on the
  // machine does not tilt the ratio.
  double each = 1e9;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    DDSURFACEDESC description{};
    description.dwSize = sizeof description;
    target->GetSurfaceDesc(&description);
    benchmark::DoNotOptimize(target->Blt(&destination, prepared.GetSurface(), &source, DDBLT_WAIT, &effects));
    each = std::min(each, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["memcpy_ratio"] = each / copy;
  target->Release();
}
BENCHMARK(BM_RepaintWindowView)->Unit(benchmark::kMicrosecond);

const CDIBitmap& LargePicture() {
  static CDIBitmap picture;
  if (!picture.HasPixels()) MakePicture(picture, 4000, 3000);
  return picture;
}

// The fastest of a few scalings of the picture to the full screen by the
// stretcher alone, in seconds.
double StretcherSeconds(const CDIBitmap& picture, const RECT& place) {
  const int width = place.right - place.left;
  const int height = place.bottom - place.top;
  CBitmapStretcher stretcher;
  stretcher.SetFormat(picture.GetFormat());
  std::vector<BYTE> scaled(static_cast<size_t>(width) * height * 3);
  const DWORD xStep = static_cast<DWORD>(((uint64_t{picture.GetWidth()} << 16) - 65536) / (width - 1));
  const DWORD yStep = static_cast<DWORD>(((uint64_t{picture.GetHeight()} << 16) - 65536) / (height - 1));
  double best = 1e9;
  for (int round = 0; round < 20; ++round) {
    const auto start = std::chrono::steady_clock::now();
    stretcher.StretchSmooth(scaled.data(), width * 3, width, height, picture.GetPixels(),
                            static_cast<INT>(picture.GetBytesPerRow()), xStep, yStep, 0, 0);
    benchmark::DoNotOptimize(scaled.data());
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

void BM_PrepareFullScreen(benchmark::State& state) {
  Display display;
  const CDIBitmap& picture = LargePicture();
  const RECT place = pictolan::FitIntoScreen(kScreenWidth, kScreenHeight, 4000, 3000);
  const double stretcher = StretcherSeconds(picture, place);
  double each = 1e9;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    pictolan::PreparedPicture prepared;
    if (FAILED(prepared.Prepare(*GetHostApiTable(), picture, place, 1))) state.SkipWithError("not prepared");
    benchmark::DoNotOptimize(prepared.GetSurface());
    each = std::min(each, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["stretcher_ratio"] = each / stretcher;
}
BENCHMARK(BM_PrepareFullScreen)->Unit(benchmark::kMillisecond);

}  // namespace
