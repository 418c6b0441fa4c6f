/*
 * Assembles a main window from smaller renderers: writers, the animated background, buttons and
 * bars. Create copies the plain values and takes the two masks, then CreateElements builds the
 * parts that can fail, stopping at the first failure. Each nested renderer clears only itself when
 * it fails, so the release of the whole window has to clear those finished before it. The getters
 * check their index and hand out pointers to members, which this object keeps owning.
 */
#include "display/skinrender/DDMainWindowSkin.h"

#include "display/skinrender/DDSkin.h"
#include "display/skinrender/DDWriter.h"
#include "display/state/DisplayLock.h"
#include "display/state/DisplayState.h"
#include "foundation/bitmaps/DIBitmap.h"
#include "skins/mainwindow/MainWindowSkin.h"
#include "skins/masks/Mask.h"
#include "skins/sets/SkinColorSet.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CDDMainWindowSkin, CDDSkinBase)

static_assert(CDDMainWindowSkin::kAreaCount == CMainWindowSkin::kAreaCount);
// Create and CreateElements use one index for both the description and the arrays here, so the
// counts must agree.
static_assert(CDDMainWindowSkin::kButtonCount == CMainWindowSkin::kButtonCount);
static_assert(CDDMainWindowSkin::kFontCount == CMainWindowSkin::kFontCount);

void CDDMainWindowSkin::Release() noexcept {
  for (RECT& area : m_Areas) area = RECT{};
  for (CMask*& mask : m_Masks) {
    delete mask;
    mask = nullptr;
  }
  for (CDDWriter*& writer : m_Writers) {
    delete writer;
    writer = nullptr;
  }
  m_Background.Release();
  m_Width = m_Height = 0;
  // The nested renderers are members and live on after this; they are emptied, ready for the next
  // Create.
  for (CDDButtonSkin& button : m_Buttons) button.Release();
  for (CDDAnimButtonSkin& button : m_AnimButtons) button.Release();
  for (CDDBarSkin& bar : m_Bars) bar.Release();
  m_InfoCursorColor = m_InfoCursorPixel = 0;
  m_ControlWindowHook = POINT{};
  m_ControlWindowDisplacement = 0;
}

HRESULT CDDMainWindowSkin::Create(const CDisplayState* display, CMainWindowSkin& description,
                                  const CSkinColorSet& colors) {
  Release();
  m_ControlWindowHook = description.GetControlWindowHook();
  m_ControlWindowDisplacement = description.GetControlWindowDisplacement();
  m_InfoCursorColor = description.GetInfoCursorColor();
  // The description's marker for no colour is replaced by skin colour 26 before the conversion, so
  // the source colour and the pixel value always belong together.
  if (m_InfoCursorColor == CMainWindowSkin::kNoCursorColor) m_InfoCursorColor = colors.m_Colors[kInfoCursorColor];
  {
    DisplayLockScope lock;
    // The pixel value depends on the current display format, so it is read under the lock; without
    // a display state it is 0.
    m_InfoCursorPixel = display ? display->ConvertColor(m_InfoCursorColor) : 0;
  }
  for (int index = 0; index < kAreaCount; ++index) m_Areas[index] = description.GetAreaRect(index);
  for (int index = 0; index < 2; ++index) {
    m_Masks[index] = description.GetMask(index);
    // Release deletes both masks, so the description gives up its pointers here, before any step
    // that can fail.
    description.SetMask(index, nullptr);
  }
  return BuildOrRelease(*this, [&]() -> HRESULT { return CreateElements(display, description); });
}

HRESULT CDDMainWindowSkin::CreateElements(const CDisplayState* display, CMainWindowSkin& description) {
  for (int index = 0; index < kFontCount; ++index)
    if (HRESULT result = CreateWriter(display, description.GetFont(index), m_Writers[index]); FAILED(result))
      return result;
  CBitmapAnimation& animation = description.GetAnimation();
  // The window's size is that of the base picture; without one it stays 0 by 0.
  if (const CDIBitmap* base = animation.GetBase()) {
    m_Width = static_cast<LONG>(base->GetWidth());
    m_Height = static_cast<LONG>(base->GetHeight());
  }
  if (HRESULT result = m_Background.Create(display, animation); FAILED(result)) return result;
  for (int index = 0; index < kButtonCount; ++index) {
    // A button the description leaves undefined returns DD_OK and stays not created, so the loop
    // goes on to the next.
    if (HRESULT result = m_Buttons[index].Create(display, description.GetButton(index)); FAILED(result)) return result;
    if (HRESULT result = m_AnimButtons[index].Create(display, description.GetAnimButton(index)); FAILED(result))
      return result;
  }
  // In the order of m_Bars: index 0 is the position bar with 500 steps, index 1 the volume bar
  // with 256.
  const INT steps[kBarCount] = {CDDBarSkin::kPositionSteps, CDDBarSkin::kVolumeSteps};
  for (int index = 0; index < kBarCount; ++index)
    if (HRESULT result = m_Bars[index].Create(display, description.GetBar(index), steps[index]); FAILED(result))
      return result;
  return DD_OK;
}

RECT CDDMainWindowSkin::GetAreaRect(int index) const {
  return index >= 0 && index < kAreaCount ? m_Areas[index] : RECT{};
}

CMask* CDDMainWindowSkin::GetMask(int index) const { return index == 0 || index == 1 ? m_Masks[index] : nullptr; }

// Has no fallback: null tells the caller that the window has no writer of its own at this index.
CDDWriter* CDDMainWindowSkin::GetOwnFont(int index) const {
  return index >= 0 && index < kFontCount ? m_Writers[index] : nullptr;
}

CDDWriter* CDDMainWindowSkin::GetFont(int index, const CDDSkin& skin) const {
  if (index < 0 || index >= kFontCount) return nullptr;
  if (m_Writers[index]) return m_Writers[index];
  // Index 4 without a writer takes writer 1 if there is one. Indices 0 and 1 skip this step and go
  // straight to the skin's font 0.
  if (index >= 2 && m_Writers[1]) return m_Writers[1];
  return skin.GetFontSet().GetFont(0);
}

CDDButtonSkin* CDDMainWindowSkin::GetButton(int index) {
  return index >= 0 && index < kButtonCount ? &m_Buttons[index] : nullptr;
}

CDDAnimButtonSkin* CDDMainWindowSkin::GetAnimButton(int index) {
  return index >= 0 && index < kButtonCount ? &m_AnimButtons[index] : nullptr;
}

CDDBarSkin* CDDMainWindowSkin::GetBar(int index) { return index >= 0 && index < kBarCount ? &m_Bars[index] : nullptr; }
