// The main windows one by one and together: made in index order, each
// with the main owner window as owner, and destroyed in the reverse order.
#include "app/ui/MainWindowSet.h"

#include "app/ui/ApplicationWindows.h"
#include "app/ui/FileBrowserNotices.h"
#include "app/ui/MainWindowMakers.h"
#include "display/window/Window.h"
#include "foundation/appcore/StepTiming.h"

// An index outside 0 to 4 and an empty slot both give null, so callers need a single test.
CWindow* CMainWindowSet::GetMainWindow(int index) const {
  return index >= 0 && index < kWindowCount ? m_Windows[static_cast<size_t>(index)] : nullptr;
}

// Stores only the pointer: a window already in the slot is not destroyed here, and an index out of
// range leaves the set unchanged.
void CMainWindowSet::SetMainWindow(int index, CWindow* window) {
  if (index >= 0 && index < kWindowCount) m_Windows[static_cast<size_t>(index)] = window;
}

std::vector<std::string> CMainWindowSet::GetMainWindowNames() const {
  std::vector<std::string> names;
  for (CWindow* window : m_Windows)
    if (window) names.emplace_back(window->GetName().c_str());
  return names;
}

void CMainWindowSet::CreateWindows(CApplicationWindows& makers, const MainWindowParts& parts, HWND owner) {
  for (int index = 0; index < kWindowCount; ++index) {
    const MainWindowMaker& maker = makers.GetMainWindowMaker(index);
    // A window kind without a maker leaves its slot as it was.
    if (!maker.create) continue;
    TimedStep timed(maker.label);
    // Slot 0 is filled in the first pass, so makers 1 to 4 receive the finished main window, while
    // maker 0 receives what the slot held before, null on a first run.
    m_Windows[static_cast<size_t>(index)] = maker.create(parts, owner, m_Windows[0]);
  }
}

void CMainWindowSet::DestroyWindows() noexcept {
  for (int index = kWindowCount - 1; index >= 0; --index) {
    // A reference to the slot itself, so that setting it to null below makes a second call pass
    // over it. During Destroy the slot still holds the window.
    CWindow*& window = m_Windows[static_cast<size_t>(index)];
    if (!window) continue;
    window->Destroy();
    delete window;
    window = nullptr;
  }
}

void CMainWindowSet::PrepareExit() {
  for (int index = kWindowCount - 1; index >= 0; --index)
    if (CWindow* window = m_Windows[static_cast<size_t>(index)]) window->PrepareExit();
}

void CMainWindowSet::AskForMainWindowIntro() {
  if (CWindow* main = GetMainWindow(0)) main->AskForIntro();
}

bool CMainWindowSet::ShowWindowByIndex(int index, bool bringToTop) {
  CWindow* window = GetMainWindow(index);
  if (!window) return false;
  window->Show(true);
  if (bringToTop) window->BringToTop();
  return true;
}

void CMainWindowSet::RefreshFileBrowserFilters() {
  CWindow* window = GetMainWindow(kFileBrowserWindowIndex);
  // The cast gives null both for an empty slot and for a window without this interface, so either
  // way nothing happens.
  if (auto* browser = dynamic_cast<CFileBrowserNotices*>(window)) browser->FillFilterCombo();
}

void CMainWindowSet::SetMainWindowZOrder(HWND insertAfter) {
  // The zero position and size are ignored because of the flags; only the stacking order changes,
  // and the window is not activated.
  if (CWindow* main = GetMainWindow(0))
    SetWindowPos(main->GetWindowHandle(), insertAfter, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Windows the cursor left without a mouse move of their own drop their
// hover states.
void CMainWindowSet::UpdateHoverStates() {
  POINT cursor{};
  if (!GetCursorPos(&cursor)) return;
  // Null when no window lies under the cursor; then every existing main window gets the replayed
  // move. With the cursor directly over the playlist, slot 1 is skipped and the others receive the
  // screen position.
  HWND under = WindowFromPoint(cursor);
  for (CWindow* window : m_Windows)
    if (window && window->GetWindowHandle() != under) window->ReplayMouseMove(cursor.x, cursor.y);
}
