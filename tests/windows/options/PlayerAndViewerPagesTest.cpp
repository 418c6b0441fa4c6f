// The pages over the playback side: the Sound page's five lists and the
// options Apply hands to the player system, the Player page's "Preferred
// for" field turned into stored player preferences, the Visualizer page's
// Activate, and the Viewer page's two mode lists.
#include <gtest/gtest.h>
#include <twlwin/testing_sound.h>

#include <cstring>
#include <string>
#include <vector>

#include "OptionsFixture.h"
#include "display/controls/DDTextControls.h"
#include "foundation/appcore/RegistryValues.h"
#include "foundation/appcore/SettingsKey.h"
#include "playback/player/ObjectPreference.h"
#include "playback/playersystem/PlayerSystem.h"
#include "playback/sound/SoundOptions.h"
#include "playback/support/StubViewerUsers.h"
#include "playback/visualizer/Visualizer.h"
#include "playback/visualizer/VisualizerSystem.h"
#include "pluginhost/viewer/ControlWindowSystem.h"
#include "support/RecordingLogFront.h"
#include "windows/options/ControlWindowOptionsPage.h"
#include "windows/options/PlayerOptionsPage.h"
#include "windows/options/SoundOptionsPage.h"
#include "windows/options/VisualizerOptionsPage.h"

