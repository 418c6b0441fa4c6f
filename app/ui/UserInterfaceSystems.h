// UserInterfaceSystems: the program's subsystems the user interface is
// made with, all of which outlive it: those its skin and mode brackets,
// its notices and keys reach, and those its windows are made with.
#pragma once

#include "app/core/SubsystemClasses.h"

struct UserInterfaceSystems {
  CSystem& system;
  // Make the main windows.
  CApplicationWindows& windows;
  // Skins and the update check are read through it.
  CFileSystem& files;
  // Its window owns the user interface's windows.
  CHostEnvironment& windowOwner;
  // Who the plug-ins' objects are: the trigger slots learn the kind and
  // name of the plug-in that calls them.
  CPlugInRegistry& plugIns;
  CDataSystem& data;
  CPlayerSystem& players;
  CControlWindowSystem& controlWindows;
  CVisualizerSystem& visualizers;
  CFileIdentifierSystem& identifiers;
  CFileFilterSystem& filters;
  CFileObjectEnumerationSystem& enumeration;
  // Fills the playlist's folder entries; the main window's tick polls it.
  CPlayListFolderContentEnumerationSystem& folderListings;
};
