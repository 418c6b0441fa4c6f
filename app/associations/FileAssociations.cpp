/*
 * Keeps the registry's file associations in step with what the players support and what the user
 * chose. CheckFileAssociations compares the current extensions with the stored list, asks the user
 * and stores the result; SetFileAssociations applies an edited list. Both work on the list the
 * player system hands out and share the same helpers: RegisterAssociation saves another program's
 * default value before replacing it, and RestoreAssociation puts it back. An entry's flag says
 * what the list believes, IsOurAssociation what the registry says.
 */
#include "app/associations/FileAssociations.h"

#include <cstring>

#include "app/associations/FileExtensionDialog.h"
#include "app/associations/VadiroGuard.h"
#include "app/core/System.h"
#include "foundation/appcore/LogFront.h"
#include "foundation/appcore/MainWindow.h"
#include "foundation/appcore/ProductName.h"
#include "foundation/appcore/RegistryValues.h"
#include "foundation/appcore/SettingsKey.h"
#include "foundation/appcore/ThreadErrorLog.h"
#include "foundation/errors/LocalText.h"
#include "foundation/errors/ThreadErrorState.h"
#include "foundation/runtime/Error.h"
#include "foundation/runtime/Placeholder.h"
#include "playback/playersystem/PlayerSystem.h"

namespace associations {

namespace {

// One row for each type: `id` names its key below the classes root and is also the default value
// an extension's key gets, the key and default pairs go to LocalText, and `icon` is the number
// written after the program in "DefaultIcon".
struct FileTypeInfo {
  const char* id;
  const char* nameKey;
  const char* nameDefault;
  const char* errorKey;
  const char* errorDefault;
  int icon;
  // The command line of "play" after the program: a media file is added
  // and played, a playlist replaces the playlist and plays.
  const char* playArguments;
};

// The shell puts the file name in place of %1, and the quotes keep a path with spaces together as
// one argument. The text reaches CStr::Format as an argument, so its percent sign is not doubled.
constexpr const char* kPlayMediaArguments = "-ag \"%1\" -p";

// The program's playlist icon among its icons.
constexpr int kPlayListIcon = 9;

// GetFileTypeId uses the file type as an index, so the rows have to keep their order, from media
// at 0 to playlist at 4. Each id has to begin with kTypePrefix, or the player would take its own
// types for another program's.
const FileTypeInfo kFileTypes[] = {
    {"VelbrookTunewell.MediaFile", "CPlayerSystem.FileAssocTypeName.Media", "%PLAYER% media file",
     "CPlayerSystem.FileAssocTypeError.Media",
     "Error registering file extension type for generic media files. This might result in incorrect icons for files "
     "of these types in other applications like the Windows Explorer.",
     1, kPlayMediaArguments},
    {"VelbrookTunewell.AudioFile", "CPlayerSystem.FileAssocTypeName.Audio", "%PLAYER% audio file",
     "CPlayerSystem.FileAssocTypeError.Audio",
     "Error registering file extension type for audio files. This might result in incorrect icons for files of these "
     "types in other applications like the Windows Explorer.",
     2, kPlayMediaArguments},
    {"VelbrookTunewell.AnimationFile", "CPlayerSystem.FileAssocTypeName.Animation", "%PLAYER% animation",
     "CPlayerSystem.FileAssocTypeError.Animation",
     "Error registering file extension type for animation files. This might result in incorrect icons for files of "
     "these types in other applications like the Windows Explorer.",
     3, kPlayMediaArguments},
    {"VelbrookTunewell.VideoFile", "CPlayerSystem.FileAssocTypeName.Video", "%PLAYER% video file",
     "CPlayerSystem.FileAssocTypeError.Video",
     "Error registering file extension type for video files. This might result in incorrect icons for files of these "
     "types in other applications like the Windows Explorer.",
     4, kPlayMediaArguments},
    // Without it a desktop would not know what opens the playlist
    // extensions that point to it.
    {"VelbrookTunewell.PlayList", "CPlayerSystem.FileAssocTypeName.PlayList", "%PLAYER% playlist",
     "CPlayerSystem.FileAssocTypeError.PlayList",
     "Error registering file extension type for playlist files. This might result in incorrect icons for files of "
     "these types in other applications like the Windows Explorer.",
     kPlayListIcon, "-l \"%1\" -p"},
};

// Keys opened below the classes root the system chose.
class ClassKey {
 public:
  explicit ClassKey(const CSystem& system) : m_System(system) {}
  // A copy would close the same handle a second time.
  ClassKey(const ClassKey&) = delete;
  ClassKey& operator=(const ClassKey&) = delete;
  ~ClassKey() {
    if (m_Key) RegCloseKey(m_Key);
  }
  // Creates or opens the sub-key (below `parent`, or the classes root when
  // null) and, when a text is given, sets its default value.
  bool Create(HKEY parent, const char* name, const char* defaultText) {
    // Meant for one call per object: a second would overwrite m_Key without closing the first
    // handle.
    HKEY root = parent;
    CStr path(name);
    if (!root) {
      root = m_System.GetClassesRoot();
      // With an empty classes path the name goes directly below the root; with a path such as
      // Software\Classes, ".mp3" becomes Software\Classes\.mp3.
      if (*m_System.GetClassesPath().c_str()) path = m_System.GetClassesPath() + "\\" + name;
    }
    if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &m_Key,
                        nullptr) != ERROR_SUCCESS) {
      // Null keeps the destructor from closing a handle that was never opened.
      m_Key = nullptr;
      SetThreadError(THREAD_ERROR_GENERAL, 0,
                     LocalText("RegistryError.CreateOpenKey", "Error creating or opening registry key.").c_str());
      return false;
    }
    // Without a text the existing default value stays, which lets RegisterAssociation read the
    // previous program from it.
    return !defaultText || SetRegistryString(m_Key, nullptr, defaultText);
  }
  HKEY Get() const { return m_Key; }

