// CAboutWindow: the about box, a skinned message box with the product's
// name, version, maker, developer and licence lines and two buttons,
// "Visit Website" (which opens the maker's web page) and "Close". It keeps
// no data of its own. Threading: the user-interface thread.
#pragma once

#include <windows.h>

#include "foundation/runtime/Str.h"
#include "foundation/runtime/TypedObject.h"

class CAuxMessageBox;
class CWindowHost;

class CAboutWindow : public CTypedObject {
  TWL_DECLARE_CLASS(CAboutWindow)
 public:
  static constexpr int kVisitWebsiteButton = 0;
  static constexpr int kCloseButton = 1;
  // The maker's web page the first button opens (of the user interface's list).
  static constexpr int kWebsitePage = 3;

  // Shows the box modally over `parent`, with the program's `version`, and
  // acts on the answer; an error on the way is logged and the box is gone.
  static void Show(CWindowHost& host, HWND parent, const CStr& version);

  // The parts of Show, for a driver that looks at the box before answering:
  // the box made and laid out over `parent` (throws a CError), and what an
  // answer does (the button's index; -1 for none).
  static void CreateBox(CAuxMessageBox& box, HWND parent, const CStr& version);
  static void ActOnAnswer(int answer);

  // The box's text and caption as they are shown.
  static CStr GetText(const CStr& version);
  static CStr GetCaption();
};
