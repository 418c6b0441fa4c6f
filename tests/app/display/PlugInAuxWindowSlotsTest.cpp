// Plug-ins' aux windows through the host slots, on the test's skin: made
// on the program's thread only, driven from a plug-in's thread by posted
// messages that the window handles on its own thread, drawing and hit
// tests asked of the plug-in's procedure, the modal run, and an end that
// frees the rectangles still queued for it.
#include "AuxFixture.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "foundation/errors/ThreadErrorState.h"
#include "pluginhost/auxwindows/PlugInAuxWindow.h"
#include "pluginhost/hostapi/HostApi.h"

using namespace displaytest;

namespace {

// An arbitrary non-null value that stands for the calling plug-in. Creation refuses a null caller,
// as the first test shows.
PLUGIN_HANDLE const kAuxCaller = reinterpret_cast<PLUGIN_HANDLE>(0x7200);
// Taken from the WM_APP range so that it cannot collide with a system message. The modal test
// posts it to make the procedure end the run from inside.
constexpr UINT kEndModalRequest = WM_APP + 5;

// Filled by the procedure and read by the test body. The vector has no lock, which holds as long
// as the procedure runs on the window's thread; the flag is atomic because it is set exactly when
// that rule is broken.
struct ProcedureJournal {
  std::vector<std::string> messages;  // 2024 and 2025 as they came
  std::atomic<bool> offThread{false};
  std::thread::id windowThread;
};
// The procedure is a plain function, so it reaches the current test's journal through this
// pointer. It is dereferenced unchecked, so windows may exist only between SetUp and TearDown.
ProcedureJournal* g_AuxJournal = nullptr;

const HostApiTable& AuxHost() { return *GetHostApiTable(); }

// Answers the messages the tests look at and hands the rest to the host's default procedure, so
// the window otherwise behaves normally. The return value matters for the control question: 1
// claims the point, 0 leaves it free.
LRESULT RecordingAuxProc(uintptr_t userValue, HOST_AUXWINDOW window, UINT message, WPARAM wParam, LPARAM lParam) {
  ProcedureJournal& journal = *g_AuxJournal;
  // The flag is set here and not cleared again, so a single call on a wrong thread is still
  // visible at the end of the test.
  if (std::this_thread::get_id() != journal.windowThread) journal.offThread = true;
  switch (message) {
    case CPlugInAuxWindow::kDrawTileMessage: {
      const auto* request = reinterpret_cast<const HostAuxTileRequest*>(lParam);
      journal.messages.push_back("draw " + std::to_string(userValue) + " " + std::to_string(request->tile.right) +
                                 "x" + std::to_string(request->tile.bottom));
      return 1;
    }
    case CPlugInAuxWindow::kHasControlMessage:
      journal.messages.push_back("control " + std::to_string(wParam) + "," + std::to_string(lParam));
      // Splits the window at column 20, so a test can get both answers: x = 12 returns 1 and x =
      // 60 returns 0.
      return wParam < 20 ? 1 : 0;
    // The result 7 differs from the 0 the modal test starts with, so a result that was not handed
    // through would show.
    case kEndModalRequest: AuxHost().HOST_AuxWindowEndModal(window, 7); return 0;
    default: return AuxHost().HOST_AuxWindowDefProc(window, message, wParam, lParam);
  }
}

// Empties the calling thread's queue and returns without waiting. Messages posted from another
// thread take effect on the window here, so a test decides when that happens.
void PumpAuxMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

class PlugInAuxWindowSlots : public AuxTest {
 protected:
  // The thread that runs the test is also the one that makes the windows, so its id is the one the
  // procedure compares with. The journal has to be in place before Make is called.
  void SetUp() override {
    AuxTest::SetUp();
    journal_.windowThread = std::this_thread::get_id();
    g_AuxJournal = &journal_;
  }
  void TearDown() override {
    g_AuxJournal = nullptr;
    AuxTest::TearDown();
  }
  // Uses EXPECT because gtest's ASSERT needs a function returning void. After a failure the
  // returned handle is null, so a caller that goes on to use the window checks it first.
  HOST_AUXWINDOW Make(DWORD flags = 1) {
    HOST_AUXWINDOW window = nullptr;
    EXPECT_TRUE(AuxHost().HOST_CreateAuxWindow(&RecordingAuxProc, 42, "Plug-in window", 100, 100, 116, 60, flags,
                                               kAuxCaller, &window))
        << AuxHost().HOST_GetErrorText();
    return window;
  }
  // The handle is the window object's own address. The reference is good only until
  // HOST_DestroyAuxWindow; after that the handle may go to the host slots but not through here.
  CPlugInAuxWindow& Window(HOST_AUXWINDOW handle) { return *reinterpret_cast<CPlugInAuxWindow*>(handle); }

