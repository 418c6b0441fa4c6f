// The main dialog's system menu and about box, its tooltips and its help.
#include <twlwin/testing_desktop.h>
#include <twlwin/testing_user.h>

#include <algorithm>
#include <vector>

#include "kilnar/dialog/DialogOnRecorder.h"

namespace kilnartest {
namespace {

// Drives an open main dialog through sent messages, simulated pointer moves and a clock moved by
// hand, and checks its about box, tooltip texts, help launches and tip pop-up. OpenDialog gives a
// test the dialog with a playlist of two files, and HoverPlace adds the stepping of the clock and
// access to the pop-up. The about box is modal and runs its own loop, so the test must set a
// callback before the command and clear it afterwards; this struct carries what the callback saw
// back to the test.
struct AboutBoxSeen {
  int shown = 0;
  std::string caption;
  std::vector<int> ids;
};

// Notes the modal dialog's caption and controls and closes it with OK.
void CALLBACK NoteAndClose(HWND dialog, void* context) {
  auto* seen = static_cast<AboutBoxSeen*>(context);
  // Counted rather than flagged, so that a box opened twice, or not at all, shows up in the test.
  ++seen->shown;
  char caption[128] = {};
  GetWindowTextA(dialog, caption, sizeof caption);
  seen->caption = caption;
  seen->ids.clear();
  // Walks the children in their stacking order, so the list of ids a test expects depends on order
  // as well as content.
  for (HWND control = GetWindow(dialog, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT))
    seen->ids.push_back(GetDlgCtrlID(control));
  // Posted, not sent: the callback returns first and the box then takes the OK from its queue.
  // Without it the modal loop would never end and the test would hang.
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

// The playlist has to be on disk before the dialog opens with it. The check is an EXPECT because a
// fatal assertion cannot be used in a constructor.
struct OpenDialog : DialogOnRecorder {
  OpenDialog() {
    WritePlaylist({AddMedia("a.mp3", 1500000, 7), AddMedia("b.mp3", 1500000, 8)});
    EXPECT_TRUE(OpenWithPlaylist());
  }
};

TEST(BurnerDlgMenuTest, SystemMenuOpensTheAboutBoxWhenIdle) {
  OpenDialog place;
  HMENU menu = GetSystemMenu(place.dialog->m_hWnd, FALSE);
  const int count = GetMenuItemCount(menu);
  ASSERT_GE(count, 2);
  char text[128] = {};
  // Looked up by command, so the entry's position in the menu is free to change.
  GetMenuStringA(menu, CBurnerDlg::kAboutCommand, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "Inf&o über Velbrook Kilnar! Add-On...");
  AboutBoxSeen seen;
  TwlTestSetDialogScript(NoteAndClose, &seen);
  // Returns only after the about box has closed, so the callback's notes are complete when they
  // are checked.
  SendMessageA(place.dialog->m_hWnd, WM_SYSCOMMAND, CBurnerDlg::kAboutCommand, 0);
  TwlTestSetDialogScript(nullptr, nullptr);
  EXPECT_EQ(seen.shown, 1);
  // 65535 is the id of a static control, -1, held in 16 bits: five of these come first, then the
  // OK button.
  EXPECT_EQ(seen.ids, (std::vector<int>{65535, 65535, 65535, 65535, 65535, IDOK}));
  // The main dialog was its owner and is enabled again.
  EXPECT_TRUE(IsWindowEnabled(place.dialog->m_hWnd));
}

// During a burn the about box's own loop would starve the recorder: the
// command is ignored then, and the burn goes through.
TEST(BurnerDlgMenuTest, AboutBoxIsNotOpenedDuringABurn) {
  OpenDialog place;
  // Switches off simulation, installers and autostart, so the burn is real and Extract has a disc
  // to read.
  place.Click(1002);
  place.Click(1018);
  place.Click(1019);
  place.Poll();
  AboutBoxSeen seen;
  TwlTestSetDialogScript(NoteAndClose, &seen);
  // Posted so that it waits in the queue and is taken while the burn pumps messages. Sent, it
  // would be handled before the burn began, when the dialog is idle and opens the box.
  PostMessageA(place.dialog->m_hWnd, WM_SYSCOMMAND, CBurnerDlg::kAboutCommand, 0);
  place.Click(1015);
  TwlTestSetDialogScript(nullptr, nullptr);
  EXPECT_EQ(seen.shown, 0);
  EXPECT_EQ(place.job.GetErrorCode(), 0);
  EXPECT_TRUE(place.Extract());
}

// Converts UTF-8 to UTF-16 for comparison with the wide notification. UTF-16 never needs more
// units than UTF-8 has bytes, so size + 1 has room for the terminator. The length -1 makes the
// returned count include that terminator, hence the - 1: "Auswählen" has 10 bytes, the call
// returns 10, and 9 units remain. An empty text returns 1 and gives an empty string.
std::u16string Wide(const std::string& text) {
  std::u16string wide(text.size() + 1, u'\0');
  wide.resize(static_cast<size_t>(
      MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, reinterpret_cast<LPWSTR>(wide.data()),
                          static_cast<int>(wide.size())) -
      1));
  return wide;
}

TEST(BurnerDlgMenuTest, EveryTooltipComesInBothForms) {
  OpenDialog place;
  const struct {
    int control;
    const char* text;
  } tips[] = {
      {2, "Click to cancel recording and other operations."},
      {1000, "Switch recorder if you have more than one CD recorder."},
      {1001, "Speed at which your CD recorder burns the data."},
      {1002, "Simulates recording without burning data. For testing."},
      {1003, "Space available on the CD in your recorder."},
      {1004, "Size of your current playlist (compare to space on CD above)."},
      {1006, "Select if you want to add more playlists to the CD later."},
      {1007, "Name of the CD (displayed with the CD icon in Windows Explorer)."},
      {1008, "Name of the folder created on the CD for your playlist."},
      {1009, "CD auswerfen"},
      {1010, "CD einziehen"},
      {1012, "CD status and space available on the CD in megabytes."},
      {1013, "Number of tracks in your current playlist."},
      {1014, "Size of your current playlist in megabytes."},
      {1015, "Click to start recording."},
      {1016, "Status messages and information about recording progress."},
      {1018, "Auswählen, wenn der Velbrook Tunewell auf die CD mitgebrannt werden soll."},
      {1019, "Select to make an autolaunch CD (click Help for details)."},
      {1020, "Instructions for recording playlists to CDs."},
      {1011, ""},
  };
  // Both forms are asked for the same control and must give the same text. The last row, 1011, has
  // an empty tip: even there the answer has to be a pointer to an empty string, not null.
  for (const auto& tip : tips) {
    HWND control = place.Control(tip.control);
    ASSERT_NE(control, nullptr) << tip.control;
    NMTTDISPINFOA narrow{};
    narrow.hdr.idFrom = reinterpret_cast<UINT_PTR>(control);
    narrow.hdr.code = TTN_NEEDTEXTA;
    // With this flag idFrom holds the control's window handle instead of its id.
    narrow.uFlags = TTF_IDISHWND;
    SendMessageA(place.dialog->m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&narrow));
    // The structure starts zeroed, so a pointer here proves that the dialog answered.
    ASSERT_NE(narrow.lpszText, nullptr) << tip.control;
    EXPECT_STREQ(narrow.lpszText, tip.text) << tip.control;
    NMTTDISPINFOW wide{};
    wide.hdr.idFrom = reinterpret_cast<UINT_PTR>(control);
    wide.hdr.code = TTN_NEEDTEXTW;
    wide.uFlags = TTF_IDISHWND;
    SendMessageA(place.dialog->m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&wide));
    ASSERT_NE(wide.lpszText, nullptr) << tip.control;
    EXPECT_EQ(std::u16string(wide.lpszText), Wide(tip.text)) << tip.control;
  }
}

