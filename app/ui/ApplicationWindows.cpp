#include "app/ui/ApplicationWindows.h"

#include "app/command/CommandBlock.h"

namespace {

CApplicationWindows* installedWindows = nullptr;

// The owner window of a program without application windows: there is no
// window, so the commands handed to it are freed, as an owner window
// without its window frees them.
class CPlainOwnerWindow final : public COwnerWindow {
 public:
  void Create(INT) override {}
  bool Destroy() override { return false; }
  void PostCommands(CommandBlock* block) override { delete block; }
  void Show(bool) override {}
  void EnableSystemMenu(bool) override {}
  void SetText(const char*) override {}
  void SetViewer(CControlWindowSystem*) override {}
  HWND GetWindowHandle() const override { return nullptr; }
  HWND GetChildWindowHandle() const override { return nullptr; }
};

}  // namespace

void SetApplicationWindows(CApplicationWindows* windows) { installedWindows = windows; }

const MainWindowMaker& GetMainWindowMaker(int index) {
  static constexpr MainWindowMaker kNoMaker = {"", nullptr};
  return installedWindows ? installedWindows->GetMainWindowMaker(index) : kNoMaker;
}

std::unique_ptr<COwnerWindow> MakeOwnerWindow(CSystem& system) {
  if (installedWindows) return installedWindows->MakeOwnerWindow(system);
  return std::make_unique<CPlainOwnerWindow>();
}
