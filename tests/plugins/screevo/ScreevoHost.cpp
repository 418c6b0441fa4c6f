/*
 * Runs the Screevo plug-in against a substitute host. ScreevoHost copies the real host table,
 * replaces the player, viewer and registration entries with functions that note calls in Record()
 * or answer from it, and passes the copy to the loaded module. Samples go to Fed(), which has its
 * own lock. The pump methods then dispatch window messages while the plug-in plays, and tests read
 * back what was noted. EmptyRecord wipes the record, main window included, so it belongs before
 * the ScreevoHost whose constructor fills that window in.
 */
#include "ScreevoHost.h"

#include <twlwin/testing_user.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "foundation/errors/ThreadErrorState.h"
#include "pluginhost/hostapi/HostApi.h"
#include "support/BuildFolders.h"

namespace screevotest {
namespace {

// Building a std::string from a null pointer is undefined, so null becomes a visible word in the
// record.
std::string Text(const char* text) { return text ? text : "(null)"; }

void PlayerWillPlay(PLUGIN_HANDLE) { Record().calls.push_back("will play"); }
void PlayerFinished(DWORD result, PLUGIN_HANDLE) { Record().calls.push_back("finished " + std::to_string(result)); }
// The three lists grow together: entry i of each belongs to the same call. The sequence number
// gives an order even between events that fall in the same millisecond, and it is shared with the
// sample feeds.
void PlayerSetPosition(DWORD milliseconds, PLUGIN_HANDLE) {
  Record().positions.push_back(milliseconds);
  Record().positionTicks.push_back(timeGetTime());
  Record().positionSequences.push_back(NextSequence());
}
// The lock keeps the byte buffer and the feed list in step if feeds and readers are on different
// threads.
void PlayerFeedSamples(const void* samples, DWORD bytes, DWORD time, DWORD frequency, DWORD bits, DWORD channels,
                       PLUGIN_HANDLE) {
  FedSamples& fed = Fed();
  std::lock_guard guard(fed.lock);
  // The buffer's size before the append is this feed's offset in it: three feeds of 4096 bytes
  // start at 0, 4096 and 8192. Appending first would record where the feed ends.
  fed.feeds.push_back({fed.bytes.size(), time, frequency, bits, channels, timeGetTime(), NextSequence()});
  fed.bytes.append(static_cast<const char*>(samples), bytes);
}
void PlayerSetDuration(DWORD milliseconds, PLUGIN_HANDLE) {
  Record().calls.push_back("duration " + std::to_string(milliseconds));
}
DWORD GetVolume() { return Record().volume; }
// The index is ignored: every request gets the main window of the record.
HWND GetWindowHandle(DWORD) { return Record().mainWindow; }
BOOL AddFileExtension(HOST_FILEEXTENSIONLIST, const char* extension, const char* description, DWORD kind,
                      PLUGIN_HANDLE) {
  Record().calls.push_back("extension " + Text(extension) + "|" + Text(description) + "|" + std::to_string(kind));
  return TRUE;
}
void SeekReport(PLUGIN_HANDLE) { Record().calls.push_back("stop visualization"); }

// Always answers 7, so a later file info line shows whether the plug-in passed on the icon number
// it was given.
int32_t AddIcon(HICON icon) {
  Record().calls.push_back(std::string("add icon ") + (icon ? "given" : "none"));
  return 7;
}
// Put on one line so that a test can compare the whole call as a string; anything beyond 511
// characters is cut off.
BOOL SetFileInfo(const char* path, const char* type, DWORD typePriority, int32_t icon, DWORD iconPriority,
                 int32_t third, DWORD thirdPriority, PLUGIN_HANDLE) {
  char line[512];
  std::snprintf(line, sizeof line, "file info %s|%s|%u|%d|%u|%d|%u", path, type, typePriority, icon, iconPriority,
                third, thirdPriority);
  Record().calls.push_back(line);
  return TRUE;
}
BOOL AddFileFilterPattern(HOST_FILEFILTERLIST, const char* text, FILEFILTER_DESCRIPTION value, PLUGIN_HANDLE) {
  Record().calls.push_back("filter " + Text(text) + "|" + std::to_string(value));
  return TRUE;
}
BOOL ViewerClose(PLUGIN_HANDLE) {
  Record().calls.push_back("viewer close");
  return TRUE;
}
// Request ids come from one counter shared with ViewerCreate and ViewerEnterFullScreen, so they
// differ across the three kinds of request. A caller that passes null uses up no id.
BOOL ViewerLeaveFullScreen(DWORD* requestId, PLUGIN_HANDLE, BOOL deferred) {
  Record().calls.push_back("leave full screen " + std::to_string(deferred));
  if (requestId) *requestId = ++Record().viewer.lastRequestId;
  return TRUE;
}
BOOL ViewerCreate(int32_t contentHeight, DWORD flags, DWORD* requestId, PLUGIN_HANDLE) {
  Record().calls.push_back("viewer create " + std::to_string(contentHeight) + " " + std::to_string(flags));
  if (requestId) *requestId = ++Record().viewer.lastRequestId;
  return TRUE;
}
BOOL ViewerEnterFullScreen(int32_t width, int32_t height, int32_t bits, DWORD flags, DWORD* requestId, PLUGIN_HANDLE) {
  Record().calls.push_back("full screen " + std::to_string(width) + " " + std::to_string(height) + " " +
                           std::to_string(bits) + " " + std::to_string(flags));
  if (requestId) *requestId = ++Record().viewer.lastRequestId;
  return TRUE;
}
int32_t ViewerGetPlayerMode() { return Record().viewer.playerMode; }
void ViewerGetBarMargins(int32_t margins[4]) {
  for (int i = 0; i < 4; ++i) margins[i] = Record().viewer.margins[i];
}
// Only the content height can be set by a test; the other height is always 0.
int32_t ViewerGetHeight(BOOL content) { return content ? Record().viewer.contentHeight : 0; }
// The argument is the address of an HWND passed as an integer. The window is written even when it
// is null, and the result then says that there is none.
BOOL ViewerGetWindowHandle(uintptr_t argument, PLUGIN_HANDLE) {
  Record().calls.push_back("viewer handle");
  *reinterpret_cast<HWND*>(argument) = Record().viewer.viewerWindow;
  return Record().viewer.viewerWindow != nullptr;
}
void ViewerReleaseWindowHandle(PLUGIN_HANDLE) { Record().calls.push_back("viewer handle released"); }
BOOL GetFullScreenWindowHandle(HWND* window, PLUGIN_HANDLE) {
  *window = Record().viewer.fullScreenWindow;
  return *window != nullptr;
}
void LogError(const char* text, DWORD category) {
  Record().calls.push_back("log " + Text(text) + "|" + std::to_string(category));
}

}  // namespace

FedSamples& Fed() {
  static FedSamples fed;
  return fed;
}

Recorded& Record() {
  static Recorded recorded;
  return recorded;
}

// The record is replaced as a whole, but the fed samples are cleared member by member, because
// their lock cannot be assigned and has to be held meanwhile.
EmptyRecord::EmptyRecord() {
  Record() = Recorded{};
  FedSamples& fed = Fed();
  std::lock_guard guard(fed.lock);
  fed.bytes.clear();
  fed.feeds.clear();
}

ScreevoHost::ScreevoHost() {
  // Copied by value, so entries not replaced below stay the real host's and the real table is not
  // changed. The plug-in is given the address of this copy, which therefore has to live until
  // PLUGIN_Exit.
  table_ = *GetHostApiTable();
  table_.HOST_PlayerWillPlay = &PlayerWillPlay;
  table_.HOST_PlayerFinished = &PlayerFinished;
  table_.HOST_PlayerSetPosition = &PlayerSetPosition;
  table_.HOST_PlayerFeedSamples = &PlayerFeedSamples;
  table_.HOST_PlayerSetDuration = &PlayerSetDuration;
  table_.HOST_StopVisualization = &SeekReport;
  table_.HOST_GetVolume = &GetVolume;
  table_.HOST_GetWindowHandle = &GetWindowHandle;
  table_.HOST_AddFileExtension = &AddFileExtension;
  table_.HOST_AddIcon = &AddIcon;
  table_.HOST_SetFileInfo = &SetFileInfo;
  table_.HOST_AddFileFilterPattern = &AddFileFilterPattern;
  table_.HOST_ViewerClose = &ViewerClose;
  table_.HOST_ViewerLeaveFullScreen = &ViewerLeaveFullScreen;
  table_.HOST_ViewerCreate = &ViewerCreate;
  table_.HOST_ViewerEnterFullScreen = &ViewerEnterFullScreen;
  table_.HOST_ViewerGetPlayerMode = &ViewerGetPlayerMode;
  table_.HOST_ViewerGetBarMargins = &ViewerGetBarMargins;
  table_.HOST_ViewerGetHeight = &ViewerGetHeight;
  table_.HOST_ViewerGetWindowHandle = &ViewerGetWindowHandle;
  table_.HOST_ViewerReleaseWindowHandle = &ViewerReleaseWindowHandle;
  table_.HOST_GetFullScreenWindowHandle = &GetFullScreenWindowHandle;
  table_.HOST_LogError = &LogError;
  // Made once and kept in the record, so later hosts reuse the window until the record is emptied.
  // After that the class is registered a second time, which fails without harm: the first
  // registration still serves CreateWindowExA.
  if (!Record().mainWindow) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "screevo test main window";
    RegisterClassA(&windowClass);
    Record().mainWindow =
        CreateWindowExA(0, windowClass.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  }
  module_ = LoadLibraryA(TWL_SCREEVO_PATH);
  // EXPECT is used because a gtest ASSERT cannot return from a constructor. After a failed load
  // main_ stays null, and Player() then returns null.
  EXPECT_NE(module_, nullptr) << TWL_SCREEVO_PATH;
  if (!module_) return;
  auto get = reinterpret_cast<PLUGIN_GetMainInterfaceFunction>(
      reinterpret_cast<void (*)()>(GetProcAddress(module_, PLUGIN_MAIN_INTERFACE_EXPORT)));
  main_ = get ? get() : nullptr;
  EXPECT_NE(main_, nullptr);
  if (main_) {
    EXPECT_TRUE(main_->PLUGIN_Init(&table_, module_));
  }
}

// The plug-in is ended while its code is still loaded. table_ is a member, so it is still there
// during both calls.
ScreevoHost::~ScreevoHost() {
  if (main_) main_->PLUGIN_Exit();
  if (module_) FreeLibrary(module_);
}

const PlayerInterface* ScreevoHost::Player() const {
  return main_ ? static_cast<const PlayerInterface*>(main_->PLUGIN_GetObject(PLUGINOBJ_PLAYER)) : nullptr;
}

// Looks for the note left by PlayerFinished, whatever result number follows the word. Emptying the
// record makes this false again.
bool ScreevoHost::Finished() const {
  for (const std::string& call : Record().calls) {
    if (call.rfind("finished ", 0) == 0) return true;
  }
  return false;
}

// Atomic so that calls on different threads never get the same number. The first number is 1.
uint64_t NextSequence() {
  static std::atomic<uint64_t> next{0};
  return ++next;
}

// The manual clock is on for as long as this object lives, so a test that leaves early still
// returns to the normal clock.
HeldClock::HeldClock() { TwlTestUseManualClock(TRUE); }

HeldClock::~HeldClock() { TwlTestUseManualClock(FALSE); }

// With a length, pumps for that whole time even if the player finishes earlier; with 0, pumps
// until it finishes or a minute has passed. The manual clock is moved along by the real time that
// went by, so it needs a HeldClock in place.
bool ScreevoHost::PumpHeldClock(DWORD milliseconds) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const auto end = start + (milliseconds ? std::chrono::milliseconds(milliseconds) : std::chrono::minutes(1));
  auto moved = start;
  MSG msg;
  while (Clock::now() < end && (milliseconds || !Finished())) {
    const auto passed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - moved);
    if (passed.count() > 0) {
      TwlTestAdvanceClock(static_cast<DWORD>(passed.count()));
      // Adds only the whole milliseconds already passed on. If 2.6 ms went by, the clock moves 2
      // and the 0.6 counts in the next round; setting moved to the present would lose it and let
      // the clock fall behind.
      moved += passed;
    }
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return Finished();
}

