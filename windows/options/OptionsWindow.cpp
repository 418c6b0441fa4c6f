/*
 * Runs a skinned window that shows one of its pages at a time. Create makes the pages and the
 * layout once; ApplySkin then measures, arranges and creates the drawn buttons, and ReleaseSkin
 * takes them away again while pages and layout stay. Clicks, commands and notifications reach the
 * shown page when their id lies in its range. Pages report changes through SetModified, and Apply
 * runs through the pages and clears the flag. The plain item pointers are valid only as long as
 * m_Layout, the button pointers only until ReleaseSkin.
 */
#include "windows/options/OptionsWindow.h"

#include <algorithm>

#include "display/controls/DDButtons.h"
#include "display/skincontrols/SkinControlStyle.h"
#include "display/skinrender/DDSkin.h"
#include "display/state/DisplayLock.h"
#include "display/window/WindowHost.h"
#include "foundation/appcore/StepTiming.h"
#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Error.h"
#include "windows/main/MainWindow.h"
#include "windows/options/ControlWindowOptionsPage.h"
#include "windows/options/OptionsPages.h"

TWL_IMPLEMENT_CLASS(COptionsWindow, CAuxWindow)

namespace {

// Create loads the window's place under this name and Destroy stores it under the same one, so
// both must keep using it.
constexpr char kWindowName[] = "OptionsWindow";
constexpr int kPageMargin = 5;
constexpr int kButtonMarginWidth = 10;
constexpr int kButtonMarginHeight = 8;
// The skin colours of the frame around the page area.
constexpr int kPageFrameLight = 3;
constexpr int kPageFrameShadow = 4;
// Asks the window to keep an open introduction in front.
constexpr UINT kKeepIntroInFrontMessage = 1304;
constexpr int kViewerPage = 5;

// The pages in the order they are made, each timed under its own label.
struct PageStep {
  int index;
  const char* label;
};
constexpr PageStep kPageSteps[] = {
    {0, "create general page"},    {1, "create sound page"},      {3, "create player page"},
    {4, "create visualizer page"}, {5, "create viewer page"},     {6, "create stream page"},
    {7, "create identifier page"}, {8, "create filter page"},     {9, "create file enum page"},
    {2, "create network page"},
};

std::unique_ptr<CLayoutItem> Item(INT width, INT height, double horizontal, double vertical) {
  return std::make_unique<CLayoutItem>(width, height, horizontal, vertical);
}

}  // namespace

COptionsWindow::COptionsWindow(CWindowHost& host, CGeneralSettings& settings, CFullscreenModeSettings& fullscreenModes,
                               CMainWindowSet& windows, const OptionsPageSystems& systems)
    : CAuxWindow(host),
      m_Settings(settings),
      m_FullscreenModes(fullscreenModes),
      m_Windows(windows),
      m_Systems(systems) {}

// Has to run here, while pages and layout still exist: a virtual call from the base destructor
// would no longer reach this override.
COptionsWindow::~COptionsWindow() { COptionsWindow::Destroy(); }

void COptionsWindow::Create(HWND parent, CWindowOwner* owner) {
  RECT place{};
  LoadWindowRect(&place, kWindowName, kDefaultWidth, kDefaultHeight, parent, 0, 0);
  CAuxWindow::Create(kWindowName, LocalText("COptionsWindow.Caption", "Options Window").c_str(), place.left,
                     place.top, place.right - place.left, place.bottom - place.top, parent, owner, true);
  try {
    CreatePages();
    BuildLayout();
  } catch (CError*) {
    // Takes down the pages made so far together with the window; the plain throw then passes the
    // same CError on to the caller.
    Destroy();
    throw;
  }
  // Only chooses the first page. It becomes visible when ApplySkin has laid out the window and
  // calls ShowCurrentPage.
  m_CurrentPage = 0;
  AddIntroPages();
}

void COptionsWindow::CreatePages() {
  TimedStep all("create options pages");
  for (const PageStep& step : kPageSteps) {
    TimedStep timed(step.label);
    auto page = MakeOptionsPage(step.index, m_Systems);
    page->Create(this, step.index);
    // Stored by its index, not by its turn: the network page is made last and still lands in place
    // 2. A page whose Create throws never gets here and is deleted with the local pointer.
    m_Pages[static_cast<size_t>(step.index)] = std::move(page);
  }
}

