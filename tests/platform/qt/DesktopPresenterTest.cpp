// The desktop presenter against a real X server: the model's windows become
// real windows at the model's place with its pixels and shape, the
// desktop's input reaches the model, menus and tray icons are real ones.
// Each case starts its own Xvfb (and a window manager or tray where the
// case needs one) and drives it with the X tools as a user would.
#include <gtest/gtest.h>
#include <twlwin/presenter.h>
#include <twlwin/testing_display.h>
#include <twlwin/testing_gdi.h>
#include <windows.h>

#include <signal.h>

#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "support/ButtonDropSource.h"
#include "support/DesktopPeers.h"
#include "ModelThread.h"
#include "support/OfferedBytes.h"
#include "support/SolidIcons.h"
#include "support/TestPaths.h"

// Qt's desktop libraries keep a few allocations for the life of the
// process (the D-Bus and font configuration caches); they are not ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\nleak:libfontconfig.so\nleak:libQt6\n";
}

namespace qttest {
namespace {

class DesktopPresenter : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(HaveProgram("Xvfb")) << "Xvfb is needed to test the desktop presenter (scripts/deps.sh test)";
    ASSERT_TRUE(desktop_.Start()) << "Xvfb did not start";
  }
  void TearDown() override {
    TwlStopPresenter();
    model_.reset();
  }
  void StartPresenter() {
    ASSERT_TRUE(TwlStartPresenter());
    model_ = std::make_unique<ModelThread>();
  }

  // The visible X window titled exactly `title`, waiting for it to map.
  std::string XWindow(const std::string& title) {
    std::string id;
    WaitFor([&] { return !(id = desktop_.X().VisibleNamed(title)).empty(); });
    EXPECT_FALSE(id.empty()) << "no visible window " << title << "\n" << Unmapped(title);
    return id;
  }
  // What the desktop knows of the windows titled `title`, mapped or not.
  std::string Unmapped(const std::string& title) {
    std::string states;
    desktop_.Try("for w in $(xdotool search --name '^" + title +
                     "$'); do xwininfo -id $w | grep -E 'xwininfo|Map State|-geometry'; "
                     "xprop -id $w WM_STATE _NET_WM_STATE; done",
                 &states);
    return states;
  }
  std::string Geometry(const std::string& id) { return desktop_.X().Geometry(id); }
  // The window's _NET_WM_STATE atoms, as xprop lists them.
  std::string States(const std::string& id) {
    std::string states;
    for (const std::string& name : desktop_.X().AtomNames(id, "_NET_WM_STATE")) states += name + ", ";
    return states;
  }
  bool GeometryIs(const std::string& id, const std::string& wanted) {
    return WaitFor([&] { return Geometry(id) == wanted; });
  }
  // A window titled `title` with an edit field that has the focus, active
  // on the desktop.
  void ActiveEditField(const char* title, HWND* edit) {
    HWND window = model_->Create(title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, RECT{200, 200, 600, 300});
    model_->Run([&] {
      *edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 360, 24, window, nullptr,
                              nullptr, nullptr);
      SetFocus(*edit);
    });
    desktop_.Run("xdotool windowactivate --sync " + XWindow(title));
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == window; }));
  }
  static std::string TextOf(HWND edit) {
    char buffer[128] = "";
    GetWindowTextA(edit, buffer, sizeof buffer);
    return buffer;
  }

  Desktop desktop_;
  std::unique_ptr<ModelThread> model_;
};

void Paint(HWND window, int hue) {
  HDC dc = GetWindowDC(window);
  RECT r{};
  GetWindowRect(window, &r);
  for (int band = 0; band < 8; ++band) {
    RECT part{0, band * (r.bottom - r.top) / 8, r.right - r.left, (band + 1) * (r.bottom - r.top) / 8};
    HBRUSH brush = CreateSolidBrush(RGB(30 + band * 25, hue, 200 - band * 20));
    FillRect(dc, &part, brush);
    DeleteObject(brush);
  }
  ReleaseDC(window, dc);
}

HRGN RingShape(int width, int height, RECT hole) {
  HRGN outer = CreateRectRgn(0, 0, width, height);
  HRGN inner = CreateRectRgnIndirect(&hole);
  CombineRgn(outer, outer, inner, RGN_DIFF);
  DeleteObject(inner);
  return outer;
}

TEST_F(DesktopPresenter, MapsWindowsAtTheModelsPlaceWithShapePixelsAndDesktopStates) {
  ASSERT_TRUE(desktop_.StartWindowManager());
  StartPresenter();
  HWND owner = model_->Create("Player", WS_POPUP | WS_VISIBLE, 0, RECT{0, 0, 0, 0});
  HWND main = model_->Create("Player main", WS_POPUP, 0, RECT{100, 120, 300, 270}, owner);
  HWND tool = model_->Create("Tool", WS_POPUP, WS_EX_TOPMOST, RECT{400, 100, 500, 180}, main);
  model_->Run([&] {
    SetWindowRgn(main, RingShape(200, 150, RECT{80, 50, 120, 90}), FALSE);
    ShowWindow(main, SW_SHOWNA);
    ShowWindow(tool, SW_SHOWNA);
    Paint(main, 90);
    Paint(tool, 160);
  });

  // The owned main window carries the zero-sized owner's text on the task
  // list; the owner itself is not mapped.
  std::string mainId = XWindow("Player");
  EXPECT_TRUE(GeometryIs(mainId, "100,120 200x150")) << Geometry(mainId);
  EXPECT_EQ(desktop_.X().Named("Player", Shown::kOnlyVisible).size(), 1u);
  std::string shape = desktop_.Run("xwininfo -shape -id " + mainId);
  EXPECT_NE(shape.find("Window shape extents:  200x150+0+0"), std::string::npos) << shape;

  // What the real window shows is the headless dump, inside the shape.
  std::string dir = twltest::MakeTempDir("shots");
  ASSERT_TRUE(TwlTestSaveWindowPng(main, (dir + "/model.png").c_str()));
  long unlike = -1;
  ASSERT_TRUE(WaitFor([&] { return (unlike = desktop_.PixelsUnlike(mainId, dir + "/model.png")) == 0; })) << unlike;

  std::string toolId = XWindow("Tool");
  std::string states;
  WaitFor([&] {
    states = States(toolId);
    return states.find("_NET_WM_STATE_ABOVE") != std::string::npos;
  });
  EXPECT_NE(states.find("_NET_WM_STATE_ABOVE"), std::string::npos) << states;
  EXPECT_NE(states.find("_NET_WM_STATE_SKIP_TASKBAR"), std::string::npos) << states;
  EXPECT_EQ(States(mainId).find("SKIP_TASKBAR"), std::string::npos);

  // Titles follow the texts while the windows show: the task-list entry
  // its owner's, the tool window its own.
  model_->Run([&] {
    SetWindowTextA(owner, "Player - Second song");
    SetWindowTextA(tool, "Tool 2");
  });
  EXPECT_EQ(XWindow("Player - Second song"), mainId);
  EXPECT_EQ(XWindow("Tool 2"), toolId);
}

// The colour of one pixel of a real window (or "root", the screen).
std::string RealPixel(Desktop& desktop, const std::string& id, int x, int y) { return desktop.X().Pixel(id, x, y); }

std::string Hex(COLORREF colour) {
  char text[16];
  std::snprintf(text, sizeof text, "#%02X%02X%02X\n", GetRValue(colour), GetGValue(colour), GetBValue(colour));
  return text;
}

