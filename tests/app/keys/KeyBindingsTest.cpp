// The built-in triggers as the start loads them from Keys.ini, the file's
// entries read, written and removed, and the commands the triggers run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/keys/BuiltInTriggers.h"
#include "app/ui/UserInterface.h"
#include "playback/playersystem/PlayerSystem.h"
#include "support/OwnedUserInterface.h"
#include "support/TestPaths.h"

namespace {

// "CATEGORY|NAME|VALUE" of every trigger of the user interface, by line.
std::string ListedBindings(CUserInterface& ui) {
  // One text for the whole list lets a single comparison check names, keys and order together.
  std::string listed;
  CTriggerManager& triggers = ui.KeyBindings().GetTriggerManager();
  // GetTrigger answers null past the last index, which ends the loop.
  for (int index = 0; CTrigger* trigger = triggers.GetTrigger(index); ++index) {
    listed += std::string(trigger->GetCategory().c_str()) + "|" + trigger->GetName().c_str() + "|" +
              trigger->FormatKeys().c_str() + "\n";
    // GetTrigger hands out a reference, as FindTrigger does; without this call the trigger would
    // outlive its removal from the manager.
    trigger->Release();
  }
  return listed;
}

class KeyBindings : public ::testing::Test {
 protected:
  // Runs before the fixture's members are destroyed, so the bindings go while the user interface
  // still exists.
  void TearDown() override { ui().ReleaseKeyBindings(); }
  CUserInterface& ui() { return owned.Get(); }
  // An empty text means that no Keys.ini is written at all; a test that needs a file of zero
  // length must write it itself.
  std::string Load(const std::string& keysIni) {
    // The closing slash is needed because file names are simply appended to the folder.
    folder = twltest::MakeTempDir("program") + "/";
    if (!keysIni.empty()) twltest::WriteFile(folder + "Keys.ini", keysIni);
    ui().LoadKeyBindings(folder.c_str());
    return ListedBindings(ui());
  }
  std::string folder;
  twltest::OwnedUserInterface owned;
};

// In list order, which is also the order of the trigger ids, and spelt as FormatKeys writes the
// keys. A new built-in trigger or a changed default must be entered here at its place.
constexpr char kDefaults[] =
    "Main|Play|P,#250\n"
    "Main|Stop|S,#178\n"
    "Main|Pause|Pause,#179\n"
    "Main|Next File|Down,#176\n"
    "Main|Previous File|Up,#177\n"
    "Main|First File|Home\n"
    "Main|Last File|End\n"
    "Main|Loop|L\n"
    "Main|Shuffle|R\n"
    "Main|Increase Volume|PageUp+@hold,#175+@hold\n"
    "Main|Decrease Volume|PageDown+@hold,#174+@hold\n"
    "Main|Seek Back|Left+@hold\n"
    "Main|Seek Ahead|Right+@hold\n"
    "Main|Fullscreen|Alt+Enter,Ctrl+Alt+Enter\n"
    "Main|Menu|Context\n"
    "Main|Exit|Alt+F4\n"
    "Main/Fullscreen|Fullscreen Leave|Space,Enter,Escape\n"
    "Main/Fullscreen|Fullscreen Deactivate|Alt+TAB,Ctrl+Escape,Alt+Escape,Ctrl+Alt+Escape,#91,#92\n";

}  // namespace

