// Editing the current playlist: entries made from texts, and insertions,
// removals, moves, expansions and replacements that keep the play order,
// the current entry and the file identification consistent.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "PlayerSystemFixture.h"
#include "playback/playlist/PlayListFileEntry.h"
#include "playback/playlist/PlayListFolderEntry.h"

namespace playertest {
namespace {

// A folder content enumeration that is busy until told otherwise.
class BusyEnumeration : public CPlayerFolderEnumeration {
 public:
  bool IsIdle() override { return idle; }
  // Only notes the folder and lists nothing, so a test has to fill the folder and report the end
  // of the listing through OnFolderEnumerationDone itself.
  void AddFolderEntry(CPlayListFolderEntry* entry) override { added.push_back(entry); }
  void RemoveFolderEntry(CPlayListFolderEntry* entry, bool) override { withdrawn.push_back(entry); }
  bool idle = false;
  std::vector<CPlayListFolderEntry*> added;
  std::vector<CPlayListFolderEntry*> withdrawn;
};

class EditingTest : public PlayerSystemTest {
 protected:
  // A folder entry holding files "/m/NAME/FILE.mp3".
  CPlayListFolderEntry* MakeFolder(const std::string& name, const std::vector<std::string>& fileNames) {
    // The caller has to put the folder into a playlist; none of the tests deletes it.
    auto* folder = new CPlayListFolderEntry(folders.Get(("file:///m/" + name).c_str()));
    for (const auto& file : fileNames)
      folder->GetContents().Insert(
          new CPlayListFileEntry(files.Get(("file:///m/" + name + "/" + file + ".mp3").c_str()), 100), -1);
    return folder;
  }
  std::string CurrentUrl() {
    CPlayListFileEntry* entry = system.GetCurrentEntry();
    return entry ? entry->GetURL() : "";
  }
  // Empty when the play order, position and current entry agree with the
  // tree; else what is wrong.
  std::string CheckConsistency() {
    // Three numberings meet here: the play order maps a position to a file number, file numbers
    // count the files through all folders in display order, and GetCounts()[1] is how many files
    // there are.
    const CPlayOrder& order = system.GetPlayOrder();
    const INT files = system.GetPlayList().GetCounts()[1];
    if (order.GetCount() != files) return "order holds " + std::to_string(order.GetCount()) + " of " + std::to_string(files);
    // Sorts a copy, as the order itself is needed below. A permutation sorts to 0, 1, 2 and so on,
    // so a doubled number such as in 0, 0, 2 shows up at index 1.
    std::vector<DWORD> sorted = order.GetFiles();
    std::sort(sorted.begin(), sorted.end());
    for (INT i = 0; i < files; ++i)
      if (sorted[static_cast<size_t>(i)] != static_cast<DWORD>(i)) return "not a permutation";
    if (!system.GetShuffle())
      for (INT i = 0; i < files; ++i)
        if (order.GetFile(i) != i) return "not the identity without shuffle";
    const INT position = system.GetPlayPosition();
    const INT current = system.GetCurrentEntryNumber();
    // Both are negative when there is no current entry; one without the other would mean that an
    // edit updated only half of the state.
    if ((position < 0) != (current < 0)) return "position and entry disagree about having one";
    if (position >= 0 && order.GetFile(position) != current) return "the position names another file";
    return "";
  }

