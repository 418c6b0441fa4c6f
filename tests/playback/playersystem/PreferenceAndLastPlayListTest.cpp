// The player preferences applied to a file's candidates, and the last
// playlist loaded by Init and saved by Exit.
#include <gtest/gtest.h>

#include "PlayerSystemFixture.h"
#include "foundation/filesystem/FileSystem.h"
#include "playback/playlist/PlayListFileEntry.h"
#include "support/TestPaths.h"

namespace playertest {
namespace {

// Every player refuses, so the log lists the candidates in the order they
// were tried. Their answers alone put them in the order R, P, Q.
TEST_F(PlayerSystemTest, PreferredPlayersMoveToTheFrontTheLastAddedFirst) {
  // The priorities fall from R to Q, so the first Play shows the order without any preference, and
  // whatever changes in the second comes from the records added between them.
  const struct {
    const char* name;
    DWORD priority;
  } players[] = {{"R", 250}, {"P", 200}, {"Q", 150}};
  for (const auto& player : players) AddPlayer(player.name, Willing(player.priority))->playResult = false;
  // The extension is in capitals while the pattern added below is "*.mp3", so the record applies
  // only if patterns match without case.
  const char* url = "/m/X.MP3";
  system.AddUrls(nullptr, -1, &url, 1);
  EXPECT_FALSE(system.Play(false));
  EXPECT_NE(log.Text().find("R - refused\nP - refused\nQ - refused\n"), std::string::npos) << log.Text();

  // The outcome is as if the keys were taken in turn and each moved its player to the front: R, P,
  // Q becomes P, R, Q after "p", then Q, P, R after "Q". "Gone" finds no player and changes
  // nothing.
  CObjectPreference* mp3 = system.GetPlayerPreferences().Add("*.mp3");
  mp3->AddKey("p");  // players are found by key without case
  mp3->AddKey("Q");
  mp3->AddKey("Gone");  // no such player
  // This pattern covers the file as well. If its record were applied too, R would be moved to the
  // front again and the order expected below would not hold.
  system.GetPlayerPreferences().Add("*")->AddKey("R");  // only the first matching record counts
  log.Clear();
  EXPECT_FALSE(system.Play(false));
  EXPECT_NE(log.Text().find("Q - refused\nP - refused\nR - refused\n"), std::string::npos) << log.Text();
}

TEST_F(PlayerSystemTest, APreferenceMatchesOnlyTheURLItsPatternCovers) {
  const struct {
    const char* why;
    const char* pattern;
    bool reorders;
  } rows[] = {
      {"an extension pattern matches", "*.mp3", true},
      {"the extension alone matches no longer URL", "mp3", false},
      {"? takes one character", "*.mp?", true},
      {"a pattern for another type", "*.ogg", false},
  };
  // Both players give the same answer, and First is tried before Second when no preference
  // applies. A row whose pattern does not match must therefore show this order unchanged.
  TestPlayer* first = AddPlayer("First");
  TestPlayer* second = AddPlayer("Second");
  first->playResult = false;
  second->playResult = false;
  AddFiles({"a"});
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    // The first matching record wins, so a record left from an earlier row, such as "*.mp3", would
    // hide the pattern under test.
    system.GetPlayerPreferences().RemoveAll();
    system.GetPlayerPreferences().Add(row.pattern)->AddKey("Second");
    // The check searches the whole log text, so the order logged for an earlier row has to be gone
    // first.
    log.Clear();
    system.Play(false);
    const std::string expected = row.reorders ? "Second - refused\nFirst - refused\n" : "First - refused\nSecond - refused\n";
    EXPECT_NE(log.Text().find(expected), std::string::npos) << log.Text();
  }
}

// Patterns are tried in the order they were added, which is why the catch-all "*" has to come
// after "*.MP3": added first, it would take the mp3 file as well. The pattern matches the URL
// without case, unlike the keys.
TEST(ObjectPreferenceManager, TheFirstMatchingRecordWinsAndKeysCompareWithCase) {
  CObjectPreferenceManager manager;
  CObjectPreference* first = manager.Add("*.MP3");
  CObjectPreference* second = manager.Add("*");
  first->AddKey("Player<1>");
  EXPECT_EQ(manager.Find("file:///m/a.mp3"), first);
  EXPECT_EQ(manager.Find("file:///m/a.ogg"), second);
  EXPECT_EQ(manager.GetCount(), 2);
  // Find answers the index of the key, or -1. It compares exactly, so finding a player for a key
  // written in another case is the work of the player system and not of the record.
  EXPECT_EQ(first->Find("Player<1>"), 0);
  EXPECT_EQ(first->Find("player<1>"), -1);
  EXPECT_EQ(first->GetName(0), "Player<1>");
  // An index past the last key gives an empty name instead of failing.
  EXPECT_EQ(first->GetName(1), "");
  manager.RemoveAll();
  EXPECT_EQ(manager.Find("file:///m/a.mp3"), nullptr);
}

class LastPlayListTest : public PlayerSystemTest {
 protected:
  void SetUp() override {
    // The trailing slash is needed because the file name is appended to the folder as it stands.
    folder = twltest::MakeTempDir("program") + "/";
    PlayerSystemTest::SetUp();
  }
  // A second system, as the next run of the program.
  struct Run {
    // The folder has to be known before Init, which loads from it, and still be set at Exit, which
    // saves to it. Setting it here, once the members exist, covers both for each run.
    explicit Run(const std::string& folder) { system.SetLastPlayListFolder(folder.c_str()); }
    CFileInfoDataBase files;
    CFolderInfoDataBase folders;
    CFileSystem disk;
    // The system is built with references to the three members above it. Declared last, it is
    // constructed after them and destroyed before them.
    CPlayerSystem system{disk, files, folders};
  };
  std::vector<std::string> Urls(CPlayerSystem& of) {
    std::vector<std::string> urls;
    for (INT i = 0; i < of.GetPlayList().GetCount(); ++i) urls.push_back(of.GetPlayList().GetEntry(i)->GetURL());
    return urls;
  }
  std::string folder;
};

TEST_F(LastPlayListTest, ThePlaylistOfOneRunComesBackInTheNext) {
  {
    // The inner block ends the first run completely, so the second can only get the list from the
    // saved file.
    Run first(folder);
    first.system.Init(nullptr);
    const char* texts[] = {"/x/a.wav", "/x/b.wav"};
    first.system.AddUrls(nullptr, -1, texts, 2);
    first.system.SetLoop(true);
    log.Clear();
    first.system.Exit();
    EXPECT_EQ(log.Text(), "saving last playlist...done\n");
  }
  Run second(folder);
  log.Clear();
  second.system.Init(nullptr);
  // The log is compared as one text, although Init writes it in several entries; the next test
  // looks at them one by one.
  EXPECT_EQ(log.Text(), "-------- initializing players --------\nloading last playlist...done\n");
  EXPECT_EQ(Urls(second.system), (std::vector<std::string>{"file:///x/a.wav", "file:///x/b.wav"}));
  EXPECT_TRUE(second.system.GetLoop());
  EXPECT_EQ(second.system.GetPlayList().GetName(), "") << "the last playlist has no name of its own";
  EXPECT_EQ(second.system.GetCurrentEntryNumber(), 0);
  second.system.SetLastPlayListFolder("");
  second.system.Exit();
}

TEST_F(LastPlayListTest, AMissingOrBrokenFileLeavesTheListEmpty) {
  Run missing(folder);
  log.Clear();
  missing.system.Init(nullptr);
  const auto entries = log.Entries();
  // The first entry is the line about initializing players. A missing file is no error, so its
  // message stays in category 0, unlike that of a broken file.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[1].text, "loading last playlist...");
  EXPECT_EQ(entries[2].text, "file doesn't exist\n");
  EXPECT_EQ(entries[2].category, 0u);
  missing.system.SetLastPlayListFolder("");
  missing.system.Exit();

  const std::string unreadable = "not a playlist at all, but long enough to be read";
  // The file has to be written after the first system has exited and before the next one's Init,
  // which is where it is read.
  twltest::WriteFile(folder + "LastPlayList.p4u", unreadable);
  Run broken(folder);
  log.Clear();
  broken.system.Init(nullptr);
  const auto logged = log.Entries();
  ASSERT_EQ(logged.size(), 4u);
  EXPECT_EQ(logged[2].category, 0x100u);
  EXPECT_EQ(logged[2].text, "PlayList Error : The file is not a valid playlist\n");
  EXPECT_EQ(logged[3].category, 0u);
  EXPECT_EQ(logged[3].text, "the unread file was kept as " + folder + "LastPlayList.p4u.bad\n");
  // The copy holds the same bytes that could not be read, so the content survives even though Exit
  // writes a playlist under the original name.
  EXPECT_EQ(twltest::ReadFile(folder + "LastPlayList.p4u.bad"), unreadable) << "kept before the exit saves";
  EXPECT_EQ(broken.system.GetPlayList().GetCount(), 0);
  broken.system.SetLastPlayListFolder("");
  broken.system.Exit();
}

TEST_F(LastPlayListTest, ACommandLineWithFilesLeavesTheFileUnreadAndOverwritesItAtExit) {
  {
    Run first(folder);
    first.system.Init(nullptr);
    const char* old = "/x/old.wav";
    first.system.AddUrls(nullptr, -1, &old, 1);
    first.system.Exit();
  }
  Run second(folder);
  // This has to come before Init, since loading happens there. It turns off only the loading: the
  // Exit below still saves.
  second.system.SetLoadLastPlayList(false);
  log.Clear();
  second.system.Init(nullptr);
  EXPECT_EQ(log.Text().find("loading last playlist"), std::string::npos);
  EXPECT_EQ(second.system.GetPlayList().GetCount(), 0);
  const char* given = "/x/new.wav";
  second.system.AddUrls(nullptr, -1, &given, 1);
  second.system.Exit();

  Run third(folder);
  third.system.Init(nullptr);
  // The old entry is gone, which shows that the second run replaced the saved list and did not add
  // to it.
  EXPECT_EQ(Urls(third.system), std::vector<std::string>{"file:///x/new.wav"});
  third.system.SetLastPlayListFolder("");
  third.system.Exit();
}

}  // namespace
}  // namespace playertest
