// `twltool fullscreen` as a reviewer runs it: entering and leaving on the
// manual clock, a change of mind within the leave's second, the desktop's
// own mode, the window's input and a plug-in's forwarded input. Each row
// names the behaviour its lines prove.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "support/TestPaths.h"

namespace {

// Runs the tool as a child process with a line of steps and compares its whole standard output
// with literal text, so one state line too many or too few fails a row. RunFullScreen builds the
// shell command and returns the exit code with the output. The state constants are complete lines
// ending in a newline, and the expectations are made by joining them in step order. Every run is a
// new process, so its clock and totals start afresh.
struct FullScreenRun {
  int exitCode = -1;
  std::string out;
};

FullScreenRun RunFullScreen(const std::string& steps) {
  FullScreenRun run;
  // The steps are pasted in without quotes so that the shell splits them into separate arguments;
  // a step with characters special to the shell must bring its own quotes. Standard error is
  // discarded and cannot disturb the comparison.
  const int status = twltest::RunCommand(
      "TWL_HEADLESS=1 '" + twltest::ProgramPath("twltool") + "' fullscreen " + steps + " 2>/dev/null", &run.out);
  // A tool ended by a signal gives -1, which matches neither the 0 nor the 1 the tests expect.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

constexpr char kWindowed[] =
    "state active 0 pending 0 mode 0x0x0 display 1024x768x32 cursor shown window hidden hook off level normal\n";
constexpr char kActive800[] =
    "state active 1 pending 0 mode 800x600x16 display 800x600x16 cursor hidden window shown hook on level "
    "exclusive\n";
// A pending leave differs from the active state in the first two numbers alone: the mode, the
// hidden cursor, the window, the hook and the exclusive level are all still held.
constexpr char kPending800[] =
    "state active 0 pending 1 mode 800x600x16 display 800x600x16 cursor hidden window shown hook on level "
    "exclusive\n";
// Mode 0x0x0 stands for the desktop's own mode, so the display stays at 1024x768x32 and the level
// stays normal.
constexpr char kDesktopActive[] =
    "state active 1 pending 0 mode 0x0x0 display 1024x768x32 cursor hidden window shown hook on level normal\n";

TEST(TwltoolFullScreen, StepsPrintTheManagersState) {
  struct Row {
    const char* why;
    const char* steps;
    std::string expected;
  };
  // The wait is what remains of 1000 ms since the last display change. In the first row the retry
  // gives the display back and 400 ms pass, so the next enter waits 600; its three changes are in,
  // back and in again. In the third row the last change is the first enter, 300 ms earlier, so the
  // wait is 700. Going straight from one mode to the other makes two changes and takes the
  // exclusive level once.
  const Row rows[] = {
      {"mode changes are a second apart: the first waits nothing, the one 400 ms after a leave 600",
       "enter:800,600,16 leave wait:1000 retry wait:400 enter:800,600,16",
       std::string("enter 800 600 16 ok waited 0\n") + kActive800 + kPending800 + kPending800 + kWindowed +
           kWindowed + "enter 800 600 16 ok waited 600\n" + kActive800 +
           "totals displaychanges 3 exclusive 2 cursor 1\n"},
      {"the same mode within the leave's second keeps the display and the hidden cursor",
       "enter:800,600,16 leave wait:300 enter:800,600,16",
       std::string("enter 800 600 16 ok waited 0\n") + kActive800 + kPending800 + kPending800 +
           "enter 800 600 16 ok waited 0\n" + kActive800 + "totals displaychanges 1 exclusive 1 cursor 1\n"},
      {"another mode within the leave's second changes the display but not the level",
       "enter:800,600,16 leave wait:300 enter:640,480,8",
       std::string("enter 800 600 16 ok waited 0\n") + kActive800 + kPending800 + kPending800 +
           "enter 640 480 8 ok waited 700\n"
           "state active 1 pending 0 mode 640x480x8 display 640x480x8 cursor hidden window shown hook on level "
           "exclusive\n"
           "totals displaychanges 2 exclusive 1 cursor 1\n"},
      {"the desktop's mode: no DirectDraw, no wait; activation refused, the key reaches the user interface, a "
       "click leaves",
       "enter:0,0,0 activate key:32 click wait:1000 retry",
       std::string("enter 0 0 0 ok waited 0\n") + kDesktopActive + "activate refused\n" + kDesktopActive +
           "input key 32\n" + kDesktopActive + "input button 0\n" +
           "state active 0 pending 1 mode 0x0x0 display 1024x768x32 cursor hidden window shown hook on level "
           "normal\n" +
           "state active 0 pending 1 mode 0x0x0 display 1024x768x32 cursor hidden window shown hook on level "
           "normal\n" +
           kWindowed + "totals displaychanges 0 exclusive 0 cursor 1\n"},
      {"minimising a window of the program leaves at once", "enter:800,600,16 minimize",
       std::string("enter 800 600 16 ok waited 0\n") + kActive800 + kWindowed +
           "totals displaychanges 2 exclusive 1 cursor 1\n"},
      {"a deferred leave runs from the message loop", "enter:800,600,16 leave deferred",
       std::string("enter 800 600 16 ok waited 0\n") + kActive800 + kPending800 + kWindowed +
           "totals displaychanges 2 exclusive 1 cursor 1\n"},
      {"forwarded input acts only while the activity is on",
       "enter:800,600,16 activity:on forward:key:32 activity:clear forward:key:32 activity:on forward:button:1",
       std::string("enter 800 600 16 ok waited 0\n") + kActive800 + kActive800 + "input key 32\n" + kActive800 +
           kActive800 + kActive800 + kActive800 + "input button 1\n" + kPending800 +
           "totals displaychanges 1 exclusive 1 cursor 1\n"},
      {"an unknown mode fails and stays windowed", "enter:123,45,16",
       std::string("enter 123 45 16 failed 0x88760078\n") + kWindowed +
           "totals displaychanges 0 exclusive 1 cursor 0\n"},
      {"after the program is windowed again, activation is allowed", "enter:0,0,0 leave wait:1000 retry activate",
       std::string("enter 0 0 0 ok waited 0\n") + kDesktopActive +
           "state active 0 pending 1 mode 0x0x0 display 1024x768x32 cursor hidden window shown hook on level "
           "normal\n" +
           "state active 0 pending 1 mode 0x0x0 display 1024x768x32 cursor hidden window shown hook on level "
           "normal\n" +
           kWindowed + "activate allowed\n" + kWindowed + "totals displaychanges 0 exclusive 0 cursor 1\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    // In the forwarded-input row, the second key:32 prints a state line but no input line, because
    // the activity was cleared before it. In the unknown-mode row the totals show one exclusive
    // change and no display change: the level was taken before the mode was refused, and the state
    // line shows it back at normal.
    const FullScreenRun run = RunFullScreen(row.steps);
    // Holds for the unknown mode as well: a refused mode is a printed result, while exit code 1 is
    // for steps that cannot be read.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, row.expected);
  }
}

TEST(TwltoolFullScreen, DesktopModeWindowIsBlackAndCoversTheScreen) {
  const std::string folder = twltest::MakeTempDir("fullscreen");
  struct Row {
    const char* mode;
    // The expected picture size, also used in the file name so that the two runs do not overwrite
    // each other's picture.
    const char* size;
  };
  // The window takes the screen of the mode it is in.
  for (const Row& row : {Row{"0,0,0", "1024x768"}, Row{"800,600,16", "800x600"}}) {
    SCOPED_TRACE(row.mode);
    const std::string png = folder + "/full-" + row.size + ".png";
    const FullScreenRun run = RunFullScreen(std::string("enter:") + row.mode + " png:" + png);
    // Stops here on failure, since there may then be no picture to measure.
    ASSERT_EQ(run.exitCode, 0);
    std::string measured;
    // Prints the size and the highest channel value on a scale from 0 to 1. That maximum is 0 only
    // if every pixel is black, so "800x600 0" proves size and colour together.
    twltest::RunCommand("convert '" + png + "' -format '%wx%h %[fx:maxima]' info:", &measured);
    EXPECT_EQ(measured, std::string(row.size) + " 0");
  }
}

TEST(TwltoolFullScreen, BadStepsChangeNothing) {
  // Each entry is a run of its own. Among them are an enter with two numbers instead of three, a
  // wait that is not a number, an unknown word, and a holduntil with a time but no path.
  for (const char* bad :
       {"enter:1,2", "wait:x", "key:0", "forward:key", "activity:maybe", "dance", "--mode 7x7", "holduntil:5"}) {
    SCOPED_TRACE(bad);
    const FullScreenRun run = RunFullScreen(bad);
    EXPECT_EQ(run.exitCode, 1);
    // Even a single step that ran would have printed a state line, so empty output shows that the
    // arguments were refused before anything was done.
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