// The page column, a gap, then the page area above the row of Apply and
// Close. Sizes come from the skin when it is applied.
void COptionsWindow::BuildLayout() {
  auto column = std::make_unique<CLayoutBox>(CLayoutBox::kVertical, 0.0, 1.0);
  column->SetItem("_", Item(1, 5, 0, 0));
  for (int index = 0; index < kPageCount; ++index) {
    if (index > 0) column->AddItem("_", -1);
    // The layout owns the item; the plain pointer is kept so that SizeLayout can set its size and
    // CreateButtons can read its rectangle.
    m_PageButtonItems[static_cast<size_t>(index)] = column->InsertChild(Item(1, 1, 0, 0));
  }
  auto buttons = std::make_unique<CLayoutBox>(CLayoutBox::kHorizontal, 1.0, 0.0);
  m_ApplyItem = buttons->InsertChild(Item(1, 1, 0.3, 0));
  buttons->InsertChild(Item(5, 1, 1.0, 0));
  m_CloseItem = buttons->InsertChild(Item(1, 1, 0.3, 0));
  auto right = std::make_unique<CLayoutBox>(CLayoutBox::kVertical, 1.0, 1.0);
  m_PageAreaItem = right->InsertChild(Item(1, 1, 1.0, 1.0));
  right->InsertChild(Item(1, 5, 0, 0));
  right->InsertChild(std::move(buttons));
  m_Layout = std::make_unique<CLayoutBox>(CLayoutBox::kHorizontal, 1.0, 1.0);
  m_Layout->InsertChild(std::move(column));
  m_Layout->InsertChild(Item(5, 1, 0, 0));
  m_Layout->InsertChild(std::move(right));
}

COptionsPage* COptionsWindow::GetPage(int index) const {
  // Accepts -1, the value of m_CurrentPage before Create has finished and after Destroy, so
  // CurrentPage then gives null.
  return index >= 0 && index < kPageCount ? m_Pages[static_cast<size_t>(index)].get() : nullptr;
}

void COptionsWindow::SetPage(int index, std::unique_ptr<COptionsPage> page) {
  if (index < 0 || index >= kPageCount || !page || !GetWindowHandle()) return;
  auto& place = m_Pages[static_cast<size_t>(index)];
  // Read before Destroy, which hides the old page and so clears its shown flag.
  const bool shown = place && place->IsShown();
  if (place) place->Destroy();
  place = std::move(page);
  place->Create(this, index);
  if (shown) ShowCurrentPage();
}

COptionsPage* COptionsWindow::CurrentPage() const { return GetPage(m_CurrentPage); }

bool COptionsWindow::SizeLayout(const SkinControlStyle& style) {
  int width = 1, height = 1;
  bool measured = true;
  {
    DisplayLockScope lock;
    const char* names[kPageCount];
    for (int index = 0; index < kPageCount; ++index) {
      const COptionsPage* page = m_Pages[static_cast<size_t>(index)].get();
      // GetName returns a reference to the page's own string, so the pointer stays good during the
      // measuring.
      names[index] = page ? page->GetName().c_str() : "";
    }
    measured =
        m_Text.MeasureTextExtent(style, kPageCount, names, &width, &height, kButtonMarginWidth, kButtonMarginHeight);
    // One measurement covers the ten names, so the page buttons all get the same size.
    for (CLayoutItem* item : m_PageButtonItems) item->SetMinSize(width, height);
    // Held in locals because texts keeps only pointers into these strings.
    const CStr apply = LocalText("COptionsWindow.ButtonApply", "Apply");
    const CStr close = LocalText("COptionsWindow.ButtonClose", "Close");
    const char* texts[] = {apply.c_str(), close.c_str()};
    // The call stands to the left of && so that it runs, and fills width and height, even when the
    // first measurement failed.
    measured =
        m_Text.MeasureTextExtent(style, 2, texts, &width, &height, kButtonMarginWidth, kButtonMarginHeight) && measured;
    m_ApplyItem->SetMinSize(width, height);
    m_CloseItem->SetMinSize(width, height);
  }
  int pageWidth = 0, pageHeight = 0;
  for (const auto& page : m_Pages) {
    if (!page) continue;
    int w = 0, h = 0;
    page->GetSize(&w, &h);
    // Width and height are taken separately, so the area fits every page: pages of 300 x 200 and
    // 250 x 260 need 300 x 260, which becomes 310 x 270 with the margin on both sides.
    pageWidth = std::max(pageWidth, w);
    pageHeight = std::max(pageHeight, h);
  }
  m_PageAreaItem->SetMinSize(pageWidth + 2 * kPageMargin, pageHeight + 2 * kPageMargin);
  // Must follow the last SetMinSize, because ApplySkin reads the layout's minimum width and height
  // next.
  m_Layout->ComputeSize();
  return measured;
}