 private:
  const CSystem& m_System;
  HKEY m_Key = nullptr;
};

// Compares the prefix only and minds upper and lower case; an empty text does not match.
bool StartsWithOurPrefix(const CStr& text) {
  return std::strncmp(text.c_str(), kTypePrefix, std::strlen(kTypePrefix)) == 0;
}

// Nothing is put between the two parts, so the folder has to end with its separator.
CStr ProgramFile(const CSystem& system) { return system.GetProgramFolder() + kProgramFileName; }

// One type's keys: its name, "shell" with "play" (the default verb) and
// "addtolist", each with its command, and "DefaultIcon".
bool RegisterFileType(const CSystem& system, const FileTypeInfo& type) {
  const CStr program = ProgramFile(system);
  const CStr name = ReplacePlaceholder(LocalText(type.nameKey, type.nameDefault), {"%PLAYER%", kProductName});
  // The handles stay open until the return because later keys are created below earlier ones.
  ClassKey typeKey(system), shell(system), play(system), playCommand(system), add(system), addCommand(system),
      icon(system);
  // Parents come before their children, and the first failure ends the chain; keys made by then
  // stay. In the "addtolist" command the percent sign is doubled because it stands in the format
  // text itself, so the registry gets "%1".
  return typeKey.Create(nullptr, type.id, name.c_str()) && shell.Create(typeKey.Get(), "shell", "play") &&
         play.Create(shell.Get(), "play", "Play") &&
         playCommand.Create(play.Get(), "command",
                            CStr::Format("\"%s\" %s", program.c_str(), type.playArguments).c_str()) &&
         add.Create(shell.Get(), "addtolist", "Add To PlayList") &&
         addCommand.Create(add.Get(), "command", CStr::Format("\"%s\" -a \"%%1\"", program.c_str()).c_str()) &&
         icon.Create(typeKey.Get(), "DefaultIcon", CStr::Format("%s,%d", program.c_str(), type.icon).c_str());
}

void LogThreadErrorLine(const char* key, const char* text) {
  LogThreadError(LOG_CATEGORY_ERROR, LocalText(key, text).c_str());
}

// A null value name means the key's default value. A missing or unreadable one gives an empty
// text, which counts as no program.
CStr DefaultValueOf(HKEY key) {
  CStr text;
  if (!GetRegistryString(key, nullptr, text)) return CStr();
  return text;
}

// The event concerns associations as a whole and takes no item, hence the null pointers; one call
// covers a batch of changes.
void NotifyShell() { SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr); }

// Shows the dialog; a CError is logged and counts as Cancel.
bool AskUser(CWindowHost& host, CFileExtensionEnum& list, int kind) {
  try {
    return CFileExtensionDialog::Run(host, list, GetMainWindowHandle(), kind);
  } catch (CError* error) {
    LogFormat(LOG_CATEGORY_ERROR, "%s: %s\n", error->GetCaption().c_str(), error->GetText().c_str());
    DisposeError(error);
    return false;
  }
}