  // Not connected by default: a test that wants a busy listing passes it to Connect and must
  // disconnect it before it ends.
  BusyEnumeration enumeration;
};

// A slash or backslash at the end makes a folder, except for the bare root. A playlist extension
// in either case makes a playlist folder, unless a "<" follows, which is cut off and leaves a
// plain file. The empty text is skipped, so 11 texts give 10 entries.
TEST_F(EditingTest, TextsBecomeEntries) {
  const char* texts[] = {"/home/u/Music/", "/l/a.m3u", "/l/a.m3u<", "http://host/a.mp3", "", "file:///l/B.PLS",
                         "relative/x.wpl", "C:/x.mp3", "/", "/l/song.flac", "/l/Deep\\"};
  const struct {
    bool folder;
    const char* url;
  } expected[] = {
      {true, "file:///home/u/Music"}, {true, "playlist:///l/a.m3u"}, {false, "file:///l/a.m3u"},
      {false, "http://host/a.mp3"},   {true, "playlist:///l/B.PLS"}, {true, "playlist://relative/x.wpl"},
      {false, "file://C:/x.mp3"},     {false, "file:///"},           {false, "file:///l/song.flac"},
      {true, "file:///l/Deep"},
  };
  const INT count = static_cast<INT>(std::size(texts));
  // Filled with a non-null dummy, so that the null expected in the last place must have been
  // written by AddUrls.
  std::vector<CPlayListEntry*> made(std::size(texts), reinterpret_cast<CPlayListEntry*>(1));
  EXPECT_EQ(system.AddUrls(nullptr, -1, texts, count, made.data()), 0);
  ASSERT_EQ(system.GetPlayList().GetCount(), static_cast<INT>(std::size(expected)));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].url);
    CPlayListEntry* entry = system.GetPlayList().GetEntry(static_cast<INT>(i));
    EXPECT_EQ(entry->IsFolder(), expected[i].folder);
    EXPECT_STREQ(entry->GetURL(), expected[i].url);
    // The made entries are packed without a gap: the text at index 4 is skipped, so made[4]
    // belongs to the text at index 5.
    EXPECT_EQ(made[i], entry);
    if (!entry->IsFolder()) {
      EXPECT_EQ(static_cast<CPlayListFileEntry*>(entry)->GetVolume(), 100);
    }
  }
  EXPECT_EQ(made.back(), nullptr) << "the skipped text's place at the end";
  // Index 0 inserts in front of what is there, whereas -1 appends.
  EXPECT_EQ(system.AddUrls(nullptr, 0, texts + 3, 1), 0);
  EXPECT_STREQ(system.GetPlayList().GetEntry(0)->GetURL(), "http://host/a.mp3");
  EXPECT_EQ(system.AddUrls(nullptr, -1, texts + 4, 1), -1) << "nothing to add";
}

// Inserting into an empty list makes its first file current without playing it. Only a
// StartPlayback that found no file yet, while folders were still being listed, leaves a pending
// wish which the next file fulfils.
TEST_F(EditingTest, TheFirstInsertionSelectsAFileAndPlaysOnlyWhenAsked) {
  TestPlayer* player = AddPlayer("Only");
  AddFiles({"a", "b"});
  EXPECT_EQ(CurrentUrl(), UrlOf("a"));
  EXPECT_TRUE(player->played.empty());
  EXPECT_EQ(identifier.added.size(), 2u);

  system.RemoveAllEntries();
  system.Connect({.identifier = &identifier, .folderEnumeration = &enumeration});
  EXPECT_TRUE(system.StartPlayback()) << "the folders are still being listed";
  EXPECT_TRUE(system.IsPlayPending());
  AddFiles({"c"});
  EXPECT_EQ(player->played, std::vector<std::string>{UrlOf("c")});
  EXPECT_FALSE(system.IsPlayPending());

  system.RemoveAllEntries();
  EXPECT_TRUE(system.StartPlayback());
  // Set only after StartPlayback, which needs a busy enumeration to leave playback pending. With
  // the listing idle and no file found, the report below has to drop the wish, or a file added
  // much later would start playing.
  enumeration.idle = true;
  auto* folder = MakeFolder("F", {});
  system.InsertEntries(nullptr, -1, reinterpret_cast<CPlayListEntry* const*>(&folder), 1);
  system.OnFolderEnumerationDone(folder);
  EXPECT_FALSE(system.IsPlayPending()) << "the listings ended without a file";
  // The enumeration is a member of this derived fixture and is destroyed before the base's
  // members, so the system must let go of it first. Left out of the braces, it takes its default.
  system.Connect({.identifier = &identifier});
}

