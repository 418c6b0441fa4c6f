// `twltool viewer`: the viewer window system's start, mode changes and end
// as the player runs them, with a stand-in player in slot 1 and a stand-in
// visualizer in slot 2 that print every viewer event they get and ask for
// the viewer window through the host slots as a plug-in would.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "HandedViewer.h"
#include "HiddenWindow.h"
#include "StdoutLogFront.h"
#include "UserInterfaceCommand.h"
#include "app/ui/UserInterface.h"
#include "display/controls/DDControlServices.h"
#include "display/frames/FramePainting.h"
#include "driver/Command.h"
#include "foundation/errors/ThreadErrorState.h"
#include "pluginhost/hostapi/HostApi.h"
#include "pluginhost/hostapi/HostContext.h"
#include "pluginhost/hostapi/HostEnvironment.h"
#include "pluginhost/loading/PlugInLoader.h"
#include "pluginhost/viewer/ControlWindowHost.h"
#include "pluginhost/viewer/ControlWindowSystem.h"
#include "pluginhost/viewer/ControlWindowUser.h"
#include "skins/skin/Skin.h"
#include "twlwin/ddraw.h"
#include "twlwin/presenter.h"
#include "twlwin/testing_display.h"

namespace {

// The thread error's text; a MiscError's is its code's.
std::string ErrorText() {
  // The type decides which table the text comes from, so call this before another operation can
  // change the thread's error.
  const ThreadErrorState* error = GetThreadErrorState();
  return std::string(error->type == THREAD_ERROR_MISC ? GetMiscErrorText(error->code).c_str()
                                                      : GetThreadErrorText().c_str());
}

class StandInUser : public CControlWindowUser {
 public:
  explicit StandInUser(int slot) : m_Slot(slot) {}
  // The line stays open until a possible error text has been added. Events 1 to 5 with a zero
  // argument are the failed requests, and their reason is read at once from the thread's error
  // state.
  int OnViewerEvent(DWORD event, uintptr_t argument, uintptr_t data) override {
    std::printf("event %d %lu %lu %lu", m_Slot, static_cast<unsigned long>(event),
                static_cast<unsigned long>(argument), static_cast<unsigned long>(data));
    // A request that failed says why.
    if (event >= 1 && event <= 5 && argument == 0) std::printf(" %s", ErrorText().c_str());
    std::printf("\n");
    // Flushed for each event so that its place among the log lines and the command results is kept
    // when stdout is a pipe or a file.
    std::fflush(stdout);
    return 1;
  }
  bool SetDisplayMode(int) override { return true; }
  void BeginSkinChange() override {}
  void EndSkinChange() override {}
  bool RestoreSurfaces() override { return true; }
  // The object's own address serves as the handle. HandleOf passes the same value to the host
  // slots, which is how a request is matched to this user.
  void* GetHandle() override { return this; }
  const char* GetName() override { return m_Slot == 1 ? "stand-in player" : "stand-in visualizer"; }
  const char* GetDescription() override { return ""; }
  int GetImageIndex() override { return -1; }
  bool HasConfigure() override { return false; }
  bool Configure(HWND) override { return true; }
  bool HasInfo() override { return false; }
  bool ShowInfo(HWND) override { return true; }

