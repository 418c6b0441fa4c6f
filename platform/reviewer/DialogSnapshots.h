// The dialog texts of a snapshot folder, DIR/dialog-<n>.txt, numbered
// from 1 by one counter per process for every dialog written there (the
// file dialogs a program asks and the dialogs it shows), each appearing
// whole. Thread-safe.
#pragma once

#include <windows.h>

#include <string>

// Writes the next numbered file with the text; its number, or 0 (and the
// number is still used) when the file could not be written.
int WriteDialogSnapshot(const std::string& folder, const std::string& text);

// A dialog shown on the screen as text: "dialog X Y W H" (its screen
// rectangle), then a line per control in the template's order,
// "ID X Y W H FLAGS TEXT": the screen rectangle, FLAGS "e" (enabled) or
// "d", then "c" for a checked check box and "h" for a hidden control;
// TEXT the window text with line breaks as "\n", the chosen entry of a
// combo box, the position of a progress bar. A control without an id
// shows 65535.
std::string DescribeDialog(HWND dialog);
