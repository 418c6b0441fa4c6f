// <desktop>/windows/W<id>.win holds one published top-level window as
// "name value" lines; text fields are hexadecimal (HexText.h).
#include "WindowRecords.h"

#include <dirent.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>
#include <sstream>
#include <string_view>

#include "CopyDataServer.h"
#include "DesktopFiles.h"
#include "DesktopPresence.h"
#include "HexText.h"
#include "twlwin/threads.h"

namespace twl::user {

namespace {

constexpr size_t kMaxRecordBytes = 128 * 1024;
constexpr size_t kMaxClassName = 256;
constexpr size_t kMaxTitle = 64 * 1024;
constexpr size_t kMaxExtra = 4096;

// What this process knows of each record. Entries of removed windows stay
// only while older updates of them are still to be written.
struct RecordState {
  uint64_t written = 0;  // version of the last update taken in
  int pending = 0;       // updates taken and not yet taken in
  bool removed = false;
  std::string text;      // the record as the window stands; empty once removed
  bool onDisk = false;   // a file of this process may stand for the record
  std::string file;      // what that file holds; empty when unknown
};

// Records are kept here and written to the desktop folder only once
// another process asked for them (a process alone on its desktop writes
// none); from then on each change is written as it is made.
struct Published {
  std::mutex lock;
  uint64_t nextVersion = 0;
  bool wanted = false;
  std::unordered_map<uint32_t, RecordState> byId;
};

Published& ThisProcessRecords() {
  static auto* published = new Published;
  return *published;
}

bool HasRecord(const Window& w) { return !w.parent && !w.messageOnly && !(w.style & WS_CHILD); }

std::string RecordFile(const std::string& folder, uint32_t id) {
  char name[32];
  std::snprintf(name, sizeof name, "/W%08x.win", id);
  return folder + name;
}

std::optional<uint32_t> IdFromFileName(const std::string& name) {
  if (name.size() != 13 || name[0] != 'W' || name.compare(9, 4, ".win") != 0) return std::nullopt;
  uint32_t id = 0;
  for (size_t i = 1; i < 9; ++i) {
    char c = name[i];
    int digit = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
    if (digit < 0) return std::nullopt;
    id = id * 16 + static_cast<uint32_t>(digit);
  }
  return id;
}

// One "name value" line; numbers in decimal.
void AppendLine(std::string& text, const char* name, std::string_view value) {
  text += name;
  text += ' ';
  text += value;
  text += '\n';
}

template <typename... Numbers>
void AppendNumbers(std::string& text, const char* name, Numbers... numbers) {
  text += name;
  for (const long long number : {static_cast<long long>(numbers)...}) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    text += ' ';
    text.append(digits, end);
  }
  text += '\n';
}

// Made at every change of a top-level window, most of which leave the
// record as it was: built by appending, without a stream.
std::string RecordText(const Window& w, const std::string& key) {
  std::string text = "twl-window 1\n";
  text.reserve(256 + 2 * (w.cls->name.size() + w.text.size() + w.extra.size()));
  AppendNumbers(text, "id", w.id);
  AppendLine(text, "process", key);
  AppendNumbers(text, "pid", GetCurrentProcessId());
  AppendNumbers(text, "thread", w.threadId);
  AppendLine(text, "class", HexEncode(w.cls->name));
  AppendLine(text, "title", HexEncode(w.text));
  AppendNumbers(text, "style", w.style);
  AppendNumbers(text, "exstyle", w.exStyle);
  AppendNumbers(text, "rect", w.rect.left, w.rect.top, w.rect.right, w.rect.bottom);
  AppendNumbers(text, "stamp", w.zStamp);
  AppendLine(text, "extra", HexEncode(std::string(w.extra.begin(), w.extra.end())));
  return text;
}

std::optional<ForeignWindow> ParseRecord(const std::string& text, uint32_t expectedId) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != "twl-window 1") return std::nullopt;
  ForeignWindow f;
  std::map<std::string, std::string> fields;
  while (std::getline(in, line)) {
    size_t space = line.find(' ');
    if (space == std::string::npos) {
      if (!line.empty()) fields[line] = "";
      continue;
    }
    fields[line.substr(0, space)] = line.substr(space + 1);
  }
  for (const char* required : {"id", "process", "pid", "thread", "class", "title", "style", "exstyle", "rect", "stamp"})
    if (!fields.count(required)) return std::nullopt;
  try {
    unsigned long long id = std::stoull(fields["id"]);
    if (id != expectedId) return std::nullopt;
    f.id = expectedId;
    f.process = fields["process"];
    if (!ValidProcessKey(f.process)) return std::nullopt;
    f.processId = static_cast<DWORD>(std::stoul(fields["pid"]));
    f.threadId = static_cast<DWORD>(std::stoul(fields["thread"]));
    f.style = static_cast<DWORD>(std::stoul(fields["style"]));
    f.exStyle = static_cast<DWORD>(std::stoul(fields["exstyle"]));
    f.stamp = std::stoll(fields["stamp"]);
    std::istringstream rect(fields["rect"]);
    long values[4];
    for (long& v : values)
      if (!(rect >> v)) return std::nullopt;
    f.rect = RECT{static_cast<LONG>(values[0]), static_cast<LONG>(values[1]), static_cast<LONG>(values[2]),
                  static_cast<LONG>(values[3])};
  } catch (...) {
    return std::nullopt;
  }
  std::string extra;
  if (!HexDecode(fields["class"], kMaxClassName, &f.className) || !HexDecode(fields["title"], kMaxTitle, &f.title) ||
      !HexDecode(fields["extra"], kMaxExtra, &extra))
    return std::nullopt;
  f.extra.assign(extra.begin(), extra.end());
  return f;
}

}  // namespace