 private:
  int m_Slot;
};

// A main window whose kind the commands change; the viewer hangs at the
// screen's origin, as wide as the skin's viewer frame.
class KindHost : public CControlWindowHost {
 public:
  // The frame column is in the skin of `windows`' user interface.
  explicit KindHost(CWindowHost& windows) : m_Windows(windows) {}
  // The viewer system asks for the kind here, so a change made by SetKind shows at its next call.
  int GetMainWindowKind() override { return m_Kind; }
  INT GetControlWindowDefaultWidth() override { return GetControlWindowColumnWidth(m_Windows); }
  CDisplaySurfaces* FindDisplaySurfaces() override { return m_Windows.FindDisplaySurfaces(); }
  HRESULT PaintControlWindowColumn(IDirectDrawSurface2* surface, INT x, INT y, const RECT* clip, INT height) override {
    // The leading colons are needed: inside the class the member's name hides the free function,
    // and the call with six arguments would not compile.
    return ::PaintControlWindowColumn(m_Windows, surface, x, y, clip, height);
  }
  bool PaintControlWindowColumnMask(INT height, BYTE* bytes, INT pitch, INT x, INT y, const RECT* clip) override {
    return ::PaintControlWindowColumnMask(m_Windows, height, bytes, pitch, x, y, clip);
  }
  // Changes the answer alone and tells nobody. RunStateStep puts the call between the system's
  // begin and end of a mode change.
  void SetKind(int kind) { m_Kind = kind; }

 private:
  CWindowHost& m_Windows;
  int m_Kind = 0;
};

// Plug-ins' owner window for the provider's windows.
class OwnerHost : public CHostEnvironment {
 public:
  // Registered for exactly as long as the object lives. The command declares it ahead of the
  // plug-in loader, so plug-ins can ask for the owner window from loading to unloading.
  explicit OwnerHost(HWND owner) : m_Owner(owner) { HostContext().Install<CHostEnvironment>(*this); }
  ~OwnerHost() override { HostContext().Remove<CHostEnvironment>(*this); }
  HWND GetOwnerWindow() override { return m_Owner; }

