// Classes, creation and destruction, window data, placement and z-order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "Recorder.h"

using namespace usertest;

namespace {
// The fixtures add nothing to RecordingCase; each one only gives its group of tests a suite name
// for TEST_F.
class Windows : public RecordingCase {};
class Placement : public RecordingCase {};
}  // namespace

class Classes : public RecordingCase {};
class WindowData : public RecordingCase {};
class Geometry : public RecordingCase {};
class Testing : public RecordingCase {};
class Screen : public RecordingCase {};

TEST_F(Classes, RegisterOnceAndFindByNameWithoutCase) {
  // The mixed case of this name matters: the second registration and the creation below spell it
  // differently and must still meet this class. The styles and the 24 extra bytes are read back
  // through GetClassLongA.
  ASSERT_TRUE(RegisterRecordingClass("Velbrook Test Class", CS_DBLCLKS | CS_NOCLOSE, 24));
  EXPECT_FALSE(RegisterRecordingClass("VELBROOK TEST CLASS"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
  HWND window = MakeWindow("velbrook test class", WS_POPUP, {0, 0, 1, 1});
  ASSERT_TRUE(window);
  char name[64];
  // The returned length leaves out the terminator: 8 + 1 + 4 + 1 + 5 = 19. The name comes back as
  // it was registered, not as the creation call spelled it.
  EXPECT_EQ(GetClassNameA(window, name, sizeof name), 19);
  EXPECT_STREQ(name, "Velbrook Test Class");
  EXPECT_EQ(GetClassNameA(window, name, 5), 4);  // truncated, terminated
  EXPECT_STREQ(name, "Velb");
  EXPECT_EQ(GetClassLongA(window, GCL_CBWNDEXTRA), 24);
  EXPECT_EQ(GetClassLongA(window, GCL_STYLE), CS_DBLCLKS | CS_NOCLOSE);
  EXPECT_FALSE(MakeWindow("No Such Class", WS_POPUP, {0, 0, 1, 1}));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
}

TEST_F(Windows, CreationSendsNcCreateCreateSizeAndMoveWithTheCreationData) {
  RegisterRecordingClass("Recorder");
  int parameter = 0;
  void* seenParameter = nullptr;
  int seenWidth = 0;
  // The handler copies the fields out because the CREATESTRUCTA is only valid while the message is
  // handled. It returns 0 because -1 here would abort the creation.
  Recorder::Get().On(WM_CREATE, [&](HWND, WPARAM, LPARAM l) {
    auto* create = reinterpret_cast<const CREATESTRUCTA*>(l);
    seenParameter = create->lpCreateParams;
    seenWidth = create->cx;
    return LRESULT{0};
  });
  HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, "Recorder", "Log", WS_POPUP, 10, 20, 300, 200, nullptr, nullptr,
                                nullptr, &parameter);
  ASSERT_TRUE(window);
  // The count of four rules out repeated messages, but only the first two places are checked, so
  // WM_MOVE and WM_SIZE may come in either order.
  auto sequence = Recorder::Get().Sequence({WM_NCCREATE, WM_CREATE, WM_MOVE, WM_SIZE});
  ASSERT_EQ(sequence.size(), 4u);
  EXPECT_EQ(sequence[0].second, static_cast<UINT>(WM_NCCREATE));
  EXPECT_EQ(sequence[1].second, static_cast<UINT>(WM_CREATE));
  EXPECT_EQ(seenParameter, &parameter);
  EXPECT_EQ(seenWidth, 300);
  // WM_SIZE carries the client size. A bare WS_POPUP has no frame, so that equals the 300 by 200
  // asked for.
  auto size = Recorder::Get().Of(WM_SIZE)[0];
  EXPECT_EQ(LOWORD(size.lParam), 300);
  EXPECT_EQ(HIWORD(size.lParam), 200);
  char title[16];
  EXPECT_EQ(GetWindowTextA(window, title, sizeof title), 3);
  EXPECT_STREQ(title, "Log");
}

TEST_F(Windows, CreateReturningMinusOneFailsTheCreation) {
  RegisterRecordingClass("Recorder");
  Recorder::Get().On(WM_CREATE, [](HWND, WPARAM, LPARAM) { return LRESULT{-1}; });
  EXPECT_EQ(MakeWindow("Recorder", WS_POPUP, {0, 0, 1, 1}), nullptr);
  // A window whose WM_CREATE fails is still torn down in full, so a procedure that frees its
  // per-window state on WM_NCDESTROY gets its one chance to do so.
  EXPECT_EQ(Recorder::Get().Of(WM_NCDESTROY).size(), 1u);
}

TEST_F(Windows, DestroyReachesChildrenParentFirstAndOnlyOnce) {
  RegisterRecordingClass("Recorder");
  HWND parent = MakeWindow("Recorder", WS_POPUP, {0, 0, 100, 100});
  HWND child = MakeWindow("Recorder", WS_CHILD, {0, 0, 10, 10}, parent, 1);
  HWND grandchild = MakeWindow("Recorder", WS_CHILD, {0, 0, 5, 5}, child, 2);
  // The parent's handler destroys its child itself, as window objects do.
  Recorder::Get().On(WM_DESTROY, [parent, child](HWND w, WPARAM, LPARAM) {
    // This nested call destroys the child and the grandchild while the parent's own destruction is
    // still under way. The handler runs for all three windows, so the comparison keeps the child
    // from being destroyed again from inside its own WM_DESTROY.
    if (w == parent) DestroyWindow(child);
    return LRESULT{0};
  });
  Recorder::Get().Clear();
  ASSERT_TRUE(DestroyWindow(parent));
  auto destroys = Recorder::Get().Sequence({WM_DESTROY});
  // Three means one WM_DESTROY per window: once the handler returns, the outer DestroyWindow must
  // notice that the child's subtree is gone and not walk it a second time.
  ASSERT_EQ(destroys.size(), 3u);
  EXPECT_EQ(destroys[0].first, parent);
  EXPECT_EQ(destroys[1].first, child);
  EXPECT_EQ(destroys[2].first, grandchild);
  auto finals = Recorder::Get().Sequence({WM_NCDESTROY});
  ASSERT_EQ(finals.size(), 3u);
  EXPECT_EQ(finals[2].first, parent);  // the parent goes last
  for (HWND w : {parent, child, grandchild}) EXPECT_FALSE(IsWindow(w));
}

TEST_F(Windows, OnlyTheOwningThreadDestroysAWindow) {
  RegisterRecordingClass("Recorder");
  HWND window = MakeWindow("Recorder", WS_POPUP, {0, 0, 1, 1});
  // Starts as TRUE so that the check below can only pass if the call on the other thread really
  // returned FALSE. The join comes before the checks, so the write is complete when it is read.
  BOOL destroyedElsewhere = TRUE;
  std::thread([&] { destroyedElsewhere = DestroyWindow(window); }).join();
  EXPECT_FALSE(destroyedElsewhere);
  EXPECT_TRUE(IsWindow(window));
}

TEST_F(WindowData, UserDataHoldsAPointerAndExtraBytesAreBoundsChecked) {
  RegisterRecordingClass("Extra", 0, 24);
  HWND window = MakeWindow("Extra", WS_POPUP, {0, 0, 1, 1});
  static int object;
  SetWindowLongA(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&object));
  // The pointer travels as LONG_PTR in both directions; a value cut to 32 bits would not compare
  // equal where the address needs more.
  EXPECT_EQ(reinterpret_cast<int*>(GetWindowLongA(window, GWL_USERDATA)), &object);
  // Six four-byte slots at offsets 0, 4, ... 20 fill the 24 extra bytes exactly. Each holds 1000
  // plus its offset, so the last one reads 1020.
  for (int offset = 0; offset <= 20; offset += 4) SetWindowLongA(window, offset, 1000 + offset);
  EXPECT_EQ(GetWindowLongA(window, 20), 1020);
  // SetWindowLongA returns the value it replaces, here the 1000 from the loop. The -1 must then
  // read back as -1, so the four stored bytes are widened with their sign.
  EXPECT_EQ(SetWindowLongA(window, 0, -1), 1000);
  EXPECT_EQ(GetWindowLongA(window, 0), -1);
  // A result of 0 could also be a stored zero, so the last error is cleared first and then
  // decides. Offset 21 fails because 21 + 4 = 25 runs past the 24 bytes.
  SetLastError(0);
  EXPECT_EQ(GetWindowLongA(window, 21), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
  // WS_POPUP is the top bit of 32. Casting to LONG first makes it negative, and the second cast
  // widens it with its sign, as the reading does.
  EXPECT_EQ(GetWindowLongA(window, GWL_STYLE), static_cast<LONG_PTR>(static_cast<LONG>(WS_POPUP)));
}

namespace {
// A window procedure cannot capture anything, so the test leaves the replaced procedure here for
// Subclass to forward to.
WNDPROC previousProc = nullptr;
// Answers one message itself, so the recorder never sees it, and passes the rest on through
// CallWindowProcA. It needs previousProc to be set before a message reaches it.
LRESULT CALLBACK Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER + 1) return 77;
  return CallWindowProcA(previousProc, window, message, wParam, lParam);
}
}  // namespace