// A skinned window that the model drags by its body, repaints on hover and
// that opens the log window on Alt+L; a captioned log window that hides on
// close; a captioned notes window whose edit takes the keys.
TEST_F(DesktopPresenter, DesktopInputReachesTheModelWhichDecidesWhatItMeans) {
  ASSERT_TRUE(desktop_.StartWindowManager());
  StartPresenter();
  HWND below = model_->Create("Below", WS_POPUP | WS_VISIBLE, 0, RECT{100, 100, 400, 300});
  // Topmost, so that activating the window below does not cover it.
  HWND ring = model_->Create("Ring", WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST, RECT{150, 130, 350, 280});
  HWND log = model_->Create("Log", WS_OVERLAPPEDWINDOW, 0, RECT{600, 80, 900, 280});
  HWND notes = model_->Create("Notes", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, RECT{450, 350, 750, 550});
  HWND edit = nullptr;
  model_->Run([&] {
    SetWindowRgn(ring, RingShape(200, 150, RECT{80, 50, 120, 90}), FALSE);
    edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 200, 24, notes, nullptr,
                           nullptr, nullptr);
    Paint(below, 20);
    Paint(ring, 90);
  });
  POINT grab{};
  model_->Handle([&](HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer) {
    POINT at{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
    if (window == ring && message == WM_LBUTTONDOWN) {
      grab = at;
      SetCapture(ring);
    } else if (window == ring && message == WM_MOUSEMOVE && GetCapture() == ring) {
      // The screen point of the move: client points of queued moves are
      // relative to where the window was when each was made.
      DWORD pos = GetMessagePos();
      SetWindowPos(ring, nullptr, static_cast<SHORT>(LOWORD(pos)) - grab.x, static_cast<SHORT>(HIWORD(pos)) - grab.y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (window == ring && message == WM_MOUSEMOVE) {
      Paint(ring, 200);  // hovered
    } else if (window == ring && message == WM_LBUTTONUP) {
      ReleaseCapture();
    } else if (message == WM_SYSKEYDOWN && wParam == 'L') {
      ShowWindow(log, SW_SHOW);
    } else if (window == notes && message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE) {
      SetFocus(edit);
    } else if (window == log && message == WM_CLOSE) {
      ShowWindow(log, SW_HIDE);  // the log window only hides
    } else {
      return false;
    }
    *answer = 0;
    return true;
  });
  std::string ringId = XWindow("Ring");
  std::string belowId = XWindow("Below");

  // A click in the hole of the shape reaches the window below, once the
  // desktop shows the window below through the hole.
  ASSERT_TRUE(WaitFor([&] { return RealPixel(desktop_, "root", 250, 200) == Hex(TwlTestGetWindowPixel(below, 150, 100)); }))
      << RealPixel(desktop_, "root", 250, 200) << " below " << Hex(TwlTestGetWindowPixel(below, 150, 100));
  desktop_.Run("xdotool mousemove 250 200 click 1");
  ASSERT_TRUE(WaitFor([&] { return !model_->Received(WM_LBUTTONUP).empty(); }));
  auto presses = model_->Received(WM_LBUTTONDOWN);
  ASSERT_EQ(presses.size(), 1u);
  EXPECT_EQ(presses[0].window, below);
  EXPECT_EQ(presses[0].lParam, MAKELPARAM(150, 100));

  // Hovering changes the model's picture, and the real window shows it.
  desktop_.Run("xdotool mousemove 160 140");
  ASSERT_TRUE(WaitFor([&] { return RealPixel(desktop_, ringId, 5, 5) == Hex(TwlTestGetWindowPixel(ring, 5, 5)) &&
                                   GetGValue(TwlTestGetWindowPixel(ring, 5, 5)) == 200; }))
      << RealPixel(desktop_, ringId, 5, 5) << " model " << Hex(TwlTestGetWindowPixel(ring, 5, 5));

  // A drag: the model moves its window under capture; the real one follows.
  desktop_.Run("xdotool mousedown 1 mousemove 180 150 mousemove 210 160 mouseup 1");
  EXPECT_TRUE(GeometryIs(ringId, "200,150 200x150")) << Geometry(ringId);
  RECT moved{};
  GetWindowRect(ring, &moved);
  EXPECT_EQ(moved.left, 200);
  EXPECT_EQ(moved.top, 150);

  // Activation from the desktop reaches the model; typing reaches the
  // focused edit.
  std::string notesId = XWindow("Notes");
  desktop_.Run("xdotool windowactivate --sync " + notesId);
  // The model focuses the edit when it hears of the activation: the keys
  // wait for that.
  EXPECT_TRUE(WaitFor([&] {
    bool focused = false;
    model_->Run([&] { focused = GetFocus() == edit; });
    return GetForegroundWindow() == notes && focused;
  }));
  desktop_.Run("xdotool type --delay 20 'abc'");
  char text[32] = "";
  EXPECT_TRUE(WaitFor([&] { return GetWindowTextA(edit, text, sizeof text) == 3; })) << text;
  EXPECT_STREQ(text, "abc");

  // Alt+L on the skinned window maps the log window; its close box asks
  // the model, which only hides it.
  desktop_.Run("xdotool windowactivate --sync " + ringId);
  EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == ring; }));
  desktop_.Run("xdotool key alt+l");
  std::string logId = XWindow("Log");
  desktop_.Run("xdotool windowactivate --sync " + logId + " key alt+F4");
  EXPECT_TRUE(WaitFor([&] { return !model_->Received(WM_CLOSE).empty() && !IsWindowVisible(log); }));
  EXPECT_TRUE(IsWindow(log));
  EXPECT_TRUE(WaitFor([&] { return desktop_.X().VisibleNamed("Log").empty(); }));
}

// What the user types reaches an edit as the keyboard layout made it:
// punctuation of a US layout, on a German one AltGr's characters, a letter
// of its own and a dead key with the letter after it, on a French one a
// letter of its own.
TEST_F(DesktopPresenter, TypingGivesTheCharactersOfTheDesktopsKeyboardLayout) {
  ASSERT_TRUE(desktop_.StartWindowManager());
  StartPresenter();
  HWND edit = nullptr;
  ASSERT_NO_FATAL_FAILURE(ActiveEditField("Typing", &edit));
  auto text = [&] { return TextOf(edit); };

  const std::string punctuation = "a.b-c_d/e:f@g,h;i=j?k~l";
  desktop_.Run("xdotool type --delay 20 '" + punctuation + "'");
  EXPECT_TRUE(WaitFor([&] { return text() == punctuation; })) << text();

  desktop_.Run("setxkbmap de");
  // AltGr+Q is @ on a German keyboard; the key right of 0 is sharp s; the
  // dead circumflex before e makes e with circumflex.
  desktop_.Run("xdotool key --delay 20 ISO_Level3_Shift+q ssharp dead_circumflex e");
  const std::string german = punctuation + "@\xC3\x9F\xC3\xAA";
  EXPECT_TRUE(WaitFor([&] { return text() == german; })) << text();
  // A French keyboard's 2 is e with acute.
  desktop_.Run("setxkbmap fr");
  desktop_.Run("xdotool key eacute");
  EXPECT_TRUE(WaitFor([&] { return text() == german + "\xC3\xA9"; })) << text();
}

