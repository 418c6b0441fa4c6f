/*
 * Shows an open-file dialog and plays what is picked. The filters are built from the extension
 * list, the dialog's zero-separated answer is cut into URLs, and these take one of two ways: a
 * single playlist file replaces the playlist, anything else is appended. Filters are remembered by
 * file type and not by position, because positions shift when a type without patterns is left out.
 * Either way, StartPlayback is called only when nothing is playing yet, and a CError thrown on the
 * way ends in a message box.
 */
#include "app/playercommands/QuickPlay.h"

#include <strings.h>
#include <twlwin/commdlg.h>

#include <memory>

#include "display/auxwindow/AuxMessageBox.h"
#include "foundation/appcore/LogFront.h"
#include "foundation/appcore/RegistryValues.h"
#include "foundation/appcore/SettingsKey.h"
#include "foundation/appcore/ThreadErrorLog.h"
#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Error.h"
#include "playback/player/FileExtensionEnum.h"
#include "playback/playersystem/PlayerSystem.h"
#include "playback/playlist/PlayList.h"
#include "playback/playlist/PlayListEntry.h"

namespace {

constexpr const char* kFilterValue = "LastQuickPlayFilter";
// Has to hold the folder and all the selected names together; when they do not fit, the dialog
// call fails and QuickPlay returns without playing.
constexpr DWORD kFileBufferSize = 10000;
// Keep in step with IsQuickPlayListName: a format listed only here would be offered as a playlist,
// but added to the current one instead of replacing it.
constexpr const char* kPlayListPatterns = "*.p4u;*.pp4u;*.vp4u;*.m3u;*.pls;*.wpl";

// `fileType` is compared with the entries of the extension list and is also the number kept in the
// registry, so changing it would make a remembered filter select another one.
struct TypeFilter {
  int fileType;
  const char* key;
  const char* text;
};

// In the dialog's order, after "All files".
constexpr TypeFilter kTypeFilters[] = {
    {1, "CPlayerSystem.QuickPlay.Filter.AudioFiles", "Audio files"},
    {3, "CPlayerSystem.QuickPlay.Filter.VideoFiles", "Video files"},
    {2, "CPlayerSystem.QuickPlay.Filter.ImageAndAnimationFiles", "Image and animation files"},
    {4, "CPlayerSystem.QuickPlay.Filter.PlayListFiles", "Playlist files"},
    {0, "CPlayerSystem.QuickPlay.Filter.OtherSupportedFiles", "Other supported file types"},
};

constexpr int kPlayListType = 4;

// The semicolons around both texts let only whole patterns match: "*.p4" is not found in
// "*.p4u;*.m3u", since ";*.p4;" does not occur there.
bool HasPattern(const std::string& patterns, const std::string& pattern) {
  return (";" + patterns + ";").find(";" + pattern + ";") != std::string::npos;
}

// The list's patterns of one file type; the playlist type starts with the
// playlist formats the program always reads, each pattern given once.
std::string PatternsOfType(const CFileExtensionEnum& extensions, int fileType) {
  std::string patterns = fileType == kPlayListType ? kPlayListPatterns : "";
  for (int index = 0; index < extensions.GetCount(); ++index) {
    const FileExtensionEntry& entry = extensions.GetEntry(index);
    // An entry without an extension would give the useless pattern "*.", so it is passed over.
    if (static_cast<int>(entry.fileType) != fileType || !*entry.extension.c_str()) continue;
    const std::string pattern = std::string("*.") + entry.extension.c_str();
    if (HasPattern(patterns, pattern)) continue;
    // The separator goes in front of every pattern but the first, so the text neither starts nor
    // ends with a semicolon.
    patterns += (patterns.empty() ? "" : ";") + pattern;
  }
  return patterns;
}

// Description and pattern pairs, each ended by a zero, the list by two.
std::string DialogFilterText(const std::vector<QuickPlayFilter>& filters) {
  // The zeros are ordinary characters of this string, so one buffer carries the whole list: a
  // filter "Audio" with "*.mp3" gives Audio, zero, *.mp3, zero, and the closing zero.
  std::string text;
  for (const QuickPlayFilter& filter : filters) {
    text += filter.description;
    text += '\0';
    text += filter.pattern;
    text += '\0';
  }
  return text + '\0';
}

// Gives -1 when nothing could be read and also when "All files" was stored: StoreLastFilter writes
// that as 0xFFFFFFFF, which turns back into -1 here.
int ReadLastFilter() {
  HKEY key = nullptr;
  if (!OpenSettingsKey(KEY_QUERY_VALUE, &key)) return -1;
  DWORD value = 0;
  const bool found = GetRegistryDWord(key, kFilterValue, &value);
  RegCloseKey(key);
  return found ? static_cast<int>(value) : -1;
}

// A failure is only logged, so the files chosen are still played.
void StoreLastFilter(int fileType) {
  HKEY key = nullptr;
  bool stored = OpenSettingsKey(KEY_SET_VALUE, &key);
  if (stored) {
    stored = SetRegistryDWord(key, kFilterValue, static_cast<DWORD>(fileType));
    RegCloseKey(key);
  }
  if (!stored) LogThreadError(LOG_CATEGORY_ERROR, nullptr);
}

// Takes over the error: the unique_ptr disposes of it on every way out, after its texts have been
// used.
void ShowError(CWindowHost& host, HWND parent, CError* error) {
  std::unique_ptr<CError, void (*)(CError*)> owned(error, &DisposeError);
  AuxMessageBox(host, parent, error->GetText().c_str(), error->GetCaption().c_str(), MB_OK | MB_ICONSTOP);
}

void PlayUnlessPlaying(CPlayerSystem& players) {
  // Playback also starts when the first entry is a folder whose listing
  // has not delivered a file yet.
  if (!players.IsPlaying()) players.StartPlayback();
}

// One playlist file: it becomes the playlist, played from its first file.
void ReplacePlayList(CPlayerSystem& players, const std::string& url) {
  // Loading goes into a local list first. If LoadAny throws, SetPlayList is not reached and the
  // old playlist stays.
  CPlayList loaded;
  loaded.LoadAny(players.FileSystem(), url.c_str(), players.GetFileRecords(), players.GetFolderRecords());
  players.SetPlayList(loaded);
  // Taken from the adopted playlist, not from `loaded`, because the file number below is compared
  // with the player's current entry. Without a first entry there is nothing to play.
  const CPlayListEntry* first = players.GetPlayList().GetEntry(0);
  if (!first) return;
  // Adopting the playlist may have made that file current and played it
  // already; it is not started twice.
  if (players.GetCurrentEntryNumber() != first->GetFileNumber()) players.SetCurrentEntry(first->GetFileNumber());
  PlayUnlessPlaying(players);
}

// Files (and playlists, as folder entries) at the end of the playlist; the
// first one added becomes current when it stands for a file.
void AddToPlayList(CPlayerSystem& players, const std::vector<std::string>& urls) {
  std::vector<const char*> texts;
  // These pointers lead into the strings of `urls`, which must stay unchanged until AddUrls has
  // returned.
  for (const std::string& url : urls) texts.push_back(url.c_str());
  std::vector<CPlayListEntry*> made(texts.size(), nullptr);
  players.AddUrls(nullptr, -1, texts.data(), static_cast<INT>(texts.size()), made.data());
  // Only the first entry made counts. When its file number is outside 0 to count - 1, the current
  // entry is left alone and later entries are not tried.
  for (const CPlayListEntry* entry : made) {
    if (!entry) continue;
    const INT number = entry->GetFileNumber();
    if (number >= 0 && number < players.GetPlayList().GetCounts()[1]) players.SetCurrentEntry(number);
    break;
  }
  PlayUnlessPlaying(players);
}

}  // namespace

