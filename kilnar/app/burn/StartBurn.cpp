#include "kilnar/app/burn/StartBurn.h"

#include <windows.h>

#include <cstdio>
#include <vector>

#include "kilnar/app/burn/BurnJob.h"
#include "kilnar/app/burn/DiagnosticLog.h"
#include "kilnar/app/playlists/CdContent.h"
#include "kilnar/app/playlists/PlaylistKinds.h"
#include "kilnar/app/playlists/PlaylistPaths.h"
#include "kilnar/app/playlists/Transliteration.h"
#include "kilnar/app/start/BurnerSettings.h"
#include "kilnar/app/start/KilnarStrings.h"
#include "kilnar/recorder/disc/SessionRecords.h"

namespace {

constexpr uint64_t kLeastBytes = 2097152;
constexpr char kAdditionalInstallers[] = "Software\\VELBROOK\\Velbrook Tunewell\\Additional Installers";
constexpr DWORD kRegistryStringMost = 128;

// A string value of at most 128 bytes; empty when the key or value is
// missing or holds no string.
std::string ReadRegistryString(HKEY root, const std::string& subKey, const char* value) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  char data[kRegistryStringMost + 1] = {};
  DWORD size = kRegistryStringMost;
  DWORD type = 0;
  const LONG result = RegQueryValueExA(key, value, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return {};
  return std::string(data);
}

void ShowBox(const std::string& text, UINT icon) {
  MessageBoxA(nullptr, text.c_str(), LoadKilnarString(128).c_str(), MB_OK | icon);
}

// The string with one "%s" filled with the value.
std::string Formatted(UINT id, const std::string& value) {
  const std::string format = LoadKilnarString(id);
  const size_t place = format.find("%s");
  if (place == std::string::npos) return format;
  return format.substr(0, place) + value + format.substr(place + 2);
}

// Every playlist entry the album does not take, named in the diagnostic
// log and to the caller (past the album's bound, only their number).
void ReportLeftOut(const CdPlaylist& album, const BurnChoices& choices) {
  for (const LeftOutEntry& entry : album.GetLeftOut()) {
    const std::string line = "entry left out, " + entry.reason + ": " + entry.path;
    WriteDiagnosticLog("%s", line.c_str());
    if (choices.leftOut) choices.leftOut(line);
  }
  const size_t unnamed = album.GetLeftOutCount() - album.GetLeftOut().size();
  if (unnamed == 0) return;
  const std::string line = "entries left out beyond these: " + std::to_string(unnamed);
  WriteDiagnosticLog("%s", line.c_str());
  if (choices.leftOut) choices.leftOut(line);
}

// Takes the name as FolderNameOfBurn gives it: a name of blanks alone is
// as empty as none.
bool FolderNameRefused(const std::string& name) {
  if (name.empty()) {
    ShowBox(LoadKilnarString(109), MB_ICONINFORMATION);
    return true;
  }
  if (name.find_first_of(LoadKilnarString(108)) != std::string::npos) {
    ShowBox(LoadKilnarString(110), MB_ICONINFORMATION);
    return true;
  }
  // Every reader takes these two names for the folder itself and its
  // parent: an album under either would be out of reach on the disc, and
  // the CD playlist's paths through it would lead elsewhere.
  if (name == "." || name == "..") {
    ShowBox("The folder name \"" + name + "\" cannot be used: readers of the CD take it for a folder of their own.",
            MB_ICONINFORMATION);
    return true;
  }
  return false;
}

// The installers go along unless the disc holds their folder already.
void AddInstallers(BurnJob& job, CdContent& content) {
  content.SetInstallerFolderName(LoadKilnarString(131));
  if (job.FolderExistsOnDisc(LoadKilnarString(131))) return;
  content.SetInstallerPath(ReadInstallerPath());
  content.ReadAdditionalInstallers(kAdditionalInstallers);
}

void AddAutorunFiles(CdContent& content, const std::string& programFolder) {
  content.SetAutorunInfPath(programFolder + LoadKilnarString(130));
  content.SetIconPath(programFolder + LoadKilnarString(132));
  content.SetStartProgramPath(programFolder + LoadKilnarString(129));
}

// A session a failed burn left open is never written into. The user may
// have it closed: the new session then continues the last closed one, and
// what the failed burn wrote stays unreadable; else nothing is burned.
bool OpenSessionRefused(BurnJob& job, bool closeWithoutAsking) {
  OpenSession open;
  job.SetCloseOpenSession(false);
  if (!job.FindLeftOpenSession(open)) return false;
  if (!closeWithoutAsking) {
    const std::string question =
        "The last session on this CD was left open by a burn that failed (session " + std::to_string(open.number) +
        ", " + std::to_string(open.blocks) + " blocks from block " + std::to_string(open.start) +
        "). Its files cannot be read, and nothing can be added to that session.\n\nClose it and burn the album "
        "into a new session? The new session keeps the CD's earlier albums; what the failed burn wrote stays "
        "unreadable. A rewritable CD can be blanked instead.";
    if (MessageBoxA(nullptr, question.c_str(), LoadKilnarString(128).c_str(),
                    MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
      return true;
  }
  job.SetCloseOpenSession(true);
  return false;
}

bool ContentRefused(const CdContent& content) {
  if (content.FindTracksOnCdrom()) {
    ShowBox(LoadKilnarString(155), MB_ICONEXCLAMATION);
    return true;
  }
  std::string longNames;
  if (content.FindLongNames(longNames)) {
    ShowBox(Formatted(156, longNames), MB_ICONEXCLAMATION);
    return true;
  }
  return false;
}

}  // namespace

uint64_t InstallerAllowance() {
  CdContent installers;
  installers.ReadAdditionalInstallers(kAdditionalInstallers);
  uint64_t bytes = kLeastBytes;
  for (int i = 0; i < installers.GetInstallerCount(); ++i) bytes += FileSizeOf(installers.GetInstaller(i));
  return bytes;
}

uint64_t PlaylistBytes(const std::string& playlistPath, bool installer) {
  uint64_t bytes = 0;
  if (std::unique_ptr<CdPlaylist> album = MakeCdPlaylist(playlistPath)) {
    album->ComputeTotalSize();
    bytes = album->GetTotalSize();
  }
  return installer ? bytes + InstallerAllowance() : bytes;
}

bool BurnButtonEnabled(uint64_t playlistBytes, uint64_t freeBytes) {
  return playlistBytes <= freeBytes && playlistBytes > kLeastBytes;
}

std::string ReadInstallerPath() {
  const std::string key = LoadKilnarString(113);
  std::string path = ReadRegistryString(HKEY_CURRENT_USER, key, "InstallerPath");
  if (path.empty()) path = ReadRegistryString(HKEY_LOCAL_MACHINE, key, "InstallerPath");
  return path;
}

std::string MakeDefaultFolderName(BurnJob& job) {
  // Past Album 99 the numbers go on, so that a full disc still gets a
  // name of its own; the search ends at the last number tried.
  constexpr int kLastNumber = 9999;
  char name[32] = {};
  for (int number = 1; number <= kLastNumber; ++number) {
    std::snprintf(name, sizeof name, "Album %02d", number);
    if (!job.FolderExistsOnDisc(name)) break;
  }
  return name;
}

std::string FolderNameOfBurn(const std::string& given) {
  const size_t end = given.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : given.substr(0, end + 1);
}

BurnOutcome StartBurn(BurnJob& job, const BurnChoices& choices) {
  const std::string folderName = FolderNameOfBurn(choices.folderName);
  if (FolderNameRefused(folderName)) return BurnOutcome::kRefused;
  // The disc's names are compared as the burn will show them.
  job.SetNameScheme(choices.nameScheme);
  if (job.FolderExistsOnDisc(folderName)) {
    ShowBox(Formatted(112, folderName), MB_ICONINFORMATION);
    return BurnOutcome::kRefused;
  }
  CdContent content;
  const std::string programFolder = ProgramFolder();
  if (choices.installer) AddInstallers(job, content);
  SaveInstallation(choices.installer);
  if (choices.autorun) AddAutorunFiles(content, programFolder);
  SaveAutoRun(choices.autorun);
  content.SetCdPlaylistPath(programFolder + "CDPLAYLIST.P4U");
  // The albums' playlist copies and the CD playlist are written there
  // first: without it nothing can be burned.
  if (!content.SetConversionFolder("C:")) {
    ShowBox(content.GetConversionFailure(), MB_ICONEXCLAMATION);
    return BurnOutcome::kRefused;
  }
  CdPlaylist* album = content.AddPlaylist(choices.playlistPath);
  // A path of no playlist kind has nothing to burn (its button stays off).
  if (!album) return BurnOutcome::kRefused;
  album->SetName(folderName);
  if (ContentRefused(content)) return BurnOutcome::kRefused;
  if (OpenSessionRefused(job, choices.closeOpenSession)) return BurnOutcome::kRefused;

  ReportLeftOut(*album, choices);
  if (choices.beforeRun) choices.beforeRun();
  job.SetContent(&content);
  job.SetSimulation(choices.simulation);
  job.SetMultisessionMode(choices.multisession ? 1 : 0);
  job.SetNameScheme(choices.nameScheme);
  job.SetSpeed(choices.speed);
  SaveSpeed(choices.speed);
  SaveSimulation(choices.simulation);
  SaveMultisession(choices.multisession);
  job.SetVolumeLabel(Transliterated(choices.label));
  job.SetDirectMode(!choices.imageFile);
  const bool burned = job.Run();
  job.AllowMediumRemoval();
  job.Eject();
  job.SetContent(nullptr);
  return burned ? BurnOutcome::kSucceeded : BurnOutcome::kFailed;
}
