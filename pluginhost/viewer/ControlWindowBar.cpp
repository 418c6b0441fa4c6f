// The bar itself: its layout in the skin's button fonts, the off-screen
// surface it is drawn into with its controls, and the blit that puts it
// into a drawing target.
#include <algorithm>
#include <memory>

#include "display/controls/ControlSurfaces.h"
#include "display/directx/DirectDrawFailure.h"
#include "display/skincontrols/SkinControlStyle.h"
#include "display/skinrender/DDControlWindowSkin.h"
#include "display/skinrender/DDSkin.h"
#include "display/skinrender/DDWriter.h"
#include "display/state/DisplayLock.h"
#include "display/state/DisplaySurfaces.h"
#include "foundation/errors/LocalText.h"
#include "playback/visualizer/Visualizer.h"
#include "playback/visualizer/VisualizerSystem.h"
#include "pluginhost/viewer/ControlWindowController.h"
#include "pluginhost/viewer/ControlWindowHost.h"
#include "pluginhost/viewer/ControlWindowSystem.h"
#include "pluginhost/viewer/ViewerSkin.h"

namespace {

// Room around a button's text.
constexpr int kTextMarginWidth = 10;
constexpr int kTextMarginHeight = 8;
constexpr INT kSmallGap = 5;
constexpr INT kWideGap = 10;

// Indexes into m_Entries. BuildLayout fills the name and arrow entries for kind 0 only; otherwise
// they stay null.
enum Entry { kFullScreenEntry = 0, kModeEntry = 1, kNextEntry = 2, kPreviousEntry = 3, kNameEntry = 4 };

// Null covers three cases alike: no display surfaces, no drawable skin, or a skin that is not
// loaded.
const CDDSkin* LoadedBarSkin(CControlWindowHost& host) {
  CDisplaySurfaces* surfaces = host.FindDisplaySurfaces();
  const CDDSkin* skin = surfaces ? surfaces->GetDrawableSkin() : nullptr;
  return skin && skin->IsLoaded() ? skin : nullptr;
}

const CStr& FullScreenText() {
  // Looked up once, at the first call, and kept for the life of the process.
  static const CStr text = LocalText("Viewer.FullscreenButton", "Full Screen");
  return text;
}

const CStr& ModeText() {
  static const CStr text = LocalText("Viewer.ModeButton", "Mode >");
  return text;
}

// The size a button needs for the widest of the texts in every font of the
// style; false without fonts.
bool MeasureText(const SkinControlStyle& style, std::initializer_list<const char*> texts, INT* width, INT* height) {
  // Starting at 1 keeps the size positive even for an empty text. With a widest text of 60 and a
  // tallest font of 14, the button comes out as 70 by 22.
  INT widest = 1;
  INT tallest = 1;
  for (const CDDWriter* font : style.fonts) {
    if (!font) return false;
    tallest = std::max<INT>(tallest, font->GetHeight());
    for (const char* text : texts) widest = std::max<INT>(widest, font->GetTextWidth(text));
  }
  *width = widest + kTextMarginWidth;
  *height = tallest + kTextMarginHeight;
  return true;
}

HOST_WRITER Writer(CDDWriter* writer) { return reinterpret_cast<HOST_WRITER>(writer); }

bool Empty(const RECT& area) { return area.right <= area.left || area.bottom <= area.top; }

}  // namespace

