// CBT hooks: a hook may refuse an activation or a minimise/maximise, hands
// on to the next hook with CallNextHookEx, and may unhook (itself or
// others) while it runs.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/user/windows/Recorder.h"

using namespace usertest;

namespace {

// What one hook does when it is called.
enum class Act { Refuse, Allow, PassOn, UnhookSelfThenPassOn, UnhookNextThenPassOn };

// What Run noted of one hook call. The activation details are copied out because the structure
// behind lParam belongs to the caller of the hook.
struct Call {
  int hook;  // 0: the first hook asked (installed last)
  int code;
  WPARAM wParam;
  HWND active;  // HCBT_ACTIVATE: the window active before
  BOOL mouse;
};

// The two hooks under test. Index 0 belongs to First and index 1 to Second, in acts and handles
// alike.
struct Chain {
  Chain(Act first, Act second) : acts{first, second} {}
  Act acts[2];
  HHOOK handles[2] = {};
  std::vector<Call> calls;
};

// A hook procedure gets no user data, so Run finds its orders and its log through this pointer.
Chain* chain = nullptr;

// Shared body of both hooks: logs the call, then acts as the chain says for this index. Refuse and
// Allow return at once, so the next hook is not asked; the other acts end in CallNextHookEx, whose
// answer becomes this hook's own.
LRESULT Run(int hook, int code, WPARAM wParam, LPARAM lParam) {
  Call call{hook, code, wParam, nullptr, FALSE};
  // Only for this code does lParam point to a CBTACTIVATESTRUCT; for others the window stays null
  // and the mouse flag FALSE.
  if (code == HCBT_ACTIVATE) {
    auto* record = reinterpret_cast<CBTACTIVATESTRUCT*>(lParam);
    call.active = record->hWndActive;
    call.mouse = record->fMouse;
  }
  chain->calls.push_back(call);
  switch (chain->acts[hook]) {
    case Act::Refuse: return 1;
    case Act::Allow: return 0;
    case Act::PassOn: break;
    // The hook goes on to use its own removed handle below, and the next hook must still be asked.
    case Act::UnhookSelfThenPassOn: UnhookWindowsHookEx(chain->handles[hook]); break;
    // Removes Second before passing on, so CallNextHookEx finds no further hook and the activation
    // goes through.
    case Act::UnhookNextThenPassOn: UnhookWindowsHookEx(chain->handles[1]); break;
  }
  return CallNextHookEx(chain->handles[hook], code, wParam, lParam);
}

LRESULT CALLBACK First(int code, WPARAM wParam, LPARAM lParam) { return Run(0, code, wParam, lParam); }
LRESULT CALLBACK Second(int code, WPARAM wParam, LPARAM lParam) { return Run(1, code, wParam, lParam); }

// Two windows of this thread, the first active.
struct HookScene {
  // Creating the second window may activate it, so the first is made active explicitly. The
  // messages of all this are pumped and cleared before a test begins.
  HookScene() {
    RegisterRecordingClass("HookScene");
    first = MakeWindow("HookScene", WS_OVERLAPPEDWINDOW | WS_VISIBLE, {0, 0, 200, 200});
    second = MakeWindow("HookScene", WS_OVERLAPPEDWINDOW | WS_VISIBLE, {300, 0, 500, 200});
    SetActiveWindow(first);
    Pump();
    Recorder::Get().Clear();
  }
  void Install(Chain& c) {
    // Set before either hook goes in, since Run dereferences it on its first call.
    chain = &c;
    // The hook installed last is asked first.
    c.handles[1] = SetWindowsHookExA(WH_CBT, Second, nullptr, GetCurrentThreadId());
    c.handles[0] = SetWindowsHookExA(WH_CBT, First, nullptr, GetCurrentThreadId());
  }
  ~HookScene() {
    if (chain) {
      UnhookWindowsHookEx(chain->handles[0]);
      UnhookWindowsHookEx(chain->handles[1]);
      chain = nullptr;
    }
  }
  HWND first, second;
};

// One pair of acts and what an attempt to activate the second window must lead to.
struct HookCase {
  const char* name;
  Act acts[2];
  bool activated;   // the second window ends up active
  size_t calls;     // hook calls for the activation
  bool laterCalls;  // a second activation still asks the first hook
};

// GoogleTest picks this up to print a failing parameter by its name instead of as raw bytes.
void PrintTo(const HookCase& c, std::ostream* out) { *out << c.name; }

// With PassOn and Refuse, First logs a call and asks Second, whose 1 travels back through First:
// two calls, no activation. With UnhookNextThenPassOn, Second is gone before it can refuse: one
// call, and the window is activated.
const HookCase kHookCases[] = {
    {"RefusingKeepsTheActiveWindow", {Act::Refuse, Act::Allow}, false, 1, true},
    {"AllowingWithoutPassingOnActivates", {Act::Allow, Act::Refuse}, true, 1, true},
    {"PassingOnLetsTheNextRefuse", {Act::PassOn, Act::Refuse}, false, 2, true},
    {"PassingOnToAnAllowingHookActivates", {Act::PassOn, Act::Allow}, true, 2, true},
    {"TheLastHookPassingOnActivates", {Act::PassOn, Act::PassOn}, true, 2, true},
    {"UnhookingItselfInsideStillPassesOn", {Act::UnhookSelfThenPassOn, Act::Refuse}, false, 2, false},
    {"UnhookingTheNextInsideSkipsIt", {Act::UnhookNextThenPassOn, Act::Refuse}, true, 1, true},
};

class CbtActivate : public RecordingCase, public testing::WithParamInterface<HookCase> {};

}  // namespace

