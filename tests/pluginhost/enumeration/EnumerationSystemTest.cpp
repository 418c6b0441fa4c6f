// The enumeration system around the listings: the notices providers send
// from any thread, the host API slots through which plug-ins list and read
// (handles refused once stale), and the plug-in wrappers' refusals.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "EnumerationDoubles.h"
#include "foundation/errors/ThreadErrorState.h"
#include "foundation/filesystem/FileSystem.h"
#include "pluginhost/enumeration/EnumerationHandles.h"
#include "pluginhost/enumeration/FileObjectEnumerationSystem.h"
#include "pluginhost/enumeration/PlugInFileObjectEnumeratorProvider.h"
#include "pluginhost/fileinfo/InfoDataBases.h"
#include "pluginhost/hostapi/HostApi.h"
#include "pluginhost/hostapi/HostApiModule.h"
#include "pluginhost/hostapi/HostContext.h"
#include "pluginhost/hostapi/HostEnvironment.h"
#include "support/RecordingLogFront.h"

namespace {

using enumtest::FakeListing;
using enumtest::FakeUrl;

// Exercises the enumeration system on the test's own thread, which owns the system's window and
// its message queue. A notice is posted, sometimes from a second thread, then PumpMessages
// dispatches what was queued, and the checks read the outcome from the info databases and from the
// two recorders. The later tests go through the host API table, which has to be up between
// InitHostApi and ExitHostApi, and through a hand-made plug-in table whose functions count their
// calls in g_Executed and g_Freed. Those counters are shared by the tests, so a test that reads
// them sets them to zero first.
class RefreshRecorder : public FolderRefreshTarget {
 public:
  void RefreshFolder(const char* url) override { refreshed.emplace_back(url); }
  std::vector<std::string> refreshed;
};

// Gathers the change bits by OR, so a test sees the union of what was reported, not how many calls
// reported it.
class ChangeRecorder : public FileObjectListener {
 public:
  void OnFileObjectChanged(FileObjectInfoRecord*, DWORD changes) override { bits |= changes; }
  DWORD bits = 0;
};

// Empties the calling thread's queue without waiting and returns once nothing is left. Window
// messages go to the thread that created the window, so this has to run on the thread that called
// Init; a helper thread would find nothing to dispatch.
void PumpMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

class NoticeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    system.Init(nullptr, &infos, environment, disk);
    system.SetFolderRefreshTarget(&browser);
  }
  // Some tests call Exit in their body already, so Exit has to bear being called a second time
  // here.
  void TearDown() override { system.Exit(); }

  twltest::RecordingLogFront log;
  RefreshRecorder browser;
  InfoDataBases infos;
  CHostEnvironment environment;
  CFileSystem disk;
  // Declared last and so destroyed first, while the log, the browser, the databases, the
  // environment and the disk handed to it still exist. Keep new members that the system uses above
  // it.
  CFileObjectEnumerationSystem system;
};

TEST_F(NoticeTest, ARefreshOfAFolderNeverListedOnlyAsksTheBrowser) {
  ASSERT_TRUE(system.PostFolderRefresh("virtual://never"));
  PumpMessages();
  EXPECT_EQ(browser.refreshed, std::vector<std::string>{"virtual://never"});
  // Find looks without creating, whereas Get makes a missing record. Get here would produce the
  // very record whose absence is checked.
  EXPECT_EQ(infos.folders.Find("virtual://never"), nullptr) << "no record is made";
}

// The program makes its file browser before the system starts: a start
// (which first ends whatever ran) keeps the browser that registered, so
// that a provider's report (a server added to its folder) reaches it. A
// system started without databases lists nothing and still passes the
// report on.
TEST(EnumerationSystemStart, KeepsTheBrowserRegisteredBeforeIt) {
  twltest::RecordingLogFront log;
  RefreshRecorder browser;
  CHostEnvironment environment;
  CFileSystem disk;
  CFileObjectEnumerationSystem system;
  system.SetFolderRefreshTarget(&browser);
  system.Init(nullptr, nullptr, environment, disk);
  // Without databases there is nowhere to keep a listing, so the start yields null; the refresh
  // below takes a path that needs no record.
  EXPECT_EQ(system.StartEnumeration("virtual://desktop", nullptr, 3, nullptr), nullptr);
  ASSERT_TRUE(system.PostFolderRefresh("virtual://ftpservers"));
  PumpMessages();
  EXPECT_EQ(browser.refreshed, std::vector<std::string>{"virtual://ftpservers"});
  // The browser is a local of this test, so it is taken back before the system ends.
  system.SetFolderRefreshTarget(nullptr);
  system.Exit();
}

