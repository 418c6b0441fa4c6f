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

// One control's line of a dialog snapshot: its flags and text.
struct ShownControl {
  std::string flags;
  std::string text;
};

inline std::map<int, ShownControl> ShownControls(HWND dialog) {
  std::map<int, ShownControl> shown;
  std::istringstream lines(DescribeDialog(dialog));
  std::string line;
  std::getline(lines, line);  // the dialog's own rectangle
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    int id = 0, x = 0, y = 0, width = 0, height = 0;
    ShownControl control;
    words >> id >> x >> y >> width >> height >> control.flags;
    std::getline(words >> std::ws, control.text);
    shown[id] = control;
  }
  return shown;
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