// Rebuilds the row of layout items for the current kind and reserves its height in the bottom
// margin. It only fixes the sizes asked for; CreateControls later arranges the items and reads
// their rectangles.
void CControlWindowController::BuildLayout() {
  m_Layout.RemoveAll(true);
  m_Layout.RemoveNamedItems();
  // These are plain pointers to items that m_Layout owns, so they must be cleared together with
  // it.
  std::fill(std::begin(m_Entries), std::end(m_Entries), nullptr);
  // Kind -1 has no bar: the margins are the skin's alone.
  if (m_Kind == -1) {
    m_Layout.ComputeSize();
    StoreBarMargins(0);
    return;
  }
  INT fullWidth = 0, fullHeight = 0, modeWidth = 0, modeHeight = 0, arrowWidth = 0, arrowHeight = 0;
  {
    DisplayLockScope display;
    SkinControlStyle style{};
    // Without a skin the bar takes no room: there is nothing to draw it with.
    if (!FillSkinControlStyle(LoadedBarSkin(System().GetHost()), style) ||
        !MeasureText(style, {FullScreenText().c_str()}, &fullWidth, &fullHeight) ||
        !MeasureText(style, {ModeText().c_str()}, &modeWidth, &modeHeight) ||
        !MeasureText(style, {"<", ">"}, &arrowWidth, &arrowHeight)) {
      m_Layout.ComputeSize();
      StoreBarMargins(0);
      return;
    }
  }
  const auto add = [this](INT width, INT height, double weight) {
    return m_Layout.InsertChild(std::make_unique<CLayoutItem>(width, height, weight, 0));
  };
  const auto gap = [&add](INT width) { add(width, 0, 0); };
  // Only the name has a weight, so it takes the spare width. With arrows 20, full screen 70 and
  // mode 60 wide, the row asks for 20+5+1+5+20+10+70+10+60 = 201.
  if (m_Kind == 0) {
    m_Entries[kPreviousEntry] = add(arrowWidth, arrowHeight, 0);
    gap(kSmallGap);
    m_Entries[kNameEntry] = add(1, arrowHeight, 1.0);
    gap(kSmallGap);
    m_Entries[kNextEntry] = add(arrowWidth, arrowHeight, 0);
    gap(kWideGap);
  } else {
    // A weighted filler takes the place of the visualizer buttons, so the remaining two keep to
    // the end of the row.
    add(1, 0, 1.0);
  }
  m_Entries[kFullScreenEntry] = add(fullWidth, fullHeight, 0);
  gap(kWideGap);
  m_Entries[kModeEntry] = add(modeWidth, modeHeight, 0);
  m_Layout.ComputeSize();
  StoreBarMargins(m_Layout.GetMinHeight());
}

// Index 0 is the left margin and index 3 the bottom one, as UpdateBarRect reads them. The bar is
// stacked on the skin's own bottom margin: 12 from the skin and a bar of 22 give 34. Without a
// skin the margins are 0 plus the bar.
void CControlWindowController::StoreBarMargins(INT barHeight) {
  DisplayLockScope display;
  int kind = 0;
  kind = System().GetHost().GetMainWindowKind();
  const CDDControlWindowSkin* skin = LoadedControlWindowSkin(System().GetHost(), kind);
  // Taken only after the host and skin have been asked, so m_BarLock is not held during those
  // calls.
  CriticalSectionLock lock(m_BarLock);
  for (int index = 0; index < 4; ++index) m_Margins[index] = skin ? skin->GetMargin(index) : 0;
  m_Margins[3] += barHeight;
}

// Places the bar just above the skin's bottom frame. With a window height of 300, a bottom margin
// of 34 and a bar height of 22, it runs from 266 to 288 and leaves the skin's 12 below it.
void CControlWindowController::UpdateBarRect() {
  CriticalSectionLock lock(m_BarLock);
  m_BarRect.left = m_Margins[0];
  m_BarRect.right = m_BarRect.left + kBarWidth;
  m_BarRect.top = m_WindowHeight - m_Margins[3];
  m_BarRect.bottom = m_BarRect.top + GetBarHeight();
}

// Makes the surface first, then the controls. m_BarReady is set last, so after a failure the next
// EnsureBarDrawn starts over from here.
bool CControlWindowController::PrepareBar() {
  UpdateBarRect();
  DisplayLockScope display;
  ReleaseBar();
  const INT height = GetBarHeight();
  // No height means there is no bar to draw; this false comes without a thread error set here.
  if (height <= 0) return false;
  IDirectDrawSurface2* surface = nullptr;
  const HRESULT result =
      ddcontrols::CreateControlSurface(static_cast<DWORD>(kBarWidth), static_cast<DWORD>(height), 0, false, &surface);
  if (FAILED(result)) {
    SetDirectDrawThreadError(result);
    return false;
  }
  m_BarSurface = surface;
  m_BarDirty = true;
  // CreateControls has already destroyed the controls it made by the time it fails, so only the
  // surface is left to release.
  if (!CreateControls()) {
    m_BarSurface->Release();
    m_BarSurface = nullptr;
    return false;
  }
  m_BarReady = true;
  return true;
}