// The limit counts dispatched messages, not rounds: an empty queue costs a 1 ms sleep and nothing
// from the limit. It also stops at WM_QUIT, so the result has to be checked.
bool ScreevoHost::PumpUntilFinished(int limit) {
  // A player that never reports its end must not hold the test: the wait
  // gives up after a minute, as PumpHeldClock does.
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::minutes(1);
  MSG msg;
  for (int dispatched = 0; dispatched < limit && !Finished() && Clock::now() < end;) {
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    if (msg.message == WM_QUIT) break;
    DispatchMessageA(&msg);
    ++dispatched;
  }
  return Finished();
}

void ScreevoHost::Pump(DWORD milliseconds) {
  const DWORD end = GetTickCount() + milliseconds;
  MSG msg;
  // The difference is taken as a signed number so that it survives the tick counter's wrap: an end
  // at 0x10 seen from 0xFFFFFFF0 is still 32 ms away. Unsigned, a deadline already passed would
  // look like a very long wait.
  while (static_cast<int32_t>(end - GetTickCount()) > 0) {
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    Sleep(5);
  }
}

// Reads the error of the calling thread through the real table, so it has to be called on the
// thread whose call failed.
std::string ErrorText() {
  const char* text = GetHostApiTable()->HOST_GetErrorText();
  return text ? text : "";
}

