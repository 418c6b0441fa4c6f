// Plug-in filters as the filter system holds them: both interface
// versions from the test plug-ins, the collector that slot 110 fills only
// while a filter builds its descriptions, and filters refused at init.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/errors/ThreadErrorState.h"
#include "pluginhost/filters/FileFilterSystem.h"
#include "pluginhost/filters/PlugInFileFilter.h"
#include "pluginhost/handles/HandedOutFilterList.h"
#include "pluginhost/hostapi/HostApi.h"
#include "pluginhost/loading/PlugInLoader.h"
#include "pluginhost/loading/PlugInRegistry.h"
#include "support/BuildFolders.h"
#include "support/RecordingLogFront.h"
#include "support/TestPaths.h"

namespace {

// The fixtures' trace, pointed at a fresh file for the test's life.
class FilterTrace {
 public:
  // The directory is new for each object, so lines from an earlier test cannot appear. The
  // variable has to be set before a fixture plug-in writes its first line, which is why this
  // happens in the constructor.
  FilterTrace() : m_Path(twltest::MakeTempDir("trace") + "/trace.txt") {
    setenv("TWL_FIXTURE_TRACE", m_Path.c_str(), 1);
  }
  ~FilterTrace() { unsetenv("TWL_FIXTURE_TRACE"); }
  // Reads the file from its start on each call, so the result holds what has been written up to
  // that moment. If no plug-in has written anything and the file does not exist, the list is
  // empty.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::ifstream file(m_Path);
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
  }

 private:
  std::string m_Path;
};

class PlugInFilterTest : public ::testing::Test {
 protected:
  // The plug-ins are loaded first because Init makes the filters from the manager's plug-ins; ones
  // that arrive later need InitNewPlugIns.
  void SetUp() override {
    loader.LoadPlugIns(TWL_IDENTIFY_PLUGIN_DIR);
    system.Init(&loader.GetManager());
  }
  // The reverse of SetUp: the filters go while the plug-ins are still loaded, since a version-1
  // wrapper's handle is a table that belongs to the plug-in.
  void TearDown() override {
    system.Exit();
    loader.UnloadPlugIns();
  }

  // Members are built in this order and destroyed in reverse, so the trace variable is set before
  // the loader exists and removed only after the loader is gone.
  FilterTrace trace;
  twltest::RecordingLogFront log;
  CPlugInLoader loader;
  CFileFilterSystem system;
};

TEST_F(PlugInFilterTest, BothVersionsOfferTheirDescriptionsUnderTheirOwnHandles) {
  // Plug-in filters start at index 1, the version-2 one first; the entry before them makes the
  // count three.
  ASSERT_EQ(system.GetFilterCount(), 3);
  CFileFilter* second = system.GetFilter(1);
  CFileFilter* first = system.GetFilter(2);
  EXPECT_TRUE(second->IsKindOf(&CPlugInFileFilter2::ClassRecord));
  EXPECT_TRUE(first->IsKindOf(&CPlugInFileFilter::ClassRecord));
  EXPECT_EQ(second->GetHandle(), second) << "a version-2 handle is the wrapper";
  EXPECT_NE(first->GetHandle(), first) << "a version-1 handle is the plug-in's table";
  EXPECT_STREQ(second->GetName(), "Test filter");
  EXPECT_STREQ(first->GetName(), "Test filter 1");
  EXPECT_STREQ(first->GetDescription(), "marks test files");

  // One playlist description at index 0 plus two from each test filter gives 1 + 2 + 2 = 5.
  ASSERT_EQ(system.GetDescCount(), 5);
  const struct {
    INT index;
    const char* text;
    FILEFILTER_DESCRIPTION value;
    // Text and value repeat between the two filters, so the filter handle is what tells rows 1 and
    // 3 apart. The value is the filter's own number for the description, while the index is its
    // place in the combined list: index 4 carries value 2.
    CFileFilter* filter;
  } rows[] = {
      {1, "Test A files (*.tsa)", 1, second},
      {2, "Test B files (*.tsb)", 2, second},
      {3, "Test A files (*.tsa)", 1, first},
      {4, "Test B files (*.tsb)", 2, first},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.index);
    const CFileFilterDesc* desc = system.GetDesc(row.index);
    EXPECT_STREQ(desc->GetName().c_str(), row.text);
    EXPECT_EQ(desc->GetValue(), row.value);
    EXPECT_EQ(desc->GetFilterHandle(), row.filter->GetHandle());
  }

  PlugInRegistryEntry entry;
  // The registry is searched by the handle a plug-in would pass, so the version-2 wrapper's
  // address must lead back to its entry.
  ASSERT_TRUE(loader.GetManager().GetRegistry().Lookup(second->GetHandle(), entry));
  EXPECT_EQ(entry.kind, PLUGIN_REGISTRY_FILEFILTER);
  EXPECT_STREQ(entry.key.c_str(), "TestIdentify<filter>");
}