TEST_F(WindowData, SubclassingReplacesTheProcedureAndForwardsTheRest) {
  RegisterRecordingClass("Recorder");
  HWND window = MakeWindow("Recorder", WS_POPUP, {0, 0, 1, 1});
  previousProc = reinterpret_cast<WNDPROC>(SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(Subclass)));
  EXPECT_EQ(previousProc, &Recorder::Proc);
  Recorder::Get().Clear();
  EXPECT_EQ(SendMessageA(window, WM_USER + 1, 0, 0), 77);
  SendMessageA(window, WM_USER + 2, 0, 0);
  EXPECT_TRUE(Recorder::Get().Of(WM_USER + 1).empty());
  EXPECT_EQ(Recorder::Get().Of(WM_USER + 2).size(), 1u);
}

TEST_F(Geometry, ClientAreaLeavesOutTheFrameAndCoordinatesConvert) {
  RegisterRecordingClass("Recorder");
  HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, "Recorder", "", WS_POPUP | WS_CAPTION | WS_THICKFRAME, 100, 50, 350,
                                220, nullptr, nullptr, nullptr, nullptr);
  RECT client;
  GetClientRect(window, &client);
  const int border = GetSystemMetrics(SM_CXFRAME);
  // The frame takes one border on each side. The caption comes off the height only, and it is the
  // small one because of WS_EX_TOOLWINDOW.
  EXPECT_EQ(client.right, 350 - 2 * border);
  EXPECT_EQ(client.bottom, 220 - 2 * border - GetSystemMetrics(SM_CYSMCAPTION));
  HWND child = MakeWindow("Recorder", WS_CHILD, {5, 6, 25, 26}, window, 3);
  POINT p{1, 2};
  ClientToScreen(child, &p);
  // The sum runs outwards in: the window's left edge at 100, its border, the child's 5 within the
  // parent's client area, and the point's own 1. The child has no frame, so it adds nothing more.
  EXPECT_EQ(p.x, 100 + border + 5 + 1);
  EXPECT_EQ(p.y, 50 + border + GetSystemMetrics(SM_CYSMCAPTION) + 6 + 2);
  ScreenToClient(child, &p);
  EXPECT_EQ(p.x, 1);
  RECT r;
  GetWindowRect(child, &r);
  // The rectangle given to MakeWindow holds edges, not a size, so {5, 6, 25, 26} is 25 - 5 = 20
  // wide.
  EXPECT_EQ(r.right - r.left, 20);
  // The way back: growing the measured client size by the frame must give the 350 by 220 of the
  // creation. The styles must match the window's, or another frame is added.
  RECT adjusted{0, 0, client.right, client.bottom};
  AdjustWindowRectEx(&adjusted, WS_POPUP | WS_CAPTION | WS_THICKFRAME, FALSE, WS_EX_TOOLWINDOW);
  EXPECT_EQ(adjusted.right - adjusted.left, 350);
  EXPECT_EQ(adjusted.bottom - adjusted.top, 220);
}

