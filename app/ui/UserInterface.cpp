#include "app/ui/UserInterface.h"

#include <atomic>

#include "app/core/MessageLoop.h"
#include "app/core/System.h"
#include "display/window/Window.h"
#include "display/window/WindowHost.h"
#include "foundation/runtime/Error.h"
#include "playback/playersystem/PlayerSystem.h"
#include "pluginhost/hostapi/HostEnvironment.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CUserInterface, CTypedObject)

CUserInterface::CUserInterface() {
  // "No for all windows" of a first-use question clears the main windows' flags.
  CWindow::SetMainWindowNames([] { return GetUserInterface().GetMainWindowNames(); });
}

CUserInterface::~CUserInterface() {
  DestroyAcceleratorTable();
  ExitDisplay();
}

// A user interface driven without a system is a fault of its driver; the
// error names it rather than reading through a null part.
CSystem& CUserInterface::System() const {
  if (!m_Parts.system)
    ThrowError<CError>("Program error", "The user interface was used before it was handed its system.");
  return *m_Parts.system;
}

void CUserInterface::LoadKeyBindings() { LoadKeyBindings(System().GetProgramFolder().c_str()); }

namespace {

// Installed and removed on the user-interface thread, while no plug-in
// thread runs; read from any.
std::atomic<CUserInterface*> installedUserInterface{nullptr};

}  // namespace

CUserInterface& GetUserInterface() {
  CUserInterface* installed = installedUserInterface.load();
  if (!installed) ThrowError<CError>("Program error", "The user interface was used before its owner made it.");
  return *installed;
}

CUserInterface* InstallUserInterface(CUserInterface* userInterface) {
  return installedUserInterface.exchange(userInterface);
}

namespace {

// The display layer's windows reach the user interface through this host.
// It is installed while the program's modules load and asks for the user
// interface only when a window calls, so that no window ever sees the
// plain host of a program that has one.
class CUserInterfaceWindowHost final : public CWindowHost {
 public:
  CUserInterfaceWindowHost() { SetWindowHost(this); }
  CDDSkin& GetDDSkin() override { return GetUserInterface().GetDDSkin(); }
  int GetMode() override { return GetUserInterface().GetMode(); }
  CAuxWindowManager& GetAuxWindowManager() override { return GetUserInterface().GetAuxWindowManager(); }
  HBRUSH GetBrush(int index) override { return GetUserInterface().GetBrush(index); }
  HBRUSH GetTooltipBackgroundBrush() override { return GetUserInterface().GetTooltipBackgroundBrush(); }
  HBRUSH GetTooltipBorderBrush() override { return GetUserInterface().GetTooltipBorderBrush(); }
  HFONT GetControlFont() override { return GetUserInterface().GetControlFont(0); }
  // Without a system there is no icon list, and no deferred sends to deliver.
  HIMAGELIST GetSmallIconList() override {
    CSystem* system = GetUserInterface().GetParts().system;
    return system ? system->GetIconManager().GetImageList() : nullptr;
  }
  bool IsFullScreenActiveOrLeaving() override { return !GetUserInterface().IsFullScreenInactive(); }
  int BeginModal(CAuxWindow* window) override { return GetUserInterface().BeginModal(window); }
  bool EndModal(CAuxWindow* window) override { return GetUserInterface().EndModal(window); }
  BOOL PumpMessage() override {
    CUserInterface& ui = GetUserInterface();
    return ::PumpMessage(&ui, ui.GetParts().system);
  }
  HWND GetOwnerWindow() override { return GetHostEnvironment().GetOwnerWindow(); }
};

CUserInterfaceWindowHost theWindowHost;

}  // namespace