void COptionsWindow::CreateButtons(const SkinControlStyle& style) {
  DisplayLockScope lock;
  for (int index = 0; index < kPageCount; ++index) {
    const RECT rect = m_PageButtonItems[static_cast<size_t>(index)]->GetRect();
    const COptionsPage* page = m_Pages[static_cast<size_t>(index)].get();
    // The button's id is the page index, which is what OnControlClicked and FindWindowControl rely
    // on. The cast depends on the last argument asking for a toggle button.
    auto* button = static_cast<CDDToggleButton*>(CreateButton(index, page ? page->GetName().c_str() : "", &rect, style, true));
    if (button) button->CreateFocusWindow(GetWindowHandle(), 1);
    m_PageButtons[static_cast<size_t>(index)] = button;
  }
  const RECT applyRect = m_ApplyItem->GetRect();
  const RECT closeRect = m_CloseItem->GetRect();
  m_ApplyButton = CreateButton(kApplyButton, LocalText("COptionsWindow.ButtonApply", "Apply").c_str(), &applyRect,
                               style, false);
  if (m_ApplyButton) m_ApplyButton->CreateFocusWindow(GetWindowHandle(), 1);
  m_CloseButton = CreateButton(kCloseButton, LocalText("COptionsWindow.ButtonClose", "Close").c_str(), &closeRect,
                               style, false);
  if (m_CloseButton) m_CloseButton->CreateFocusWindow(GetWindowHandle(), 1);
}

void COptionsWindow::ApplySkin() {
  CAuxWindow::ApplySkin();
  // There is nothing to arrange until BuildLayout has run.
  if (!m_Layout) return;
  SkinControlStyle style{};
  m_Text.GetSkinControlStyle(&style);
  // Without measurements no button is made and no page is shown.
  if (!SizeLayout(style)) return;
  // A window below its new minimum grows; its size change has laid it out
  // again by then.
  if (SetMinClientSize(m_Layout->GetMinWidth(), m_Layout->GetMinHeight())) return;
  const int left = GetMargin(0), top = GetMargin(1);
  // The layout starts at the margins and takes the client size, never less than zero: margins of 8
  // and 20 with a client area of 604 x 400 give the rectangle 8, 20, 612, 420.
  m_Layout->Arrange(RECT{left, top, left + std::max(GetClientWidth(), 0), top + std::max(GetClientHeight(), 0)});
  CreateButtons(style);
  // The Apply button has just been made anew, so its disabled state is restored from m_Modified;
  // with changes pending it stays enabled.
  if (!m_Modified) SetApplyEnabled(false);
  m_PageFrame = m_PageAreaItem->GetRect();
  m_PageRect = m_PageFrame;
  // The page lies inside the frame that DrawTile draws: a frame of 110, 20, 612, 380 leaves 115,
  // 25, 607, 375 for the page.
  InflateRect(&m_PageRect, -kPageMargin, -kPageMargin);
  ShowCurrentPage();
  // Comes after CreateButtons because the introduction takes its targets from the new buttons'
  // rectangles.
  SetIntroTargets();
}

void COptionsWindow::ShowCurrentPage() {
  COptionsPage* page = CurrentPage();
  if (!page) return;
  page->Show(m_PageRect.left, m_PageRect.top, m_PageRect.right - m_PageRect.left, m_PageRect.bottom - m_PageRect.top);
  SetPageButtonChecked(m_CurrentPage, true);
}

void COptionsWindow::ReleaseSkin(int phase) {
  if (COptionsPage* page = CurrentPage(); page && page->IsShown()) {
    // The page removes its own controls first; after DestroyAll its pointers to them would be
    // stale. m_CurrentPage is kept, so the next ApplySkin shows the same page again.
    page->Hide();
    if (CDDToggleButton* button = m_CurrentPage >= 0 ? m_PageButtons[static_cast<size_t>(m_CurrentPage)] : nullptr)
      button->SetChecked(0);
  }
  GetControls().DestroyAll(true);
  // With null pointers SetPageButtonChecked and SetApplyEnabled do nothing until the next skin has
  // made new buttons.
  m_PageButtons.fill(nullptr);
  m_ApplyButton = nullptr;
  m_CloseButton = nullptr;
  CAuxWindow::ReleaseSkin(phase);
}

void COptionsWindow::SetPageButtonChecked(int index, bool checked) {
  if (index < 0 || index >= kPageCount) return;
  CDDToggleButton* button = m_PageButtons[static_cast<size_t>(index)];
  if (!button) return;
  button->SetChecked(checked ? 1 : 0);
  button->Invalidate(nullptr);
}

void COptionsWindow::SetApplyEnabled(bool enabled) {
  auto* apply = static_cast<CDDButtonBase*>(m_ApplyButton);
  if (!apply) return;
  apply->SetDisabled(enabled ? 0 : 1);
  apply->Invalidate(nullptr);
}

