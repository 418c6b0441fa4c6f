// CWindowHost: what the display layer's windows ask of the user interface
// above them: the drawable skin and the user-interface mode it is shown
// in, the display state and surfaces while the display is up, the aux
// windows with
// their modal stack, the skin's background brushes, the message pump of modal loops and the hidden window that owns
// the program's windows. Every window is handed the host it asks when it is
// made: the user interface's own, or for windows without a user interface
// (tools, tests) a CPlainWindowHost (PlainWindowHost.h). The plain answers
// below hold unless a host overrides them: mode 0, no brushes, no owner, no
// full screen, and a pump that only translates and dispatches.
//
// Threading: the user-interface thread.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class CAuxWindow;
class CAuxWindowManager;
class CDDSkin;
class CDisplayState;
class CDisplaySurfaces;

class CWindowHost {
 public:
  virtual CDDSkin& GetDDSkin() = 0;
  virtual int GetMode() { return 0; }
  virtual CAuxWindowManager& GetAuxWindowManager() = 0;
  // One of the five skin backgrounds; null when the index is outside them.
  virtual HBRUSH GetBrush(int index) { return nullptr; }
  // Pushes the window onto the modal stack; answers the stack's depth.
  virtual int BeginModal(CAuxWindow* window);
  // False when the window was not modal.
  virtual bool EndModal(CAuxWindow* window);
  // Takes one message as the program's own loop does; answers what
  // GetMessageA answered.
  virtual BOOL PumpMessage();
  // Null when none.
  virtual HWND GetOwnerWindow() { return nullptr; }
  // The tooltips' brushes (skin colours "TooltipBackground" and
  // "TooltipBorder"), owned by the host; null when it has none.
  virtual HBRUSH GetTooltipBackgroundBrush() { return nullptr; }
  virtual HBRUSH GetTooltipBorderBrush() { return nullptr; }
  // The program's shared list of 16 x 16 icons; null when it has none.
  virtual HIMAGELIST GetSmallIconList() { return nullptr; }
  // The font of the program's controls; null: the system's.
  virtual HFONT GetControlFont() { return nullptr; }
  // True while a view is full screen or its leave is still pending; no
  // tooltip shows then.
  virtual bool IsFullScreenActiveOrLeaving() { return false; }
  // The display state while the display is up; null otherwise (and for a
  // host without a display), when nothing is drawn through DirectDraw.
  virtual CDisplayState* FindDisplayState() { return nullptr; }
  // The display's surfaces while the display is up; null otherwise.
  virtual CDisplaySurfaces* FindDisplaySurfaces() { return nullptr; }
  // The names of the program's main windows that exist, whose flags a
  // first-use question's "No for all windows" clears; none by default.
  virtual std::vector<std::string> GetMainWindowNames() { return {}; }

 protected:
  ~CWindowHost() = default;
};