TEST_F(NoticeTest, ARefreshForgetsTheFoldersCachedListing) {
  // The cache is filled by hand, with no listing run: both complete flags and one file. The
  // refresh must undo both parts, because flags left over an emptied list would pass it off as a
  // complete, empty folder.
  FolderInfoRecord* folder = infos.folders.Get("file:///music/");
  folder->cacheFlags = FOLDERCACHE_FILES_COMPLETE | FOLDERCACHE_FOLDERS_COMPLETE;
  folder->cachedFiles.push_back({infos.files.Get("file:///music/a.ogg"), 0});
  // Sent from another thread, as a plug-in's listing thread does.
  std::thread([this] { system.PostFolderRefresh("file:///music/"); }).join();
  PumpMessages();
  EXPECT_EQ(folder->cacheFlags, 0);
  EXPECT_TRUE(folder->cachedFiles.empty());
  EXPECT_EQ(browser.refreshed, std::vector<std::string>{"file:///music/"});
}

TEST_F(NoticeTest, InfoUpdatesChangeExistingRecordsOnly) {
  FileInfoRecord* file = infos.files.Get("file:///a.ogg");
  FolderInfoRecord* folder = infos.folders.Get("ftp://host/");
  ChangeRecorder fileChanges, folderChanges;
  AddFileObjectListener(file, &fileChanges);
  AddFileObjectListener(folder, &folderChanges);
  ASSERT_TRUE(system.PostFileInfoUpdate("file:///a.ogg", "A song", 9));
  // A null text and an index of -1 mean "leave as it is". Of the three values only the open icon,
  // 12, is given, so the folder's listener must see the open-icon bit alone.
  ASSERT_TRUE(system.PostFolderInfoUpdate("ftp://host/", nullptr, -1, 12));
  // Accepted although no such record exists: posting does not tell the provider whether the URL is
  // known. The lookup comes when the notice is handled, and the notice is then dropped without
  // making a record.
  ASSERT_TRUE(system.PostFileInfoUpdate("file:///missing.ogg", "x", 1));
  PumpMessages();
  EXPECT_EQ(*file->displayText, "A song");
  EXPECT_EQ(file->iconIndex, 9);
  EXPECT_EQ(fileChanges.bits, static_cast<DWORD>(FILEOBJECT_CHANGED_DISPLAYTEXT | FILEOBJECT_CHANGED_ICON));
  EXPECT_EQ(folder->openIconIndex, 12);
  EXPECT_EQ(folderChanges.bits, static_cast<DWORD>(FILEOBJECT_CHANGED_OPENICON));
  EXPECT_EQ(infos.files.Find("file:///missing.ogg"), nullptr);
  // The listeners are locals while the records belong to the fixture and outlive this body, so
  // they are unhooked before they go out of scope.
  RemoveFileObjectListener(file, &fileChanges);
  RemoveFileObjectListener(folder, &folderChanges);
}

