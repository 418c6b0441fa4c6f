// The aux windows of the user interface, message boxes among them, with
// their modal stack: the main window takes no input while a modal one is
// open. Beside them the brushes of the skin's background and tooltip
// colours that the aux windows paint with, made again when a colour
// changes.
//
// Threading: the user-interface thread; the brushes are made under the
// display lock.
#pragma once

#include <windows.h>

#include <array>

#include "display/auxwindow/AuxWindowManager.h"

class CAuxWindow;
class CMainWindowSet;
class CUserInterfaceDisplay;
class CWindowHost;

class CModalWindows {
 public:
  // The main window of `windows` is the one disabled; the brushes take the
  // colours of `display`'s drawable skin; the aux windows end their modal
  // states through `host`.
  CModalWindows(const CMainWindowSet& windows, CUserInterfaceDisplay& display, CWindowHost& host)
      : m_Windows(windows), m_Display(display), m_AuxWindows(host) {}
  CModalWindows(const CModalWindows&) = delete;
  CModalWindows& operator=(const CModalWindows&) = delete;
  ~CModalWindows();

  CAuxWindowManager& GetAuxWindowManager() { return m_AuxWindows; }
  // A solid brush of a skin background colour (0 control, 1 edit, 2 list,
  // 3 combo, 4 tree), made again when the skin's colour changes; callers
  // never free it. Null for other indices.
  HBRUSH GetBrush(int index);
  // The tooltips' brushes, of the skin's "TooltipBackground" and
  // "TooltipBorder" colours, kept like the backgrounds'.
  HBRUSH GetTooltipBackgroundBrush();
  HBRUSH GetTooltipBorderBrush();
  // BeginModal pushes a window and answers the new modal count; the main
  // window is disabled while the count is above 0. EndModal is false when
  // the window was not modal.
  int BeginModal(CAuxWindow* window);
  bool EndModal(CAuxWindow* window);
  int GetModalCount() const { return m_AuxWindows.GetModalCount(); }

 private:
  // The five backgrounds, then the tooltip background and border.
  static constexpr size_t kTooltipBackgroundSlot = 5;
  static constexpr size_t kTooltipBorderSlot = 6;
  HBRUSH SkinColorBrush(size_t slot, int colorIndex);

  const CMainWindowSet& m_Windows;
  CUserInterfaceDisplay& m_Display;
  std::array<HBRUSH, 7> m_Brushes{};
  std::array<COLORREF, 7> m_BrushColors{};
  CAuxWindowManager m_AuxWindows;
};