namespace optionstest {
namespace {

// Tests the pages that configure playback, using two made-up sound cards, stub players and
// visualizers, and a null sound sink. A test typically fills the systems first, opens the window,
// clicks to the page it needs, and then works the page's native lists and edit fields by messages.
// What comes out is checked in the live systems or read back from the settings key. The device
// table has to be set before the options window is made, and the systems are shut down after that
// window is destroyed.
constexpr GUID kFirstCard = {0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr GUID kSecondCard = {0x44444444, 0x5555, 0x6666, {8, 7, 6, 5, 4, 3, 2, 1}};
// Left out of the device table that the fixture sets, so sound options naming it refer to a card
// that cannot be found.
constexpr GUID kRemovedCard = {0x77777777, 0x8888, 0x9999, {9, 9, 9, 9, 9, 9, 9, 9}};

// A visualizer that does no work and exists to be listed. Its key and its plug-in name are the
// same string, so a test can compare the stored key and the label on the page with one text.
class PageVisualizer : public playbacktest::StubViewerUser<CVisualizer> {
 public:
  // The base class is built before the member, so it receives the name while it is still whole;
  // only then is the string moved into the key.
  explicit PageVisualizer(std::string name) : StubViewerUser(name), m_Key(std::move(name)) {}
  bool Prepare() override { return true; }
  bool Unprepare() override { return true; }
  bool Pause() override { return true; }
  bool Resume() override { return true; }
  bool Stop() override { return true; }
  void OnPlayerEvent(DWORD, DWORD) override {}
  int Feed(const void*, DWORD, DWORD, DWORD, DWORD, DWORD) override { return 0; }
  // The pointer leads into the member string, so it is good for as long as the visualizer lives.
  const char* GetKey() override { return m_Key.c_str(); }
  const char* GetPlugInName() override { return m_Key.c_str(); }

 private:
  std::string m_Key;
};

std::string ComboEntryText(HWND combo, int index) {
  // CB_GETLBTEXT takes no buffer size, so this array has to be longer than the longest entry a
  // test asks for, terminator included.
  char text[160] = "";
  SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  return text;
}

int ComboSelection(HWND combo) { return static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0)); }

std::string WindowTextOf(HWND window) {
  char text[512] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

// Selects a row as a click would: the list view itself notifies its parent of the changed state,
// so unlike with the combo boxes no notice is sent by hand. The mask limits the change to the
// selected bit and leaves the focus alone.
void SelectListRow(HWND list, int row) {
  LVITEMA state{};
  state.stateMask = LVIS_SELECTED;
  state.state = LVIS_SELECTED;
  SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
}

class PlaybackPagesTest : public OptionsTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(TwlTestSetSoundSink("null"));
    const TwlTestSoundDevice cards[] = {{kFirstCard, "First card", 0xF}, {kSecondCard, "Second card", 0xF}};
    TwlTestSetSoundDevices(cards, 2);
    // Comes after the device table is filled, since the base setup creates the options window,
    // whose Sound page lists those cards.
    OptionsTest::SetUp();
  }
  void TearDown() override {
    OptionsTest::TearDown();
    // The base teardown has destroyed the options window by now, so its pages are gone before the
    // systems they show are shut down.
    visualizers.Exit();
    players.Exit();
    TwlTestSetSoundDevices(nullptr, 0);
  }
  // The user picks a combo entry: the list's selection and its notice.
  void Choose(HWND combo, int entry) {
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
    // The id is taken from the combo box itself, so this works for a list on whichever page is
    // showing.
    SendMessageA(options.GetWindowHandle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
    Pump();
  }
  SoundOptions CurrentSound() {
    SoundOptions sound;
    players.GetSoundOptions(sound);
    return sound;
  }
  static std::string StoredString(const char* name) {
    HKEY key = nullptr;
    // Stays empty when the settings key cannot be opened, so a comparison with a real name then
    // fails.
    CStr text;
    if (OpenSettingsKey(KEY_QUERY_VALUE, &key)) {
      GetRegistryString(key, name, text);
      RegCloseKey(key);
    }
    return text.c_str();
  }
};

TEST_F(PlaybackPagesTest, SoundListsStoreTheirFirstAndLastEntriesAsTheirValues) {
  Open();
  Click(1);
  auto* page = static_cast<CSoundOptionsPage*>(options.GetPage(1));
  HWND devices = page->GetList(CSoundOptionsPage::kDeviceList);
  ASSERT_TRUE(IsWindowVisible(devices));
  ASSERT_EQ(SendMessageA(devices, CB_GETCOUNT, 0, 0), 3) << "the primary driver, then both cards";
  EXPECT_EQ(ComboEntryText(devices, 2), "Second card");
  EXPECT_EQ(ComboEntryText(page->GetList(CSoundOptionsPage::kFrequencyList), 0), "11025 kHz");
  EXPECT_EQ(ComboEntryText(page->GetList(CSoundOptionsPage::kCoopLevelList), 1),
            "Priority (recommended, other applications will be audible)");
  EXPECT_FALSE(IsApplyEnabled()) << "the stored device is listed";

  struct Case {
    bool last;
    DWORD frequency, bits, channels, level;
    const GUID* device;
  };
  // The first row is what entry 0 of each list stands for, the second what the last entries stand
  // for. The third cooperative level entry, at index 2, is stored as 3, so list index and stored
  // value are not the same number.
  const Case cases[] = {{false, 11025, 8, 1, 1, nullptr}, {true, 44100, 16, 2, 3, &kSecondCard}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last ? "last entries" : "first entries");
    for (int list = 0; list < CSoundOptionsPage::kListCount; ++list) {
      HWND combo = page->GetList(list);
      // The last index is the count less one: the device list has 3 entries, so entry 2, the
      // second card, is chosen.
      Choose(combo, c.last ? static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0)) - 1 : 0);
    }
    EXPECT_TRUE(IsApplyEnabled());
    Click(COptionsWindow::kApplyButton);
    const SoundOptions stored = CurrentSound();
    EXPECT_EQ(stored.frequency, c.frequency);
    EXPECT_EQ(stored.bitsPerSample, c.bits);
    EXPECT_EQ(stored.channels, c.channels);
    EXPECT_EQ(stored.cooperativeLevel, c.level);
    if (c.device) {
      ASSERT_NE(stored.GetDevice(), nullptr);
      // Compares the bytes, because the stored options point to a GUID of their own and not to the
      // constant.
      EXPECT_EQ(std::memcmp(stored.GetDevice(), c.device, sizeof(GUID)), 0);
    } else {
      EXPECT_EQ(stored.GetDevice(), nullptr) << "the primary driver stands for the default device";
    }
  }
  // Hidden and shown again, the lists keep what they show.
  Click(0);
  Click(1);
  // The last round chose the third level, at index 2, and that choice has to survive the page
  // being hidden.
  EXPECT_EQ(ComboSelection(page->GetList(CSoundOptionsPage::kCoopLevelList)), 2);
}