// Length follows from the buffers: 100 of them are 102400 samples, about 2.3 seconds at 44100 Hz.
// `decoded` receives the expected samples and must not be null.
std::string OggTone(const std::string& folder, const std::string& name, int buffers, std::string* decoded) {
  const std::string path = folder + "/" + name;
  EXPECT_EQ(twltest::RunCommand("gst-launch-1.0 -q audiotestsrc num-buffers=" + std::to_string(buffers) +
                                " samplesperbuffer=1024 freq=660 volume=0.4 ! audio/x-raw,rate=44100,channels=2 ! "
                                "audioconvert ! vorbisenc ! oggmux ! filesink location=" +
                                Quote(path)),
            0);
  // Vorbis loses detail, so the reference is the finished file decoded again and not the tone that
  // went in. Dithering is off because its noise would differ from the plug-in's own output.
  EXPECT_EQ(twltest::RunCommand("gst-launch-1.0 -q filesrc location=" + Quote(path) +
                                " ! decodebin ! audioconvert dithering=none ! audio/x-raw,format=S16LE ! filesink location=" +
                                Quote(path + ".raw")),
            0);
  *decoded = twltest::ReadFile(path + ".raw");
  return path;
}

}  // namespace screevotest

namespace screevotest {

// Sound and picture both take `frames` buffers, so they end together: 90 frames make 3 seconds of
// each.
std::string VideoClip(const std::string& folder, const std::string& name, int width, int height, int frames,
                      bool withSound) {
  const std::string path = folder + "/" + name;
  // 1470 samples a buffer are one frame's time at 30 frames a second.
  const std::string sound = withSound ? " audiotestsrc num-buffers=" + std::to_string(frames) +
                                            " samplesperbuffer=1470 ! audio/x-raw,rate=44100,channels=2 ! "
                                            "vorbisenc ! queue ! mux."
                                      : "";
  // The sound branch is appended after the video pipeline and joins it through "mux.", the name
  // given to webmmux there. Without sound the string is empty and the file has a picture only.
  EXPECT_EQ(twltest::RunCommand("gst-launch-1.0 -q videotestsrc num-buffers=" + std::to_string(frames) +
                                " horizontal-speed=5 ! video/x-raw,width=" + std::to_string(width) +
                                ",height=" + std::to_string(height) +
                                ",framerate=30/1 ! vp8enc ! queue ! webmmux name=mux ! filesink location=" +
                                Quote(path) + sound),
            0);
  return path;
}

// The caller owns the window and has to destroy it. Calling this again is fine: registering the
// class a second time fails, and the existing class is used.
HWND MakeHostWindow(int width, int height) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.lpszClassName = "screevo test host window";
  RegisterClassA(&windowClass);
  return CreateWindowExA(0, windowClass.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr,
                         nullptr, nullptr, nullptr);
}

}  // namespace screevotest
