// The brackets around a skin change and a main window mode change: whoever
// draws with the skin lets go of it first and takes the new one after.
#include "app/ui/SkinLoader.h"
#include "app/ui/UserInterface.h"
#include "display/auxwindow/AuxWindow.h"
#include "display/window/Window.h"
#include "playback/playersystem/PlayerSystem.h"
#include "playback/visualizer/VisualizerSystem.h"
#include "pluginhost/enumeration/FileObjectEnumerationSystem.h"
#include "pluginhost/filters/FileFilterSystem.h"
#include "pluginhost/identifiers/FileIdentifierSystem.h"
#include "pluginhost/viewer/ControlWindowSystem.h"

namespace {

// The aux window manager tells the aux windows itself.
void TellWindows(const CUserInterface& ui, int phase, bool auxToo) {
  for (int index = 0; index < CUserInterface::kMainWindowCount; ++index)
    if (CWindow* window = ui.GetMainWindow(index); window && (auxToo || !window->IsKindOf(&CAuxWindow::ClassRecord)))
      window->OnSkinChange(phase);
}

}  // namespace

void CSkinLoader::BeginSkinChange() {
  if (m_ChangingSkin) return;
  m_ChangingSkin = true;
  TellWindows(m_Ui, 0, false);
  m_Ui.Identifiers().BeginSkinChange();
  m_Ui.Filters().BeginSkinChange();
  m_Ui.Players().BeginSkinChange();
  m_Ui.Visualizers().BeginSkinChange();
  m_Ui.ControlWindows().IncBusyCount();
  m_Ui.ControlWindows().BeginSkinChange();
  m_Ui.Enumeration().BeginSkinChange();
  m_Ui.GetAuxWindowManager().ReleaseSkins();
}

void CSkinLoader::EndSkinChange() {
  if (!m_ChangingSkin) return;
  m_Ui.GetAuxWindowManager().ApplySkins();
  m_Ui.Enumeration().EndSkinChange();
  m_Ui.Players().EndSkinChange();
  m_Ui.Filters().EndSkinChange();
  m_Ui.Visualizers().EndSkinChange();
  m_Ui.ControlWindows().EndSkinChange();
  m_Ui.Identifiers().EndSkinChange();
  TellWindows(m_Ui, 1, false);
  m_Ui.UpdateViewerHook();
  m_ChangingSkin = false;
}

void CSkinLoader::BeginModeChange() {
  TellWindows(m_Ui, 2, true);
  m_Ui.Players().BeginModeChange();
  m_Ui.ControlWindows().BeginMainWindowModeChange();
}

void CSkinLoader::EndModeChange() {
  m_Ui.Players().EndModeChange();
  // The viewer takes the settings of the new kind.
  m_Ui.ControlWindows().EndMainWindowModeChange();
  TellWindows(m_Ui, 3, true);
  m_Ui.UpdateViewerHook();
}
