/*
 * Stands between the plug-in and the real host: the module gets a copy of the host's function
 * table in which some slots record, count, refuse or hold calls before most of them pass on to the
 * real host. What the plug-in did collects in one shared record, and playback reports go to a
 * separate locked queue that tests can wait on. A gate in the two stream-read slots lets a test
 * stop a loader in the middle of a read. The record, the queue and the gate live for the whole
 * process, so a test has to clear or reopen them itself.
 */
#include "PictolanHost.h"

#include <chrono>
#include <cstdio>
#include <utility>

#include "pluginhost/hostapi/HostApi.h"

namespace pictolantest {
namespace {

// Building a std::string from a null pointer is undefined, so null becomes visible text in the
// record instead.
std::string Shown(const char* text) { return text ? text : "(null)"; }

int32_t RecordAddIcon(HICON icon) {
  Recording().calls.push_back(std::string("add icon ") + (icon ? "given" : "none"));
  return Recording().iconIndex;
}

BOOL RecordSetFileInfo(const char* path, const char* type, DWORD typePriority, int32_t icon, DWORD iconPriority,
                       int32_t third, DWORD thirdPriority, PLUGIN_HANDLE caller) {
  char line[512];
  std::snprintf(line, sizeof line, "file info %s|%s|%u|%d|%u|%d|%u|%p", Shown(path).c_str(), Shown(type).c_str(),
                typePriority, icon, iconPriority, third, thirdPriority, caller);
  Recording().calls.push_back(line);
  return FALSE;  // the answer must not matter
}

// The call is recorded before it can be refused, so refused patterns show up in the record too.
// Counting starts at 1 and 0 refuses nothing: with refusePatternsFrom at 3, two calls succeed and
// the third and all later ones fail.
BOOL RecordAddFileFilterPattern(HOST_FILEFILTERLIST list, const char* text, FILEFILTER_DESCRIPTION description,
                                PLUGIN_HANDLE caller) {
  PictolanRecord& record = Recording();
  ++record.patternCalls;
  char line[512];
  std::snprintf(line, sizeof line, "filter %p|%s|%p", static_cast<void*>(list), Shown(text).c_str(), caller);
  record.calls.push_back(line);
  record.calls.push_back("description " + std::to_string(description));
  if (record.refusePatternsFrom && record.patternCalls >= record.refusePatternsFrom) {
    GetHostApiTable()->HOST_SetMiscError(HOST_MISC_INVALID_PARAM);
    return FALSE;
  }
  return TRUE;
}

// Refusal counts as for the patterns, and a refused request still raises the count. Only blocks
// really handed out enter the live set, so whatever stays in it was not freed through CountedFree.
char* CountedAllocString(const char* text) {
  PictolanRecord& record = Recording();
  ++record.allocations;
  if (record.refuseFrom && record.allocations >= record.refuseFrom) {
    GetHostApiTable()->HOST_SetMiscError(HOST_MISC_OUT_OF_MEMORY);
    return nullptr;
  }
  char* copy = GetHostApiTable()->HOST_AllocString(text);
  if (copy) record.live.insert(copy);
  return copy;
}

void CountedFree(void* block) {
  if (!block) return;
  PictolanRecord& record = Recording();
  // Erasing first makes a second free of the same block miss the set and count as stray, as does a
  // pointer that these wrappers did not hand out.
  if (record.live.erase(block) == 0) {
    ++record.strayFrees;
    return;  // never handed to the real heap twice
  }
  GetHostApiTable()->HOST_Free(block);
}

// The path is the real host's copy; counted like the strings above, so
// that its free reaches the real heap.
BOOL CountedStreamGetPath(HOST_STREAM stream, char** path) {
  const BOOL got = GetHostApiTable()->HOST_StreamGetPath(stream, path);
  if (got && path && *path) Recording().live.insert(*path);
  return got;
}

// The gate comes before the real read, so a held caller has received no bytes of this read yet.
BOOL GatedStreamRead(HOST_STREAM stream, void* buffer, DWORD size, DWORD* count) {
  Reads().Pass();
  return GetHostApiTable()->HOST_StreamRead(stream, buffer, size, count);
}

BOOL GatedStreamReadSome(HOST_STREAM stream, void* buffer, DWORD size, DWORD* count) {
  Reads().Pass();
  return GetHostApiTable()->HOST_StreamReadSome(stream, buffer, size, count);
}

constexpr const char* kPluginDataKey = "Software\\Velbrook\\Velbrook Tunewell\\PluginData\\Pictolan";

BOOL RecordAddFileExtension(HOST_FILEEXTENSIONLIST, const char* extension, const char* description, DWORD fileType,
                            PLUGIN_HANDLE) {
  Recording().calls.push_back("extension " + Shown(extension) + "|" + Shown(description) + "|" +
                              std::to_string(fileType));
  return TRUE;
}

void RecordWillPlay(PLUGIN_HANDLE) { Reports().Add("will play @" + std::to_string(timeGetTime())); }

// The error code is read inside the callback, before later host calls can replace it. A file that
// cannot be read gives, for example, "finished 2 misc 6 @" and the clock value.
void RecordFinished(DWORD result, PLUGIN_HANDLE) {
  // The reason matters only when the file could not play.
  const std::string reason =
      result == HOST_PLAYBACK_FINISHED ? "" : " misc " + std::to_string(GetHostApiTable()->HOST_GetMiscErrorCode());
  Reports().Add("finished " + std::to_string(result) + reason + " @" + std::to_string(timeGetTime()));
}

}  // namespace

void PlayerReports::Add(std::string report) {
  std::lock_guard<std::mutex> lock(mutex_);
  reports_.push_back(std::move(report));
  arrived_.notify_all();
}

// Returns true once at least this many reports are queued and leaves them there for Take; false
// means a minute passed first.
bool PlayerReports::WaitFor(size_t count) {
  std::unique_lock<std::mutex> lock(mutex_);
  return arrived_.wait_for(lock, std::chrono::minutes(1), [&] { return reports_.size() >= count; });
}

// Copies out and empties the queue under one lock, so a report arriving meanwhile is neither lost
// nor returned twice.
std::vector<std::string> PlayerReports::Take() {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::exchange(reports_, {});
}

size_t PlayerReports::Count() {
  std::lock_guard<std::mutex> lock(mutex_);
  return reports_.size();
}

void ReadGate::Close() {
  std::lock_guard<std::mutex> lock(mutex_);
  closed_ = true;
}

void ReadGate::Open() {
  std::lock_guard<std::mutex> lock(mutex_);
  closed_ = false;
  changed_.notify_all();
}

// True as soon as a reader is blocked in Pass, which tells the test that loading has begun and
// cannot get further.
bool ReadGate::WaitUntilHolding() {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::minutes(1), [&] { return holding_ > 0; });
}