 private:
  HWND m_Owner;
};

// A command and its words.
struct Step {
  // ParseSteps fills the words and checks their number and form, so the code that runs a step
  // indexes them without testing.
  std::string name;
  std::vector<std::string> words;
};

// How many words each command takes (create: 2 or 3).
int WordsOf(const std::string& name) {
  // A name missing from these lists gives -1, which ParseSteps reports as unknown. A new command
  // has to be entered here, and in RequestsDisplay too if it needs the display.
  static const char* const none[] = {"suspend", "resume", "skinchange", "restore", "out", "wait"};
  static const char* const one[] = {"mode", "override", "kind", "select", "disable", "enable",
                                    "close", "handle", "sleep", "png"};
  for (const char* known : none)
    if (name == known) return 0;
  for (const char* known : one)
    if (name == known) return 1;
  if (name == "resize" || name == "draw" || name == "create") return 2;
  return -1;
}

// One such step is enough to start the display for the whole run. "close" and "out" are not among
// them, so "mode 1 close 1" runs without it.
bool RequestsDisplay(const std::vector<Step>& steps) {
  for (const Step& step : steps)
    if (step.name == "create" || step.name == "resize" || step.name == "draw" || step.name == "handle" ||
        step.name == "skinchange" || step.name == "restore" || step.name == "png" || step.name == "sleep" ||
        step.name == "wait")
      return true;
  return false;
}

// The whole text has to be a decimal number: "12x" fails because the end pointer stops at the x. A
// minus sign is allowed, which "select -1" needs. The value is written even when the answer is
// false.
bool ParseNumber(const std::string& text, long& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtol(text.c_str(), &end, 10);
  return *end == '\0';
}

bool IsNumber(const std::string& text) {
  long value = 0;
  return ParseNumber(text, value);
}

// Ignores the parse result, as ParseSteps has already refused words that are not numbers.
int Number(const std::string& text) {
  long value = 0;
  ParseNumber(text, value);
  return static_cast<int>(value);
}

// Checked before anything starts, so a bad line changes nothing.
bool ParseSteps(const std::vector<std::string>& args, size_t first, std::vector<Step>& steps, std::string& error) {
  // The index is moved on inside the body as words are taken, so each turn begins at a command's
  // name. With "resize 1 120 wait" the second turn starts at "wait".
  for (size_t i = first; i < args.size(); ++i) {
    Step step{args[i], {}};
    const int words = WordsOf(step.name);
    if (words < 0) {
      error = "unknown viewer command " + step.name;
      return false;
    }
    for (int word = 0; word < words; ++word) {
      if (i + 1 == args.size()) {
        error = step.name + " takes " + std::to_string(words) + (words == 1 ? " word" : " words");
        return false;
      }
      step.words.push_back(args[++i]);
    }
    // The flags are optional and are recognised by being a number. In "create 1 200 4 wait" the 4
    // is taken, and in "create 1 200 wait" the next word is left to be a command. No command's
    // name is a number, so the two cannot be confused.
    if (step.name == "create" && i + 1 < args.size() && IsNumber(args[i + 1])) step.words.push_back(args[++i]);
    const bool textWord = step.name == "png" || (step.name == "draw");
    for (size_t word = 0; word < step.words.size(); ++word) {
      // The last word of "png" is a path and that of "draw" a colour, so neither is tested as a
      // number. The slot of "draw" still is.
      if (textWord && word == step.words.size() - 1) continue;
      if (!IsNumber(step.words[word])) {
        error = step.name + " takes a number";
        return false;
      }
    }
    // Exactly six hex digits, which Draw later reads in base 16 without a check of its own.
    if (step.name == "draw" && (step.words[1].size() != 6 ||
                                step.words[1].find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)) {
      error = "draw takes a colour RRGGBB";
      return false;
    }
    steps.push_back(step);
  }
  return true;
}

// Runs the window messages of this thread, one at a time, until `done` or
// the time is up.
template <class Done>
void DispatchUntil(Done done, DWORD limit) {
  const DWORD start = GetTickCount();
  // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x00000010
  // it is 32 ms. The condition is tested before each message, so none is taken from the queue once
  // it holds.
  while (!done() && GetTickCount() - start < limit) {
    MSG message;
    if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      // Gives up the processor while the queue is empty; without it the loop would spin until the
      // limit.
      Sleep(1);
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

// Milliseconds for "out" and "wait". When they run out the step simply ends and the next command
// runs, with no line printed about it.
constexpr DWORD kWaitLimit = 10000;

// The provider's window: the visible window the plug-ins' owner window
// owns.
struct OwnedSearch {
  // Carries the owner into the EnumWindows callback and the result back out, as a lambda turned
  // into a plain function pointer cannot capture.
  HWND owner;
  HWND found;
};

HWND ProviderWindow(HWND owner) {
  OwnedSearch search{owner, nullptr};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* wanted = reinterpret_cast<OwnedSearch*>(data);
        // TRUE continues the enumeration and FALSE ends it, so the first match is kept. Null is
        // returned when no window matches.
        if (!IsWindowVisible(window) || GetWindow(window, GW_OWNER) != wanted->owner) return TRUE;
        wanted->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The user of the slot as the host slots know it.
PLUGIN_HANDLE HandleOf(StandInUser& player, StandInUser& visualizer, int slot) {
  // A slot other than 1 gives the visualizer's handle, so "create 7 100" is posted in the
  // visualizer's name.
  return slot == 1 ? static_cast<PLUGIN_HANDLE>(player.GetHandle()) : static_cast<PLUGIN_HANDLE>(visualizer.GetHandle());
}

void Draw(PLUGIN_HANDLE user, const std::string& colour) {
  const HostApiTable& host = *GetHostApiTable();
  void* target = nullptr;
  if (!host.HOST_ViewerBeginDraw(&target, user)) {
    std::printf("draw failed %s\n", ErrorText().c_str());
    return;
  }
  const unsigned long rgb = std::strtoul(colour.c_str(), nullptr, 16);
  // Swaps red and blue, because the word is written RRGGBB while a Windows colour value has red in
  // the low byte: FF8000 becomes 0x000080FF.
  const DWORD bgr = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
  DDBLTFX fill{};
  // DirectDraw requires the structure's size to be set; the braces have cleared the other fields.
  fill.dwSize = sizeof fill;
  fill.dwFillColor = host.HOST_ColorToPixel(bgr, FALSE);
  // Null rectangles and no source surface make the colour fill cover the whole target. The flag
  // DDBLT_WAIT retries while the blitter is busy.
  const HRESULT result =
      static_cast<IDirectDrawSurface2*>(target)->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fill);
  // Comes before the result is looked at, so a failed fill also closes the drawing that was begun.
  // The target must not be used after this.
  host.HOST_ViewerEndDraw(nullptr, user);
  if (FAILED(result))
    std::printf("draw failed fill 0x%08lx\n", static_cast<unsigned long>(result));
  else
    std::printf("draw ok\n");
}

void AskHandle(PLUGIN_HANDLE user) {
  const HostApiTable& host = *GetHostApiTable();
  HWND window = nullptr;
  // The slot takes the address of the variable as an integer and writes the window there.
  if (!host.HOST_ViewerGetWindowHandle(reinterpret_cast<uintptr_t>(&window), user)) {
    std::printf("handle failed %s\n", ErrorText().c_str());
    return;
  }
  // Pairs with the successful get above; the failure path has nothing to give back.
  host.HOST_ViewerReleaseWindowHandle(user);
  std::printf("handle ok\n");
}

void PrintId(const char* what, BOOL posted, DWORD id) {
  if (posted)
    std::printf("id %lu\n", static_cast<unsigned long>(id));
  else
    std::printf("%s failed %s\n", what, ErrorText().c_str());
}

void PrintState(CControlWindowSystem& system) {
  std::printf("state %d %d %d %d\n", system.GetMode(), system.GetSelectedMode(), system.GetPlayerModeOverride() ? 1 : 0,
              system.GetGeneration());
  std::fflush(stdout);
}


// The request commands; false for the others.
bool RunRequestStep(CUserInterface& ui, const Step& step, CControlWindowSystem& system, StandInUser& player,
                    StandInUser& visualizer, HWND owner) {
  const HostApiTable& host = *GetHostApiTable();
  // A lambda and not a value, because steps such as "wait" have no words: reading the first one up
  // front would index an empty vector.
  const auto user = [&] { return HandleOf(player, visualizer, Number(step.words[0])); };
  DWORD id = 0;
  if (step.name == "create") {
    // The third word is there only if ParseSteps found a number after the height; otherwise the
    // flags are 0.
    const DWORD flags = step.words.size() > 2 ? static_cast<DWORD>(Number(step.words[2])) : 0;
    const BOOL posted = host.HOST_ViewerCreate(Number(step.words[1]), flags, &id, user());
    PrintId("create", posted, id);
  } else if (step.name == "resize") {
    const BOOL posted = host.HOST_ViewerResize(Number(step.words[1]), &id, user());
    PrintId("resize", posted, id);
  } else if (step.name == "close") {
    // Success prints nothing here, unlike "create" and "resize", which report an id.
    if (!host.HOST_ViewerClose(user())) std::printf("close failed %s\n", ErrorText().c_str());
  } else if (step.name == "draw") {
    Draw(user(), step.words[1]);
  } else if (step.name == "handle") {
    AskHandle(user());
  } else if (step.name == "skinchange") {
    // The busy count is raised inside the change and not lowered by this step. A following "wait"
    // keeps running messages until the count is back at 0.
    system.BeginSkinChange();
    system.IncBusyCount();
    system.EndSkinChange();
  } else if (step.name == "out") {
    // The provider's completions may arrive meanwhile; they wait.
    DispatchUntil([&] { return !system.HasQueuedUserRequests(); }, kWaitLimit);
  } else if (step.name == "wait") {
    // Stricter than "out", which looks at the users' queued requests alone. Here the queue has to
    // be empty, the busy count 0 and no window operation left at the provider.
    DispatchUntil(
        [&] {
          return !system.HasQueuedRequests() && system.GetBusyCount() == 0 && !system.HasWindowOperationsOut();
        },
        kWaitLimit);
  } else if (step.name == "sleep") {
    // The condition never holds, so messages run for the full time. With 0 the loop ends before it
    // takes a message.
    DispatchUntil([] { return false; }, static_cast<DWORD>(Number(step.words[0])));
  } else if (step.name == "restore") {
    // As after a display change that lost every surface: the user
    // interface restores the display's, the skin's and the viewer's.
    TwlTestLoseSurfaces();
    std::printf(ui.RestoreSurfaces() ? "restore ok\n" : "restore failed %s\n", ErrorText().c_str());
  } else if (step.name == "png") {
    // Looked up anew at each "png", since earlier steps may have created or closed the window. No
    // window found and a failed save print the same line.
    HWND window = ProviderWindow(owner);
    if (!window || !TwlSaveWindowPng(window, step.words[0].c_str()))
      std::printf("png failed\n");
  } else {
    // Tells the caller that nothing was done and the step belongs to RunStateStep.
    return false;
  }
  std::fflush(stdout);
  return true;
}

// Gets the steps that RunRequestStep declined. Unknown names were refused by ParseSteps, so the
// last branch can only be "enable".
void RunStateStep(const Step& step, CControlWindowSystem& system, KindHost& host) {
  const std::string& command = step.name;
  if (command == "suspend") {
    system.Suspend();
  } else if (command == "resume") {
    system.Resume();
  } else {
    // The commands left at this point each have one number, while "suspend" and "resume" have no
    // words to read.
    const int number = Number(step.words[0]);
    if (command == "mode") {
      system.SetMode(number);
    } else if (command == "override") {
      system.SetPlayerModeOverride(number != 0);
    } else if (command == "kind") {
      // The new kind is set between the two calls, so the system can see the old kind at the start
      // of the change and the new one at its end.
      system.BeginMainWindowModeChange();
      host.SetKind(number);
      system.EndMainWindowModeChange();
    } else if (command == "select") {
      system.SelectProvider(number);
    } else if (command == "disable") {
      system.DisableUser(static_cast<DWORD>(number));
    } else {
      system.EnableUser(static_cast<DWORD>(number));
    }
  }
  PrintState(system);
}

// The display with the built-in skin, which the viewer's frame, its bar and
// the provider's drawing target need.
bool StartDisplay(CUserInterface& ui, CSkin& skin) {
  // The order matters: the display's state and surfaces and the loaded skin are all handed to the
  // display skin's Create, so they have to exist by then. The controls are set up last, after the
  // skin has been built.
  CUserInterfaceDisplay& display = ui.Display();
  display.InitDisplay();
  // The built-in skin is also what a restoration of the surfaces builds.
  ui.Skins().SetSkinName(CUserInterface::kDefaultSkinName);
  ui.LoadDefaultSkin(skin);
  if (FAILED(display.GetDDSkin().Create(display.FindDisplayState(), display.FindDisplaySurfaces(), skin))) return false;
  InitDDControls(GetHostApiTable(), GetModuleHandleA(nullptr));
  return true;
}

// Undoes StartDisplay from the top down: the skin's surfaces are released before the display they
// were made with goes.
void EndDisplay(CUserInterface& ui) {
  ui.Display().GetDDSkin().Release();
  ui.Display().ExitDisplay();
}

}  // namespace

TOOL_WITH_UI(RunViewer, "viewer",
             "[--plugins DIR] [COMMAND...]  start the viewer window system as the player does (its settings, the "
             "viewer window providers of DIR's plug-ins, the log to stdout as it is written) with a stand-in player "
             "in slot 1 and a stand-in visualizer in slot 2, both set and enabled, which print \"event SLOT EVENT "
             "ARG DATA\" for every viewer event they get (a failed request's event adds the error's text); then run "
             "the commands in order: \"mode M\", \"override 0|1\", \"suspend\", \"resume\", \"kind K\" (the main "
             "window changes to kind K), \"select INDEX\" (the provider, -1 none), \"disable SLOT\", \"enable "
             "SLOT\", each followed by \"state MODE SELECTED OVERRIDE GENERATION\"; and the requests the stand-in "
             "users post through the host slots as a plug-in would (with the display and the built-in skin): "
             "\"create SLOT H [FLAGS]\" and \"resize SLOT H\" (print \"id N\"), \"close SLOT\", \"draw SLOT RRGGBB\" "
             "(fills the whole drawing target; prints \"draw ok\" or \"draw failed TEXT\"), \"handle SLOT\" (the "
             "window handle, released at once; prints \"handle ok\" or \"handle failed TEXT\"), \"skinchange\" (the "
             "skin changes as the user interface changes it), \"restore\" (every surface is lost and the user interface restores the "
             "display's, the skin's and the viewer's, as after a display change; prints \"restore ok\" or \"restore failed TEXT\"), "
             "\"out\" (runs the messages until every posted request was handled; what the provider has not completed "
             "stays out), \"wait\" (runs them until the queue is empty and nothing is out at the provider, not even "
             "a request whose user has gone), \"sleep MS\" (runs them for MS), \"png OUT\" (the pixels of the "
             "provider's window, or \"png failed\" when none shows); a failed post prints \"create|resize|close "
             "failed TEXT\". Commands run no messages unless they say so. At the end the system exits and saves its "
             "settings") {
  std::string plugIns;
  // Index of the first command word: 0, or 2 when "--plugins DIR" comes first.
  size_t first = 0;
  if (args.size() >= 1 && args[0] == "--plugins") {
    if (args.size() < 2) return tool::Fail("--plugins takes a folder");
    plugIns = args[1];
    first = 2;
  }
  std::vector<Step> steps;
  std::string error;
  if (!ParseSteps(args, first, steps, error)) return tool::Fail(error);

  twltool::StdoutLogFront front;
  KindHost host(ui.WindowHost());
  HWND owner = twltool::MakeHiddenWindow();
  OwnerHost environment(owner);
  CSkin skin;
  // Decided from the whole list before the first step runs, because the display has to be up
  // before the viewer system and the plug-ins start.
  const bool display = RequestsDisplay(steps);
  if (display && !StartDisplay(ui, skin)) return tool::Fail("viewer: the built-in skin cannot be built");
  // The providers it loads reach it through the host's viewer slots.
  twltool::HandedViewer handed(ui);
  CControlWindowSystem& system = handed.Get();
  // The host and the stored settings are in place before Init, which receives the plug-in manager.
  system.SetHost(&host);
  CPlugInLoader loader;
  // Without a folder the manager is still passed to Init, just with no plug-ins loaded by this
  // command.
  if (!plugIns.empty()) loader.LoadPlugIns(plugIns.c_str());
  system.LoadSettings();
  system.Init(&loader.GetManager());
  StandInUser player(1);
  StandInUser visualizer(2);
  // Both users are set before either is enabled. The system is given plain pointers to these local
  // objects.
  system.SetUser(CControlWindowSystem::kModePlayers, &player);
  system.SetUser(CControlWindowSystem::kModeVisualizers, &visualizer);
  system.EnableUser(CControlWindowSystem::kModePlayers);
  system.EnableUser(CControlWindowSystem::kModeVisualizers);
  PrintState(system);
  for (const Step& step : steps) {
    // Each step goes to exactly one of the two runners: the request runner answers first, and its
    // false passes the step on.
    if (!RunRequestStep(ui, step, system, player, visualizer, owner)) RunStateStep(step, system, host);
  }
  // Exits while the users are still set and the plug-ins still loaded, so closing can reach both.
  system.Exit();
  system.SetUser(CControlWindowSystem::kModePlayers, nullptr);
  system.SetUser(CControlWindowSystem::kModeVisualizers, nullptr);
  // Follows Exit because the viewer window providers come from these plug-ins, and their code must
  // stay loaded while the system uses it.
  loader.UnloadPlugIns();
  if (display) EndDisplay(ui);
  // The owner window goes last, after the plug-ins that may own windows through it and after the
  // display.
  if (owner) DestroyWindow(owner);
  return 0;
}