TEST_F(PlugInFilterTest, AFilterWithoutAChosenDescriptionIsNotCalledAndChangesNothing) {
  const char* names[] = {"a.tsa", "FAIL.tsb"};
  // The 9 is neither of the marks 0 and 1 used here, so any write to that element would show.
  DWORD results[] = {0, 9};
  CFileFilter* filter = system.GetFilter(1);
  // With a count of zero the null description pointer must not be read, and having nothing to do
  // counts as success.
  EXPECT_TRUE(filter->FilterFiles(0, nullptr, 2, names, results));
  EXPECT_EQ(results[0], 0u);
  EXPECT_EQ(results[1], 9u);

  CFileFilterDesc* playLists = system.GetDesc(0);
  // Description 0 is the playlist's, so neither test filter may be asked. The name starting with
  // FAIL therefore causes no failure, and the trace holds no TestNames line from either plug-in.
  EXPECT_TRUE(system.FilterFiles(1, &playLists, 2, names, results));
  for (const auto& line : trace.Lines()) EXPECT_EQ(line.find("TestNames"), std::string::npos) << line;

  // The version-1 filter's second description alone: that filter, with its
  // own number for it.
  CFileFilterDesc* bFiles = system.GetDesc(4);
  // Clears the 9, so that the 1 found after the call must have been written by it.
  results[1] = 0;
  // Index 4 is the version-1 filter's value 2, the *.tsb description. The FAIL name makes the call
  // return false, yet its mark is kept: a.tsa stays 0 and FAIL.tsb becomes 1.
  EXPECT_FALSE(system.FilterFiles(1, &bFiles, 2, names, results));
  EXPECT_EQ(results[0], 0u);
  EXPECT_EQ(results[1], 1u);
  EXPECT_EQ(trace.Lines().back(), "TestIdentify1: FILEFILTER_TestNames 1");
}

TEST_F(PlugInFilterTest, NewPlugInsAddTheirFiltersAndTheListIsBuiltAgain) {
  // The folder starts empty, so the system begins with the playlist's description alone.
  const std::string folder = twltest::MakeTempDir("later");
  CPlugInLoader later;
  later.LoadPlugIns(folder.c_str());
  CFileFilterSystem fresh;
  fresh.Init(&later.GetManager());
  ASSERT_EQ(fresh.GetDescCount(), 1);
  std::filesystem::copy_file(std::string(TWL_IDENTIFY_PLUGIN_DIR) + "/TestIdentify1.dll", folder + "/Late.dll");
  // Must be taken before the scan: it marks where the newly found plug-ins begin, and a count
  // taken afterwards would leave none to initialize.
  const INT before = later.GetManager().GetCount();
  later.GetManager().ScanFolder(folder.c_str(), true);
  fresh.InitNewPlugIns(later.GetManager(), before);
  // The late plug-in brings one filter with two descriptions, so the filters go from 1 to 2 and
  // the descriptions from 1 to 3. Descriptions appended to the old list without rebuilding it
  // properly would give another count.
  EXPECT_EQ(fresh.GetFilterCount(), 2);
  EXPECT_EQ(fresh.GetDescCount(), 3);
  bool header = false;
  for (const auto& entry : log.Entries())
    header |= entry.text == "-------- initializing new file filter(s) --------\n";
  EXPECT_TRUE(header);
  // This system and loader are local, so the fixture's TearDown does not end them; the order is
  // the same as there.
  fresh.Exit();
  later.UnloadPlugIns();
}