void RecordUpdate::WindowChangedLocked(const Window& w) {
  if (!HasRecord(w)) return;
  auto place = JoinDesktop();  // joined long before: windows get their ids there
  if (!place) return;
  Published& published = ThisProcessRecords();
  std::lock_guard guard(published.lock);
  ++published.byId[w.id].pending;
  entries_.push_back(Entry{w.id, ++published.nextVersion, false, RecordText(w, place->key)});
}

void RecordUpdate::WindowGoneLocked(const Window& w) {
  if (!HasRecord(w)) return;
  Published& published = ThisProcessRecords();
  std::lock_guard guard(published.lock);
  auto found = published.byId.find(w.id);
  if (found == published.byId.end()) return;
  ++found->second.pending;
  entries_.push_back(Entry{w.id, ++published.nextVersion, true, {}});
}

namespace {

// Brings the record's file to what the record holds. A record that stands
// as its file does writes nothing: each write makes a new file and renames
// it over the old one. Published's lock held.
void SyncFileLocked(const DesktopPlace& place, uint32_t id, RecordState& state) {
  const std::string path = RecordFile(place.folder, id);
  if (state.text.empty()) {
    if (state.onDisk) unlink(path.c_str());
    state.onDisk = false;
    state.file.clear();
    return;
  }
  if (state.onDisk && state.file == state.text) return;
  state.onDisk = true;
  state.file = WriteFileAtomically(path, state.text, place.key) ? state.text : std::string();
}

}  // namespace

void RecordUpdate::Write() {
  if (entries_.empty()) return;
  auto place = JoinDesktop();
  Published& published = ThisProcessRecords();
  std::lock_guard guard(published.lock);
  for (Entry& entry : entries_) {
    RecordState& state = published.byId[entry.id];
    --state.pending;
    if (entry.version > state.written && !state.removed) {
      state.written = entry.version;
      state.text = entry.removal ? std::string() : std::move(entry.text);
      if (place && published.wanted) SyncFileLocked(*place, entry.id, state);
    }
    state.removed = state.removed || entry.removal;
    if (state.removed && state.pending == 0) published.byId.erase(entry.id);
  }
  entries_.clear();
}

bool PublishRecords() {
  auto place = JoinDesktop();
  if (!place) return false;
  Published& published = ThisProcessRecords();
  std::lock_guard guard(published.lock);
  published.wanted = true;
  for (auto& [id, state] : published.byId) SyncFileLocked(*place, id, state);
  return true;
}

void PublishRecordsUnasked() {
  Published& published = ThisProcessRecords();
  std::lock_guard guard(published.lock);
  published.wanted = true;
}

void RemovePublishedRecords() {
  auto place = JoinDesktop();
  if (!place) return;
  Published& published = ThisProcessRecords();
  std::lock_guard guard(published.lock);
  for (auto& [id, state] : published.byId) {
    if (state.onDisk) unlink(RecordFile(place->folder, id).c_str());
    state.onDisk = false;
    state.removed = true;
    state.text.clear();
  }
}

