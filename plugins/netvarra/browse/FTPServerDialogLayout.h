// Where the "Server properties" dialog puts its labels, edit fields, the
// "Anonymous Login" check box and the "OK" and "Cancel" buttons, worked
// out from the skin's frame and the sizes of its fonts. Coordinates are
// the window's, the frame included.
#pragma once

#include <windows.h>

#include <array>

struct FTPServerDialogMetrics {
  RECT frame{};                // the frame's widths: left, top, right, bottom
  int labelWidth = 1;          // the widest label text (1 without the font)
  int labelHeight = 1;         // the label font's height (1 without it)
  bool buttonFonts = false;    // all four button fonts were there
  int buttonFontHeight = 0;    // the greatest of their heights
  int checkTextWidth = 0;      // the greatest width of "Anonymous Login"
  int buttonTextWidth = 0;     // the greatest width of "OK" and "Cancel"
  int editTextHeight = -1;     // the printable characters' height in a field; -1: not measured
};

struct FTPServerDialogLayout {
  int width = 0;
  int height = 0;
  // Name, host, user name, password, alias.
  std::array<RECT, 5> labels{};
  std::array<RECT, 5> edits{};
  bool hasButtons = false;  // check box and buttons are made only with all button fonts
  RECT check{};
  RECT ok{};
  RECT cancel{};
};

FTPServerDialogLayout LayOutFTPServerDialog(const FTPServerDialogMetrics& metrics);