// A plug-in's refresh reaches the enumeration system installed for the
// host's slots, which carries it to its records and its browser; with none
// installed each slot refuses and says why.
TEST_F(NoticeTest, TheRefreshSlotsReachTheInstalledSystemOnly) {
  InitHostApi();
  const HostApiTable& host = *GetHostApiTable();
  FileInfoRecord* file = infos.files.Get("file:///a.ogg");
  FolderInfoRecord* folder = infos.folders.Get("ftp://host/");
  int caller = 0;  // any plug-in's handle
  // The refusals below mean something only if no earlier test left a system installed.
  ASSERT_EQ(HostContext().Find<CFileObjectEnumerationSystem>(), nullptr);
  const struct {
    const char* slot;
    // The lambdas capture nothing and so convert to plain function pointers, which lets one loop
    // run the same three calls before and after the system is installed.
    BOOL (*call)(const HostApiTable&, void*);
  } slots[] = {
      {"folder", [](const HostApiTable& table, void* by) { return table.HOST_RefreshFolder("ftp://host/", by); }},
      {"file",
       [](const HostApiTable& table, void* by) { return table.HOST_RefreshFileObject("file:///a.ogg", "A", 7, by); }},
      {"folder info",
       [](const HostApiTable& table, void* by) {
         return table.HOST_RefreshFileObjectEx("ftp://host/", "Host", 3, 4, by);
       }},
  };
  for (const auto& slot : slots) {
    EXPECT_FALSE(slot.call(host, &caller)) << slot.slot;
    // The reason is read right after the refused call, before another call on this thread can
    // replace it.
    const char* reason = GetThreadErrorState()->text;
    EXPECT_STREQ(reason ? reason : "", "the host has no enumeration system") << slot.slot;
  }
  HostContext().Install<CFileObjectEnumerationSystem>(system);
  for (const auto& slot : slots) EXPECT_TRUE(slot.call(host, &caller)) << slot.slot;
  PumpMessages();
  // Taken out before the fixture destroys the system, so the context keeps no reference to a dead
  // object and the next test starts with none installed.
  HostContext().Remove<CFileObjectEnumerationSystem>(system);
  ExitHostApi();
  // Three slots were called but one refresh arrives: the two info slots change their records and
  // do not ask the browser to list again.
  EXPECT_EQ(browser.refreshed, std::vector<std::string>{"ftp://host/"});
  EXPECT_EQ(*file->displayText, "A");
  EXPECT_EQ(file->iconIndex, 7);
  EXPECT_EQ(folder->openIconIndex, 4);
}

// A provider's thread that sends a notice per file costs the queue one
// message, and every notice still arrives; one notice more for a URL that
// waits joins it.
TEST_F(NoticeTest, NoticesFromAThreadTakeOneQueuedMessageAndAllArrive) {
  // These are 20000 different URLs waiting at once, so the number has to stay within
  // kMaxWaitingNotices or the posts below are refused.
  constexpr int kFiles = 20000;
  const auto url = [](int i) { return "file:///m/" + std::to_string(i) + ".ogg"; };
  // The records are made beforehand because an update changes existing ones only; without them the
  // notices would arrive and leave nothing to check.
  for (int i = 0; i < kFiles; ++i) infos.files.Get(url(i).c_str());
  std::thread([&] {
    // A failed ASSERT leaves just this lambda, not the test; the checks after the join still run.
    for (int i = 0; i < kFiles; ++i) ASSERT_TRUE(system.PostFileInfoUpdate(url(i).c_str(), "first", -1));
    // The second round finds its URLs still waiting, since nothing has been pumped. Each notice
    // adds to the one there: for i = 5 the first round gave "first" and -1, this one gives null
    // and 5, and the record must end with "first" and 5. Joining by replacing the whole notice
    // would lose the text.
    for (int i = 0; i < kFiles; ++i) ASSERT_TRUE(system.PostFileInfoUpdate(url(i).c_str(), nullptr, i));
  }).join();
  // The messages are collected before one is dispatched, so that handling cannot change the number
  // being counted.
  std::vector<MSG> queued;
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) queued.push_back(message);
  EXPECT_EQ(queued.size(), 1u);
  for (const MSG& each : queued) DispatchMessageA(&each);
  for (int i = 0; i < kFiles; ++i) {
    const FileInfoRecord* record = infos.files.Find(url(i).c_str());
    ASSERT_EQ(*record->displayText, "first") << url(i);
    ASSERT_EQ(record->iconIndex, i) << url(i);
  }
}

