// A part of the test's own (a system, a viewer window system, a plug-in registry),
// handed to the test's user interface as the program object hands its own
// while the object lives; at the end the parts handed before are back.
#pragma once

#include "app/core/ProgramParts.h"
#include "app/core/System.h"
#include "app/ui/UserInterface.h"
#include "foundation/filesystem/FileSystem.h"
#include "playback/playersystem/PlayerSystem.h"
#include "pluginhost/fileinfo/InfoDataBases.h"
#include "pluginhost/loading/PlugInRegistry.h"
#include "pluginhost/viewer/ControlWindowSystem.h"

namespace twltest {

template <typename Part, Part* ProgramParts::*Field>
class UserInterfacePart {
 public:
  explicit UserInterfacePart(CUserInterface& ui) : m_UserInterface(ui), m_Before(ui.GetParts()) {
    ProgramParts parts = m_Before;
    parts.*Field = &m_Part;
    ui.SetParts(parts);
  }
  ~UserInterfacePart() { m_UserInterface.SetParts(m_Before); }
  UserInterfacePart(const UserInterfacePart&) = delete;
  UserInterfacePart& operator=(const UserInterfacePart&) = delete;

  Part& Get() { return m_Part; }

 private:
  CUserInterface& m_UserInterface;
  Part m_Part;
  ProgramParts m_Before;
};

using UserInterfaceSystem = UserInterfacePart<CSystem, &ProgramParts::system>;
using UserInterfaceViewer = UserInterfacePart<CControlWindowSystem, &ProgramParts::controlWindows>;
using UserInterfacePlugInRegistry = UserInterfacePart<CPlugInRegistry, &ProgramParts::plugInRegistry>;

// A player system with information databases of its own, handed with them.
class UserInterfacePlayers {
 public:
  explicit UserInterfacePlayers(CUserInterface& ui) : m_UserInterface(ui), m_Before(ui.GetParts()) {
    ProgramParts parts = m_Before;
    parts.players = &m_Players;
    parts.infos = &m_Infos;
    ui.SetParts(parts);
  }
  ~UserInterfacePlayers() { m_UserInterface.SetParts(m_Before); }
  UserInterfacePlayers(const UserInterfacePlayers&) = delete;
  UserInterfacePlayers& operator=(const UserInterfacePlayers&) = delete;

  CPlayerSystem& Get() { return m_Players; }

 private:
  CUserInterface& m_UserInterface;
  InfoDataBases m_Infos;
  CFileSystem m_Files;
  CPlayerSystem m_Players{m_Files, m_Infos.files, m_Infos.folders};
  ProgramParts m_Before;
};

}  // namespace twltest
