// GetOpenFileNameA and GetSaveFileNameA: the dialog is modal to its owner
// (the owner's top-level window takes no input while it is up) and asks
// whoever answers in place of a user (FileDialogAnswerers.h).
#include <cstdio>

#include "FileDialog.h"
#include "FileDialogAnswerers.h"
#include "twlwin/windowing.h"

namespace twl::commdlg {

namespace {

thread_local DWORD lastError = 0;

const char* KindText(bool save) { return save ? "save" : "open"; }

// The owner is disabled while the dialog is up and active again after,
// with the keyboard focus back where it was: disabling took it away, and
// keys would otherwise reach no window until the user clicked one.
class ModalOwner {
 public:
  explicit ModalOwner(HWND owner) : owner_(owner), focus_(GetFocus()) {
    disabledHere_ = owner_ && !EnableWindow(owner_, FALSE);
  }
  ~ModalOwner() {
    if (!disabledHere_ || !IsWindow(owner_)) return;
    EnableWindow(owner_, TRUE);
    if (!IsWindowVisible(owner_)) return;
    SetActiveWindow(owner_);
    if (!GetFocus() && focus_ && IsWindow(focus_) && IsWindowEnabled(focus_)) SetFocus(focus_);
  }
  ModalOwner(const ModalOwner&) = delete;
  ModalOwner& operator=(const ModalOwner&) = delete;

 private:
  HWND owner_;
  HWND focus_;
  bool disabledHere_ = false;
};

BOOL RunDialog(LPOPENFILENAMEA request, bool save) {
  lastError = 0;
  if (!request) {
    lastError = CDERR_INITIALIZATION;
    return FALSE;
  }
  QuestionOrError read = ReadQuestion(*request, save);
  if (read.error) {
    lastError = read.error;
    return FALSE;
  }
  const FileDialogQuestion& question = read.question;
  TWLFILEANSWER answer;
  int result = 0;
  {
    ModalOwner modal(question.owner);
    result = AskForChoice(question, answer);
  }
  DWORD error = 0;
  if (result < 0) error = CDERR_DIALOGFAILURE;
  if (result > 0) error = WriteChoice(question, answer, *request);
  const bool chosen = result > 0 && error == 0;
  if (!chosen && result == 0)
    std::fprintf(stderr, "[file dialog] %s \"%s\": cancelled\n", KindText(save), question.title.c_str());
  if (error) std::fprintf(stderr, "[file dialog] %s \"%s\": failed (0x%X)\n", KindText(save), question.title.c_str(), error);
  RecordDialog(question, answer, chosen ? request->nFilterIndex : question.filterIndex, chosen, error);
  lastError = error;
  return chosen ? TRUE : FALSE;
}

}  // namespace

}  // namespace twl::commdlg

TWLAPI BOOL GetOpenFileNameA(LPOPENFILENAMEA dialog) { return twl::commdlg::RunDialog(dialog, false); }

TWLAPI BOOL GetSaveFileNameA(LPOPENFILENAMEA dialog) { return twl::commdlg::RunDialog(dialog, true); }

TWLAPI DWORD CommDlgExtendedError(void) { return twl::commdlg::lastError; }
