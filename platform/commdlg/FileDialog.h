// One file dialog as the layer keeps it while it is up: the program's
// question read out of its OPENFILENAMEA (texts copied, the filter list
// checked), and the answer the presenter or a script gives. A dialog lives
// on the thread that asked; nothing here is shared.
#pragma once

#include <string>
#include <vector>

#include "twlwin/filedialogs.h"

struct TWLFILEANSWER {
  std::vector<std::string> paths;
  DWORD filterIndex = 0;  // 0: the preselected filter stays
};

namespace twl::commdlg {

struct FileDialogQuestion {
  bool save = false;
  HWND owner = nullptr;  // top-level
  std::string title;
  std::string filters;  // pairs, each text ended by '\0', the list by a further '\0'
  int filterCount = 0;
  DWORD filterIndex = 0;
  std::string file;
  std::string folder;
  std::string defaultExtension;
  DWORD flags = 0;

  // The C view handed to presenters and scripts; valid while this lives.
  TWLFILEDIALOG View() const;
};

// Reads the program's request; fails with the extended error code when the
// structure cannot be used (wrong size, no file buffer, unknown owner).
struct QuestionOrError {
  FileDialogQuestion question;
  DWORD error = 0;
};
QuestionOrError ReadQuestion(const OPENFILENAMEA& request, bool save);

// The question's text form (TwlDescribeFileDialog).
std::string DescribeQuestion(const TWLFILEDIALOG& dialog);

// Writes the chosen paths into the program's buffer as the dialog hands
// them back, with nFileOffset, nFileExtension and nFilterIndex; answers 0
// or the extended error (FNERR_BUFFERTOOSMALL, FNERR_INVALIDFILENAME), in
// which case only the size a small buffer needs is written.
DWORD WriteChoice(const FileDialogQuestion& question, const TWLFILEANSWER& answer, OPENFILENAMEA& request);

// The full path of a chosen name as the dialog sees it: relative names are
// taken from the dialog's folder (else the current one), and a saved name
// without extension gets the default extension.
std::string CompletePath(const FileDialogQuestion& question, const std::string& chosen);

}  // namespace twl::commdlg
