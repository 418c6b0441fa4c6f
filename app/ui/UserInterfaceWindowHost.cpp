#include "app/ui/UserInterfaceWindowHost.h"

#include "app/core/MessageLoop.h"
#include "app/core/System.h"
#include "app/ui/UserInterface.h"
#include "pluginhost/hostapi/HostEnvironment.h"

CDDSkin& CUserInterfaceWindowHost::GetDDSkin() { return m_Ui.GetDDSkin(); }

int CUserInterfaceWindowHost::GetMode() { return m_Ui.GetMode(); }

CAuxWindowManager& CUserInterfaceWindowHost::GetAuxWindowManager() { return m_Ui.GetAuxWindowManager(); }

HBRUSH CUserInterfaceWindowHost::GetBrush(int index) { return m_Ui.GetBrush(index); }

HBRUSH CUserInterfaceWindowHost::GetTooltipBackgroundBrush() { return m_Ui.GetTooltipBackgroundBrush(); }

HBRUSH CUserInterfaceWindowHost::GetTooltipBorderBrush() { return m_Ui.GetTooltipBorderBrush(); }

HFONT CUserInterfaceWindowHost::GetControlFont() { return m_Ui.GetControlFont(0); }

// Without a system there is no icon list, and no deferred sends to deliver.
HIMAGELIST CUserInterfaceWindowHost::GetSmallIconList() {
  CSystem* system = m_Ui.GetParts().system;
  return system ? system->GetIconManager().GetImageList() : nullptr;
}

bool CUserInterfaceWindowHost::IsFullScreenActiveOrLeaving() { return !m_Ui.IsFullScreenInactive(); }

int CUserInterfaceWindowHost::BeginModal(CAuxWindow* window) { return m_Ui.BeginModal(window); }

bool CUserInterfaceWindowHost::EndModal(CAuxWindow* window) { return m_Ui.EndModal(window); }

BOOL CUserInterfaceWindowHost::PumpMessage() { return ::PumpMessage(&m_Ui, m_Ui.GetParts().system); }

// A user interface handed no environment (a tool's, a test's) makes its
// windows without an owner.
HWND CUserInterfaceWindowHost::GetOwnerWindow() {
  CHostEnvironment* environment = m_Ui.GetParts().hostEnvironment;
  return environment ? environment->GetOwnerWindow() : nullptr;
}

std::vector<std::string> CUserInterfaceWindowHost::GetMainWindowNames() { return m_Ui.GetMainWindowNames(); }

CDisplayState* CUserInterfaceWindowHost::FindDisplayState() { return m_Ui.FindDisplayState(); }

CDisplaySurfaces* CUserInterfaceWindowHost::FindDisplaySurfaces() { return m_Ui.FindDisplaySurfaces(); }