// The desktop's clipboard both ways: what another program (GTK's) copied
// is pasted into an edit field with Ctrl+V, and what the field copies
// with Ctrl+C that program pastes; line breaks are CR LF in the model and
// LF on the desktop.
TEST_F(DesktopPresenter, EditFieldsPasteWhatOtherProgramsCopiedAndCopyForThem) {
  ASSERT_TRUE(desktop_.Try("/usr/bin/python3 -c \"import gi; gi.require_version('Gtk', '3.0')\""))
      << "python3-gi stands for another program (scripts/deps.sh test)";
  ASSERT_TRUE(desktop_.StartWindowManager());
  StartPresenter();
  HWND edit = nullptr;
  ASSERT_NO_FATAL_FAILURE(ActiveEditField("Clipboard", &edit));
  HWND notes = GetParent(edit);
  auto text = [&] { return TextOf(edit); };

  const std::string script = "/usr/bin/python3 '" + twltest::SourceDir() + "/tests/platform/qt/gtk_clipboard.py'";
  const std::string dir = twltest::MakeTempDir("clipboard");
  std::vector<int> peers;
  auto copyElsewhere = [&](const std::string& copied) {
    const std::string said = dir + "/peer" + std::to_string(peers.size());
    std::string pid;
    desktop_.Try(script + " set '" + copied + "' >" + said + " 2>&1 & echo $!", &pid);
    peers.push_back(std::atoi(pid.c_str()));
    return WaitFor([&] { return desktop_.Try("grep -q owned " + said); });
  };
  auto pastedElsewhere = [&] {
    std::string pasted;
    desktop_.Try(script + " get", &pasted);
    return pasted;
  };

  const std::string url = "http://127.0.0.1:8000/radio/stream.ogg";
  ASSERT_TRUE(copyElsewhere(url));
  desktop_.Run("xdotool key ctrl+v");
  EXPECT_TRUE(WaitFor([&] { return text() == url; })) << text();

  model_->Run([&] { SetWindowTextA(edit, "copied here"); });
  desktop_.Run("xdotool key ctrl+a ctrl+c");
  std::string pasted;
  EXPECT_TRUE(WaitFor([&] { return (pasted = pastedElsewhere()) == "copied here"; })) << pasted;

  // Line breaks, read and written through the clipboard's calls.
  ASSERT_TRUE(copyElsewhere("one\\ntwo"));
  std::string read;
  model_->Run([&] {
    if (!OpenClipboard(notes)) return;
    if (HANDLE block = GetClipboardData(CF_TEXT)) read = static_cast<const char*>(GlobalLock(block));
    CloseClipboard();
  });
  EXPECT_EQ(read, "one\r\ntwo");
  model_->Run([&] {
    HWND lines = CreateWindowExA(0, "EDIT", "three\r\nfour", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 10, 40, 360, 48,
                                 notes, nullptr, nullptr, nullptr);
    SendMessageA(lines, EM_SETSEL, 0, -1);
    SendMessageA(lines, WM_COPY, 0, 0);
  });
  EXPECT_TRUE(WaitFor([&] { return (pasted = pastedElsewhere()) == "three\nfour"; })) << pasted;
  for (int peer : peers)
    if (peer > 0) kill(peer, SIGTERM);
}

// A double click on the desktop selects the word under it: the model makes
// the double click of the second press, and nothing after it undoes it.
TEST_F(DesktopPresenter, ADoubleClickInAnEditFieldSelectsAWord) {
  ASSERT_TRUE(desktop_.StartWindowManager());
  StartPresenter();
  HWND edit = nullptr;
  ASSERT_NO_FATAL_FAILURE(ActiveEditField("Words", &edit));
  const char* text = "first second third";
  POINT origin{};
  int middle = 0;  // of "second", from the field's left
  model_->Run([&] {
    SetWindowTextA(edit, text);
    HDC dc = GetDC(edit);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SIZE before{}, word{};
    GetTextExtentPoint32A(dc, text, 6, &before);
    GetTextExtentPoint32A(dc, text + 6, 6, &word);
    SelectObject(dc, old);
    ReleaseDC(edit, dc);
    middle = 2 + before.cx + word.cx / 2;
    MapWindowPoints(edit, GetParent(edit), &origin, 1);
  });
  // The real window shows the model window's client area.
  const std::string place = Geometry(XWindow("Words"));
  const int x = std::atoi(place.c_str()) + origin.x + middle;
  const int y = std::atoi(place.c_str() + place.find(',') + 1) + origin.y + 8;
  desktop_.Run("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click --repeat 2 --delay 80 1");
  DWORD start = 0, end = 0;
  EXPECT_TRUE(WaitFor([&] {
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return start == 6 && end == 13;
  })) << start << "," << end;
  // And stays so once the clicks are over.
  model_->Run([] {});
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 6u);
  EXPECT_EQ(end, 13u);
}

// The desktop's keys move by words and take back a change, and a right
// click opens the field's own menu as a real menu whose choice is done.
TEST_F(DesktopPresenter, AnEditFieldMovesByWordsUndoesAndHasAMenuOnTheDesktop) {
  ASSERT_TRUE(desktop_.StartWindowManager());
  StartPresenter();
  HWND edit = nullptr;
  ASSERT_NO_FATAL_FAILURE(ActiveEditField("Edit keys", &edit));
  auto text = [&] { return TextOf(edit); };
  auto selection = [&] {
    DWORD start = 0, end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return std::to_string(start) + "," + std::to_string(end);
  };
  model_->Run([&] { SetWindowTextA(edit, "first second"); });
  desktop_.Run("xdotool key --delay 20 End ctrl+shift+Left x");
  EXPECT_TRUE(WaitFor([&] { return text() == "first x"; })) << text();
  desktop_.Run("xdotool key ctrl+z");
  EXPECT_TRUE(WaitFor([&] { return text() == "first second"; })) << text();

  POINT origin{};
  model_->Run([&] { MapWindowPoints(edit, GetParent(edit), &origin, 1); });
  const std::string place = Geometry(XWindow("Edit keys"));
  const int x = std::atoi(place.c_str()) + origin.x + 20;
  const int y = std::atoi(place.c_str() + place.find(',') + 1) + origin.y + 8;
  // The window manager may hold a pop-up of its own after the activation.
  const std::string before = desktop_.PopupWindows();
  desktop_.Run("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 3");
  ASSERT_TRUE(WaitFor([&] { return desktop_.PopupWindows() != before; })) << "no menu window shown";
  desktop_.Run("xdotool key Up Return");  // the last item: Select All
  EXPECT_TRUE(WaitFor([&] { return selection() == "0,12"; })) << selection();
  EXPECT_TRUE(WaitFor([&] { return desktop_.PopupWindows() == before; }));
}

// Whether GetCursorPos reports the point.
bool CursorAt(int x, int y) {
  POINT at{};
  GetCursorPos(&at);
  return at.x == x && at.y == y;
}

// The pointer leaving the program's windows for the bare desktop: the
// model learns where it went, so that what follows the pointer there
// (tooltips, hover pictures) knows it is gone.
TEST_F(DesktopPresenter, ThePointerLeavingForTheBareDesktopMovesTheModelsCursor) {
  ASSERT_TRUE(desktop_.StartWindowManager());
  StartPresenter();
  HWND window = model_->Create("Hover", WS_POPUP | WS_VISIBLE, 0, RECT{100, 100, 300, 300});
  model_->Run([&] { Paint(window, 80); });
  XWindow("Hover");
  desktop_.Run("xdotool mousemove --sync 200 200");
  ASSERT_TRUE(WaitFor([&] { return CursorAt(200, 200); }));
  desktop_.Run("xdotool mousemove --sync 700 600");
  EXPECT_TRUE(WaitFor([&] { return CursorAt(700, 600); }));
}


// The X windows of the desktop, bottom first, as the window manager stacks
// them.
std::string Stacking(Desktop& desktop) {
  std::string list;
  for (const std::string& id : desktop.X().ClientStacking()) list += id + "\n";
  return list;
}