// The wake that finds the queue full is not needed for the notice to
// arrive: the user-interface thread's tick hands it over.
TEST_F(NoticeTest, ANoticeThatFindsTheQueueFullArrivesAtTheTick) {
  FileInfoRecord* file = infos.files.Get("file:///a.ogg");
  // Fills the queue with messages that do nothing until posting fails. The cap of 100000 ends the
  // loop on a system whose queue has no limit, and the assertion below then reports it.
  int posted = 0;
  while (posted < 100000 && PostMessageA(system.GetWindowHandle(), WM_NULL, 0, 0)) ++posted;
  ASSERT_LT(posted, 100000) << "the queue has a limit";
  // The post succeeds although its wake cannot be queued: the notice itself waits in the system's
  // list, and the return value speaks of that list, not of the queue.
  std::thread([this] { EXPECT_TRUE(system.PostFileInfoUpdate("file:///a.ogg", "A song", 9)); }).join();
  PumpMessages();
  EXPECT_FALSE(file->displayText) << "no wake was queued";
  // Stands in for the tick. Pumping removed the filler messages, but none of them was the wake, so
  // this call is what delivers the notice.
  system.HandleStrandedNotices();
  EXPECT_EQ(*file->displayText, "A song");
  EXPECT_EQ(file->iconIndex, 9);
}

// A provider that outruns the window is refused once the waiting notices
// reach their bound, in number or in bytes, as a full queue refused it: the
// list does not grow without end. A notice for a URL that waits still
// joins it, and once the window has handled the list there is room again.
TEST_F(NoticeTest, WaitingNoticesAreBoundedInNumberAndBytes) {
  constexpr size_t kCount = CFileObjectEnumerationSystem::kMaxWaitingNotices;
  const auto url = [](size_t i) { return "file:///m/" + std::to_string(i) + ".ogg"; };
  // URLs 0 to kCount - 1 fill the list exactly. Nothing is pumped meanwhile, so none of them makes
  // room.
  for (size_t i = 0; i < kCount; ++i) ASSERT_TRUE(system.PostFileInfoUpdate(url(i).c_str(), nullptr, 1)) << i;
  EXPECT_FALSE(system.PostFileInfoUpdate(url(kCount).c_str(), nullptr, 1)) << "one URL beyond the bound";
  EXPECT_FALSE(system.PostFolderRefresh("file:///m/")) << "of any kind";
  EXPECT_TRUE(system.PostFileInfoUpdate(url(7).c_str(), "joins", 2)) << "a URL that waits joins";
  // Made after the notice was posted yet before it is handled, which is early enough because the
  // record is looked up on handling. The other URLs have no record, and their notices simply use
  // up their places.
  FileInfoRecord* seventh = infos.files.Get(url(7).c_str());
  PumpMessages();
  EXPECT_EQ(*seventh->displayText, "joins");
  EXPECT_TRUE(system.PostFileInfoUpdate(url(kCount).c_str(), nullptr, 1)) << "room once handled";

  // One text of half the bound fits; a second one for another URL passes the bound. The same text
  // sent again for a.ogg is accepted, because it takes the place of the waiting one and is not
  // counted on top of it.
  const std::string half(CFileObjectEnumerationSystem::kMaxWaitingNoticeBytes / 2, 'x');
  EXPECT_TRUE(system.PostFileInfoUpdate("file:///a.ogg", half.c_str(), 1));
  EXPECT_FALSE(system.PostFileInfoUpdate("file:///b.ogg", half.c_str(), 1)) << "beyond the bytes";
  EXPECT_TRUE(system.PostFileInfoUpdate("file:///a.ogg", half.c_str(), 1)) << "a text that replaces one";
  PumpMessages();
  EXPECT_TRUE(system.PostFileInfoUpdate("file:///b.ogg", half.c_str(), 1)) << "room once handled";
}

// The sanitizer's leak check is what proves these: nothing a notice
// carries is left behind.
TEST_F(NoticeTest, NoticesThatCannotBeHandledAreFreed) {
  ASSERT_TRUE(system.PostFileInfoUpdate("file:///queued.ogg", "queued", 1));
  ASSERT_TRUE(system.PostFolderRefresh("file:///queued/"));
  system.Exit();  // with both still queued
  // Once Exit has run, a post is refused at once and returns false, so the provider learns that
  // nothing will come of it.
  EXPECT_FALSE(system.PostFolderRefresh("file:///gone/"));
  EXPECT_FALSE(system.PostFolderInfoUpdate("file:///gone/", "gone", 1, 2));
  // Exit discards the waiting refresh instead of delivering it, so the browser hears nothing.
  EXPECT_TRUE(browser.refreshed.empty());
}

