// The plug-ins folder over a run: the start-up scan, plug-ins copied in
// while the program runs, and a plug-in caught while it was being copied.
#include <gtest/gtest.h>

#include <filesystem>

#include "PlugInTestSupport.h"
#include "pluginhost/hostapi/HostApi.h"
#include "pluginhost/loading/PlugInLoader.h"
#include "pluginhost/loading/PlugInRegistry.h"
#include "support/Polls.h"
#include "support/RecordingLogFront.h"
#include "support/TestPaths.h"

using plugintest::CopyFixture;
using plugintest::Count;
using plugintest::FixturePath;

namespace {

// Polls as the main window's tick does until plug-ins were added or
// `limit` has passed: a test that expects none waits a second.
bool PollForNewPlugIns(CPlugInLoader& loader, std::vector<INT>& firstNew,
                       std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  // The result is true as soon as one poll reports new plug-ins, and false when the limit passes.
  // Indices are appended to firstNew, which is never cleared here, so a list used twice keeps the
  // earlier ones.
  return twltest::PollUntil([&] { return loader.LoadNewPlugIns([&](INT index) { firstNew.push_back(index); }); },
                            limit);
}

TEST(PlugInLoader, APlugInCopiedIntoTheWatchedFolderIsLoadedOnceAndAnnounced) {
  twltest::RecordingLogFront log;
  const std::string folder = twltest::MakeTempDir("PlugIns");
  CopyFixture("Api10031", folder, "Old.dll");
  CPlugInLoader loader;
  // The folder is given with a closing slash here and without one in other tests; both forms must
  // work.
  loader.LoadPlugIns((folder + "/").c_str());
  ASSERT_TRUE(loader.IsWatching());
  ASSERT_EQ(loader.GetManager().GetCount(), 1);
  EXPECT_EQ(log.Text(),
            "-------- loading plugins --------\n"
            "Loading plugin 'Old.dll'...done\ninitializing plugin 'Old.dll'...done\n"
            "finished loading plugins\n");

  log.Clear();
  // A separate process makes the copy while the loader watches, so the file appears the way a
  // user's copy would.
  ASSERT_EQ(twltest::RunCommand("cp '" + FixturePath("Api10032") + "' '" + folder + "/New.dll'"), 0);
  std::vector<INT> firstNew;
  ASSERT_TRUE(PollForNewPlugIns(loader, firstNew));
  // Old.dll holds index 0, so the first new plug-in is 1. The single element also shows that the
  // callback ran once.
  EXPECT_EQ(firstNew, std::vector<INT>{1});
  EXPECT_EQ(loader.GetManager().GetCount(), 2);
  EXPECT_EQ(log.Text(),
            "\n-------- new plugin(s) detected --------\n\n"
            "Loading plugin 'New.dll'...done\ninitializing plugin 'New.dll'...done\n"
            "\n-------- finished loading new plugin(s) --------\n\n");

  log.Clear();
  // On a case-sensitive file system this is a second file beside New.dll, yet it counts as the
  // plug-in that is already loaded.
  ASSERT_EQ(twltest::RunCommand("cp '" + FixturePath("Api10032") + "' '" + folder + "/NEW.DLL'"), 0);
  EXPECT_FALSE(PollForNewPlugIns(loader, firstNew, std::chrono::seconds(1))) << "the same name in another case";
  EXPECT_EQ(log.Text(), "");
}

TEST(PlugInLoader, APlugInCaughtHalfCopiedIsLoadedOnceItsCopyIsComplete) {
  twltest::RecordingLogFront log;
  const std::string folder = twltest::MakeTempDir("PlugIns");
  CPlugInLoader loader;
  loader.LoadPlugIns(folder.c_str());

  const std::string complete = twltest::ReadFile(FixturePath("Api10032"));
  // The file stays open after its first 100 bytes. The flush matters: without it the bytes could
  // wait in the C library's buffer and the loader would see an empty file.
  FILE* file = std::fopen((folder + "/Slow.dll").c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(complete.data(), 1, 100, file);
  std::fflush(file);
  std::vector<INT> firstNew;
  // Polls until the failed attempt shows in the log, since a failure adds no plug-in that could
  // end the wait. The result is not needed: the next check fails if the line never came.
  twltest::PollUntil(
      [&] {
        loader.LoadNewPlugIns([&](INT index) { firstNew.push_back(index); });
        return Count(log.Text(), "Can't load DLL") != 0;
      },
      std::chrono::seconds(10));
  ASSERT_EQ(Count(log.Text(), "Loading plugin 'Slow.dll'...Can't load DLL"), 1u) << log.Text();
  EXPECT_EQ(loader.GetManager().GetCount(), 0);

  // Continues at byte 100 and closes the file, which completes the copy. The loader has to try the
  // name again, so a failed load must not mark it as done.
  std::fwrite(complete.data() + 100, 1, complete.size() - 100, file);
  std::fclose(file);
  ASSERT_TRUE(PollForNewPlugIns(loader, firstNew));
  EXPECT_EQ(loader.GetManager().GetCount(), 1);
  // The closing line comes once although there were two attempts, so the failed one must not write
  // it.
  EXPECT_EQ(Count(log.Text(), "-------- finished loading new plugin(s) --------"), 1u);
}

TEST(PlugInLoader, WithoutAFolderToWatchOnlyTheStartUpScanHappensAndAWarningSaysSo) {
  twltest::RecordingLogFront log;
  CPlugInLoader loader;
  loader.LoadPlugIns((twltest::SandboxDir() + "/missing/").c_str());
  EXPECT_FALSE(loader.IsWatching());
  ASSERT_FALSE(log.Entries().empty());
  // The category differs from the 0x100 that refused plug-ins are logged with: this is a warning,
  // and the start-up goes on.
  EXPECT_EQ(log.Entries()[0].category, 0x10000u);
  EXPECT_EQ(log.Entries()[0].text,
            "WARNING: Unable to set up plugin change notification. New plugins will only be detected at program "
            "start.\n");
  // Without a watch there is nothing to announce, so no callback is needed.
  EXPECT_FALSE(loader.LoadNewPlugIns(nullptr));
}

TEST(PlugInLoader, AWatchedFolderThatIsRemovedStopsTheWatchWithoutLoadingAnything) {
  twltest::RecordingLogFront log;
  const std::string folder = twltest::MakeTempDir("PlugIns");
  CPlugInLoader loader;
  loader.LoadPlugIns(folder.c_str());
  std::filesystem::remove_all(folder);
  std::vector<INT> firstNew;
  // The watch ends during these polls, so IsWatching is asked after them.
  EXPECT_FALSE(PollForNewPlugIns(loader, firstNew, std::chrono::seconds(1)));
  EXPECT_FALSE(loader.IsWatching());
}

// From its start to its end, the loader's registry is the one the host
// slots ask who calls: a plug-in may ask its data key from its init on.
TEST(PlugInLoader, ItsRegistryNamesTheSlotsCallersFromItsStartToItsEnd) {
  twltest::RecordingLogFront log;
  const std::string folder = twltest::MakeTempDir("PlugIns");
  const HostApiTable& host = *GetHostApiTable();
  PLUGIN_HANDLE const caller = reinterpret_cast<PLUGIN_HANDLE>(0x5340);
  // Asks through the host slot, as a plug-in would. The path starts as null so that HOST_Free gets
  // a defined value even if the slot refuses and leaves it unset.
  auto knows = [&] {
    HKEY root = nullptr;
    char* path = nullptr;
    const bool known = host.HOST_GetPluginDataKey(&root, &path, caller) != 0;
    host.HOST_Free(path);
    return known;
  };
  CPlugInLoader loader;
  // The entry is made before the start, so the first refusal is not for want of an entry: the
  // slots do not ask this registry yet.
  loader.GetManager().GetRegistry().Register(caller, "Object", "", "Loaded", nullptr, nullptr);
  EXPECT_FALSE(knows()) << "before the start";
  loader.LoadPlugIns((folder + "/").c_str());
  EXPECT_TRUE(knows());
  loader.UnloadPlugIns();
  EXPECT_FALSE(knows()) << "after the end";
}

}  // namespace
