// ProgramParts: the subsystems the program object (app/program/Program.h)
// builds and owns, as it hands them to the system, the user interface and
// the windows they make. Nothing here owns them; a part left null is
// absent, and what would use it does without (a test that starts no such
// part). The program's other subsystems join this set as their process-wide
// accessors go.
//
// Threading: handed over on the user-interface thread before the start and
// taken back after the shut-down.
#pragma once

class CControlWindowSystem;
class CDataSystem;
class CHostEnvironment;
class CFileFilterSystem;
class CFileObjectEnumerationSystem;
class CFileIdentifierSystem;
class CFileSystem;
class CPlayerSystem;
class CPlugInRegistry;
class CPlayListFolderContentEnumerationSystem;
class CSystem;
class CUserInterface;
class CVisualizerSystem;
struct InfoDataBases;

struct ProgramParts {
  CDataSystem* data = nullptr;
  CVisualizerSystem* visualizers = nullptr;
  CControlWindowSystem* controlWindows = nullptr;
  CPlayerSystem* players = nullptr;
  CSystem* system = nullptr;
  CUserInterface* userInterface = nullptr;
  InfoDataBases* infos = nullptr;
  // Fills the playlist's folder entries; the main window's tick polls it.
  CPlayListFolderContentEnumerationSystem* folderListings = nullptr;
  // What the host tells plug-ins about the program (the system's own); the
  // user interface's windows take their owner window from it.
  CHostEnvironment* hostEnvironment = nullptr;
  // Identifies the playlist's files; the options window lists its objects.
  CFileIdentifierSystem* identifiers = nullptr;
  // The file types the file browser offers; the folder listings filter by them.
  CFileFilterSystem* filters = nullptr;
  // Lists folders over the providers for the file browser and the
  // playlist's folder listings.
  CFileObjectEnumerationSystem* enumeration = nullptr;
  // Every URL the program opens goes through it (the data system adds the
  // plug-ins' providers to it).
  CFileSystem* files = nullptr;
  // Who the plug-ins' objects are (the system's plug-in manager's): the
  // trigger slots learn the kind and name of the plug-in that calls them.
  CPlugInRegistry* plugInRegistry = nullptr;
};