TEST(EnumerationSlots, ProvidersListAndReadThroughTheHostApi) {
  InitHostApi();
  const HostApiTable& host = *GetHostApiTable();
  FakeListing listing;
  std::vector<std::string> read;
  HOST_FILEENUM kept = nullptr;
  // Set before the listing starts, but it runs later, inside MergeResults below; the handle and
  // the strings it gathers are therefore locals of the test.
  listing.providers[0]->onResults = [&](CFileObjectEnumeration& results, bool) {
    // Handed out as the plug-in wrapper does; the test reads as a plug-in.
    results.SetOwner(&listing);
    kept = GetHandedOutFileEnums().Add(&results);
    HostFileObjectInfo info{};
    // The mask works both ways: it goes in as the fields wanted and comes back as the fields
    // filled. It has to be set again before the next call, or that call would ask only for what
    // the last one answered.
    info.mask = 0xFF;
    while (host.HOST_FileEnumGetFile(kept, &info)) {
      EXPECT_EQ(info.mask, 0xFu) << "files answer the four file fields";
      read.push_back(std::string(info.url) + " " + info.displayText + " " + std::to_string(info.flags));
      host.HOST_FreeFileInfo(&info);
      EXPECT_EQ(info.url, nullptr);
      info.mask = 0xFF;
    }
    // The end of the batch and a failure both return false. An empty mask with no error on the
    // thread is what tells the end apart.
    EXPECT_EQ(info.mask, 0u);
    EXPECT_EQ(GetThreadErrorState()->type, static_cast<DWORD>(THREAD_ERROR_NONE)) << "the end is no error";
    EXPECT_TRUE(host.HOST_FileEnumSelect(kept, 1));
    EXPECT_FALSE(host.HOST_FileEnumSelect(kept, 0));
  };
  listing.Start();
  // The handle is kept as a plain value so that it can be tried again after the listing is
  // cleared.
  const HOST_ENUMCONTEXT context = listing.Context().GetHandle();
  // Added without a display text, so the file must show the last part of its URL, "b.ogg".
  ASSERT_TRUE(host.HOST_EnumAddFile(context, FakeUrl("b.ogg").c_str(), nullptr, 4, FILEOBJECT_NOCASE));
  ASSERT_TRUE(host.HOST_EnumAddFile(context, FakeUrl("a.ogg").c_str(), "Song A", 4, 0));
  EXPECT_FALSE(host.HOST_EnumAddFile(context, nullptr, nullptr, 0, 0));
  EXPECT_FALSE(host.HOST_EnumAddControlItem(context, 1, "not a plug-in's context", -1, 0))
      << "only plug-in providers' contexts take plug-in items";
  ASSERT_TRUE(host.HOST_EnumSetDone(context));
  EXPECT_FALSE(host.HOST_EnumCheckState(context)) << "no delivery runs";
  listing.manager.MergeResults();
  // Added as b, a and read as a, b: the merge sorts. The trailing number is the flags, 0 for the
  // first and FILEOBJECT_NOCASE for the second.
  EXPECT_EQ(read, (std::vector<std::string>{FakeUrl("a.ogg") + " Song A 0", FakeUrl("b.ogg") + " b.ogg 2"}));

  // The batch is still held after the callback that received it has returned, because its handle
  // was not released there. The release ends the handle, so a second one fails.
  ASSERT_TRUE(host.HOST_FileEnumRelease(kept));
  EXPECT_FALSE(host.HOST_FileEnumRelease(kept)) << "a released batch is refused";
  listing.manager.Clear();
  EXPECT_FALSE(host.HOST_EnumAddFile(context, FakeUrl("c.ogg").c_str(), nullptr, 0, 0))
      << "the context of a cleared listing is refused";
  EXPECT_EQ(GetThreadErrorState()->code, static_cast<DWORD>(MISC_ERROR_INVALID_PARAM));
  // A made-up handle must be looked up and refused, not followed as a pointer.
  EXPECT_FALSE(host.HOST_EnumSetDone(reinterpret_cast<HOST_ENUMCONTEXT>(0x1234)));
  ExitHostApi();
}

