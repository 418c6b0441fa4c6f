// Message delivery between two threads, queue filters and the paint and
// timer messages a queue makes.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <twlwin/presenter.h>
#include <thread>
#include <vector>

#include "Recorder.h"

using namespace usertest;

namespace {

constexpr auto kGenerous = std::chrono::seconds(20);

// Waits (generously) until a message has been recorded.
bool WaitForRecorded(UINT message) {
  auto deadline = std::chrono::steady_clock::now() + kGenerous;
  while (std::chrono::steady_clock::now() < deadline) {
    if (!Recorder::Get().Of(message).empty()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// A window on a thread of its own that runs the usual GetMessageA loop,
// and a window on the test's thread.
struct TwoThreads {
  void Start() {
    RegisterRecordingClass("Recorder");
    Recorder::Get().Clear();
    mainWindow = MakeWindow("Recorder", WS_POPUP, {0, 0, 10, 10});
    std::promise<HWND> ready;
    auto readyWindow = ready.get_future();
    worker = std::thread([this, &ready] {
      workerId = std::this_thread::get_id();
      ready.set_value(MakeWindow("Recorder", WS_POPUP, {0, 0, 10, 10}));
      MSG msg;
      BOOL result;
      while ((result = GetMessageA(&msg, nullptr, 0, 0)) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
      exitCode = result == 0 ? static_cast<int>(msg.wParam) : -1;
    });
    workerWindow = readyWindow.get();
    workerThread = GetWindowThreadProcessId(workerWindow, nullptr);
    ASSERT_TRUE(workerWindow);
  }
  ~TwoThreads() {
    if (!worker.joinable()) return;
    PostThreadMessageA(workerThread, WM_QUIT, 0, 0);
    worker.join();
  }
  void StopWorker(int code) {
    PostMessageA(workerWindow, WM_QUIT, static_cast<WPARAM>(code), 0);
    worker.join();
  }

  HWND mainWindow = nullptr;
  HWND workerWindow = nullptr;
  DWORD workerThread = 0;
  std::thread worker;
  std::thread::id workerId;
  int exitCode = -100;
};

struct DeliveryCase {
  const char* name;
  void (*run)(TwoThreads& t);
};

void PrintTo(const DeliveryCase& c, std::ostream* out) { *out << c.name; }

const DeliveryCase kDeliveryCases[] = {
    {"PostRunsOnTheWindowsThread",
     [](TwoThreads& t) {
       ASSERT_TRUE(PostMessageA(t.workerWindow, WM_USER + 1, 7, 8));
       ASSERT_TRUE(WaitForRecorded(WM_USER + 1));
       Event e = Recorder::Get().Of(WM_USER + 1).front();
       EXPECT_EQ(e.thread, t.workerId);
       EXPECT_EQ(e.wParam, 7u);
       EXPECT_EQ(e.lParam, 8);
     }},
    {"SendWaitsWhileTheTargetPumps",
     [](TwoThreads& t) {
       Recorder::Get().On(WM_USER + 2, [](HWND, WPARAM w, LPARAM) { return static_cast<LRESULT>(w * 2); });
       EXPECT_EQ(SendMessageA(t.workerWindow, WM_USER + 2, 21, 0), 42);
       EXPECT_EQ(Recorder::Get().Of(WM_USER + 2).front().thread, t.workerId);
     }},
    {"SendFromInsideASendReachesTheWaitingSender",
     [](TwoThreads& t) {
       HWND back = t.mainWindow;
       // The worker, handling our send, sends back to our window while we
       // wait: we must handle it, or both threads wait for ever.
       Recorder::Get().On(WM_USER + 3,
                          [back](HWND, WPARAM w, LPARAM) { return SendMessageA(back, WM_USER + 4, w, 0) + 1; });
       Recorder::Get().On(WM_USER + 4, [](HWND, WPARAM w, LPARAM) { return static_cast<LRESULT>(w * 10); });
       EXPECT_EQ(SendMessageA(t.workerWindow, WM_USER + 3, 5, 0), 51);
       EXPECT_EQ(Recorder::Get().Of(WM_USER + 4).front().thread, std::this_thread::get_id());
     }},
    {"QuitEndsGetMessageWithItsCode",
     [](TwoThreads& t) {
       t.StopWorker(3);
       EXPECT_EQ(t.exitCode, 3);
     }},
    {"PostToADestroyedWindowFails",
     [](TwoThreads& t) {
       SendMessageA(t.workerWindow, WM_CLOSE, 0, 0);  // destroyed on its own thread
       EXPECT_FALSE(IsWindow(t.workerWindow));
       SetLastError(0);
       EXPECT_FALSE(PostMessageA(t.workerWindow, WM_USER + 5, 0, 0));
       EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
       EXPECT_EQ(SendMessageA(t.workerWindow, WM_USER + 5, 0, 0), 0);
       EXPECT_TRUE(Recorder::Get().Of(WM_USER + 5).empty());
     }},
    {"SendWithinALimitAnswersWhileTheTargetPumps",
     [](TwoThreads& t) {
       Recorder::Get().On(WM_USER + 7, [](HWND, WPARAM w, LPARAM) { return static_cast<LRESULT>(w * 2); });
       DWORD_PTR result = 0;
       EXPECT_TRUE(SendMessageTimeoutA(t.workerWindow, WM_USER + 7, 21, 0, SMTO_NORMAL, 20000, &result));
       EXPECT_EQ(result, 42u);
     }},
    {"SendWithinALimitThatTheBusyTargetDidNotBeginNeverArrives",
     [](TwoThreads& t) {
       std::promise<void> busy;
       std::promise<void> release;
       std::shared_future<void> released = release.get_future().share();
       Recorder::Get().On(WM_USER + 8, [&busy, released](HWND, WPARAM, LPARAM) {
         busy.set_value();
         released.wait();
         return LRESULT{0};
       });
       ASSERT_TRUE(PostMessageA(t.workerWindow, WM_USER + 8, 0, 0));
       busy.get_future().wait();
       DWORD_PTR result = 77;
       SetLastError(0);
       EXPECT_FALSE(SendMessageTimeoutA(t.workerWindow, WM_USER + 9, 0, 0, SMTO_NORMAL, 50, &result));
       EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
       EXPECT_EQ(result, 77u) << "no answer is made up";
       release.set_value();
       // Sends run in the order they came: one taken back would run before
       // this one.
       SendMessageA(t.workerWindow, WM_USER + 10, 0, 0);
       EXPECT_EQ(Recorder::Get().Of(WM_USER + 10).size(), 1u);
       EXPECT_TRUE(Recorder::Get().Of(WM_USER + 9).empty()) << "the send given up on arrived";
     }},
    {"SendToAThreadThatEndedReturnsAtOnce",
     [](TwoThreads& t) {
       t.StopWorker(0);
       EXPECT_FALSE(IsWindow(t.workerWindow));
       EXPECT_EQ(SendMessageA(t.workerWindow, WM_USER + 6, 0, 0), 0);
       DWORD_PTR result = 0;
       EXPECT_FALSE(SendMessageTimeoutA(t.workerWindow, WM_USER + 6, 0, 0, SMTO_NORMAL, 20000, &result));
     }},
};

}  // namespace

class MessageDelivery : public RecordingCase, public testing::WithParamInterface<DeliveryCase> {};

TEST_P(MessageDelivery, BetweenTwoThreads) {
  TwoThreads threads;
  threads.Start();
  ASSERT_FALSE(HasFatalFailure());
  GetParam().run(threads);
}

INSTANTIATE_TEST_SUITE_P(Cases, MessageDelivery, testing::ValuesIn(kDeliveryCases),
                         [](const testing::TestParamInfo<DeliveryCase>& info) { return info.param.name; });

class MessageQueue : public RecordingCase {};

TEST_F(MessageQueue, PeekHonoursWindowAndRangeFiltersAndRemoval) {
  RegisterRecordingClass("Recorder");
  HWND a = MakeWindow("Recorder", WS_POPUP, {0, 0, 10, 10});
  HWND b = MakeWindow("Recorder", WS_POPUP, {0, 0, 10, 10});
  HWND child = MakeWindow("Recorder", WS_CHILD, {0, 0, 5, 5}, a, 1);
  Pump();
  PostMessageA(a, WM_USER + 1, 0, 0);
  PostMessageA(b, WM_USER + 2, 0, 0);
  PostMessageA(child, WM_USER + 3, 0, 0);
  PostThreadMessageA(GetWindowThreadProcessId(a, nullptr), WM_USER + 4, 0, 0);

  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, b, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 2));
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 3, WM_USER + 4, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, child);
  // A window filter takes the window's children too.
  ASSERT_TRUE(PeekMessageA(&msg, a, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));
  EXPECT_FALSE(PeekMessageA(&msg, a, 0, 0, PM_REMOVE));
  // -1 takes only messages for no window.
  ASSERT_TRUE(PeekMessageA(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 4));
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 2));
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

