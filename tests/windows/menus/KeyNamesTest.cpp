// The key names the menus show beside their commands, and opening a web
// page from a menu.
#include <gtest/gtest.h>
#include <twlwin/testing_desktop.h>

#include "app/ui/HelpPages.h"
#include "app/ui/KeyBindings.h"
#include "foundation/runtime/Localizer.h"
#include "support/LocalTexts.h"
#include "support/RecordingLogFront.h"

// Checks CKeyBindings::GetKeyName against fixed names, the keyboard's names and localised texts,
// and CHelpPages::StartWebBrowser against recorded shell launches. A key code gets the program's
// own name if it has one and otherwise falls back to the keyboard's. The web page test lets one
// launch succeed and makes the next one fail, so that the return value and the log can be compared
// for both.
TEST(KeyNames, OwnNamesFirstThenTheKeyboards) {
  struct Case {
    UINT key;
    const char* name;
  };
  const Case cases[] = {
      {'A', "A"},
      {'Z', "Z"},
      {'0', "0"},
      {'9', "9"},
      {112, "F1"},
      {135, "F24"},
      {96, "Num0"},
      {103, "Num7"},
      {8, "Backspace"},
      {9, "TAB"},
      {13, "Enter"},
      {16, "Shift"},
      {17, "Ctrl"},
      {18, "Alt"},
      {27, "Escape"},
      {32, "Spacebar"},
      {33, "Page up"},
      {34, "Page down"},
      {37, "Left"},
      {40, "Down"},
      {46, "Delete"},
      {93, "Context key"},
      // Not in the program's table: the keyboard's name, or none.
      {0, ""},
      {0xFF, ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(CKeyBindings::GetKeyName(c.key).c_str(), c.name) << c.key;
  // A key only the keyboard names gives the keyboard's name.
  const CStr system = CKeyBindings::GetSystemKeyName(VK_MULTIPLY, false);
  // Two empty names would be equal too, so the comparison below proves something only if this one
  // holds text.
  EXPECT_FALSE(system.IsEmpty());
  EXPECT_EQ(CKeyBindings::GetKeyName(VK_MULTIPLY), system);
}

TEST(KeyNames, LocalisedTextsFillTheirDigit) {
  const twltest::LocalTexts texts{
      {"KeyName.Alt", "Wahl"}, {"KeyName.Fx", "Funktion %DIGIT%"}, {"KeyName.NumPadDigit", "Block %DIGIT%"}};
  EXPECT_STREQ(CKeyBindings::GetKeyName(18).c_str(), "Wahl");
  // F1 is key 112, so 116 gives the digit 5; in the next check 105 counts from Num0 at 96 and
  // gives 9.
  EXPECT_STREQ(CKeyBindings::GetKeyName(116).c_str(), "Funktion 5");
  EXPECT_STREQ(CKeyBindings::GetKeyName(105).c_str(), "Block 9");
}

TEST(WebBrowser, OpensThePageOrLogsWhyNot) {
  twltest::RecordingLogFront log;
  TwlTestRecordShellLaunches(TRUE);
  EXPECT_TRUE(CHelpPages::StartWebBrowser("https://example.org/a"));
  TWL_SHELL_LAUNCH launch{};
  ASSERT_EQ(TwlTestShellLaunchCount(), 1);
  ASSERT_TRUE(TwlTestGetShellLaunch(0, &launch));
  EXPECT_STREQ(launch.call, "ShellExecute");
  EXPECT_STREQ(launch.verb, "open");
  EXPECT_STREQ(launch.target, "https://example.org/a");
  // The log is still empty here, so the single entry expected further down must come from the
  // failed launch.
  EXPECT_TRUE(log.Entries().empty());

  // ShellExecute reports failure by a value of 32 or less. This one has to be pushed before the
  // call that is to receive it.
  TwlTestPushShellResult(SE_ERR_NOASSOC);
  EXPECT_FALSE(CHelpPages::StartWebBrowser("https://example.org/b"));
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(log.Entries()[0].category, 0x100u);
  EXPECT_EQ(log.Entries()[0].text,
            "Error starting web browser. Please make sure that you have a web browser (like Internet Explorer or "
            "Opera) installed.\n");
}