// The registered flags of `from` go to the entries of `to` with the same
// extension.
void CopyFlags(const CFileExtensionEnum& from, CFileExtensionEnum& to) {
  // Matched by extension and not by index, because `from` holds just a part of `to`; entries
  // without a partner keep their flag.
  for (int index = 0; index < from.GetCount(); ++index) {
    const FileExtensionEntry& entry = from.GetEntry(index);
    const int at = to.Find(entry.extension.c_str());
    if (at >= 0) to.GetEntry(at).registered = entry.registered;
  }
}

}  // namespace

const char* GetFileTypeId(DWORD fileType) {
  // Type 2 gives the animation id, 7 the media id; the check also keeps the index inside the
  // table.
  if (fileType >= 1 && fileType <= 4) return kFileTypes[fileType].id;
  return kFileTypes[0].id;
}

bool RegisterShellFileTypes(const CSystem& system) {
  bool all = true;
  for (const FileTypeInfo& type : kFileTypes) {
    // A failed type is logged and the next one still tried.
    if (RegisterFileType(system, type)) continue;
    LogThreadErrorLine(type.errorKey, type.errorDefault);
    all = false;
  }
  return all;
}

bool RegisterAssociation(const CSystem& system, const char* extension, const char* typeId) {
  ClassKey key(system);
  if (!key.Create(nullptr, (CStr(".") + extension).c_str(), nullptr)) return false;
  // Only another program's type is saved. If ".mp3" names Other.Mp3, that goes to the old value
  // and the player's type becomes the default; registering again finds the own prefix and leaves
  // the saved name alone, which would otherwise be lost. When saving fails the default is not
  // replaced.
  const CStr previous = DefaultValueOf(key.Get());
  if (*previous.c_str() && !StartsWithOurPrefix(previous) &&
      !SetRegistryString(key.Get(), kOldAssocValue, previous.c_str()))
    return false;
  return SetRegistryString(key.Get(), nullptr, typeId);
}

void RestoreAssociation(const CSystem& system, const char* extension) {
  // An extension that another program has taken meanwhile is left to it.
  if (!IsOurAssociation(extension)) return;
  ClassKey key(system);
  if (!key.Create(nullptr, (CStr(".") + extension).c_str(), nullptr)) return;
  CStr old;
  // The saved value is deleted once used, so that a later restore does not bring back an outdated
  // program.
  if (GetRegistryString(key.Get(), kOldAssocValue, old)) {
    SetRegistryString(key.Get(), nullptr, old.c_str());
    RegDeleteValueA(key.Get(), kOldAssocValue);
  } else {
    // With nothing saved only the default value goes; the key and its other values remain.
    RegDeleteValueA(key.Get(), nullptr);
  }
}

bool IsOurAssociation(const char* extension) {
  HKEY key = nullptr;
  // Reads the merged view of HKEY_CLASSES_ROOT, not the root chosen for writing, so the answer is
  // what really applies to the user. Opening instead of creating leaves no empty key behind.
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, (CStr(".") + extension).c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return false;
  const bool ours = StartsWithOurPrefix(DefaultValueOf(key));
  RegCloseKey(key);
  return ours;
}

bool ReadFileExtensions(CFileExtensionEnum& list) {
  HKEY key = nullptr;
  if (!OpenSettingsKey(KEY_QUERY_VALUE, &key)) {
    // The caller gets an empty list, not leftovers; the false result also selects the first-start
    // question in CheckFileAssociations.
    list.Clear();
    return false;
  }
  const bool read = list.LoadFromRegistry(key, kStoredListValue);
  RegCloseKey(key);
  return read;
}

void WriteFileExtensions(const CFileExtensionEnum& list) {
  HKEY key = nullptr;
  bool written = OpenSettingsKey(KEY_SET_VALUE, &key);
  if (written) {
    written = list.SaveToRegistry(key, kStoredListValue);
    RegCloseKey(key);
  }
  if (!written) LogThreadErrorLine("CPlayerSystem.StoreFileAssocInfoError", "Error storing file extension list in registry.");
}

