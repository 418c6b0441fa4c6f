// Who answers a file dialog: the presenter on a desktop, else the pushed
// answers and the script of the testing header, else nobody (cancelled).
// Every dialog's end is recorded here for the tests. Any thread.
#pragma once

#include "FileDialog.h"

namespace twl::commdlg {

// 1 chosen (the answer holds its paths), 0 cancelled, -1 not shown. The
// scripted way also asks before a save replaces an existing file.
int AskForChoice(const FileDialogQuestion& question, TWLFILEANSWER& answer);

void RecordDialog(const FileDialogQuestion& question, const TWLFILEANSWER& answer, DWORD filterIndex, bool chosen,
                  DWORD error);

}  // namespace twl::commdlg