// The quit request belongs to the thread: a peek for one window's messages
// leaves it for the loop, whatever range it asks for; a peek for any
// window takes it whatever its range.
TEST_F(MessageQueue, AQuitRequestIsLeftByPeeksForOneWindow) {
  RegisterRecordingClass("Recorder");
  HWND window = MakeWindow("Recorder", WS_POPUP, {0, 0, 10, 10});
  PostMessageA(window, WM_USER + 1, 0, 0);
  PostQuitMessage(3);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, window, WM_USER + 1, WM_USER + 1, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));
  EXPECT_FALSE(PeekMessageA(&msg, window, WM_USER + 1, WM_USER + 1, PM_REMOVE));
  EXPECT_FALSE(PeekMessageA(&msg, window, 0, 0, PM_REMOVE));
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 5, WM_USER + 5, PM_NOREMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
  EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(MessageQueue, DestroyingAWindowDropsItsQueuedMessages) {
  RegisterRecordingClass("Recorder");
  HWND window = MakeWindow("Recorder", WS_POPUP, {0, 0, 10, 10});
  PostMessageA(window, WM_USER + 1, 0, 0);
  DestroyWindow(window);
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_USER + 1, WM_USER + 1, PM_REMOVE));
}

TEST_F(MessageQueue, GetMessageReportsAnInjectedFailure) {
  PostQuitMessage(0);
  TwlTestFailNextGetMessage();
  MSG msg;
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), -1);
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
}

