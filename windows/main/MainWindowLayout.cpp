// From the skin to the window: the size and shape of the current mode, the
// buttons, time fields, bars and info field built from its description,
// the tooltips, the move area, and the mode changes with their places.
#include <memory>

#include "app/ui/MainWindowRequests.h"
#include "display/controls/DDBitmapButtons.h"
#include "display/controls/DDButtons.h"
#include "display/controls/DDSurfaceText.h"
#include "display/controls/DDTextControls.h"
#include "display/regions/RegionCreator.h"
#include "display/skincontrols/DDImageControls.h"
#include "display/skinrender/DDSkin.h"
#include "display/skinrender/DDWriter.h"
#include "display/state/DisplayLock.h"
#include "display/window/WindowHost.h"
#include "foundation/appcore/LogFront.h"
#include "foundation/appcore/ThreadErrorLog.h"
#include "foundation/errors/LocalText.h"
#include "playback/playersystem/PlayerSystem.h"
#include "skins/mainwindow/MainWindowSkin.h"
#include "skins/masks/Mask.h"
#include "windows/main/MainWindow.h"
#include "windows/main/MainWindowDisplays.h"

namespace {

// Region, control and bar failures: the window goes on without the piece.
constexpr DWORD kLogLayout = 768;
// These three buttons stay down or up between clicks and are built as check boxes or toggle
// buttons. EnableAnimation picks its cast by the same test, so building and casting must both keep
// using it.
constexpr bool IsToggle(int index) {
  return index == CMainWindow::kPause || index == CMainWindow::kLoop || index == CMainWindow::kShuffle;
}

// A mask's bytes when it has the rectangle's size, else none (the whole
// rectangle then takes input).
const BYTE* MaskBytes(const CMask* mask, const RECT& rect) {
  // The controls receive a bare pointer without the mask's dimensions. A mask of another size
  // would be read with the wrong row length or past its end.
  if (!mask || mask->GetWidth() != rect.right - rect.left || mask->GetHeight() != rect.bottom - rect.top)
    return nullptr;
  return mask->GetBytes();
}

HOST_WRITER Writer(CDDWriter* writer) { return reinterpret_cast<HOST_WRITER>(writer); }

// An area of four zeros stands for one the skin does not have; a rectangle of no size at another
// place does not count as empty.
bool IsEmptyRect(const RECT& rect) { return rect.left == 0 && rect.top == 0 && rect.right == 0 && rect.bottom == 0; }

// Keeps the built control in the window's list, or drops it.
template <class Control>
Control* Keep(CDDControlList& controls, std::unique_ptr<Control> control, int created) {
  // The unique_ptr destroys the control that could not be created, and the caller stores null for
  // it.
  if (!created) return nullptr;
  controls.Add(control.get());
  return control.release();
}

}  // namespace

// Builds the window for m_Mode from the skin: size and shape first, then the controls, the tour's
// targets, the animation and the tooltips. The Create methods overwrite the control pointers
// without removing old controls, so ReleaseSkin has to run before this is called again, as the
// phases of OnSkinChange arrange.
void CMainWindow::ApplySkin() {
  if (!GetWindowHandle()) return;
  {
    // Held while skin data is read and controls are built; the block ends before the ticks start.
    DisplayLockScope lock;
    CDDSkin& ddskin = GetHost().GetDDSkin();
    CDDMainWindowSkin& skin = ddskin.GetMainWindowSkin(m_Mode);
    // Without a loaded skin the window keeps its size and gets no shape from it, but the steps
    // below still run.
    if (ddskin.IsLoaded()) {
      const SIZE size = skin.GetSize();
      if (size.cx != GetWidth() || size.cy != GetHeight()) SetSize(size.cx, size.cy);
      ApplyRegion(skin);
    }
    m_ButtonRefreshPending = false;
    CreateButtons(skin);
    CreateTimeFields(skin);
    CreateBars(skin);
    CreateInfoField(skin);
    SetIntroTargets(skin);
    CDDBitmapAnimation& animation = skin.GetAnimation();
    const INT frames = animation.GetFrameCount();
    m_AnimationRunning = frames > 0;
    // The first wait is the delay of the last frame: with 5 frames, that of frame 4. The test on
    // m_AnimationRunning keeps the index from being -1.
    if (m_AnimationRunning) m_NextFrameTime = timeGetTime() + static_cast<DWORD>(animation.GetFrameDelay(frames - 1));
    BuildTooltips(skin);
  }
  m_SkinApplied = true;
  // Ticks begin only after all controls are in place; ReleaseSkin stops them first for the same
  // reason.
  StartTicks(MainWindowSchedule::kTickInterval);
  UpdateOnTop();
  InvalidateRect(nullptr);
}

