/*
 * Wires the subsystems to each other: the constructor hands the system its siblings, and
 * ForUserInterface gathers them for the user interface.
 */
#include "app/core/ProgramSubsystems.h"

#include "pluginhost/hostapi/HostEnvironment.h"
#include "pluginhost/loading/PlugInRegistry.h"

// All but m_InfoDataBases among these members are constructed after m_System, so its constructor
// may bind them but not call them.
CProgramSubsystems::CProgramSubsystems(CUserInterface& userInterface, CApplicationWindows& windows)
    : m_Windows(windows),
      m_System(userInterface, windows, m_InfoDataBases, m_Data, m_Enumeration, m_ControlWindows, m_Visualizers,
               m_Identifiers, m_Players, m_Filters, m_FolderListings) {}

// The system's owner window lets go of the viewer, which goes first.
CProgramSubsystems::~CProgramSubsystems() { m_System.GetOwnerWindow().SetViewer(nullptr); }

UserInterfaceSystems CProgramSubsystems::ForUserInterface(CHostEnvironment& windowOwner, CPlugInRegistry& plugIns) {
  // Values match by position, so keep this order in step with UserInterfaceSystems.
  return UserInterfaceSystems{m_System,  m_Windows,     m_FileSystem,     windowOwner,   plugIns,
                              m_Data,    m_Players,     m_ControlWindows, m_Visualizers, m_Identifiers,
                              m_Filters, m_Enumeration, m_FolderListings};
}