TEST_F(MessageQueue, TranslateMessageQueuesTheCharacterRightAfterItsKey) {
  RegisterRecordingClass("Recorder");
  HWND window = MakeWindow("Recorder", WS_POPUP | WS_VISIBLE, {0, 0, 50, 50});
  ASSERT_EQ(GetFocus(), window);
  Pump();
  Recorder::Get().Clear();
  TwlTestKeyPress('A');
  Pump();
  auto keys = Recorder::Get().Sequence({WM_KEYDOWN, WM_CHAR, WM_KEYUP});
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[1].second, static_cast<UINT>(WM_CHAR));
  EXPECT_EQ(Recorder::Get().Of(WM_CHAR).front().wParam, static_cast<WPARAM>('a'));
}

// The characters keys type on a US layout, with and without Shift: the
// punctuation keys and the number pad's included.
struct TypedCase {
  UINT key;
  bool shift;
  char typed;
};

const TypedCase kTypedCases[] = {
    {'Q', false, 'q'},           {'Q', true, 'Q'},           {'7', true, '&'},           {VK_OEM_PERIOD, false, '.'},
    {VK_OEM_PERIOD, true, '>'},  {VK_OEM_MINUS, false, '-'}, {VK_OEM_MINUS, true, '_'},  {VK_OEM_2, false, '/'},
    {VK_OEM_2, true, '?'},       {VK_OEM_1, false, ';'},     {VK_OEM_1, true, ':'},      {VK_OEM_COMMA, false, ','},
    {VK_OEM_PLUS, false, '='},   {VK_OEM_PLUS, true, '+'},   {VK_OEM_3, true, '~'},      {VK_OEM_3, false, '`'},
    {VK_OEM_4, false, '['},      {VK_OEM_6, true, '}'},      {VK_OEM_5, false, '\\'},    {VK_OEM_5, true, '|'},
    {VK_OEM_7, false, '\''},     {VK_OEM_7, true, '"'},      {VK_DECIMAL, false, '.'},   {VK_NUMPAD0 + 4, false, '4'},
    {VK_DIVIDE, false, '/'},     {VK_SPACE, true, ' '},
};