std::vector<QuickPlayFilter> MakeQuickPlayFilters(const CFileExtensionEnum& extensions) {
  std::vector<QuickPlayFilter> filters;
  // This filter is added unconditionally, so the list has at least one element and index 1, the
  // fallback of FindQuickPlayFilter, is valid.
  filters.push_back(
      {std::string(LocalText("CPlayerSystem.QuickPlay.Filter.AllFiles", "All files").c_str()) + " (*.*)", "*.*", -1});
  for (const TypeFilter& type : kTypeFilters) {
    std::string patterns = PatternsOfType(extensions, type.fileType);
    // Leaving a type out moves the later ones up: without video patterns the image filter is the
    // dialog's third instead of its fourth.
    if (patterns.empty()) continue;
    filters.push_back({LocalText(type.key, type.text).c_str(), std::move(patterns), type.fileType});
  }
  return filters;
}

DWORD FindQuickPlayFilter(const std::vector<QuickPlayFilter>& filters, int fileType) {
  // The dialog counts filters from 1, hence the added one: a match at vector index 2 gives 3.
  for (size_t index = 0; index < filters.size(); ++index)
    if (filters[index].fileType == fileType) return static_cast<DWORD>(index + 1);
  return 1;
}

std::vector<std::string> SplitQuickPlayChoice(const char* result, size_t size) {
  std::vector<std::string> parts;
  // An empty string, which is the second of two zeros, ends the list; the size test stops the scan
  // when the buffer has no such end.
  for (size_t at = 0; at < size && result[at];) {
    size_t end = at;
    while (end < size && result[end]) ++end;
    parts.emplace_back(result + at, end - at);
    at = end + 1;
  }
  if (parts.empty()) return {};
  std::string folder;
  std::vector<std::string> names;
  // One part is a full path: "C:\Music\a.mp3" is cut after its last separator into "C:\Music\" and
  // "a.mp3".
  if (parts.size() == 1) {
    const size_t slash = parts[0].find_last_of("\\/");
    folder = slash == std::string::npos ? std::string() : parts[0].substr(0, slash + 1);
    names.push_back(slash == std::string::npos ? parts[0] : parts[0].substr(slash + 1));
  } else {
    folder = parts[0];
    names.assign(parts.begin() + 1, parts.end());
  }
  // This system's own separator ends the folder.
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '/';
  std::vector<std::string> urls;
  for (const std::string& name : names) urls.push_back("file://" + folder + name);
  return urls;
}

