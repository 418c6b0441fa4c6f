// Plug-in identifiers in the identifier system: the test plug-in's two
// identifiers, plug-ins that arrive while the worker runs, identifiers
// refused or taken at init, and slot 66, through which they report.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/errors/ThreadErrorState.h"
#include "pluginhost/fileinfo/FileInfoDataBase.h"
#include "pluginhost/hostapi/HostApi.h"
#include "pluginhost/identifiers/FileIdentifierSystem.h"
#include "pluginhost/identifiers/PlugInFileIdentifier.h"
#include "pluginhost/loading/PlugInLoader.h"
#include "pluginhost/loading/PlugInRegistry.h"
#include "support/BuildFolders.h"
#include "support/HostDataSystem.h"
#include "support/HostFileInfo.h"
#include "support/RecordingLogFront.h"
#include "support/TestPaths.h"

namespace {

// Limit for each wait on the worker, so that a stuck one fails the test instead of hanging it.
constexpr DWORD kWaitLimit = 120000;

// The fixtures' trace, pointed at a fresh file for the test's life.
class IdentifyTrace {
 public:
  // The variable has to be set before a fixture writes its trace. The tests declare this object
  // first, so it is destroyed last, after the identifier system and the loader.
  IdentifyTrace() : m_Path(twltest::MakeTempDir("trace") + "/trace.txt") {
    setenv("TWL_FIXTURE_TRACE", m_Path.c_str(), 1);
  }
  ~IdentifyTrace() { unsetenv("TWL_FIXTURE_TRACE"); }
  // Counts lines equal to the whole text, not lines containing it. A trace file that was never
  // written gives 0.
  int Count(const std::string& line) const {
    std::ifstream file(m_Path);
    int count = 0;
    for (std::string read; std::getline(file, read);) count += read == line;
    return count;
  }

