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

class CPlayerSystem;

namespace twltool {

class PlugInSystemsStart {
 public:
  // The program object alone, made with the tool's environment and
  // loader, for a command that prepares its user interface before the
  // plug-ins load; Start brings the systems up.
  PlugInSystemsStart();
  // Made and started at once.
  PlugInSystemsStart(const std::string& folder, const std::function<void(CPlayerSystem&)>& preparePlayers);
  // Ends the systems when they were started.
  ~PlugInSystemsStart();
  // An empty folder loads no plug-ins. `preparePlayers` runs on the player
  // system just before its Init (its last playlist's settings). Once.
  void Start(const std::string& folder, const std::function<void(CPlayerSystem&)>& preparePlayers);
  // Ends the systems in the player's order and unloads the plug-ins; the
  // program object stays. Nothing when they are not started.
  void Stop();
  PlugInSystemsStart(const PlugInSystemsStart&) = delete;
  PlugInSystemsStart& operator=(const PlugInSystemsStart&) = delete;

  // The program's user interface, whose windows the tool's hidden window
  // owns and whose trigger slots know the folder's plug-ins.
  CUserInterface& UserInterface() { return m_Program.UserInterface(); }
  // The folder's plug-ins, for the systems a command starts beside these.
  CPlugInManager& GetManager() { return m_Loader.GetManager(); }
  CPlayerSystem& Players() { return m_Program.Players(); }
  // The viewer the players are connected to while the systems run.
  CControlWindowSystem& ControlWindows() { return m_Program.ControlWindows(); }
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

  OwnedEnvironment m_Environment;
  CPlugInLoader m_Loader;
  // The systems the program object owns, handed to the others as twl
  // hands them.
  CProgram m_Program{m_Environment, m_Loader.GetManager().GetRegistry()};
  bool m_Started = false;
  std::optional<CPlayerSystemConnection> m_PlayerConnection;
};

}  // namespace twltool
