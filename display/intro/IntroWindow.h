// CIntroWindow: the quick introduction's tour, a small skinned aux window
// beside the explained window showing one page of its introduction at a
// time: the page's text, "< Back", "Continue >" and "Close", and the
// blinking arrow at the control the page explains. Page changes keep the
// window where it is unless that place became unacceptable (outside the
// work area, or over the control explained). The explained window owns
// the tour and closes it; Close only hides it and tells the owner.
//
// Threading: the explained window's (the user interface's) thread.
#pragma once

#include <windows.h>

#include <memory>

#include "display/auxwindow/AuxWindow.h"
#include "display/intro/IntroArrow.h"

class CIntro;
class CDDControl;
class CDDMultiLineLabel;

class CIntroWindow : public CAuxWindow {
  TWL_DECLARE_CLASS(CIntroWindow)
 public:
  static constexpr int kTextLabel = 10;
  static constexpr int kBackButton = 100;
  static constexpr int kContinueButton = 101;
  static constexpr int kCloseButton = 102;
  static constexpr int kTextWidth = 350;
  static constexpr int kLineSpacing = 5;
  static constexpr int kGapBelowText = 15;

  explicit CIntroWindow(CWindowHost& host);
  ~CIntroWindow() override;

  // Makes the window for the explained window and its introduction (which
  // must outlive the tour) at the first available page; throws a CError.
  void Create(HWND explained, CWindowOwner* owner, CIntro* intro);
  // Shows the page (its buttons, text and arrow) and moves the window only
  // when its place is no longer acceptable.
  void SetPage(int index);
  // Moves the window to the first acceptable place beside the explained
  // window and points the arrow.
  void PlaceBesideTarget();
  // Whether the window could stand with its top-left corner at (x, y).
  bool IsAcceptablePlace(int x, int y) const;

  int GetPage() const { return m_Page; }
  CIntroArrow& GetArrow() { return m_Arrow; }
  HWND GetExplainedWindow() const { return m_Explained; }

  // CAuxWindow.
  void Destroy() override;
  void OnControlClicked(CDDControl* control) override;
  void OnShow(bool shown) override;
  void ApplySkin() override;
  void ReleaseSkin(int phase) override;

 private:
  RECT PageTargetOnScreen() const;
  void UpdateControls();
  void PointArrow();
  void MakeControls(const RECT& textRect, const RECT* buttonRects, int buttonWidth, int buttonHeight);

  HWND m_Explained = nullptr;
  CIntro* m_Intro = nullptr;
  int m_Page = -1;
  CIntroArrow m_Arrow;
  CDDControl* m_Buttons[3] = {};
  CDDMultiLineLabel* m_Label = nullptr;
};
