// A file dialog of the model shown as a real Qt file dialog: its title,
// filters (the preselected one chosen), proposed name, folder and default
// extension, window-modal to the owner's real window when it has one. The
// choice goes to `done` once: the absolute paths chosen and the filter in
// use (counted from 1), or no paths when the user cancelled or the dialog
// was deleted unanswered. Returns the dialog on show, which the caller may
// delete to end it. Qt thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <twlwin/filedialogs.h>

class QFileDialog;
class QWindow;

namespace twl::qt {

using FileDialogDone = std::function<void(const std::vector<std::string>& paths, DWORD filterIndex)>;

QFileDialog* ShowModelFileDialog(const TWLFILEDIALOG& dialog, QWindow* owner, FileDialogDone done);

}  // namespace twl::qt
