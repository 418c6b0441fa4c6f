// One line of the reviewer's input to a running program (TWL_INPUT):
//   click X Y [ctrl] [alt] [shift]
//                   a left click at a screen point, the modifier keys
//                   named held down during it
//   rclick X Y [ctrl] [alt] [shift]
//                   a right click, the same way
//   dblclick X Y [ctrl] [alt] [shift]
//                   a left double click, the same way
//   move X Y        the pointer to a screen point, no button pressed
//   drag X1 Y1 X2 Y2 [ctrl] [alt] [shift]
//                   the left button pressed at the first point, the
//                   pointer moved to the second in steps of at most 8
//                   pixels and the button released there, the modifier
//                   keys named held throughout
//   drop X Y PATH...  files and folders dropped at a screen point as a
//                   file manager drops them (a path holding blanks in
//                   double quotes)
//   dropurl X Y URL one URL dropped at a screen point as a link
//   menu ID|none    the answer for the next tracked menu
//   tray MSG        a mouse event over the tray icon: mousemove,
//                   lbuttondown, lbuttonup, lbuttondblclk, rbuttondown,
//                   rbuttonup, rbuttondblclk
//   snap            a snapshot, as SIGUSR1 asks for one
//   activate        the program's taskbar button clicked: the window that
//                   carries it is activated, as the desktop activates it
//   deactivate      another program takes the focus: the program's active
//                   window loses it, and the program is no longer active
//   boxes show|answer  skinned message boxes from now on wait for the
//                   input's clicks and keys as on a desktop, or (again)
//                   are answered at once by their default
//   file PATH...    the answer for the next file dialog: the paths chosen
//                   (a path holding blanks in double quotes); "file none"
//                   cancels it
//   key KEYTEXT     a key pressed and released with modifiers held: a
//                   hotkey text as in Keys.ini ("Ctrl+P", "alt+f4",
//                   "PageUp+@hold" for one repeat), of one key up to 255
//   type TEXT       the rest of the line typed into the window with the
//                   focus, key by key as a keyboard does (letters,
//                   digits, the shifted digits and blanks)
// Words are separated by blanks or tabs; numbers are decimal (a screen
// point may be negative, an id is 1 to 65535). Anything else is no input;
// so is a "key" line while no program installed the reader of its key
// texts (SetKeyTextReader). Shared by the programs that take reviewers'
// input; pure but for the installed reader, any thread.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Modifier keys of a click or key line.
constexpr DWORD kInputCtrl = 1;
constexpr DWORD kInputAlt = 2;
constexpr DWORD kInputShift = 4;
constexpr DWORD kInputHold = 8;  // a key held long enough to repeat once

// Reads a key text ("Ctrl+P"): its key and modifiers (kInput...); false
// for a text that names no key.
using KeyTextReader = bool (*)(const char* text, UINT& key, DWORD& modifiers);
void SetKeyTextReader(KeyTextReader reader);

struct InputLine {
  enum class Kind {
    kClick, kRightClick, kDoubleClick, kMenu, kTray, kSnap, kKey, kMove, kType, kFile, kBoxes, kDrag, kDrop, kDropUrl,
    kActivate, kDeactivate
  };
  Kind kind = Kind::kSnap;
  int x = 0;
  int y = 0;
  int toX = 0;  // where a drag ends
  int toY = 0;
  UINT value = 0;  // the menu id (0: dismiss), the tray's mouse message, the key, or 1 to show boxes
  DWORD modifiers = 0;  // of a key or a click: kInputCtrl, Alt, Shift (and hold for a key)
  std::string text;     // what is typed, or the URL dropped
  std::vector<std::string> paths;  // of a file answer (none: cancel), or dropped
};

std::optional<InputLine> ParseInputLine(std::string_view line);