void CMainWindow::ApplyRegion(CDDMainWindowSkin& skin) {
  HRGN region = nullptr;
  CMask* mask = skin.GetMask(CMainWindowSkin::kWindowMask);
  // A skin without a window mask leaves the window rectangular, and that is not logged.
  if (!mask) return;
  if (!CreateRegionFromMask(&region, mask)) {
    LogThreadError(kLogLayout, LocalText("RegionError.CreateRegionFromMask",
                                         "Unable to create window region. Window will be rectangular.")
                                   .c_str());
    return;
  }
  // The window owns the region from here on; a copy stays for hit tests.
  m_Region = CreateRectRgn(0, 0, 0, 0);
  // CombineRgn needs an existing region to write to, which is why an empty one is created first.
  if (m_Region) CombineRgn(m_Region, region, nullptr, RGN_COPY);
  // Windows owns the handle after this call succeeds, so the copy has to be taken before it.
  SetWindowRgn(GetWindowHandle(), region, TRUE);
}

// Gives each button index at most one control, animated if the skin has all of its pictures, else
// plain. An index for which the skin has neither keeps a null slot, so users of m_Buttons must
// test for null.
void CMainWindow::CreateButtons(CDDMainWindowSkin& skin) {
  CDDBitmapAnimation& animation = skin.GetAnimation();
  const INT frameCount = animation.GetFrameCount();
  m_FrameTargets.clear();
  // The surfaces are kept in frame order, and their number tells each animated button how many
  // targets it has.
  for (INT frame = 0; frame < frameCount; ++frame) m_FrameTargets.push_back(animation.GetFrameSurface(frame));
  for (int index = 0; index < kButtonCount; ++index) {
    const size_t at = static_cast<size_t>(index);
    m_Buttons[at] = nullptr;
    m_ButtonAnimated[at] = false;
    CDDAnimButtonSkin* animated = skin.GetAnimButton(index);
    CDDButtonSkin* plain = skin.GetButton(index);
    // All three pictures are required; with one of them missing the index falls through to the
    // plain form.
    if (animated && animated->IsCreated() && animated->GetSurface(0) && animated->GetSurface(1) &&
        animated->GetSurface(2)) {
      IDirectDrawSurface2* const pictures[3] = {animated->GetSurface(0), animated->GetSurface(1),
                                                animated->GetSurface(2)};
      const RECT rect = animated->GetRect();
      const BYTE* mask = MaskBytes(animated->GetMask(), rect);
      const int targets = static_cast<int>(m_FrameTargets.size());
      if (IsToggle(index)) {
        auto box = std::make_unique<CDDBitmapCheckBox>();
        const int created = box->Create(index, &ControlCallback, this, rect, mask, pictures, targets);
        // A new control has to follow the current setting, because EnableAnimation returns early
        // when the setting does not change and would not correct it.
        if (created && !m_AnimationEnabled) box->SetMode(0);
        m_Buttons[at] = Keep(GetControls(), std::move(box), created);
      } else {
        auto button = std::make_unique<CDDBitmapButton>();
        const int created = button->Create(index, &ControlCallback, this, rect, mask, pictures, targets);
        if (created && !m_AnimationEnabled) button->SetMode(0);
        m_Buttons[at] = Keep(GetControls(), std::move(button), created);
      }
      // EnableAnimation relies on this flag for its casts, so it is set only when an animated
      // control was really kept.
      m_ButtonAnimated[at] = m_Buttons[at] != nullptr;
      // The plain form is not tried after this, even if Create failed.
      continue;
    }
    if (!plain || !plain->IsCreated()) continue;
    IDirectDrawSurface2* const pictures[4] = {plain->GetSurface(0), plain->GetSurface(1), plain->GetSurface(2),
                                              plain->GetSurface(3)};
    if (!pictures[0] || !pictures[1] || !pictures[2] || !pictures[3]) continue;
    const RECT rect = plain->GetRect();
    const BYTE* mask = MaskBytes(plain->GetMask(), rect);
    if (IsToggle(index)) {
      auto box = std::make_unique<CDDSurfaceToggleButton>();
      const int created = box->Create(index, &ControlCallback, this, rect, mask, pictures);
      m_Buttons[at] = Keep(GetControls(), std::move(box), created);
    } else {
      auto button = std::make_unique<CDDSurfacePushButton>();
      const int created = button->Create(index, &ControlCallback, this, rect, mask, pictures);
      m_Buttons[at] = Keep(GetControls(), std::move(button), created);
    }
  }
  // The new controls know nothing of the player yet, so its present state is copied to them.
  SetInitialButtonStates();
}

