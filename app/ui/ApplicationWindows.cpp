#include "app/ui/ApplicationWindows.h"

#include "app/command/CommandBlock.h"

namespace {

// The owner window of a program without application windows: there is no
// window, so the commands handed to it are freed, as an owner window
// without its window frees them.
class CPlainOwnerWindow final : public COwnerWindow {
 public:
  void Create(INT) override {}
  bool Destroy() override { return false; }
  void PostCommands(CommandBlock* block) override { delete block; }
  void PostHeldCommands() override {}
  void GiveUpPendingCommands() override {}
  void Show(bool) override {}
  void EnableSystemMenu(bool) override {}
  void SetText(const char*) override {}
  void SetViewer(CControlWindowSystem*) override {}
  HWND GetWindowHandle() const override { return nullptr; }
  HWND GetChildWindowHandle() const override { return nullptr; }
};

class CPlainApplicationWindows final : public CApplicationWindows {
 public:
  const MainWindowMaker& GetMainWindowMaker(int) override {
    static constexpr MainWindowMaker kNoMaker = {"", nullptr};
    return kNoMaker;
  }
  std::unique_ptr<COwnerWindow> MakeOwnerWindow(CSystem&) override { return std::make_unique<CPlainOwnerWindow>(); }
};

}  // namespace

CApplicationWindows& PlainApplicationWindows() {
  static CPlainApplicationWindows windows;
  return windows;
}
