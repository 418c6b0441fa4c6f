/*
 * Keeps one test callback with its context, which NotifyDialogShown calls with the dialog unless
 * none is set.
 */
#include <atomic>

#include "DialogState.h"
#include "twlwin/testing_user.h"

namespace twl::dialogs {
namespace {

struct Script {
  std::atomic<TWL_DIALOG_SCRIPT> script{nullptr};
  std::atomic<void*> context{nullptr};
};

Script& DialogScript() {
  static auto* script = new Script;
  return *script;
}

}  // namespace

void NotifyDialogShown(HWND dialog) {
  if (TWL_DIALOG_SCRIPT script = DialogScript().script.load()) script(dialog, DialogScript().context.load());
}

}  // namespace twl::dialogs

TWLAPI void TwlTestSetDialogScript(TWL_DIALOG_SCRIPT script, void* context) {
  // Stored first, so a thread that sees the new script also finds its context in place.
  twl::dialogs::DialogScript().context.store(context);
  twl::dialogs::DialogScript().script.store(script);
}