TEST(EnumerationSlots, MatchWildcardFollowsTheEdgeCases) {
  const struct {
    const char* text;
    const char* pattern;
    BOOL caseSensitive;
    // Compared for equality, so the slot has to return TRUE itself and not merely some nonzero
    // value.
    BOOL matches;
  } rows[] = {
      {"a", "a*", FALSE, TRUE},   {"", "*b", FALSE, FALSE},    {"", "?", FALSE, FALSE},
      {"abc", "A?C", FALSE, TRUE}, {"abc", "A?C", TRUE, FALSE}, {nullptr, nullptr, FALSE, TRUE},
      {nullptr, "*", FALSE, TRUE},
  };
  InitHostApi();
  for (const auto& row : rows)
    EXPECT_EQ(GetHostApiTable()->HOST_MatchWildcard(row.text, row.pattern, row.caseSensitive), row.matches)
        << (row.text ? row.text : "(null)") << " ~ " << (row.pattern ? row.pattern : "(null)");
  ExitHostApi();
}

// A table without the slots the host calls blindly is refused at init.
char* TestName() { return GetHostApiTable()->HOST_AllocString("broken"); }
void TestVersion(PlugInVersionInfo* info) { *info = {0x10000, 0x10000}; }
// Accepts any folder and hands back enumeration 0, which is enough for a table that no listing is
// run with.
BOOL TestEnumerate(HOST_ENUMCONTEXT, const char*, const char*, DWORD, HWND, PLUGIN_ENUMERATION* handle) {
  *handle = 0;
  return TRUE;
}
BOOL TestOnResults(PLUGIN_ENUMERATION, HOST_FILEENUM, BOOL) { return TRUE; }
void TestRelease(PLUGIN_ENUMERATION) {}
// The table holds plain function pointers, which cannot carry a test's state, so the counts live
// here.
int g_Executed = 0;
int g_Freed = 0;
void TestExecute(PLUGIN_ITEMDATA, DWORD, DWORD, HWND) { ++g_Executed; }
// Agrees to any pair, so when two items come out unequal the host decided it without the plug-in.
BOOL TestEqual(PLUGIN_ITEMDATA, PLUGIN_ITEMDATA) { return TRUE; }
void TestFree(PLUGIN_ITEMDATA) { ++g_Freed; }

FileObjectEnumeratorProviderInterface MakeTable() {
  FileObjectEnumeratorProviderInterface table{};
  table.head.OBJECT_GetVersion = &TestVersion;
  // The name and the description come from the host's allocator through TestName, so the host API
  // has to be up when either slot is called.
  table.head.OBJECT_GetName = &TestName;
  table.head.OBJECT_GetDescription = &TestName;
  table.FILEENUMPROVIDER_EnumerateFolder = &TestEnumerate;
  table.FILEENUMERATOR_OnResults = &TestOnResults;
  table.FILEENUMERATOR_Release = &TestRelease;
  table.CONTROLITEM_Execute = &TestExecute;
  table.CONTROLITEM_IsEqual = &TestEqual;
  table.CONTROLITEM_Free = &TestFree;
  return table;
}

