// The data system, the viewer, the visualizers and the players started
// with a folder's plug-ins as the player starts them, and ended in the
// player's order, for the twltool commands that run plug-in objects. A hidden window of the
// tool's owns what players open, DirectSound's cooperative level among it.
//
// Threading: the thread that runs the command.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/program/Program.h"
#include "pluginhost/hostapi/HostEnvironment.h"
#include "pluginhost/loading/PlugInLoader.h"
#include "pluginhost/players/PlayerSystemConnection.h"
#include "pluginhost/visualizers/PlugInVisualizerDiscovery.h"

class CPlayerSystem;

namespace twltool {

class PlugInSystemsStart {
 public:
  // An empty folder loads no plug-ins. `preparePlayers` runs on the player
  // system just before its Init (its last playlist's settings).
  PlugInSystemsStart(CUserInterface& ui, const std::string& folder,
                     const std::function<void(CPlayerSystem&)>& preparePlayers);
  ~PlugInSystemsStart();
  PlugInSystemsStart(const PlugInSystemsStart&) = delete;
  PlugInSystemsStart& operator=(const PlugInSystemsStart&) = delete;

  // The folder's plug-ins, for the systems a command starts beside these.
  CPlugInManager& GetManager() { return m_Loader.GetManager(); }
  CPlayerSystem& Players() { return m_Program.Players(); }
  // The program's system, which the windows a command makes are handed.
  CSystem& System() { return m_Program.System(); }
  // The program's records, which the players' entries and the listings use.
  InfoDataBases& Infos() { return m_Program.Infos(); }
  // The tool's environment: the host slots and the user interface's
  // windows answer from it while the systems run.
  CHostEnvironment& Environment() { return m_Environment; }
  // The program's enumeration system, which the host's refresh slots
  // reach; a command that lists folders starts it.
  CFileObjectEnumerationSystem& Enumeration() { return m_Program.Enumeration(); }

 private:
  class OwnedEnvironment : public CHostEnvironment {
   public:
    OwnedEnvironment();
    ~OwnedEnvironment() override;
    HWND GetOwnerWindow() override { return m_Owner; }

   private:
    HWND m_Owner;
  };

  // The systems the program object owns, handed to the others as twl
  // hands them.
  CProgram m_Program;
  OwnedEnvironment m_Environment;
  CPlugInLoader m_Loader;
  CPlugInVisualizerDiscovery m_VisualizerDiscovery;
  std::optional<CPlayerSystemConnection> m_PlayerConnection;
};

}  // namespace twltool
