/*
 * Finds an external burner program, hands it the current playlist as a temporary file and starts
 * it. RecordPlayListToCD runs the stages in order: the program's path, a check of its file
 * version, the flattened list, then the command line. A missing or refused program ends in a
 * question box that can open a web page, while a failure to write the list or to start the process
 * goes to the log. The temporary file is deleted here only when writing or starting fails; after a
 * successful start it stays, because the new process has its path on the command line.
 */
#include "app/playercommands/BurnerLaunch.h"

#include <vector>

#include "app/core/System.h"
#include "app/ui/HelpPages.h"
#include "display/auxwindow/AuxMessageBox.h"
#include "foundation/appcore/LogFront.h"
#include "foundation/appcore/RegistryValues.h"
#include "foundation/appcore/ThreadErrorLog.h"
#include "foundation/errors/LocalText.h"
#include "foundation/errors/ThreadErrorState.h"
#include "foundation/runtime/Error.h"
#include "playback/playersystem/PlayerSystem.h"
#include "playback/playlist/PlayList.h"
#include "pluginhost/fileinfo/FileInfoDataBase.h"
#include "twlwin/fileversion.h"

namespace {

constexpr const char* kBurnerKey = "Software\\Velbrook\\Velbrook Kilnar! Add-On";
constexpr const char* kBurnerValue = "PlayListBurnerPath";
// The burner's program file as the player's installation puts it beside
// the player.
constexpr const char* kBurnerProgramName = "kilnar";
// Both page paths start with a slash because OfferPage appends them directly to the web host's
// address.
constexpr const char* kAddOnPage = "/internet/download/0014/add-ons";
constexpr const char* kUpdatePage = "/internet/download/0014/add-ons/kilnar_1.htm";
// The one burner version that cannot read this player's playlists.
constexpr DWORD kRefusedVersionMS = 0x00010000;
constexpr DWORD kRefusedVersionLS = 0x00000001;

// A missing key and an unreadable value both give an empty string, which FindPlayListBurner takes
// as a sign to look in the next place.
CStr ReadBurnerPath(HKEY root) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, kBurnerKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return CStr();
  CStr path;
  if (!GetRegistryString(key, kBurnerValue, path)) path = CStr();
  RegCloseKey(key);
  return path;
}

// The burner installed with the player, in the player's own folder; empty
// when there is none (a folder of that name is none).
CStr BurnerBesideThePlayer(const CStr& programFolder) {
  // With an empty folder the bare program name would be left, and Windows would look it up in the
  // current directory.
  if (!*programFolder.c_str()) return CStr();
  // The two are simply joined, so the separator must be there: "C:\Player\" gives
  // "C:\Player\kilnar", but "C:\Player" would give "C:\Playerkilnar".
  const CStr program = programFolder + kBurnerProgramName;
  const DWORD attributes = GetFileAttributesA(program.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return CStr();
  return program;
}

// Both halves of the fixed file version must match: 0x00010000 and 0x00000001 together are
// 1.0.0.1. A file without version data, or with data that cannot be read, is not refused.
bool IsRefusedVersion(const CStr& program) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA(program.c_str(), &handle);
  if (size == 0) return false;
  std::vector<BYTE> data(size);
  if (!GetFileVersionInfoA(program.c_str(), handle, size, data.data())) return false;
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  // On success `info` points into `data`, so it is valid only as long as that buffer; the length
  // is tested before the fixed fields are read.
  if (!VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&info), &length) || !info ||
      length < sizeof(VS_FIXEDFILEINFO))
    return false;
  return info->dwFileVersionMS == kRefusedVersionMS && info->dwFileVersionLS == kRefusedVersionLS;
}

void OfferPage(CWindowHost& host, HWND parent, const char* captionKey, const char* caption, const char* textKey,
               const char* text, const char* page) {
  if (AuxMessageBox(host, parent, LocalText(textKey, text).c_str(), LocalText(captionKey, caption).c_str(),
                    MB_YESNO | MB_ICONINFORMATION) == IDYES)
    CHelpPages::StartWebBrowser((CHelpPages::GetWebHost() + page).c_str());
}

// The playlist's file entries, in display order, as a new native playlist
// file; its path, or empty with the thread error set (the file is gone).
CStr WriteFlattenedPlayList(CFileSystem& fileSystem, CPlayList& current, CFileInfoDataBase& files) {
  // Flattening and renumbering work on local lists, so the numbers of the current playlist's own
  // entries are not rewritten.
  CPlayList copy;
  copy.Assign(current);
  CPlayList flat;
  CPlayerSystem::FlattenEntries(flat, copy);
  flat.Renumber();
  CStr path;
  try {
    HANDLE file = nullptr;
    path = CSystem::CreateTempFile("TWLTmp", ".p4u", &file);
    // Only the name is needed from here on: Save opens the file by its path, and a handle still
    // open could get in its way.
    CloseHandle(file);
    flat.Save(fileSystem, path.c_str(), files);
  } catch (CError* error) {
    // The error is stored for the thread before it is disposed of, so that LogStartFailed can
    // still report it.
    StoreThreadError(error);
    DisposeError(error);
    // The path is still empty when CreateTempFile itself threw, and then there is nothing to
    // delete.
    if (*path.c_str()) DeleteFileA(path.c_str());
    return CStr();
  }
  return path;
}