TEST(PlugInEnumeratorProvider, InitRefusesATableWithoutTheSlotsTheHostCallsBlindly) {
  InitHostApi();
  const struct {
    const char* missing;
    void (*clear)(FileObjectEnumeratorProviderInterface&);
  } rows[] = {
      {"FILEENUMPROVIDER_EnumerateFolder", [](auto& t) { t.FILEENUMPROVIDER_EnumerateFolder = nullptr; }},
      {"FILEENUMERATOR_OnResults", [](auto& t) { t.FILEENUMERATOR_OnResults = nullptr; }},
      {"FILEENUMERATOR_Release", [](auto& t) { t.FILEENUMERATOR_Release = nullptr; }},
  };
  for (const auto& row : rows) {
    // Each row starts from a whole table and a new provider, so exactly one slot is missing and no
    // earlier refusal can colour the result.
    FileObjectEnumeratorProviderInterface table = MakeTable();
    row.clear(table);
    CPlugInFileObjectEnumeratorProvider provider;
    EXPECT_FALSE(provider.Init(&table, "broken", "Broken.dll")) << row.missing;
    const std::string reason = GetThreadErrorText().c_str();
    // The error text has to contain the slot's name, so that whoever wrote the plug-in can tell
    // which function is absent.
    EXPECT_NE(reason.find(row.missing), std::string::npos) << reason;
  }
  const FileObjectEnumeratorProviderInterface whole = MakeTable();
  CPlugInFileObjectEnumeratorProvider provider;
  // The counterpart of the rows: the same table with nothing removed is accepted, so the refusals
  // come from the missing slots.
  EXPECT_TRUE(provider.Init(&whole, "whole", "Whole.dll"));
  ExitHostApi();
}

TEST(PlugInControlItems, ItemsOfDifferentTablesAreNeverEqualAndEmptyDataIsNeverPassedOn) {
  const FileObjectEnumeratorProviderInterface one = MakeTable();
  // The same functions at another address. Tables are told apart by address, not by content.
  const FileObjectEnumeratorProviderInterface two = MakeTable();
  g_Executed = g_Freed = 0;
  {
    CPlugInFileBrowserControlItem a(&one, 0, 1, "item", 0, -1);
    CPlugInFileBrowserControlItem same(&one, 0, 2, "item", 0, -1);
    // Carries the same data, 1, as the first item, so only the table differs. Data means something
    // to its own plug-in alone, and comparing across tables would hand one plug-in another's
    // value.
    CPlugInFileBrowserControlItem other(&two, 0, 1, "item", 0, -1);
    EXPECT_TRUE(a.IsEqual(&same)) << "the plug-in decides within its table";
    EXPECT_FALSE(a.IsEqual(&other));
    a.Execute(CONTROLITEM_ACTIVATED, 0, nullptr);
    EXPECT_EQ(g_Executed, 1);
    // Data 0 stands for no data: executing the item leaves the count at 1, and its destruction
    // adds nothing to the freed count.
    CPlugInFileBrowserControlItem empty(&one, 0, 0, "empty", 0, -1);
    empty.Execute(CONTROLITEM_ACTIVATED, 0, nullptr);
    EXPECT_EQ(g_Executed, 1);
  }
  // Read after the block has destroyed the four items: data 1, 2 and 1 were freed, and the empty
  // item was passed over.
  EXPECT_EQ(g_Freed, 3) << "every item with data, none without";
}

// A folder's cached listing holds its providers' control items, which call
// into their plug-in when released; the records may outlive the plug-ins
// (a tool's or a window's own pair), so the items go with the providers.
TEST_F(NoticeTest, ExitReleasesTheCachedControlItemsWhileTheirProvidersAreThere) {
  const FileObjectEnumeratorProviderInterface table = MakeTable();
  g_Freed = 0;
  FolderInfoRecord* folder = infos.folders.Get("tenum://0/music/");
  folder->cacheFlags = FOLDERCACHE_FILES_COMPLETE | FOLDERCACHE_FOLDERS_COMPLETE;
  folder->cachedFiles.push_back({infos.files.Get("tenum://0/music/a.ogg"), 0});
  // The cached list takes over the new item, and the test does not delete it; the single free
  // counted after Exit shows that the system released it.
  folder->cachedItems.push_back({new CPlugInFileBrowserControlItem(&table, 0, 1, "connect", 0, -1), 0});
  system.Exit();
  EXPECT_EQ(g_Freed, 1) << "released by the system, not when the records go";
  EXPECT_EQ(folder->cacheFlags, 0) << "a listing without its items is no complete listing";
  EXPECT_TRUE(folder->cachedFiles.empty());
  EXPECT_TRUE(folder->cachedItems.empty());
  // The same pointer comes back, so whoever still holds the record may go on using it after Exit.
  EXPECT_EQ(infos.folders.Find("tenum://0/music/"), folder) << "the record itself stays";
}

}  // namespace
