/*
 * Checks the lists of files, subfolders and control items that a folder record caches: their sort
 * order and the lifetime of the items. Each test sizes a list with a Set...Count call, fills the
 * slots with a record and an order value, and then sorts it. Files and folders belong to their
 * databases, while control items belong to the slot that holds them. CountedItem makes that
 * ownership visible through a counter that goes up on construction and down on destruction.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "pluginhost/abi/PlugInAbi.h"
#include "pluginhost/enumeration/FileBrowserControlItem.h"
#include "pluginhost/fileinfo/FileInfoDataBase.h"
#include "pluginhost/fileinfo/FolderInfoDataBase.h"

namespace {

// Counts how many of its kind are alive, so a missed or doubled release shows.
class CountedItem : public CFileBrowserControlItem {
 public:
  // The counter is held by reference, so it has to outlive the item.
  CountedItem(std::string name, DWORD flags, int& alive) : m_Name(std::move(name)), m_Flags(flags), m_Alive(alive) {
    ++m_Alive;
  }
  ~CountedItem() override { --m_Alive; }
  const char* GetName() override { return m_Name.c_str(); }
  DWORD GetFlags() override { return m_Flags; }
  int GetImageIndex() override { return -1; }
  void Execute(DWORD, DWORD, HWND) override {}
  bool IsEqual(CFileBrowserControlItem* other) override { return other == this; }

 private:
  std::string m_Name;
  DWORD m_Flags;
  int& m_Alive;
};

// Files of one folder whose flags and display texts the rows give.
struct CacheRow {
  const char* url;
  DWORD flags;
  const char* displayText;
};

// Reads the names in their current slot order, so a sort can be checked with a single comparison.
std::vector<std::string> CachedFileNames(const FolderInfoRecord& folder) {
  std::vector<std::string> names;
  for (const auto& child : folder.cachedFiles) names.push_back(child.record->name);
  return names;
}

TEST(FolderCache, SortingPutsPlainThenGroupedThenTrailingEntries) {
  CFileInfoDataBase files;
  CFolderInfoDataBase folders;
  FolderInfoRecord* folder = folders.Get("file:///music/");
  // The plain entries come out as x.ogg, A.ogg, b.ogg. The first sorts by its display text, whose
  // "0" (0x30) lies below "A" (0x41), and the other two sort by name without case. The grouped
  // entries follow in name order, though group2 arrived first.
  const CacheRow rows[] = {
      {"file:///music/z-last", FILEOBJECT_TRAILING, nullptr},       // trailing: keeps its place among trailing
      {"file:///music/b.ogg", FILEOBJECT_NOCASE, nullptr},
      {"file:///music/group2", FILEOBJECT_GROUPED, nullptr},
      {"file:///music/A.ogg", FILEOBJECT_NOCASE, nullptr},          // without case: before b.ogg
      {"file:///music/a-trailing", FILEOBJECT_TRAILING, nullptr},  // after z-last: arrival order
      {"file:///music/x.ogg", FILEOBJECT_SORTBYTEXT, "0 shown first"},
      {"file:///music/group1", FILEOBJECT_GROUPED, nullptr},
  };
  // The slots must exist before they are assigned by index below.
  folder->SetFileCount(std::size(rows));
  for (size_t index = 0; index < std::size(rows); ++index) {
    FileInfoRecord* record = files.Get(rows[index].url);
    record->flags = rows[index].flags;
    if (rows[index].displayText) record->displayText = rows[index].displayText;
    // The order value is the arrival index. It is what still tells, after the sort, where an entry
    // came from.
    folder->cachedFiles[index] = {record, static_cast<DWORD>(index)};
  }
  folder->SortFiles();
  EXPECT_EQ(CachedFileNames(*folder),
            (std::vector<std::string>{"x.ogg", "A.ogg", "b.ogg", "group1", "group2", "z-last", "a-trailing"}));
  // x.ogg is row 5 of the table and ends up in slot 0, still carrying its 5.
  EXPECT_EQ(folder->cachedFiles[0].order, 5u) << "order values move with their records";

  // Two plain records in reverse order swap; with case, "B" comes before "a".
  FolderInfoRecord* two = folders.Get("file:///two/");
  two->SetFileCount(2);
  two->cachedFiles[0] = {files.Get("file:///two/a"), 0};
  two->cachedFiles[1] = {files.Get("file:///two/B"), 1};
  two->SortFiles();
  EXPECT_EQ(CachedFileNames(*two), (std::vector<std::string>{"B", "a"}));
}

TEST(FolderCache, SortingFoldersUsesTheSameOrder) {
  CFolderInfoDataBase folders;
  FolderInfoRecord* parent = folders.Get("file:///p/");
  parent->SetFolderCount(3);
  parent->cachedFolders[0] = {folders.Get("file:///p/c/"), 0};
  parent->cachedFolders[1] = {folders.Get("file:///p/a/"), 1};
  parent->cachedFolders[2] = {folders.Get("file:///p/b/"), 2};
  for (auto& child : parent->cachedFolders) child.record->displayText = std::string(child.record->key).substr(10, 1);
  // This flag makes the sort read the display text set above.
  for (auto& child : parent->cachedFolders) child.record->flags = FILEOBJECT_SORTBYTEXT;
  parent->SortFolders();
  EXPECT_EQ(*parent->cachedFolders[0].record->displayText, "a");
  EXPECT_EQ(*parent->cachedFolders[2].record->displayText, "c");
}

TEST(FolderCache, ControlItemsAreHeldOnceAndReleasedWhenCutOffClearedOrFreed) {
  // Declared outside the block because the database, and the items it still holds, are destroyed
  // at the block's end and count down then.
  int alive = 0;
  {
    CFolderInfoDataBase folders;
    FolderInfoRecord* folder = folders.Get("ftp://server/");
    folder->SetItemCount(3);
    for (const auto& slot : folder->cachedItems) EXPECT_EQ(slot.record, nullptr) << "new slots start empty";
    const std::pair<const char*, DWORD> made[] = {{"zeta", 0}, {"Connect", FILEOBJECT_TRAILING}, {"alpha", 0}};
    for (size_t index = 0; index < 3; ++index)
      folder->cachedItems[index] = {new CountedItem(made[index].first, made[index].second, alive),
                                    static_cast<DWORD>(index)};
    EXPECT_EQ(alive, 3);
    folder->SortItems();
    EXPECT_STREQ(folder->cachedItems[0].record->GetName(), "alpha");
    EXPECT_STREQ(folder->cachedItems[1].record->GetName(), "zeta");
    EXPECT_STREQ(folder->cachedItems[2].record->GetName(), "Connect") << "trailing items last";

    // Shrinking cuts from the end: alpha in slot 0 stays, while zeta and Connect are released, so
    // the count goes from 3 to 1.
    folder->SetItemCount(1);
    EXPECT_EQ(alive, 1) << "the items cut off are released";
    folder->SetItemCount(2);
    EXPECT_EQ(folder->cachedItems[1].record, nullptr);
    // The regrown slot is empty, so nothing is overwritten here. Storing the item hands it to the
    // folder, and the test never deletes it.
    folder->cachedItems[1] = {new CountedItem("kept", 0, alive), 1};
    folder->cacheFlags = FOLDERCACHE_FILES_COMPLETE | FOLDERCACHE_FOLDERS_COMPLETE;
    // Clearing must drop the completeness flags together with the entries, or an emptied cache
    // would still pass for a complete one.
    folder->ClearCache();
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(folder->cacheFlags, 0);

    // This item is left in place on purpose, so that the end of the block has something to
    // release.
    folder->SetItemCount(1);
    folder->cachedItems[0] = {new CountedItem("freed with the database", 0, alive), 0};
  }
  EXPECT_EQ(alive, 0) << "freeing the records releases their items";
}

}  // namespace
