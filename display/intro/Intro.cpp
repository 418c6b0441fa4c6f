/*
 * Works out where each page's rectangle and arrow tip lie, and walks the ordered page list past
 * unavailable pages. An arrow point of (-1, -1) marks that no mask pixel was chosen, and
 * GetArrowTip then falls back to the rectangle's corner.
 */
#include "display/intro/Intro.h"

#include "skins/masks/Mask.h"

TWL_IMPLEMENT_CLASS(CIntroPage, CTypedObject)
TWL_IMPLEMENT_CLASS(CIntro, CTypedObject)

void CIntroPage::SetTarget(HWND control, HWND parent) {
  m_ArrowPoint = POINT{-1, -1};
  if (!control) {
    m_Target = RECT{};
    return;
  }
  RECT rect{};
  GetWindowRect(control, &rect);
  POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
  ScreenToClient(parent, &corners[0]);
  ScreenToClient(parent, &corners[1]);
  m_Target = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

void CIntroPage::SetTargetFromMask(const RECT& rect, const CMask* mask) {
  m_Target = rect;
  m_ArrowPoint = POINT{-1, -1};
  if (!mask || !mask->GetBytes()) return;
  const int width = rect.right - rect.left;
  // A rectangle 5 wide and 3 high is searched at (0, 2), (1, 1) and (2, 0).
  const int height = rect.bottom - rect.top;
  // A mask smaller than the rectangle has nothing inside beyond its edges.
  for (int x = 0, y = height - 1; x < width && y >= 0; ++x, --y) {
    // Skips rather than stops, because y falls with each step: with a mask 2 high, (0, 2) is
    // passed over but (1, 1) is tested.
    if (x >= mask->GetWidth() || y >= mask->GetHeight()) continue;
    if (mask->IsInside(x, y)) {
      m_ArrowPoint = POINT{x, y};
      return;
    }
  }
}

void CIntroPage::ClearTarget() {
  m_Target = RECT{};
  m_ArrowPoint = POINT{-1, -1};
}

POINT CIntroPage::GetArrowTip() const {
  // The same spot that the lower-left pixel would give. A mask point (3, 5) in a target at (100,
  // 20) gives (102, 26), one pixel left of and below it.
  if (m_ArrowPoint.x == -1 && m_ArrowPoint.y == -1) return POINT{m_Target.left - 1, m_Target.bottom};
  return POINT{m_Target.left + m_ArrowPoint.x - 1, m_Target.top + m_ArrowPoint.y + 1};
}

void CIntro::AddPage(std::unique_ptr<CIntroPage> page, int index) {
  // Keeps null out of the list, so the searches use pages unchecked.
  if (!page) return;
  if (index < 0 || index >= GetPageCount())
    m_Pages.push_back(std::move(page));
  else
    m_Pages.insert(m_Pages.begin() + index, std::move(page));
}

int CIntro::FindPage(int controlId) const {
  for (int index = 0; index < GetPageCount(); ++index)
    if (m_Pages[static_cast<size_t>(index)]->GetControlId() == controlId) return index;
  return -1;
}

CIntroPage* CIntro::GetPage(int index) const {
  if (index < 0 || index >= GetPageCount()) return nullptr;
  return m_Pages[static_cast<size_t>(index)].get();
}

int CIntro::PreviousPage(int index) const {
  for (int page = index - 1; page >= 0; --page)
    if (GetPage(page)->IsAvailable()) return page;
  return 0;
}

int CIntro::NextPage(int index) const {
  for (int page = index + 1; page < GetPageCount(); ++page)
    if (GetPage(page)->IsAvailable()) return page;
  // May itself be unavailable, and is -1 for an empty list; HasNextAvailable tells a real
  // successor from this fallback.
  return GetPageCount() - 1;
}

int CIntro::FirstAvailablePage() const {
  for (int page = 0; page < GetPageCount(); ++page)
    if (GetPage(page)->IsAvailable()) return page;
  return -1;
}

bool CIntro::HasNextAvailable(int index) const {
  for (int page = index + 1; page < GetPageCount(); ++page)
    if (GetPage(page)->IsAvailable()) return true;
  return false;
}
