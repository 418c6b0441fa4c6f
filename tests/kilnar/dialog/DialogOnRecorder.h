// Kilnar's main dialog made modeless in the test's process on the layer's
// manual clock, with a burn job on the emulated recorder of a burn folder
// and a native playlist named by its command line.
#pragma once

#include <gtest/gtest.h>
#include <twlwin/testing_user.h>

#include <map>
#include <sstream>
#include <string>

#include "kilnar/app/burn/BurnJob.h"
#include "kilnar/app/dialog/BurnerDlg.h"
#include "kilnar/burn/BurnFolder.h"
#include "platform/reviewer/DialogSnapshots.h"
#include "twlwin/testing_recorder.h"

namespace kilnartest {

// One control's line of a dialog snapshot.
struct ShownControl {
  int x = 0, y = 0, width = 0, height = 0;
  std::string flags;
  std::string text;
};

// The controls of a dialog snapshot's text by their ids.
inline std::map<int, ShownControl> ParseShownDialog(const std::string& text) {
  std::map<int, ShownControl> shown;
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);  // the dialog's own rectangle
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    int id = 0;
    ShownControl control;
    words >> id >> control.x >> control.y >> control.width >> control.height >> control.flags;
    std::getline(words >> std::ws, control.text);
    shown[id] = control;
  }
  return shown;
}

inline std::map<int, ShownControl> ShownControls(HWND dialog) { return ParseShownDialog(DescribeDialog(dialog)); }

// What the first poll shows for the playlist "Rock" of 3,000,000 bytes
// with the stored defaults on a blank disc.
inline void ExpectFirstPoll(std::map<int, ShownControl> shown) {
  EXPECT_NE(shown[1011].text.find(" (Host 0 Target 0)"), std::string::npos) << shown[1011].text;
  EXPECT_EQ(shown[1012].text.rfind("Freier Platz: ", 0), 0u) << shown[1012].text;
  EXPECT_EQ(shown[1012].text.substr(shown[1012].text.size() - 3), " MB");
  EXPECT_EQ(shown[1013].text, "2");
  // 3,000,000 bytes and the 2 MB of the installers.
  EXPECT_EQ(shown[1014].text, "4 MB");
  EXPECT_EQ(shown[1008].text, "Rock");
  EXPECT_EQ(shown[1007].text, "Velbrook Kilnar! Media CD");
  EXPECT_EQ(shown[1015].flags, "e");
  EXPECT_EQ(shown[1002].flags, "ec");
  EXPECT_EQ(shown[1018].flags, "ec");
}

struct DialogOnRecorder : BurnFolder {
  BurnJob job;
  std::unique_ptr<CBurnerDlg> dialog;

  DialogOnRecorder() {
    // The engine's waits (a sleep each) move the clock on at once.
    TwlTestUseManualClock(TRUE);
    TwlTestSleepAdvancesClock(TRUE);
    UseInThisProcess();
    job.CreateScsiManager();
  }
  ~DialogOnRecorder() { dialog.reset(); }

  // The dialog for the command line, made and shown; false when it could
  // not be made.
  bool Open(const std::string& commandLine) {
    dialog = std::make_unique<CBurnerDlg>(&job, commandLine);
    if (!dialog->Create(CBurnerDlg::IDD)) return false;
    ShowWindow(dialog->m_hWnd, SW_SHOW);
    TwlTestPumpMessages();
    return true;
  }
  bool OpenWithPlaylist(const std::string& name = "Rock") {
    return Open("-n \"" + name + "\" -p \"" + playlist + "\"");
  }
  // One poll of the drive: the timer's time passes.
  void Poll() {
    TwlTestAdvanceClock(CBurnerDlg::kPollMilliseconds);
    TwlTestPumpMessages();
  }
  HWND Control(int id) const { return GetDlgItem(dialog->m_hWnd, id); }
  void Click(int id) {
    SendMessageA(Control(id), BM_CLICK, 0, 0);
    TwlTestPumpMessages();
  }
  std::map<int, ShownControl> Shown() const { return ShownControls(dialog->m_hWnd); }
  void SetText(int id, const std::string& text) { SetWindowTextA(Control(id), text.c_str()); }
};

}  // namespace kilnartest
