// The playlist provider's enumerators in-process: playlist files of any
// folder listing come back as "playlist://" folders named by their file
// name, a content listing of a path that is not a playlist folder ends at
// once with "Invalid folder path.", and a listing stopped while its read
// hangs ends at once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "foundation/filesystem/FileSystem.h"
#include "playback/playlist/PlayListContentEnumerator.h"
#include "playback/playlist/PlayListFileObjectEnumeratorProvider.h"
#include "pluginhost/enumeration/EnumerationDoubles.h"
#include "pluginhost/enumeration/FileObjectEnumerationContext.h"
#include "support/Polls.h"
#include "support/RecordingLogFront.h"
#include "TestStreams.h"

namespace {

TEST(PlayListEnumerators, PlayListFilesOfAFolderListingComeBackAsPlayListFolders) {
  CFileInfoDataBase files;
  CFolderInfoDataBase folders;
  enumtest::FakeProvider shell;
  CFileSystem disk;
  CPlayListFileObjectEnumeratorProvider playLists{disk};
  CFileObjectEnumerationManager manager;
  manager.Start({&shell, &playLists}, "file:///m", nullptr, FOE_FILES | FOE_FOLDERS, files, folders, nullptr);
  shell.context->AddFile("file:///m/a.M3U", nullptr, 0, 0);
  shell.context->AddFile("file:///m/b.mp3", nullptr, 0, 0);
  shell.context->AddFile("file:///m/c.pls", nullptr, 0, 0);
  shell.context->SetDone();
  for (int poll = 0; poll < 4 && !manager.IsDone(); ++poll) manager.MergeResults();
  ASSERT_TRUE(manager.IsDone());

  std::vector<std::string> found;
  for (const FileObjectEntry* entry = manager.GetHead(CFileObjectEnumerationManager::kFolders); entry;
       entry = entry->next) {
    CriticalSectionLock lock(folders.GetLock());
    const FileObjectText& text = entry->info()->displayText;
    found.push_back(std::string(entry->GetUrl()) + " " + (text ? std::string(*text) : ""));
  }
  EXPECT_EQ(found, (std::vector<std::string>{"playlist:///m/a.M3U a.M3U", "playlist:///m/c.pls c.pls"}));
  manager.Clear();
}

TEST(PlayListEnumerators, AContentListingOfAnotherSchemeEndsWithInvalidFolderPath) {
  twltest::RecordingLogFront log;
  CFileInfoDataBase files;
  CFolderInfoDataBase folders;
  CFileObjectEnumerationContext context(0, FOE_FILES, nullptr, files, folders, {});
  CFileSystem disk;
  auto* enumerator = new CPlayListContentEnumerator(disk, context, "file:///m/a.m3u", nullptr, FOE_FILES);
  EXPECT_FALSE(context.AddFile("file:///late.mp3", nullptr, 0, 0)) << "the listing is done at once";
  enumerator->Abort();
  bool logged = false;
  for (const auto& entry : log.Entries())
    logged = logged || (entry.text.find("Error during file object enumeration:") != std::string::npos &&
                        entry.text.find("Invalid folder path.") != std::string::npos);
  EXPECT_TRUE(logged);
}

// A stop while the worker waits in a read of the playlist shuts its stream
// down, which ends the read: the stop does not wait for data that may
// never come. (The stop runs on a thread of its own, so that one that
// hangs fails the test.)
TEST(PlayListEnumerators, AStopWhileTheReadHangsShutsTheStreamDown) {
  CFileInfoDataBase files;
  CFolderInfoDataBase folders;
  CFileSystem streams;
  teststreams::AddTo(streams);
  for (const char* name : {"list.m3u", "list.p4u"}) {
    SCOPED_TRACE(name);
    const std::string listed = teststreams::Blocking(name);
    CFileObjectEnumerationContext context(0, FOE_FILES, nullptr, files, folders, {});
    auto* enumerator =
        new CPlayListContentEnumerator(streams, context, ("playlist://" + listed).c_str(), nullptr, FOE_FILES);
    ASSERT_TRUE(teststreams::WaitUntilReadBlocks(listed)) << "the worker reads";
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
      enumerator->Abort();
      stopped = true;
    });
    EXPECT_TRUE(twltest::PollUntil([&] { return stopped.load(); }, std::chrono::seconds(20)))
        << "the stop waited for the read";
    if (!stopped) teststreams::ShutDownAll();
    stopper.join();
    EXPECT_EQ(teststreams::CloseCount(listed), teststreams::OpenCount(listed)) << "the stream is closed";
  }
}

}  // namespace
