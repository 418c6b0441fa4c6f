// Kilnar's main dialog: what it shows of the recorder, the disc and the
// playlist after its polls, and how the Kilnar button follows the sizes.
#include <twlwin/registry.h>

#include <cstdlib>

#include "kilnar/dialog/DialogOnRecorder.h"

namespace kilnartest {
namespace {

// A playlist of two files of the given sizes.
void TwoFiles(DialogOnRecorder& place, size_t first, size_t second) {
  place.WritePlaylist({place.AddMedia("a.mp3", first, 1), place.AddMedia("b.mp3", second, 2)});
}

TEST(BurnerDlgTest, FirstPollShowsRecorderDiscAndPlaylist) {
  DialogOnRecorder place;
  TwoFiles(place, 1000000, 2000000);
  ASSERT_TRUE(place.OpenWithPlaylist());
  place.Poll();
  auto shown = place.Shown();
  ExpectFirstPoll(shown);
  EXPECT_EQ(shown[1001].text, "1x");
  EXPECT_EQ(shown[1017].flags, "eh");
  place.Click(1002);
  place.Click(1018);
  shown = place.Shown();
  EXPECT_EQ(shown[1002].flags, "e");
  EXPECT_EQ(shown[1018].flags, "e");
  EXPECT_EQ(shown[1014].text, "2 MB");
}

// The button needs more than 2 MB and room for them; the installers'
// allowance is part of the size while their box is checked.
TEST(BurnerDlgTest, KilnarButtonFollowsThePlaylistSize) {
  struct Case {
    const char* why;
    size_t bytes;
    bool installers;
    const char* flags;
  };
  const Case cases[] = {
      {"exactly 2 MB is too little", 2097152, false, "d"},
      {"one byte more is enough", 2097153, false, "e"},
      {"the installers' 2 MB count", 1, true, "e"},
  };
  for (const Case& c : cases) {
    DialogOnRecorder place;
    place.WritePlaylist({place.AddMedia("a.mp3", c.bytes, 3)});
    ASSERT_TRUE(place.OpenWithPlaylist());
    if (!c.installers) place.Click(1018);
    place.Poll();
    EXPECT_EQ(place.Shown()[1015].flags, c.flags) << c.why;
  }
}

// Without a playlist object (no -p, a kind of file none of the seven, a
// native playlist cut short) the album is empty: nothing to burn.
TEST(BurnerDlgTest, MissingOrBrokenPlaylistIsAnEmptyAlbum) {
  struct Case {
    const char* why;
    const char* commandLine;  // %s: the playlist's path
    bool cut;
  };
  const Case cases[] = {
      {"no -p value", "-n \"Rock\" -p", false},
      {"an extension of no playlist kind", "-n \"Rock\" -p \"%s.txt\"", false},
      {"a native playlist cut short", "-n \"Rock\" -p \"%s\"", true},
  };
  for (const Case& c : cases) {
    DialogOnRecorder place;
    TwoFiles(place, 2000000, 2000000);
    if (c.cut) twltest::WriteFile(place.playlist, twltest::ReadFile(place.playlist).substr(0, 44));
    twltest::WriteFile(place.playlist + ".txt", "a.mp3\n");
    std::string commandLine = c.commandLine;
    if (const size_t at = commandLine.find("%s"); at != std::string::npos) commandLine.replace(at, 2, place.playlist);
    ASSERT_TRUE(place.Open(commandLine)) << c.why;
    place.Click(1018);
    place.Poll();
    const auto shown = place.Shown();
    EXPECT_EQ(shown.at(1013).text, "0") << c.why;
    EXPECT_EQ(shown.at(1014).text, "0 KB") << c.why;
    EXPECT_EQ(shown.at(1015).flags, "d") << c.why;
  }
}

TEST(BurnerDlgTest, HalfTheBarIs350Megabytes) {
  setenv("TWL_RECORDER_MEDIUM", "cdr:179402", 1);
  DialogOnRecorder place;
  TwoFiles(place, 2000000, 2000000);
  ASSERT_TRUE(place.OpenWithPlaylist());
  place.Poll();
  const auto shown = place.Shown();
  EXPECT_EQ(shown.at(1012).text, "Freier Platz: 350 MB");
  EXPECT_EQ(shown.at(1003).text, "50");
}

TEST(BurnerDlgTest, StoredSpeedTheRecorderLacksSelectsItsLast) {
  DialogOnRecorder place;
  TwoFiles(place, 2000000, 2000000);
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Velbrook\\Velbrook Kilnar! Add-On\\Recorder", 0, nullptr, 0,
                            KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const DWORD speed = 99;
  RegSetValueExA(key, "Speed", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&speed), sizeof speed);
  RegCloseKey(key);
  ASSERT_TRUE(place.OpenWithPlaylist());
  HWND speeds = place.Control(1001);
  const LRESULT count = SendMessageA(speeds, CB_GETCOUNT, 0, 0);
  ASSERT_GT(count, 1);
  EXPECT_EQ(SendMessageA(speeds, CB_GETCURSEL, 0, 0), count - 1);
}

// The disc ejected: the next poll disables the button and says so; the
// tray loaded again brings the label and the free space again.
TEST(BurnerDlgTest, DiscRemovedDisablesTheButtonAtTheNextPoll) {
  DialogOnRecorder place;
  TwoFiles(place, 2000000, 2000000);
  ASSERT_TRUE(place.OpenWithPlaylist());
  place.Poll();
  ASSERT_EQ(place.Shown()[1015].flags, "e");
  place.Click(1009);
  place.Poll();
  auto shown = place.Shown();
  EXPECT_EQ(shown[1015].flags, "d");
  EXPECT_EQ(shown[1012].text, "Keine CD im Laufwerk");
  EXPECT_EQ(shown[1003].text, "0");
  place.Click(1010);
  place.Poll();
  shown = place.Shown();
  EXPECT_EQ(shown[1015].flags, "e");
  EXPECT_EQ(shown[1012].text.rfind("Freier Platz: ", 0), 0u);
  EXPECT_EQ(shown[1008].text, "Rock");
}

// Closing while idle deletes the copy the player wrote for the burner in
// the temporary folder, and never a playlist of the user's named by hand.
TEST(BurnerDlgTest, ClosingWhileIdleDeletesOnlyThePlayersCopy) {
  struct Row {
    const char* why;
    std::string path;
    bool deleted;
  };
  const std::string temporary = std::getenv("TMPDIR");
  DialogOnRecorder place;
  TwoFiles(place, 2000000, 2000000);
  const Row rows[] = {
      {"the player's copy", temporary + "/TWLTmp0007.p4u", true},
      {"the player's copy, a longer count", temporary + "/TWLTmp12345.p4u", true},
      {"a user's native playlist", place.folder + "/mine.p4u", false},
      {"a user's M3U", place.folder + "/mine.m3u", false},
      {"a copy's name outside the temporary folder", place.folder + "/TWLTmp0007.p4u", false},
      {"another name in the temporary folder", temporary + "/mine.p4u", false},
      {"a copy's name with more after it", temporary + "/TWLTmp0007x.p4u", false},
  };
  const std::string bytes = twltest::ReadFile(place.playlist);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    twltest::WriteFile(row.path, bytes);
    ASSERT_TRUE(place.Open("-n \"Mine\" -p \"" + row.path + "\""));
    place.Click(2);
    EXPECT_FALSE(IsWindowVisible(place.dialog->m_hWnd));
    EXPECT_EQ(FileSize(row.path) == -1, row.deleted);
  }
}

TEST(BurnerDlgTest, WithoutNameTheFolderIsTheFirstFreeAlbum) {
  DialogOnRecorder place;
  TwoFiles(place, 2000000, 2000000);
  ASSERT_TRUE(place.Open("-p \"" + place.playlist + "\""));
  EXPECT_EQ(place.Shown()[1008].text, "Album 01");
}

}  // namespace
}  // namespace kilnartest