// The description slot takes a collector only while its filter builds.
TEST_F(PlugInFilterTest, SlotOneHundredTenAddsOnlyToAHandedOutCollectorForACaller) {
  const HostApiTable& host = *GetHostApiTable();
  CFileFilterDescEnum collector;
  int caller = 0;
  {
    // The handle is valid only while this object lives, so the inner block ends the handing out
    // before the collector is read.
    const CHandedOutFilterList handedOut(collector);
    // Each row spoils one argument and keeps the others valid, so a refusal can only come from
    // that argument.
    const struct {
      const char* behaviour;
      HOST_FILEFILTERLIST list;
      const char* text;
      PLUGIN_HANDLE caller;
    } refused[] = {
        {"no filter handle", handedOut.GetHandle(), "Refused (*.r)", nullptr},
        {"no text", handedOut.GetHandle(), nullptr, &caller},
        {"a made-up collector", reinterpret_cast<HOST_FILEFILTERLIST>(&caller), "Refused (*.r)", &caller},
    };
    for (const auto& row : refused) {
      SCOPED_TRACE(row.behaviour);
      // Clears the thread's error so that the codes checked below come from this row and not from
      // the one before.
      SetThreadError(0, 0, nullptr);
      EXPECT_FALSE(host.HOST_AddFileFilterPattern(row.list, row.text, 3, row.caller));
      EXPECT_EQ(host.HOST_GetErrorType(), static_cast<DWORD>(HOST_ERROR_MISC));
      EXPECT_EQ(host.HOST_GetMiscErrorCode(), static_cast<DWORD>(HOST_MISC_INVALID_PARAM));
    }
    EXPECT_EQ(collector.GetCount(), 0u) << "nothing was added";
    // The same kind of call with all arguments valid succeeds, which shows that the refusals above
    // did not come from the collector itself.
    EXPECT_TRUE(host.HOST_AddFileFilterPattern(handedOut.GetHandle(), "Taken (*.t)", 3, &caller));
  }
  SetThreadError(0, 0, nullptr);
  EXPECT_EQ(collector.GetCount(), 1u);
  auto descs = collector.TakeAll();
  EXPECT_STREQ(descs[0]->GetName().c_str(), "Taken (*.t)");
  // The slot records the caller it was given as the description's filter. Here that is just the
  // address of an int, used for its identity.
  EXPECT_EQ(descs[0]->GetFilterHandle(), &caller);
}

// Filters whose own slots are empty would crash at first use: they are
// refused at init with a general error that names the missing function.
TEST(PlugInFileFilterInit, AnEmptyFilterSlotRefusesTheObject) {
  twltest::RecordingLogFront log;
  CPlugInRegistry registry;
  // The empty braces set every slot to null, and the next statement fills a single one, so exactly
  // one required function is missing from each table.
  FileFilterInterface withoutTest{};
  withoutTest.FILEFILTER_BuildFilter = [](HOST_FILEFILTERLIST) -> BOOL { return TRUE; };
  FileFilterInterface withoutBuild{};
  withoutBuild.FILEFILTER_TestNames = [](int32_t, const FILEFILTER_DESCRIPTION*, int32_t, const char* const*,
                                         DWORD*) -> BOOL { return TRUE; };
  FileFilterInterface2 withoutTest2{};
  withoutTest2.FILEFILTER_BuildFilter = [](PLUGIN_CONTEXT, HOST_FILEFILTERLIST) -> BOOL { return TRUE; };
  const struct {
    const char* missing;
    bool version2;
    const void* table;
  } rows[] = {
      {"FILEFILTER_TestNames", false, &withoutTest},
      {"FILEFILTER_BuildFilter", false, &withoutBuild},
      {"FILEFILTER_TestNames", true, &withoutTest2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.missing);
    SetThreadError(0, 0, nullptr);
    // Starts as true so that the check after the branches passes only if Init really returned
    // false.
    bool initialized = true;
    if (row.version2) {
      CPlugInFileFilter2 filter;
      filter.RegisterIn(&registry);
      initialized = filter.Init(row.table, 5, "broken", "Brokenfilter", "Broken");
      const char* names[] = {"a.x"};
      DWORD result = 0;
      const FILEFILTER_DESCRIPTION value = 1;
      // The filter is used after its failed Init on purpose: the call must return false rather
      // than go through a null slot.
      EXPECT_FALSE(filter.FilterFiles(1, &value, 1, names, &result)) << "refused, not followed";
    } else {
      CPlugInFileFilter filter;
      filter.RegisterIn(&registry);
      initialized = filter.Init(row.table, "broken", "Broken");
      CFileFilterDescEnum collector;
      EXPECT_FALSE(filter.EnumFilterDescs(collector));
    }
    EXPECT_FALSE(initialized);
  }
  // The loop also calls the filters after Init, which could change the error. This part repeats
  // one refusal and reads the error directly after Init.
  SetThreadError(0, 0, nullptr);
  CPlugInFileFilter filter;
  filter.RegisterIn(&registry);
  EXPECT_FALSE(filter.Init(&withoutTest, "broken", "Broken"));
  EXPECT_EQ(GetThreadErrorState()->type, static_cast<DWORD>(THREAD_ERROR_GENERAL));
  EXPECT_NE(std::string(GetThreadErrorState()->text).find("FILEFILTER_TestNames"), std::string::npos);
  // The last filter is still alive here, so the zero cannot be the result of a destructor taking
  // an entry out again.
  EXPECT_EQ(registry.GetCount(), 0) << "nothing of it was registered";
}

}  // namespace