// Texts longer than the notification's 80 characters are cut to fit.
TEST(BurnerDlgMenuTest, TooltipTextsStayWithinEightyCharacters) {
  OpenDialog place;
  NMTTDISPINFOA narrow{};
  // Filled without a terminator, so the one found below must come from the dialog. Text and
  // terminator share the 80 characters, which leaves at most 79 for the text.
  std::fill(std::begin(narrow.szText), std::end(narrow.szText), 'x');
  narrow.hdr.idFrom = reinterpret_cast<UINT_PTR>(place.Control(1018));
  narrow.hdr.code = TTN_NEEDTEXTA;
  narrow.uFlags = TTF_IDISHWND;
  SendMessageA(place.dialog->m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&narrow));
  EXPECT_LT(std::string(narrow.szText).size(), sizeof narrow.szText);
}

TEST(BurnerDlgMenuTest, HelpButtonAndF1OpenTheHelpFile) {
  OpenDialog place;
  TwlTestRecordShellLaunches(TRUE);
  place.Click(1020);
  SetFocus(place.Control(1008));
  // The key message is built by hand and addressed to the focused edit field; a true result means
  // the dialog's key handling took it.
  MSG key{place.Control(1008), WM_KEYDOWN, VK_F1, 0, 0, {}};
  EXPECT_TRUE(IsDialogMessageA(place.dialog->m_hWnd, &key));
  // The button's launch is record 0 and F1's is record 1; both must open the same file.
  ASSERT_EQ(TwlTestShellLaunchCount(), 2);
  for (int launch = 0; launch < 2; ++launch) {
    TWL_SHELL_LAUNCH record{};
    ASSERT_TRUE(TwlTestGetShellLaunch(launch, &record));
    EXPECT_STREQ(record.call, "HtmlHelp");
    EXPECT_STREQ(record.target, "Kilnar.chm");
  }
}

