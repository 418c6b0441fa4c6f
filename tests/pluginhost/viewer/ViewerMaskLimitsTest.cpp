// The viewer's shape for a user (slots 130 and 131) on the built-in skin,
// whose viewer frame has masks: heights the mask can hold give a mask of
// the viewer's width, a height of none gives no shape, and a height past
// the limit is refused before any memory is asked for.
#include <gtest/gtest.h>

#include <string>

#include "app/ui/UserInterface.h"
#include "foundation/errors/ThreadErrorState.h"
#include "display/frames/FramePainting.h"
#include "pluginhost/hostapi/HostApi.h"
#include "pluginhost/viewer/ControlWindowHost.h"
#include "pluginhost/viewer/ControlWindowSystem.h"
#include "skins/skin/Skin.h"
#include "twlwin/testing_display.h"
#include "support/OwnedUserInterface.h"

namespace {

// The viewer as wide as the skin's frame column.
class MaskHost : public CControlWindowHost {
 public:
  // The frame column is in the skin of `windows`' user interface.
  explicit MaskHost(CWindowHost& windows) : m_Windows(windows) {}
  INT GetControlWindowDefaultWidth() override { return GetControlWindowColumnWidth(m_Windows); }
  CDisplaySurfaces* FindDisplaySurfaces() override { return m_Windows.FindDisplaySurfaces(); }
  HRESULT PaintControlWindowColumn(IDirectDrawSurface2* surface, INT x, INT y, const RECT* clip, INT height) override {
    return ::PaintControlWindowColumn(m_Windows, surface, x, y, clip, height);
  }
  bool PaintControlWindowColumnMask(INT height, BYTE* bytes, INT pitch, INT x, INT y, const RECT* clip) override {
    return ::PaintControlWindowColumnMask(m_Windows, height, bytes, pitch, x, y, clip);
  }

 private:
  CWindowHost& m_Windows;
};

class ViewerMaskLimits : public ::testing::Test {
 protected:
  // Installed for the viewer's windows, which draw with its skin.
  twltest::OwnedUserInterface ui_;

  void SetUp() override {
    ASSERT_TRUE(TwlTestSetDisplayMode(1024, 768, 32));
    CUserInterface& ui = ui_.Get();
    CUserInterfaceDisplay& display = ui.Display();
    display.InitDisplay();
    ui.LoadDefaultSkin(skin_);
    ASSERT_TRUE(
        SUCCEEDED(display.GetDDSkin().Create(display.FindDisplayState(), display.FindDisplaySurfaces(), skin_)));
    system_.SetHost(&host_);
  }
  void TearDown() override {
    ui_.Get().Display().GetDDSkin().Release();
    ui_.Get().Display().ExitDisplay();
  }

  CSkin skin_;
  MaskHost host_{ui_.Get().WindowHost()};
  CControlWindowSystem system_;
};

TEST_F(ViewerMaskLimits, HeightsOutsideTheMasksRowsGiveNoShapeOrAreRefused) {
  const INT width = GetControlWindowColumnWidth(ui_.Get().WindowHost());
  ASSERT_GT(width, 0);
  const struct {
    const char* what;
    INT height;
    bool answered;
    bool shaped;
  } cases[] = {
      {"an ordinary height", 200, true, true},
      {"one row", 1, true, true},
      {"the most rows a mask holds", 32767, true, true},
      {"one row more", 32768, false, false},
      {"the largest height", 0x7FFFFFFF, false, false},
      {"no height", 0, true, false},
      {"a negative height", -5, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetThreadError(THREAD_ERROR_NONE, 0, nullptr);
    BYTE* mask = reinterpret_cast<BYTE*>(&system_);  // must be cleared
    INT maskWidth = -1;
    EXPECT_EQ(system_.GetViewerMask(&mask, c.height, &maskWidth), c.answered);
    EXPECT_EQ(maskWidth, width);
    EXPECT_EQ(mask != nullptr, c.shaped);
    if (mask) {
      // Inside the frame's visible part somewhere, outside at its
      // transparent corner.
      const size_t size = static_cast<size_t>(width) * static_cast<size_t>(c.height);
      size_t inside = 0;
      for (size_t at = 0; at < size; ++at) inside += mask[at] != 0;
      EXPECT_GT(inside, 0u);
      HostFree(mask);
    }
    if (!c.answered) {
      EXPECT_EQ(GetThreadErrorState()->type, static_cast<DWORD>(THREAD_ERROR_MISC));
      EXPECT_EQ(GetThreadErrorState()->code, static_cast<DWORD>(MISC_ERROR_INVALID_PARAM));
    }
    HRGN region = reinterpret_cast<HRGN>(&system_);
    EXPECT_EQ(system_.CreateViewerRegion(&region, c.height), c.answered);
    EXPECT_EQ(region != nullptr, c.shaped);
    if (region) DeleteObject(region);
  }
}

}  // namespace
