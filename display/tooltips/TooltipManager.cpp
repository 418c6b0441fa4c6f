#include "display/tooltips/TooltipManager.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CTooltipManager, CTypedObject)

CSkinTooltip* CTooltipManager::Add(CWindowHost& host, HWND owner, const RECT* toolRect, const char* text) {
  auto tooltip = std::make_unique<CSkinTooltip>();
  if (!tooltip->Create(host, owner, toolRect, text, nullptr, CSkinTooltip::kDefaultDelay)) return nullptr;
  tooltip->SetEnabled(m_Enabled);
  m_Tooltips.push_back(std::move(tooltip));
  return m_Tooltips.back().get();
}

void CTooltipManager::RemoveAll() { m_Tooltips.clear(); }

void CTooltipManager::OnMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      for (auto& tooltip : m_Tooltips) tooltip->OnMouseMessage(message, wParam, lParam);
      m_Watching = true;
      return;
    // The window makes way: it lost the activation, was hidden or disabled
    // (a modal window opened), or a menu or another mode takes the input.
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) DismissAll();
      return;
    case WM_SHOWWINDOW:
      if (!wParam) DismissAll();
      return;
    // A modal window over it: a tip on show goes; a rest begun before it
    // may still end in a tip once the window takes input again (a tip never
    // shows over a disabled owner).
    case WM_ENABLE:
      if (!wParam)
        for (auto& tooltip : m_Tooltips)
          if (tooltip->IsShown()) tooltip->Dismiss();
      return;
    case WM_ENTERMENULOOP:
    case WM_CANCELMODE:
      DismissAll();
      return;
    default: return;
  }
}

void CTooltipManager::DismissAll() {
  for (auto& tooltip : m_Tooltips) tooltip->Dismiss();
}

void CTooltipManager::PollWatched() {
  bool watching = false;
  for (auto& tooltip : m_Tooltips) {
    tooltip->Poll();
    watching = watching || tooltip->IsShown() || tooltip->IsHoverPending();
  }
  m_Watching = watching;
}

void CTooltipManager::EnableAll(bool enabled) {
  if (enabled == m_Enabled) return;
  m_Enabled = enabled;
  for (auto& tooltip : m_Tooltips) tooltip->SetEnabled(enabled);
}