bool StacksAbove(Desktop& desktop, const std::string& upper, const std::string& lower) {
  std::string list = Stacking(desktop);
  auto up = list.find(upper + "\n");
  auto low = list.find(lower + "\n");
  return up != std::string::npos && low != std::string::npos && up > low;
}

// A question box owned by a player's main window, as at the player's first
// start: it stands above its owner when the owner is brought forward
// afterwards, on the desktop as in the model, and a click on the owner
// where it shows beside the box does not bury the box.
TEST_F(DesktopPresenter, AnOwnedBoxStandsAboveItsOwnerWhateverBringsTheOwnerForward) {
  ASSERT_TRUE(desktop_.StartWindowManager());
  StartPresenter();
  HWND owner = model_->Create("Player", WS_POPUP | WS_VISIBLE, 0, RECT{0, 0, 0, 0});
  HWND main = model_->Create("Player main", WS_POPUP, 0, RECT{300, 250, 580, 350}, owner);
  HWND box = model_->Create("Question", WS_POPUP, 0, RECT{200, 300, 680, 420}, main);
  model_->Run([&] {
    ShowWindow(main, SW_SHOW);
    Paint(main, 90);
    Paint(box, 160);
    ShowWindow(box, SW_SHOW);
    EnableWindow(main, FALSE);  // the box is modal
    SetForegroundWindow(main);
  });
  std::string mainId = XWindow("Player");
  std::string boxId = XWindow("Question");
  EXPECT_TRUE(GeometryIs(boxId, "200,300 480x120")) << Geometry(boxId);
  EXPECT_TRUE(WaitFor([&] { return StacksAbove(desktop_, boxId, mainId); })) << Stacking(desktop_);
  EXPECT_NE(desktop_.X().TransientFor(boxId), "");
  // The box's centre shows the box.
  EXPECT_TRUE(WaitFor([&] { return RealPixel(desktop_, "root", 440, 360) == Hex(TwlTestGetWindowPixel(box, 240, 60)); }))
      << RealPixel(desktop_, "root", 440, 360) << " box " << Hex(TwlTestGetWindowPixel(box, 240, 60));

  // A click on the owner's visible strip (the desktop raises what it was
  // asked to, the model refuses the disabled window), then one on the box
  // beside the owner, which the model takes after the first: the box stays
  // on top.
  desktop_.Run("xdotool mousemove 440 270 click 1 sleep 0.2 mousemove 220 400 click 1");
  ASSERT_TRUE(WaitFor([&] {
    auto ups = model_->Received(WM_LBUTTONUP);
    return !ups.empty() && ups.back().window == box;
  }));
  EXPECT_TRUE(StacksAbove(desktop_, boxId, mainId)) << Stacking(desktop_);
  EXPECT_TRUE(WaitFor([&] { return RealPixel(desktop_, "root", 440, 360) == Hex(TwlTestGetWindowPixel(box, 240, 60)); }));
  EXPECT_EQ(GetWindow(box, GW_HWNDNEXT), main);
}

// The X window the window manager has made active (_NET_ACTIVE_WINDOW), as
// xdotool getactivewindow reads it; "" when none is.
std::string ActiveXWindow(Desktop& desktop) {
  std::string active;
  if (!desktop.Try("xdotool getactivewindow", &active)) return "";
  while (!active.empty() && (active.back() == '\n' || active.back() == ' ')) active.pop_back();
  return active;
}

// A question asked modally over a window the program has just shown
// beside its main window, as a window's first use asks: when it is
// answered, the activation goes back to the window it was asked over, on
// the desktop as in the model, and that window stands above the main one.
// The same whether the box goes at once, is hidden first, or is only
// hidden (a box kept for later).
TEST_F(DesktopPresenter, AModalBoxClosingGivesTheActivationBackToItsOwner) {
  ASSERT_TRUE(desktop_.StartWindowManager());
  StartPresenter();
  HWND program = model_->Create("Player", WS_POPUP | WS_VISIBLE, 0, RECT{0, 0, 0, 0});
  HWND main = model_->Create("Player main", WS_POPUP, 0, RECT{100, 100, 400, 260}, program);
  HWND manager = model_->Create("Manager", WS_POPUP, 0, RECT{300, 200, 700, 600}, program);
  model_->Run([&] {
    ShowWindow(main, SW_SHOW);
    Paint(main, 90);
    SetForegroundWindow(main);
  });
  const std::string mainId = XWindow("Player");
  ASSERT_TRUE(WaitFor([&] { return ActiveXWindow(desktop_) == mainId; })) << ActiveXWindow(desktop_);

  enum class Goes { kDestroyed, kHiddenThenDestroyed, kHidden };
  for (Goes goes : {Goes::kDestroyed, Goes::kHiddenThenDestroyed, Goes::kHidden}) {
    SCOPED_TRACE(goes == Goes::kDestroyed             ? "the box destroyed"
                 : goes == Goes::kHiddenThenDestroyed ? "the box hidden, then destroyed"
                                                      : "the box hidden");
    // The window shows and asks at once: its real window maps while the
    // box is the model's active window, so the desktop never focused it.
    HWND box = nullptr;
    model_->Run([&] {
      ShowWindow(manager, SW_SHOWNA);
      Paint(manager, 30);
      box = CreateWindowExA(0, "PresenterTestWindow", "Question", WS_POPUP, 350, 350, 300, 120, manager, nullptr,
                            nullptr, nullptr);
      SetFocus(box);
      EnableWindow(manager, FALSE);
      ShowWindow(box, SW_SHOW);
      Paint(box, 160);
    });
    ASSERT_NE(box, nullptr);
    // Owned by the program's hidden window, it shows the program's title
    // as the main window does.
    std::string managerId;
    ASSERT_TRUE(WaitFor([&] {
      for (const std::string& id : desktop_.X().Named("Player", Shown::kOnlyVisible))
        if (id != mainId) managerId = id;
      return !managerId.empty();
    }));
    const std::string boxId = XWindow("Question");
    ASSERT_TRUE(WaitFor([&] { return ActiveXWindow(desktop_) == boxId; })) << ActiveXWindow(desktop_);

    // Answered: the owner is enabled again before the box goes.
    model_->Run([&] {
      EnableWindow(manager, TRUE);
      if (goes != Goes::kDestroyed) ShowWindow(box, SW_HIDE);
      if (goes != Goes::kHidden) DestroyWindow(box);
    });
    EXPECT_TRUE(WaitFor([&] {
      return ActiveXWindow(desktop_) == managerId && GetForegroundWindow() == manager &&
             StacksAbove(desktop_, managerId, mainId);
    })) << "active " << ActiveXWindow(desktop_) << " (manager " << managerId << ", main " << mainId << ")\n"
        << Stacking(desktop_);
    // Typed keys go to the window asked about, not the main one.
    const size_t keysBefore = model_->Received(WM_KEYDOWN).size();
    desktop_.Run("xdotool key x");
    ASSERT_TRUE(WaitFor([&] { return model_->Received(WM_KEYDOWN).size() > keysBefore; }));
    EXPECT_EQ(model_->Received(WM_KEYDOWN).back().window, manager);
    EXPECT_EQ(GetForegroundWindow(), manager);
    EXPECT_EQ(ActiveXWindow(desktop_), managerId);

    // The main window again, for the next round.
    model_->Run([&] {
      if (goes == Goes::kHidden) DestroyWindow(box);
      ShowWindow(manager, SW_HIDE);
      SetForegroundWindow(main);
    });
    ASSERT_TRUE(WaitFor([&] { return ActiveXWindow(desktop_) == mainId; })) << ActiveXWindow(desktop_);
  }
}

