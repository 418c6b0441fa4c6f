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
  if (CFileIdentifierSystem* identifiers = m_Ui.GetParts().identifiers) identifiers->BeginSkinChange();
  if (CFileFilterSystem* filters = m_Ui.GetParts().filters) filters->BeginSkinChange();
  if (CPlayerSystem* players = m_Ui.GetParts().players) players->BeginSkinChange();
  if (CVisualizerSystem* visualizers = m_Ui.GetParts().visualizers) visualizers->BeginSkinChange();
  if (CControlWindowSystem* viewer = m_Ui.GetParts().controlWindows) {
    viewer->IncBusyCount();
    viewer->BeginSkinChange();
  }
  if (CFileObjectEnumerationSystem* enumeration = m_Ui.GetParts().enumeration) enumeration->BeginSkinChange();
  m_Ui.GetAuxWindowManager().ReleaseSkins();
}

void CSkinLoader::EndSkinChange() {
  if (!m_ChangingSkin) return;
  m_Ui.GetAuxWindowManager().ApplySkins();
  if (CFileObjectEnumerationSystem* enumeration = m_Ui.GetParts().enumeration) enumeration->EndSkinChange();
  if (CPlayerSystem* players = m_Ui.GetParts().players) players->EndSkinChange();
  if (CFileFilterSystem* filters = m_Ui.GetParts().filters) filters->EndSkinChange();
  if (CVisualizerSystem* visualizers = m_Ui.GetParts().visualizers) visualizers->EndSkinChange();
  if (CControlWindowSystem* viewer = m_Ui.GetParts().controlWindows) viewer->EndSkinChange();
  if (CFileIdentifierSystem* identifiers = m_Ui.GetParts().identifiers) identifiers->EndSkinChange();
  TellWindows(m_Ui, 1, false);
  m_Ui.UpdateViewerHook();
  m_ChangingSkin = false;
}

void CSkinLoader::BeginModeChange() {
  TellWindows(m_Ui, 2, true);
  if (CPlayerSystem* players = m_Ui.GetParts().players) players->BeginModeChange();
  if (CControlWindowSystem* viewer = m_Ui.GetParts().controlWindows) viewer->BeginMainWindowModeChange();
}

void CSkinLoader::EndModeChange() {
  if (CPlayerSystem* players = m_Ui.GetParts().players) players->EndModeChange();
  // The viewer takes the settings of the new kind.
  if (CControlWindowSystem* viewer = m_Ui.GetParts().controlWindows) viewer->EndMainWindowModeChange();
  TellWindows(m_Ui, 3, true);
  m_Ui.UpdateViewerHook();
}
