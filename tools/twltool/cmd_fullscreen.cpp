// `twltool fullscreen`: the full-screen manager on the display with the
// built-in skin and a window in the main window's place, on the layer's manual clock, driven
// step by step as the viewer and plug-ins drive it, printing its state
// after each step.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "DisplayModeText.h"
#include "HandedViewer.h"
#include "HiddenWindow.h"
#include "UserInterfaceCommand.h"
#include "app/program/DriverProgram.h"
#include "app/ui/FullScreenJoin.h"
#include "app/ui/UserInterface.h"
#include "display/WindowClassOnce.h"
#include "display/controls/DDControlServices.h"
#include "display/window/Window.h"
#include "driver/Command.h"
#include "driver/Numbers.h"
#include "foundation/errors/ThreadErrorState.h"
#include "foundation/runtime/Error.h"
#include "pluginhost/hostapi/HostApi.h"
#include "pluginhost/hostapi/HostContext.h"
#include "pluginhost/hostapi/HostEnvironment.h"
#include "pluginhost/viewer/ControlWindowHost.h"
#include "pluginhost/viewer/ControlWindowSystem.h"
#include "pluginhost/viewer/ControlWindowUser.h"
#include "skins/skin/Skin.h"
#include "twlwin/presenter.h"
#include "twlwin/testing_desktop.h"
#include "twlwin/testing_display.h"
#include "twlwin/testing_user.h"
#include "windows/ApplicationWindowMakers.h"

namespace {

// Names the window class that Run registers for its substitute main window.
constexpr char kMainClass[] = "TwlTool main window stand-in";

// One step of the command line, split at its first colon. The value is empty when there is no
// colon.
struct Step {
  std::string name;
  std::string value;
};

// The link the program installs, telling what the window acted on.
class PrintingLink : public CUserInterfaceFullScreenLink {
 public:
  using CUserInterfaceFullScreenLink::CUserInterfaceFullScreenLink;
  void OnKey(UINT virtualKey, LPARAM keyData) override {
    // A key press is a down and an up: the down tells.
    if ((keyData & (1L << 31)) == 0) Print("input key %u\n", virtualKey);
    CUserInterfaceFullScreenLink::OnKey(virtualKey, keyData);
  }
  void LeaveByButton(int button) override {
    Print("input button %d\n", button);
    CUserInterfaceFullScreenLink::LeaveByButton(button);
  }

 private:
  // Flushed at once, so that a process reading the output through a pipe sees the line while the
  // step is still running.
  template <class... Args>
  static void Print(const char* format, Args... args) {
    std::printf(format, args...);
    std::fflush(stdout);
  }
};

// The player holding the viewer: told to go back to the normal display, it
// asks for the leave a second later, as a plug-in player does.
class StandInPlayer : public CControlWindowUser {
 public:
  explicit StandInPlayer(CControlWindowSystem& viewer) : m_Viewer(viewer) {}
  int OnViewerEvent(DWORD, uintptr_t, uintptr_t) override { return 1; }
  // Only mode 0 leads to a request; other modes are accepted without any action. The leave is
  // merely asked for here, and carrying it out is left to the manager.
  bool SetDisplayMode(int mode) override {
    if (mode == 0) m_Viewer.GetFullScreenManager().RequestLeave();
    return true;
  }
  void BeginSkinChange() override {}
  void EndSkinChange() override {}
  bool RestoreSurfaces() override { return true; }
  void* GetHandle() override { return this; }
  const char* GetName() override { return "stand-in player"; }
  const char* GetDescription() override { return ""; }
  int GetImageIndex() override { return -1; }
  bool HasConfigure() override { return false; }
  bool Configure(HWND) override { return true; }
  bool HasInfo() override { return false; }
  bool ShowInfo(HWND) override { return true; }

 private:
  CControlWindowSystem& m_Viewer;
};

// The hidden window owns the full-screen window, as the program's owner
// window does in the player: the user interface is made with it, and it
// is installed for the host slots while it lives.
class OwnerEnvironment : public CHostEnvironment {
 public:
  // The context is given this object itself, so the destructor has to take it out again before the
  // address goes stale.
  explicit OwnerEnvironment(HWND owner) : m_Owner(owner) { HostContext().Install<CHostEnvironment>(*this); }
  ~OwnerEnvironment() override { HostContext().Remove<CHostEnvironment>(*this); }
  // A copy would remove the installed environment when it is destroyed, while the original is
  // still in use.
  OwnerEnvironment(const OwnerEnvironment&) = delete;
  OwnerEnvironment& operator=(const OwnerEnvironment&) = delete;
  HWND GetOwnerWindow() override { return m_Owner; }

