#include "app/program/Program.h"

#include "app/core/ProgramEntry.h"
#include "app/core/System.h"
#include "app/program/EntryPoints.h"
#include "app/ui/UserInterface.h"
#include "playback/playersystem/PlayerSystem.h"
#include "pluginhost/viewer/ControlWindowSystem.h"

CProgram::CProgram() : CProgram(nullptr) {}

CProgram::CProgram(CUserInterface& userInterface) : CProgram(&userInterface) {}

CProgram::CProgram(CUserInterface* handed)
    : m_UserInterface(handed ? *handed : m_OwnUserInterface.emplace()) {
  m_Parts.system = &m_System;
  m_Players.KeepLastPlayListInProgramFolder(m_System.HostEnvironment());
  m_Parts.data = &m_Data;
  m_Parts.controlWindows = &m_ControlWindows;
  m_Parts.visualizers = &m_Visualizers;
  m_Parts.players = &m_Players;
  m_Parts.folderListings = &m_FolderListings;
  m_Parts.userInterface = &m_UserInterface;
  m_Parts.infos = &m_InfoDataBases;
  m_Parts.hostEnvironment = &m_System.HostEnvironment();
  m_Parts.identifiers = &m_Identifiers;
  m_Parts.filters = &m_Filters;
  m_Parts.enumeration = &m_Enumeration;
  m_Parts.files = &m_FileSystem;
  m_Parts.plugInRegistry = &m_System.GetPlugInManager().GetRegistry();
  HandParts(m_Parts, &m_VisualizerPlayback);
}

// After the run every subsystem has let go of the parts' objects; an
// empty set puts the absent parts back.
CProgram::~CProgram() { HandParts(ProgramParts{}, nullptr); }

void CProgram::HandParts(const ProgramParts& parts, CPlayerVisualizers* playback) {
  InstallEntryPoints(parts);
  m_ControlWindows.SetVisualizers(parts.visualizers);
  m_ControlWindows.SetPlayerSystem(parts.players);
  m_System.SetParts(parts);
  m_UserInterface.SetParts(parts);
  m_Players.SetVisualizers(playback);
}

int CProgram::Run(HINSTANCE instance, const char* commandLine) {
  return RunProgram(m_System, m_UserInterface, instance, commandLine);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  CProgram program;
  return program.Run(instance, commandLine);
}