struct HoverPlace : OpenDialog {
  // The clock moves on in the pop-up's watch steps.
  void Wait(DWORD milliseconds) {
    // Rounds up to whole steps: were a step 100 ms, a wait of 250 would move the clock by 300.
    // Messages are pumped after each step because pending timer messages merge into one, so a
    // single big jump would not give the pop-up all its watch steps.
    for (DWORD passed = 0; passed < milliseconds; passed += ToolTipPopup::kWatchMilliseconds) {
      TwlTestAdvanceClock(ToolTipPopup::kWatchMilliseconds);
      TwlTestPumpMessages();
    }
  }
  // Gives screen coordinates, which is what TwlTestMouseMove is passed throughout these tests.
  POINT CentreOf(int id) const {
    RECT rect{};
    GetWindowRect(Control(id), &rect);
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  }
  // Null while the dialog has no pop-up, which also makes Shown false instead of asking about a
  // missing window.
  HWND Popup() const { return dialog->GetToolTipPopup() ? dialog->GetToolTipPopup()->GetSafeHwnd() : nullptr; }
  bool Shown() const { return Popup() && IsWindowVisible(Popup()); }
  std::string PopupText() const {
    char text[128] = {};
    GetWindowTextA(Popup(), text, sizeof text);
    return text;
  }
};