TEST_P(CbtActivate, TheChainDecides) {
  const HookCase& c = GetParam();
  HookScene scene;
  Chain hooks(c.acts[0], c.acts[1]);
  scene.Install(hooks);
  ASSERT_NE(hooks.handles[0], nullptr);

  // The first window is active here, so this is a real change and asks the chain.
  SetActiveWindow(scene.second);
  Pump();
  EXPECT_EQ(GetActiveWindow(), c.activated ? scene.second : scene.first);
  auto activations = Recorder::Get().Of(WM_ACTIVATE);
  EXPECT_EQ(activations.empty(), !c.activated) << "a refused activation sends no WM_ACTIVATE";
  ASSERT_EQ(hooks.calls.size(), c.calls);
  for (const Call& call : hooks.calls) {
    EXPECT_EQ(call.code, HCBT_ACTIVATE);
    EXPECT_EQ(call.wParam, reinterpret_cast<WPARAM>(scene.second)) << "hook " << call.hook;
    EXPECT_EQ(call.active, scene.first) << "hook " << call.hook;
    EXPECT_FALSE(call.mouse);
  }
  if (c.calls == 2) {
    EXPECT_EQ(hooks.calls[1].hook, 1) << "the next hook sees what the first passed on";
  }

  hooks.calls.clear();
  // Aims at whichever window is not active now, so the chain is asked again whether the first
  // attempt was refused or not.
  SetActiveWindow(GetActiveWindow() == scene.first ? scene.second : scene.first);
  // Having no calls is acceptable only where First is no longer expected. After it unhooked
  // itself, Second is asked first, so the entry has hook 1 and the comparison below is false on
  // both sides.
  ASSERT_FALSE(hooks.calls.empty() && c.laterCalls);
  if (!hooks.calls.empty()) {
    EXPECT_EQ(hooks.calls[0].hook == 0, c.laterCalls);
  }
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Chains, CbtActivate, testing::ValuesIn(kHookCases),
                         [](const auto& info) { return std::string(info.param.name); });

class CbtHook : public RecordingCase {};

TEST_F(CbtHook, SeesAClickActivationAndItsRefusalKeepsTheClick) {
  HookScene scene;
  Chain hooks(Act::Refuse, Act::Allow);
  scene.Install(hooks);
  // The point lies in the second window, which is inactive, so the click asks for an activation.
  TwlTestClick(400, 100);
  Pump();
  EXPECT_EQ(GetActiveWindow(), scene.first);
  // First refuses without passing on, hence a single call although two hooks are installed.
  ASSERT_EQ(hooks.calls.size(), 1u);
  EXPECT_TRUE(hooks.calls[0].mouse);
  EXPECT_EQ(Recorder::Get().Of(WM_LBUTTONDOWN).size(), 1u);
}

TEST_F(CbtHook, IsAskedBeforeMinimisingOrMaximising) {
  HookScene scene;
  Chain hooks(Act::Refuse, Act::Allow);
  scene.Install(hooks);
  // As the hook refuses, the window stays normal throughout and each command starts from the same
  // state. SW_SHOW and SW_RESTORE then have nothing to change and ask no hook.
  for (int command : {SW_MINIMIZE, SW_SHOWMAXIMIZED, SW_SHOW, SW_RESTORE}) {
    hooks.calls.clear();
    ShowWindow(scene.first, command);
    EXPECT_FALSE(IsIconic(scene.first));
    EXPECT_FALSE(IsZoomed(scene.first));
    bool asked = command == SW_MINIMIZE || command == SW_SHOWMAXIMIZED;
    ASSERT_EQ(hooks.calls.size(), asked ? 1u : 0u) << command << " (restoring a normal window asks nothing)";
    if (asked) {
      EXPECT_EQ(hooks.calls[0].code, HCBT_MINMAX);
      EXPECT_EQ(hooks.calls[0].wParam, reinterpret_cast<WPARAM>(scene.first));
    }
  }
  // The window has to be minimised once before restoring it means anything. The call this makes is
  // cleared before the refusal is tried.
  hooks.acts[0] = Act::Allow;
  ShowWindow(scene.first, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(scene.first));
  hooks.calls.clear();
  hooks.acts[0] = Act::Refuse;
  ShowWindow(scene.first, SW_RESTORE);
  EXPECT_TRUE(IsIconic(scene.first)) << "restoring is asked too";
  ASSERT_EQ(hooks.calls.size(), 1u);
}