TEST_F(PlaybackPagesTest, ADeviceNoLongerListedSelectsTheFirstEntryEnablesApplyAndWarns) {
  // Made before the page is shown, so that the warning about the missing device is recorded.
  twltest::RecordingLogFront log;
  SoundOptions gone;
  gone.SetDevice(&kRemovedCard);
  players.SetSoundOptions(gone);
  Open();
  Click(1);
  auto* page = static_cast<CSoundOptionsPage*>(options.GetPage(1));
  EXPECT_EQ(ComboSelection(page->GetList(CSoundOptionsPage::kDeviceList)), 0);
  EXPECT_TRUE(IsApplyEnabled()) << "without the user doing anything";
  bool warned = false;
  // Looks through the whole log, since other messages may stand before or after the warning.
  for (const auto& entry : log.Entries())
    warned |= entry.category == 0x10000 &&
              entry.text == "WARNING: Unable to find preferred sound device. Switching to default device.\n";
  EXPECT_TRUE(warned);
  Click(COptionsWindow::kApplyButton);
  // Applying replaces the missing card with no device at all, which stands for the default.
  EXPECT_EQ(CurrentSound().GetDevice(), nullptr);
}

TEST_F(PlaybackPagesTest, PreferredForBecomesLowerCaseRecordsForTheSelectedPlayer) {
  players.AddPlayer(new playbacktest::StubPlayer("Wave player", "wavkey"));
  players.AddPlayer(new playbacktest::StubPlayer("Other player", "otherkey"));
  CObjectPreferenceManager& preferences = players.GetPlayerPreferences();
  // Starts from an empty set, so the record counts and positions checked below follow from the two
  // records added here.
  preferences.RemoveAll();
  preferences.Add("*.ogg")->AddKey("wavkey");  // the field no longer names it
  preferences.Add("*.mp3")->AddKey("otherkey");
  Open();
  Click(3);
  auto* page = static_cast<CPlayerOptionsPage*>(options.GetPage(3));
  HWND list = page->GetModuleList().GetListHandle();
  HWND field = page->GetPreferredForEdit();
  ASSERT_TRUE(IsWindowVisible(field));
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);

  // Typing with no player selected leaves the field empty.
  SetWindowTextA(field, "*.x");
  Pump();
  EXPECT_EQ(WindowTextOf(field), "");
  EXPECT_FALSE(IsApplyEnabled());

  SelectListRow(list, 0);
  Pump();
  EXPECT_EQ(WindowTextOf(field), "*.ogg");
  EXPECT_FALSE(IsApplyEnabled()) << "the page's own refill is no change";
  // Setting the text makes the edit control send its change notice, so the page takes it as
  // typing. Spaces, capitals and empty parts are put in on purpose: what remains is *.mp3 and
  // *.wav.
  SetWindowTextA(field, " *.MP3 ,*.wav,,");
  Pump();
  EXPECT_TRUE(IsApplyEnabled());
  Click(COptionsWindow::kApplyButton);

  // *.mp3 gains the key after the other player's; *.wav is new; *.ogg lost
  // its only key and is gone.
  CObjectPreferenceManager stored;
  // Loaded into a separate manager, so the checks see what reached the settings key and not the
  // player system's copy in memory.
  ASSERT_TRUE(stored.Load(GetSettingsRoot(), GetSettingsPath().c_str(), "PlayerPreference"));
  ASSERT_EQ(stored.GetCount(), 2);
  EXPECT_STREQ(stored.Get(0)->GetPattern().c_str(), "*.mp3");
  EXPECT_EQ(stored.Get(0)->GetCount(), 2);
  // The other player's key was there first, at index 0, so the new one is added behind it.
  EXPECT_STREQ(stored.Get(0)->GetName(1).c_str(), "wavkey");
  EXPECT_STREQ(stored.Get(1)->GetPattern().c_str(), "*.wav");
  EXPECT_STREQ(stored.Get(1)->GetName(0).c_str(), "wavkey");
  // Shown again, the field lists the player's patterns in record order.
  SelectListRow(list, 1);
  Pump();
  SelectListRow(list, 0);
  Pump();
  // The field is rebuilt from the records, not from what was typed, which is why the capitals and
  // the stray commas are gone.
  EXPECT_EQ(WindowTextOf(field), "*.mp3, *.wav");
  EXPECT_FALSE(IsApplyEnabled());

  // Selecting the other player applies this field first, then shows its own.
  SetWindowTextA(field, "*.wav");
  Pump();
  SelectListRow(list, 1);
  Pump();
  EXPECT_EQ(WindowTextOf(field), "*.mp3");
  ASSERT_TRUE(stored.Load(GetSettingsRoot(), GetSettingsPath().c_str(), "PlayerPreference"));
  // Still two records: *.mp3 lost the wave player's key but keeps the other player's, so it is not
  // removed.
  ASSERT_EQ(stored.GetCount(), 2);
  EXPECT_EQ(stored.Get(0)->Find("wavkey"), -1);

  // Emptying a field removes the player from every record.
  SetWindowTextA(field, "");
  Pump();
  Click(COptionsWindow::kApplyButton);
  ASSERT_TRUE(stored.Load(GetSettingsRoot(), GetSettingsPath().c_str(), "PlayerPreference"));
  // The field belonged to the other player by now. Its key was the last one in *.mp3, so that
  // record goes and the wave player's *.wav is left.
  ASSERT_EQ(stored.GetCount(), 1);
  EXPECT_STREQ(stored.Get(0)->GetPattern().c_str(), "*.wav");
}

