// The reviewer's input lines and the tray's snapshot text.
#include <gtest/gtest.h>
#include <twlwin/testing_gdi.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "app/hooks/ReviewerHooks.h"
#include "app/hooks/SnapshotTexts.h"
#include "platform/reviewer/InputLine.h"

// Checks two text formats the reviewer hooks deal in: the input lines that ParseInputLine turns
// into a kind with its values, and the texts written about tray icons and file dialogs. The
// parsing cases form one table of a line and its expected rendering, so a new case needs just a
// row. The snapshot tests go through the ordinary Win32 calls, adding icons with Shell_NotifyIconA
// or asking for a file dialog, and then compare the text that results. They change state shared by
// the process, such as the tray icons and the environment, so what a test adds to the tray it also
// takes out.
TEST(ReviewerInput, LinesAreReadStrictly) {
  InstallHotkeyReader();
  struct Case {
    const char* line;
    const char* read;  // kind x y value, or "none" when refused
  };
  // Modifier bits add up: "alt shift" reads as 2 + 4 = 6, and Ctrl, Shift and @hold as 1 + 4 + 8 =
  // 13. A key shows as its virtual key code, so PageUp is 33, and a tray word as its mouse message
  // number, so lbuttondown is 513.
  const Case cases[] = {
      {"click 10 20", "click 10 20 0 0"},
      {"  rclick\t-5 7 \r", "rclick -5 7 0 0"},
      {"click 10 20 ctrl", "click 10 20 0 1"},
      {"dblclick 3 4 alt shift", "dblclick 3 4 0 6"},
      {"rclick 1 2 shift ctrl", "rclick 1 2 0 5"},
      {"type B", "type 0 0 0 B"},
      {"type  Find me 2 ", "type 0 0 0 Find me 2"},
      {"menu 1133", "menu 0 0 1133"},
      {"menu none", "menu 0 0 0"},
      {"menu 65535", "menu 0 0 65535"},
      {"tray lbuttondown", "tray 0 0 513"},
      {"tray mousemove", "tray 0 0 512"},
      {"tray rbuttondblclk", "tray 0 0 518"},
      {"snap", "snap 0 0 0"},
      {"move -3 40", "move -3 40 0"},
      // Keys: the key, then the modifiers (1 Ctrl, 2 Alt, 4 Shift, 8 hold).
      {"key P", "key 0 0 80 0"},
      {"key ctrl+p", "key 0 0 80 1"},
      {"key Ctrl + Shift + PageUp+@hold", "key 0 0 33 13"},
      {"key Alt+F4", "key 0 0 115 2"},
      {"key #255", "key 0 0 255 0"},
      // File answers: the paths, joined here by "|"; none cancels.
      {"file /m/list.m3u", "file 0 0 0 /m/list.m3u"},
      {"file none", "file 0 0 0"},
      {"file  /m/a.wav\t\"/m/My Mix.p4u\" b.wav", "file 0 0 0 /m/a.wav|/m/My Mix.p4u|b.wav"},
      {"file \"none\"", "file 0 0 0 none"},
      {"boxes show", "boxes 0 0 1"},
      {"boxes answer", "boxes 0 0 0"},
      // Drags: the start, then the end and the modifiers; drops: the point
      // and what is dropped.
      {"drag 10 20 -30 40", "drag 10 20 0 -30 40 0"},
      {"drag 1 2 3 4 ctrl shift", "drag 1 2 0 3 4 5"},
      {"drop 5 6 /m/a.wav \"/m/My Dir\"", "drop 5 6 0 /m/a.wav|/m/My Dir"},
      {"dropurl 7 8 http://example.invalid/x.ogg", "dropurl 7 8 0 http://example.invalid/x.ogg"},
      {"activate", "activate 0 0 0"},
      {" deactivate \r", "deactivate 0 0 0"},
      // Refused.
      {"", "none"},
      {"click 10", "none"},
      {"click 10 20 30", "none"},
      {"click x 20", "none"},
      {"click 10 2O", "none"},
      {"click 99999999999 1", "none"},
      {"move 1", "none"},
      {"move 1 2 3", "none"},
      {"menu 0", "none"},
      {"menu 65536", "none"},
      {"menu -1", "none"},
      {"menu", "none"},
      {"tray", "none"},
      {"tray LBUTTONDOWN", "none"},
      {"snap now", "none"},
      {"Click 1 2", "none"},
      {"key", "none"},
      {"key Ctrl", "none"},
      {"key Return", "none"},
      {"key #256", "none"},
      {"KEY P", "none"},
      {"click 1 2 control", "none"},
      {"dblclick 1", "none"},
      {"type", "none"},
      {"file", "none"},
      {"boxes", "none"},
      {"boxes hide", "none"},
      {"file \"/m/open", "none"},
      {"file \"\"", "none"},
      {"drag 1 2 3", "none"},
      {"drag 1 2 3 4 control", "none"},
      {"drop 1 2", "none"},
      {"drop 1 2 \"\"", "none"},
      {"dropurl 1 2", "none"},
      {"dropurl 1 2 a b", "none"},
      {"activate now", "none"},
      {"deactivate 1", "none"},
      {"Activate", "none"},
  };
  // Indexed by the numeric value of input->kind, so the order here must be that of
  // InputLine::Kind; a kind put in between would shift the names after it.
  const char* kinds[] = {"click", "rclick", "dblclick", "menu", "tray", "snap", "key",
                         "move",  "type",   "file",     "boxes", "drag", "drop", "dropurl", "activate", "deactivate"};
  for (const Case& c : cases) {
    const auto input = ParseInputLine(c.line);
    // Stays as it is when the parser refuses the line. An accepted "menu none" cannot be mistaken
    // for it, since its rendering begins with the kind: "menu 0 0 0".
    std::string read = "none";
    if (input) {
      read = std::string(kinds[static_cast<int>(input->kind)]) + " " + std::to_string(input->x) + " " +
             std::to_string(input->y) + " " + std::to_string(input->value);
      const bool modified = input->kind == InputLine::Kind::kKey || input->kind == InputLine::Kind::kClick ||
                            input->kind == InputLine::Kind::kRightClick || input->kind == InputLine::Kind::kDoubleClick;
      // The end point goes between the value and the modifiers, so "drag 1 2 3 4 ctrl shift" reads
      // "drag 1 2 0 3 4 5".
      if (input->kind == InputLine::Kind::kDrag)
        read += " " + std::to_string(input->toX) + " " + std::to_string(input->toY);
      if (modified || input->kind == InputLine::Kind::kDrag) read += " " + std::to_string(input->modifiers);
      if (input->kind == InputLine::Kind::kType || input->kind == InputLine::Kind::kDropUrl) read += " " + input->text;
      // The bar keeps a path with blanks apart from its neighbours. An empty list adds nothing,
      // which tells "file none" from the quoted "none", a path of that name.
      for (size_t at = 0; at < input->paths.size(); ++at) read += (at == 0 ? " " : "|") + input->paths[at];
    }
    EXPECT_EQ(read, c.read) << '"' << c.line << '"';
  }
}

