// A viewer for Pictolan's player in a test: the host's viewer slots
// answered by the test (a window view drawn into an off-screen surface of
// the display's format, the content below a bar margin; full screen on
// the display's primary surface), the texts the player writes recorded,
// and the display started in a chosen mode with the built-in skin.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "PictolanHost.h"
#include "pluginhost/abi/PlugInAbi.h"
#include "pluginhost/loading/PlugInRegistry.h"

class CUserInterface;

namespace pictolantest {

struct ViewerRecord {
  int32_t playerMode = 0;  // 0 window, 1 full screen
  int32_t origin[2] = {4, 10};
  DWORD background = 0x00FF00FF;
  int creates = 0;
  int closes = 0;
  int32_t contentHeight = -1;
  DWORD requestId = 0;
  int fullScreenRequests = 0;
  DWORD fullScreenRequestId = 0;
  int draws = 0;
  IDirectDrawSurface2* target = nullptr;  // the window view's pixels
  std::vector<std::string> texts;         // every text written, in order
};
ViewerRecord& Viewer();
// Releases the target and forgets everything.
void ResetViewer();
// Puts the viewer slots and the text recorder into the table.
void InstallViewerSlots(HostApiTable& table);

// Pictolan's player on a host with the test's viewer, known under `caller`
// to a plug-in registry of its own, installed for the host slots while it
// runs (the data key's slot asks it).
class ViewedPlayer {
 public:
  explicit ViewedPlayer(PLUGIN_HANDLE caller) : m_Caller(caller) {}
  ~ViewedPlayer() { Stop(); }
  ViewedPlayer(const ViewedPlayer&) = delete;
  ViewedPlayer& operator=(const ViewedPlayer&) = delete;

  ::testing::AssertionResult Start();
  // Stops and ends the player, unloads the module; the display stays.
  void Stop();
  const PlayerInterface2* Get() const { return m_Player; }
  PLUGIN_CONTEXT Context() const { return m_Context; }
  bool IsStarted() const { return m_Player != nullptr; }

 private:
  PLUGIN_HANDLE m_Caller;
  std::unique_ptr<PictolanModule> m_Module;
  const PlayerInterface2* m_Player = nullptr;
  PLUGIN_CONTEXT m_Context = 0;
  CPlugInRegistry m_Registry;
  bool m_Registered = false;
};

// The display in this mode with the built-in skin and the host's controls.
::testing::AssertionResult StartDisplay(CUserInterface& ui, int width, int height, int bitsPerPixel);
void StopDisplay(CUserInterface& ui);

// A surface's pixel values, row by row.
struct SurfacePixels {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  DDPIXELFORMAT format{};
  std::vector<DWORD> values;
  DWORD At(int x, int y) const { return values[static_cast<size_t>(y) * width + x]; }
};
SurfacePixels ReadSurface(IDirectDrawSurface2* surface);
// A pixel value of a 15- to 32-bit format as 0xRRGGBB (channels scaled by
// their top bits, low bits zero).
DWORD PixelToRgb(const DDPIXELFORMAT& format, DWORD value);

// A picture's pixels, 0xRRGGBB row by row (a PNG read through libpng,
// other kinds as ImageMagick decodes them).
struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<DWORD> pixels;
  DWORD At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
RgbPicture ReadPicture(const std::string& path);
// Peak signal to noise of two RGB pictures of one size, in dB.
double Psnr(const RgbPicture& a, const RgbPicture& b);

}  // namespace pictolantest