 private:
  HWND m_Owner;
};

// Counts the display changes the program's windows hear of.
int theDisplayChanges = 0;

LRESULT CALLBACK CounterProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DISPLAYCHANGE) ++theDisplayChanges;
  return DefWindowProcA(window, message, wParam, lParam);
}

HWND MakeCounterWindow() {
  static std::atomic<bool> registered{false};
  constexpr char kClass[] = "TwlTool display change counter";
  if (!RegisterWindowClassOnce(registered, kClass, &CounterProc)) return nullptr;
  // A top-level window, because broadcasts such as WM_DISPLAYCHANGE do not reach message-only
  // windows. It is created without WS_VISIBLE and lies off the screen's origin, so it does not
  // disturb the picture.
  return CreateWindowExA(0, kClass, "", WS_POPUP, -100, -100, 1, 1, nullptr, nullptr, GetModuleHandleA(nullptr),
                         nullptr);
}

void PumpFullScreen() { TwlTestPumpMessages(); }

std::string ModeText(DWORD width, DWORD height, DWORD bits) {
  return std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(bits);
}

void PrintState(CUserInterface& ui, CFullScreenManager& manager) {
  DWORD width = 0, height = 0, bits = 0;
  manager.GetMode(&width, &height, &bits);
  // Zeroed first, so that without a DirectDraw object the line reads "display 0x0x0";
  // GetDisplayMode needs dwSize filled in before the call.
  DDSURFACEDESC display{};
  display.dwSize = sizeof display;
  if (IDirectDraw2* draw = ui.Display().GetDisplayState().GetDirectDraw()) draw->GetDisplayMode(&display);
  HWND window = manager.GetWindowHandle();
  // "mode" is what the manager reports and "display" what DirectDraw reports, so the two can be
  // compared. "pending" is 1 when the manager is leaving but no longer active, hence "active 1"
  // and "pending 1" do not occur together.
  std::printf("state active %d pending %d mode %s display %s cursor %s window %s hook %s level %s\n",
              manager.IsActive() ? 1 : 0, manager.IsActiveOrLeaving() && !manager.IsActive() ? 1 : 0,
              ModeText(width, height, bits).c_str(),
              ModeText(display.dwWidth, display.dwHeight, display.ddpfPixelFormat.dwRGBBitCount).c_str(),
              TwlIsCursorShown() ? "shown" : "hidden", window && IsWindowVisible(window) ? "shown" : "hidden",
              manager.IsHookInstalled() ? "on" : "off", TwlTestIsExclusiveHeld() ? "exclusive" : "normal");
  std::fflush(stdout);
}

// Reads three numbers from 0 to 65535. For "640,480,16" the pieces are 0 to 3, 4 to 7 and 8 to the
// end. The last piece takes whatever is left, so the "3,4" of "1,2,3,4" goes to the number parser
// as one text.
bool ParseTriple(const std::string& text, int values[3]) {
  size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    const size_t end = i == 2 ? text.size() : text.find(',', start);
    if (end == std::string::npos) return false;
    int64_t value = 0;
    if (!tool::ParseSigned(text.substr(start, end - start), value) || value < 0 || value > 65535) return false;
    values[i] = static_cast<int>(value);
    start = end + 1;
  }
  return true;
}

// The upper limit lets callers narrow the value to DWORD, UINT or a signed 32-bit number without
// loss. value may have been changed even when the answer is false.
bool ParseCount(const std::string& text, int64_t& value) {
  return tool::ParseSigned(text, value) && value >= 0 && value <= 0x7FFFFFFF;
}

// "MS:FILE" of a holduntil step: false unless both are there.
bool ParseHoldUntil(const std::string& value, int64_t& milliseconds, std::string& release) {
  // The first colon splits, so the file name may hold more of them: "5000:C:/done" gives 5000 ms
  // and "C:/done".
  const size_t colon = value.find(':');
  if (colon == std::string::npos || colon + 1 == value.size()) return false;
  release = value.substr(colon + 1);
  return ParseCount(value.substr(0, colon), milliseconds);
}