TEST_F(MessageQueue, TranslateMessageTypesTheUsLayoutsCharacterOfEachKey) {
  RegisterRecordingClass("Recorder");
  HWND window = MakeWindow("Recorder", WS_POPUP | WS_VISIBLE, {0, 0, 50, 50});
  ASSERT_EQ(GetFocus(), window);
  for (const TypedCase& c : kTypedCases) {
    Pump();
    Recorder::Get().Clear();
    if (c.shift) TwlTestKey(VK_SHIFT, TRUE);
    TwlTestKeyPress(c.key);
    if (c.shift) TwlTestKey(VK_SHIFT, FALSE);
    Pump();
    const auto chars = Recorder::Get().Of(WM_CHAR);
    ASSERT_EQ(chars.size(), 1u) << "key " << c.key << " shift " << c.shift;
    EXPECT_EQ(chars[0].wParam, static_cast<WPARAM>(static_cast<unsigned char>(c.typed)))
        << "key " << c.key << " shift " << c.shift;
  }
}

// Every printable character has a key that types it, and that key types it.
TEST_F(MessageQueue, VkKeyScanFindsTheKeyOfEveryPrintableCharacter) {
  RegisterRecordingClass("Recorder");
  HWND window = MakeWindow("Recorder", WS_POPUP | WS_VISIBLE, {0, 0, 50, 50});
  ASSERT_EQ(GetFocus(), window);
  for (int ch = 0x20; ch < 0x7F; ++ch) {
    const SHORT scan = VkKeyScanA(static_cast<CHAR>(ch));
    ASSERT_NE(scan, -1) << static_cast<char>(ch);
    const bool shift = scan & 0x100;
    Pump();
    Recorder::Get().Clear();
    if (shift) TwlTestKey(VK_SHIFT, TRUE);
    TwlTestKeyPress(static_cast<UINT>(scan & 0xFF));
    if (shift) TwlTestKey(VK_SHIFT, FALSE);
    Pump();
    const auto chars = Recorder::Get().Of(WM_CHAR);
    ASSERT_EQ(chars.size(), 1u) << static_cast<char>(ch);
    EXPECT_EQ(chars[0].wParam, static_cast<WPARAM>(ch)) << static_cast<char>(ch);
  }
  EXPECT_EQ(VkKeyScanA('.') & 0xFF, VK_OEM_PERIOD) << "the main keys come before the number pad";
  EXPECT_EQ(VkKeyScanA('\x01'), -1);
}

// A key from a desktop types what the desktop's layout made of it: its
// UTF-8 bytes one WM_CHAR each, in order; a key the model has no virtual
// key for comes as VK_PACKET; the delete character and a key that typed
// nothing make no character.
struct DesktopKeyCase {
  const char* name;
  UINT key;
  const char* typed;
  UINT expectedKey;
  std::vector<WPARAM> chars;
};