void CMainWindow::SetInitialButtonStates() {
  CPlayerSystem& players = m_Players;
  SetButtonChecked(kPause, players.IsPaused());
  SetButtonChecked(kLoop, players.GetLoop());
  SetButtonChecked(kShuffle, players.GetShuffle());
  // Play is the opposite of Stop and Pause: while nothing plays, only Play of the three can be
  // used.
  const bool playing = players.IsPlaying();
  SetButtonDisabled(kPlay, playing);
  SetButtonDisabled(kStop, !playing);
  SetButtonDisabled(kPause, !playing);
}

// A skin has no time field, one or a full set, which the first two time areas decide: no first
// area means none, a first without a second means one, and both mean all kTimeFieldCount.
void CMainWindow::CreateTimeFields(CDDMainWindowSkin& skin) {
  CDDSkin& ddskin = GetHost().GetDDSkin();
  m_TimeFields.fill(nullptr);
  m_SingleTimeField = false;
  auto makeField = [&](int index) {
    const RECT rect = skin.GetAreaRect(CMainWindowSkin::kTime1 + index);
    auto label = std::make_unique<CDDLabel>();
    label->SetAlignment(CDDLabel::kCentre);
    // Font 0 belongs to the info field, so the time fields use the fonts from 1 on.
    const int created =
        label->Create(kTimeFieldId + index, &ControlCallback, this, rect, Writer(skin.GetFont(1 + index, ddskin)), "");
    if (!created) LogThreadError(kLogLayout, nullptr);
    m_TimeFields[static_cast<size_t>(index)] = Keep(GetControls(), std::move(label), created);
  };
  if (IsEmptyRect(skin.GetAreaRect(CMainWindowSkin::kTime1))) return;
  makeField(0);
  m_SingleTimeField = true;
  if (!IsEmptyRect(skin.GetAreaRect(CMainWindowSkin::kTime1 + 1))) {
    // The flag set just above held only for a lone field; it tells which of the two time formats
    // applies.
    m_SingleTimeField = false;
    for (int index = 1; index < kTimeFieldCount; ++index) makeField(index);
  }
  // Forgets the position last shown, so the update that follows does not take the new, still empty
  // fields for up to date.
  m_LastPosition = ~0u;
  UpdatePosition();
}

