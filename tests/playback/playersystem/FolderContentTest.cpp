// The playlist's folder entries filled in the background: at most five
// listings at once, one listing shared by entries of the same folder,
// queued results for a late joiner, folders that would hold themselves,
// filtered files, cancelled listings and expansions that wait for them.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PlayerSystemFixture.h"
#include "playback/folders/PlayListFolderContentEnumerationSystem.h"
#include "playback/playlist/PlayListFolderEntry.h"
#include "pluginhost/enumeration/EnumerationDoubles.h"
#include "pluginhost/enumeration/FileObjectEnumerationContext.h"
#include "pluginhost/enumeration/FileObjectEnumerationSystem.h"
#include "pluginhost/filters/FileFilterSystem.h"

namespace {

using playertest::PlayerSystemTest;

// Listings over fake providers, one per folder URL, that the test fills.
class FolderContentTest : public PlayerSystemTest {
 protected:
  void SetUp() override {
    PlayerSystemTest::SetUp();
    folderContents.SetListingStarter([this](const char* url) {
      auto& provider = providers[url];
      provider = std::make_unique<enumtest::FakeProvider>();
      started.push_back(url);
      auto* manager = new CFileObjectEnumerationManager();
      manager->Start({provider.get()}, url, nullptr, FOE_RAWFILES | FOE_RAWFOLDERS, files, folders, nullptr);
      return manager;
    });
    system.Connect({.identifier = &identifier, .folderEnumeration = &folderContents});
  }
  void TearDown() override {
    folderContents.CancelAll();
    system.Connect({.identifier = &identifier});
    PlayerSystemTest::TearDown();
  }

  CPlayListFolderEntry* AddFolder(const std::string& path) {
    const std::string text = path + "/";
    const char* texts[] = {text.c_str()};
    CPlayListEntry* made = nullptr;
    system.AddUrls(nullptr, -1, texts, 1, &made);
    return static_cast<CPlayListFolderEntry*>(made);
  }
  CFileObjectEnumerationContext& Listing(const std::string& path) { return *providers.at("file://" + path)->context; }
  // The URLs inside a folder entry, folders marked with a trailing "/".
  static std::vector<std::string> Contents(const CPlayListFolderEntry* folder) {
    std::vector<std::string> urls;
    const CPlayListEntryHolder& contents = folder->GetContents();
    for (INT i = 0; i < contents.GetCount(); ++i)
      urls.push_back(std::string(contents.GetEntry(i)->GetURL()) + (contents.GetEntry(i)->IsFolder() ? "/" : ""));
    return urls;
  }

