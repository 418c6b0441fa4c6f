/*
 * Checks what a playlist and its entries keep, copy or drop when they are cloned, assigned, taken
 * over or reset, together with the helpers that read titles and playlist extensions from URLs.
 * Trees are written as short texts such as "a F{b} c", built by TreeBuilder and read back with
 * Describe, so a whole structure is compared as one string. Renumber is called after building
 * wherever positions or counts are compared, since these are only brought up to date by it. The
 * last test covers the run-time class records, through which entries and lists can be created by
 * class.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "PlayListTrees.h"
#include "foundation/runtime/ClassManager.h"
#include "playback/playlist/FileTitle.h"
#include "playback/playlist/PlayList.h"
#include "playback/playlist/PlayListExtensions.h"
#include "playback/playlist/PlayListFileEntry.h"
#include "playback/playlist/PlayListFolderEntry.h"

namespace {

// A clone copies the contents and the pending expansion flags, but not the state tied to the
// original: enumerations still running for the source do not report to the clone, and the clone
// stands in no list yet.
TEST(PlayList, ClonedFolderIsIndependent) {
  TreeBuilder builder;
  CPlayList list;
  builder.Fill(list, "a F{b G{x} c} d");
  list.Renumber();
  CPlayListFolderEntry* source = FolderAt(list, 1);
  source->SetExpandPending(true);
  source->SetExpandRecursive(true);
  source->AddRunningEnumeration();
  source->AddRunningEnumeration();

  // The clone has no holder that would delete it, so the test owns it.
  std::unique_ptr<CPlayListEntry> made(source->Clone());
  ASSERT_TRUE(made->IsFolder());
  auto* clone = static_cast<CPlayListFolderEntry*>(made.get());
  EXPECT_EQ(clone->GetRunningEnumerations(), 0) << "the source has 2";
  EXPECT_TRUE(clone->IsExpandPending());
  EXPECT_TRUE(clone->IsExpandRecursive());
  EXPECT_EQ(clone->GetHolder(), nullptr);
  EXPECT_EQ(clone->GetInfo(), source->GetInfo());
  // "a" takes file number 0 and entry number 0, so F stands at 1 in both columns, and the clone
  // carries these over.
  EXPECT_EQ(clone->GetFileNumber(), 1);
  EXPECT_EQ(clone->GetEntryNumber(), 1);
  EXPECT_EQ(clone->GetContents().GetCounts(), source->GetContents().GetCounts());
  EXPECT_EQ(Describe(clone->GetContents()), "b G{x} c");
  // The copied children must point to the clone's own contents. A pointer left on the source's
  // holder would dangle once the source is deleted.
  EXPECT_EQ(clone->GetContents().GetEntry(0)->GetHolder(), &clone->GetContents());
  EXPECT_EQ(clone->GetContents().GetOwner(), clone);

  // Changes the clone on two levels, so that a nested folder shared with the source would show up.
  // The insertion at 0 moves G from index 1 to 2.
  clone->GetContents().Insert(builder.NewFile("new"), 0);
  FolderAt(clone->GetContents(), 2)->GetContents().Remove(0, true);
  EXPECT_EQ(Describe(clone->GetContents()), "new b G{} c");
  EXPECT_EQ(Describe(list), "a F{b G{x} c} d") << "the source is untouched";
}

TEST(PlayList, ClonedFileEntryKeepsVolumeAndPositions) {
  TreeBuilder builder;
  CPlayList list;
  builder.Fill(list, "a b");
  list.Renumber();
  auto* source = static_cast<CPlayListFileEntry*>(list.GetEntry(1));
  source->SetVolume(40);
  std::unique_ptr<CPlayListEntry> made(source->Clone());
  auto* clone = static_cast<CPlayListFileEntry*>(made.get());
  EXPECT_FALSE(clone->IsFolder());
  EXPECT_EQ(clone->GetVolume(), 40);
  EXPECT_EQ(clone->GetFileInfo(), source->GetFileInfo());
  // The index is copied although the clone is in no list, so it says nothing without a holder.
  EXPECT_EQ(clone->GetIndex(), 1);
  EXPECT_EQ(clone->GetHolder(), nullptr);
}

TEST(PlayList, VolumeStaysAPercentage) {
  // The constructor and the setter both clamp to 0..100: 250 becomes 100 and -4 becomes 0. The
  // default constructor starts at 100.
  CPlayListFileEntry entry(nullptr, 250);
  EXPECT_EQ(entry.GetVolume(), 100);
  entry.SetVolume(-4);
  EXPECT_EQ(entry.GetVolume(), 0);
  EXPECT_EQ(CPlayListFileEntry().GetVolume(), 100);
  EXPECT_STREQ(entry.GetURL(), "") << "an entry without a record has no URL";
}

// Assign copies the source's entries; Take moves them, leaving the source
// empty. Either way the target holds the whole tree with its texts.
TEST(PlayList, AssignCopiesEverythingAndTakeMovesIt) {
  // Both ways run through the same checks; `take` selects the expected value where they differ.
  for (const bool take : {false, true}) {
    SCOPED_TRACE(take ? "Take" : "Assign");
    TreeBuilder builder;
    CPlayList source;
    builder.Fill(source, "a F{b} c");
    source.Renumber();
    source.SetURL("file:///home/u/x.p4u");
    source.SetStoredURL("file://D:/x.p4u");
    source.SetLoop(true);
    source.SetShuffle(true);
    source.UpdateName();
    // Remembered to tell moved entries from copied ones by their address.
    const CPlayListEntry* first = source.GetEntry(0);
    const std::array<INT, 3> counts = source.GetCounts();

    CPlayList target;
    // The target starts with entries of its own, which must be gone afterwards and not be mixed
    // with the new ones.
    builder.Fill(target, "old ones");
    if (take)
      target.Take(source);
    else
      target.Assign(source);
    EXPECT_EQ(Describe(target), "a F{b} c");
    EXPECT_EQ(target.GetCounts(), counts);
    EXPECT_EQ(target.GetEntry(0)->GetHolder(), &target);
    EXPECT_EQ(target.GetEntry(0) == first, take) << "only Take keeps the entries themselves";
    EXPECT_EQ(Describe(source), take ? "" : "a F{b} c");
    // Take also sets the source's counts to zero, without a Renumber.
    EXPECT_EQ(source.GetCounts(), take ? (std::array<INT, 3>{}) : counts);
    EXPECT_STREQ(target.GetURL(), "file:///home/u/x.p4u");
    EXPECT_STREQ(target.GetStoredURL(), "file://D:/x.p4u");
    EXPECT_TRUE(target.GetLoop());
    EXPECT_TRUE(target.GetShuffle());
    EXPECT_STREQ(target.GetName(), "x");
    target.Renumber();
    EXPECT_EQ(CheckInvariants(target), "");
  }
}

// A list given the contents of one of its own folders: the folder is
// deleted with the old entries, so it must be copied before.
TEST(PlayList, AssignFromOwnFolderKeepsTheCopy) {
  TreeBuilder builder;
  CPlayList list;
  builder.Fill(list, "a F{b G{c}} d");
  list.Renumber();
  // This reference dies with the assignment below, which deletes the folder it belongs to.
  CPlayListEntryHolder& inner = FolderAt(list, 1)->GetContents();
  // The qualified call picks the holder's Assign, which accepts any holder, here the contents of a
  // folder.
  list.CPlayListEntryHolder::Assign(inner);
  EXPECT_EQ(Describe(list), "b G{c}");
  list.Renumber();
  EXPECT_EQ(CheckInvariants(list), "");

  // Self-assignment is tried on both the holder's and the playlist's Assign; deleting the old
  // entries first would leave nothing to copy.
  list.CPlayListEntryHolder::Assign(list);
  EXPECT_EQ(Describe(list), "b G{c}") << "a list assigned to itself stays";
  list.Assign(list);
  EXPECT_EQ(Describe(list), "b G{c}");
}

// Reset clears entries, counts, name and both play modes. The two URLs stay, so the list still
// knows where it belongs.
TEST(PlayList, ResetKeepsTheUrls) {
  TreeBuilder builder;
  CPlayList list;
  builder.Fill(list, "a F{b}");
  list.Renumber();
  list.SetURL("file:///home/u/Music/Best of.p4u");
  list.SetStoredURL("file:///old/Best of.p4u");
  list.SetLoop(true);
  list.SetShuffle(true);
  // Gives the list the name "Best of" first, so that the empty name after Reset is a real change.
  list.UpdateName();
  list.Reset();
  EXPECT_STREQ(list.GetURL(), "file:///home/u/Music/Best of.p4u");
  EXPECT_STREQ(list.GetStoredURL(), "file:///old/Best of.p4u");
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetCounts(), (std::array<INT, 3>{0, 0, 0}));
  EXPECT_STREQ(list.GetName(), "");
  EXPECT_FALSE(list.GetLoop());
  EXPECT_FALSE(list.GetShuffle());
}

// The title is what follows the last slash or backslash, less its last extension: "live.2024.p4u"
// loses only ".p4u". A dot before the last separator does not count, and null gives an empty
// string.
TEST(PlayList, FileTitle) {
  const struct {
    const char* behaviour;
    const char* url;
    const char* title;
  } cases[] = {
      {"a local file", "file:///home/u/Music/Best of.p4u", "Best of"},
      {"a drive path", "file://D:/Music/Best of.p4u", "Best of"},
      {"backslashes separate too", "file://D:\\Music\\Mix.m3u", "Mix"},
      {"only the last extension goes", "file:///a/live.2024.p4u", "live.2024"},
      {"no extension", "file:///a/Mix", "Mix"},
      {"a dot in a folder name only", "file:///a.b/Mix", "Mix"},
      {"no separator at all", "Mix.pls", "Mix"},
      {"a trailing slash leaves nothing", "file:///a/", ""},
      {"the empty URL", "", ""},
  };
  for (const auto& c : cases) EXPECT_STREQ(GetFileTitle(c.url), c.title) << c.behaviour;
  EXPECT_STREQ(GetFileTitle(nullptr), "");

  CPlayList list;
  list.SetURL("file:///home/u/Music/Best of.p4u");
  // The name is derived from the URL by this call.
  list.UpdateName();
  EXPECT_STREQ(list.GetName(), "Best of");
}

// Only the text after the last dot decides, compared whole and without case: "a.mp3.pls" passes,
// "a.m3u.mp3" and "a.m3u8" do not. A name that is nothing but an extension counts, one without a
// dot does not, and null is allowed.
TEST(PlayList, PlayListExtensions) {
  const struct {
    const char* name;
    bool playList;
  } rows[] = {
      {"file:///music/list.m3u", true},   {"file:///music/LIST.M3U", true},     {"a.Pp4U", true},
      {"a.wpl", true},                    {"file:///music/track.mp3", false},   {"a.m3u8", false},
      {"a.m3", false},                    {"a.", false},                        {"m3u", false},
      {"a.m3u.mp3", false},               {"a.mp3.pls", true},                  {"a.p\xC3\xA9u", false},
      {".pls", true},                     {"a.xvp4u", false},                   {"a.vp4u.", false},
      {"dir.p4u/track", false},           {nullptr, false},
  };
  for (const auto& row : rows) EXPECT_EQ(HasPlayListExtension(row.name), row.playList) << (row.name ? row.name : "null");
}

// HasRunningEnumerations looks only below the folder, at any depth, while GetRunningEnumerations
// gives the folder's own count. A caller that wants to know about both has to ask both.
TEST(PlayList, RunningEnumerationsOfNestedFolders) {
  TreeBuilder builder;
  CPlayList list;
  builder.Fill(list, "F{a G{b H{}}}");
  CPlayListFolderEntry* f = FolderAt(list, 0);
  CPlayListFolderEntry* g = FolderAt(f->GetContents(), 1);
  CPlayListFolderEntry* h = FolderAt(g->GetContents(), 1);

  f->AddRunningEnumeration();
  EXPECT_FALSE(f->HasRunningEnumerations()) << "the entry's own count is not looked at";
  h->AddRunningEnumeration();
  EXPECT_TRUE(f->HasRunningEnumerations()) << "two levels down";
  EXPECT_TRUE(g->HasRunningEnumerations());
  EXPECT_FALSE(h->HasRunningEnumerations());
  h->RemoveRunningEnumeration();
  // One removal more than was added. A count of -1 would swallow the next enumeration that starts.
  h->RemoveRunningEnumeration();
  EXPECT_EQ(h->GetRunningEnumerations(), 0) << "never below 0";
  EXPECT_FALSE(f->HasRunningEnumerations());
}

// The run-time records are kept apart from the C++ inheritance, so name, base and factory are
// checked for each class. CPlayListEntry has no factory; its record's create is null.
TEST(PlayList, ClassesRegisterTheirBases) {
  const struct {
    const char* name;
    const char* base;
    bool creatable;
  } cases[] = {
      {"CPlayListEntry", "CTypedObject", false},
      {"CPlayListFileEntry", "CPlayListEntry", true},
      {"CPlayListFolderEntry", "CPlayListEntry", true},
      {"CPlayListEntryHolder", "CTypedObject", true},
      {"CPlayList", "CTypedObject", true},
  };
  // Keeps the classes' files linked into the test program.
  const CClassRecord* linked[] = {&CPlayListEntry::ClassRecord, &CPlayListFileEntry::ClassRecord,
                                  &CPlayListFolderEntry::ClassRecord, &CPlayListEntryHolder::ClassRecord,
                                  &CPlayList::ClassRecord};
  for (const auto& c : cases) {
    const CClassRecord* record = GetClassManager().FindClass(c.name);
    ASSERT_NE(record, nullptr) << c.name;
    const CClassRecord* base = GetClassManager().FindClass(c.base);
    ASSERT_NE(base, nullptr) << c.base;
    EXPECT_TRUE(record->IsDerivedFrom(base)) << c.name;
    EXPECT_EQ(record->create != nullptr, c.creatable) << c.name;
  }
  // Reads the array that keeps the classes linked, and shows that lookup by name returns the very
  // same record object.
  EXPECT_EQ(linked[4], GetClassManager().FindClass("CPlayList"));
  EXPECT_FALSE(CPlayList::ClassRecord.IsDerivedFrom(&CPlayListEntryHolder::ClassRecord))
      << "a playlist registers on CTypedObject";

  // The factory hands ownership to the caller and gives a default entry: full volume and no info
  // record.
  std::unique_ptr<CTypedObject> file(CPlayListFileEntry::ClassRecord.create());
  ASSERT_TRUE(IsKindOf<CPlayListFileEntry>(file.get()));
  EXPECT_EQ(static_cast<CPlayListFileEntry*>(file.get())->GetVolume(), 100);
  EXPECT_EQ(static_cast<CPlayListFileEntry*>(file.get())->GetInfo(), nullptr);
  std::unique_ptr<CTypedObject> folder(CPlayListFolderEntry::ClassRecord.create());
  EXPECT_EQ(static_cast<CPlayListFolderEntry*>(folder.get())->GetContents().GetCount(), 0);
}

}  // namespace