// Builds a slider for a bar that comes with bar data and a bitmap, and a tracking image for one
// that has just a surface. A bar the skin does not describe stays null without a log entry, while
// one that is described but cannot be built is logged.
void CMainWindow::CreateBars(CDDMainWindowSkin& skin) {
  for (int index = 0; index < CMainWindowSkin::kBarCount; ++index) {
    // A reference to the member itself, so the assignments below set m_ProgressBar or m_VolumeBar
    // directly.
    CDDImageControl*& bar = index == CMainWindowSkin::kPositionBar ? m_ProgressBar : m_VolumeBar;
    bar = nullptr;
    CDDBarSkin* description = skin.GetBar(index);
    if (!description || !description->IsCreated()) continue;
    const int id = index == CMainWindowSkin::kPositionBar ? kProgressBarId : kVolumeBarId;
    const RECT rect = description->GetRect();
    const BYTE* mask = MaskBytes(description->GetMask(), rect);
    int created = 0;
    if (description->GetBarData() && description->GetBitmap()) {
      auto slider = std::make_unique<CDDSlider>();
      created = slider->Create(id, &ControlCallback, this, rect, mask, description->GetBarData(),
                               description->GetBitmap(), 0);
      bar = Keep(GetControls(), std::move(slider), created);
    } else if (description->GetSurface()) {
      int range = rect.right - rect.left;
      // One step per pixel, but volume has no more than 256 steps: a bar 300 pixels wide gets 256
      // for volume and 300 for progress.
      if (index == CMainWindowSkin::kVolumeBar && range > 256) range = 256;
      auto image = std::make_unique<CDDTrackingImage>();
      created = image->Create(id, &ControlCallback, this, rect, mask, description->GetSurface(), range, 0);
      bar = Keep(GetControls(), std::move(image), created);
    }
    if (!bar) LogThreadError(kLogLayout, nullptr);
  }
  m_LastProgressPosition = m_LastProgressLength = ~0u;
  UpdateProgressBar();
  // The volume is scaled to the bar's own maximum, as the range depends on the kind and width of
  // the bar.
  if (m_VolumeBar) m_VolumeBar->SetValue(maindisplay::VolumeBarValue(m_Players.GetVolume(),
                                                                      m_VolumeBar->GetMaximum()));
}

void CMainWindow::CreateInfoField(CDDMainWindowSkin& skin) {
  m_InfoField = nullptr;
  const RECT rect = skin.GetAreaRect(CMainWindowSkin::kInfo);
  CDDWriter* font = skin.GetOwnFont(0);
  if (IsEmptyRect(rect) || !font) return;
  // Glyph 112 exists only from 113 glyphs on; a smaller font gives the width of its first glyph
  // instead.
  const INT cellWidth = font->GetCharWidth(font->GetGlyphCount() > 112 ? 112 : 0);
  auto field = std::make_unique<CDDSurfaceText>();
  const int created = field->Create(kInfoFieldId, &ControlCallback, this, rect, Writer(font),
                                    skin.GetAnimation().GetBaseSurface(), skin.GetInfoCursorColor(), 3, cellWidth,
                                    5, m_TitleText.c_str());
  if (!created) LogThreadError(kLogLayout, nullptr);
  m_InfoField = Keep(GetControls(), std::move(field), created);
  m_Schedule.SetInfoDelay(MainWindowSchedule::kFieldCreatedDelay);
}

// Takes down what ApplySkin built, in an order that leaves nothing in use: the ticks stop and the
// tooltips go before the controls are destroyed. The pointers are cleared afterwards because they
// would otherwise refer to destroyed controls. The null checks on the region let it run when no
// skin is applied.
void CMainWindow::ReleaseSkin() {
  StopTicks();
  GetTooltips().RemoveAll();
  m_VolumeTooltip = m_ProgressTooltip = nullptr;
  m_AnimationFrame = -1;
  m_AnimationRunning = false;
  m_ButtonRefreshPending = false;
  GetControls().DestroyAll(true);
  m_Buttons.fill(nullptr);
  m_ButtonAnimated.fill(false);
  m_TimeFields.fill(nullptr);
  m_InfoField = nullptr;
  m_ProgressBar = m_VolumeBar = nullptr;
  m_FrameTargets.clear();
  if (GetWindowHandle() && m_Region) SetWindowRgn(GetWindowHandle(), nullptr, TRUE);
  // Only the window's own copy is deleted here; the region handed to SetWindowRgn belongs to the
  // system.
  if (m_Region) DeleteObject(m_Region);
  m_Region = nullptr;
  m_SkinApplied = false;
}