// Returns true without any controls when there is no bar or no skin to style them; false means
// that a control could not be made, and then none is kept.
bool CControlWindowController::CreateControls() {
  if (m_Kind == -1) return true;
  DisplayLockScope display;
  DestroyControls();
  // Must come before the controls are made: `make` takes each control's rectangle from its
  // arranged entry.
  m_Layout.Arrange(RECT{0, 0, kBarWidth, GetBarHeight()});
  SkinControlStyle style{};
  if (!FillSkinControlStyle(LoadedBarSkin(System().GetHost()), style)) return true;
  const HOST_WRITER fonts[4] = {Writer(style.fonts[0]), Writer(style.fonts[1]), Writer(style.fonts[2]),
                                Writer(style.fonts[3])};
  // A control joins m_Controls only once it has been created. An entry missing from the layout
  // fails instead of being dereferenced.
  const auto make = [&](auto& control, int id, Entry entry, const char* text) {
    if (!m_Entries[entry]) return false;
    if (!control.Create(id, &CControlWindowController::OnControlEvent, this, m_Entries[entry]->GetRect(), text,
                        fonts, style.light, style.shadow, style.focusColor))
      return false;
    m_Controls.Add(&control);
    return true;
  };
  bool made = make(m_FullScreen, kFullScreenId, kFullScreenEntry, FullScreenText().c_str()) &&
              make(m_Mode, kModeId, kModeEntry, ModeText().c_str());
  if (made) {
    // Kind 1 follows the player's display mode and kind 0 the visualizers'; the button is checked
    // for mode 1.
    const int displayMode = m_Kind == 1 ? System().GetPlayerDisplayMode() : System().GetVisualizerDisplayMode();
    m_FullScreen.SetChecked(displayMode == 1 ? 1 : 0);
  }
  if (made && m_Kind == 0) {
    // The name button is made empty first, because UpdateVisualizerName needs an existing button
    // to take the rectangle from.
    made = make(m_Name, kNameId, kNameEntry, "") && make(m_Next, kNextId, kNextEntry, ">") &&
           make(m_Previous, kPreviousId, kPreviousEntry, "<");
    if (made) UpdateVisualizerName();
  }
  if (!made) DestroyControls();
  return made;
}

void CControlWindowController::DestroyControls() { m_Controls.DestroyAll(false); }

void CControlWindowController::UpdateVisualizerName() {
  if (!m_Name.IsCreated()) return;
  CVisualizerSystem* visualizers = System().GetVisualizers();
  CVisualizer* visualizer = visualizers ? visualizers->GetCurrentVisualizer() : nullptr;
  const char* name = visualizer ? visualizer->GetName() : "";
  // Read while the button still exists; the replacement goes into the same place.
  const RECT rect = m_Name.GetRect();
  SkinControlStyle style{};
  // Checked before the old button is removed, so a missing skin leaves the present one standing.
  if (!FillSkinControlStyle(LoadedBarSkin(System().GetHost()), style)) return;
  const HOST_WRITER fonts[4] = {Writer(style.fonts[0]), Writer(style.fonts[1]), Writer(style.fonts[2]),
                                Writer(style.fonts[3])};
  // A button's text is set when it is made: the name button is made anew.
  m_Controls.Remove(&m_Name, false);
  m_Name.Destroy();
  if (m_Name.Create(kNameId, &CControlWindowController::OnControlEvent, this, rect, name ? name : "", fonts,
                    style.light, style.shadow, style.focusColor))
    m_Controls.Add(&m_Name);
  m_BarDirty = true;
}

void CControlWindowController::UpdateFullScreenButton() {
  if (!m_BarReady || !m_FullScreen.IsCreated()) return;
  const int displayMode = m_Kind == 1 ? System().GetPlayerDisplayMode() : System().GetVisualizerDisplayMode();
  m_FullScreen.SetChecked(displayMode == 1 ? 1 : 0);
  m_FullScreen.Invalidate(nullptr);
}

