/*
 * Forwards the host's questions to the CSystem it holds by reference; nothing is cached here, so
 * that system must outlive this object.
 */
#include "app/core/SystemHostEnvironment.h"

#include "app/core/System.h"

CStr CSystemHostEnvironment::GetProgramFolder() { return m_System.GetProgramFolder(); }

CStr CSystemHostEnvironment::GetPlugInsFolder() { return m_System.GetPlugInsFolder(); }

CStr CSystemHostEnvironment::GetSkinsFolder() { return m_System.GetSkinsFolder(); }

HWND CSystemHostEnvironment::GetOwnerWindow() { return m_System.GetOwnerWindow().GetWindowHandle(); }

CIconManager* CSystemHostEnvironment::GetIconManager() { return &m_System.GetIconManager(); }

// The typeIcon argument becomes value1 in CSystem::UpdateFileInfo, so a negative icon is recorded
// as 0.
void CSystemHostEnvironment::UpdateFileInfo(const char* path, const char* typeText, int textPriority, int typeIcon,
                                            int iconPriority, int thirdValue, int thirdPriority) {
  m_System.UpdateFileInfo(path, typeText, textPriority, typeIcon, iconPriority, thirdValue, thirdPriority);
}