// Phases 0 and 1 replace the skin within the current mode, 2 and 3 change the mode. In both pairs
// the first takes the old controls down and the second builds the new ones.
void CMainWindow::OnSkinChange(int phase) {
  switch (phase) {
    case 0: ReleaseSkin(); break;
    case 1: ApplySkin(); break;
    case 2:
      // The place must be stored now, while m_Mode still names the old mode; ApplyMode overwrites
      // it in phase 3.
      StoreWindowRect(RectNameOf(m_Mode), nullptr);
      ReleaseSkin();
      break;
    case 3: ApplyMode(m_Ui.GetMode()); break;
    default: break;
  }
}

void CMainWindow::ApplyMode(int mode) {
  const int before = m_Mode;
  m_Mode = mode;
  // Comes before the place is loaded, since GetWidth and GetHeight must already give the new
  // mode's size.
  ApplySkin();
  // Normal and small share a place; mini has its own.
  if ((before == 2) == (m_Mode == 2)) return;
  RECT place{};
  LoadWindowRect(&place, RectNameOf(m_Mode), GetWidth(), GetHeight(), nullptr, 0, 0);
  // Only the left and top of the loaded place count; the size is the one the skin gave.
  place.right = place.left + GetWidth();
  place.bottom = place.top + GetHeight();
  SetRect(place);
}

// Tells whether a point drags the window. A drag area in the skin decides alone, narrowed by its
// mask if there is one; without such an area every point counts that no button or bar takes,
// including those on the time and info fields.
bool CMainWindow::IsMoveArea(int x, int y) {
  DisplayLockScope lock;
  CDDMainWindowSkin& skin = GetHost().GetDDSkin().GetMainWindowSkin(m_Mode);
  const RECT drag = skin.GetAreaRect(CMainWindowSkin::kDragArea);
  if (!IsEmptyRect(drag)) {
    if (x < drag.left || x >= drag.right || y < drag.top || y >= drag.bottom) return false;
    const CMask* mask = skin.GetMask(CMainWindowSkin::kDragMask);
    if (!mask || !mask->GetBytes()) return true;
    const int mx = x - drag.left, my = y - drag.top;
    // A mask smaller than the drag area leaves the rest of the area without a move, and the test
    // keeps the index inside the mask.
    if (mx >= mask->GetWidth() || my >= mask->GetHeight()) return false;
    // One byte per pixel, row after row, counted from the area's corner: column 5 of row 2 in a
    // mask 100 wide is byte 205.
    return mask->GetBytes()[static_cast<size_t>(my) * static_cast<size_t>(mask->GetWidth()) +
                            static_cast<size_t>(mx)] != 0;
  }
  for (CDDControl* button : m_Buttons)
    if (button && button->HitTestInput(x, y)) return false;
  for (CDDControl* bar : {static_cast<CDDControl*>(m_ProgressBar), static_cast<CDDControl*>(m_VolumeBar)})
    if (bar && bar->HitTestInput(x, y)) return false;
  return true;
}

void CMainWindow::EnableAnimation(bool enable) {
  if (enable == m_AnimationEnabled) return;
  m_AnimationEnabled = enable;
  for (int index = 0; index < kButtonCount; ++index) {
    CDDControl* button = m_Buttons[static_cast<size_t>(index)];
    // Plain buttons are of other classes, and the casts below would be wrong for them.
    if (!button || !m_ButtonAnimated[static_cast<size_t>(index)]) continue;
    if (IsToggle(index))
      static_cast<CDDBitmapCheckBox*>(button)->SetMode(enable ? 1 : 0);
    else
      static_cast<CDDBitmapButton*>(button)->SetMode(enable ? 1 : 0);
  }
  // Going off returns to the frame value ReleaseSkin also sets and repaints the whole window, so
  // no half-played frame stays on show.
  if (!enable) {
    m_AnimationFrame = -1;
    InvalidateRect(nullptr);
  }
}