TEST_F(KeyBindings, WithoutKeysIniEveryBuiltInTriggerHasItsDefaults) {
  EXPECT_EQ(Load(""), kDefaults);
  CTriggerManager& triggers = ui().KeyBindings().GetTriggerManager();
  // Right after a start the position in the list equals the id, so GetTrigger can be called with
  // an id here. Elsewhere FindTrigger looks up category and id.
  for (int id = 0; id < BUILT_IN_TRIGGER_COUNT; ++id) {
    CTrigger* trigger = triggers.GetTrigger(id);
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->GetId(), id);
    // Holds only while the ids of the full-screen triggers come after those of Main.
    EXPECT_EQ(trigger->IsEnabled(), id < TRIGGER_FULLSCREEN_LEAVE) << "the full-screen triggers start disabled";
    trigger->Release();
  }
  // Nothing is written: the defaults stay the program's.
  EXPECT_FALSE(std::filesystem::exists(folder + "Keys.ini"));
  // The text shown is that of the first hotkey alone, in its display form: "P,#250" gives P, and
  // "PageUp+@hold,#175+@hold" gives Page up.
  EXPECT_STREQ(ui().WindowParts().keys.GetMainTriggerKeyText(TRIGGER_PLAY).c_str(), "P");
  EXPECT_STREQ(ui().WindowParts().keys.GetMainTriggerKeyText(TRIGGER_INCREASE_VOLUME).c_str(), "Page up");
  EXPECT_STREQ(ui().WindowParts().keys.GetMainTriggerKeyText(TRIGGER_FULLSCREEN_LEAVE).c_str(), "") << "not in Main";
  EXPECT_STREQ(ui().WindowParts().keys.GetMainTriggerKeyText(99).c_str(), "");
}

TEST_F(KeyBindings, TheUsersEntriesReplaceTheDefaultsOfTriggersWhoseKeysAreNotFixed) {
  // Four entries must change nothing: Exit and Fullscreen Leave have fixed keys, Pause is refused
  // because the trigger is not partitioned, and Shuffle stands in a foreign section. "Play=" is an
  // entry with no keys, which differs from a missing entry and its defaults. Names match without
  // case, and blanks around the equals sign and the comma do not count.
  const std::string keysIni =
      "[Main]\r\nPlay=\r\nStop=Ctrl+S\r\nExit=Ctrl+Q\r\nPause=@partitioned,Ctrl+P\r\nloop=L,K\r\n"
      "Seek Back = Shift+Left+@hold , Return\r\n[main/fullscreen]\r\nFullscreen Leave=Q\r\n[Other]\r\nShuffle=X\r\n";
  const std::string listed = Load(keysIni);
  std::string expected = kDefaults;
  // The text to replace must occur in kDefaults: otherwise find gives npos and
  // std::string::replace throws std::out_of_range.
  auto replace = [&](const std::string& from, const std::string& to) { expected.replace(expected.find(from), from.size(), to); };
  replace("Main|Play|P,#250\n", "Main|Play|\n");
  replace("Main|Stop|S,#178\n", "Main|Stop|Ctrl+S\n");
  replace("Main|Loop|L\n", "Main|Loop|L,K\n");
  // What was understood of a value with a token that is no key.
  replace("Main|Seek Back|Left+@hold\n", "Main|Seek Back|Shift+Left+@hold,#0\n");
  EXPECT_EQ(listed, expected);
  EXPECT_EQ(twltest::ReadFile(folder + "Keys.ini"), keysIni) << "read only";
  EXPECT_STREQ(ui().WindowParts().keys.GetMainTriggerKeyText(TRIGGER_PLAY).c_str(), "") << "no keys";
  EXPECT_STREQ(ui().WindowParts().keys.GetMainTriggerKeyText(TRIGGER_STOP).c_str(), "Ctrl+S");
  EXPECT_STREQ(ui().WindowParts().keys.GetMainTriggerKeyText(TRIGGER_SEEK_BACK).c_str(), "Shift+Left");
}

