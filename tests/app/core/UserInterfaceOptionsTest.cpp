// The user-interface options as the registry holds them (seeded with
// sqlite3, as another program or an old version could have left them),
// written back by the setters, and the question and notice around the
// start.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "app/core/System.h"
#include "app/program/Program.h"
#include "app/ui/UserInterface.h"
#include "display/auxwindow/AuxMessageBox.h"
#include "foundation/appcore/SettingsKey.h"
#include "support/OwnedUserInterface.h"
#include "support/RecordingLogFront.h"
#include "support/TestPaths.h"
#include "twlwin/testing.h"
#include "twlwin/testing_desktop.h"
#include "twlwin/testing_user.h"

namespace {

// A fresh settings key with a marker value, so that sqlite3 finds the key.
class OptionsTest : public ::testing::Test {
 protected:
  // Runs before each test, and once more for each row of the first-start question, so it has to
  // work on a fixture already set up: the key is emptied, the recorded message boxes are dropped,
  // and the display is made only if there is no message window yet.
  void SetUp() override {
    owned.System().SetInstance(GetModuleHandleA(nullptr));
    owned.System().InitDirectories();
    RegDeleteKeyA(::GetSettingsRoot(), ::GetSettingsPath());
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(::GetSettingsRoot(), ::GetSettingsPath(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    // Seed copies the key's number from this row. Without the marker its select would find nothing
    // and store nothing, and sqlite3 would still report success.
    const DWORD one = 1;
    RegSetValueExA(key, "Seed", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
    RegCloseKey(key);
    TwlTestResetMessageBoxes();
    if (!ui().GetMessageWindowHandle()) ui().Display().InitDisplay();
  }
  void TearDown() override {
    ui().Display().ExitDisplay();
    TwlTestResetMessageBoxes();
    // The quitting flag belongs to the process, not to the fixture. The test that posts WM_QUIT
    // leaves it set, and later tests would start out as if quitting.
    SetQuitting(false);
  }

  // Stores a value's raw bytes (hex) and type beside the marker.
  static void Seed(const std::string& name, DWORD type, const std::string& hex) {
    // The table holds the name a second time in capitals, and a row written from outside has to
    // fill that column itself. The cast to unsigned char keeps toupper within its allowed range.
    std::string folded = name;
    for (char& c : folded) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The new row takes its key from the marker's row and replaces an earlier value of the same
    // name. Name and hex go into the statement as they are, so names should be plain words.
    const std::string sql = "insert or replace into reg_values(key, name, folded, type, data) select key, '" + name +
                            "', '" + folded + "', " + std::to_string(type) + ", x'" + hex +
                            "' from reg_values where name = 'Seed';";
    // TWL_REGISTRY holds the path of the registry database. It must be set, since a std::string
    // cannot be made from a null pointer.
    ASSERT_EQ(twltest::RunCommand("sqlite3 '" + std::string(std::getenv("TWL_REGISTRY")) + "' \"" + sql + "\""), 0);
  }
  // Writes two digits a byte, high half first, and adds the terminating zero a REG_SZ value
  // carries: "0" becomes "3000", and an empty text becomes "00".
  static std::string HexOf(const std::string& text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char c : text) hex += std::string{digits[c >> 4], digits[c & 15]};
    return hex + "00";
  }
  // The stored DWORD; -1 when missing.
  static long long Stored(const char* name) {
    // The result is wider than a DWORD so that -1 cannot be mistaken for a stored 0xFFFFFFFF. A
    // value of more than four bytes does not fit the buffer and also reads as -1.
    HKEY key = nullptr;
    if (RegOpenKeyExA(::GetSettingsRoot(), ::GetSettingsPath(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return -1;
    DWORD value = 0, size = sizeof value, type = 0;
    const LONG read = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return read == ERROR_SUCCESS ? static_cast<long long>(value) : -1;
  }
  static std::string StoredText(const char* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(::GetSettingsRoot(), ::GetSettingsPath(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return "";
    // The buffer starts out empty, so a missing value gives "", the same answer as a missing key.
    char text[1024] = "";
    DWORD size = sizeof text, type = 0;
    RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    return text;
  }
  std::string Skins() { return owned.System().GetSkinsFolder().c_str(); }
  CUserInterface& ui() { return owned.Get(); }

  // Declared before owned, so it is built first and destroyed last, and the log is there for the
  // whole life of the user interface.
  twltest::RecordingLogFront log;
  twltest::OwnedUserInterface owned;
};

}  // namespace

TEST_F(OptionsTest, StoredSkinNamesMeanWhatTheirFormSays) {
  struct Case {
    const char* why;
    const char* stored;  // null: no value
    std::string expected;
  } cases[] = {
      {"a bare file name lies in the Skins folder", "Blue.s4u", Skins() + "Blue.s4u"},
      {"a relative path lies below the Skins folder", "Sub\\Blue.s4u", Skins() + "Sub\\Blue.s4u"},
      {"a drive-letter path is kept", "D:\\Skins\\Blue.s4u", "D:\\Skins\\Blue.s4u"},
      {"a network path is kept", "\\\\server\\Blue.s4u", "\\\\server\\Blue.s4u"},
      {"the built-in skin", "<default>", "<default>"},
      {"an empty name is kept", "", ""},
      {"no value: the built-in skin", nullptr, "<default>"},
  };
  for (const Case& c : cases) {
    RegDeleteValueA(HKEY_CURRENT_USER, "");
    // The rows share one settings key, so the text of the row before has to go. A row without a
    // name overwrites it with a DWORD, a type LoadOptions does not take for a skin name.
    if (c.stored) Seed("Skin", REG_SZ, HexOf(c.stored));
    else Seed("Skin", REG_DWORD, "01000000");
    ui().LoadOptions();
    EXPECT_EQ(std::string(ui().GetSkinName().c_str()), c.expected) << c.why;
  }
}

// The seeded bytes are little-endian, so "07000000" is 7. Each odd value falls back by itself and
// leaves its neighbours alone: Mode 7 becomes 0 while PrevMode 1 is taken as stored.
TEST_F(OptionsTest, OddValuesReadAsTheirDefaults) {
  Seed("Mode", REG_DWORD, "07000000");
  Seed("PrevMode", REG_DWORD, "01000000");
  Seed("WindowDocking", REG_DWORD, "0100000000000000");  // 8 bytes: not a DWORD
  Seed("TooltipsEnabled", REG_DWORD, "00000000");
  Seed("MiniMainWindowOnTop", REG_DWORD, "05000000");  // any non-zero value is on
  // Read as a number this text would switch the notification off. It stays on, which shows that
  // the type is checked.
  Seed("UpdateNotification", REG_SZ, HexOf("0"));      // wrong type
  ui().LoadOptions();
  EXPECT_EQ(ui().GetMode(), 0) << "mode 7 is normal";
  EXPECT_EQ(ui().GetPrevMode(), 1);
  EXPECT_FALSE(ui().IsWindowDockingOn()) << "an 8-byte value keeps the default";
  EXPECT_FALSE(ui().AreTooltipsEnabled());
  EXPECT_TRUE(ui().IsOnTop(2));
  EXPECT_FALSE(ui().IsOnTop(0));
  EXPECT_TRUE(ui().IsUpdateNotificationOn());
  EXPECT_TRUE(ui().IsWindowAnimationOn());
}

TEST_F(OptionsTest, ASkinInTheSkinsFolderIsSavedRelativeWhateverTheCase) {
  // Swaps the case of each letter in the folder's path. The saved name still comes out as
  // "Blue.s4u", so the folder is recognised without regard to case, while a path outside it is
  // saved in full.
  std::string otherCase = Skins();
  for (char& c : otherCase) c = static_cast<char>(std::isupper(static_cast<unsigned char>(c)) ? std::tolower(c)
                                                                                                 : std::toupper(c));
  ui().Skins().SetSkinName((otherCase + "Blue.s4u").c_str());
  ui().SaveSkinOption();
  EXPECT_EQ(StoredText("Skin"), "Blue.s4u");
  ui().Skins().SetSkinName("/elsewhere/Red.s4u");
  ui().SaveSkinOption();
  EXPECT_EQ(StoredText("Skin"), "/elsewhere/Red.s4u");
  ui().Skins().SetSkinName("<default>");
}

// Mode 0 is normal, 1 small and 2 mini. From small, the mini toggle goes 1 to 2 and back to 1,
// leaving 2 as the previous mode. The small toggle does not use that previous mode: from 1 and
// from 2 alike it has to end at 0.
TEST_F(OptionsTest, ModeTogglesReturnWhereTheyCameFromAndAreStored) {
  ui().LoadOptions();
  ui().SetMode(1);
  ui().ToggleMiniMode();
  EXPECT_EQ(ui().GetMode(), 2);
  ui().ToggleMiniMode();
  EXPECT_EQ(ui().GetMode(), 1) << "mini and back from small gives small";
  EXPECT_EQ(Stored("Mode"), 1);
  EXPECT_EQ(Stored("PrevMode"), 2);
  ui().ToggleSmallMode();
  EXPECT_EQ(ui().GetMode(), 0);
  ui().ToggleMiniMode();
  ui().ToggleSmallMode();
  EXPECT_EQ(ui().GetMode(), 0) << "small mode's toggle leaves mini for normal";
  // Nothing was stored for the mini window, yet toggling stores 0, so its default is on. Stored
  // gives -1 for a missing value, so the 0 for the main window shows that its option was written
  // too.
  ui().ToggleOnTop(2);
  EXPECT_EQ(Stored("MiniMainWindowOnTop"), 0);
  EXPECT_EQ(Stored("MainWindowOnTop"), 0);
}

TEST_F(OptionsTest, AnimationOffForTheHardwareIsToldOnceAndTheChoiceKept) {
  Seed("WindowAnimation", REG_DWORD, "01000000");
  ui().LoadOptions();
  // False stands for hardware that cannot animate. The option in use goes off although the
  // registry says 1, and that stored 1 must survive so that the choice counts again on better
  // hardware.
  ui().DecideWindowAnimation(false);
  EXPECT_FALSE(ui().IsWindowAnimationOn());
  ui().SetWindowAnimation(false, true);
  ui().ShowStartupNotices();
  ASSERT_EQ(TwlTestMessageBoxCount(), 1);
  char caption[128] = "";
  UINT type = 0;
  TwlTestGetMessageBox(0, nullptr, 0, caption, sizeof caption, &type, nullptr);
  EXPECT_STREQ(caption, "Window animation disabled");
  EXPECT_EQ(type & MB_ICONMASK, MB_ICONEXCLAMATION);
  EXPECT_EQ(Stored("UserInformedAboutAnimationIncompatibility"), 1);
  EXPECT_EQ(Stored("WindowAnimation"), 1) << "the user's choice survives";

  // The next start on the same hardware says nothing.
  ui().LoadOptions();
  ui().DecideWindowAnimation(false);
  ui().ShowStartupNotices();
  EXPECT_EQ(TwlTestMessageBoxCount(), 1);

  // Hardware that can animate forgets the notice, for a later change.
  ui().LoadOptions();
  ui().DecideWindowAnimation(true);
  EXPECT_TRUE(ui().IsWindowAnimationOn());
  EXPECT_EQ(Stored("UserInformedAboutAnimationIncompatibility"), 0);
}

// Keeping the check writes nothing, so the stored value stays missing and reads as -1. Turning it
// off stores 0. In the last row the 0 is the seeded one, and it keeps the question from being
// asked.
TEST_F(OptionsTest, TheFirstStartQuestionKeepsOrTurnsOffTheUpdateCheck) {
  struct Case {
    const char* why;
    const char* stored;  // hex of the stored DWORD; null: none
    int scripted;        // button number; 0: none
    int boxes;
    long long expected;
  } cases[] = {
      {"the first button keeps it", nullptr, 1, 1, -1},
      {"the default button keeps it", nullptr, 0, 1, -1},
      {"the second button turns it off", nullptr, 2, 1, 0},
      {"off already: nothing asked", "00000000", 1, 0, 0},
  };
  for (const Case& c : cases) {
    // Each row needs an empty key and a message box count of zero, or the answer of the row before
    // would decide this one.
    SetUp();
    if (c.stored) Seed("UpdateNotification", REG_DWORD, c.stored);
    // With no answer queued, the box is answered by its default button, which is what the second
    // row tests.
    if (c.scripted) TwlTestPushMessageBoxAnswer(c.scripted);
    ui().LoadOptions();
    ui().AskUpdateCheck();
    EXPECT_EQ(TwlTestMessageBoxCount(), c.boxes) << c.why << log.Text();
    EXPECT_EQ(Stored("UpdateNotification"), c.expected) << c.why;
  }
  char caption[128] = "";
  SetUp();
  ui().LoadOptions();
  ui().AskUpdateCheck();
  TwlTestGetMessageBox(0, nullptr, 0, caption, sizeof caption, nullptr, nullptr);
  EXPECT_STREQ(caption, "Automatically check for updates?");
}

TEST_F(OptionsTest, AQuitDuringTheQuestionEndsTheStartAndLeavesTheAnswerOpen) {
  // This program has a system of its own beside the fixture's, but both use the same settings key.
  // SetUp has just emptied it, so ReadFirstStart finds a first start.
  CProgram program;
  // Its last playlist goes to the sandbox, not beside the test program.
  program.Players().SetLastPlayListFolder((twltest::MakeTempDir("lastplaylist") + "/").c_str());
  CSystem& system = program.System();
  system.SetInstance(GetModuleHandleA(nullptr));
  system.InitDirectories();
  system.ExtractVersion();
  system.ReadFirstStart();
  ASSERT_TRUE(system.IsFirstStart());
  // As PostQuitToMainWindow does: a posted WM_QUIT, taken in turn.
  PostThreadMessageA(GetCurrentThreadId(), WM_QUIT, 0, 0);
  system.Init();
  EXPECT_TRUE(IsQuitting());
  EXPECT_EQ(TwlTestMessageBoxCount(), 1) << "the question was up";
  // Here -1 means never written. The next start therefore counts as the first again and can ask
  // the question once more.
  EXPECT_EQ(Stored("FirstStart"), -1) << "the start did not complete";
  EXPECT_EQ(Stored("UpdateNotification"), -1) << "nobody answered";
  system.Exit();
}

// Without a display the skinned box cannot be made; the answer still comes,
// from the system's box with the same type.
TEST(SkinnedMessageBox, WithoutADisplayTheBoxStillAnswers) {
  TwlTestResetMessageBoxes();
  // This test does without the fixture, so nothing has called InitDisplay.
  twltest::OwnedUserInterface owned;
  // No answer is queued, so the default button decides. MB_DEFBUTTON2 makes that the second of Yes
  // and No, hence IDNO.
  EXPECT_EQ(AuxMessageBox(owned.Get().WindowHost(), nullptr, "Go on?", "Question", MB_YESNO | MB_DEFBUTTON2), IDNO);
  ASSERT_EQ(TwlTestMessageBoxCount(), 1);
  UINT type = 0;
  TwlTestGetMessageBox(0, nullptr, 0, nullptr, 0, &type, nullptr);
  EXPECT_EQ(type, MB_YESNO | MB_DEFBUTTON2);
  TwlTestResetMessageBoxes();
}