  std::map<std::string, std::unique_ptr<enumtest::FakeProvider>> providers;  // outlive the listings
  std::vector<std::string> started;
  // Without descriptions until a test starts it: every file is kept.
  CFileFilterSystem filters;
  // Unused: the test starts the listings itself.
  CFileObjectEnumerationSystem enumeration;
  CPlayListFolderContentEnumerationSystem folderContents{filters, enumeration, &system};
};

TEST_F(FolderContentTest, FiveListingsRunAndTheSixthStartsWhenAPlaceIsFree) {
  std::vector<CPlayListFolderEntry*> entries;
  for (int i = 1; i <= 6; ++i) entries.push_back(AddFolder("/f" + std::to_string(i)));
  EXPECT_EQ(started, (std::vector<std::string>{"file:///f1", "file:///f2", "file:///f3", "file:///f4", "file:///f5"}));
  EXPECT_EQ(entries[5]->GetRunningEnumerations(), 1) << "a waiting entry counts too";

  // Removing one of the five aborts its listing and starts the sixth.
  CPlayListEntry* removed[] = {entries[1]};
  system.RemoveEntries(removed, 1);
  EXPECT_EQ(providers.at("file:///f2")->aborts, 1);
  EXPECT_EQ(started.back(), "file:///f6");
  EXPECT_EQ(folderContents.GetRunningCount(), 5);

  // A finished listing is retired at the next poll; its entry's count drops.
  Listing("/f1").AddFile("file:///f1/a.mp3", nullptr, 0, 0);
  Listing("/f1").SetDone();
  folderContents.Poll();
  folderContents.Poll();
  EXPECT_EQ(Contents(entries[0]), (std::vector<std::string>{"file:///f1/a.mp3"}));
  EXPECT_EQ(entries[0]->GetRunningEnumerations(), 0);
  EXPECT_EQ(folderContents.GetRunningCount(), 4);
  EXPECT_EQ(system.GetPlayList().GetCounts()[1], 1);

  folderContents.CancelAll();
  EXPECT_FALSE(folderContents.IsBusy());
  EXPECT_EQ(entries[5]->GetRunningEnumerations(), 0);
}

TEST_F(FolderContentTest, EntriesOfOneFolderShareItsListingAndALateOneGetsWhatCameBefore) {
  CPlayListFolderEntry* first = AddFolder("/f");
  Listing("/f").AddFile("file:///f/a.mp3", nullptr, 0, 0);
  folderContents.Poll();
  CPlayListFolderEntry* second = AddFolder("/f");
  EXPECT_EQ(started.size(), 1u) << "one listing for both";
  Listing("/f").AddFile("file:///f/b.mp3", nullptr, 0, 0);
  Listing("/f").SetDone();
  folderContents.Poll();
  folderContents.Poll();
  EXPECT_EQ(Contents(first), (std::vector<std::string>{"file:///f/a.mp3", "file:///f/b.mp3"}));
  EXPECT_EQ(Contents(second), (std::vector<std::string>{"file:///f/a.mp3", "file:///f/b.mp3"}));
  EXPECT_EQ(first->GetRunningEnumerations(), 0);
  EXPECT_EQ(second->GetRunningEnumerations(), 0);
  EXPECT_FALSE(folderContents.IsBusy());
}

TEST_F(FolderContentTest, AFolderThatListsItselfOrItsParentGetsNoNestedEntryForIt) {
  CPlayListFolderEntry* top = AddFolder("/f");
  Listing("/f").AddFolder("file:///f", nullptr, 0, 0, 0);
  Listing("/f").AddFolder("file:///f/g", nullptr, 0, 0, 0);
  Listing("/f").SetDone();
  folderContents.Poll();
  ASSERT_EQ(Contents(top), (std::vector<std::string>{"file:///f/g/"}));
  auto* nested = static_cast<CPlayListFolderEntry*>(top->GetContents().GetEntry(0));
  EXPECT_EQ(nested->GetRunningEnumerations(), 1) << "the nested folder is listed in turn";
  Listing("/f/g").AddFolder("file:///f", nullptr, 0, 0, 0);
  Listing("/f/g").AddFile("file:///f/g/c.mp3", nullptr, 0, 0);
  Listing("/f/g").SetDone();
  folderContents.Poll();
  folderContents.Poll();  // a listing ends at the first poll that brings nothing
  EXPECT_EQ(Contents(nested), (std::vector<std::string>{"file:///f/g/c.mp3"}));
  EXPECT_FALSE(folderContents.IsBusy());
}

TEST_F(FolderContentTest, OnlyFilesAFilterAcceptsBecomeEntriesWhileFiltersHaveDescriptions) {
  filters.Init(nullptr);  // the built-in playlist filter alone
  CPlayListFolderEntry* filtered = AddFolder("/f");
  Listing("/f").AddFile("file:///f/a.mp3", nullptr, 0, 0);
  Listing("/f").AddFile("file:///f/list.m3u", nullptr, 0, 0);
  folderContents.Poll();
  EXPECT_EQ(Contents(filtered), (std::vector<std::string>{"file:///f/list.m3u"}));
  filters.Exit();  // no description at all: every file
  Listing("/f").AddFile("file:///f/b.mp3", nullptr, 0, 0);
  folderContents.Poll();
  EXPECT_EQ(Contents(filtered), (std::vector<std::string>{"file:///f/list.m3u", "file:///f/b.mp3"}));
}

TEST_F(FolderContentTest, AnExpansionAskedDuringTheListingWaitsForItsEnd) {
  CPlayListFolderEntry* folder = AddFolder("/f");
  system.ExpandFolderEntry(folder, false, false);
  ASSERT_TRUE(folder->IsExpandPending());
  ASSERT_EQ(system.GetPlayList().GetCount(), 1);
  Listing("/f").AddFile("file:///f/a.mp3", nullptr, 0, 0);
  Listing("/f").SetDone();
  folderContents.Poll();
  EXPECT_TRUE(system.GetPlayList().GetEntry(0)->IsFolder()) << "expanded only once the listing ended";
  folderContents.Poll();
  ASSERT_EQ(system.GetPlayList().GetCount(), 1) << "the folder entry gave way to its file";
  EXPECT_STREQ(system.GetPlayList().GetEntry(0)->GetURL(), "file:///f/a.mp3");
  EXPECT_FALSE(folderContents.IsBusy());
}

}  // namespace