// Brings the bar up to date on demand: it is prepared if needed and drawn only while dirty. The
// flag is cleared after a successful draw only, so a failed one is tried again at the next call.
bool CControlWindowController::EnsureBarDrawn() {
  DisplayLockScope display;
  if (!m_BarReady && !PrepareBar()) return false;
  if (!m_BarDirty) return true;
  if (!DrawBar(nullptr)) return false;
  m_BarDirty = false;
  return true;
}

// `area` in bar coordinates, or the whole bar.
bool CControlWindowController::DrawBar(const RECT* area) {
  DisplayLockScope display;
  if (!m_BarSurface) return false;
  const RECT bar = GetBarRect();
  RECT inBar = area ? *area : RECT{0, 0, bar.right - bar.left, bar.bottom - bar.top};
  if (Empty(inBar)) return true;
  // The background is addressed in window coordinates. With the bar at left 8 and top 266, the
  // area {10, 2, 50, 20} becomes {18, 268, 58, 286}.
  const RECT inWindow{inBar.left + bar.left, inBar.top + bar.top, inBar.right + bar.left, inBar.bottom + bar.top};
  // The background goes first because the controls are drawn over it.
  if (!PaintBarBackground(m_BarSurface, inBar.left, inBar.top, &inWindow)) return false;
  return m_Controls.Draw(m_BarSurface, 0, 0, &inBar) != 0;
}

// Without a bar window, pending or shown, the pixels come from the viewer window's background
// copy. With one, the host paints the skin column directly, so that copy is not needed.
bool CControlWindowController::PaintBarBackground(IDirectDrawSurface2* target, INT x, INT y, const RECT* area) {
  bool barWindow = false;
  {
    // The flags are read in a scope of their own so that m_WindowLock is free again before
    // painting, which takes the display and state locks in PaintBackground.
    CriticalSectionLock lock(m_WindowLock);
    barWindow = m_BarWindowPending || m_BarWindowShown;
  }
  if (!barWindow) return System().PaintBackground(target, x, y, area);
  const HRESULT result = System().GetHost().PaintControlWindowColumn(target, x, y, area, GetWindowHeight());
  if (SUCCEEDED(result)) return true;
  SetDirectDrawThreadError(result);
  return false;
}

// `area` is in window coordinates and its top left corner maps to (x, y); without it, the window's
// origin does. For a bar at left 8 and top 266, area {0, 200, 300, 300} and x = y = 0, the bar
// lands at (8, 66).
bool CControlWindowController::BlitBar(IDirectDrawSurface2* target, INT x, INT y, const RECT* area) {
  DisplayLockScope display;
  if (!target || !EnsureBarDrawn()) return false;
  const RECT bar = GetBarRect();
  RECT shown = bar;
  // An area that misses the bar is success with nothing drawn.
  if (area && !IntersectRect(&shown, &bar, area)) return true;
  if (Empty(shown)) return true;
  RECT from{shown.left - bar.left, shown.top - bar.top, shown.right - bar.left, shown.bottom - bar.top};
  const INT toX = area ? x + shown.left - area->left : x + shown.left;
  const INT toY = area ? y + shown.top - area->top : y + shown.top;
  RECT to{toX, toY, toX + (shown.right - shown.left), toY + (shown.bottom - shown.top)};
  const HRESULT result = target->Blt(&to, m_BarSurface, &from, DDBLT_WAIT, &m_BlitEffects);
  if (SUCCEEDED(result)) return true;
  SetDirectDrawThreadError(result);
  return false;
}

// Leaves the layout and its entries alone, so PrepareBar can build the bar again from them. The
// dirty flag is set because the next surface starts without a picture.
void CControlWindowController::ReleaseBar() {
  DisplayLockScope display;
  DestroyControls();
  if (m_BarSurface) m_BarSurface->Release();
  m_BarSurface = nullptr;
  m_BarReady = false;
  m_BarDirty = true;
}