TEST_F(MessageQueue, TranslateMessageTypesTheTextOfADesktopKey) {
  const DesktopKeyCase cases[] = {
      {"AltGrQOnAGermanLayout", 'Q', "@", 'Q', {'@'}},
      {"ZOnAGermanLayoutIsY", 'Z', "y", 'Z', {'y'}},
      {"AnAccentedLetterWithoutAKey", 0, "\xC3\xA9", VK_PACKET, {0xC3, 0xA9}},
      {"TheDeleteKey", VK_DELETE, "\x7f", VK_DELETE, {}},
      {"AnArrowTypesNothing", VK_LEFT, "", VK_LEFT, {}},
  };
  RegisterRecordingClass("Recorder");
  HWND window = MakeWindow("Recorder", WS_POPUP | WS_VISIBLE, {0, 0, 50, 50});
  ASSERT_EQ(GetFocus(), window);
  for (const DesktopKeyCase& c : cases) {
    Pump();
    Recorder::Get().Clear();
    ASSERT_TRUE(TwlInputTypedKey(c.key, TRUE, c.typed)) << c.name;
    TwlInputTypedKey(c.key, FALSE, c.typed);
    Pump();
    const auto downs = Recorder::Get().Of(WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 1u) << c.name;
    EXPECT_EQ(downs[0].wParam, c.expectedKey) << c.name;
    std::vector<WPARAM> chars;
    for (const Event& e : Recorder::Get().Of(WM_CHAR)) chars.push_back(e.wParam);
    EXPECT_EQ(chars, c.chars) << c.name;
  }
  EXPECT_FALSE(TwlInputTypedKey(0, TRUE, "")) << "a key with neither a virtual key nor a text";
}

// Timers and paint.