TEST_F(Placement, SetWindowPosHonoursItsFlagsAndTheChangingHandler) {
  RegisterRecordingClass("Recorder");
  HWND window = MakeWindow("Recorder", WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  HWND other = MakeWindow("Recorder", WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  ASSERT_EQ(GetActiveWindow(), other);
  // Like the skin's strips, the window refuses activation while it moves.
  Recorder::Get().On(WM_WINDOWPOSCHANGING, [window](HWND w, WPARAM, LPARAM l) {
    // SetWindowPos acts on the structure as the handler leaves it. The call below does not pass
    // SWP_NOACTIVATE, so this line alone keeps the other window active.
    if (w == window) reinterpret_cast<WINDOWPOS*>(l)->flags |= SWP_NOACTIVATE;
    return LRESULT{0};
  });
  // This comes after the handler is installed, so the test counts on Clear dropping the recorded
  // messages and keeping the handler.
  Recorder::Get().Clear();
  // SWP_NOSIZE makes the two 500s meaningless: the width stays 100 and the right edge lands on 30
  // + 100 = 130.
  SetWindowPos(window, HWND_TOP, 30, 40, 500, 500, SWP_NOSIZE);
  RECT r;
  GetWindowRect(window, &r);
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.right, 130);
  EXPECT_EQ(GetActiveWindow(), other);
  // Refusing activation does not refuse the z-order change, so the window is on top while the
  // other one stays active.
  EXPECT_EQ(GetTopWindow(nullptr), window);
  auto moves = Recorder::Get().Of(WM_MOVE);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 30);
  EXPECT_TRUE(Recorder::Get().Of(WM_SIZE).empty());
  SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_HIDEWINDOW);
  EXPECT_FALSE(IsWindowVisible(window));
}