// Checks the steps before anything starts, so that a bad one changes
// nothing.
bool CheckStep(const Step& step) {
  // The parsed numbers are thrown away here; RunStep parses the same text again and ignores the
  // result because this check has passed. A new step therefore needs a branch in both functions,
  // with the same rules.
  int triple[3];
  int64_t number = 0;
  if (step.name == "enter") return ParseTriple(step.value, triple);
  // These take no value. "leave:" passes like "leave", since both have an empty one.
  if (step.name == "leave" || step.name == "retry" || step.name == "deferred" || step.name == "click" ||
      step.name == "activate" || step.name == "minimize")
    return step.value.empty();
  if (step.name == "wait" || step.name == "hold") return ParseCount(step.value, number);
  if (step.name == "holduntil") {
    std::string release;
    return ParseHoldUntil(step.value, number, release);
  }
  if (step.name == "key") return ParseCount(step.value, number) && number > 0 && number < 256;
  if (step.name == "activity") return step.value == "on" || step.value == "off" || step.value == "clear";
  if (step.name == "forward") {
    // rfind with position 0 tests for a prefix without searching the rest of the text.
    if (step.value.rfind("key:", 0) == 0) return ParseCount(step.value.substr(4), number) && number < 256;
    // The limit of 2 protects kButtons in RunStep, which is indexed with this number.
    if (step.value.rfind("button:", 0) == 0) return ParseCount(step.value.substr(7), number) && number <= 2;
    return false;
  }
  if (step.name == "png") return !step.value.empty();
  return false;
}

