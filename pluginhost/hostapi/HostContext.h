// CHostContext: the program's objects the host table's slots reach. A slot
// is a C function a plug-in calls with no object of ours in hand, from any
// of its threads, so the slots find what they serve in the one context
// HostContext() answers, and nowhere else. The program object fills it
// (app/program/EntryPoints.h); the start and stop steps that bring an
// object up or down put it in and take it out; a tool or a test that
// starts no program fills what it uses. An entry that is empty answers as
// a program without that object: each getter says how.
//
// What each entry serves, and who fills it:
// - the data system: the stream, proxy and bitmap slots (the bitmap slots
//   open their URLs through its file system). The program object.
// - the file records: the file information slot's findings where no
//   environment of the program's takes them. The program object.
// - the viewer window system: the viewer and full-screen slots. The
//   program object.
// - the enumeration system: the refresh slots, which it carries to the
//   user-interface thread. The program object.
// - the environment: the folder, window, font, message box, icon, file
//   information, aux window and shared sound device slots. The system's
//   start step that initialises the host table, until the table is
//   released: its folders are known only from its start.
// - the plug-in registry: the plug-in data key slots learn which plug-in
//   calls them. The plug-in loader, from before its first plug-in loads to
//   after its last unloaded.
// - the user interface: the posted command, trigger, hotkey and key
//   listener slots. The user interface, while its key bindings are loaded.
// - the aux window host: the windows HOST_CreateAuxWindow makes. The user
//   interface, for its whole life (the system's start may load plug-ins
//   that make windows before the user interface starts).
// - the display state and surfaces: the display and palette slots. The
//   user interface's DirectDraw start and end, under the display lock.
// - the player services: the players' reports, questions, exclusive file
//   access and mixer controls, and the sound buffers players make. The
//   player system's connection to the host, while the players are joined.
//
// Each Set replaces the entry's object; a Set that answers the object
// installed before lets a scope put it back. A Remove takes its object out
// only while it is the installed one, so that an object ending never takes
// away another's. Every entry is read with the ordering it was put in with.
//
// Threading: the entries are put in and taken out on the user-interface
// thread (the display entries under the display lock), the data system,
// file records, viewer and enumeration while no plug-in is loaded; they
// are read from any thread.
#pragma once

#include <atomic>

class CControlWindowSystem;
class CDataSystem;
class CDisplayState;
class CDisplaySurfaces;
class CFileInfoDataBase;
class CFileObjectEnumerationSystem;
class CHostEnvironment;
class CHostUserInterface;
class CPlayerServices;
class CPlugInRegistry;
class CWindowHost;

class CHostContext {
 public:
  constexpr CHostContext() = default;
  CHostContext(const CHostContext&) = delete;
  CHostContext& operator=(const CHostContext&) = delete;

  // Not owned; null empties the entry. Each answers the one installed
  // before.
  CDataSystem* SetDataSystem(CDataSystem* data);
  CFileInfoDataBase* SetFileInfoDataBase(CFileInfoDataBase* files);
  CControlWindowSystem* SetViewer(CControlWindowSystem* viewer);
  CFileObjectEnumerationSystem* SetEnumeration(CFileObjectEnumerationSystem* enumeration);
  // The installed one; null, with the calling thread's error set, when
  // there is none.
  CDataSystem* FindDataSystem() const;
  CControlWindowSystem* FindViewer() const;
  CFileObjectEnumerationSystem* FindEnumeration() const;
  // The installed records; null (the findings are dropped) when there are
  // none.
  CFileInfoDataBase* FindFileInfoDataBase() const;

  // Not owned; null puts the defaults back: the folders beside the program,
  // no owner window, the main window the application core has set, the
  // system's GUI font, the platform's message box and no icon list (see
  // CHostEnvironment).
  void SetEnvironment(CHostEnvironment* environment);
  CHostEnvironment& Environment() const;

  // Not owned; null empties the entry.
  void SetPlugInRegistry(CPlugInRegistry* registry);
  void RemovePlugInRegistry(CPlugInRegistry* registry);
  // Null while none is installed: no caller is known then.
  CPlugInRegistry* FindPlugInRegistry() const;

  // Not owned; null puts the base back: no window to post commands to, and
  // every trigger and listener slot fails with an invalid parameter.
  void SetUserInterface(CHostUserInterface* userInterface);
  CHostUserInterface& UserInterface() const;

  // Not owned. While none is installed (a tool without a user interface)
  // the aux windows get a plain host of their own.
  void SetAuxWindowHost(CWindowHost& host);
  void RemoveAuxWindowHost(CWindowHost& host);
  CWindowHost& AuxWindowHost() const;

  // Not owned; the slots answer as without a display while none is in.
  void SetDisplayState(CDisplayState& state);
  void SetDisplaySurfaces(CDisplaySurfaces& surfaces);
  void RemoveDisplayState(CDisplayState& state);
  void RemoveDisplaySurfaces(CDisplaySurfaces& surfaces);
  CDisplayState* FindDisplayState() const;
  CDisplaySurfaces* FindDisplaySurfaces() const;

  // Not owned; null puts the defaults back: no current player (file access
  // and mixer controls are refused), the default sound options and
  // DirectSound entry points, and reports that go nowhere.
  void SetPlayerServices(CPlayerServices* services);
  CPlayerServices& PlayerServices() const;

 private:
  std::atomic<CDataSystem*> m_Data{nullptr};
  std::atomic<CFileInfoDataBase*> m_FileInfo{nullptr};
  std::atomic<CControlWindowSystem*> m_Viewer{nullptr};
  std::atomic<CFileObjectEnumerationSystem*> m_Enumeration{nullptr};
  std::atomic<CHostEnvironment*> m_Environment{nullptr};
  std::atomic<CPlugInRegistry*> m_Registry{nullptr};
  std::atomic<CHostUserInterface*> m_UserInterface{nullptr};
  std::atomic<CWindowHost*> m_AuxWindowHost{nullptr};
  std::atomic<CDisplayState*> m_DisplayState{nullptr};
  std::atomic<CDisplaySurfaces*> m_DisplaySurfaces{nullptr};
  std::atomic<CPlayerServices*> m_PlayerServices{nullptr};
};

// The process's one context: made before any code of ours runs and never
// destroyed, so a plug-in thread that calls late still finds it.
CHostContext& HostContext();
