// CHostContext: the program's objects the host table's slots reach. A slot
// is a C function a plug-in calls with no object of ours in hand, from any
// of its threads, so the slots find what they serve in the one context
// HostContext() answers, and nowhere else. The program object fills it
// (app/program/EntryPoints.h); the start and stop steps that bring an
// object up or down put it in and take it out; a tool or a test that
// starts no program fills what it uses. An entry that is empty answers as
// a program without that object (below).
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
// Every entry has the same three operations, named by the entry's type:
// Install<T>(object) puts an object in, replacing the one before; Remove<T>
// (object) takes it out only while it is the installed one, so that an
// object ending never takes away another's; Find<T>() answers the installed
// one, or else the entry's default. Four entries have a default, which
// answers as a program without that object: the environment (the folders
// beside the program, no owner window, the main window the application core
// has set, the system's GUI font, the platform's message box, no icon list),
// the user interface (no window to post commands to; every trigger and
// listener slot fails with an invalid parameter), the aux window host (a
// plain host of the context's own) and the player services (no current
// player, so file access and mixer controls are refused; the default sound
// options and DirectSound entry points; reports that go nowhere). The other
// entries answer null while empty; a slot then answers as a program without
// that object, and one that cannot serve at all says why in the thread's
// error (RequiredEntries.h).
// A default is made on its first use and never destroyed, as the context
// itself is never destroyed: a plug-in thread that calls late finds it.
//
// Threading: the entries are put in and taken out on the user-interface
// thread (the display entries under the display lock), the data system,
// file records, viewer and enumeration while no plug-in is loaded; they
// are read from any thread, with the ordering they were put in with.
#pragma once

#include <atomic>
#include <tuple>
#include <type_traits>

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

  // Not owned. The entry is named explicitly (Install<CHostEnvironment>
  // (*this)), so that an object of a class derived from two entries' types
  // goes where its caller means.
  template <class Object>
  void Install(std::type_identity_t<Object>& object);
  template <class Object>
  void Remove(std::type_identity_t<Object>& object);
  template <class Object>
  Object* Find() const;

 private:
  template <class Object>
  using Entry = std::atomic<Object*>;

  template <class Object>
  Entry<Object>& EntryOf() {
    return std::get<Entry<Object>>(m_Entries);
  }
  template <class Object>
  const Entry<Object>& EntryOf() const {
    return std::get<Entry<Object>>(m_Entries);
  }

  // Each starts empty.
  std::tuple<Entry<CDataSystem>, Entry<CFileInfoDataBase>, Entry<CControlWindowSystem>,
             Entry<CFileObjectEnumerationSystem>, Entry<CHostEnvironment>, Entry<CPlugInRegistry>,
             Entry<CHostUserInterface>, Entry<CWindowHost>, Entry<CDisplayState>, Entry<CDisplaySurfaces>,
             Entry<CPlayerServices>>
      m_Entries;
};

// The process's one context: made before any code of ours runs and never
// destroyed, so a plug-in thread that calls late still finds it.
CHostContext& HostContext();

// Installs `object` in its entry while the scope lives, and at the end puts
// back the one installed before: for a tool or test that stands its own
// object in for a while. Only for an entry without a default.
template <class Object>
class CHostContextScope {
 public:
  explicit CHostContextScope(Object& object) : m_Object(object), m_Before(HostContext().Find<Object>()) {
    HostContext().Install<Object>(object);
  }
  ~CHostContextScope() {
    HostContext().Remove<Object>(m_Object);
    if (m_Before) HostContext().Install<Object>(*m_Before);
  }
  CHostContextScope(const CHostContextScope&) = delete;
  CHostContextScope& operator=(const CHostContextScope&) = delete;

 private:
  Object& m_Object;
  Object* m_Before;
};