// Readers and the waiting test share one condition variable, hence notify_all with each side
// checking its own condition. The wait for opening has no time limit: a gate left closed blocks
// the reading thread, and with it anything that waits for that thread.
void ReadGate::Pass() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!closed_) return;
  ++holding_;
  changed_.notify_all();
  changed_.wait(lock, [&] { return !closed_; });
  --holding_;
}

ReadGate& Reads() {
  static ReadGate gate;
  return gate;
}

// Null bytes delete the whole key, so the player finds no stored value. Type and size are written
// as given, which lets a test store a value of the wrong kind.
void StoreDisplayTime(const void* bytes, DWORD size, DWORD type) {
  if (!bytes) {
    RegDeleteKeyA(HKEY_CURRENT_USER, kPluginDataKey);
    return;
  }
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kPluginDataKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExA(key, "DisplayTime", 0, type, static_cast<const BYTE*>(bytes), size), ERROR_SUCCESS);
  RegCloseKey(key);
}

PlayerReports& Reports() {
  static PlayerReports reports;
  return reports;
}

PictolanRecord& Recording() {
  static PictolanRecord record;
  return record;
}

PictolanModule::PictolanModule(const char* path) {
  // Slots not replaced below keep the real host's functions. The wrappers call through
  // GetHostApiTable() and not this copy, otherwise they would call themselves.
  table_ = *GetHostApiTable();
  table_.HOST_AddIcon = &RecordAddIcon;
  table_.HOST_SetFileInfo = &RecordSetFileInfo;
  table_.HOST_AddFileFilterPattern = &RecordAddFileFilterPattern;
  table_.HOST_AllocString = &CountedAllocString;
  table_.HOST_Free = &CountedFree;
  table_.HOST_AddFileExtension = &RecordAddFileExtension;
  table_.HOST_StreamGetPath = &CountedStreamGetPath;
  table_.HOST_StreamRead = &GatedStreamRead;
  table_.HOST_StreamReadSome = &GatedStreamReadSome;
  table_.HOST_PlayerWillPlay = &RecordWillPlay;
  table_.HOST_PlayerFinished = &RecordFinished;
  module_ = LoadLibraryA(path);
  EXPECT_NE(module_, nullptr) << path;
  if (!module_) return;
  auto get = reinterpret_cast<PLUGIN_GetMainInterfaceFunction>(
      reinterpret_cast<void (*)()>(GetProcAddress(module_, PLUGIN_MAIN_INTERFACE_EXPORT)));
  EXPECT_NE(get, nullptr);
  main_ = get ? get() : nullptr;
}

// PLUGIN_Exit is code inside the library, so it has to run before FreeLibrary unmaps it. Either
// step is skipped if loading did not get that far.
PictolanModule::~PictolanModule() {
  if (main_) main_->PLUGIN_Exit();
  if (module_) FreeLibrary(module_);
}

// Takes over the text: it is copied first, then freed through the given table, so the caller must
// not use the pointer afterwards.
std::string TakeHostText(const HostApiTable& table, char* text) {
  std::string copy = text ? text : "(null)";
  table.HOST_Free(text);
  return copy;
}

}  // namespace pictolantest