// Typing in this field outlives a page switch, unlike the check boxes of the General page. It can
// therefore be applied from another page, and only Apply makes the page go back to showing what is
// stored.
TEST_F(PlaybackPagesTest, PreferredForTypedBeforeAnotherPageIsShownIsKeptUntilApply) {
  players.AddPlayer(new playbacktest::StubPlayer("Wave player", "wavkey"));
  CObjectPreferenceManager& preferences = players.GetPlayerPreferences();
  preferences.RemoveAll();
  preferences.Add("*.ogg")->AddKey("wavkey");
  Open();
  Click(3);
  auto* page = static_cast<CPlayerOptionsPage*>(options.GetPage(3));
  HWND field = page->GetPreferredForEdit();
  SelectListRow(page->GetModuleList().GetListHandle(), 0);
  Pump();
  ASSERT_EQ(WindowTextOf(field), "*.ogg");
  SetWindowTextA(field, "*.ogg, *.flac");
  Pump();

  // The user looks at another page and comes back: the typing is still there.
  Click(2);
  Click(3);
  EXPECT_EQ(WindowTextOf(field), "*.ogg, *.flac");
  EXPECT_TRUE(IsApplyEnabled());
  // Applied from another page, it is what gets stored.
  Click(2);
  Click(COptionsWindow::kApplyButton);
  CObjectPreferenceManager stored;
  ASSERT_TRUE(stored.Load(GetSettingsRoot(), GetSettingsPath().c_str(), "PlayerPreference"));
  ASSERT_EQ(stored.GetCount(), 2);
  // *.ogg already had a record and keeps index 0, so the new pattern is found at 1.
  EXPECT_STREQ(stored.Get(1)->GetPattern().c_str(), "*.flac");
  // Once applied, the page shows what is stored again.
  Click(3);
  EXPECT_EQ(WindowTextOf(field), "*.ogg, *.flac");
  // Filling the field again from the stored records must not count as a change.
  EXPECT_FALSE(IsApplyEnabled());
}

// Uses no fixture, because the splitting is a static function that needs neither a window nor a
// player.
TEST(PlayerOptionsPageFields, PatternsAreSplitTrimmedAndLowered) {
  EXPECT_EQ(CPlayerOptionsPage::SplitPatterns(" *.MP3 ,*.wav,,"), (std::vector<std::string>{"*.mp3", "*.wav"}));
  EXPECT_EQ(CPlayerOptionsPage::SplitPatterns(""), std::vector<std::string>{});
  // Lowering comes before the comparison, so "A" turns into a second "a" and is dropped. The tab
  // is trimmed like a space.
  EXPECT_EQ(CPlayerOptionsPage::SplitPatterns("a,\tA ,b"), (std::vector<std::string>{"a", "b"}));
}

TEST_F(PlaybackPagesTest, ActivateMakesTheSelectedVisualizerCurrentAndStoresItAtOnce) {
  visualizers.AddVisualizer(new PageVisualizer("Scope"));
  visualizers.AddVisualizer(new PageVisualizer("Bars"));
  Open();
  Click(4);
  auto* page = static_cast<CVisualizerOptionsPage*>(options.GetPage(4));
  HWND list = page->GetModuleList().GetListHandle();
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
  // Activate needs a selected row, so it is disabled until one is picked.
  EXPECT_TRUE(page->GetActivateButton()->IsDisabled()) << "nothing selected";
  SelectListRow(list, 1);
  Pump();
  ASSERT_FALSE(page->GetActivateButton()->IsDisabled());
  // The button's id is an offset in the page's range, which for page 4 starts at (4 + 2) * 1024 =
  // 6144.
  Click(page->GetIdBase() + CCurrentObjectOptionsPage::kActivateId);
  EXPECT_EQ(visualizers.GetCurrentVisualizerIndex(), 1);
  EXPECT_EQ(StoredString("CurrentVisualizer"), "Bars") << "before any Apply";
  EXPECT_EQ(page->GetCurrentNameLabel()->GetText(), "Bars");
  // Activate has already stored its choice, so nothing is left for Apply to do.
  EXPECT_FALSE(IsApplyEnabled());
}