// The successor is looked up in the play order: the next entry that is not being removed, else the
// one before, else none. Each step below goes on with the list the previous one left.
TEST_F(EditingTest, RemovingThePlayingEntryGoesOnWithTheNext) {
  TestPlayer* player = AddPlayer("Only");
  AddFiles({"a", "b", "c", "d"});
  system.SetCurrentEntry(1);
  ASSERT_TRUE(system.Play(true));
  CPlayListEntry* b = system.GetPlayList().GetEntry(1);
  system.RemoveEntries(&b, 1);
  EXPECT_EQ(CurrentUrl(), UrlOf("c"));
  EXPECT_TRUE(system.IsPlaying());
  EXPECT_EQ(player->played.back(), UrlOf("c"));
  EXPECT_EQ(CheckConsistency(), "");

  // The last of the order: the one before.
  system.SetCurrentEntry(2);
  CPlayListEntry* d = system.GetPlayList().GetEntry(2);
  system.RemoveEntries(&d, 1);
  EXPECT_EQ(CurrentUrl(), UrlOf("c"));
  EXPECT_EQ(player->played.back(), UrlOf("c"));

  // The current one together with the next: passed over.
  system.AddUrls(nullptr, -1, std::vector<const char*>{"/m/e.mp3", "/m/f.mp3"}.data(), 2);
  // The list is now a, c, e, f. Removing a and c together must not stop at c, which is next in the
  // order but also goes.
  system.SetCurrentEntry(0);
  CPlayListEntry* both[] = {system.GetPlayList().GetEntry(0), system.GetPlayList().GetEntry(1)};
  system.RemoveEntries(both, 2);
  EXPECT_EQ(CurrentUrl(), UrlOf("e"));

  // Everything: no current entry, stopped.
  std::vector<CPlayListEntry*> all;
  // The pointers are collected first, because the list must not change while it is walked by
  // index.
  for (INT i = 0; i < system.GetPlayList().GetCount(); ++i) all.push_back(system.GetPlayList().GetEntry(i));
  system.RemoveEntries(all.data(), static_cast<INT>(all.size()));
  EXPECT_EQ(system.GetCurrentEntryNumber(), -1);
  EXPECT_FALSE(system.IsPlaying());
  // Six files were added in all, and they went in steps of 1, 1, 2 and 2.
  EXPECT_EQ(identifier.added.size(), identifier.removed.size()) << "every record withdrawn";
}

// The files are numbered a 0, x 1, y 2, z 3, b 4, c 5. Behind b, the folder's files become 2 to 4
// and b becomes 1. The three names cover a file that moves along (2 to 3), one that is passed over
// (4 to 1) and one that stays at 0.
TEST_F(EditingTest, MovingAFolderBehindALaterFileKeepsTheCurrentEntry) {
  for (bool shuffle : {false, true}) {
    SCOPED_TRACE(shuffle ? "shuffled" : "in order");
    system.RemoveAllEntries();
    system.SetShuffle(shuffle);
    AddFiles({"a"});
    CPlayListEntry* folder = MakeFolder("F", {"x", "y", "z"});
    system.InsertEntries(nullptr, -1, &folder, 1);
    AddFiles({"b", "c"});
    for (const std::string& name : {std::string("F/y"), std::string("b"), std::string("a")}) {
      SCOPED_TRACE(name);
      const std::string url = UrlOf(name);
      // Searches by URL in display order, which is how SetCurrentEntry numbers files even when the
      // play order is shuffled.
      INT file = 0;
      while (system.GetPlayList().FindEntry(1, file)->GetURL() != url) ++file;
      system.SetCurrentEntry(file);
      // The target is an index from before the move: 3 is c, and the folder lands in front of it.
      system.MoveEntry(nullptr, 1, 3);  // the folder goes behind b
      EXPECT_EQ(CurrentUrl(), url);
      EXPECT_EQ(CheckConsistency(), "");
      system.MoveEntry(nullptr, 2, 1);  // and back
      EXPECT_EQ(CurrentUrl(), url);
      EXPECT_EQ(CheckConsistency(), "");
    }
  }
}

// The target, too, counts in the list before the move, and the entries keep the sequence of the
// index list, not of the playlist. For {3, 0} and target 2, d and then a go in front of c: b d a c
// e. Moving an entry to its own place changes nothing.
TEST_F(EditingTest, MoveEntriesPutsTheListedEntriesInOrderBeforeTheTarget) {
  const struct {
    std::vector<INT> indices;
    INT target;
    const char* result;
  } cases[] = {
      {{0, 2}, 5, "b d e a c "},
      {{4, 1}, 0, "e b a c d "},
      {{3, 0}, 2, "b d a c e "},
      {{1}, 1, "a b c d e "},
  };
  for (const auto& c : cases) {
    system.RemoveAllEntries();
    AddFiles({"a", "b", "c", "d", "e"});
    system.MoveEntries(nullptr, c.indices.data(), static_cast<INT>(c.indices.size()), c.target);
    std::string names;
    for (INT i = 0; i < system.GetPlayList().GetCount(); ++i) {
      const std::string url = system.GetPlayList().GetEntry(i)->GetURL();
      names += url.substr(10, url.size() - 14) + " ";
    }
    EXPECT_EQ(names, c.result) << c.target;
    EXPECT_EQ(CheckConsistency(), "");
  }
}