TEST(ReviewerSnapshot, TrayIconsNameTheirPicture) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = &DefWindowProcA;
  windowClass.lpszClassName = "SnapshotTrayWindow";
  RegisterClassA(&windowClass);
  HWND window = CreateWindowExA(0, "SnapshotTrayWindow", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  HINSTANCE program = GetModuleHandleA(nullptr);
  const WORD pictures[] = {135, 136, 137};
  // With no icon added yet the text is empty, which also shows that no earlier test left one
  // behind.
  EXPECT_EQ(DescribeTrayIcons(program, pictures, 3), "");
  NOTIFYICONDATAA data{};
  data.cbSize = sizeof data;
  data.hWnd = window;
  data.uID = 0;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = 1124;
  data.hIcon = LoadIconA(program, MAKEINTRESOURCE(136));
  strcpy(data.szTip, "Tip with blanks");
  ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &data));
  // Window and uID together identify a tray icon, so the new uID makes this a second icon and not
  // a change to the first.
  data.uID = 7;
  // Picture 101 is not among the candidates passed in, so the expected text gives this icon
  // picture 0.
  data.hIcon = LoadIconA(program, MAKEINTRESOURCE(101));
  ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &data));
  // One line per icon: its uID, callback message, picture and tip.
  EXPECT_EQ(DescribeTrayIcons(program, pictures, 3), "0 1124 136 Tip with blanks\n7 1124 0 Tip with blanks\n");
  // The icons are the process's and outlast their window.
  Shell_NotifyIconA(NIM_DELETE, &data);
  // The delete above still carried uID 7; the first icon needs a call with its own uID.
  data.uID = 0;
  Shell_NotifyIconA(NIM_DELETE, &data);
  DestroyWindow(window);
  // A window class can be unregistered only once its windows are gone, hence after DestroyWindow.
  UnregisterClassA("SnapshotTrayWindow", nullptr);
}