// A window that paints through the screen, as the skinned windows do,
// while another covers part of it; a click where it shows beside the other
// brings it up, and the part that was covered shows its picture on the
// desktop and in the model's screen, not the colour of unpainted pixels.
TEST_F(DesktopPresenter, AWindowClickedOutFromUnderAnotherShowsItsWholePicture) {
  ASSERT_TRUE(desktop_.StartWindowManager());
  StartPresenter();
  const COLORREF picture = RGB(30, 140, 60);
  HWND below = model_->Create("Below", WS_POPUP | WS_VISIBLE, 0, RECT{200, 200, 600, 400});
  HWND above = model_->Create("Above", WS_POPUP | WS_VISIBLE, 0, RECT{300, 250, 500, 350});
  model_->Handle([&](HWND window, UINT message, WPARAM, LPARAM, LRESULT* answer) {
    if (window != below || message != WM_PAINT) return false;
    PAINTSTRUCT ps;
    BeginPaint(window, &ps);
    RECT r{};
    GetWindowRect(window, &r);
    const int width = r.right - r.left;
    std::vector<DWORD> rows(static_cast<size_t>(width * (r.bottom - r.top)),
                            (GetRValue(picture) << 16) | (GetGValue(picture) << 8) | GetBValue(picture));
    TwlTestWriteScreenPixels(&r, rows.data(), width * 4, window);
    EndPaint(window, &ps);
    *answer = 0;
    return true;
  });
  model_->Run([&] {
    Paint(above, 20);
    SetActiveWindow(above);
  });
  std::string belowId = XWindow("Below");
  std::string aboveId = XWindow("Above");
  ASSERT_TRUE(WaitFor([&] { return RealPixel(desktop_, "root", 400, 300) == Hex(TwlTestGetWindowPixel(above, 100, 50)); }))
      << RealPixel(desktop_, "root", 400, 300) << " above " << Hex(TwlTestGetWindowPixel(above, 100, 50));

  desktop_.Run("xdotool mousemove 250 380 click 1");
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == below; }));
  // The repaint comes after the activation, when the window's thread has
  // nothing else to do.
  EXPECT_TRUE(WaitFor([&] { return TwlTestGetWindowPixel(below, 200, 100) == picture; }))
      << Hex(TwlTestGetWindowPixel(below, 200, 100));
  // The model's screen shows it too once the window stands above the
  // other there.
  std::string dir = twltest::MakeTempDir("uncovered");
  std::string shown;
  EXPECT_TRUE(WaitFor([&] {
    shown = TwlTestSaveScreenPng((dir + "/screen.png").c_str()) ? PngColour(dir + "/screen.png", 400, 300) : "";
    return shown == Hex(picture);
  })) << shown;
  EXPECT_TRUE(WaitFor([&] { return RealPixel(desktop_, "root", 400, 300) == Hex(picture); }))
      << RealPixel(desktop_, "root", 400, 300);
}

void AddItem(HMENU menu, UINT id, const char* text, UINT type = MFT_STRING, UINT state = 0, HMENU sub = nullptr) {
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | (text ? MIIM_STRING : 0) | (sub ? MIIM_SUBMENU : 0);
  info.fType = type;
  info.fState = state;
  info.wID = id;
  info.hSubMenu = sub;
  info.dwTypeData = const_cast<char*>(text);
  InsertMenuItemA(menu, static_cast<UINT>(GetMenuItemCount(menu)), TRUE, &info);
}

HMENU PlayerMenu() {
  HMENU modes = CreatePopupMenu();
  AddItem(modes, 201, "&Normal", MFT_RADIOCHECK, MFS_CHECKED);
  AddItem(modes, 202, "&Mini", MFT_RADIOCHECK);
  HMENU menu = CreatePopupMenu();
  AddItem(menu, 103, "&Disabled", MFT_STRING, MFS_GRAYED);
  AddItem(menu, 101, "&Play\tCtrl+P");
  AddItem(menu, 0, nullptr, MFT_SEPARATOR);
  AddItem(menu, 0, "&Mode", MFT_STRING, 0, modes);
  AddItem(menu, 104, "&Always on top", MFT_STRING, MFS_CHECKED);
  return menu;
}