// Real time with the windows up; ended early once `release` (if named)
// exists, so that a watcher done looking need not wait out a span long
// enough for a loaded machine.
void Hold(int64_t milliseconds, const std::string& release = {}) {
  // Measured on the steady clock, because the manual clock behind timeGetTime does not move with
  // real time and the loop would not end by it.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  std::error_code error;
  while (std::chrono::steady_clock::now() < end) {
    PumpFullScreen();
    // The overload with an error code does not throw when the path cannot be examined; that counts
    // as the file not being there yet.
    if (!release.empty() && std::filesystem::exists(release, error)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void Enter(CFullScreenManager& manager, const std::string& value) {
  int mode[3];
  ParseTriple(value, mode);
  // timeGetTime reads the manual clock, so the difference is how far the program's own waits moved
  // it during Enter, not how long the machine took.
  const DWORD before = timeGetTime();
  const bool entered = manager.Enter(mode[0], mode[1], mode[2], true);
  const DWORD waited = timeGetTime() - before;
  if (entered) {
    std::printf("enter %d %d %d ok waited %lu\n", mode[0], mode[1], mode[2], static_cast<unsigned long>(waited));
  } else {
    // Read right after the failed call, before anything else on this thread can set another error.
    // A null state prints as code 0.
    const ThreadErrorState* error = GetThreadErrorState();
    std::printf("enter %d %d %d failed 0x%08lX\n", mode[0], mode[1], mode[2],
                static_cast<unsigned long>(error ? error->code : 0));
  }
  std::fflush(stdout);
}

void Activate(HWND main) {
  SetForegroundWindow(main);
  // The messages of the activation are handled before the question below, so the answer includes
  // any reaction that gives the foreground to another window.
  PumpFullScreen();
  std::printf("activate %s\n", GetForegroundWindow() == main ? "allowed" : "refused");
  std::fflush(stdout);
}

void RunStep(const Step& step, CFullScreenManager& manager, HWND main) {
  // Fetched before the step runs, so click and png work on the full-screen window as the previous
  // steps left it.
  HWND window = manager.GetWindowHandle();
  int64_t number = 0;
  if (step.name == "enter") {
    Enter(manager, step.value);
  } else if (step.name == "leave") {
    manager.RequestLeave();
  } else if (step.name == "retry") {
    manager.RetryLeave();
  } else if (step.name == "deferred") {
    // Carries out the leave from here, whereas "leave" requests it and "retry" tries a requested
    // one again.
    manager.ProcessLeave(true);
  } else if (step.name == "wait") {
    ParseCount(step.value, number);
    // Moves the clock at once without real waiting; whatever became due is handled when the
    // messages are pumped at the end of the step.
    TwlTestAdvanceClock(static_cast<DWORD>(number));
  } else if (step.name == "hold") {
    ParseCount(step.value, number);
    Hold(number);
  } else if (step.name == "holduntil") {
    std::string release;
    ParseHoldUntil(step.value, number, release);
    Hold(number, release);
  } else if (step.name == "key") {
    ParseCount(step.value, number);
    TwlTestKeyPress(static_cast<UINT>(number));
  } else if (step.name == "click") {
    // Zeroed, so that without a full-screen window the click goes to 0,0. Otherwise it goes to the
    // centre: a window from 0,0 to 640,480 is clicked at 320,240.
    RECT rect{};
    GetWindowRect(window, &rect);
    TwlTestClick((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  } else if (step.name == "activate") {
    Activate(main);
  } else if (step.name == "minimize") {
    ShowWindow(main, SW_MINIMIZE);
  } else if (step.name == "activity") {
    if (step.value == "on") manager.PostActivityOn(0);
    if (step.value == "off") manager.PostActivityOff();
    if (step.value == "clear") manager.ClearActivity();
  } else if (step.name == "forward") {
    const bool key = step.value.rfind("key:", 0) == 0;
    // 4 and 7 are the lengths of "key:" and "button:"; "button:2" leaves "2".
    ParseCount(step.value.substr(key ? 4 : 7), number);
    // In the order of the step's number: 0 left, 1 right, 2 middle.
    static constexpr UINT kButtons[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    // The last argument of the key message is a repeat count of 1 with bit 31 clear, which marks
    // it as a press. No key-up follows it.
    if (key)
      manager.ForwardInput(nullptr, WM_KEYDOWN, static_cast<WPARAM>(number), 1);
    else
      manager.ForwardInput(nullptr, kButtons[number], 0, 0);
  } else if (step.name == "png") {
    // A picture that cannot be written is told on stderr, and the run goes on with the next step.
    if (!window || !TwlSaveWindowPng(window, step.value.c_str()))
      std::fprintf(stderr, "fullscreen: the picture cannot be written to %s\n", step.value.c_str());
  }
  // Handles what the step posted, so the state printed next shows its effect.
  PumpFullScreen();
}

int Run(const std::vector<Step>& steps, const std::string& modeText) {
  // The mode is set before the display, skin and windows are made, so that they start out in it.
  if (!modeText.empty()) {
    int width = 0, height = 0, bits = 0;
    if (!ParseDisplayMode(modeText, width, height, bits) || !TwlTestSetDisplayMode(width, height, bits))
      return tool::Fail("fullscreen: the display cannot take the mode " + modeText);
  }
  TwlTestUseManualClock(TRUE);
  // Only this thread's waits move the clock: other threads' sleeps wait
  // for the steps, so each step's time is its own.
  TwlTestThreadSleepAdvancesClock(TRUE);
  // Remembered because the presenter is stopped at the end only if it was started here.
  const bool presenter = TwlStartPresenter();
  HWND owner = twltool::MakeHiddenWindow();
  // Declared before the program, which is given a reference to it, so it is destroyed after the
  // program.
  OwnerEnvironment environment(owner);
  CDriverProgram program(ApplicationWindowMakers(), environment);
  CUserInterface& ui = program.UserInterface();
  HWND counter = MakeCounterWindow();
  CUserInterfaceDisplay& display = ui.Display();
  // The display comes first, since the skin below is built with its state and surfaces.
  display.InitDisplay();
  CSkin skin;
  ui.LoadDefaultSkin(skin);
  if (FAILED(display.GetDDSkin().Create(display.FindDisplayState(), display.FindDisplaySurfaces(), skin)))
    return tool::Fail("fullscreen: the built-in skin cannot be built");
  InitDDControls(GetHostApiTable(), GetModuleHandleA(nullptr));
  // A window in the main window's place, without the main window's tick
  // thread, which would sleep on the stopped clock and retry due leaves at
  // moments of its own: `retry` stands in for its tick.
  static std::atomic<bool> registered{false};
  if (!RegisterWindowClassOnce(registered, kMainClass, &CWindow::StaticWindowProc))
    return tool::Fail("fullscreen: the window class cannot be registered");
  CWindow main{ui.WindowHost()};
  main.Create("MainWindow", "Velbrook Tunewell", kMainClass, WS_POPUP | WS_VISIBLE, 0, 100, 100, 275, 116, nullptr,
              nullptr);
  SetForegroundWindow(main.GetWindowHandle());
  // The user interface now holds the address of a local window; it is taken back before that
  // window is destroyed.
  ui.MainWindows().SetMainWindow(0, &main);

  PrintingLink link{ui.WindowParts().systems.controlWindows, ui.WindowHost(), ui.WindowParts().keys,
                    ui.WindowParts().windows};
  CFullScreenManager& manager = ui.GetFullScreenManager();
  // Set before the first step, so that input is printed from the start. The manager gets the
  // address of a local, which has to be cleared again below.
  manager.SetLink(&link);
  twltool::HandedViewer handed(ui);
  CControlWindowSystem& viewer = handed.Get();
  viewer.SetFullScreenManager(&manager);
  viewer.Init(nullptr);
  StandInPlayer player(viewer);
  // The player is registered, then enabled, and then its mode is chosen, so that the viewer has a
  // user in players mode when the steps begin.
  viewer.SetUser(CControlWindowSystem::kModePlayers, &player);
  viewer.EnableUser(CControlWindowSystem::kModePlayers);
  viewer.SetMode(CControlWindowSystem::kModePlayers);
  // Works off the messages of the setup, so that they are not counted as part of the first step.
  PumpFullScreen();
  theDisplayChanges = 0;
  // Baselines for the totals: what the setup did to the exclusive level and the cursor is
  // subtracted.
  const int exclusiveBefore = TwlTestCountExclusiveRequests();
  const int cursorBefore = TwlTestGetCursorShowCount();
  int lowestCursor = cursorBefore;
  for (const Step& step : steps) {
    RunStep(step, manager, main.GetWindowHandle());
    // Sampled once after each step, so a dip that recovers within a step is not seen. A counter
    // going from 0 to -1 and back in later steps gives a total of 1.
    lowestCursor = std::min(lowestCursor, TwlTestGetCursorShowCount());
    PrintState(ui, manager);
  }
  std::printf("totals displaychanges %d exclusive %d cursor %d\n", theDisplayChanges,
              TwlTestCountExclusiveRequests() - exclusiveBefore, cursorBefore - lowestCursor);
  // From here on things are taken down so that nothing keeps a pointer to what goes next: the
  // player leaves the viewer, the viewer exits while it still has its manager, and then the
  // manager loses its link. The main window is unregistered before it is destroyed, and the skin's
  // surfaces are released before the display closes.
  viewer.SetUser(CControlWindowSystem::kModePlayers, nullptr);
  viewer.Exit();
  viewer.SetFullScreenManager(nullptr);
  manager.SetLink(nullptr);
  ui.MainWindows().SetMainWindow(0, nullptr);
  main.Destroy();
  ui.Display().GetDDSkin().Release();
  ui.Display().ExitDisplay();
  if (counter) DestroyWindow(counter);
  if (owner) DestroyWindow(owner);
  if (presenter) TwlStopPresenter();
  return 0;
}

}  // namespace

TOOL_WITH_UI(RunFullScreen, "fullscreen",
             "[--mode WxHxBPP] STEP...  full screen as the viewer enters and leaves it: the display in the mode "
             "(default TWL_DISPLAY or 1024x768x32) with the built-in skin and a window in the main window's place, on the "
             "manual clock (the program's own waits move it on; `retry` stands in for the main window's tick), a stand-in player holding the viewer; on a desktop (a display, "
             "TWL_HEADLESS unset) the windows show. Steps: enter:W,H,BPP (0,0,0 the desktop's mode; prints "
             "\"enter W H BPP ok waited MS\" or \"enter W H BPP failed 0xCODE\"), leave (in a second), retry (a "
             "due leave), deferred (the leave from the message loop, which then runs), wait:MS (the clock), "
             "key:VK and click (input to the full-screen window), activate (the main window; prints \"activate "
             "refused\" or \"activate allowed\"), minimize (the main window), activity:on|off|clear, "
             "forward:key:VK and forward:button:N (a plug-in's input; the window prints \"input key VK\" or "
             "\"input button N\" for what it acts on, its own keys and clicks too), hold:MS (real time, windows "
             "up), holduntil:MS:FILE (as hold, ended early once FILE exists), png:FILE (the full-screen window's picture). After each step: \"state active 0|1 pending 0|1 "
             "mode WxHxBPP display WxHxBPP cursor shown|hidden window shown|hidden hook on|off level "
             "normal|exclusive\"; at the end \"totals displaychanges N exclusive N cursor N\": the display "
             "changes heard, the exclusive-level requests and how far the cursor's display counter went down") {
  std::string mode;
  std::vector<Step> steps;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--mode") {
      if (i + 1 == args.size()) return tool::Fail("--mode takes WxHxBPP");
      // A later --mode replaces an earlier one. The text is not examined here; Run reports a mode
      // that it cannot parse or set.
      mode = args[++i];
      continue;
    }
    // For "enter:640,480,16" the name is "enter" and the value "640,480,16". Without a colon
    // substr(0, npos) takes the whole argument as the name.
    const size_t colon = args[i].find(':');
    Step step{args[i].substr(0, colon), colon == std::string::npos ? "" : args[i].substr(colon + 1)};
    // A bad step anywhere in the list ends the command before Run has touched the clock or the
    // display.
    if (!CheckStep(step)) return tool::Fail("fullscreen: bad step " + args[i]);
    steps.push_back(step);
  }
  try {
    return Run(steps, mode);
  } catch (CError* error) {
    const std::string text = std::string(error->GetCaption().c_str()) + ": " + error->GetText().c_str();
    DisposeError(error);
    return tool::Fail("fullscreen: " + text);
  }
}