namespace {

// A hidden window of this thread, on the test's clock, for timers.
HWND TimerWindowOnTheManualClock() {
  TwlTestUseManualClock(TRUE);
  RegisterRecordingClass("Recorder");
  HWND window = MakeWindow("Recorder", WS_POPUP, {0, 0, 10, 10});
  Pump();
  return window;
}

// Timers live in the thread's queue: what a case leaves due there is
// taken out with it.
class Timers : public RecordingCase {
 protected:
  void TearDown() override {
    RecordingCase::TearDown();
    MSG left;
    while (PeekMessageA(&left, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
};

class Paint : public RecordingCase {};

}  // namespace

TEST_F(Timers, FireAtTheirIntervalOnTheManualClockAndCollapseMissedTicks) {
  HWND window = TimerWindowOnTheManualClock();
  ASSERT_EQ(SetTimer(window, 17, 1000, nullptr), 17u);
  MSG msg;
  TwlTestAdvanceClock(999);
  EXPECT_FALSE(PeekMessageA(&msg, window, WM_TIMER, WM_TIMER, PM_REMOVE));
  TwlTestAdvanceClock(1);
  ASSERT_TRUE(PeekMessageA(&msg, window, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 17u);
  EXPECT_EQ(msg.time, timeGetTime()) << "message times and timeGetTime read the same clock";
  TwlTestAdvanceClock(5000);
  EXPECT_TRUE(PeekMessageA(&msg, window, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_FALSE(PeekMessageA(&msg, window, WM_TIMER, WM_TIMER, PM_REMOVE));
  ASSERT_TRUE(KillTimer(window, 17));
  TwlTestAdvanceClock(5000);
  EXPECT_FALSE(PeekMessageA(&msg, window, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_FALSE(KillTimer(window, 17));
}

// A timer whose handling takes longer than its interval is due again each
// time the thread looks; the others still get their turn, the one overdue
// longest first.
TEST_F(Timers, ATimerAlwaysDueAgainLeavesTheOthersTheirTurn) {
  HWND window = TimerWindowOnTheManualClock();
  ASSERT_EQ(SetTimer(window, 1, 50, nullptr), 1u);
  ASSERT_EQ(SetTimer(window, 2, 250, nullptr), 2u);
  int slowTicks = 0;
  int otherTicks = 0;
  MSG msg;
  for (int look = 0; look < 40; ++look) {
    TwlTestAdvanceClock(10);
    if (!PeekMessageA(&msg, window, WM_TIMER, WM_TIMER, PM_REMOVE)) continue;
    if (msg.wParam == 1) {
      ++slowTicks;
      TwlTestAdvanceClock(60);  // busy for longer than its interval
    } else if (msg.wParam == 2) {
      ++otherTicks;
    }
  }
  EXPECT_GT(slowTicks, 0);
  EXPECT_GE(otherTicks, 2) << "the slower timer starved behind the one always due";
  KillTimer(window, 1);
  KillTimer(window, 2);
}

TEST_F(Timers, WakeAWaitingGetMessageInRealTime) {
  RegisterRecordingClass("Recorder");
  HWND window = MakeWindow("Recorder", WS_POPUP, {0, 0, 10, 10});
  Pump();
  // A guard against hanging if timers never fire: quit after a long time,
  // unless the case ended first.
  std::promise<void> finished;
  std::thread guard([thread = GetWindowThreadProcessId(window, nullptr), ended = finished.get_future()] {
    if (ended.wait_for(std::chrono::seconds(30)) == std::future_status::timeout)
      PostThreadMessageA(thread, WM_QUIT, 99, 0);
  });
  SetTimer(window, 1, 20, nullptr);
  auto start = std::chrono::steady_clock::now();
  int ticks = 0;
  MSG msg;
  while (ticks < 3 && GetMessageA(&msg, nullptr, 0, 0) > 0)
    if (msg.message == WM_TIMER && msg.hwnd == window) ++ticks;
  finished.set_value();
  guard.join();
  KillTimer(window, 1);
  EXPECT_EQ(ticks, 3);
  // Never early: three ticks of 20 ms take at least 60 ms (less a clock step).
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
}

TEST_F(Timers, AThreadTimerSetAgainByItsIdIsReplacedNotDoubled) {
  TwlTestUseManualClock(TRUE);
  Pump();
  UINT_PTR id = SetTimer(nullptr, 0, 100, nullptr);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(SetTimer(nullptr, id, 300, nullptr), id);
  UINT_PTR other = SetTimer(nullptr, id + 40, 1000, nullptr);
  EXPECT_NE(other, id) << "an id the thread does not have is not taken";
  EXPECT_NE(other, id + 40);
  MSG msg;
  TwlTestAdvanceClock(100);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) << "the first interval is gone";
  TwlTestAdvanceClock(200);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_EQ(msg.wParam, id);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) << "one timer, one message";
  EXPECT_TRUE(KillTimer(nullptr, id));
  EXPECT_FALSE(KillTimer(nullptr, id)) << "nothing left under that id";
  KillTimer(nullptr, other);
}

namespace {

// A change of a window's timers and when each timer is then due: whatever
// changed the set, the thread's next look finds the timer due at its time
// and none earlier.
struct TimerChangeCase {
  const char* name;
  void (*change)(HWND window);
  UINT_PTR firstDue;  // the timer due first, at 100 ms; 0 for none then
  UINT_PTR nextDue;   // the timer due next, at 300 ms; 0 for none
};

void PrintTo(const TimerChangeCase& c, std::ostream* out) { *out << c.name; }

const TimerChangeCase kTimerChangeCases[] = {
    {"AShorterTimerSetAfterALongerOneComesFirst",
     [](HWND window) {
       SetTimer(window, 1, 300, nullptr);
       SetTimer(window, 2, 100, nullptr);
     },
     2, 1},
    {"ATimerSetAgainShorterComesAtItsNewInterval",
     [](HWND window) {
       SetTimer(window, 1, 1000, nullptr);
       SetTimer(window, 1, 100, nullptr);
       SetTimer(window, 2, 300, nullptr);
     },
     1, 2},
    {"KillingTheFirstLeavesTheNextAtItsOwnTime",
     [](HWND window) {
       SetTimer(window, 1, 100, nullptr);
       SetTimer(window, 2, 300, nullptr);
       KillTimer(window, 1);
     },
     0, 2},
    {"ADestroyedWindowsTimerLeavesTheOthersAtTheirTime",
     [](HWND window) {
       HWND other = MakeWindow("Recorder", WS_POPUP, {0, 0, 10, 10});
       SetTimer(other, 5, 100, nullptr);
       SetTimer(window, 2, 300, nullptr);
       DestroyWindow(other);
     },
     0, 2},
};

}  // namespace

class TimerChanges : public testing::TestWithParam<TimerChangeCase> {};

TEST_P(TimerChanges, TheNextLookFindsEachTimerAtItsTime) {
  const TimerChangeCase& c = GetParam();
  HWND window = TimerWindowOnTheManualClock();
  c.change(window);
  MSG msg;
  auto take = [&] { return PeekMessageA(&msg, window, WM_TIMER, WM_TIMER, PM_REMOVE) != FALSE; };
  TwlTestAdvanceClock(99);
  EXPECT_FALSE(take()) << "nothing is due before 100 ms";
  TwlTestAdvanceClock(1);
  if (c.firstDue) {
    ASSERT_TRUE(take());
    EXPECT_EQ(msg.wParam, c.firstDue);
    KillTimer(window, c.firstDue);
  }
  EXPECT_FALSE(take()) << "one timer due at 100 ms at most";
  TwlTestAdvanceClock(199);
  EXPECT_FALSE(take()) << "nothing more is due before 300 ms";
  TwlTestAdvanceClock(1);
  if (c.nextDue) {
    ASSERT_TRUE(take());
    EXPECT_EQ(msg.wParam, c.nextDue);
  }
  DestroyWindow(window);
}

INSTANTIATE_TEST_SUITE_P(Cases, TimerChanges, testing::ValuesIn(kTimerChangeCases),
                         [](const testing::TestParamInfo<TimerChangeCase>& info) { return info.param.name; });

namespace {
int timerProcCalls = 0;
void CALLBACK CountingTimerProc(HWND, UINT, UINT_PTR, DWORD) { ++timerProcCalls; }
}  // namespace

TEST_F(Timers, DispatchCallsOnlyARegisteredTimerProcedure) {
  timerProcCalls = 0;
  TwlTestUseManualClock(TRUE);
  UINT_PTR id = SetTimer(nullptr, 0, 50, CountingTimerProc);
  ASSERT_NE(id, 0u);
  TwlTestAdvanceClock(50);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  DispatchMessageA(&msg);
  EXPECT_EQ(timerProcCalls, 1);
  // A posted WM_TIMER naming some address is not a call.
  MSG forged{nullptr, WM_TIMER, id + 1, reinterpret_cast<LPARAM>(&CountingTimerProc), 0, {}};
  DispatchMessageA(&forged);
  EXPECT_EQ(timerProcCalls, 1);
  KillTimer(nullptr, id);
}

namespace {

// Timers of one thread and when each comes: a timer may come a little late
// (a quarter of its interval, at most 50 ms) to share the thread's wake-up
// with another, keeps its phase, and is never early.
struct TimerSet {
  DWORD at;  // clock time the timer is set
  UINT_PTR id;
  UINT interval;
};

struct TimerSharingCase {
  const char* name;
  std::vector<TimerSet> timers;
  DWORD span;
  std::vector<DWORD> firstComes;   // times timer 1 comes within the span
  std::vector<DWORD> secondComes;  // times timer 2 comes
};

void PrintTo(const TimerSharingCase& c, std::ostream* out) { *out << c.name; }

std::vector<DWORD> Every(DWORD first, DWORD step, DWORD last) {
  std::vector<DWORD> times;
  for (DWORD t = first; t <= last; t += step) times.push_back(t);
  return times;
}

const TimerSharingCase kTimerSharingCases[] = {
    // A 300 ms timer set 7 ms after a 50 ms tick comes with the tick's
    // next wake-up after its interval, 43 ms late, each time.
    {"ALongTimerComesWithTheShortOnesNextWakeUp", {{0, 1, 50}, {7, 2, 300}}, 700, Every(50, 50, 700), {350, 650}},
    // A 20 ms timer may be 5 ms late: no tick is that near, it comes on
    // time; the tick (12 ms) comes with it where it is near, and keeps its
    // own phase.
    {"AShortTimerComesOnTimeAndTheTickJoinsIt",
     {{0, 1, 50}, {1, 2, 20}},
     310,
     {50, 101, 161, 201, 261, 301},
     Every(21, 20, 310)},
    {"TimersFarApartComeEachAtItsTime", {{0, 1, 100}, {40, 2, 100}}, 500, Every(100, 100, 500), Every(140, 100, 500)},
};

}  // namespace

class TimerSharing : public testing::TestWithParam<TimerSharingCase> {};

TEST_P(TimerSharing, EachTimerComesAtItsTimeOrWithAnother) {
  const TimerSharingCase& c = GetParam();
  HWND window = TimerWindowOnTheManualClock();
  std::vector<DWORD> comes[2];
  const DWORD start = timeGetTime();
  for (DWORD now = 0; now <= c.span; ++now) {
    for (const TimerSet& set : c.timers) {
      if (set.at == now) {
        ASSERT_EQ(SetTimer(window, set.id, set.interval, nullptr), set.id);
      }
    }
    MSG msg;
    while (PeekMessageA(&msg, window, WM_TIMER, WM_TIMER, PM_REMOVE)) {
      ASSERT_TRUE(msg.wParam == 1 || msg.wParam == 2);
      comes[msg.wParam - 1].push_back(timeGetTime() - start);
    }
    TwlTestAdvanceClock(1);
  }
  EXPECT_EQ(comes[0], c.firstComes);
  EXPECT_EQ(comes[1], c.secondComes);
  DestroyWindow(window);
}

INSTANTIATE_TEST_SUITE_P(Cases, TimerSharing, testing::ValuesIn(kTimerSharingCases),
                         [](const testing::TestParamInfo<TimerSharingCase>& info) { return info.param.name; });

TEST_F(Paint, SeveralInvalidationsMakeOnePaintOfTheirUnion) {
  RegisterRecordingClass("Recorder");
  RECT painted{};
  Recorder::Get().On(WM_PAINT, [&painted](HWND w, WPARAM, LPARAM) {
    PAINTSTRUCT ps;
    EXPECT_TRUE(BeginPaint(w, &ps));
    painted = ps.rcPaint;
    EndPaint(w, &ps);
    return LRESULT{0};
  });
  HWND window = MakeWindow("Recorder", WS_POPUP | WS_VISIBLE, {0, 0, 200, 100});
  Pump();
  Recorder::Get().Clear();
  RECT a{10, 10, 20, 20}, b{50, 5, 60, 15}, c{30, 40, 35, 45};
  InvalidateRect(window, &a, FALSE);
  InvalidateRect(window, &b, FALSE);
  InvalidateRect(window, &c, TRUE);
  RECT update;
  ASSERT_TRUE(GetUpdateRect(window, &update, FALSE));
  EXPECT_EQ(update.left, 10);
  EXPECT_EQ(update.top, 5);
  EXPECT_EQ(update.right, 60);
  EXPECT_EQ(update.bottom, 45);
  Pump();
  EXPECT_EQ(Recorder::Get().Of(WM_PAINT).size(), 1u);
  EXPECT_EQ(painted.right, 60);
  EXPECT_EQ(Recorder::Get().Of(WM_ERASEBKGND).size(), 1u);
  EXPECT_FALSE(GetUpdateRect(window, &update, FALSE));
}

TEST_F(Paint, HiddenWindowsGetNoPaintUntilShown) {
  RegisterRecordingClass("Recorder");
  HWND window = MakeWindow("Recorder", WS_POPUP, {0, 0, 100, 100});
  InvalidateRect(window, nullptr, TRUE);
  Pump();
  EXPECT_TRUE(Recorder::Get().Of(WM_PAINT).empty());
  ShowWindow(window, SW_SHOWNA);
  Pump();
  EXPECT_EQ(Recorder::Get().Of(WM_PAINT).size(), 1u);
}