bool RegisterMarked(const CSystem& system, CFileExtensionEnum& list) {
  if (GuardAgainstVadiro(list)) {
    LogText(LOG_CATEGORY_INFO, "CPlayerSystem.VadiroFileExtensionGuardDisabled",
            "The automatic VadIro file extension restoration had to be disabled to register the marked extensions for "
            "this player. Otherwise VadIro would have instantly reregistered these extensions.",
            "\n");
  }
  bool anyMarked = false;
  for (int index = 0; index < list.GetCount(); ++index) {
    FileExtensionEntry& entry = list.GetEntry(index);
    if (!entry.registered) continue;
    // Set before the attempt: the result tells that something was marked, not that it succeeded.
    anyMarked = true;
    if (RegisterAssociation(system, entry.extension.c_str(), GetFileTypeId(entry.fileType))) continue;
    LogThreadErrorLine("CPlayerSystem.FileAssocError", "Error registering file extension");
    entry.registered = false;
  }
  return anyMarked;
}

void CheckFileAssociations(CWindowHost& host, CPlayerSystem& players, const CSystem& system) {
  CFileExtensionEnum& current = players.GetFileExtensions();
  current.Clear();
  players.CollectFileExtensions(current);
  CFileExtensionEnum stored;
  const bool hadList = ReadFileExtensions(stored);
  current.Sort();
  stored.Sort();

  CFileExtensionEnum added;
  // `added` gets what is current but not stored, `lost` the reverse. With mp3 and wav stored and
  // mp3 and ogg current, ogg is added and wav is lost.
  current.CollectMissing(stored, added, true);
  CFileExtensionEnum lost;
  stored.CollectMissing(current, lost, false);

  RegisterShellFileTypes(system);
  bool changed = false;
  for (int index = 0; index < lost.GetCount(); ++index) {
    const char* extension = lost.GetEntry(index).extension.c_str();
    RestoreAssociation(system, extension);
    LogFormat(LOG_CATEGORY_INFO, "%s\n",
              ReplacePlaceholder(LocalText("CPlayerSystem.RemovedUnsupportedFileAssoc",
                                           "removed file association for .%EXT% files because they are not supported "
                                           "anymore by any of the plugins."),
                                 {"%EXT%", extension})
                  .c_str());
    changed = true;
  }

  if (added.GetCount() > 0) {
    // New extensions are offered ticked; OK replaces these flags with the user's ticks.
    for (int index = 0; index < added.GetCount(); ++index) added.GetEntry(index).registered = true;
    if (AskUser(host, added, hadList ? CFileExtensionDialog::kNewExtensions : CFileExtensionDialog::kFirstStart)) {
      changed |= RegisterMarked(system, added);
    } else {
      // Cancel leaves the flags as they were preset, so they are taken back here; otherwise
      // CopyFlags would mark extensions that were never registered.
      for (int index = 0; index < added.GetCount(); ++index) added.GetEntry(index).registered = false;
    }
    CopyFlags(added, current);
  }

  // Collects entries marked as registered whose default value no longer names one of the player's
  // types. An entry the user unticks loses its mark in `current`; after Cancel the marks stay as
  // they are.
  CFileExtensionEnum taken;
  for (int index = 0; index < current.GetCount(); ++index) {
    const FileExtensionEntry& entry = current.GetEntry(index);
    if (entry.registered && !IsOurAssociation(entry.extension.c_str())) taken.Append(entry);
  }
  if (taken.GetCount() > 0 && AskUser(host, taken, CFileExtensionDialog::kReRegister)) {
    changed |= RegisterMarked(system, taken);
    CopyFlags(taken, current);
  }

  if (changed) NotifyShell();
  // Stored even without a change, since the next check compares with this list: an extension the
  // user declined is then no longer new.
  WriteFileExtensions(current);
}

void SetFileAssociations(CPlayerSystem& players, const CSystem& system, const CFileExtensionEnum& edited) {
  CFileExtensionEnum& current = players.GetFileExtensions();
  bool changed = false;
  for (int index = 0; index < edited.GetCount() && index < current.GetCount(); ++index) {
    const FileExtensionEntry& wanted = edited.GetEntry(index);
    FileExtensionEntry& entry = current.GetEntry(index);
    // Only entries whose flag differs touch the registry; if none does, nothing is written and the
    // shell is not told.
    if (!wanted.registered && entry.registered) {
      RestoreAssociation(system, entry.extension.c_str());
      entry.registered = false;
      changed = true;
    } else if (wanted.registered && !entry.registered) {
      RegisterAssociation(system, entry.extension.c_str(), GetFileTypeId(wanted.fileType));
      entry.registered = true;
      entry.fileType = wanted.fileType;
      changed = true;
    }
  }
  if (!changed) return;
  // The extension keys merely name a type, so the type keys have to exist for the verbs and icons
  // to work.
  RegisterShellFileTypes(system);
  WriteFileExtensions(current);
  NotifyShell();
}

}  // namespace associations