// A right click opens the model's menu as a real menu; what the user picks
// reaches the model as its command, a dismissal as nothing.
TEST_F(DesktopPresenter, TrackedMenusAreRealMenusWhoseChoiceReachesTheModel) {
  StartPresenter();
  HWND host = model_->Create("Menu host", WS_POPUP | WS_VISIBLE, 0, RECT{200, 200, 400, 300});
  model_->Run([&] { Paint(host, 40); });
  // The first track sends its choice as WM_COMMAND; the second returns it.
  std::vector<BOOL> tracked;
  model_->Handle([&](HWND window, UINT message, WPARAM, LPARAM lParam, LRESULT* answer) {
    if (window != host || message != WM_RBUTTONUP) return false;
    POINT at{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
    ClientToScreen(host, &at);
    HMENU menu = PlayerMenu();
    UINT flags = TPM_RIGHTBUTTON | (tracked.empty() ? 0 : TPM_RETURNCMD);
    tracked.push_back(TrackPopupMenu(menu, flags, at.x, at.y, 0, host, nullptr));
    DestroyMenu(menu);
    *answer = 0;
    return true;
  });
  std::string hostId = XWindow("Menu host");
  EXPECT_EQ(desktop_.PopupWindows(), "");

  desktop_.Run("xdotool mousemove 250 230 click 3");
  ASSERT_TRUE(WaitFor([&] { return !desktop_.PopupWindows().empty(); })) << "no menu window shown";
  // The disabled first item is passed over: the first Down lands on Play.
  desktop_.Run("xdotool key Down Return");
  ASSERT_TRUE(WaitFor([&] { return !model_->Received(WM_COMMAND).empty(); }));
  EXPECT_EQ(LOWORD(model_->Received(WM_COMMAND)[0].wParam), 101);
  EXPECT_TRUE(WaitFor([&] { return desktop_.PopupWindows().empty(); }));

  desktop_.Run("xdotool mousemove 260 240 click 3");
  ASSERT_TRUE(WaitFor([&] { return !desktop_.PopupWindows().empty(); }));
  desktop_.Run("xdotool key Escape");  // dismissed: nothing chosen
  ASSERT_TRUE(WaitFor([&] { return model_->Received(WM_RBUTTONUP).size() == 2 && desktop_.PopupWindows().empty(); }));
  model_->Run([] {});  // the second track has returned
  EXPECT_EQ(model_->Received(WM_COMMAND).size(), 1u);
  EXPECT_EQ(tracked, (std::vector<BOOL>{TRUE, FALSE}));
}

// The pointer leaving while a menu holds it (a menu's item chosen or the
// menu dismissed with the pointer elsewhere) never passes the program's
// windows on its way: the model still asks the desktop where it is, so
// that a tooltip or a hover picture of the window it left lets go.
TEST_F(DesktopPresenter, ThePointerLeavingWhileAMenuHoldsItIsWhereTheDesktopHasIt) {
  StartPresenter();
  HWND host = model_->Create("Menu host", WS_POPUP | WS_VISIBLE, 0, RECT{200, 200, 400, 300});
  model_->Run([&] { Paint(host, 40); });
  model_->Handle([&](HWND window, UINT message, WPARAM, LPARAM lParam, LRESULT* answer) {
    if (window != host || message != WM_RBUTTONUP) return false;
    POINT at{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
    ClientToScreen(host, &at);
    HMENU menu = PlayerMenu();
    TrackPopupMenu(menu, TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x, at.y, 0, host, nullptr);
    DestroyMenu(menu);
    *answer = 0;
    return true;
  });
  XWindow("Menu host");
  desktop_.Run("xdotool mousemove --sync 250 230");
  ASSERT_TRUE(WaitFor([&] { return CursorAt(250, 230); }));
  desktop_.Run("xdotool click 3");
  ASSERT_TRUE(WaitFor([&] { return !desktop_.PopupWindows().empty(); })) << "no menu window shown";
  desktop_.Run("xdotool mousemove --sync 800 650");
  desktop_.Run("xdotool key Escape");
  ASSERT_TRUE(WaitFor([&] { return desktop_.PopupWindows().empty(); }));
  EXPECT_TRUE(WaitFor([&] { return CursorAt(800, 650); }));
  // And so it is after that, wherever the pointer goes.
  desktop_.Run("xdotool mousemove --sync 20 700");
  EXPECT_TRUE(WaitFor([&] { return CursorAt(20, 700); }));
}

// A file dialog is a real Qt dialog standing over its owner's real window,
// the owner refused in the model while it is up; what the user types comes
// back as the program's choice, with the default extension, and Escape
// cancels.
TEST_F(DesktopPresenter, FileDialogsAreRealDialogsModalToTheirOwner) {
  ASSERT_TRUE(desktop_.StartWindowManager());
  StartPresenter();
  HWND owner = model_->Create("List owner", WS_POPUP | WS_VISIBLE, 0, RECT{100, 100, 500, 400});
  model_->Run([&] { Paint(owner, 60); });
  std::string ownerId = XWindow("List owner");
  const std::string folder = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";

  // Asked from a thread of its own: the asking thread waits for the user.
  char file[2000] = "Unnamed.p4u";
  OPENFILENAMEA save{};
  save.lStructSize = sizeof save;
  save.hwndOwner = owner;
  save.lpstrFilter = "PlayList files (*.p4u)\0*.p4u\0All files  (*.*)\0*.*\0";
  save.nFilterIndex = 1;
  save.lpstrFile = file;
  save.nMaxFile = sizeof file;
  save.lpstrInitialDir = folder.c_str();
  save.lpstrTitle = "Save PlayList";
  save.lpstrDefExt = "p4u";
  save.Flags = OFN_EXPLORER | OFN_ENABLESIZING;
  auto saved = std::async(std::launch::async, [&] { return GetSaveFileNameA(&save); });
  std::string dialogId = XWindow("Save PlayList");
  EXPECT_NE(desktop_.X().TransientFor(dialogId), "");
  EXPECT_TRUE(WaitFor([&] { return !IsWindowEnabled(owner); })) << "the owner takes no input while the dialog is up";
  desktop_.Run("xdotool windowactivate --sync " + dialogId + " key --clearmodifiers ctrl+a type mix");
  desktop_.Run("xdotool key Return");
  ASSERT_TRUE(WaitFor([&] { return saved.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  EXPECT_TRUE(saved.get());
  EXPECT_EQ(std::string(file), folder + "/mix.p4u");
  EXPECT_EQ(save.nFilterIndex, 1u);
  EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(owner) != FALSE; }));

  char chosen[2000] = "";
  OPENFILENAMEA open = save;
  open.lpstrFile = chosen;
  open.nMaxFile = sizeof chosen;
  open.lpstrTitle = "Load PlayList";
  open.Flags = OFN_EXPLORER | OFN_ENABLESIZING;
  // Cancelled: FALSE, and no failure code on the asking thread.
  auto opened = std::async(std::launch::async, [&] { return GetOpenFileNameA(&open) ? -1 : static_cast<int>(CommDlgExtendedError()); });
  dialogId = XWindow("Load PlayList");
  desktop_.Run("xdotool windowactivate --sync " + dialogId + " key Escape");
  ASSERT_TRUE(WaitFor([&] { return opened.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  EXPECT_EQ(opened.get(), 0);

  // Ending, the popups are dismissed; a dialog asked after that (a key
  // pressed before the end was asked) is cancelled at once instead of
  // holding the end up.
  TwlDismissPopups();
  auto late = std::async(std::launch::async, [&] { return GetOpenFileNameA(&open) ? -1 : static_cast<int>(CommDlgExtendedError()); });
  if (!WaitFor([&] { return late.wait_for(std::chrono::seconds(0)) == std::future_status::ready; })) {
    TwlDismissPopups();  // the one shown, so that the wait for it ends
    FAIL() << "a dialog asked while ending waits for a user";
  }
  EXPECT_EQ(late.get(), 0);
}

// With an XEmbed tray running, the model's notification icon is embedded
// with its tip; a click on it sends the callback message; deleting it
// takes it away.
TEST_F(DesktopPresenter, TrayIconsAreEmbeddedClickedAndRemoved) {
  if (!HaveProgram("trayer")) FAIL() << "trayer is needed (scripts/deps.sh test)";
  ASSERT_TRUE(desktop_.StartTray());
  StartPresenter();
  HWND owner = model_->Create("Tray owner", WS_POPUP, 0, RECT{0, 0, 10, 10});
  constexpr UINT kCallback = WM_APP + 5;
  NOTIFYICONDATAA data{};
  data.cbSize = sizeof data;
  data.hWnd = owner;
  data.uID = 7;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = kCallback;
  std::snprintf(data.szTip, sizeof data.szTip, "Now playing");
  model_->Run([&] {
    data.hIcon = twltest::SolidIcon(RGB(200, 40, 40));
    ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &data));
  });

  std::string iconId = XWindow("Now playing");
  std::string tree = desktop_.Run("xwininfo -id " + iconId + " -tree");
  std::string root = desktop_.Run("xwininfo -root | grep -o 'Window id: 0x[0-9a-f]*' | grep -o '0x.*'");
  root.pop_back();
  EXPECT_EQ(tree.find("Parent window id: " + root), std::string::npos) << "not embedded:\n" << tree;

  desktop_.Run("xdotool mousemove --window " + iconId + " 4 4 click 1");
  ASSERT_TRUE(WaitFor([&] { return model_->Received(kCallback).size() >= 2; }));
  auto calls = model_->Received(kCallback);
  EXPECT_EQ(calls[0].wParam, 7u);
  EXPECT_EQ(calls[0].lParam, WM_LBUTTONDOWN);
  EXPECT_EQ(calls[1].lParam, WM_LBUTTONUP);

  model_->Run([&] { ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &data)); });
  EXPECT_TRUE(WaitFor([&] { return desktop_.X().Named("Now playing").empty(); }));
}

// A tray that starts after the presenter is noticed from its announcement:
// until then an icon is refused as by a shell without a taskbar, and then
// it is taken and embedded.
TEST_F(DesktopPresenter, ATrayStartedLaterTakesIcons) {
  if (!HaveProgram("trayer")) FAIL() << "trayer is needed (scripts/deps.sh test)";
  StartPresenter();
  HWND owner = model_->Create("Tray owner", WS_POPUP, 0, RECT{0, 0, 10, 10});
  NOTIFYICONDATAA data{};
  data.cbSize = sizeof data;
  data.hWnd = owner;
  data.uID = 3;
  data.uFlags = NIF_ICON | NIF_TIP;
  std::snprintf(data.szTip, sizeof data.szTip, "Late tray");
  auto add = [&] {
    BOOL added = FALSE;
    model_->Run([&] {
      if (!data.hIcon) data.hIcon = twltest::SolidIcon(RGB(40, 160, 40));
      added = Shell_NotifyIconA(NIM_ADD, &data);
    });
    return added != FALSE;
  };
  EXPECT_FALSE(add());

  ASSERT_TRUE(desktop_.StartTray());
  EXPECT_TRUE(WaitFor(add));
  std::string iconId = XWindow("Late tray");
  EXPECT_FALSE(iconId.empty());
  model_->Run([&] { Shell_NotifyIconA(NIM_DELETE, &data); });
}

// A captionless pop-up maximised over the model's screen is a full-screen
// window on the desktop: it covers the real screen whatever the model's
// display mode, the picture scaled to fit and centred on black; the
// desktop's input reaches the model's points under the scaled picture, and
// hiding the window unmaps it.
TEST_F(DesktopPresenter, AMaximisedPopUpOverTheWholeScreenIsARealFullScreenWindowScaledOnBlack) {
  ASSERT_TRUE(desktop_.StartWindowManager());
  StartPresenter();
  // 1280x1024 on the 1024x768 screen: three quarters, 960x768, with black
  // bands of 32 pixels left and right.
  ASSERT_TRUE(TwlTestSetDisplayMode(1280, 1024, 32));
  const COLORREF corner = RGB(200, 40, 40), rest = RGB(40, 40, 200);
  HWND other = model_->Create("Other", WS_POPUP | WS_VISIBLE, 0, RECT{100, 100, 300, 200});
  HWND full = model_->Create("Full", WS_POPUP, 0, RECT{0, 0, 10, 10});
  model_->Run([&] {
    ShowWindow(full, SW_SHOWMAXIMIZED);
    SetWindowPos(full, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    HDC dc = GetWindowDC(full);
    RECT all{0, 0, 1280, 1024}, quarter{0, 0, 640, 512};
    HBRUSH restBrush = CreateSolidBrush(rest), cornerBrush = CreateSolidBrush(corner);
    FillRect(dc, &all, restBrush);
    FillRect(dc, &quarter, cornerBrush);
    DeleteObject(restBrush);
    DeleteObject(cornerBrush);
    ReleaseDC(full, dc);
  });
  std::string fullId = XWindow("Full");
  EXPECT_TRUE(GeometryIs(fullId, "0,0 1024x768")) << Geometry(fullId);
  EXPECT_TRUE(desktop_.X().HasAtom(fullId, "_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN")) << States(fullId);
  struct Probe {
    int x, y;
    COLORREF colour;
  };
  const Probe probes[] = {{10, 384, RGB(0, 0, 0)},    {1013, 384, RGB(0, 0, 0)}, {132, 100, corner},
                          {500, 370, corner},         {540, 400, rest},          {992 - 10, 700, rest}};
  for (const Probe& probe : probes) {
    EXPECT_TRUE(WaitFor([&] { return RealPixel(desktop_, "root", probe.x, probe.y) == Hex(probe.colour); }))
        << probe.x << "," << probe.y << ": " << RealPixel(desktop_, "root", probe.x, probe.y);
  }
  // The desktop asks for the whole picture again when it has lost what it
  // showed (here the real window is unmapped and mapped again behind the
  // model's back): all of it comes back, the far corner too.
  desktop_.Run("xdotool windowunmap --sync " + fullId + " windowmap --sync " + fullId);
  for (const Probe& probe : probes) {
    EXPECT_TRUE(WaitFor([&] { return RealPixel(desktop_, "root", probe.x, probe.y) == Hex(probe.colour); }))
        << "mapped again, " << probe.x << "," << probe.y << ": " << RealPixel(desktop_, "root", probe.x, probe.y);
  }

  // 542,414 on the desktop is 680,552 of the model's screen.
  desktop_.Run("xdotool mousemove 542 414 click 1");
  ASSERT_TRUE(WaitFor([&] { return !model_->Received(WM_LBUTTONUP).empty(); }));
  auto presses = model_->Received(WM_LBUTTONDOWN);
  ASSERT_EQ(presses.size(), 1u);
  EXPECT_EQ(presses[0].window, full);
  EXPECT_EQ(presses[0].lParam, MAKELPARAM(680, 552));

  model_->Run([&] {
    ShowWindow(full, SW_HIDE);
    SetForegroundWindow(other);
  });
  EXPECT_TRUE(WaitFor([&] { return desktop_.X().VisibleNamed("Full").empty(); }));
  std::string otherId = XWindow("Other");
  EXPECT_TRUE(GeometryIs(otherId, "100,100 200x100")) << Geometry(otherId);
  TwlTestSetDisplayMode(1024, 768, 32);
}

// The files' drop target of a model window: what a drop brought.
class FilesTarget final : public IDropTarget {
 public:
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override {
    *effect = DROPEFFECT_LINK;
    return S_OK;
  }
  HRESULT DragOver(DWORD, POINTL, DWORD* effect) override {
    *effect = DROPEFFECT_LINK;
    return S_OK;
  }
  HRESULT DragLeave() override { return S_OK; }
  HRESULT Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    FORMATETC files{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    std::string names;
    if (data->GetData(&files, &medium) == S_OK) {
      auto drop = reinterpret_cast<HDROP>(medium.hGlobal);
      for (UINT i = 0; i < DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0); ++i) {
        char name[512] = "";
        DragQueryFileA(drop, i, name, sizeof name);
        names += std::string(name) + "\n";
      }
      ReleaseStgMedium(&medium);
    }
    std::lock_guard guard(lock);
    dropped = names;
    *effect = DROPEFFECT_LINK;
    return S_OK;
  }
  std::string Dropped() {
    std::lock_guard guard(lock);
    return dropped;
  }

 private:
  std::mutex lock;
  std::string dropped;
};

// Refuses the activation of every window but one, as a program's
// full-screen mode does with its hook.
HWND theOnlyActivatable = nullptr;
LRESULT CALLBACK RefuseOtherActivations(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE && reinterpret_cast<HWND>(wParam) != theOnlyActivatable) return 1;
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The window manager's Alt+Tab (a key the program never sees), a click on
// another window or the window manager's list take the focus from a
// full-screen window, which the program's hook keeps active: the model
// hears that the window lost the activation, so that the program leaves
// full screen, whichever window the desktop focused (the program's own
// too, whose activation the hook refuses).
TEST_F(DesktopPresenter, AFullScreenWindowLosingTheDesktopsFocusIsDeactivated) {
  ASSERT_TRUE(desktop_.StartWindowManager());
  StartPresenter();
  HWND main = model_->Create("Main", WS_POPUP | WS_VISIBLE, 0, RECT{100, 100, 300, 200});
  HWND full = model_->Create("Full", WS_POPUP, 0, RECT{0, 0, 10, 10});
  HHOOK hook = nullptr;
  model_->Run([&] {
    Paint(main, 60);
    ShowWindow(full, SW_SHOWMAXIMIZED);
    SetForegroundWindow(full);
    SetWindowPos(full, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    theOnlyActivatable = full;
    hook = SetWindowsHookExA(WH_CBT, &RefuseOtherActivations, nullptr, GetCurrentThreadId());
  });
  const std::string fullId = XWindow("Full");
  const std::string mainId = desktop_.X().VisibleNamed("Main");
  ASSERT_FALSE(mainId.empty());
  std::string focused;
  ASSERT_TRUE(WaitFor([&] {
    focused.clear();
    return desktop_.Try("xdotool getwindowfocus", &focused) && focused.substr(0, focused.find('\n')) == fullId;
  })) << focused << " is focused, not " << fullId;
  auto deactivated = [&] {
    for (const Message& message : model_->Received(WM_ACTIVATE))
      if (message.window == full && LOWORD(message.wParam) == WA_INACTIVE) return true;
    return false;
  };
  ASSERT_FALSE(deactivated());
  // The window manager's list: the program's own main window.
  desktop_.Run("xdotool windowactivate " + mainId);
  EXPECT_TRUE(WaitFor(deactivated)) << "the full-screen window lost the activation";
  model_->Run([&] {
    UnhookWindowsHookEx(hook);
    ShowWindow(full, SW_HIDE);
  });
}

// Files dragged out of another program's window (GTK's, as a file manager
// drags them) onto a model window with a registered target arrive there as
// CF_HDROP data. The system's python3 is the one Debian's GTK bindings are
// installed for.
TEST_F(DesktopPresenter, FilesDraggedFromAnotherProgramReachTheRegisteredTarget) {
  ASSERT_TRUE(desktop_.Try("/usr/bin/python3 -c \"import gi; gi.require_version('Gtk', '3.0')\""))
      << "python3-gi drags the files (scripts/deps.sh test)";
  ASSERT_TRUE(desktop_.StartWindowManager());
  StartPresenter();
  HWND window = model_->Create("Drop here", WS_POPUP | WS_VISIBLE, 0, RECT{100, 100, 400, 300});
  FilesTarget target;
  model_->Run([&] {
    Paint(window, 40);
    RegisterDragDrop(window, &target);
  });
  const std::string targetId = XWindow("Drop here");
  std::string pid;
  desktop_.Try("/usr/bin/python3 '" + twltest::SourceDir() + "/tests/platform/qt/gtk_drag_source.py' /m/a.wav '/m/My Dir' "
               ">/dev/null 2>&1 & echo $!",
               &pid);
  const std::string sourceId = XWindow("Drag source");
  desktop_.Run("xdotool windowactivate --sync " + sourceId);
  // From the button's middle to the model window's, a step at a time as a
  // hand drags.
  const std::string place = Geometry(sourceId);
  const int fromX = std::atoi(place.c_str()) + 60;
  const int fromY = std::atoi(place.c_str() + place.find(',') + 1) + 40;
  desktop_.Run("xdotool mousemove --sync " + std::to_string(fromX) + " " + std::to_string(fromY) + " mousedown 1");
  std::string steps;
  for (int step = 1; step <= 12; ++step)
    steps += " mousemove --sync " + std::to_string(fromX + (250 - fromX) * step / 12) + " " +
             std::to_string(fromY + (200 - fromY) * step / 12) + " sleep 0.05";
  desktop_.Run("xdotool" + steps);
  desktop_.Run("xdotool mousemove --sync 252 202 sleep 0.3 mouseup 1");
  EXPECT_TRUE(WaitFor([&] { return !target.Dropped().empty(); })) << "nothing was dropped";
  EXPECT_EQ(target.Dropped(), "/m/a.wav\n/m/My Dir\n");
  model_->Run([&] { RevokeDragDrop(window); });
  if (std::atoi(pid.c_str()) > 0) kill(std::atoi(pid.c_str()), SIGTERM);
}

}  // namespace
}  // namespace qttest

