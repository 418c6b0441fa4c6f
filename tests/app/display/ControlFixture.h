// Surface-drawn controls on a window of the test display: the built-in
// skin built for the display, the control services set to the host API
// table, a window that paints a flat background and notes what its
// controls report (repaints apart), and input injected at its points.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "DisplayFixture.h"
#include "display/controls/DDControl.h"
#include "display/controls/DDControlServices.h"
#include "foundation/streams/MemoryStream.h"
#include "pluginhost/hostapi/HostApi.h"
#include "skins/skin/Skin.h"

namespace controltest {

using namespace displaytest;

// Laid out as a COLORREF with red in the low byte, so it reads back as RGB(0x40, 0x30, 0x20), and
// a tool that takes red first needs 403020.
constexpr DWORD kBackground = 0x203040;
// Screen position of the window. The input helpers add it to client points, which holds because a
// bare WS_POPUP window has no border or caption to shift its client area.
constexpr int kLeft = 100;
constexpr int kTop = 80;

class ControlWindow : public CWindow {
 public:
  explicit ControlWindow(CUserInterface& ui) : CWindow(ui.WindowHost()), m_UserInterface(ui) {}
  void Make(int width, int height) {
    Create("Controls", "", kClassName, WS_POPUP | WS_VISIBLE, 0, kLeft, kTop, width, height, nullptr, nullptr);
  }
  // Fills an area of the tile's size whose top left corner is at (x, y) on the back buffer. A tile
  // {10, 20, 50, 40} painted at (0, 0) fills {0, 0, 40, 20}.
  bool BeginTile(IDirectDrawSurface2* backBuffer, int x, int y, const RECT& tile) override {
    DDBLTFX fx{};
    fx.dwSize = sizeof fx;
    fx.dwFillColor = m_UserInterface.Display().GetDisplayState().ConvertColor(kBackground);
    RECT area{x, y, x + tile.right - tile.left, y + tile.bottom - tile.top};
    return SUCCEEDED(backBuffer->Blt(&area, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx));
  }
  // Repaint requests go to a counter of their own so that tests can compare `events` with an exact
  // list. Each notification still reaches CWindow, whose handling the tests rely on for the actual
  // painting.
  int OnControlEvent(int type, CDDControl* control, void* data) override {
    if (type != DDN_INVALIDATE) events.push_back(type);
    if (type == DDN_INVALIDATE) ++repaints;
    return CWindow::OnControlEvent(type, control, data);
  }
  bool Paint(const RECT* rect) override {
    ++paints;
    return CWindow::Paint(rect);
  }

  std::vector<int> events;
  int repaints = 0;
  int paints = 0;

 private:
  CUserInterface& m_UserInterface;
};

// Input at points of the window's client area.
inline void MoveTo(int x, int y) {
  TwlTestMouseMove(kLeft + x, kTop + y);
  TwlTestPumpMessages();
}
// Pumping before returning lets the window handle the press, so a test can check the reports
// straight after the call.
inline void Press(int x, int y) {
  TwlTestMouseButton(VK_LBUTTON, TRUE, kLeft + x, kTop + y);
  TwlTestPumpMessages();
}
inline void ReleaseAt(int x, int y) {
  TwlTestMouseButton(VK_LBUTTON, FALSE, kLeft + x, kTop + y);
  TwlTestPumpMessages();
}

inline HOST_WRITER Font(CUserInterface& ui, int index) {
  return reinterpret_cast<HOST_WRITER>(ui.Display().GetDDSkin().GetFontSet().GetFont(index));
}

class ControlTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    LoadBuiltinSkin();
    ASSERT_EQ(InitDDControls(GetHostApiTable(), GetModuleHandleA(nullptr)), 1);
  }
  // The skin was created on this display's state and surfaces, so it is released while they still
  // exist.
  void TearDown() override {
    ui().Display().GetDDSkin().Release();
    DisplayTest::TearDown();
  }

  // The skin belongs to the display it was created on: release it before the switch and build it
  // again from the new state and surfaces.
  void UseDisplayWithSkin(int width, int height, int depth) {
    ui().Display().GetDDSkin().Release();
    UseDisplay(width, height, depth);
    LoadBuiltinSkin();
  }

  void LoadBuiltinSkin() {
    HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCEA(131), "RAWDATA");
    ASSERT_NE(resource, nullptr);
    const void* bytes = LockResource(LoadResource(nullptr, resource));
    const DWORD size = SizeofResource(nullptr, resource);
    // Resource memory is read-only and belongs to the module, so the stream is given a heap copy.
    BYTE* copy = new BYTE[size];
    std::memcpy(copy, bytes, size);
    CMemoryStream stream;
    stream.Open(copy, size, 1 | 4, 0, false);
    CSkin skin;
    skin.LoadCompiled(stream);
    CUserInterfaceDisplay& display = ui().Display();
    ASSERT_EQ(display.GetDDSkin().Create(display.FindDisplayState(), display.FindDisplaySurfaces(), skin), DD_OK);
  }
};

}  // namespace controltest