// With a snapshot folder each file dialog asked is written down; with no
// "file" line waiting it is cancelled, so a headless run never waits.
TEST(ReviewerSnapshot, EachFileDialogIsWrittenDownAndUnansweredOnesAreCancelled) {
  // TMPDIR must be set, because a std::string cannot be built from the null pointer getenv gives
  // otherwise.
  const std::string folder = std::string(std::getenv("TMPDIR")) + "/shots";
  ASSERT_EQ(system(("mkdir -p '" + folder + "'").c_str()), 0);
  setenv("TWL_SNAPSHOT_DIR", folder.c_str(), 1);
  StartReviewerHooks();
  char file[2000] = "Unnamed.p4u";
  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  // Name and pattern alternate, each closed by a null. The list ends at a double null, whose
  // second half is the literal's own terminator.
  dialog.lpstrFilter = "PlayList files (*.p4u)\0*.p4u\0All files  (*.*)\0*.*\0";
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file;
  dialog.nMaxFile = sizeof file;
  // The tab is there to be escaped: the record shows it as a backslash and a "t", while a real tab
  // separates name and pattern in the filter lines.
  dialog.lpstrTitle = "Save\tPlayList";
  dialog.lpstrDefExt = "p4u";
  dialog.lpstrInitialDir = "/srv/lists";
  dialog.Flags = OFN_EXPLORER | OFN_ENABLESIZING;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(GetSaveFileNameA(&dialog));
  EXPECT_FALSE(GetOpenFileNameA(&dialog));
  testing::internal::GetCapturedStderr();
  // The dialogs are numbered by one counter for the whole process, which
  // earlier cases may have moved on: the folder is the case's own, so the
  // two it holds are this case's, in the order of their numbers.
  std::map<int, std::string> written;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // Seven is the length of "dialog-", and stoi stops at the dot. Numeric keys put dialog 10
    // after dialog 9, which sorting by file name would not.
    if (name.starts_with("dialog-") && name.ends_with(".txt"))
      written[std::stoi(name.substr(7))] = entry.path().string();
  }
  // Fatal on a mismatch, since the lines below dereference the first and second entries.
  ASSERT_EQ(written.size(), 2u);
  std::stringstream first, second;
  first << std::ifstream(written.begin()->second).rdbuf();
  second << std::ifstream(std::next(written.begin())->second).rdbuf();
  EXPECT_EQ(first.str(),
            "kind save\ntitle Save\\tPlayList\nfilter PlayList files (*.p4u)\t*.p4u\nfilter All files  (*.*)\t*.*\n"
            "file Unnamed.p4u\nfolder /srv/lists\ndefext p4u\n");
  EXPECT_EQ(second.str().substr(0, 10), "kind open\n");
}
