// The display layer's windows reach the user interface that owns this
// host through it: the drawable skin and the mode, the aux windows with
// their modal stack, the skin's brushes, the control font, the icon list
// and message pump of the system the user interface was handed, and the
// owner window.
//
// Threading: the user-interface thread.
#pragma once

#include "app/ui/UserInterfaceSystems.h"
#include "display/window/WindowHost.h"

class CUserInterface;

class CUserInterfaceWindowHost final : public CWindowHost {
 public:
  // `systems`: those of the user interface `ui`, which outlive it.
  CUserInterfaceWindowHost(CUserInterface& ui, const UserInterfaceSystems& systems) : m_Ui(ui), m_Systems(systems) {}
  CUserInterfaceWindowHost(const CUserInterfaceWindowHost&) = delete;
  CUserInterfaceWindowHost& operator=(const CUserInterfaceWindowHost&) = delete;
  ~CUserInterfaceWindowHost() = default;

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
  CUserInterface& m_Ui;
  const UserInterfaceSystems& m_Systems;
};
