// Finding a plug-in's objects: version-2 enumeration with a nameless
// object, heads that lack mandatory functions, version 1, and the texts
// that cross the boundary.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PlugInTestSupport.h"
#include "pluginhost/hostapi/HostApiTesting.h"
#include "pluginhost/loading/ObjectDiscovery.h"
#include "pluginhost/loading/PlugInManager.h"
#include "pluginhost/loading/PlugInRegistry.h"
#include "support/RecordingLogFront.h"
#include "support/TestPaths.h"

using plugintest::CopyFixture;
using plugintest::FixtureTrace;

namespace {

using Wrappers = std::vector<std::unique_ptr<CTestObject>>;

// Loads one fixture and discovers its objects of one kind.
struct Discovered {
  // The checks are an EXPECT and a plain return because gtest's ASSERT macros return from the
  // function and cannot be used in a constructor. When the load fails, wrappers stays empty and
  // the test's own ASSERT on its size stops it.
  Discovered(const char* fixture, DWORD kind) {
    const std::string folder = twltest::MakeTempDir("plugins");
    CopyFixture(fixture, folder, std::string(fixture) + ".dll");
    manager.ScanFolder(folder.c_str(), false);
    EXPECT_EQ(manager.GetCount(), 1);
    if (manager.GetCount() != 1) return;
    // Drops the lines about loading the plug-in, so the tests compare just what discovery logs.
    log.Clear();
    // The callback takes ownership of each wrapper it is handed. Objects that are refused never
    // reach it.
    DiscoverObjects<CTestObject, CTestObject2>(*manager.GetPlugIn(0), kind,
                                               [&](CTestObject* wrapper) { wrappers.emplace_back(wrapper); });
  }

