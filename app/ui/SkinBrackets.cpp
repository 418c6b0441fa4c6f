// The brackets around a skin change and a main window mode change: whoever
// draws with the skin lets go of it first and takes the new one after.
#include "app/ui/SkinLoader.h"
#include "app/ui/MainWindowRequests.h"
#include "app/ui/MainWindowSet.h"
#include "app/ui/ModalWindows.h"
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
void TellWindows(const CMainWindowSet& windows, int phase, bool auxToo) {
  for (CWindow* window : windows.GetWindows())
    if (window && (auxToo || !window->IsKindOf(&CAuxWindow::ClassRecord))) window->OnSkinChange(phase);
}

}  // namespace

void CSkinLoader::BeginSkinChange() {
  if (m_ChangingSkin) return;
  m_ChangingSkin = true;
  TellWindows(m_Windows, 0, false);
  m_Systems.identifiers.BeginSkinChange();
  m_Systems.filters.BeginSkinChange();
  m_Systems.players.BeginSkinChange();
  m_Systems.visualizers.BeginSkinChange();
  m_Systems.controlWindows.IncBusyCount();
  m_Systems.controlWindows.BeginSkinChange();
  m_Systems.enumeration.BeginSkinChange();
  m_Modal.GetAuxWindowManager().ReleaseSkins();
}

void CSkinLoader::EndSkinChange() {
  if (!m_ChangingSkin) return;
  m_Modal.GetAuxWindowManager().ApplySkins();
  m_Systems.enumeration.EndSkinChange();
  m_Systems.players.EndSkinChange();
  m_Systems.filters.EndSkinChange();
  m_Systems.visualizers.EndSkinChange();
  m_Systems.controlWindows.EndSkinChange();
  m_Systems.identifiers.EndSkinChange();
  TellWindows(m_Windows, 1, false);
  m_Requests.UpdateViewerHook();
  m_ChangingSkin = false;
}

void CSkinLoader::BeginModeChange() {
  TellWindows(m_Windows, 2, true);
  m_Systems.players.BeginModeChange();
  m_Systems.controlWindows.BeginMainWindowModeChange();
}

void CSkinLoader::EndModeChange() {
  m_Systems.players.EndModeChange();
  // The viewer takes the settings of the new kind.
  m_Systems.controlWindows.EndMainWindowModeChange();
  TellWindows(m_Windows, 3, true);
  m_Requests.UpdateViewerHook();
}