// Resting the pointer on a control shows its tip in a small topmost
// window below the pointer once the delay has passed; a press or leaving
// the control hides it, and after a press it comes back only once the
// pointer has been elsewhere.
TEST(BurnerDlgMenuTest, PointerRestingOnAControlShowsItsTip) {
  HoverPlace place;
  ASSERT_NE(place.Popup(), nullptr);
  const POINT burn = place.CentreOf(1015);
  TwlTestMouseMove(burn.x, burn.y);
  place.Wait(ToolTipPopup::kRestMilliseconds / 2);
  EXPECT_FALSE(place.Shown()) << "shown before the delay";
  // Together with the half before it, the pointer has now rested for one and a half times the
  // delay.
  place.Wait(ToolTipPopup::kRestMilliseconds);
  ASSERT_TRUE(place.Shown());
  EXPECT_EQ(place.PopupText(), "Click to start recording.");
  RECT tip{};
  GetWindowRect(place.Popup(), &tip);
  // Measured from the pointer, not from the control's lower edge.
  EXPECT_EQ(tip.top, burn.y + ToolTipPopup::kBelowPointer);
  EXPECT_GT(tip.right - tip.left, 40);
  EXPECT_TRUE(GetWindowLongPtrA(place.Popup(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  // Painted in the tip colours: the background inside the border.
  HDC dc = GetDC(place.Popup());
  EXPECT_EQ(GetPixel(dc, 2, 2), GetSysColor(COLOR_INFOBK));
  ReleaseDC(place.Popup(), dc);

  // The right button counts as a press for the tip but does not click the burn button, so no burn
  // starts.
  TwlTestMouseButton(VK_RBUTTON, TRUE, burn.x, burn.y);
  TwlTestMouseButton(VK_RBUTTON, FALSE, burn.x, burn.y);
  TwlTestPumpMessages();
  EXPECT_FALSE(place.Shown()) << "still shown after a press";
  place.Wait(2 * ToolTipPopup::kRestMilliseconds);
  EXPECT_FALSE(place.Shown()) << "back after a press without leaving";

  // Another control is enough as elsewhere: its own tip appears, and the burn button's may come
  // back later.
  const POINT size = place.CentreOf(1014);
  TwlTestMouseMove(size.x, size.y);
  place.Wait(2 * ToolTipPopup::kRestMilliseconds);
  ASSERT_TRUE(place.Shown());
  EXPECT_EQ(place.PopupText(), "Size of your current playlist in megabytes.");
  // A disabled control has its tip too.
  EnableWindow(place.Control(1015), FALSE);
  // A disabled window gets no mouse messages, so the tip cannot depend on the control receiving
  // them.
  TwlTestMouseMove(burn.x, burn.y);
  place.Wait(2 * ToolTipPopup::kRestMilliseconds);
  ASSERT_TRUE(place.Shown());
  EXPECT_EQ(place.PopupText(), "Click to start recording.");
  RECT frame{};
  GetWindowRect(place.dialog->m_hWnd, &frame);
  TwlTestMouseMove(frame.right + 20, frame.bottom + 20);
  // Hiding needs one watch step only; the rest delay applies to showing.
  place.Wait(ToolTipPopup::kWatchMilliseconds);
  EXPECT_FALSE(place.Shown()) << "still shown after the pointer left";

  // A press at once on arrival, before the watch has seen the pointer
  // there, keeps that control's tip away too.
  TwlTestMouseMove(size.x, size.y);
  TwlTestMouseButton(VK_LBUTTON, TRUE, size.x, size.y);
  TwlTestMouseButton(VK_LBUTTON, FALSE, size.x, size.y);
  TwlTestPumpMessages();
  place.Wait(2 * ToolTipPopup::kRestMilliseconds);
  EXPECT_FALSE(place.Shown()) << "shown after a press on arrival";
}

// While the tips are off (during a burn) nothing shows.
TEST(BurnerDlgMenuTest, NoTipWhileTooltipsAreOff) {
  HoverPlace place;
  place.dialog->EnableToolTips(FALSE);
  EXPECT_EQ(place.Popup(), nullptr);
  const POINT burn = place.CentreOf(1015);
  TwlTestMouseMove(burn.x, burn.y);
  place.Wait(2 * ToolTipPopup::kRestMilliseconds);
  // With the tips off there is no pop-up handle to ask, so the listed windows are searched for a
  // visible one with the tip's text.
  std::vector<HWND> windows(64);
  const int count = TwlTestListWindows(windows.data(), static_cast<int>(windows.size()));
  // Keeps the list within its 64 places even if the returned count were larger, and drops the
  // unused null handles otherwise.
  windows.resize(static_cast<size_t>(std::min(count, static_cast<int>(windows.size()))));
  for (HWND window : windows) {
    char text[128] = {};
    GetWindowTextA(window, text, sizeof text);
    EXPECT_FALSE(IsWindowVisible(window) && std::string(text) == "Click to start recording.");
  }
  place.dialog->EnableToolTips(TRUE);
  // The pointer has not moved since the tips were off: resting there is enough once they are on
  // again.
  place.Wait(2 * ToolTipPopup::kRestMilliseconds);
  EXPECT_TRUE(place.Shown());
}

}  // namespace
}  // namespace kilnartest