 private:
  std::string m_Path;
};

std::string FileOfSize(size_t bytes) {
  const std::string path = twltest::MakeTempDir("file") + "/data.bin";
  twltest::WriteFile(path, std::string(bytes, 'x'));
  return "file://" + path;
}

TEST(PlugInFileIdentifiers, TheSecondIsAskedAfterTheFirstCompletedAndTheHigherPriorityWins) {
  IdentifyTrace trace;
  twltest::RecordingLogFront log;
  twltest::HostDataSystem data;
  CPlugInLoader loader;
  loader.LoadPlugIns(TWL_IDENTIFY_PLUGIN_DIR);
  twltest::HostFileInfo reported;
  CFileIdentifierSystem system;
  CFileInfoDataBase& files = reported.Get();
  // Given a plug-in manager, Init itself makes the identifiers of the plug-ins already loaded, so
  // the count is right before any file is queued.
  system.Init(&loader.GetManager(), files, data.Get());
  ASSERT_EQ(system.GetIdentifierCount(), 2);
  EXPECT_TRUE(system.GetIdentifier(0)->IsKindOf(&CPlugInFileIdentifier2::ClassRecord));
  PlugInRegistryEntry entry;
  ASSERT_TRUE(loader.GetManager().GetRegistry().Lookup(system.GetIdentifier(1)->GetHandle(), entry));
  EXPECT_EQ(entry.kind, PLUGIN_REGISTRY_FILEIDENTIFIER);

  const std::string url = FileOfSize(70001);  // more than one read of the fixture
  system.AddFileObject(files.Get(url.c_str()));
  ASSERT_TRUE(system.WaitUntilIdle(kWaitLimit));
  {
    // The record is read under the records' lock because the worker is still running. The block
    // ends before Exit, so the lock isn't held while the worker is being stopped.
    CriticalSectionLock lock(files.GetLock());
    const FileInfoRecord* record = files.Get(url.c_str());
    EXPECT_EQ(*record->typeText, "second");
    EXPECT_EQ(record->typeTextPriority, 200);
    EXPECT_EQ(record->typeIcon, 7);
    EXPECT_EQ(record->typeIconPriority, 100);
  }
  EXPECT_EQ(trace.Count("TestIdentify: Identify first " + url), 1);
  EXPECT_EQ(trace.Count("TestIdentify: Identify second " + url), 1);
  // Exit comes before the unloading because the identifiers call into the plug-in's library. The
  // trace shows that their own exit has already run by then.
  system.Exit();
  EXPECT_EQ(trace.Count("TestIdentify: OBJECT_Exit first"), 1);
  loader.UnloadPlugIns();
}

TEST(PlugInFileIdentifiers, IdentifiersOfPlugInsLoadedAfterStartAreMadeOnceAndUsedFromTheNextPass) {
  IdentifyTrace trace;
  twltest::RecordingLogFront log;
  const std::string folder = twltest::MakeTempDir("plugins");
  twltest::HostDataSystem data;
  CPlugInLoader loader;
  // The folder is still empty, so Init starts the worker with no identifiers at all.
  loader.LoadPlugIns(folder.c_str());
  twltest::HostFileInfo reported;
  CFileIdentifierSystem system;
  system.Init(&loader.GetManager(), reported.Get(), data.Get());
  EXPECT_EQ(system.GetIdentifierCount(), 0);

  // One library under two names counts as two plug-ins with two identifiers each, which gives the
  // 4 expected further down.
  for (const char* name : {"Early.dll", "Late.dll"})
    std::filesystem::copy_file(std::string(TWL_IDENTIFY_PLUGIN_DIR) + "/TestIdentify.dll", folder + "/" + name);
  CPlugInManager& manager = loader.GetManager();
  manager.ScanFolder(folder.c_str(), true);
  ASSERT_EQ(manager.GetCount(), 2);
  // The identifiers' init is traced as soon as this call returns. Their number is checked only
  // after a file has gone through, since the worker takes them in with its next pass.
  system.InitNewPlugIns(manager, 0);
  EXPECT_EQ(trace.Count("TestIdentify: OBJECT_Init first"), 2) << "once for each plug-in";
  EXPECT_EQ(trace.Count("TestIdentify: OBJECT_Init second"), 2);

  const std::string url = FileOfSize(10);
  system.AddFileObject(reported.Get().Get(url.c_str()));
  ASSERT_TRUE(system.WaitUntilIdle(kWaitLimit));
  EXPECT_EQ(system.GetIdentifierCount(), 4);
  EXPECT_EQ(trace.Count("TestIdentify: Identify first " + url), 2);
  EXPECT_EQ(trace.Count("TestIdentify: Identify second " + url), 2);
  EXPECT_EQ(trace.Count("TestIdentify: OBJECT_Init first"), 2) << "and never again";
  system.Exit();
  loader.UnloadPlugIns();
}

BOOL IdentifyNothing(const char*) { return TRUE; }
void VersionOne(PlugInVersionInfo* info) { *info = {0x10000, 0x10000}; }
// Serves as both name and description, and hands out a new string from the host's allocator on
// each call.
char* NameOfStub() { return GetHostApiTable()->HOST_AllocString("stub"); }

// A version-1 identifier needs only its identify slot; one without it
// would crash the worker and is refused at init instead.
TEST(PlugInFileIdentifiers, OnlyTheIdentifySlotIsRequired) {
  twltest::RecordingLogFront log;
  // Value initialization leaves every slot null that isn't set below. The calls after Init
  // therefore also check what the wrapper answers for empty slots: -1 as image index, no
  // configure, and TRUE from RestoreSurfaces.
  FileIdentifierInterface bare{};
  bare.head.OBJECT_GetVersion = &VersionOne;
  bare.head.OBJECT_GetName = &NameOfStub;
  bare.head.OBJECT_GetDescription = &NameOfStub;
  bare.FILEIDENTIFIER_Identify = &IdentifyNothing;
  CPlugInFileIdentifier taken;
  ASSERT_TRUE(taken.Init(&bare, "stub", "Stub")) << GetThreadErrorText().c_str();
  EXPECT_TRUE(taken.Identify("file:///a"));
  EXPECT_EQ(taken.GetImageIndex(), -1);
  EXPECT_FALSE(taken.HasConfigure());
  EXPECT_TRUE(taken.RestoreSurfaces());
  taken.BeginSkinChange();
  taken.EndSkinChange();
  taken.Unload();

  // The copy differs from the accepted interface in this one slot, so nothing else can cause the
  // refusal. The version 2 interface is empty throughout, yet its error must name the identify
  // slot as well.
  FileIdentifierInterface withoutIdentify = bare;
  withoutIdentify.FILEIDENTIFIER_Identify = nullptr;
  FileIdentifierInterface2 withoutIdentify2{};
  for (bool version2 : {false, true}) {
    SCOPED_TRACE(version2 ? "version 2" : "version 1");
    // Clears the thread's error, so that the second round can't pass on the error left by the
    // first.
    SetThreadError(0, 0, nullptr);
    CPlugInFileIdentifier refused;
    CPlugInFileIdentifier2 refused2;
    const bool initialized = version2 ? refused2.Init(&withoutIdentify2, 1, "stub", "Stub<stub>", "Stub")
                                      : refused.Init(&withoutIdentify, "stub", "Stub");
    EXPECT_FALSE(initialized);
    EXPECT_EQ(GetThreadErrorState()->type, static_cast<DWORD>(THREAD_ERROR_GENERAL));
    EXPECT_NE(std::string(GetThreadErrorText().c_str()).find("FILEIDENTIFIER_Identify"), std::string::npos);
    // Even after a failed Init the call must return FALSE rather than jump through the null slot.
    EXPECT_FALSE(version2 ? refused2.Identify("file:///a") : refused.Identify("file:///a")) << "refused, not followed";
  }
}

// Keeps the change mask of each notification, since one report may arrive as several.
class RecordingListener : public FileObjectListener {
 public:
  void OnFileObjectChanged(FileObjectInfoRecord*, DWORD changes) override { seen.push_back(changes); }
  std::vector<DWORD> seen;
};

TEST(SetFileInfoSlot, ReportsReachTheRecordClampedAndACallerIsRequired) {
  const HostApiTable& host = *GetHostApiTable();
  int caller = 0;
  // This has to run before the records are installed by the next object. The address of a local
  // stands in for a caller, and the same call with null is refused below.
  EXPECT_TRUE(host.HOST_SetFileInfo("file:///slot", "text", 10, 1, 10, -1, 0, &caller))
      << "with no records installed the report is dropped";
  twltest::HostFileInfo reported;
  CFileInfoDataBase& files = reported.Get();
  SetThreadError(0, 0, nullptr);
  EXPECT_FALSE(host.HOST_SetFileInfo("file:///slot", "text", 10, 1, 10, -1, 0, nullptr));
  EXPECT_EQ(host.HOST_GetMiscErrorCode(), static_cast<DWORD>(HOST_MISC_INVALID_PARAM));
  EXPECT_FALSE(host.HOST_SetFileInfo(nullptr, "text", 10, 1, 10, -1, 0, &caller));
  EXPECT_EQ(host.HOST_GetMiscErrorCode(), static_cast<DWORD>(HOST_MISC_INVALID_PARAM));
  // Find is used because Get would make the missing record and defeat the check.
  EXPECT_EQ(files.Find("file:///slot"), nullptr) << "nothing made for a refused report";

  RecordingListener listener;
  {
    CriticalSectionLock lock(files.GetLock());
    AddFileObjectListener(files.Get("file:///slot"), &listener);
  }
  // Each pair tests another limit: priority 0xFFFFFFFF becomes 255, icon -5 becomes 0 while its
  // priority 300 becomes 255, and the 9 with priority 0 is ignored.
  EXPECT_TRUE(host.HOST_SetFileInfo("file:///slot", "Wave", 0xFFFFFFFFu, -5, 300, 9, 0, &caller));
  CriticalSectionLock lock(files.GetLock());
  const FileInfoRecord* record = files.Get("file:///slot");
  EXPECT_EQ(*record->typeText, "Wave");
  EXPECT_EQ(record->typeTextPriority, 255) << "a huge priority is the top one";
  EXPECT_EQ(record->typeIcon, 0) << "a negative icon is none";
  EXPECT_EQ(record->typeIconPriority, 255);
  EXPECT_EQ(record->thirdValuePriority, 0) << "priority 0 reports nothing";
  ASSERT_FALSE(listener.seen.empty());
  // The masks are joined, so it doesn't matter whether text and icon were announced together or
  // apart. An extra bit for the ignored third value would fail the comparison.
  DWORD changes = 0;
  for (DWORD seen : listener.seen) changes |= seen;
  EXPECT_EQ(changes, static_cast<DWORD>(FILEOBJECT_CHANGED_TYPETEXT | FILEOBJECT_CHANGED_TYPEICON));
  // The listener is destroyed before the records, as it was declared after them, so it has to be
  // taken off while both exist.
  RemoveFileObjectListener(files.Get("file:///slot"), &listener);
}

}  // namespace