namespace qttest {
namespace {

// Takes the entries format with the link effect, as a player takes
// another's entries; what it heard, in order.
class EntriesTarget final : public IDropTarget {
 public:
  explicit EntriesTarget(UINT format) : format_(format) {}
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    FORMATETC wanted{static_cast<CLIPFORMAT>(format_), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    Note("enter");
    *effect = data->QueryGetData(&wanted) == S_OK ? DROPEFFECT_LINK : DROPEFFECT_NONE;
    return S_OK;
  }
  HRESULT DragOver(DWORD, POINTL, DWORD* effect) override {
    *effect = DROPEFFECT_LINK;
    return S_OK;
  }
  HRESULT DragLeave() override {
    Note("leave");
    return S_OK;
  }
  HRESULT Drop(IDataObject* data, DWORD, POINTL point, DWORD* effect) override {
    FORMATETC wanted{static_cast<CLIPFORMAT>(format_), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    std::string bytes;
    if (data->GetData(&wanted, &medium) == S_OK) {
      bytes.assign(static_cast<const char*>(GlobalLock(medium.hGlobal)), GlobalSize(medium.hGlobal));
      GlobalUnlock(medium.hGlobal);
      ReleaseStgMedium(&medium);
    }
    Note("drop " + bytes + " at " + std::to_string(point.x) + "," + std::to_string(point.y));
    *effect = DROPEFFECT_LINK;
    return S_OK;
  }
  std::string Heard() {
    std::lock_guard guard(lock_);
    return heard_;
  }

 private:
  void Note(const std::string& what) {
    std::lock_guard guard(lock_);
    heard_ += what + "\n";
  }
  UINT format_;
  std::mutex lock_;
  std::string heard_;
};

// A model drag whose pointer leaves the program's windows goes on as a
// real drag of its registered formats, which a real window of a program
// (here the same one) takes back into its model target; the effect that
// target chose comes back as DoDragDrop's.
TEST_F(DesktopPresenter, AModelDragLeavingTheProgramGoesOnAsARealDragAndBringsBackTheEffect) {
  ASSERT_TRUE(desktop_.StartWindowManager());
  StartPresenter();
  HWND from = model_->Create("Drag from", WS_POPUP | WS_VISIBLE, 0, RECT{100, 100, 300, 300});
  HWND to = model_->Create("Drop on", WS_POPUP | WS_VISIBLE, 0, RECT{600, 100, 800, 300});
  const UINT format = RegisterClipboardFormatA("Twl test entries");
  twltest::OfferedBytes data(static_cast<CLIPFORMAT>(format), std::string("two\0rows", 8));
  twltest::ButtonDropSource source;
  EntriesTarget target(format);
  model_->Run([&] {
    Paint(from, 30);
    Paint(to, 150);
    RegisterDragDrop(to, &target);
  });
  std::mutex lock;
  std::string result;
  model_->Handle([&](HWND window, UINT message, WPARAM, LPARAM, LRESULT*) {
    if (window != from || message != WM_LBUTTONDOWN) return false;
    DWORD effect = 0;
    const HRESULT answer = DoDragDrop(&data, &source, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, &effect);
    std::lock_guard guard(lock);
    result = (answer == DRAGDROP_S_DROP ? "drop " : "cancel ") + std::to_string(effect) + " button " +
             (GetKeyState(VK_LBUTTON) < 0 ? "down" : "up");
    return true;
  });
  XWindow("Drag from");
  XWindow("Drop on");
  desktop_.Run("xdotool mousemove --sync 200 200 mousedown 1");
  // Out over the bare desktop, then onto the other window, a step at a
  // time as a hand drags.
  std::string steps;
  for (int step = 1; step <= 16; ++step) steps += " mousemove --sync " + std::to_string(200 + 500 * step / 16) + " 200 sleep 0.05";
  desktop_.Run("xdotool" + steps);
  desktop_.Run("xdotool mousemove --sync 702 202 sleep 0.3 mousemove --sync 704 204 sleep 0.3 mouseup 1");
  auto done = [&] {
    std::lock_guard guard(lock);
    return !result.empty();
  };
  ASSERT_TRUE(WaitFor(done)) << "the drag did not end; the target heard:\n" << target.Heard();
  {
    std::lock_guard guard(lock);
    // The model's button went up with the real one once the drag ended.
    EXPECT_EQ(result, "drop 4 button up");
  }
  EXPECT_EQ(target.Heard(), std::string("enter\ndrop ") + std::string("two\0rows", 8) + " at 704,204\n");
  model_->Run([&] { RevokeDragDrop(to); });
}

}  // namespace
}  // namespace qttest
