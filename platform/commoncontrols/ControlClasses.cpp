/*
 * Registers one window class per control when the library loads, so that creating a window by a
 * class name reaches the matching procedure. Each procedure comes from a getter defined beside its
 * control.
 */
#include "ControlClasses.h"

#include "twlwin/controls.h"

namespace twl::controls {
namespace {

void Register(const char* name, WNDPROC proc, UINT style) {
  WNDCLASSA cls{};
  cls.style = style;
  cls.lpfnWndProc = proc;
  cls.lpszClassName = name;
  RegisterClassA(&cls);
}

// Like the system's own classes, the controls exist before any program
// code runs.
__attribute__((constructor)) void RegisterControlClasses() {
  // Without CS_DBLCLKS a second quick click arrives as another WM_LBUTTONDOWN, and the edit's
  // double-click word selection would never run.
  Register(WC_BUTTONA, ButtonWindowProc(), CS_DBLCLKS);
  Register(WC_STATICA, StaticWindowProc(), 0);
  Register(WC_EDITA, EditWindowProc(), CS_DBLCLKS);
  Register(WC_LISTVIEWA, ListViewWindowProc(), CS_DBLCLKS);
  Register(WC_LISTBOXA, ListBoxWindowProc(), CS_DBLCLKS);
  Register(WC_COMBOLBOXA, ListBoxWindowProc(), CS_DBLCLKS);
  Register(WC_TREEVIEWA, TreeViewWindowProc(), CS_DBLCLKS);
  Register(WC_COMBOBOXA, ComboBoxWindowProc(), CS_DBLCLKS);
  Register(WC_HEADERA, HeaderWindowProc(), 0);
  Register(WC_SCROLLBARA, ScrollBarWindowProc(), CS_DBLCLKS);
  Register(PROGRESS_CLASSA, ProgressBarWindowProc(), 0);
}

}  // namespace
}  // namespace twl::controls
