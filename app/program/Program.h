// CProgram: the program object. It builds the subsystems the program owns,
// hands them to the subsystems that use them, runs the start, the message
// loop and the ordered shut-down, and takes back what it handed in reverse
// when it goes. twl's entry makes one for the process; twltool makes one
// for its commands that start the player's systems.
//
// The user interface is still the object its process-wide accessor
// (GetUserInterface) makes on first use; until it too becomes a member
// here, the program object installs its parts into it, here and nowhere
// else.
//
// Threading: made, run and destroyed on the user-interface thread; one
// program object at a time.
#pragma once

#include <windows.h>

#include "app/core/ProgramParts.h"
#include "app/core/System.h"
#include "playback/data/DataSystem.h"
#include "playback/playersystem/PlayerSystem.h"
#include "playback/playersystem/VisualizerPlayback.h"
#include "playback/visualizer/VisualizerSystem.h"
#include "pluginhost/viewer/ControlWindowSystem.h"

class CProgram {
 public:
  CProgram();
  ~CProgram();
  CProgram(const CProgram&) = delete;
  CProgram& operator=(const CProgram&) = delete;

  // The whole run of the player: 0 after a normal run, 1 when the start
  // was refused or failed, the command line went to another instance, or
  // the message loop failed.
  int Run(HINSTANCE instance, const char* commandLine);

  const ProgramParts& GetParts() const { return m_Parts; }
  CSystem& System() { return m_System; }
  CDataSystem& Data() { return m_Data; }
  CControlWindowSystem& ControlWindows() { return m_ControlWindows; }
  CVisualizerSystem& Visualizers() { return m_Visualizers; }
  CPlayerSystem& Players() { return m_Players; }

 private:
  void HandParts(const ProgramParts& parts, CPlayerVisualizers* playback);

  // In the order they start; they go in reverse. The system is the start
  // and keeps the log the others write to until they are gone.
  CSystem m_System;
  CDataSystem m_Data;
  CControlWindowSystem m_ControlWindows;
  CVisualizerSystem m_Visualizers;
  CVisualizerPlayback m_VisualizerPlayback{m_Visualizers};
  CPlayerSystem m_Players;
  ProgramParts m_Parts;
};

// `commandLine` holds the arguments after the program's name, joined by
// blanks; one program object runs them.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show);