void COptionsWindow::SelectPage(int index) {
  if (index < 0 || index >= kPageCount || !m_Pages[static_cast<size_t>(index)]) return;
  // The old page is hidden and its button released before m_CurrentPage moves, since both are
  // found through it.
  if (COptionsPage* page = CurrentPage(); page && page->IsShown()) page->Hide();
  SetPageButtonChecked(m_CurrentPage, false);
  m_CurrentPage = index;
  // Without a skin only the index changes, and ApplySkin shows the page later.
  if (IsSkinApplied()) ShowCurrentPage();
  InvalidateRect(&m_PageFrame);
  // Posted rather than sent, so it is handled only after the current message is done.
  PostMessageA(GetWindowHandle(), kKeepIntroInFrontMessage, 0, 0);
}

void COptionsWindow::UpdateViewerPage() {
  // SetPage can put a page of another type in this place; the cast then gives null and nothing
  // happens.
  if (auto* viewer = dynamic_cast<CControlWindowOptionsPage*>(GetPage(kViewerPage))) viewer->OnModesChanged();
}

void COptionsWindow::SetModified(int) {
  // Further changes return here, so the Apply button is enabled and redrawn once and not at each
  // keystroke.
  if (m_Modified) return;
  SetApplyEnabled(true);
  m_Modified = true;
}

void COptionsWindow::Apply() {
  if (!m_Modified) return;
  // Pages apply in index order whether shown or not. m_Modified is still set meanwhile, so a
  // SetModified call from a page's Apply returns at once.
  for (const auto& page : m_Pages)
    if (page) page->Apply();
  SetApplyEnabled(false);
  m_Modified = false;
}

void COptionsWindow::OnControlClicked(CDDControl* control) {
  const int id = control->GetId();
  // Ids 0 to 9 are the page buttons, 50 and 51 Apply and Close, and page controls begin at 2048,
  // so the branches cannot overlap.
  if (id >= 0 && id < kPageCount) {
    // The current page's button stays pressed.
    if (id == m_CurrentPage) SetPageButtonChecked(id, true);
    else SelectPage(id);
  } else if (id == kApplyButton) {
    Apply();
  } else if (id == kCloseButton) {
    // Does nothing when no change is pending. The window is only hidden afterwards, so its pages
    // live on for the next time.
    Apply();
    Show(false);
  } else if (COptionsPage* page = CurrentPage(); page && page->IsShown() && page->OwnsId(id)) {
    page->OnControlClicked(control);
  }
}

void COptionsWindow::OnCommand(UINT notifyCode, UINT id, HWND control) {
  if (COptionsPage* page = CurrentPage(); page && page->IsShown() && page->OwnsId(static_cast<int>(id)))
    page->OnCommand(notifyCode, id, control);
  // The base class sees the command even when a page has handled it, unlike OnNotify, where the
  // page's result is final.
  CAuxWindow::OnCommand(notifyCode, id, control);
}

LRESULT COptionsWindow::OnNotify(WPARAM id, NMHDR* header) {
  if (COptionsPage* page = CurrentPage(); page && page->IsShown() && page->OwnsId(static_cast<int>(id)))
    return page->OnNotify(id, header);
  return 0;
}

void COptionsWindow::OnFilesDropped(const char* const* urls, int count) { AppendDroppedFiles(m_Systems.players, urls, count); }

bool COptionsWindow::DrawTile(IDirectDrawSurface2* backBuffer, int x, int y, const RECT& tile) {
  if (!CAuxWindow::DrawTile(backBuffer, x, y, tile)) return false;
  // The frame is empty before the first layout and after Destroy; the base class's drawing is then
  // all there is.
  if (IsRectEmpty(&m_PageFrame)) return true;
  DWORD light = 0, shadow = 0;
  {
    // The lock covers only the reading of the two colours and is released before the frame is
    // drawn.
    DisplayLockScope lock;
    const CDDSkinColorSet& colors = GetHost().GetDDSkin().GetColorSet();
    light = colors.GetColor(kPageFrameLight);
    shadow = colors.GetColor(kPageFrameShadow);
  }
  return DrawFrame(backBuffer, x, y, POINT{tile.left, tile.top}, m_PageFrame, light, shadow);
}

void COptionsWindow::Destroy() {
  // Must come while the window still exists, as its place is read from it.
  if (GetWindowHandle()) StoreWindowRect(kWindowName, nullptr);
  // Hides the shown page while page and window are both still there.
  ReleaseSkin(0);
  for (auto& page : m_Pages) {
    // Pages own child windows, such as the player page's edit field, and remove them before the
    // parent window goes.
    if (page) page->Destroy();
    page.reset();
  }
  m_CurrentPage = -1;
  CAuxWindow::Destroy();
  m_Layout.reset();
  m_PageButtonItems.fill(nullptr);
  // These pointed into the layout that was just freed.
  m_PageAreaItem = m_ApplyItem = m_CloseItem = nullptr;
  m_PageFrame = m_PageRect = RECT{};
  m_Modified = false;
}
