#include "app/pluginlink/UserInterfaceForPlugIns.h"

#include "app/ui/UserInterface.h"
#include "pluginhost/hostapi/HostUserInterface.h"

namespace {

class CUserInterfaceForPlugIns : public CHostUserInterface {
 public:
  explicit CUserInterfaceForPlugIns(CUserInterface& userInterface) : m_UserInterface(userInterface) {}

  HWND GetCommandWindow() override { return m_UserInterface.GetMessageWindowHandle(); }

 private:
  CUserInterface& m_UserInterface;
};

CUserInterfaceForPlugIns* installed = nullptr;

}  // namespace

void InstallUserInterfaceForPlugIns(CUserInterface& userInterface) {
  RemoveUserInterfaceForPlugIns();
  installed = new CUserInterfaceForPlugIns(userInterface);
  SetHostUserInterface(installed);
}

void RemoveUserInterfaceForPlugIns() noexcept {
  if (!installed) return;
  SetHostUserInterface(nullptr);
  delete installed;
  installed = nullptr;
}
