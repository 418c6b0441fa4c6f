/*
 * Shows the update announcement as a message box with three buttons and returns the choice. Run
 * makes the box, runs its modal loop and destroys it; during the loop OnControlClicked sees each
 * click first and holds back a skip until a second box has confirmed it. The order of the buttons
 * has to match the values of Result, since both the answer and the test for a skip rest on it.
 */
#include "app/update/UpdateDialog.h"

#include <string>
#include <vector>

#include "display/controls/DDControl.h"
#include "foundation/appcore/ProductName.h"
#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Placeholder.h"

TWL_IMPLEMENT_CLASS(CUpdateDialog, CAuxMessageBox)

namespace {

// Closing the question in another way than by Yes counts as No.
bool ReallySkip(CWindowHost& host, HWND owner) {
  const CStr text = LocalText("CUpdateDialog.AskSkipUpdate.Text",
                              "Do you really NOT want to update?\n\nIf you click on the \"Yes\" button you will not be "
                              "asked to update to this version anymore. However, you will be asked again, if an even "
                              "newer version becomes available. (If you want to completely disable update checking, "
                              "you can do so in the Options Window).\n\nSkip this update?");
  return AuxMessageBox(host, owner, text.c_str(),
                       LocalText("CUpdateDialog.AskSkipUpdate.Caption", "Really skip?").c_str(),
                       MB_YESNO | MB_ICONQUESTION) == IDYES;
}

}  // namespace

int CUpdateDialog::Run(HWND owner, const char* description) {
  // The buttons' texts are not localised.
  const std::vector<std::string> buttons = {"Remind me later", "Go to update page", "Skip this update"};
  const CStr text = LocalText("CUpdateDialog.UpdateAvailable", "An update is available:") + "\n\n" + description;
  const CStr caption =
      ReplacePlaceholder(LocalText("CUpdateDialog.Caption", "%PLAYER% - Update Available"), {"%PLAYER%", kProductName});
  // The default and the Escape answer are given as button positions: 1 is the second button, 0 the
  // first.
  Create(owner, caption.c_str(), text.c_str(), buttons, LoadIconA(nullptr, IDI_INFORMATION), kGoToPage, kRemindLater,
         -1, 0);
  SetUnseenAnswers({}, MB_ICONINFORMATION);
  const int result = DoModal(false, false, false);
  // The result is already in a local, so the window can go before it is returned.
  Destroy();
  return result;
}

void CUpdateDialog::OnControlClicked(CDDControl* control) {
  // Ids run on from kFirstButtonId, so the third button gives 2, kSkip. Returning without the base
  // class's handling leaves the box open for another choice.
  if (control->GetId() - kFirstButtonId == kSkip && !ReallySkip(GetHost(), GetWindowHandle())) return;
  CAuxMessageBox::OnControlClicked(control);
}