  // The order of the members matters. The log is built first, so it is there before the manager
  // scans. Destruction runs backwards: the wrappers go while their manager and its plug-in still
  // exist, and the log goes last.
  twltest::RecordingLogFront log;
  CPlugInManager manager;
  Wrappers wrappers;
};

// What an object without any optional head slot answers.
void ExpectHeadDefaults(CTestObject& object) {
  EXPECT_EQ(object.GetImageIndex(), -1);
  EXPECT_FALSE(object.HasConfigure());
  // Configure and ShowInfo answer true even though the object has neither, so a caller who wants
  // to know whether there is a dialog must ask HasConfigure or HasInfo.
  EXPECT_TRUE(object.Configure(nullptr));
  EXPECT_FALSE(object.HasInfo());
  EXPECT_TRUE(object.ShowInfo(nullptr));
  EXPECT_TRUE(object.Head().RestoreSurfaces());
}

TEST(ObjectDiscovery, ANamelessObjectAmongThreeIsLoggedByItsNumberAndTheOthersAreKept) {
  FixtureTrace trace;
  // The count may not be zero when the test starts, so the later checks compare against this
  // value.
  const long blocksBefore = GetLiveHostBlockCount();
  {
    // The inner scope destroys the wrappers and the manager before the trace is read, so the exits
    // are in it.
    Discovered found("ThreePlayers", PLUGINOBJ_PLAYER);
    ASSERT_EQ(found.wrappers.size(), 2u);
    // The number in the error counts from 1 over the enumerated objects. The nameless second one
    // is reported as player 2, and the third is still tried.
    EXPECT_EQ(found.log.Text(),
              "initializing 'Alpha'...done\n"
              "error initializing player 2 from 'ThreePlayers.dll'\n    this player has no name\n"
              "initializing 'Gamma'...done\n");
    // Entries 0 and 1 are the two halves of Alpha's line, its start and its "done", so entry 2 is
    // the error about the nameless object.
    EXPECT_EQ(found.log.Entries()[2].category, 0x100u);

    // Index 1 is the third object of the plug-in: the refused one leaves no gap among the
    // wrappers.
    CTestObject& gamma = *found.wrappers[1];
    EXPECT_STREQ(gamma.GetName(), "Gamma");
    EXPECT_STREQ(gamma.GetDescription(), "third");
    // A version 2 key is the plug-in's name followed by the object's id in angle brackets, which
    // keeps objects of one plug-in apart.
    EXPECT_EQ(gamma.Head().GetKey(), "ThreePlayers<gamma>");
    EXPECT_EQ(gamma.Head().GetPlugInName(), "ThreePlayers");
    EXPECT_EQ(gamma.GetImageIndex(), 30);
    EXPECT_EQ(gamma.GetHandle(), static_cast<CConfigurableObject*>(&gamma)) << "version 2: the wrapper";

    // The two share one table, yet each has its own registry entry.
    // They register in the registry of the manager that loaded them.
    CPlugInRegistry& registry = found.manager.GetRegistry();
    PlugInRegistryEntry entry;
    ASSERT_TRUE(registry.Lookup(found.wrappers[0]->GetHandle(), entry));
    EXPECT_EQ(entry.key, "ThreePlayers<alpha>");
    ASSERT_TRUE(registry.Lookup(gamma.GetHandle(), entry));
    EXPECT_EQ(entry.key, "ThreePlayers<gamma>");
    EXPECT_EQ(entry.wrapper, &gamma);
    EXPECT_EQ(registry.GetCount(), 2);
    EXPECT_EQ(GetLiveHostBlockCount(), blocksBefore) << "every name, id and description freed";
    found.wrappers.clear();
    EXPECT_EQ(registry.GetCount(), 0) << "each unregistered as it unloaded";
  }
  // Object 2 has no line because it was refused before its init. The exits are matched by prefix,
  // as the order in which a vector destroys its elements is not fixed by the standard.
  EXPECT_THAT(trace.Lines(), testing::ElementsAre("ThreePlayers: OBJECT_Init 1", "ThreePlayers: OBJECT_Init 3",
                                                  testing::StartsWith("ThreePlayers: OBJECT_Exit"),
                                                  testing::StartsWith("ThreePlayers: OBJECT_Exit")));
  EXPECT_EQ(GetLiveHostBlockCount(), blocksBefore);
}

TEST(ObjectDiscovery, HeadsLackingMandatoryFunctionsAreRefusedWithoutCrashingTheHost) {
  FixtureTrace trace;
  const long blocksBefore = GetLiveHostBlockCount();
  {
    Discovered found("BrokenHeads", PLUGINOBJ_FILEFILTER);
    ASSERT_EQ(found.wrappers.size(), 1u);
    EXPECT_STREQ(found.wrappers[0]->GetName(), "filter 6");
    // The names count from 0 and the error numbers from 1. The first object has no name function
    // and is file filter 1, 'filter 1' is the second object, and the sixth, which would be 'filter
    // 5', is file filter 6. An object whose name can't be read is known by its number, the others
    // by their names.
    EXPECT_EQ(found.log.Text(),
              "error initializing file filter 1 from 'BrokenHeads.dll'\n"
              "    The plugin object lacks the mandatory function 'OBJECT_GetName'.\n"
              "initializing 'filter 1'...The plugin object lacks the mandatory function 'OBJECT_GetId'.\n"
              "initializing 'filter 2'...The plugin object lacks the mandatory function 'OBJECT_GetVersion'.\n"
              "initializing 'filter 3'...The plugin object lacks the mandatory function 'OBJECT_GetDescription'.\n"
              "initializing 'filter 4'...no description today\n"
              "error initializing file filter 6 from 'BrokenHeads.dll'\n"
              "    The plugin object lacks the mandatory function 'OBJECT_GetName'.\n"
              "initializing 'filter 6'...done\n"
              "initializing 'filter 7'...Unable to use plugin because it requires player version 1.80 or higher. "
              "Download the newest version of the player to use it.\n");
    EXPECT_EQ(GetLiveHostBlockCount(), blocksBefore);
    EXPECT_EQ(found.manager.GetRegistry().GetCount(), 1) << "only filter 6 is registered";
  }
  // Only objects whose heads are complete and whose versions the player
  // supports are started; the one whose description failed is exited
  // again.
  EXPECT_EQ(trace.Lines(), (std::vector<std::string>{"BrokenHeads: OBJECT_Init 4", "BrokenHeads: OBJECT_Exit 4",
                                                     "BrokenHeads: OBJECT_Init 6", "BrokenHeads: OBJECT_Exit 6"}));
}

TEST(ObjectDiscovery, AVersion1PlugInGivesItsOneObjectOfAKindAndNothingForOthers) {
  FixtureTrace trace;
  {
    Discovered players("Api10031", PLUGINOBJ_PLAYER);
    ASSERT_EQ(players.wrappers.size(), 1u);
    CTestObject& player = *players.wrappers[0];
    EXPECT_EQ(players.log.Text(), "initializing 'Api10031 player'...done\n");
    EXPECT_EQ(player.Head().GetKey(), "Api10031") << "version 1: the plug-in's name";
    // The table can serve as the handle here because a version 1 plug-in has one object of a kind.
    // Version 2 objects may share a table, so there the wrapper's address tells them apart.
    EXPECT_EQ(player.GetHandle(), player.Head().GetTable()) << "version 1: the table";
    ExpectHeadDefaults(player);

    players.log.Clear();
    // Asks the same loaded plug-in for a kind it does not have. The callback fails the test if it
    // is ever called.
    DiscoverObjects<CTestObject, CTestObject2>(*players.manager.GetPlugIn(0), PLUGINOBJ_VISUALIZER,
                                               [](CTestObject*) { ADD_FAILURE() << "no visualizer"; });
    EXPECT_EQ(players.log.Text(), "") << "no object of a kind: no log line";
  }
  EXPECT_TRUE(trace.Contains("Api10031: PLUGIN_GetObject 3"));
}

TEST(ObjectDiscovery, AVersion2ObjectWithoutOptionalSlotsAnswersTheDefaults) {
  Discovered found("Api10032", PLUGINOBJ_PLAYER);
  ASSERT_EQ(found.wrappers.size(), 1u);
  CTestObject& player = *found.wrappers[0];
  EXPECT_TRUE(player.Head().IsVersion2());
  // Speaking version 2 changes nothing for empty optional slots: the answers are the same as for
  // the version 1 player above.
  ExpectHeadDefaults(player);
  EXPECT_EQ(player.Head().GetKey(), "Api10032<player>");
}

}  // namespace
