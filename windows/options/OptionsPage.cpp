/*
 * Keeps a page's link to the options window: Create sets it, Destroy clears it, and the base Show
 * and Hide flip only the shown flag.
 */
#include "windows/options/OptionsPage.h"

#include "display/window/WindowHost.h"
#include "windows/options/OptionsWindow.h"

TWL_IMPLEMENT_CLASS(COptionsPage, CTypedObject)

void COptionsPage::Create(COptionsWindow* window, int index) {
  Destroy();
  m_Window = window;
  m_Index = index;
  // Page 0 starts at 2048 and page 9 at 11264.
  m_IdBase = (index + 2) * kIdRange;
}

void COptionsPage::Destroy() {
  // Hide is virtual and overrides may still need m_Window, so it is cleared afterwards.
  if (m_Window) Hide();
  m_Window = nullptr;
}

void COptionsPage::Show(int, int, int, int) { m_Shown = true; }

void COptionsPage::Hide() { m_Shown = false; }

HWND COptionsPage::GetWindowHandle() const { return m_Window ? m_Window->GetWindowHandle() : nullptr; }

CWindowHost& COptionsPage::Host() const { return m_Window->GetHost(); }

CSkinText COptionsPage::Text() const { return CSkinText(Host().GetDDSkin()); }