// Keys.ini is read at every start as it then is: made, changed or spoilt
// between two starts, or present only in another case. Entries outside a
// section bind nothing.
TEST_F(KeyBindings, EachStartReadsKeysIniAsItIsThen) {
  // A null name stands for no file. The section line "[Main" without its closing bracket still
  // opens the section, so Ctrl+U is taken.
  const struct {
    const char* name;
    const char* text;
    const char* stop;
  } cases[] = {
      {nullptr, nullptr, "S,#178"},
      {"Keys.ini", "[Main]\r\nStop=Ctrl+S\r\n", "Ctrl+S"},
      {"Keys.ini", "[Main]\r\nStop=Ctrl+T\r\n", "Ctrl+T"},
      {"Keys.ini", "Stop=Ctrl+S\r\n\x01\xff garbage", "S,#178"},
      {"Keys.ini", "", "S,#178"},
      {"Keys.ini", "[]\r\n[Main\r\nStop=Ctrl+U\r\n", "Ctrl+U"},
      {"keys.INI", "[main]\r\nStop=Ctrl+V\r\n", "Ctrl+V"},
  };
  folder = twltest::MakeTempDir("program") + "/";
  for (const auto& c : cases) {
    // Both spellings are removed, since a file system that tells case apart would keep the one
    // from an earlier round beside the new one.
    std::filesystem::remove(folder + "Keys.ini");
    std::filesystem::remove(folder + "keys.INI");
    if (c.name) twltest::WriteFile(folder + c.name, c.text);
    ui().LoadKeyBindings(folder.c_str());
    CTrigger* stop = ui().KeyBindings().GetTriggerManager().FindTrigger("Main", TRIGGER_STOP);
    ASSERT_NE(stop, nullptr);
    EXPECT_STREQ(stop->FormatKeys().c_str(), c.stop) << (c.text ? c.text : "no file");
    stop->Release();
    // Ends one start before the next. Each round begins from the defaults again: after Ctrl+T, the
    // file without a section gives S,#178 and not the keys of the round before.
    ui().ReleaseKeyBindings();
  }
  // A file made after the start shows at the next read of a trigger.
  ui().LoadKeyBindings(folder.c_str());
  twltest::WriteFile(folder + "Keys.ini", "[Main]\r\nPlay=Ctrl+W\r\n");
  CTrigger* play = ui().KeyBindings().GetTriggerManager().FindTrigger("Main", TRIGGER_PLAY);
  ASSERT_NE(play, nullptr);
  bool found = false;
  // LoadKeys goes back to the file, so no new LoadKeyBindings is needed. The last argument
  // receives whether the entry was there.
  EXPECT_TRUE(play->LoadKeys(ui().KeyBindings().GetTriggerDatabase(), false, &found));
  EXPECT_TRUE(found);
  EXPECT_STREQ(play->FormatKeys().c_str(), "Ctrl+W");
  play->Release();
}

TEST_F(KeyBindings, AValueIsCutAt1999Characters) {
  std::string value;
  // 999 pairs make 1998 characters, which puts the B at 1999, the last one read.
  for (int i = 0; i < 999; ++i) value += "A,";
  value += "BC";  // characters 1999 and 2000: only the B is read
  Load("[Main]\r\nPlay=" + value + "\r\n");
  CTrigger* play = ui().KeyBindings().GetTriggerManager().FindTrigger("Main", TRIGGER_PLAY);
  ASSERT_NE(play, nullptr);
  // 999 times A and one B: equal hotkeys are not merged.
  EXPECT_EQ(play->GetHotkeyCount(), 1000);
  EXPECT_EQ(play->GetHotkey(999)->GetKey(), static_cast<DWORD>('B'));
  // Uncut, the last item would be "BC", which is no key token, and the result would be false.
  EXPECT_TRUE(play->LoadKeys(ui().KeyBindings().GetTriggerDatabase(), false, nullptr))
      << "the cut value reads without a fault";
  play->Release();
}

