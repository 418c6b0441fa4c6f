// A display state over the layer's DirectDraw in a display mode the test
// chooses, handed to the renderers under test, with helpers that make
// pictures and read surfaces back through Lock.
#pragma once

#include <windows.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "display/state/DisplayState.h"
#include "foundation/bitmaps/DIBitmap.h"
#include "twlwin/testing_display.h"

namespace rendertest {

// UseDisplay sets the test display mode, opens DirectDraw from ddraw.dll, hands it to the shared
// CDisplayState and drops its own reference. Tests then pass that state to a renderer, build input
// with MakePicture and compare what ReadSurface returns, or blit onto a surface from MakeTarget.
// The mode has to be set before Init, since the state takes its pixel format from it. To provoke
// failures, a DirectDrawWrapper can sit between a state and the real object. OpenDirectDraw
// returns null on failure; otherwise the caller owns one reference.
inline IDirectDraw2* OpenDirectDraw() {
  HMODULE module = LoadLibraryA("ddraw.dll");
  FARPROC found = module ? GetProcAddress(module, "DirectDrawCreate") : nullptr;
  // The step through void (*)() is the function pointer type that GCC accepts without a warning
  // about casting between unlike function types.
  auto create = reinterpret_cast<LPDIRECTDRAWCREATE>(reinterpret_cast<void (*)()>(found));
  if (!create) return nullptr;
  LPDIRECTDRAW first = nullptr;
  if (FAILED(create(nullptr, &first, nullptr))) return nullptr;
  IDirectDraw2* draw = nullptr;
  // The second interface brings a reference of its own, so the first is released whatever the
  // outcome.
  first->QueryInterface(IID_IDirectDraw2, reinterpret_cast<void**>(&draw));
  first->Release();
  // DirectDraw refuses to create surfaces until a cooperative level is set; the normal level needs
  // no window.
  if (draw) draw->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
  return draw;
}

// Passes every call on to a real DirectDraw object; tests override what
// they want to fail. Not counted: it lives as long as the test.
struct DirectDrawWrapper : IDirectDraw2 {
  // Borrowed without AddRef, so the real object must outlive the wrapper.
  IDirectDraw2* inner;
  explicit DirectDrawWrapper(IDirectDraw2* draw) : inner(draw) {}
  // An interface obtained here belongs to the real object, and calls through it bypass the
  // overrides.
  HRESULT QueryInterface(REFIID iid, void** object) override { return inner->QueryInterface(iid, object); }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT CreateClipper(DWORD flags, LPDIRECTDRAWCLIPPER* clipper, IUnknown* outer) override {
    return inner->CreateClipper(flags, clipper, outer);
  }
  HRESULT CreateSurface(LPDDSURFACEDESC desc, LPDIRECTDRAWSURFACE* surface, IUnknown* outer) override {
    return inner->CreateSurface(desc, surface, outer);
  }
  HRESULT EnumDisplayModes(DWORD flags, LPDDSURFACEDESC filter, LPVOID context,
                           LPDDENUMMODESCALLBACK callback) override {
    return inner->EnumDisplayModes(flags, filter, context, callback);
  }
  HRESULT GetCaps(LPDDCAPS driver, LPDDCAPS emulation) override { return inner->GetCaps(driver, emulation); }
  HRESULT GetDisplayMode(LPDDSURFACEDESC desc) override { return inner->GetDisplayMode(desc); }
  HRESULT RestoreDisplayMode() override { return inner->RestoreDisplayMode(); }
  HRESULT SetCooperativeLevel(HWND window, DWORD flags) override { return inner->SetCooperativeLevel(window, flags); }
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bits) override {
    return inner->SetDisplayMode(width, height, bits);
  }
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bits, DWORD rate, DWORD flags) override {
    return inner->SetDisplayMode(width, height, bits, rate, flags);
  }
};

// A 32-bit picture, red in the low byte, from rows given top first.
inline CDIBitmap* MakePicture(int width, int height, const std::vector<DWORD>& pixels, bool topDown = true) {
  // The caller owns the picture. `pixels` must hold at least width * height values.
  auto* bitmap = new CDIBitmap;
  CPixelFormat format;
  format.SetMasks(32, 0xFF, 0xFF00, 0xFF0000);
  bitmap->Create(width, height, 0, format, topDown);
  for (int y = 0; y < height; ++y) {
    // A bottom-up picture stores its rows reversed: with a height of 3, the top row goes to stored
    // row 2. At 4 bytes per pixel the rows need no padding.
    const int stored = topDown ? y : height - 1 - y;
    std::memcpy(bitmap->GetPixels() + static_cast<size_t>(stored) * width * 4, &pixels[static_cast<size_t>(y) * width],
                static_cast<size_t>(width) * 4);
  }
  return bitmap;
}

// The pixel values of a surface, row after row.
inline std::vector<DWORD> ReadSurface(IDirectDrawSurface2* surface) {
  DDSURFACEDESC desc{};
  // DirectDraw checks dwSize and rejects a description that leaves it unset.
  desc.dwSize = sizeof desc;
  if (FAILED(surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr))) return {};
  // Rounds up to whole bytes: 15 bits give (15 + 7) / 8 = 2.
  const DWORD bytes = (desc.ddpfPixelFormat.dwRGBBitCount + 7) / 8;
  std::vector<DWORD> pixels;
  for (DWORD y = 0; y < desc.dwHeight; ++y)
    for (DWORD x = 0; x < desc.dwWidth; ++x) {
      DWORD value = 0;
      // Rows are stepped by lPitch because a surface may pad them. `value` starts at 0, so the
      // bytes a narrow pixel does not fill stay clear.
      std::memcpy(&value, static_cast<BYTE*>(desc.lpSurface) + y * desc.lPitch + x * bytes, bytes);
      pixels.push_back(value);
    }
  surface->Unlock(desc.lpSurface);
  return pixels;
}

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override { UseDisplay(640, 480, 32); }
  void TearDown() override { display.Exit(); }

  void UseDisplay(int width, int height, int depth) {
    // Leaves the previous mode first, so a test can call this again to change the depth. A failing
    // ASSERT here returns from this function, not from the test body that called it.
    display.Exit();
    ASSERT_TRUE(TwlTestSetDisplayMode(width, height, depth));
    IDirectDraw2* draw = OpenDirectDraw();
    ASSERT_NE(draw, nullptr);
    ASSERT_EQ(display.Init(draw), DD_OK);
    draw->Release();
  }

  // A plain off-screen surface of the display, released with the test.
  IDirectDrawSurface2* MakeTarget(DWORD width, DWORD height, DWORD fill) {
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = width;
    desc.dwHeight = height;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    IDirectDrawSurface* first = nullptr;
    EXPECT_EQ(display.GetDirectDraw()->CreateSurface(&desc, &first, nullptr), DD_OK);
    IDirectDrawSurface2* surface = nullptr;
    first->QueryInterface(IID_IDirectDrawSurface2, reinterpret_cast<void**>(&surface));
    first->Release();
    DDBLTFX fx{};
    fx.dwSize = sizeof fx;
    // The fill is a raw display pixel, not a 0x00BBGGRR colour.
    fx.dwFillColor = fill;
    surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    targets_.push_back(surface);
    return surface;
  }

  CDisplayState display;

 private:
  struct Targets : std::vector<IDirectDrawSurface2*> {
    ~Targets() {
      for (IDirectDrawSurface2* surface : *this) surface->Release();
    }
  } targets_;
};

}  // namespace rendertest
