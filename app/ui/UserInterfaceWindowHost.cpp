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

HIMAGELIST CUserInterfaceWindowHost::GetSmallIconList() { return m_Systems.system.GetIconManager().GetImageList(); }

bool CUserInterfaceWindowHost::IsFullScreenActiveOrLeaving() { return !m_Ui.IsFullScreenInactive(); }

int CUserInterfaceWindowHost::BeginModal(CAuxWindow* window) { return m_Ui.BeginModal(window); }

bool CUserInterfaceWindowHost::EndModal(CAuxWindow* window) { return m_Ui.EndModal(window); }

BOOL CUserInterfaceWindowHost::PumpMessage() { return ::PumpMessage(&m_Ui, &m_Systems.system); }

HWND CUserInterfaceWindowHost::GetOwnerWindow() { return m_Systems.windowOwner.GetOwnerWindow(); }

std::vector<std::string> CUserInterfaceWindowHost::GetMainWindowNames() { return m_Ui.GetMainWindowNames(); }

CDisplayState* CUserInterfaceWindowHost::FindDisplayState() { return m_Ui.FindDisplayState(); }

CDisplaySurfaces* CUserInterfaceWindowHost::FindDisplaySurfaces() { return m_Ui.FindDisplaySurfaces(); }
