// The text form of a dialog template, one statement a line (# starts a
// comment):
//   dialog X Y W H STYLE...        the frame, in dialog units
//   font POINTS "FACE"
//   caption "TEXT"
//   control CLASS ID "TEXT" X Y W H STYLE...
// in tab order. ID is a number, or - for a control without one (65535).
// STYLE words are window, dialog and control style names (WS_TABSTOP,
// DS_MODALFRAME, BS_DEFPUSHBUTTON, ...), extended style names (WS_EX_...)
// or hexadecimal numbers (0x0080); a control is a visible child unless a
// word ~WS_VISIBLE takes the visibility away. Throws std::runtime_error
// with "line N: reason".
#pragma once

#include <string>

#include "platform/resources/DialogFormat.h"

namespace rescomp {

twl::resources::DialogTemplate ParseDialogText(const std::string& text);

}  // namespace rescomp
