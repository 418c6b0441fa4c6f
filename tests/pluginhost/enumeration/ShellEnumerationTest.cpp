// The built-in shell provider in process: a long listing stopped after its
// first poll, the URLs it takes and refuses, and the drop source's answers.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "foundation/runtime/Threads.h"
#include "pluginhost/enumeration/FileObjectEnumerationManager.h"
#include "pluginhost/enumeration/shell/ShellDropSource.h"
#include "pluginhost/enumeration/shell/ShellFileObjectEnumeratorProvider.h"
#include "pluginhost/fileinfo/FileInfoDataBase.h"
#include "pluginhost/fileinfo/FolderInfoDataBase.h"
#include "support/TestPaths.h"

namespace {

// Drives the built-in shell provider inside the test process. ShellListing hands that one provider
// to a manager, whose listing runs on a worker thread, and the tests poll it with MergeResults
// before they ask whether it is done. The provider and the drop source are also called directly,
// with no listing. CountEntries follows a result list to its null end, so an empty list counts 0.
size_t CountEntries(const FileObjectEntry* entry) {
  size_t count = 0;
  for (; entry; entry = entry->next) ++count;
  return count;
}

struct ShellListing {
  void Start(const std::string& url, DWORD flags = FOE_FILES | FOE_FOLDERS) {
    manager.Start({&provider}, url.c_str(), nullptr, flags, files, folders, nullptr);
  }
  // Members are destroyed in reverse order, so the manager, which was given the provider and both
  // databases, goes while they still exist. Keep it last.
  CShellFileObjectEnumeratorProvider provider;
  CFileInfoDataBase files;
  CFolderInfoDataBase folders;
  CFileObjectEnumerationManager manager;
};

TEST(ShellEnumeration, AListingAbortedAfterItsFirstPollStopsAndItsThreadHasEnded) {
  // The folder has to be large enough for the listing to be still running when its first files are
  // merged.
  constexpr size_t kFiles = 100000;
  const std::string dir = twltest::MakeTempDir("many");
  for (size_t i = 0; i < kFiles; ++i) {
    const std::string path = dir + "/f" + std::to_string(i);
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }
  // The base for both later checks: one more while the worker runs, the same number again after
  // Clear.
  const LONG threadsBefore = GetLiveThreadCount();
  ShellListing listing;
  listing.Start("file://" + dir);
  EXPECT_EQ(GetLiveThreadCount(), threadsBefore + 1) << "the listing runs on a thread of its own";
  // Sleeps and merges until a merge brings the first files. A listing that is done by then fails
  // the test at once, so one that ends without files cannot keep the loop going.
  while (!listing.manager.GetNew(CFileObjectEnumerationManager::kFiles)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    listing.manager.MergeResults();
    ASSERT_FALSE(listing.manager.IsDone());
  }
  const size_t merged = CountEntries(listing.manager.GetHead(CFileObjectEnumerationManager::kFiles));
  listing.manager.Clear();
  EXPECT_EQ(GetLiveThreadCount(), threadsBefore) << "Abort returns once the worker has ended";
  EXPECT_LT(merged, kFiles);
}

TEST(ShellEnumeration, OnlyShellUrlsGetAnEnumeratorWhateverTheirCase) {
  struct Row {
    const char* url;
    bool shell;
  };
  const Row rows[] = {{"file:///tmp", true},           {"FILE:///tmp", true},
                      {"Shell://x", true},             {"VIRTUAL://Desktop", true},
                      {"virtual://workspace", true},   {"virtual://NETWORK", true},
                      {"virtual://networks", false},   {"virtual://ftpservers", false},
                      {"ftp://host/", false},          {"playlist://a", false},
                      {"file:/tmp", false},            {"", false}};
  for (const Row& row : rows) EXPECT_EQ(CShellFileObjectEnumerator::IsShellUrl(row.url), row.shell) << row.url;
  ShellListing listing;
  listing.Start("ftp://host/");
  // One merge has to be enough, as there is no enumerator to wait for.
  listing.manager.MergeResults();
  EXPECT_TRUE(listing.manager.IsDone()) << "no enumerator for another scheme";
}

TEST(ShellEnumeration, TheProviderNamesItselfAndOffersNothingElse) {
  CShellFileObjectEnumeratorProvider provider;
  EXPECT_STREQ(provider.GetName(), "Shell file object enumerator provider");
  EXPECT_STREQ(provider.GetDescription(), "provides standard shell file object enumeration services");
  EXPECT_EQ(provider.GetImageIndex(), -1);
  EXPECT_FALSE(provider.HasConfigure());
  EXPECT_FALSE(provider.HasInfo());
  EXPECT_EQ(provider.GetHandle(), &provider);
}

TEST(ShellDropSource, AnswersTheDragByEscapeAndTheLeftButton) {
  struct Row {
    BOOL escape;
    DWORD keys;
    HRESULT answer;
  };
  const Row rows[] = {
      {TRUE, MK_LBUTTON, DRAGDROP_S_CANCEL},  // Escape wins over a held button
      {TRUE, 0, DRAGDROP_S_CANCEL},
      {FALSE, MK_LBUTTON, S_OK},              // still dragging
      {FALSE, MK_LBUTTON | MK_RBUTTON, S_OK},
      {FALSE, MK_RBUTTON, DRAGDROP_S_DROP},   // the left button let go
      {FALSE, 0, DRAGDROP_S_DROP},
  };
  // Made with new because its last Release deletes it.
  auto* source = new ShellDropSource;
  for (const Row& row : rows)
    EXPECT_EQ(source->QueryContinueDrag(row.escape, row.keys), row.answer) << row.escape << " " << row.keys;
  EXPECT_EQ(source->GiveFeedback(0), DRAGDROP_S_USEDEFAULTCURSORS);

  void* asked = nullptr;
  EXPECT_EQ(source->QueryInterface(IID_IDropSource, &asked), S_OK);
  EXPECT_EQ(asked, static_cast<IDropSource*>(source));
  EXPECT_EQ(source->QueryInterface(IID_IUnknown, &asked), S_OK);
  // The pointer still holds the previous answer here, so the null check below proves that a
  // refused interface clears it.
  EXPECT_EQ(source->QueryInterface(IID_IShellFolder, &asked), E_NOINTERFACE);
  EXPECT_EQ(asked, nullptr);
  // One reference from new and one from each of the two granted interfaces make three; the refused
  // one added none. The releases therefore leave 2, 1 and 0.
  EXPECT_EQ(source->Release(), 2u);
  EXPECT_EQ(source->Release(), 1u);
  EXPECT_EQ(source->Release(), 0u);  // deleted; ASan reports a leak or a double free
}

}  // namespace