TEST_F(PlaybackPagesTest, ViewerListsShowTheStoredModesAndApplyWritesTheChosenOnes) {
  CControlWindowSystem& viewer = controlWindows;
  {
    HKEY key = nullptr;
    ASSERT_TRUE(OpenSettingsKey(KEY_SET_VALUE, &key));
    SetRegistryDWord(key, "ControlWindowMode", 1);
    SetRegistryDWord(key, "PlayerModeOverride", 1);
    RegCloseKey(key);
  }
  // The values were written straight to the key, so the system has to read them before the page
  // asks it for the modes.
  viewer.LoadSettings();
  Open();
  Click(5);
  auto* page = static_cast<CControlWindowOptionsPage*>(options.GetPage(5));
  HWND normal = page->GetNormalCombo();
  HWND mini = page->GetMiniCombo();
  ASSERT_TRUE(IsWindowVisible(normal));
  const char* normalEntries[] = {"Players and visualizers (default)", "Visualizers", "Players",
                                 "Deactivate, allow movies/images", "Deactivate"};
  const char* miniEntries[] = {"Players and visualizers", "Visualizers", "Players",
                               "Deactivate, allow movies/images (default)", "Deactivate"};
  ASSERT_EQ(SendMessageA(normal, CB_GETCOUNT, 0, 0), 5);
  ASSERT_EQ(SendMessageA(mini, CB_GETCOUNT, 0, 0), 5);
  for (int entry = 0; entry < 5; ++entry) {
    EXPECT_EQ(ComboEntryText(normal, entry), normalEntries[entry]);
    EXPECT_EQ(ComboEntryText(mini, entry), miniEntries[entry]);
  }
  EXPECT_EQ(ComboSelection(normal), 2) << "mode 1 shows Players";
  EXPECT_EQ(ComboSelection(mini), 3) << "the mini default: off, players may take over";
  EXPECT_FALSE(IsApplyEnabled()) << "the page's own selection is no change";

  Choose(normal, 1);
  EXPECT_TRUE(IsApplyEnabled());
  Click(COptionsWindow::kApplyButton);
  // Entry 1 means mode 2 with the override off, so applying it also clears the override that was
  // stored as 1.
  EXPECT_EQ(viewer.GetModeFor(0), 2);
  EXPECT_FALSE(viewer.GetPlayerModeOverrideFor(0));

  // "Players" leaves the override as it was.
  Choose(normal, 2);
  Click(COptionsWindow::kApplyButton);
  // Entry 2 stands for mode 1 whatever the override is. The override is therefore still off from
  // the Apply before, not turned back on.
  EXPECT_EQ(viewer.GetModeFor(0), 1);
  EXPECT_FALSE(viewer.GetPlayerModeOverrideFor(0));

  // A change made elsewhere reaches the shown page.
  viewer.SetModeFor(2, 2);
  options.UpdateViewerPage();
  // The mini list moves from entry 3, mode 0 with the override, to entry 0, mode 2 with the
  // override: the mode alone has changed.
  EXPECT_EQ(ComboSelection(mini), 0);
  EXPECT_FALSE(IsApplyEnabled());

  // Modes 2 and 0 each have two entries, told apart by the override, while mode 1 has one entry
  // for both. A mode outside these, such as 7, shows as the last entry, "Deactivate".
  const struct {
    int mode;
    bool override;
    int entry;
  } rules[] = {{2, true, 0}, {2, false, 1}, {1, true, 2}, {1, false, 2}, {0, true, 3}, {0, false, 4}, {7, false, 4}};
  for (const auto& rule : rules)
    EXPECT_EQ(CControlWindowOptionsPage::EntryFor(rule.mode, rule.override), rule.entry) << rule.mode << rule.override;
}

}  // namespace
}  // namespace optionstest
