/*
 * Runs the tour window: sizes it for its tallest page, keeps it off the control being explained
 * and points the arrow there. ApplySkin builds the arrow, buttons and label, and ReleaseSkin and
 * Destroy drop them, so the button and label pointers can be null and are tested before use. The
 * page index m_Page decides the text, the enabled buttons and the target, with -1 for no page.
 * SetPage and PlaceBesideTarget both end in PointArrow, which settles whether the arrow shows.
 */
#include "display/intro/IntroWindow.h"

#include <algorithm>
#include <string>

#include "display/controls/DDButtons.h"
#include "display/controls/DDTextControls.h"
#include "display/skincontrols/SkinControlStyle.h"
#include "display/intro/Intro.h"
#include "display/skinrender/DDSkin.h"
#include "display/skinrender/DDSkinFontSet.h"
#include "display/skinrender/DDWriter.h"
#include "display/state/DisplayLock.h"
#include "display/window/WindowHost.h"
#include "foundation/errors/LocalText.h"

TWL_IMPLEMENT_CLASS(CIntroWindow, CTypedObject)

namespace {

struct ButtonTexts {
  std::string back, next, close;
};

// Fetched once per run, on the first tour made.
const ButtonTexts& TheButtonTexts() {
  // Copied into strings, because the LocalText temporaries end with this statement.
  static const ButtonTexts texts{LocalText("CIntroWindow.ButtonPrev", "< Back").c_str(),
                                 LocalText("CIntroWindow.ButtonNext", "Continue >").c_str(),
                                 LocalText("CIntroWindow.ButtonClose", "Close").c_str()};
  return texts;
}

RECT WorkArea() {
  RECT area{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  return area;
}

// When high is below low, as for a window larger than the work area, low wins, so the left or top
// edge stays visible.
int Clamp(int value, int low, int high) { return std::max(low, std::min(value, high)); }

HOST_WRITER WriterOf(CDDWriter* writer) { return reinterpret_cast<HOST_WRITER>(writer); }

}  // namespace

CIntroWindow::CIntroWindow(CWindowHost& host) : CAuxWindow(host) { TheButtonTexts(); }

// The base destructor can no longer reach this class's Destroy, so it is called here.
CIntroWindow::~CIntroWindow() { Destroy(); }

void CIntroWindow::Create(HWND explained, CWindowOwner* owner, CIntro* intro) {
  // Lets Create be called again for another window. The members below are set before the base
  // class creates the window, because ApplySkin reads them.
  Destroy();
  m_Explained = explained;
  m_Intro = intro;
  m_Page = intro ? intro->FirstAvailablePage() : -1;
  const std::string name = intro ? intro->GetName() : std::string();
  std::string caption = LocalText("CIntroWindow.Caption", "%WINDOWNAME% - Introduction").c_str();
  const std::string placeholder = "%WINDOWNAME%";
  // The search goes on behind the inserted name, so a name that itself contains the placeholder
  // cannot make the loop endless. With the name "Mixer" it finds position 0 and continues at 5.
  for (size_t at = caption.find(placeholder); at != std::string::npos; at = caption.find(placeholder, at + name.size()))
    caption.replace(at, placeholder.size(), name);
  CAuxWindow::Create((name + "IntroWindow").c_str(), caption.c_str(), -50, -50, 0, 0, explained, owner, false);
}

void CIntroWindow::Destroy() {
  m_Arrow.Release();
  CAuxWindow::Destroy();
  // UpdateControls tests these pointers, so they must not outlive the controls.
  m_Buttons[0] = m_Buttons[1] = m_Buttons[2] = nullptr;
  m_Label = nullptr;
}

void CIntroWindow::ApplySkin() {
  CAuxWindow::ApplySkin();
  CDDSkin& skin = GetHost().GetDDSkin();
  SkinControlStyle style{};
  const bool loaded = skin.IsLoaded() && FillSkinControlStyle(&skin, style);
  CDDWriter* textFont = loaded ? skin.GetFontSet().GetFont(0) : nullptr;

  // The tallest page sets the height, so the window keeps its size from page to page; 10 is the
  // least, also without an introduction.
  int textHeight = 10;
  for (int page = 0; m_Intro && page < m_Intro->GetPageCount(); ++page)
    textHeight = std::max(textHeight, CalcWrappedTextHeight(WriterOf(textFont), m_Intro->GetPage(page)->GetText().c_str(),
                                                            kTextWidth, kLineSpacing));
  const ButtonTexts& texts = TheButtonTexts();
  int buttonWidth = 0, buttonHeight = 0;
  // All three texts are measured in each of the style's fonts, so the buttons share one size that
  // fits whichever font is used.
  for (CDDWriter* font : style.fonts) {
    if (!font) continue;
    buttonHeight = std::max(buttonHeight, static_cast<int>(font->GetHeight()));
    for (const std::string* text : {&texts.back, &texts.next, &texts.close})
      buttonWidth = std::max(buttonWidth, static_cast<int>(font->GetTextWidth(text->c_str())));
  }
  buttonWidth += 10;
  buttonHeight += 8;

  // The text, a gap, and a row in which each button follows a separator.
  constexpr int kSeparator = 10;
  // A widest text of 60 gives buttons of 70 and a row of 3 * (10 + 70) = 240; the client width is
  // then the text's 350.
  const int rowWidth = 3 * (kSeparator + buttonWidth);
  const int clientWidth = std::max(kTextWidth, rowWidth);
  const int clientHeight = textHeight + kGapBelowText + buttonHeight;
  const int widthBefore = GetWidth(), heightBefore = GetHeight();
  SetMinClientSize(clientWidth, clientHeight);
  // Going on here after a resize would build a second set of controls over those of the nested
  // call.
  if (GetWidth() != widthBefore || GetHeight() != heightBefore) return;  // the resize applies the skin again

  m_Arrow.Release();
  m_Arrow.Create(GetModuleHandleA(nullptr), GetHost().GetOwnerWindow());
  // If the client area is wider than needed, the contents are centred in it.
  const int left = GetMargin(0) + (GetClientWidth() - clientWidth) / 2;
  const int top = GetMargin(1);
  const RECT textRect{left, top, left + kTextWidth, top + textHeight};
  RECT buttonRects[3];
  const int buttonTop = top + textHeight + kGapBelowText;
  // The row ends flush right. With the 350 and 240 from above, x starts at left + 110 and the
  // buttons stand at left + 120, + 200 and + 280, the last ending at left + 350.
  int x = left + clientWidth - rowWidth;
  for (RECT& rect : buttonRects) {
    x += kSeparator;
    rect = RECT{x, buttonTop, x + buttonWidth, buttonTop + buttonHeight};
    x += buttonWidth;
  }
  if (loaded) {
    DisplayLockScope lock;
    const char* labels[3] = {texts.back.c_str(), texts.next.c_str(), texts.close.c_str()};
    for (int i = 0; i < 3; ++i) {
      // The ids run from kBackButton in array order, so labels, rectangles and m_Buttons must all
      // keep the order back, continue, close.
      m_Buttons[i] = CreateButton(kBackButton + i, labels[i], &buttonRects[i], style, false);
      if (m_Buttons[i]) m_Buttons[i]->CreateFocusWindow(GetWindowHandle(), TRUE);
    }
    auto label = std::make_unique<CDDMultiLineLabel>();
    if (label->Create(kTextLabel, &CWindow::ControlCallback, this, textRect, WriterOf(textFont), "")) {
      label->SetLineSpacing(kLineSpacing);
      // The unique_ptr holds the label until Add has returned and then gives it up to the list;
      // m_Label only refers to it. A label whose Create failed is deleted.
      GetControls().Add(label.get());
      m_Label = label.release();
    }
  }
  PlaceBesideTarget();
  // The new label is still empty and the new buttons know nothing of the page, so both are brought
  // up to date here.
  UpdateControls();
}

// Undoes ApplySkin in reverse order: controls, arrow, then the base class.
void CIntroWindow::ReleaseSkin(int phase) {
  GetControls().DestroyAll(true);
  m_Buttons[0] = m_Buttons[1] = m_Buttons[2] = nullptr;
  m_Label = nullptr;
  m_Arrow.Release();
  CAuxWindow::ReleaseSkin(phase);
}

// The arrow shows with the tour.
void CIntroWindow::OnShow(bool shown) {
  CAuxWindow::OnShow(shown);
  if (shown)
    PointArrow();
  else
    m_Arrow.Hide();
}

void CIntroWindow::OnControlClicked(CDDControl* control) {
  if (!m_Intro) return;
  switch (control->GetId()) {
    case kBackButton:
      if (m_Page > 0) SetPage(m_Intro->PreviousPage(m_Page));
      break;
    case kContinueButton:
      if (m_Page + 1 < m_Intro->GetPageCount()) SetPage(m_Intro->NextPage(m_Page));
      break;
    case kCloseButton: Show(false); break;
  }
}

void CIntroWindow::SetPage(int index) {
  // An index outside the pages becomes -1, which disables both Back and Continue.
  m_Page = m_Intro && index >= 0 && index < m_Intro->GetPageCount() ? index : -1;
  UpdateControls();
  InvalidateRect(nullptr);
  PaintDirty();
  const RECT& place = GetRect();
  if (!IsAcceptablePlace(place.left, place.top))
    PlaceBesideTarget();
  else
    PointArrow();
}

void CIntroWindow::UpdateControls() {
  // The cast gives null for a null pointer too, so this also works while no buttons exist.
  if (auto* back = dynamic_cast<CDDButtonBase*>(m_Buttons[0])) back->SetDisabled(m_Page <= 0);
  // Continue stops on the last page a user can go to.
  const bool canContinue = m_Intro && m_Page >= 0 && m_Intro->HasNextAvailable(m_Page);
  if (auto* next = dynamic_cast<CDDButtonBase*>(m_Buttons[1])) next->SetDisabled(!canContinue);
  if (m_Label) {
    const CIntroPage* page = m_Intro ? m_Intro->GetPage(m_Page) : nullptr;
    m_Label->SetText(page ? page->GetText().c_str() : "");
  }
}

RECT CIntroWindow::PageTargetOnScreen() const {
  const CIntroPage* page = m_Intro ? m_Intro->GetPage(m_Page) : nullptr;
  // An empty rectangle stands for "no target"; IsAcceptablePlace then has nothing to keep clear
  // of.
  if (!page || !page->HasTarget()) return RECT{};
  POINT corners[2] = {{page->GetTarget().left, page->GetTarget().top},
                      {page->GetTarget().right, page->GetTarget().bottom}};
  ClientToScreen(m_Explained, &corners[0]);
  ClientToScreen(m_Explained, &corners[1]);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

bool CIntroWindow::IsAcceptablePlace(int x, int y) const {
  const RECT area = WorkArea();
  const RECT place{x, y, x + GetWidth(), y + GetHeight()};
  if (place.left < area.left || place.top < area.top || place.right > area.right || place.bottom > area.bottom)
    return false;
  const RECT target = PageTargetOnScreen();
  RECT common{};
  // Edges that only touch do not intersect: a place ending at x = 400 is fine beside a target
  // starting at 400.
  return IsRectEmpty(&target) || !IntersectRect(&common, &place, &target);
}

void CIntroWindow::PlaceBesideTarget() {
  const RECT area = WorkArea();
  RECT explained{};
  GetWindowRect(m_Explained, &explained);
  const int width = GetWidth(), height = GetHeight();
  const int centredX = Clamp(explained.left + (explained.right - explained.left - width) / 2, area.left, area.right - width);
  // In order of preference: centred above the explained window, centred below it, then inside its
  // corners. Only the first two are clamped: with a top of 100 and a height of 180, -80 becomes 0
  // in a work area starting at 0, and the tour overlaps the explained window by 80. The corners
  // may lie outside the work area and are then refused.
  const POINT places[] = {
      {centredX, Clamp(explained.top - height, area.top, area.bottom - height)},
      {centredX, Clamp(explained.bottom, area.top, area.bottom - height)},
      {explained.right - width, explained.top},
      {explained.left, explained.top},
      {explained.left, explained.bottom - height},
      {explained.right - width, explained.bottom - height},
  };
  // Used when no place is acceptable: it may cover the target, but its clamping keeps it in the
  // work area if the window fits there.
  POINT chosen = places[0];
  for (const POINT& place : places) {
    if (IsAcceptablePlace(place.x, place.y)) {
      chosen = place;
      break;
    }
  }
  SetPosition(chosen.x, chosen.y);
  PointArrow();
}

void CIntroWindow::PointArrow() {
  const CIntroPage* page = m_Intro ? m_Intro->GetPage(m_Page) : nullptr;
  // ApplySkin can get here while the tour is hidden, and the arrow must not show without it.
  if (!page || !page->HasTarget() || !IsShown()) {
    m_Arrow.Hide();
    return;
  }
  POINT tip = page->GetArrowTip();
  ClientToScreen(m_Explained, &tip);
  m_Arrow.ShowAt(tip.x, tip.y, m_Explained);
}
