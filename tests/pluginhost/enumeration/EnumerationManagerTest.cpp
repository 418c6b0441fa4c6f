// One listing over several providers as the file browser polls it: the
// order the merged lists take, the duplicate test, raw lists, deliveries
// to the enumerators, done contexts and their reopening, and the cursor a
// batch gives its reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "EnumerationDoubles.h"
#include "foundation/errors/ThreadErrorState.h"
#include "pluginhost/enumeration/FileObjectNames.h"
#include "pluginhost/hostapi/HostEnvironment.h"

namespace {

using enumtest::Answer;
using enumtest::FakeListing;
using enumtest::FakeUrl;
using enumtest::GroupItem;
using List = CFileObjectEnumerationManager::List;
constexpr List kFiles = CFileObjectEnumerationManager::kFiles;
constexpr List kFolders = CFileObjectEnumerationManager::kFolders;
constexpr List kItems = CFileObjectEnumerationManager::kItems;

// One AddFile call of a row. The name goes behind the fake folder's URL; a null displayText is
// passed on as no text.
struct Add {
  const char* name;
  DWORD flags;
  const char* displayText = nullptr;
};

// Each row adds its entries through one provider and merges them in one poll, so the order written
// in the row is the arrival order. The UTF-8 row needs bytes compared as unsigned: 0xC3 taken as a
// signed char would be negative and sort before 'z'.
TEST(EnumerationOrder, EachPollPlacesFilesInTheListingsOrder) {
  const struct {
    const char* behaviour;
    std::vector<Add> adds;
    std::vector<std::string> sorted;
  } rows[] = {
      {"a trailing entry added before plain ones sorts after them",
       {{"z", FILEOBJECT_TRAILING}, {"b", 0}, {"a", 0}},
       {"a", "b", "z"}},
      {"NOCASE on either entry puts a.mp3 first", {{"B.mp3", 0}, {"a.mp3", FILEOBJECT_NOCASE}}, {"a.mp3", "B.mp3"}},
      {"without NOCASE bytes order, B.mp3 first", {{"a.mp3", 0}, {"B.mp3", 0}}, {"B.mp3", "a.mp3"}},
      {"grouped entries come after plain and before trailing ones",
       {{"t", FILEOBJECT_TRAILING}, {"g", FILEOBJECT_GROUPED}, {"p", 0}},
       {"p", "g", "t"}},
      {"an entry with both bits is a trailing one",
       {{"x", FILEOBJECT_GROUPED | FILEOBJECT_TRAILING}, {"y", FILEOBJECT_GROUPED}},
       {"y", "x"}},
      {"trailing entries keep their arrival order",
       {{"b", FILEOBJECT_TRAILING}, {"a", FILEOBJECT_TRAILING}},
       {"b", "a"}},
      {"a name that is a prefix of another comes first", {{"ab", 0}, {"a", 0}}, {"a", "ab"}},
      {"SORTBYTEXT orders by the display text", {{"a", FILEOBJECT_SORTBYTEXT, "zz"}, {"b", 0}}, {"b", "a"}},
      {"UTF-8 bytes sort above ASCII", {{"\xc3\xa9t\xc3\xa9", 0}, {"zebra", 0}}, {"zebra", "\xc3\xa9t\xc3\xa9"}},
  };
  for (const auto& row : rows) {
    FakeListing listing;
    listing.Start();
    for (const Add& add : row.adds)
      ASSERT_TRUE(listing.Context().AddFile(FakeUrl(add.name).c_str(), add.displayText, 0, add.flags));
    // Added entries wait until this poll, which puts them into the lists that Sorted reads.
    listing.manager.MergeResults();
    EXPECT_EQ(listing.Sorted(kFiles), row.sorted) << row.behaviour;
  }
}

// Names that compare equal (letter case ignored, or one display text for
// all) keep the order they arrived in, among more entries than a sort
// handles one by one.
TEST(EnumerationOrder, EqualNamesKeepTheirArrivalOrder) {
  const struct {
    const char* behaviour;
    DWORD flags;
    bool sameText;
  } rows[] = {
      {"names alike but for letter case, NOCASE", FILEOBJECT_NOCASE, false},
      {"one display text, SORTBYTEXT", FILEOBJECT_SORTBYTEXT, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.behaviour);
    // Every way of writing "track" in two cases, in a shuffled order, with
    // other names around them.
    std::vector<std::string> alike;
    // Each of the 32 masks picks which of the five letters become capitals: mask 5 sets bits 0 and
    // 2 and gives "TrAck". The spellings differ in bytes, so their URLs are distinct and none is
    // dropped as a duplicate.
    for (unsigned mask = 0; mask < 32; ++mask) {
      std::string name = "track";
      for (unsigned bit = 0; bit < 5; ++bit)
        if (mask & (1u << bit)) name[bit] = static_cast<char>(name[bit] - 'a' + 'A');
      alike.push_back(name);
    }
    // The generator has a fixed seed, so a failure can be repeated. The shuffle keeps the arrival
    // order from being the byte order, which would hide a sort that falls back to comparing bytes.
    std::shuffle(alike.begin(), alike.end(), std::mt19937(7));
    FakeListing listing;
    listing.Start();
    std::vector<std::string> expected;
    for (size_t i = 0; i < alike.size(); ++i) {
      // Counting from 100 keeps the numbers at three digits, so the names are distinct and of one
      // length: a100 to a131 and z100 to z131.
      const std::string before = "a" + std::to_string(100 + i);
      const std::string after = "z" + std::to_string(100 + i);
      const char* text = row.sameText ? "same" : nullptr;
      // The names are added against their sorted order, z first and a last, so the sort has to
      // move entries past the alike ones without disturbing these. In the SORTBYTEXT row the
      // neighbours carry their own names as text, and "same" falls between them.
      const std::string* names[] = {&after, &alike[i], &before};
      for (const std::string* name : names)
        ASSERT_TRUE(listing.Context().AddFile(FakeUrl(name->c_str()).c_str(),
                                              name == &alike[i] ? text : row.sameText ? name->c_str() : nullptr, 0,
                                              row.flags));
    }
    listing.manager.MergeResults();
    std::vector<std::string> sorted = listing.Sorted(kFiles);
    std::vector<std::string> middle;
    // NameOf reads the URL and not the display text, so the alike names can be told by their first
    // letter in both rows.
    for (const std::string& name : sorted)
      if (name[0] == 't' || name[0] == 'T') middle.push_back(name);
    EXPECT_EQ(middle, alike) << "the alike names in arrival order";
    // 3 * 32 = 96 entries: names that merely compare equal must not be merged into one.
    ASSERT_EQ(sorted.size(), 3 * alike.size());
  }
}

// Replays what a reader of the listing does: it keeps a copy of the sorted list and inserts each
// poll's new entries at their sortedIndex. An index counts the new entries already inserted before
// it: with a, d in the copy and b, e new, b comes at 1 and e at 3, giving a, b, d, e. The copy
// must match the manager's own sorted list after twelve polls.
TEST(EnumerationOrder, InsertingEachPollsNewEntriesAtTheirIndexRebuildsTheSortedOrder) {
  // One letter-case flag throughout places by search; a mix goes back to
  // walking the list from the poll the flags first differ.
  // Names that share a start longer than a short key, and from one poll
  // on names that share less of it, test the keys of the names kept past
  // the shared start.
  const struct {
    const char* behaviour;
    // Both functions take the poll number, so a row can change its flags or its shared start while
    // the listing grows.
    DWORD (*flagsOf)(int poll);
    std::string (*startOf)(int poll);
  } rows[] = {
      {"every entry NOCASE", [](int) -> DWORD { return FILEOBJECT_NOCASE; }, [](int) { return std::string(); }},
      {"no entry NOCASE", [](int) -> DWORD { return 0; }, [](int) { return std::string(); }},
      {"NOCASE every third poll", [](int poll) -> DWORD { return poll % 3 == 2 ? FILEOBJECT_NOCASE : 0; },
       [](int) { return std::string(); }},
      {"a long shared start, shorter from the fifth poll", [](int) -> DWORD { return FILEOBJECT_NOCASE; },
       [](int poll) { return std::string(poll < 4 ? "Track 0001 - A" : poll % 2 ? "track 00" : "TRACK 0001 - b"); }},
  };
  for (const auto& row : rows) {
    // Seeded anew for each row, so that the rows draw the same random sequence and differ only in
    // their flags and starts.
    std::mt19937 random(59);
    // Both cases of a few letters make names that differ only in case likely. The last two bytes
    // are drawn singly, so a name may hold half of a UTF-8 character. There is no slash, which
    // would cut the name NameOf takes from the URL.
    const std::string letters = "aAbBzZ _.\xc3\xa4";
    FakeListing listing(2);
    listing.Start();
    std::vector<std::string> rebuilt;
    std::vector<std::string> all;
    for (int poll = 0; poll < 12; ++poll) {
      for (int i = 0; i < 40; ++i) {
        std::string name = row.startOf(poll);
        // The target length is drawn once, before the loop, and adds one to six bytes; the 14-byte
        // start "Track 0001 - A" thus becomes a name of 15 to 20 bytes.
        for (size_t length = name.size() + 1 + random() % 6; name.size() < length;)
          name += letters[random() % letters.size()];
        all.push_back(name);
        // The provider is drawn too, so a repeated name may come from the same provider or the
        // other one, in the same poll or a later one.
        listing.Context(random() % 2).AddFile(FakeUrl(name).c_str(), nullptr, 0, row.flagsOf(poll));
      }
      listing.manager.MergeResults();
      // New entries hang at the end of the arrival list, so following next from the first new one
      // visits just this poll's.
      for (const FileObjectEntry* entry = listing.manager.GetNew(kFiles); entry; entry = entry->next) {
        // The bounds are asserted before the insert, because an iterator outside the vector would
        // be undefined behaviour. An index equal to the size is allowed and appends.
        ASSERT_GE(entry->sortedIndex, 0) << row.behaviour;
        ASSERT_LE(static_cast<size_t>(entry->sortedIndex), rebuilt.size()) << row.behaviour;
        rebuilt.insert(rebuilt.begin() + entry->sortedIndex, FakeListing::NameOf(*entry));
      }
    }
    EXPECT_EQ(rebuilt, listing.Sorted(kFiles)) << row.behaviour;
    // The 480 names added include repeats; sorting and removing equal neighbours leaves the number
    // of distinct ones, compared by bytes.
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    EXPECT_EQ(rebuilt.size(), all.size()) << row.behaviour << ": every name once";
    // Polls 0 and 2 differ only in the row that mixes the flags. No single comparison describes
    // its order, so the check below would not apply.
    if (row.flagsOf(2) != row.flagsOf(0)) continue;
    const bool noCase = row.flagsOf(0) != 0;
    // is_sorted fails only where a later name compares less than the one before it, so names equal
    // but for case may stand side by side in a NOCASE row.
    EXPECT_TRUE(std::is_sorted(rebuilt.begin(), rebuilt.end(), [noCase](const std::string& a, const std::string& b) {
      return CompareFileObjectNames(a, b, noCase) < 0;
    })) << row.behaviour;
  }
}

// The entry and its record are separate: the list keeps the entry of provider 0, merged first,
// while the record in the shared database belongs to the URL and is overwritten by the later add.
// Hence providerIndex 0 next to the text, icon and flags that provider 1 gave.
TEST(EnumerationMerge, DuplicatesKeepTheEntryMergedFirstAndTheLastAddsRecord) {
  FakeListing listing(2);
  listing.Start();
  ASSERT_TRUE(listing.Context(0).AddFile(FakeUrl("song").c_str(), "one", 3, 0));
  ASSERT_TRUE(listing.Context(1).AddFile(FakeUrl("song").c_str(), "two", 4, FILEOBJECT_NOCASE));
  listing.manager.MergeResults();
  const FileObjectEntry* only = listing.manager.GetHead(kFiles);
  ASSERT_NE(only, nullptr);
  EXPECT_EQ(only->next, nullptr);
  EXPECT_EQ(only->providerIndex, 0);
  EXPECT_EQ(only->info()->flags, FILEOBJECT_NOCASE);
  EXPECT_EQ(*only->info()->displayText, "two");
  EXPECT_EQ(only->info()->iconIndex, 4);

  // The first file of this poll is a duplicate: the new files begin with
  // the first that survived.
  listing.Context(0).AddFile(FakeUrl("song").c_str(), nullptr, 0, 0);
  listing.Context(0).AddFile(FakeUrl("next").c_str(), nullptr, 0, 0);
  listing.manager.MergeResults();
  ASSERT_NE(listing.manager.GetNew(kFiles), nullptr);
  EXPECT_EQ(FakeListing::NameOf(*listing.manager.GetNew(kFiles)), "next");
  // The repeat comes from the other provider and a poll later, so it has to be found among the
  // entries already merged.
  listing.Context(1).AddFile(FakeUrl("next").c_str(), nullptr, 0, 0);
  listing.manager.MergeResults();
  EXPECT_EQ(listing.manager.GetNew(kFiles), nullptr) << "a poll of duplicates only brings nothing new";
}

// The second "b" is dropped although it comes from another provider, and "b" stays before "a"
// because raw lists are not sorted.
TEST(EnumerationMerge, RawListsKeepBareUrlsOnceInArrivalOrderWithoutPositions) {
  FakeListing listing(2);
  listing.Start(FOE_RAWFILES | FOE_RAWFOLDERS);
  listing.Context(0).AddFile(FakeUrl("b").c_str(), nullptr, 0, 0);
  listing.Context(0).AddFile(FakeUrl("a").c_str(), nullptr, 0, 0);
  listing.Context(1).AddFile(FakeUrl("b").c_str(), nullptr, 0, 0);
  listing.Context(1).AddFolder(FakeUrl("d").c_str(), nullptr, 0, 0, 0);
  listing.manager.MergeResults();
  EXPECT_EQ(listing.Arrival(kFiles), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(listing.Arrival(kFolders), std::vector<std::string>{"d"});
  EXPECT_EQ(listing.manager.GetSortedHead(kFiles), nullptr);
  for (const FileObjectEntry* entry = listing.manager.GetHead(kFiles); entry; entry = entry->next) {
    EXPECT_EQ(entry->sortedIndex, -1);
    EXPECT_EQ(entry->info(), nullptr) << "no record for a raw entry";
  }
  // The URL has not reached the file database either, so a raw listing leaves the shared records
  // untouched.
  EXPECT_EQ(listing.files.Find(FakeUrl("a").c_str()), nullptr);
}

// Items are compared by IsEqual, which here means by group: "Connect too" is in group 1 like
// "Connect" and is dropped, the first to arrive being kept.
TEST(EnumerationMerge, ControlItemsAloneAreMergedButNotDelivered) {
  FakeListing listing(2);
  listing.Start();
  auto* first = new GroupItem("Connect", 1);
  auto* same = new GroupItem("Connect too", 1);
  auto* other = new GroupItem("Add server", 2);
  listing.Context(0).AddControlItem(first);
  listing.Context(1).AddControlItem(same);
  listing.Context(1).AddControlItem(other);
  // The context holds references of its own, so the test gives up the ones it got from new. The
  // pointers must not be used after the merge, which may free the dropped item.
  for (GroupItem* item : {first, same, other}) item->Release();
  listing.manager.MergeResults();
  EXPECT_EQ(listing.providers[0]->deliveries + listing.providers[1]->deliveries, 0);
  ASSERT_NE(listing.manager.GetNew(kItems), nullptr);
  EXPECT_EQ(listing.Arrival(kItems), (std::vector<std::string>{"Connect", "Add server"}));
  EXPECT_EQ(listing.Sorted(kItems), (std::vector<std::string>{"Add server", "Connect"}));
}

// With no enumerator made, FakeProvider stores no context, so Context() must not be called on this
// listing. The listing is not done straight after Start; it takes a poll to find that nothing is
// left to wait for.
TEST(EnumerationMerge, AUrlNoProviderRecognisesEndsAtTheFirstPoll) {
  FakeListing listing(2, Answer::kNone);
  listing.Start();
  EXPECT_FALSE(listing.manager.IsDone());
  listing.manager.MergeResults();
  EXPECT_TRUE(listing.manager.IsDone());
  EXPECT_EQ(listing.manager.GetHead(kFiles), nullptr);
}

TEST(EnumerationMerge, AProviderThatThrowsContributesNothing) {
  FakeListing listing;
  // Added before Start, which builds its list from the providers present. This one throws before
  // storing its context, so only Context(0) may be used.
  listing.providers.push_back(std::make_unique<enumtest::FakeProvider>(Answer::kThrow));
  listing.Start();
  listing.Context(0).AddFile(FakeUrl("a").c_str(), nullptr, 0, 0);
  listing.Context(0).SetDone();
  listing.manager.MergeResults();
  EXPECT_EQ(listing.Arrival(kFiles), std::vector<std::string>{"a"});
  // The first poll merges and delivers the file; the next finds nothing more and ends the listing.
  listing.manager.MergeResults();
  EXPECT_TRUE(listing.manager.IsDone());
}

// Finds a file type's icon, and records which files it was asked about.
class TypeIconEnvironment : public CHostEnvironment {
 public:
  // 42 differs from every other icon in the test, so a record that holds it must have got it here.
  INT GetFileTypeIconIndex(const char* url) override {
    asked.emplace_back(url);
    return 42;
  }
  std::vector<std::string> asked;
};

// An add without an icon takes the folder icons handed with the listing,
// and for a file its type's icon from the environment handed with them (0
// without one); an add with an icon keeps its own and asks nothing.
TEST(EnumerationContext, AnAddWithoutIconTakesTheHandedIcons) {
  TypeIconEnvironment environment;
  struct Case {
    CHostEnvironment* fileTypes;
    INT typeIcon;
  };
  for (const Case& row : {Case{&environment, 42}, Case{nullptr, 0}}) {
    FakeListing listing;
    // Calls the manager directly because FakeListing::Start hands over no icons. 7 is the closed
    // folder's icon and 8 the open one's.
    listing.manager.Start({listing.providers[0].get()}, "fake://folder", nullptr, FOE_FILES | FOE_FOLDERS,
                          listing.files, listing.folders, nullptr, EnumerationIcons{7, 8, row.fileTypes});
    CFileObjectEnumerationContext& context = listing.Context();
    // An icon index of -1 means that none is given; a folder takes one for each of its two icons.
    ASSERT_TRUE(context.AddFile(FakeUrl("typed.ogg").c_str(), nullptr, -1, 0));
    ASSERT_TRUE(context.AddFile(FakeUrl("own.ogg").c_str(), nullptr, 3, 0));
    ASSERT_TRUE(context.AddFolder(FakeUrl("sub").c_str(), nullptr, -1, -1, 0));
    context.SetDone();

    // No poll has run yet: an add writes its record into the database at once, and only the lists
    // wait for MergeResults.
    const FileInfoRecord* typed = listing.files.Find(FakeUrl("typed.ogg").c_str());
    const FileInfoRecord* own = listing.files.Find(FakeUrl("own.ogg").c_str());
    const FolderInfoRecord* folder = listing.folders.Find(FakeUrl("sub").c_str());
    ASSERT_TRUE(typed && own && folder);
    EXPECT_EQ(typed->iconIndex, row.typeIcon);
    EXPECT_EQ(own->iconIndex, 3);
    EXPECT_EQ(folder->iconIndex, 7);
    EXPECT_EQ(folder->openIconIndex, 8);
  }
  // The environment outlives both cases, so this covers them together: one question, for the one
  // file without an icon in the case that had an environment.
  EXPECT_EQ(environment.asked, std::vector<std::string>{FakeUrl("typed.ogg")});
}

TEST(EnumerationContext, AnAddAfterDoneIsRefusedUnlessTheContextIsReopenedDuringADelivery) {
  FakeListing listing;
  // Set before Start, because the provider copies the script into the enumerator when Start
  // creates it; a later change would not reach it. The script runs inside MergeResults.
  listing.providers[0]->onResults = [&](CFileObjectEnumeration&, bool allFinished) {
    EXPECT_TRUE(allFinished);
    if (listing.providers[0]->deliveries > 1) return;  // derives from the first batch only
    CFileObjectEnumerationContext& context = listing.Context();
    // Reopening works only while a delivery runs. The context must then be closed again with
    // SetDone, or the listing would go on waiting for it.
    if (!context.Reopen()) return;
    EXPECT_TRUE(context.AddFolder(FakeUrl("derived").c_str(), "derived", 5, 6, 11));
    context.SetDone();
  };
  listing.Start();
  CFileObjectEnumerationContext& context = listing.Context();
  ASSERT_TRUE(context.AddFile(FakeUrl("list.m3u").c_str(), nullptr, 0, 0));
  context.SetDone();

  EXPECT_FALSE(context.AddFile(FakeUrl("late").c_str(), nullptr, 0, 0));
  EXPECT_EQ(GetThreadErrorState()->type, static_cast<DWORD>(THREAD_ERROR_MISC));
  EXPECT_EQ(GetThreadErrorState()->code, static_cast<DWORD>(MISC_ERROR_ACCESS_DENIED));
  // The item starts with the test's one reference, so a count of 1 after the refusal shows that
  // the context took none, and the Release below frees it.
  auto* item = new GroupItem("late item", 1);
  EXPECT_FALSE(context.AddControlItem(item));
  EXPECT_EQ(item->GetReferenceCount(), 1) << "a refused item keeps no reference";
  item->Release();
  EXPECT_FALSE(context.Reopen()) << "no delivery runs";

  listing.manager.MergeResults();  // delivers the file; the enumerator adds a folder
  EXPECT_EQ(listing.providers[0]->deliveries, 1);
  EXPECT_FALSE(listing.manager.IsDone());
  listing.manager.MergeResults();  // merges the folder and delivers it
  EXPECT_EQ(listing.Arrival(kFolders), std::vector<std::string>{"derived"});
  EXPECT_EQ(listing.providers[0]->deliveries, 2);
  // The second delivery added nothing, so this third poll finds the context done and empty and
  // ends the listing.
  listing.manager.MergeResults();
  EXPECT_TRUE(listing.manager.IsDone());
  EXPECT_EQ(listing.providers[0]->aborts, 1) << "the enumerator ends with the listing";
  EXPECT_EQ(listing.Arrival(kFiles), std::vector<std::string>{"list.m3u"}) << "the results stay";
}

TEST(EnumerationResults, ABatchWalksItsNewEntriesAndSelectGoesBack) {
  FakeListing listing;
  std::vector<std::vector<std::string>> reads;
  // SelectFolders(2) sets the cursor to the first new folder of this poll and SelectFolders(1) to
  // the first of the whole list. In the first poll both are "a"; in the second they are "c" and
  // "a". Any read advances the cursor, so each select is followed by one read to show where it
  // went.
  listing.providers[0]->onResults = [&](CFileObjectEnumeration& results, bool) {
    std::vector<std::string> read;
    while (FileObjectEntry* folder = results.GetNextFolder()) read.push_back(FakeListing::NameOf(*folder));
    // Asking again at the end still gives null; the cursor does not wrap round.
    EXPECT_EQ(results.GetNextFolder(), nullptr);
    EXPECT_TRUE(results.SelectFolders(2));
    read.push_back("|" + FakeListing::NameOf(*results.GetNextFolder()));
    EXPECT_TRUE(results.SelectFolders(1));
    read.push_back("|" + FakeListing::NameOf(*results.GetNextFolder()));
    // 3 is no valid selection: it is refused and the reason is left in the thread's error state.
    EXPECT_FALSE(results.SelectFolders(3));
    EXPECT_EQ(GetThreadErrorState()->code, static_cast<DWORD>(MISC_ERROR_INVALID_PARAM));
    reads.push_back(read);
  };
  listing.Start();
  listing.Context().AddFolder(FakeUrl("a").c_str(), nullptr, 0, 0, 0);
  listing.Context().AddFolder(FakeUrl("b").c_str(), nullptr, 0, 0, 0);
  listing.manager.MergeResults();
  // Added as d, c so that the batch's c, d can only come from sorting.
  listing.Context().AddFolder(FakeUrl("d").c_str(), nullptr, 0, 0, 0);
  listing.Context().AddFolder(FakeUrl("c").c_str(), nullptr, 0, 0, 0);
  listing.manager.MergeResults();
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_EQ(reads[0], (std::vector<std::string>{"a", "b", "|a", "|a"}));
  EXPECT_EQ(reads[1], (std::vector<std::string>{"c", "d", "|c", "|a"})) << "each poll's chain comes sorted";
}

// The taker starts with no providers and gets everything from the copy: the entries, the context
// and its enumerator. The source's lists are empty afterwards.
TEST(EnumerationManager, CopyResultsTakesTheOtherListingOverInItsSortedOrder) {
  FakeListing listing;
  listing.Start();
  listing.Context().AddFile(FakeUrl("b").c_str(), nullptr, 0, 0);
  listing.Context().AddFile(FakeUrl("a").c_str(), nullptr, 0, 0);
  listing.manager.MergeResults();

  // Declared after the listing, so that it is destroyed before the databases and providers it
  // uses.
  CFileObjectEnumerationManager taker;
  taker.Start({}, "fake://folder", nullptr, FOE_FILES, listing.files, listing.folders, nullptr);
  taker.CopyResults(listing.manager);
  EXPECT_EQ(listing.manager.GetHead(kFiles), nullptr);
  // The context moved with the results, so adds through the old reference now reach the taker. The
  // second "a" is dropped against the entry taken over, and only "c" is new.
  listing.Context().AddFile(FakeUrl("c").c_str(), nullptr, 0, 0);
  listing.Context().AddFile(FakeUrl("a").c_str(), nullptr, 0, 0);
  taker.MergeResults();
  std::vector<std::string> arrival;
  for (const FileObjectEntry* entry = taker.GetHead(kFiles); entry; entry = entry->next)
    arrival.push_back(FakeListing::NameOf(*entry));
  EXPECT_EQ(arrival, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(listing.providers[0]->deliveries, 2) << "the taken-over enumerator hears the new batch";
  // Clearing the taker aborts the enumerator it took over. The count is exactly 1 because the
  // source no longer owns it.
  taker.Clear();
  EXPECT_EQ(listing.providers[0]->aborts, 1);
}

// An entry the host adds from a record has no provider behind it, so its providerIndex is -1; the
// 7 given with it comes back as its order.
TEST(EnumerationManager, HostEntriesCarryTheirOwnOrderValue) {
  FakeListing listing;
  listing.Start();
  FileInfoRecord* cached = listing.files.Get(FakeUrl("cached").c_str());
  ASSERT_TRUE(listing.manager.AddFileWithData(cached, 7));
  listing.manager.MergeResults();
  const FileObjectEntry* entry = listing.manager.GetHead(kFiles);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->order, 7);
  EXPECT_EQ(entry->providerIndex, -1);
}

}  // namespace