bool IsQuickPlayListName(const std::string& name) {
  const size_t dot = name.rfind('.');
  // The last dot must come after the last separator; in "lists.m3u/song" it belongs to the folder,
  // so the name has no extension.
  if (dot == std::string::npos || name.find_first_of("\\/", dot) != std::string::npos) return false;
  const char* extension = name.c_str() + dot;
  for (const char* known : {".m3u", ".pls", ".p4u", ".pp4u", ".vp4u", ".wpl"})
    if (strcasecmp(extension, known) == 0) return true;
  return false;
}

void QuickPlay(CWindowHost& host, HWND parent, CPlayerSystem& players) {
  const std::vector<QuickPlayFilter> filters = MakeQuickPlayFilters(players.GetFileExtensions());
  const std::string filterText = DialogFilterText(filters);
  const CStr title = LocalText("CPlayerSysetem.QuickPlay.Caption", "QuickPlay");
  // Filled with zeros because the dialog also reads this buffer: a first character of zero means
  // that no file name is preset.
  std::vector<char> file(kFileBufferSize, '\0');
  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = parent;
  // The structure holds bare pointers, so the filter text, the title and the file buffer have to
  // live until the dialog has closed.
  dialog.lpstrFilter = filterText.c_str();
  dialog.nFilterIndex = FindQuickPlayFilter(filters, ReadLastFilter());
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = kFileBufferSize;
  dialog.lpstrTitle = title.c_str();
  // OFN_EXPLORER makes a multiple selection come back separated by zeros, which
  // SplitQuickPlayChoice relies on; the old-style dialog separates names by spaces.
  dialog.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT;
  // Cancelling and failing both end here, before the remembered filter or the playlist is touched.
  if (!GetOpenFileNameA(&dialog)) return;
  const DWORD chosen = dialog.nFilterIndex;
  // Index 2 means filters[1]; an index outside the list is remembered as -1, "All files".
  StoreLastFilter(chosen >= 1 && chosen <= filters.size() ? filters[chosen - 1].fileType : -1);
  const std::vector<std::string> urls = SplitQuickPlayChoice(file.data(), file.size());
  if (urls.empty()) return;
  try {
    if (urls.size() == 1 && IsQuickPlayListName(urls[0]))
      ReplacePlayList(players, urls[0]);
    else
      AddToPlayList(players, urls);
  } catch (CError* error) {
    ShowError(host, parent, error);
  }
}