namespace {

// The thread on which NoteThread last saw a minimise or maximise, 0 if none since the reset.
// Atomic because the hook and the test may be on different threads.
std::atomic<DWORD> hookThread{0};

// Refuses everything with 1 but notes the thread only for HCBT_MINMAX, so activations do not
// disturb the record.
LRESULT CALLBACK NoteThread(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_MINMAX) hookThread = GetCurrentThreadId();
  return 1;
}

}  // namespace

TEST_F(CbtHook, RunsOnTheThreadItHooksWhenAnotherThreadAsks) {
  HookScene scene;
  HHOOK hook = SetWindowsHookExA(WH_CBT, NoteThread, nullptr, GetCurrentThreadId());
  std::atomic<bool> done{false};
  std::thread other([&] {
    ShowWindow(scene.first, SW_MINIMIZE);
    done = true;
  });
  // The other thread's ShowWindow waits until this thread has run the hook, so this one must keep
  // peeking; joining straight away would leave both waiting.
  while (!done) {
    MSG msg;
    // PM_NOREMOVE leaves posted messages in the queue, as the peek is made for its side effect.
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // takes the cross-thread call
    std::this_thread::yield();
  }
  other.join();
  EXPECT_EQ(hookThread.load(), GetCurrentThreadId());
  EXPECT_FALSE(IsIconic(scene.first));
  UnhookWindowsHookEx(hook);
}

TEST_F(CbtHook, AHookOfAnotherThreadIsNotAsked) {
  HookScene scene;
  std::atomic<DWORD> otherId{0};
  std::atomic<bool> quit{false};
  std::thread other([&] {
    otherId = GetCurrentThreadId();
    while (!quit) std::this_thread::yield();
  });
  while (!otherId) std::this_thread::yield();
  // The other thread spins until quit, so its id stays valid while the hook is installed. The
  // minimise below happens on this thread, which the hook does not cover, and so it is not
  // refused.
  HHOOK hook = SetWindowsHookExA(WH_CBT, NoteThread, nullptr, otherId);
  ASSERT_NE(hook, nullptr);
  // Clears what an earlier test may have left, so that 0 afterwards proves the hook did not run.
  hookThread = 0;
  ShowWindow(scene.first, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(scene.first));
  EXPECT_EQ(hookThread.load(), 0u);
  UnhookWindowsHookEx(hook);
  quit = true;
  other.join();
}

TEST_F(CbtHook, InstallingAndRemovingRefuseWhatCannotWork) {
  auto proc = [](int, WPARAM, LPARAM) -> LRESULT { return 0; };
  const struct {
    const char* behaviour;
    int kind;
    HOOKPROC proc;
    DWORD thread;
    DWORD error;
  } cases[] = {
      {"a kind other than CBT", 2, proc, GetCurrentThreadId(), ERROR_INVALID_HOOK_FILTER},
      {"no procedure", WH_CBT, nullptr, GetCurrentThreadId(), ERROR_INVALID_FILTER_PROC},
      {"a thread of no process of ours", WH_CBT, proc, 0x7FFFFFF0, ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    // Resets the last error so that a value from the previous case cannot satisfy the check.
    SetLastError(0);
    EXPECT_EQ(SetWindowsHookExA(c.kind, c.proc, nullptr, c.thread), nullptr) << c.behaviour;
    EXPECT_EQ(GetLastError(), c.error) << c.behaviour;
  }
  // Thread 0 names no particular thread and is accepted, unlike an id that belongs to none.
  HHOOK hook = SetWindowsHookExA(WH_CBT, proc, nullptr, 0);
  ASSERT_NE(hook, nullptr);
  EXPECT_TRUE(UnhookWindowsHookEx(hook));
  // The handle is used up by the first removal, so a second one fails with an error of its own.
  EXPECT_FALSE(UnhookWindowsHookEx(hook));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HOOK_HANDLE));
  EXPECT_EQ(CallNextHookEx(nullptr, HCBT_ACTIVATE, 0, 0), 0) << "outside a hook there is no next";
}