TEST_F(KeyBindings, EntriesAreWrittenWithCrLfAndRemoved) {
  Load("[Main]\r\nStop=S\r\n");
  CTrigger* play = ui().KeyBindings().GetTriggerManager().FindTrigger("Main", TRIGGER_PLAY);
  ASSERT_NE(play, nullptr);
  // ParseKeys changes only the trigger in memory; the file changes with SaveKeys, which adds the
  // entry to the section named like the category.
  play->ParseKeys("Ctrl+P,PageUp+@hold");
  play->SaveKeys(ui().KeyBindings().GetTriggerDatabase());
  EXPECT_EQ(twltest::ReadFile(folder + "Keys.ini"), "[Main]\r\nStop=S\r\nPlay=Ctrl+P,PageUp+@hold\r\n");
  bool found = false;
  // Other keys in memory first, so that the check below can only pass with keys read from the
  // file.
  play->ParseKeys("Q");
  EXPECT_TRUE(play->LoadKeys(ui().KeyBindings().GetTriggerDatabase(), false, &found));
  EXPECT_TRUE(found);
  EXPECT_STREQ(play->FormatKeys().c_str(), "Ctrl+P,PageUp+@hold");
  play->AddRef();  // the reference DeleteKeysAndRelease gives up
  // Takes out the entry's line and leaves its neighbour. The trigger keeps its two hotkeys in
  // memory, as the count after the next read shows.
  play->DeleteKeysAndRelease(ui().KeyBindings().GetTriggerDatabase());
  EXPECT_EQ(twltest::ReadFile(folder + "Keys.ini"), "[Main]\r\nStop=S\r\n");
  // Absent: kept, or cleared when asked.
  EXPECT_FALSE(play->LoadKeys(ui().KeyBindings().GetTriggerDatabase(), false, &found));
  EXPECT_FALSE(found);
  EXPECT_EQ(play->GetHotkeyCount(), 2);
  // With the second argument true an absent entry clears the hotkeys and counts as success. The
  // result alone therefore doesn't tell whether there was an entry; found does.
  EXPECT_TRUE(play->LoadKeys(ui().KeyBindings().GetTriggerDatabase(), true, &found));
  EXPECT_FALSE(found);
  EXPECT_EQ(play->GetHotkeyCount(), 0);
  // A closed database reads and writes nothing.
  ui().KeyBindings().GetTriggerDatabase().Close();
  play->ParseKeys("Q");
  play->SaveKeys(ui().KeyBindings().GetTriggerDatabase());
  // Clearing is asked for here too, but with the database closed the read fails before it touches
  // the hotkeys, so Q stays.
  EXPECT_FALSE(play->LoadKeys(ui().KeyBindings().GetTriggerDatabase(), true, &found));
  EXPECT_STREQ(play->FormatKeys().c_str(), "Q");
  EXPECT_EQ(twltest::ReadFile(folder + "Keys.ini"), "[Main]\r\nStop=S\r\n");
  play->Release();
}

TEST_F(KeyBindings, BuiltInTriggersRunThePlayersCommands) {
  Load("[Main]\r\nLoop=Ctrl+L\r\n");
  CPlayerSystem& players = owned.Players();
  CTriggerManager& triggers = ui().KeyBindings().GetTriggerManager();
  // The state before is noted and compared with its opposite, so the test does not depend on the
  // player's default.
  const bool loop = players.GetLoop();
  triggers.FireKey('L', 0);
  EXPECT_EQ(players.GetLoop(), loop) << "L is no longer bound";
  triggers.FireKey('L', CHotkey::kCtrl);
  EXPECT_EQ(players.GetLoop(), !loop);
  const bool shuffle = players.GetShuffle();
  triggers.FireKey('R', 0);
  EXPECT_EQ(players.GetShuffle(), !shuffle);
  // A known start for the steps of 25: the press gives 125, the repeat 150, and one Page Down
  // repeat goes back to 125.
  players.SetVolume(100);
  triggers.FireKey(VK_PRIOR, 0);
  // The repeat counts only because the default hotkey carries @hold.
  triggers.FireKey(VK_PRIOR, CHotkey::kHold);
  EXPECT_EQ(players.GetVolume(), 150) << "a first press and a repeat";
  triggers.FireKey(VK_NEXT, CHotkey::kHold);
  EXPECT_EQ(players.GetVolume(), 125);
  // Space, Enter and Escape do nothing outside full screen; Exit ends the
  // message loop.
  MSG message{};
  // Plain Enter does not reach the Fullscreen trigger either, whose hotkeys want Alt or Ctrl+Alt
  // with it.
  for (DWORD key : {VK_SPACE, VK_RETURN, VK_ESCAPE}) triggers.FireKey(key, 0);
  EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
  triggers.FireKey(VK_F4, CHotkey::kAlt);
  // Taking the message out of the queue matters: a WM_QUIT left behind would be found by whatever
  // next reads messages on this thread.
  ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(message.wParam, 0u);
  // The full-screen triggers act once full screen is shown.
  CTrigger* leave = triggers.FindTrigger("Main/Fullscreen", TRIGGER_FULLSCREEN_LEAVE);
  ASSERT_NE(leave, nullptr);
  // The key is right, but the trigger is still disabled, and Matches takes that into account.
  EXPECT_FALSE(leave->Matches(VK_ESCAPE, 0));
  ui().EnableFullscreenTriggers(true);
  EXPECT_TRUE(leave->Matches(VK_ESCAPE, 0));
  leave->Release();
}