void RemoveRecordsOfProcess(const std::string& folder, const std::string& key) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (!IdFromFileName(name)) continue;
    std::string text;
    if (!ReadSmallFile(folder + "/" + name, kMaxRecordBytes, &text)) continue;
    if (text.find("\nprocess " + key + "\n") != std::string::npos) unlink((folder + "/" + name).c_str());
  }
  closedir(dir);
}

namespace {

struct FolderListing {
  std::vector<std::pair<uint32_t, std::string>> records;  // id, path
  std::vector<std::string> processes;                      // keys of liveness files
};

std::optional<FolderListing> ListFolder(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return std::nullopt;
  FolderListing listing;
  constexpr std::string_view kAlive = ".alive";
  while (dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (auto id = IdFromFileName(entry->d_name)) {
      listing.records.emplace_back(*id, folder + "/" + entry->d_name);
    } else if (name.size() > kAlive.size() && name.substr(name.size() - kAlive.size()) == kAlive) {
      std::string key(name.substr(0, name.size() - kAlive.size()));
      if (ValidProcessKey(key)) listing.processes.push_back(std::move(key));
    }
  }
  closedir(dir);
  return listing;
}

// The processes this one asked to publish their records: once asked, a
// process writes each change as it makes it, so each is asked once.
struct AskedProcesses {
  std::mutex lock;
  std::set<std::string> keys;
};

AskedProcesses& Asked() {
  static auto* asked = new AskedProcesses;
  return *asked;
}

// Asks each process of `keys` not asked before (this one aside) to write
// its records; true when one was asked. A process that cannot answer is
// not asked again: a vanished one is forgotten (it may have left no
// record that would lead to it), a hung one keeps what it wrote.
bool AskNewProcesses(const DesktopPlace& place, const std::vector<std::string>& keys) {
  bool askedOne = false;
  for (const std::string& key : keys) {
    if (key == place.key) continue;
    {
      AskedProcesses& asked = Asked();
      std::lock_guard guard(asked.lock);
      if (!asked.keys.insert(key).second) continue;
    }
    if (!AskToPublishRecords(place.folder, key) && !IsProcessAlive(place.folder, key))
      ForgetProcess(place.folder, key);
    askedOne = true;
  }
  return askedOne;
}

}  // namespace

std::vector<ForeignWindow> ForeignWindows() {
  std::vector<ForeignWindow> found;
  auto place = JoinDesktop();
  if (!place) return found;
  const std::string& folder = place->folder;
  auto listing = ListFolder(folder);
  if (listing && AskNewProcesses(*place, listing->processes)) listing = ListFolder(folder);
  if (!listing) return found;
  std::map<std::string, bool> alive;
  for (auto& [id, path] : listing->records) {
    std::string text;
    if (!ReadSmallFile(path, kMaxRecordBytes, &text)) continue;
    auto window = ParseRecord(text, id);
    if (!window || window->process == place->key) continue;
    auto known = alive.find(window->process);
    if (known == alive.end()) known = alive.emplace(window->process, IsProcessAlive(folder, window->process)).first;
    if (known->second) found.push_back(std::move(*window));
  }
  for (auto& [process, isAlive] : alive)
    if (!isAlive) ForgetProcess(folder, process);
  return found;
}

std::optional<ForeignWindow> FindForeign(uint32_t id) {
  if (!id || id == kDesktopId) return std::nullopt;
  auto place = JoinDesktop();
  if (!place) return std::nullopt;
  const std::string path = RecordFile(place->folder, id);
  std::string text;
  if (!ReadSmallFile(path, kMaxRecordBytes, &text)) {
    // Its process may not have been asked for its records yet.
    auto listing = ListFolder(place->folder);
    if (!listing || !AskNewProcesses(*place, listing->processes)) return std::nullopt;
    if (!ReadSmallFile(path, kMaxRecordBytes, &text)) return std::nullopt;
  }
  auto window = ParseRecord(text, id);
  if (!window || window->process == place->key) return std::nullopt;
  if (!IsProcessAlive(place->folder, window->process)) {
    ForgetProcess(place->folder, window->process);
    return std::nullopt;
  }
  return window;
}

}  // namespace twl::user