// Random edits from a seed: after each one the play order is a permutation
// of the files (the identity without shuffle), the position names the
// current entry, and the current entry still names its file unless it was
// removed.
TEST_F(EditingTest, RandomEditsKeepTheOrderAndTheCurrentEntry) {
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    // A generator seeded per round lets a failure be repeated from the seed in the trace.
    CRandom15 dice(seed);
    system.RemoveAllEntries();
    system.SetShuffle(seed % 2 == 0);
    // Numbers every file and folder made in this round, so that no URL comes twice and comparing
    // URLs really identifies the current entry.
    int made = 0;
    for (int step = 0; step < 60; ++step) {
      CPlayList& list = system.GetPlayList();
      const std::string before = CurrentUrl();
      bool currentMayGo = false;
      const int action = dice.Next() % 6;
      // An empty list always gets files, since the branches for moving and expanding take a
      // remainder by the entry count, which must not be 0.
      if (action <= 1 || list.GetCount() == 0) {
        std::vector<std::string> paths;
        for (int n = dice.Next() % 4; n >= 0; --n) paths.push_back("/m/r" + std::to_string(made++) + ".mp3");
        // Filled only once all paths are there: a growing vector moves its strings, which can
        // leave earlier c_str pointers dangling.
        std::vector<const char*> texts;
        for (const auto& path : paths) texts.push_back(path.c_str());
        // The remainder by count + 1 includes the place behind the last entry.
        system.AddUrls(nullptr, dice.Next() % (list.GetCount() + 1), texts.data(), static_cast<INT>(texts.size()));
      } else if (action == 2) {
        CPlayListEntry* folder = MakeFolder("D" + std::to_string(made++), {"1", "2", "3"});
        system.InsertEntries(nullptr, dice.Next() % (list.GetCount() + 1), &folder, 1);
      } else if (action == 3) {
        // Takes about one entry in four and may stay empty, so a removal of nothing is covered as
        // well.
        std::vector<CPlayListEntry*> doomed;
        for (INT i = 0; i < list.GetCount(); ++i)
          if (dice.Next() % 4 == 0) doomed.push_back(list.GetEntry(i));
        // The current file may be among the doomed or lie in a doomed folder, so its URL is not
        // compared after this step.
        currentMayGo = true;
        system.RemoveEntries(doomed.data(), static_cast<INT>(doomed.size()));
      } else if (action == 4) {
        system.MoveEntry(nullptr, dice.Next() % list.GetCount(), dice.Next() % (list.GetCount() + 1));
      } else {
        const INT index = dice.Next() % list.GetCount();
        if (list.GetEntry(index)->IsFolder())
          system.ExpandFolderEntry(static_cast<CPlayListFolderEntry*>(list.GetEntry(index)), dice.Next() % 2, true);
      }
      // Fatal, because further steps on an inconsistent list would only bury the first failure.
      ASSERT_EQ(CheckConsistency(), "") << "step " << step << " action " << action;
      // With no current entry before the step, an insertion may select one, so there is nothing to
      // compare.
      if (!currentMayGo && !before.empty()) {
        ASSERT_EQ(CurrentUrl(), before) << "step " << step << " action " << action;
      }
    }
  }
  // Holds over all seeds together: what RemoveAllEntries clears at the start of a round must be
  // withdrawn from identification too, leaving just the files of the last round.
  EXPECT_EQ(identifier.added.size() - identifier.removed.size(),
            static_cast<size_t>(system.GetPlayList().GetCounts()[1]));
}

// Expanding replaces the folder by its contents, so a, F becomes a, x, y. Doing so during a
// listing would miss files still to come; the request is therefore remembered on the folder and
// carried out when the listing is reported done.
TEST_F(EditingTest, ExpandingAFolderThatIsStillListedWaitsForItsListing) {
  system.Connect({.identifier = &identifier, .folderEnumeration = &enumeration});
  AddFiles({"a"});
  CPlayListFolderEntry* folder = MakeFolder("F", {"x", "y"});
  system.InsertEntries(nullptr, -1, reinterpret_cast<CPlayListEntry* const*>(&folder), 1);
  EXPECT_EQ(enumeration.added, std::vector<CPlayListFolderEntry*>{folder});
  folder->AddRunningEnumeration();
  system.ExpandFolderEntry(folder, true, false);
  EXPECT_EQ(system.GetPlayList().GetCount(), 2) << "nothing visible changes";
  EXPECT_TRUE(folder->IsExpandPending());
  // The running count has to drop before the report, since the folder still counts as being listed
  // until then.
  folder->RemoveRunningEnumeration();
  system.OnFolderEnumerationDone(folder);
  ASSERT_EQ(system.GetPlayList().GetCount(), 3);
  EXPECT_STREQ(system.GetPlayList().GetEntry(2)->GetURL(), "file:///m/F/y.mp3");
  EXPECT_EQ(CheckConsistency(), "");
  system.Connect({.identifier = &identifier});
}