TEST_F(Placement, TopmostWindowsStayAboveAndInsertAfterPlacesBehind) {
  RegisterRecordingClass("Recorder");
  HWND a = MakeWindow("Recorder", WS_POPUP, {0, 0, 1, 1});
  HWND b = MakeWindow("Recorder", WS_POPUP, {0, 0, 1, 1});
  HWND c = MakeWindow("Recorder", WS_POPUP, {0, 0, 1, 1}, nullptr, 0, WS_EX_TOPMOST);
  HWND d = MakeWindow("Recorder", WS_POPUP, {0, 0, 1, 1});
  // Walks from the top down, so the front of the vector is the highest window. Comparing whole
  // lists only works while no other top-level windows exist.
  auto order = [] {
    std::vector<HWND> out;
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) out.push_back(w);
    return out;
  };
  // A new window goes to the top of its own band: d is above b and a, but below c although c is
  // older, because c is topmost.
  EXPECT_EQ(order(), (std::vector<HWND>{c, d, b, a}));
  SetWindowPos(d, a, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);  // behind a
  EXPECT_EQ(order(), (std::vector<HWND>{c, b, a, d}));
  // This moves a above c within the topmost band, giving a, c, b, d. The next call drops c to the
  // head of the ordinary band, which is the same place in the list, so only its band changes.
  SetWindowPos(a, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetWindowPos(c, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(order(), (std::vector<HWND>{a, c, b, d}));
  EXPECT_EQ(GetWindow(c, GW_HWNDPREV), a);
}

TEST_F(Placement, OwnedWindowsRiseWithTheirOwner) {
  RegisterRecordingClass("Recorder");
  HWND owner = MakeWindow("Recorder", WS_POPUP, {0, 0, 1, 1});
  // For a pop-up the parent argument names an owner: the window stays top-level and takes part in
  // the z-order beside it.
  HWND owned = MakeWindow("Recorder", WS_POPUP, {0, 0, 1, 1}, owner);
  HWND other = MakeWindow("Recorder", WS_POPUP, {0, 0, 1, 1});
  EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
  EXPECT_EQ(GetParent(owned), owner);  // a pop-up's parent is its owner
  // The order before is other, owned, owner. Raising the owner must carry the owned window along,
  // which gives owned, owner, other.
  BringWindowToTop(owner);
  EXPECT_EQ(GetTopWindow(nullptr), owned);
  EXPECT_EQ(GetWindow(owned, GW_HWNDNEXT), owner);
  EXPECT_EQ(GetWindow(owner, GW_HWNDNEXT), other);
  // Destroying the owner takes the owned window with it.
  DestroyWindow(owner);
  EXPECT_FALSE(IsWindow(owned));
}

// Lists the top-level windows from the highest to the lowest.
std::vector<HWND> TopLevelOrder() {
  std::vector<HWND> out;
  for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) out.push_back(w);
  return out;
}

