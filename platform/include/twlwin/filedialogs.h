// What a file dialog asks, and how the one who answers it in place of a
// user gives the choice: the presenter on a desktop (twlwin/presenter.h)
// or a test script (twlwin/testing_desktop.h). Not included by windows.h.
#pragma once

#include "commdlg.h"

// The question, as the program put it; texts are never null ("" when the
// program gave none). `filters` is the program's list of pairs, checked:
// each pair has both texts, the list ends with an empty description.
typedef struct TWLFILEDIALOG {
  BOOL save;        // a save dialog, else an open dialog
  HWND owner;       // the owner's top-level window, or null
  LPCSTR title;
  LPCSTR filters;
  DWORD filterIndex;  // the pair preselected, from 1 (0 when there are none)
  LPCSTR file;        // the name proposed
  LPCSTR folder;      // the folder to start in ("": the current one)
  LPCSTR defaultExtension;
  DWORD flags;  // OFN_ flags as given
} TWLFILEDIALOG;

// The choice, filled by the one who answers before it returns: each path
// chosen in order (absolute, or relative to the dialog's folder), and the
// filter in use when the user chose when it is not the preselected one.
typedef struct TWLFILEANSWER TWLFILEANSWER;
TWLAPI void TwlFileAnswerAddPath(TWLFILEANSWER* answer, LPCSTR path);
TWLAPI void TwlFileAnswerSetFilter(TWLFILEANSWER* answer, DWORD filterIndex);

// Answers 1 when the user chose (at least one path added), 0 when the
// dialog was cancelled, -1 when it could not be shown. Runs on the thread
// that asked, with no lock of the layer held.
typedef int(CALLBACK* TWLFILEDIALOGANSWERER)(const TWLFILEDIALOG* dialog, TWLFILEANSWER* answer, void* context);

// The question in the text form a reviewer's snapshot shows, one line each:
//   kind open|save
//   title TEXT
//   filter DESCRIPTION<TAB>PATTERN      one per pair, in order
//   file TEXT                           the name proposed
//   folder TEXT
//   defext EXT
// An empty text leaves the word alone on its line. Answers the length of
// the text; the buffer gets as much as fits, always terminated.
TWLAPI DWORD TwlDescribeFileDialog(const TWLFILEDIALOG* dialog, LPSTR buffer, DWORD size);
