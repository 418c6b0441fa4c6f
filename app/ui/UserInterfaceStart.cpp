// The user interface's whole start and shut-down: the control font and
// cursor, the built-in skin's bytes, the display, the skin, the main
// windows, the key bindings and key events, and their undoing in the
// reverse order.
#include "app/core/System.h"
#include "app/pluginlink/UserInterfaceForPlugIns.h"
#include "app/ui/UserInterface.h"
#include "display/window/Window.h"
#include "foundation/appcore/StepTiming.h"
#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Error.h"

namespace {

constexpr WORD kCursorResource = 130;

template <class Step>
void TimedStartStep(const char* label, Step step) {
  TimedStep timed(label);
  step();
}

HMODULE ProgramModule(const CSystem& system) {
  HINSTANCE instance = system.GetInstance();
  return instance ? instance : GetModuleHandleA(nullptr);
}

}  // namespace

void CUserInterface::Init() {
  try {
    m_Cursor = LoadCursorA(ProgramModule(m_Systems.system), MAKEINTRESOURCEA(kCursorResource));
    m_SkinLoader.FindDefaultSkinData();

    TimedStartStep("UI - create control font", [&] { m_WindowHost.CreateControlFont(); });
    m_DisplayPart.InitDisplay();
    TimedStartStep("UI - init skin", [&] { InitSkin(); });
    TimedStartStep("UI - create windows", [&] { CreateWindows(); });
    m_PlayerNotices.Connect();
    TimedStartStep("UI - init triggers", [&] { LoadKeyBindings(); });
    // The plug-ins, loaded after this start, make their triggers and key
    // listeners through these slots: they need the key bindings' file
    // open. Exit takes them away before the bindings close.
    InstallUserInterfaceForPlugIns(m_DisplayPart, m_WindowParts);
    TimedStartStep("UI - init key events", [&] { InitKeyEvents(); });
    // A table that cannot be made is logged; the program runs without it.
    TimedStartStep("UI - init accelerators", [&] { CreateAcceleratorTable(); });
    // From here the commands and the owner window's notifications act.
    m_Systems.system.SetUserInterfaceLink(this);
  } catch (CError*) {
    Exit();
    throw;
  }
}

void CUserInterface::Exit() noexcept {
  if (m_Systems.system.GetUserInterfaceLink() == this) m_Systems.system.SetUserInterfaceLink(nullptr);
  RemoveUserInterfaceForPlugIns();
  ExitKeyEvents();
  ReleaseKeyBindings();
  DestroyAcceleratorTable();
  m_PlayerNotices.Disconnect();
  DestroyWindows();
  ExitSkin();
  m_DisplayPart.ExitDisplay();
  m_WindowHost.DestroyControlFont();
  // The cursor is a shared resource of the program: only forgotten.
  m_Cursor = nullptr;
  m_SkinLoader.ForgetDefaultSkinData();
}

void CUserInterface::CreateWindows() {
  m_MainWindowSet.CreateWindows(m_Systems.windows, m_WindowParts, m_Systems.system.GetOwnerWindow().GetWindowHandle());
  for (CWindow* window : m_MainWindowSet.GetWindows())
    if (window) window->GetTooltips().EnableAll(m_TooltipsEnabled);
  // A start with -m comes up minimized.
  if (CWindow* main = m_MainWindowSet.GetMainWindow(0); main && IsMinimized()) main->Minimize(IsMinimizedToTray());
}

void CUserInterface::DestroyWindows() noexcept {
  m_MainWindowSet.DestroyWindows();
  m_ModalWindows.GetAuxWindowManager().DestroyAll(true);
}