// Reads the present band, not the one asked for at creation, since HWND_TOPMOST and HWND_NOTOPMOST
// change this style bit.
bool IsTopmost(HWND window) { return (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

// Whatever brings an owner up, or moves it, or changes its band, the windows
// it owns stay directly above it: a question box owned by the player's main
// window is never hidden behind it.
TEST_F(Placement, OwnedWindowsStayAboveTheirOwnerWhateverMovesIt) {
  RegisterRecordingClass("Recorder");
  // One way of disturbing the owner's place, run against a fresh set of windows; why names the
  // case in a failure's trace.
  struct Case {
    const char* why;
    std::function<void(HWND owner, HWND other)> change;
  };
  const Case cases[] = {
      {"the owner is activated", [](HWND owner, HWND) { SetActiveWindow(owner); }},
      {"the owner is brought to the foreground", [](HWND owner, HWND) { SetForegroundWindow(owner); }},
      {"the owner is put behind another window",
       [](HWND owner, HWND other) {
         // The other window is raised first because it starts below the owner's group. After that,
         // putting the owner behind it really moves the group down.
         SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
         SetWindowPos(owner, other, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
       }},
      {"the owner goes to the bottom",
       [](HWND owner, HWND) { SetWindowPos(owner, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); }},
      {"the owner becomes topmost",
       [](HWND owner, HWND) { SetWindowPos(owner, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    HWND other = MakeWindow("Recorder", WS_POPUP | WS_VISIBLE, {0, 0, 50, 50});
    HWND owner = MakeWindow("Recorder", WS_POPUP | WS_VISIBLE, {0, 0, 50, 50});
    HWND owned = MakeWindow("Recorder", WS_POPUP | WS_VISIBLE, {0, 0, 50, 50}, owner);
    // A second level of ownership, so the rule is tested for a chain and not just for direct owned
    // windows.
    HWND ownedByOwned = MakeWindow("Recorder", WS_POPUP | WS_VISIBLE, {0, 0, 50, 50}, owned);
    c.change(owner, other);
    auto order = TopLevelOrder();
    auto at = std::find(order.begin(), order.end(), owner);
    // Guards the reads of at - 1 and at - 2, which would step before begin() with fewer than two
    // windows above the owner.
    ASSERT_GE(at - order.begin(), 2);
    EXPECT_EQ(*(at - 1), owned);
    EXPECT_EQ(*(at - 2), ownedByOwned);
    EXPECT_EQ(IsTopmost(owned), IsTopmost(owner));
    EXPECT_EQ(IsTopmost(ownedByOwned), IsTopmost(owner));
    // Owned windows go before their owners, because destroying an owner first would take them with
    // it and leave dead handles for the later calls.
    for (HWND w : {ownedByOwned, owned, owner, other}) DestroyWindow(w);
  }
}

TEST_F(Placement, WindowsOwnedByATopmostWindowAreTopmostAndLeaveTheBandWithIt) {
  RegisterRecordingClass("Recorder");
  HWND owner = MakeWindow("Recorder", WS_POPUP | WS_VISIBLE, {0, 0, 50, 50}, nullptr, 0, WS_EX_TOPMOST);
  HWND laterTopmost = MakeWindow("Recorder", WS_POPUP | WS_VISIBLE, {0, 0, 50, 50}, nullptr, 0, WS_EX_TOPMOST);
  // The box does not ask for WS_EX_TOPMOST; it gets the band from its owner.
  HWND box = MakeWindow("Recorder", WS_POPUP, {0, 0, 50, 50}, owner);
  EXPECT_TRUE(IsTopmost(box));
  // The later topmost window stands above the owner until now. Activation lifts the owner past it,
  // with the box on top.
  SetActiveWindow(owner);
  EXPECT_EQ(TopLevelOrder()[0], box);
  EXPECT_EQ(TopLevelOrder()[1], owner);
  // Only the owner is named, yet the box must leave the band too. The later topmost window remains
  // there alone, so it comes first.
  SetWindowPos(owner, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_FALSE(IsTopmost(box));
  EXPECT_EQ(TopLevelOrder(), (std::vector<HWND>{laterTopmost, box, owner}));
}

TEST_F(Placement, AnOwnerAmongTheWindowsItOwnsIsRefused) {
  RegisterRecordingClass("Recorder");
  HWND top = MakeWindow("Recorder", WS_POPUP, {0, 0, 1, 1});
  HWND owned = MakeWindow("Recorder", WS_POPUP, {0, 0, 1, 1}, top);
  HWND ownedByOwned = MakeWindow("Recorder", WS_POPUP, {0, 0, 1, 1}, owned);
  // Accepting this would close a ring: top owned by ownedByOwned, that by owned, and that by top
  // again. A walk along the owners would never reach null.
  SetWindowLongPtrA(top, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(ownedByOwned));
  EXPECT_EQ(GetWindow(top, GW_OWNER), nullptr);
  // The z-order walks of ownership still end.
  SetWindowPos(top, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_TRUE(IsTopmost(ownedByOwned));
}

TEST_F(Placement, MinimiseAndRestoreKeepTheNormalRectangle) {
  RegisterRecordingClass("Recorder");
  HWND window = MakeWindow("Recorder", WS_POPUP | WS_VISIBLE, {10, 10, 110, 60});
  // Drops the sizes sent during creation, so the single WM_SIZE counted below is the one from
  // minimising.
  Recorder::Get().Clear();
  ShowWindow(window, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(window));
  auto sizes = Recorder::Get().Of(WM_SIZE);
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0].wParam, static_cast<WPARAM>(SIZE_MINIMIZED));
  EXPECT_EQ(sizes[0].lParam, 0);
  EXPECT_NE(GetActiveWindow(), window);
  ShowWindow(window, SW_RESTORE);
  EXPECT_FALSE(IsIconic(window));
  RECT r;
  GetWindowRect(window, &r);
  // The 10 and 110 are the edges from the creation, so minimising must have kept them aside
  // instead of overwriting them.
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.right, 110);
  ShowWindow(window, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(IsZoomed(window));
  // The pop-up has no frame, so its client area spans the whole screen width when maximised.
  GetClientRect(window, &r);
  EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
}

TEST_F(Placement, HidingTheActiveWindowHandsActivationToTheNext) {
  RegisterRecordingClass("Recorder");
  HWND first = MakeWindow("Recorder", WS_POPUP | WS_VISIBLE, {0, 0, 10, 10});
  HWND second = MakeWindow("Recorder", WS_POPUP | WS_VISIBLE, {0, 0, 10, 10});
  ASSERT_EQ(GetActiveWindow(), second);
  ShowWindow(second, SW_HIDE);
  EXPECT_EQ(GetActiveWindow(), first);
  // Keyboard focus has to move along with activation, or keys would still go to the hidden window.
  EXPECT_EQ(GetFocus(), first);
  ShowWindow(second, SW_SHOWNOACTIVATE);
  EXPECT_EQ(GetActiveWindow(), first);
  EXPECT_TRUE(IsWindowVisible(second));
}

TEST_F(Screen, MetricsFollowTheVirtualScreen) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
  TwlTestSetScreen(1280, 1024, 16);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
  // A work area that ends 30 rows above the bottom of the 1024-row screen, so it cannot be
  // confused with the full screen rectangle.
  RECT work{0, 0, 1280, 994};
  TwlTestSetWorkArea(&work);
  RECT got{};
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &got, 0));
  EXPECT_EQ(got.bottom, 994);
  EXPECT_FALSE(SystemParametersInfoA(0xFFFF, 0, &got, 0));
}

TEST_F(Testing, ListsWindowsTopFirstWithChildrenAfterTheirParent) {
  RegisterRecordingClass("Recorder");
  HWND a = MakeWindow("Recorder", WS_POPUP, {0, 0, 1, 1});
  HWND b = MakeWindow("Recorder", WS_POPUP, {0, 0, 1, 1});
  HWND child = MakeWindow("Recorder", WS_CHILD, {0, 0, 1, 1}, a, 1);
  HWND listed[8] = {};
  // The result is the number of handles written, well within the eight slots. The younger b is on
  // top, and a is followed by its child.
  ASSERT_EQ(TwlTestListWindows(listed, 8), 3);
  EXPECT_EQ(listed[0], b);
  EXPECT_EQ(listed[1], a);
  EXPECT_EQ(listed[2], child);
}