  ProcedureJournal journal_;
};

TEST_F(PlugInAuxWindowSlots, OnlyTheProgramsThreadMakesAWindowAndOnlyWithEverythingGiven) {
  std::string offThreadError;
  // The error text is fetched on the thread whose call failed, and the join comes before the
  // comparison, so the string needs no lock.
  std::thread([&] {
    HOST_AUXWINDOW window = nullptr;
    EXPECT_FALSE(AuxHost().HOST_CreateAuxWindow(&RecordingAuxProc, 0, "x", 0, 0, 50, 50, 0, kAuxCaller, &window));
    offThreadError = AuxHost().HOST_GetErrorText();
  }).join();
  EXPECT_EQ(offThreadError, "AuxWindows can only be created from the main thread.");

  HOST_AUXWINDOW window = nullptr;
  // The four calls leave out one argument in turn: procedure, title, caller and the place for the
  // handle. The code is read once, after the last of them.
  EXPECT_FALSE(AuxHost().HOST_CreateAuxWindow(nullptr, 0, "x", 0, 0, 50, 50, 0, kAuxCaller, &window));
  EXPECT_FALSE(AuxHost().HOST_CreateAuxWindow(&RecordingAuxProc, 0, nullptr, 0, 0, 50, 50, 0, kAuxCaller, &window));
  EXPECT_FALSE(AuxHost().HOST_CreateAuxWindow(&RecordingAuxProc, 0, "x", 0, 0, 50, 50, 0, nullptr, &window));
  EXPECT_FALSE(AuxHost().HOST_CreateAuxWindow(&RecordingAuxProc, 0, "x", 0, 0, 50, 50, 0, kAuxCaller, nullptr));
  EXPECT_EQ(AuxHost().HOST_GetMiscErrorCode(), static_cast<DWORD>(HOST_MISC_INVALID_PARAM));
  EXPECT_EQ(window, nullptr);
}

TEST_F(PlugInAuxWindowSlots, APlugInThreadShowsRedrawsResizesAndHidesTheWindowOnItsOwnThread) {
  const HOST_AUXWINDOW handle = Make();
  ASSERT_NE(handle, nullptr);
  CPlugInAuxWindow& window = Window(handle);
  EXPECT_EQ(&window.GetHost(), &ui().WindowHost()) << "a window of the user interface that lives";
  ASSERT_NE(AuxHost().HOST_AuxWindowGetHandle(handle), nullptr);
  int32_t metrics[4] = {};
  AuxHost().HOST_AuxWindowGetFrameMetrics(handle, metrics);
  EXPECT_EQ((std::vector<int32_t>(metrics, metrics + 4)), (std::vector<int32_t>{8, 8, 8, 8}));

  const RECT part{10, 10, 40, 30};
  // The test's thread sits in join and takes no messages meanwhile. A slot that waited for the
  // window to do the work would hang here, so TRUE means that the request was queued, not that it
  // was carried out.
  std::thread([&] {
    EXPECT_TRUE(AuxHost().HOST_AuxWindowShow(handle, 0));
    EXPECT_TRUE(AuxHost().HOST_AuxWindowSetMinSize(handle, 150, 70));
    EXPECT_TRUE(AuxHost().HOST_AuxWindowInvalidate(handle, &part));
    EXPECT_TRUE(AuxHost().HOST_AuxWindowInvalidate(handle, nullptr));
    EXPECT_TRUE(AuxHost().HOST_AuxWindowRedraw(handle));
  }).join();
  EXPECT_FALSE(window.IsShown()) << "nothing happens before the window's thread takes its messages";
  // Drops what the window's creation may have recorded, so that the first entry below comes from
  // the requests pumped next.
  journal_.messages.clear();
  PumpAuxMessages();
  EXPECT_TRUE(window.IsShown());
  EXPECT_EQ(window.GetMinWidth(), 150);
  // Make asked for a width of 116, so reaching 150 shows that the new minimum also enlarges a
  // window that is already there.
  EXPECT_GE(window.GetWidth(), 150);
  ASSERT_FALSE(journal_.messages.empty()) << "the redraw asked the plug-in for its tiles";
  // rfind from position 0 tests for a prefix. The 42 is the user value given at creation, and the
  // tile size after it is left open.
  EXPECT_EQ(journal_.messages.front().rfind("draw 42 ", 0), 0u) << journal_.messages.front();

  // A press test asks the plug-in after the skin's own controls.
  journal_.messages.clear();
  EXPECT_TRUE(window.HasControlAt(12, 30));
  EXPECT_FALSE(window.HasControlAt(60, 30));
  EXPECT_EQ(journal_.messages, (std::vector<std::string>{"control 12,30", "control 60,30"}));

  std::thread([&] { EXPECT_TRUE(AuxHost().HOST_AuxWindowHide(handle)); }).join();
  PumpAuxMessages();
  EXPECT_FALSE(window.IsShown());
  EXPECT_FALSE(journal_.offThread) << "the plug-in's procedure ran on another thread";
  AuxHost().HOST_DestroyAuxWindow(handle);
}

TEST_F(PlugInAuxWindowSlots, TheModalRunEndsWithTheResultThePlugInGives) {
  const HOST_AUXWINDOW handle = Make();
  // Posted before the run starts, so it waits in the queue until the modal loop takes it.
  // HOST_AuxWindowDoModal blocks, and nothing after it could end the run.
  PostMessageA(AuxHost().HOST_AuxWindowGetHandle(handle), kEndModalRequest, 0, 0);
  int32_t result = 0;
  EXPECT_TRUE(AuxHost().HOST_AuxWindowDoModal(handle, &result));
  EXPECT_EQ(result, 7);
  EXPECT_FALSE(Window(handle).IsShown());
  AuxHost().HOST_DestroyAuxWindow(handle);
}

// The rectangles of the queued invalidations would leak without the
// window freeing them as it goes; the sanitizer's leak check at the end of
// the test's process tells.
TEST_F(PlugInAuxWindowSlots, AWindowDestroyedWithQueuedInvalidationsFreesThemAndItsHandleIsRefused) {
  const HOST_AUXWINDOW handle = Make();
  const RECT part{1, 2, 3, 4};
  // No message is pumped between these calls and the window's end, so the three copied rectangles
  // are still queued when it is destroyed.
  for (int copy = 0; copy < 3; ++copy) ASSERT_TRUE(AuxHost().HOST_AuxWindowInvalidate(handle, &part));
  AuxHost().HOST_DestroyAuxWindow(handle);
  // Dispatches whatever is left in the queue after the window has gone; none of it may reach the
  // destroyed object.
  PumpAuxMessages();

  // From here the handle is stale. The slots have to recognise that without reading the object it
  // used to point to.
  EXPECT_EQ(AuxHost().HOST_AuxWindowGetHandle(handle), nullptr);
  EXPECT_FALSE(AuxHost().HOST_AuxWindowShow(handle, 0));
  EXPECT_EQ(AuxHost().HOST_GetMiscErrorCode(), static_cast<DWORD>(HOST_MISC_INVALID_PARAM));
  EXPECT_FALSE(AuxHost().HOST_AuxWindowInvalidate(handle, &part)) << "the copy is freed when nothing is posted";
  EXPECT_FALSE(AuxHost().HOST_AuxWindowSetControlColor(handle, reinterpret_cast<HWND>(4), 0, 0));
  int32_t result = 0;
  EXPECT_FALSE(AuxHost().HOST_AuxWindowDoModal(handle, &result));
  AuxHost().HOST_DestroyAuxWindow(handle);  // a second end finds nothing
}

}  // namespace
