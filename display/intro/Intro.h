// CIntro and CIntroPage: a window's quick introduction, an ordered list of
// pages, each with a text and the rectangle of the control it explains (in
// the explained window's client coordinates) and where in it the arrow's
// tip goes. The window that owns the introduction fills and keeps it; the
// tour window (CIntroWindow) only reads it. One thread: the window's.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/runtime/TypedObject.h"

class CMask;

class CIntroPage : public CTypedObject {
  TWL_DECLARE_CLASS(CIntroPage)
 public:
  CIntroPage() = default;
  CIntroPage(int controlId, std::string text) : m_ControlId(controlId), m_Text(std::move(text)) {}

  // The control window's screen rectangle in the parent's client
  // coordinates, the arrow's default tip; a null control clears the target.
  void SetTarget(HWND control, HWND parent);
  // The rectangle; with a mask (one byte per pixel of the rectangle) the
  // arrow's tip is the first pixel inside the mask on the diagonal from the
  // lower-left pixel up and to the right, none when the diagonal finds none.
  void SetTargetFromMask(const RECT& rect, const CMask* mask);
  void ClearTarget();

  int GetControlId() const { return m_ControlId; }
  const std::string& GetText() const { return m_Text; }
  void SetText(std::string text) { m_Text = std::move(text); }
  const RECT& GetTarget() const { return m_Target; }
  bool HasTarget() const { return m_Target.left || m_Target.top || m_Target.right || m_Target.bottom; }
  // (-1, -1): none, the tip goes to the rectangle's lower-left corner.
  const POINT& GetArrowPoint() const { return m_ArrowPoint; }
  // Where the arrow's tip goes, the explained window's client coordinates;
  // only meaningful with a target.
  POINT GetArrowTip() const;
  bool IsAvailable() const { return !m_Unavailable; }
  // Unavailable pages are skipped by Back and Continue and cannot be opened.
  void SetAvailable(bool available) { m_Unavailable = available ? 0 : 1; }

 private:
  int m_ControlId = -1;
  std::string m_Text;
  RECT m_Target{};
  POINT m_ArrowPoint{-1, -1};
  int m_Unavailable = 0;
};

class CIntro : public CTypedObject {
  TWL_DECLARE_CLASS(CIntro)
 public:
  CIntro() = default;
  CIntro(const CIntro&) = delete;
  CIntro& operator=(const CIntro&) = delete;

  // The window's name, shown in the tour's caption.
  const std::string& GetName() const { return m_Name; }
  void SetName(std::string name) { m_Name = std::move(name); }

  // Inserts the page at `index`, or appends it (index -1 or past the end).
  void AddPage(std::unique_ptr<CIntroPage> page, int index = -1);
  // The first page for the control, -1 when none.
  int FindPage(int controlId) const;
  void RemoveAllPages() { m_Pages.clear(); }
  int GetPageCount() const { return static_cast<int>(m_Pages.size()); }
  // Null outside 0 .. count - 1.
  CIntroPage* GetPage(int index) const;

  // Page walking as the tour's buttons do it: the nearest available page
  // before `index` (0 when none is), the first available page after it (the
  // last page when none is), the first available page (-1 when none is).
  int PreviousPage(int index) const;
  int NextPage(int index) const;
  int FirstAvailablePage() const;
  // Whether an available page follows `index` (Continue can go on).
  bool HasNextAvailable(int index) const;

 private:
  std::string m_Name;
  std::vector<std::unique_ptr<CIntroPage>> m_Pages;
};
