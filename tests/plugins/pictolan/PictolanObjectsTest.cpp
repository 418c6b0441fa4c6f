// Pictolan through the plug-in interface, as the host sees it: its
// versions and objects, the icon they report, the "Image files" filter and
// the identifier, and PLUGIN_Init when the host runs out of memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PictolanHost.h"
#include "pluginhost/hostapi/HostApi.h"

namespace {

using pictolantest::PictolanModule;
using pictolantest::Recording;
using pictolantest::TakeHostText;

// The recorded "filter" call is compared with this text character for character. It names seven
// extensions, the same seven that the test of refused patterns counts on when it walks through the
// allocations.
constexpr const char* kImageFilterText = "Image files (*.bmp,*.gif,*.jpg,*.jpeg,*.png,*.tiff,*.tif)";
// Made-up handles that are handed to OBJECT_Init and then looked for in printed form in the
// recorded calls. They differ, so that a call made with the other object's handle does not match.
PLUGIN_HANDLE const kFilterCaller = reinterpret_cast<PLUGIN_HANDLE>(0x5150);
PLUGIN_HANDLE const kIdentifierCaller = reinterpret_cast<PLUGIN_HANDLE>(0x4140);

// Gives the code only while the current error is a misc error and 0xFFFFFFFF otherwise, so that a
// code left over beneath an error of another type cannot satisfy a comparison.
DWORD MiscErrorNow() {
  const HostApiTable* host = GetHostApiTable();
  return host->HOST_GetErrorType() == HOST_ERROR_MISC ? host->HOST_GetMiscErrorCode() : 0xFFFFFFFFu;
}

// What the host recorded (and the refusals asked for) is the process's:
// each case starts from an empty record, so that counts are its own.
class PictolanObjects : public ::testing::Test {
 protected:
  // Assigning a fresh record also puts the settings back: nothing is refused and the icon index is
  // 7 again, which the first test relies on.
  void SetUp() override { Recording() = {}; }
  // The modules are locals of the test bodies and are gone by now, so the set of live strings is
  // not emptied while a module may still free some of them.
  void TearDown() override { Recording() = {}; }
};

TEST_F(PictolanObjects, VersionsObjectsAndTheirIconAreThoseOfAVersion2PlugIn) {
  PictolanModule module;
  ASSERT_NE(module.Main(), nullptr);
  PlugInVersionInfo version{};
  module.Main()->PLUGIN_GetVersion(&version);
  // The high word is 1 and the low word is 0x46, which is 70 in decimal: version 1.70, as twltool
  // prints it.
  EXPECT_EQ(version.requiredPlayerVersion, 0x10046u);
  EXPECT_EQ(version.apiVersion, 0x10046u);
  EXPECT_EQ(module.Main()->PLUGIN_GetObject, nullptr) << "no version-1 object access";
  ASSERT_TRUE(module.Init());
  EXPECT_EQ(Recording().calls, std::vector<std::string>{"add icon given"}) << "group icon 101 of the module";

  PLUGIN_CONTEXT identifierContext = 0;
  PLUGIN_CONTEXT filterContext = 0;
  const auto* identifier = module.Object<FileIdentifierInterface2>(PLUGINOBJ_FILEIDENTIFIER, &identifierContext);
  const auto* filter = module.Object<FileFilterInterface2>(PLUGINOBJ_FILEFILTER, &filterContext);
  ASSERT_NE(identifier, nullptr);
  ASSERT_NE(filter, nullptr);
  // The context is what each call gets back as its first argument, so two objects sharing one
  // value could not be told apart by it.
  EXPECT_NE(identifierContext, filterContext);
  PLUGIN_CONTEXT none = 0;
  // Runs three numbers past the last kind, so that unknown kinds are asked for as well. Index 1
  // must be null for each kind; index 0 is checked only for kinds other than the identifier, the
  // filter and the player.
  for (DWORD kind = 0; kind < PLUGINOBJ_KIND_COUNT + 3; ++kind) {
    EXPECT_EQ(module.Object<void>(kind, &none, 1), nullptr) << "index 1 of kind " << kind;
    if (kind != PLUGINOBJ_FILEIDENTIFIER && kind != PLUGINOBJ_FILEFILTER && kind != PLUGINOBJ_PLAYER) {
      EXPECT_EQ(module.Object<void>(kind, &none), nullptr) << "kind " << kind;
    }
  }

  // Each text returned belongs to the caller. TakeHostText frees it through the same recording
  // table, without which the check for live strings at the end would fail.
  const HostApiTable& host = *module.Table();
  EXPECT_EQ(TakeHostText(host, identifier->head.OBJECT_GetName(identifierContext)), "Velbrook Pictolan Add-On");
  EXPECT_EQ(TakeHostText(host, identifier->head.OBJECT_GetId(identifierContext)), "");
  EXPECT_EQ(TakeHostText(host, identifier->head.OBJECT_GetDescription(identifierContext)),
            "Identifies image files that can be played with Pictolan.");
  EXPECT_EQ(TakeHostText(host, filter->head.OBJECT_GetName(filterContext)), "Velbrook Pictolan Add-On");
  EXPECT_EQ(TakeHostText(host, filter->head.OBJECT_GetDescription(filterContext)),
            "Checks if a given file path represents an image file that can be played with Pictolan.");
  PlugInVersionInfo objectVersion{};
  filter->head.OBJECT_GetVersion(filterContext, &objectVersion);
  EXPECT_EQ(objectVersion.requiredPlayerVersion, 0x10046u);
  EXPECT_EQ(objectVersion.apiVersion, 0x10046u);

  // PLUGIN_Init has already added the icon, yet the object reports -1 until its own OBJECT_Init
  // has run; after that it reports the 7 that the record gives by default.
  EXPECT_EQ(identifier->head.OBJECT_GetIconIndex(identifierContext), -1) << "before OBJECT_Init";
  EXPECT_EQ(identifier->head.OBJECT_Init(identifierContext, kIdentifierCaller), 1);
  EXPECT_EQ(filter->head.OBJECT_Init(filterContext, kFilterCaller), 1);
  EXPECT_EQ(identifier->head.OBJECT_GetIconIndex(identifierContext), 7);
  EXPECT_EQ(filter->head.OBJECT_GetIconIndex(filterContext), 7);
  EXPECT_EQ(filter->head.OBJECT_HasConfiguration(filterContext), 0);
  EXPECT_EQ(filter->head.OBJECT_HasInfo(filterContext), 0);
  EXPECT_EQ(filter->head.OBJECT_RestoreSurfaces(filterContext), 1);
  identifier->head.OBJECT_Exit(identifierContext);
  filter->head.OBJECT_Exit(filterContext);
  EXPECT_EQ(module.Main()->PLUGIN_Exit(), 1);
  // Looked at while the module is still loaded, so the strings must have been freed by the exit
  // calls and not by unloading.
  EXPECT_TRUE(Recording().live.empty()) << "every text made was freed";
  EXPECT_EQ(Recording().strayFrees, 0);
}

TEST_F(PictolanObjects, TheFilterOffersImageFilesAndMarksNamesByTheirLastExtension) {
  PictolanModule module;
  ASSERT_TRUE(module.Init());
  PLUGIN_CONTEXT context = 0;
  const auto* filter = module.Object<FileFilterInterface2>(PLUGINOBJ_FILEFILTER, &context);
  ASSERT_NE(filter, nullptr);
  ASSERT_EQ(filter->head.OBJECT_Init(context, kFilterCaller), 1);
  // Not a real list: the test only checks that the same value arrives in the recorded call.
  auto* list = reinterpret_cast<HOST_FILEFILTERLIST>(0x1234);
  // Drops what the two Init calls recorded, so that entries 0 and 1 below are those of
  // BuildFilter.
  Recording().calls.clear();
  ASSERT_EQ(filter->FILEFILTER_BuildFilter(context, list), 1);
  ASSERT_EQ(Recording().calls.size(), 2u) << "one pattern";
  char expected[256];
  std::snprintf(expected, sizeof expected, "filter %p|%s|%p", static_cast<void*>(list), kImageFilterText,
                kFilterCaller);
  EXPECT_EQ(Recording().calls[0], expected);
  // The second entry is the word "description" and a decimal number. That number stands for the
  // pattern when names are tested, so it has to be read back from the record.
  const FILEFILTER_DESCRIPTION pattern = std::stoull(Recording().calls[1].substr(std::string("description ").size()));

  struct Case {
    const char* name;
    DWORD expected;
  };
  const Case cases[] = {
      {"a.Png", 1},      // case does not matter
      {"a.b.png", 1},    // only the last extension counts
      {"c.JPEG", 1},     //
      {"b.txt", 0},      // not a picture
      {"x.png.txt", 0},  // a picture's extension that is not the last
      {"image.jpe", 5},  // not one of the seven; the preset stays
      {"noext", 0},      // no dot, never marked
      {nullptr, 0},      // a missing name is skipped
  };
  std::vector<const char*> names;
  std::vector<DWORD> results;
  for (const Case& c : cases) {
    names.push_back(c.name);
    // A match writes 1 and a name that does not match leaves its entry alone. With 0 as the preset
    // alone that would not show, so "image.jpe" starts at 5 and must still be 5 afterwards, while
    // "a.Png" goes from 0 to 1.
    results.push_back(c.expected == 5 ? 5 : 0);
  }
  ASSERT_EQ(filter->FILEFILTER_TestNames(context, 1, &pattern, static_cast<int32_t>(names.size()), names.data(),
                                         results.data()),
            1);
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(results[i], cases[i].expected) << i;

  // Numbers the filter never gave out, and missing arrays, are refused
  // before anything is read through them.
  std::vector<DWORD> untouched(names.size(), 9);
  // One array serves two cases: from its second element with a count of 1 only the bad number is
  // seen, and from the start with a count of 2 the good number comes first. In the latter case no
  // name may be marked before the bad number is noticed.
  const FILEFILTER_DESCRIPTION madeUp[] = {pattern, 0xDEADBEE0u};
  struct Refusal {
    const char* why;
    int32_t count;
    const FILEFILTER_DESCRIPTION* patterns;
    const char* const* names;
    DWORD* results;
  };
  const Refusal refusals[] = {
      {"a made-up number", 1, madeUp + 1, names.data(), untouched.data()},
      {"a made-up number after a good one", 2, madeUp, names.data(), untouched.data()},
      {"no numbers", 1, nullptr, names.data(), untouched.data()},
      {"no names", 1, &pattern, nullptr, untouched.data()},
      {"no results", 1, &pattern, names.data(), nullptr},
  };
  for (const Refusal& r : refusals) {
    // Cleared for each case, since the error of the case before would otherwise satisfy the check.
    GetHostApiTable()->HOST_SetMiscError(HOST_MISC_NONE);
    EXPECT_EQ(filter->FILEFILTER_TestNames(context, r.count, r.patterns, static_cast<int32_t>(names.size()), r.names,
                                           r.results),
              0)
        << r.why;
    EXPECT_EQ(MiscErrorNow(), HOST_MISC_INVALID_PARAM) << r.why;
  }
  EXPECT_EQ(untouched, std::vector<DWORD>(names.size(), 9));
  // Both counts are 0 here, so the null arrays are no error and the call succeeds.
  EXPECT_EQ(filter->FILEFILTER_TestNames(context, 0, nullptr, 0, nullptr, nullptr), 1) << "nothing chosen";

  // A host that refuses the pattern makes BuildFilter fail.
  Recording().refusePatternsFrom = Recording().patternCalls + 1;
  EXPECT_EQ(filter->FILEFILTER_BuildFilter(context, list), 0);
  filter->head.OBJECT_Exit(context);
}

TEST_F(PictolanObjects, TheIdentifierReportsTheIconOfPicturesOnly) {
  PictolanModule module;
  // Set before Init, during which the icon is added. The 12 in the expected calls then shows that
  // the index came from the host and is not the default 7.
  Recording().iconIndex = 12;
  ASSERT_TRUE(module.Init());
  PLUGIN_CONTEXT context = 0;
  const auto* identifier = module.Object<FileIdentifierInterface2>(PLUGINOBJ_FILEIDENTIFIER, &context);
  ASSERT_NE(identifier, nullptr);
  ASSERT_EQ(identifier->head.OBJECT_Init(context, kIdentifierCaller), 1);
  Recording().calls.clear();
  // Only the first two have a picture's extension at the end of the file name. In "/p.png/folder"
  // the dot belongs to the folder, and the null path must be passed over.
  const char* paths[] = {"/p/photo.JPG", "/p/scan.tif", "/p/archive.tar.gz", "/p/image.jpe", "/p/dotless",
                         "/p.png/folder", nullptr};
  // The answer is 1 for unknown files and for null too: it says that the call went well, not that
  // a picture was found. Only a "file info" call tells that.
  for (const char* path : paths) EXPECT_EQ(identifier->FILEIDENTIFIER_Identify(context, path), 1);
  char caller[32];
  std::snprintf(caller, sizeof caller, "%p", kIdentifierCaller);
  EXPECT_EQ(Recording().calls, (std::vector<std::string>{
                                   std::string("file info /p/photo.JPG|(null)|0|12|128|0|0|") + caller,
                                   std::string("file info /p/scan.tif|(null)|0|12|128|0|0|") + caller,
                               }));
  identifier->head.OBJECT_Exit(context);
}

TEST_F(PictolanObjects, InitFailsCleanlyWhereverTheHostRunsOutOfStrings) {
  // The calls a whole PLUGIN_Init makes, counted once.
  int callsOfInit = 0;
  {
    PictolanModule module;
    ASSERT_TRUE(module.Init());
    // Read before the block ends, so that only the allocations up to the end of a successful Init
    // are counted.
    callsOfInit = Recording().allocations;
  }
  ASSERT_GT(callsOfInit, 0);
  // Checked after the block, when the module's destructor has run.
  EXPECT_TRUE(Recording().live.empty());
  for (int k = 1; k <= callsOfInit; ++k) {
    SCOPED_TRACE("refused from call " + std::to_string(k));
    // The reset has to come before refuseFrom is set, or it would wipe the refusal out. The module
    // of the previous round is already destroyed at this point.
    Recording() = {};
    Recording().refuseFrom = k;
    PictolanModule module;
    GetHostApiTable()->HOST_SetMiscError(HOST_MISC_NONE);
    EXPECT_FALSE(module.Init());
    EXPECT_EQ(MiscErrorNow(), HOST_MISC_OUT_OF_MEMORY);
    EXPECT_TRUE(Recording().live.empty()) << "every copy made was freed";
    EXPECT_EQ(Recording().strayFrees, 0) << "and none twice";
    PLUGIN_CONTEXT context = 0;
    // After a failed Init no kind may offer an object, however far the Init had come.
    for (DWORD kind = 0; kind < PLUGINOBJ_KIND_COUNT; ++kind) EXPECT_EQ(module.Object<void>(kind, &context), nullptr);
  }
}

TEST_F(PictolanObjects, PatternCreationRefusedByTheHostFailsTheFilterInit) {
  PictolanModule module;
  ASSERT_TRUE(module.Init());
  PLUGIN_CONTEXT context = 0;
  const auto* filter = module.Object<FileFilterInterface2>(PLUGINOBJ_FILEFILTER, &context);
  ASSERT_NE(filter, nullptr);
  // The pattern's text and its seven extensions: refused at each in turn.
  for (int k = 1; k <= 8; ++k) {
    SCOPED_TRACE(k);
    // The count goes on from the calls made so far: with 20 allocations behind it and k at 3,
    // calls 21 and 22 succeed and 23 is refused.
    Recording().refuseFrom = Recording().allocations + k;
    GetHostApiTable()->HOST_SetMiscError(HOST_MISC_NONE);
    // The same object is initialised again in each round, so a failed OBJECT_Init must leave it
    // fit for another try.
    EXPECT_EQ(filter->head.OBJECT_Init(context, kFilterCaller), 0);
    EXPECT_EQ(MiscErrorNow(), HOST_MISC_OUT_OF_MEMORY);
    // Lifted before BuildFilter, so that an empty record means there was no pattern to offer and
    // not that a string was refused on the way.
    Recording().refuseFrom = 0;
    Recording().calls.clear();
    EXPECT_EQ(filter->FILEFILTER_BuildFilter(context, nullptr), 1);
    EXPECT_TRUE(Recording().calls.empty()) << "no pattern is left behind";
  }
  EXPECT_EQ(Recording().strayFrees, 0);
}

}  // namespace