// The new list brings its own shuffle and loop switches, which the system takes over. Playback was
// running, so it starts again at position 0 of the new order.
TEST_F(EditingTest, ALoadedPlaylistReplacesTheCurrentOneWithItsSwitches) {
  TestPlayer* player = AddPlayer("Only");
  AddFiles({"old"});
  ASSERT_TRUE(system.Play(true));
  CPlayList loaded;
  for (int i = 0; i < 6; ++i)
    loaded.Insert(new CPlayListFileEntry(files.Get(("file:///n/" + std::to_string(i)).c_str()), 100), -1);
  // The entries went straight into the list, not through the system, so their numbers have to be
  // brought up to date by hand.
  loaded.Renumber();
  loaded.SetShuffle(true);
  loaded.SetLoop(true);
  system.SetPlayList(loaded);
  EXPECT_TRUE(system.GetShuffle());
  EXPECT_TRUE(system.GetLoop());
  EXPECT_EQ(system.GetPlayPosition(), 0);
  EXPECT_EQ(CheckConsistency(), "");
  EXPECT_TRUE(system.IsPlaying());
  // Compared with the current entry and not with a fixed name, because under shuffle the first
  // position may hold any of the six files.
  EXPECT_EQ(player->played.back(), CurrentUrl()) << "playback restarts in the new playlist";
  EXPECT_EQ(identifier.removed.size(), 1u);
  // One record for the old file and six for the loaded ones.
  EXPECT_EQ(identifier.added.size(), 7u);

  system.SetShuffle(false);
  // Carries the system's switches back into the playlist, which is where the next check reads
  // them.
  system.UpdatePlayListFlags();
  EXPECT_FALSE(system.GetPlayList().GetShuffle());
}

// A volume set on another entry stays with that entry. On the current one, the player gets the
// effective volume, here 128 for an entry volume of 50, and gets it once.
TEST_F(EditingTest, TheCurrentEntrysVolumeReachesThePlayingPlayer) {
  TestPlayer* player = AddPlayer("Only");
  AddFiles({"a", "b"});
  ASSERT_TRUE(system.Play(true));
  auto* other = static_cast<CPlayListFileEntry*>(system.GetPlayList().GetEntry(1));
  system.SetEntryVolume(other, 10);
  EXPECT_TRUE(player->volumes.empty()) << "not the current entry";
  auto* current = static_cast<CPlayListFileEntry*>(system.GetPlayList().GetEntry(0));
  system.SetEntryVolume(current, 50);
  EXPECT_EQ(system.GetEffectiveVolume(), 128);
  EXPECT_EQ(player->volumes, std::vector<int>{128});
}

// The files leave the source and go in front of what the target holds: a, then x and y out of the
// folder, then b, and t last. Folders are not carried over.
TEST_F(EditingTest, FlatteningMovesEveryFileToTheFrontInDisplayOrder) {
  CPlayList source;
  source.Insert(new CPlayListFileEntry(files.Get("file:///a"), 100), -1);
  CPlayListEntry* folder = MakeFolder("F", {"x", "y"});
  source.Insert(folder, -1);
  source.Insert(new CPlayListFileEntry(files.Get("file:///b"), 100), -1);
  // Both lists are filled directly, so each is renumbered before FlattenEntries works on them.
  source.Renumber();
  CPlayList target;
  target.Insert(new CPlayListFileEntry(files.Get("file:///t"), 100), -1);
  target.Renumber();
  CPlayerSystem::FlattenEntries(target, source);
  std::string urls;
  for (INT i = 0; i < target.GetCount(); ++i) urls += std::string(target.GetEntry(i)->GetURL()) + " ";
  EXPECT_EQ(urls, "file:///a file:///m/F/x.mp3 file:///m/F/y.mp3 file:///b file:///t ");
  EXPECT_EQ(source.GetCount(), 1) << "the emptied folder stays";
  EXPECT_EQ(source.GetCounts()[1], 0);
}

}  // namespace
}  // namespace playertest
