// The display layer's windows reach the user interface that owns this
// host through it: the drawable skin and the mode, the aux windows with
// their modal stack, the skin's brushes, the control font (which the host
// keeps from the user interface's start to its end), the icon list and
// message pump of the system the user interface was handed, and the owner
// window.
//
// Threading: the user-interface thread.
#pragma once

#include "app/ui/UserInterfaceSystems.h"
#include "display/window/WindowHost.h"

class CMainWindowRequests;
class CMainWindowSet;
class CMessageLoopHooks;
class CModalWindows;
class CUserInterfaceDisplay;

class CUserInterfaceWindowHost final : public CWindowHost {
 public:
  // The skin and surfaces of `display`, the main windows of `windows`, the
  // aux windows of `modal`, the mode and full-screen state of `requests`,
  // a message pump that shows `loop` what it takes, and the objects of
  // `systems`; all outlive it.
  CUserInterfaceWindowHost(CUserInterfaceDisplay& display, const CMainWindowSet& windows, CModalWindows& modal,
                           CMainWindowRequests& requests, CMessageLoopHooks& loop, const UserInterfaceSystems& systems)
      : m_Display(display), m_Windows(windows), m_Modal(modal), m_Requests(requests), m_Loop(loop),
        m_Systems(systems) {}
  CUserInterfaceWindowHost(const CUserInterfaceWindowHost&) = delete;
  CUserInterfaceWindowHost& operator=(const CUserInterfaceWindowHost&) = delete;
  ~CUserInterfaceWindowHost() = default;

  // The control font, made by the user interface's start (throws the GDI
  // error when it cannot be) and deleted by its end.
  void CreateControlFont();
  void DestroyControlFont() noexcept;

  CDDSkin& GetDDSkin() override;
  int GetMode() override;
  CAuxWindowManager& GetAuxWindowManager() override;
  HBRUSH GetBrush(int index) override;
  HBRUSH GetTooltipBackgroundBrush() override;
  HBRUSH GetTooltipBorderBrush() override;
  HFONT GetControlFont() override;
  HIMAGELIST GetSmallIconList() override;
  bool IsFullScreenActiveOrLeaving() override;
  int BeginModal(CAuxWindow* window) override;
  bool EndModal(CAuxWindow* window) override;
  BOOL PumpMessage() override;
  HWND GetOwnerWindow() override;
  std::vector<std::string> GetMainWindowNames() override;
  CDisplayState* FindDisplayState() override;
  CDisplaySurfaces* FindDisplaySurfaces() override;

 private:
  CUserInterfaceDisplay& m_Display;
  const CMainWindowSet& m_Windows;
  CModalWindows& m_Modal;
  CMainWindowRequests& m_Requests;
  CMessageLoopHooks& m_Loop;
  const UserInterfaceSystems& m_Systems;
  HFONT m_ControlFont = nullptr;
};