void LogStartFailed() {
  LogThreadError(LOG_CATEGORY_ERROR,
                 LocalText("CPlayerSystem.CDRecordExecuteError", "Error starting cd recording component.").c_str());
}

}  // namespace

// Backslashes are counted and held back until the next character shows what they mean. For a\"b
// the one backslash before the quote becomes 2 * 1 + 1 = 3, giving "a\\\"b"; in C:\dir the
// backslash stands before a letter and stays single.
std::string QuoteCommandArgument(const std::string& text) {
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (char c : text) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      quoted.append(2 * backslashes + 1, '\\');
    } else {
      quoted.append(backslashes, '\\');
    }
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, '\\');
  return quoted + "\"";
}

bool RecordPlayListBurner(const CStr& program, bool keepExisting) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kBurnerKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  // With `keepExisting` only the presence of the value counts, whatever its type or content; the
  // file it names is not looked for.
  bool done = keepExisting && RegQueryValueExA(key, kBurnerValue, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  if (!done) done = SetRegistryString(key, kBurnerValue, program.c_str());
  RegCloseKey(key);
  return done;
}

CStr FindPlayListBurner(const CStr& programFolder) {
  CStr path = ReadBurnerPath(HKEY_CURRENT_USER);
  // The machine's value is read only when the user's is empty. A user's value naming a file that
  // is gone therefore leads on to the player's folder, not to the machine's value.
  if (!*path.c_str()) path = ReadBurnerPath(HKEY_LOCAL_MACHINE);
  if (*path.c_str() && CSystem::FileExists(path.c_str())) return path;
  const CStr beside = BurnerBesideThePlayer(programFolder);
  // Not recorded is no reason to refuse the burner that is there.
  if (*beside.c_str()) RecordPlayListBurner(beside, false);
  return beside;
}

CStr RecordPlayListToCD(CWindowHost& host, HWND parent, const CStr& programFolder, CFileSystem& fileSystem,
                        CPlayList& current, CFileInfoDataBase& files) {
  const CStr program = FindPlayListBurner(programFolder);
  if (!*program.c_str()) {
    OfferPage(host, parent, "CPlayerSystem.KilnarAddOnNotInstalled.Caption", "Add-on needed",
              "CPlayerSystem.KilnarAddOnNotInstalled.Text",
              "The Velbrook Kilnar! Add-On is needed to record playlists to a data media CD. This add-on is not "
              "currently installed on your system.\n\nDo you want to visit the Velbrook website to download the "
              "add-on now?",
              kAddOnPage);
    return CStr();
  }
  // Tested before the list is written, so that this way out leaves no temporary file behind.
  if (IsRefusedVersion(program)) {
    OfferPage(host, parent, "CPlayerSystem.KilnarAddOnOutdated.Caption", "Please update ...",
              "CPlayerSystem.KilnarAddOnOutdated.Text",
              "The Velbrook Kilnar! Add-On version that is currently installed on your system cannot be used with "
              "this version of Velbrook Tunewell. Please install an updated version of the Velbrook Kilnar! "
              "Add-On.\n\nDo you want to visit the Velbrook website to download a free update now?",
              kUpdatePage);
    return CStr();
  }
  const CStr name = current.GetName();
  const CStr list = WriteFlattenedPlayList(fileSystem, current, files);
  if (!*list.c_str()) {
    LogStartFailed();
    return CStr();
  }
  // The program runs to the next double quote: its path cannot be escaped.
  std::string command = "\"";
  command.append(program.c_str()).append("\"");
  // An unnamed playlist leaves out -n altogether. With a name the line reads like
  // "C:\Player\kilnar" -n "My Mix" -p "C:\Temp\list.p4u".
  if (*name.c_str()) command += " -n " + QuoteCommandArgument(name.c_str());
  command += " -p " + QuoteCommandArgument(list.c_str());
  if (!CSystem::StartProcess(command.c_str(), nullptr)) {
    // Logged before the file is deleted, while the thread's error is still that of the failed
    // start.
    LogStartFailed();
    DeleteFileA(list.c_str());
    return CStr();
  }
  return CStr(command.c_str());
}
