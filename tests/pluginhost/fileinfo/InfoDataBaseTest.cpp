/*
 * Checks the databases that map a URL to one lasting record, and the change notices those records
 * send. Get finds or creates a record, Find only looks, and UpdateFileInfo stores the parts of a
 * type description whose priority is high enough. Listeners attached to a record are told which
 * parts changed, as a mask of bits, and may be counted, removed or detached. Further tests cover
 * the text fields that can borrow their bytes, the registered classes, and updates from several
 * threads at once.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/errors/ThreadErrorState.h"
#include "foundation/runtime/ClassManager.h"
#include "pluginhost/fileinfo/FileInfoDataBase.h"
#include "pluginhost/fileinfo/FolderInfoDataBase.h"

namespace {

// Records every notification it hears.
struct RecordingListener : FileObjectListener {
  // One entry per notification, in the order heard, so a test can tell one combined notice from
  // several separate ones.
  std::vector<std::pair<FileObjectInfoRecord*, DWORD>> heard;
  void OnFileObjectChanged(FileObjectInfoRecord* record, DWORD changes) override { heard.push_back({record, changes}); }
};

TEST(InfoDataBase, KeysCompareByteByByte) {
  CFileInfoDataBase files;
  FileInfoRecord* upper = files.Get("file:///a/B.mp3");
  FileInfoRecord* lower = files.Get("file:///a/b.mp3");
  ASSERT_NE(upper, nullptr);
  ASSERT_NE(lower, nullptr);
  EXPECT_NE(upper, lower) << "letter case makes another record";
  EXPECT_EQ(files.Get("file:///a/B.mp3"), upper) << "the same URL gives the same record";
  // The escaped pair is a single backslash in the URL. Nothing normalises it to a slash before the
  // lookup.
  EXPECT_NE(files.Get("file:///a\\B.mp3"), upper) << "the direction of a slash makes another record";
  EXPECT_STREQ(upper->key, "file:///a/B.mp3");
  EXPECT_STREQ(lower->key, "file:///a/b.mp3");
}

// Many records, URLs that are prefixes of each other, URLs that differ in
// one byte anywhere (in a whole word of eight or among the bytes after
// the last) and URLs of every length up to ones far longer than usual:
// each keeps its record and its own copy of the URL however many come
// after it.
TEST(InfoDataBase, EveryUrlKeepsItsRecordAsTheDataBaseGrows) {
  CFileInfoDataBase files;
  std::vector<std::string> urls;
  for (int i = 0; i < 3000; ++i) urls.push_back("file:///music/track " + std::to_string(i) + ".mp3");
  // These two are prefixes of "track 1.mp3", which the loop above has already added. A comparison
  // that stopped at the shorter length would hand back the wrong record.
  urls.push_back("file:///music/track 1");
  urls.push_back("file:///music/track 1.mp");
  const std::string base = "file:///music/a.ogg";  // two words and three bytes
  for (size_t at = 0; at < base.size(); ++at) {
    std::string changed = base;
    // Flipping this bit gives a different byte at each position, for example "f" becomes "F". It
    // would turn only a space into a zero byte, and the base has none, so c_str() still passes the
    // whole URL.
    changed[at] ^= 0x20;
    urls.push_back(changed);
  }
  for (size_t length : {size_t{15000}, size_t{17000}, size_t{70000}}) urls.push_back("file:///" + std::string(length, 'x'));
  std::vector<FileInfoRecord*> records;
  // All records are made before the first one is checked, so the early pointers have to survive
  // the growth caused by the later ones.
  for (const std::string& url : urls) records.push_back(files.Get(url.c_str()));
  for (size_t i = 0; i < urls.size(); ++i) {
    ASSERT_NE(records[i], nullptr) << urls[i].substr(0, 40);
    EXPECT_EQ(files.Find(urls[i].c_str()), records[i]) << urls[i].substr(0, 40);
    EXPECT_EQ(files.Get(urls[i].c_str()), records[i]) << urls[i].substr(0, 40);
    // The right side is a std::string, so this compares the text and not the pointers.
    EXPECT_EQ(records[i]->key, urls[i]) << urls[i].substr(0, 40);
    // Both sides are char pointers here, so this compares addresses: the key must not point into
    // the caller's string.
    EXPECT_NE(records[i]->key, urls[i].c_str()) << "the database's own copy";
  }
  EXPECT_EQ(files.Find("file:///music/track"), nullptr) << "a prefix of a URL names no record";
  EXPECT_EQ(files.Find("file:///music/track 1.mp3x"), nullptr) << "nor a URL one longer";
}

TEST(InfoDataBase, FindNeverCreates) {
  CFolderInfoDataBase folders;
  EXPECT_EQ(folders.Find("file:///music"), nullptr);
  // Asked twice because a Find that created a record would still return null the first time and
  // give itself away on the second call.
  EXPECT_EQ(folders.Find("file:///music"), nullptr);
  FolderInfoRecord* made = folders.Get("file:///music");
  EXPECT_EQ(folders.Find("file:///music"), made);
  EXPECT_EQ(folders.Get(nullptr), nullptr);
  EXPECT_EQ(folders.Find(nullptr), nullptr);
}

TEST(InfoDataBase, NewRecordsStartAsDescribed) {
  CFileInfoDataBase files;
  const FileInfoRecord* file = files.Get("file:///a/b.mp3");
  EXPECT_FALSE(file->displayText.has_value());
  EXPECT_EQ(file->flags, 0u);
  EXPECT_EQ(file->iconIndex, 0);
  EXPECT_FALSE(file->typeText.has_value());
  // For the icon and the third value -1 means absent, since 0 is a value that can be stored. The
  // plain icon index above starts at 0 instead.
  EXPECT_EQ(file->typeIcon, -1);
  EXPECT_EQ(file->thirdValue, -1);
  EXPECT_EQ(file->typeTextPriority + file->typeIconPriority + file->thirdValuePriority, 0);
  EXPECT_FALSE(file->IsIdentified());

  CFolderInfoDataBase folders;
  const FolderInfoRecord* folder = folders.Get("file:///a");
  EXPECT_EQ(folder->openIconIndex, 0);
  EXPECT_EQ(folder->cacheFlags, 0);
  EXPECT_TRUE(folder->cachedFiles.empty());
  EXPECT_TRUE(folder->cachedFolders.empty());
}

TEST(InfoDataBase, NamePart) {
  // Whichever separator comes last decides, slash or backslash. When nothing follows it, the name
  // falls back to the whole URL, so that only the empty URL has an empty name.
  const struct {
    const char* behaviour;
    const char* url;
    const char* name;
  } cases[] = {
      {"after the last slash", "file:///home/u/a.mp3", "a.mp3"},
      {"a backslash after the last slash wins", "file:///home/u\\b.mp3", "b.mp3"},
      {"a slash after the last backslash wins", "file://C:\\x/c.mp3", "c.mp3"},
      {"a URL ending in a slash is named whole", "file:///home/u/", "file:///home/u/"},
      {"a URL ending in a backslash is named whole", "file://C:\\Music\\", "file://C:\\Music\\"},
      {"no separator: the whole URL", "virtual:desktop", "virtual:desktop"},
      {"the empty URL", "", ""},
  };
  CFileInfoDataBase files;
  for (const auto& c : cases) {
    const FileInfoRecord* record = files.Get(c.url);
    EXPECT_STREQ(record->name, c.name) << c.behaviour;
    // The name is a pointer into the key and not a copy, so it lives as long as the key does. The
    // upper bound is inclusive because for the empty URL the name is at the key's terminating
    // zero.
    EXPECT_GE(record->name, record->key) << "the name points into the key: " << c.behaviour;
    EXPECT_LE(record->name, record->key + std::strlen(record->key)) << c.behaviour;
  }
}

// One offer of type information after a first one, and what the record
// holds and its listener hears afterwards.
struct UpdateCase {
  const char* behaviour;
  int firstPriority;  // the text, icon and third value first stored together
  const char* text;
  int textPriority;
  int icon;
  int iconPriority;
  int third;
  int thirdPriority;
  // expected
  const char* storedText;
  int storedTextPriority;
  int storedIcon;
  int storedThird;
  // The change bits of each notification in order. An empty list means the listener must hear
  // nothing.
  std::vector<DWORD> heard;
};

TEST(InfoDataBase, UpdateFileInfoKeepsWhatAHigherPriorityStored) {
  // The bits are 0x8 for the text, 0x10 for the icon and 0x80 for the third value. Three applying
  // parts make one notice of 0x98, but two make two separate notices. An equal priority is enough
  // to replace. The row with 300 shows that a priority is capped and not cut to a byte: 300 would
  // wrap to 44 and lose against 255.
  const UpdateCase cases[] = {
      {"a text of priority 64 over one of 100 is ignored", 100, "New", 64, 0, 0, 0, 0, "Old", 100, 7, 70, {}},
      {"a text of priority 100 over one of 100 replaces it", 100, "New", 100, 0, 0, 0, 0, "New", 100, 7, 70, {0x8}},
      {"a higher priority replaces", 100, "New", 101, 0, 0, 0, 0, "New", 101, 7, 70, {0x8}},
      {"the same text at an equal priority is no change", 100, "Old", 100, 0, 0, 0, 0, "Old", 100, 7, 70, {}},
      {"priority 0 never stores, even over nothing", 0, "New", 0, 3, 0, 30, 0, nullptr, 0, -1, -1, {}},
      {"a priority above 255 counts as 255", 255, "New", 300, 0, 0, 0, 0, "New", 255, 7, 70, {0x8}},
      {"a negative priority counts as 0", 0, "New", -5, 0, 0, 0, 0, nullptr, 0, -1, -1, {}},
      {"each applying part tells on its own", 100, "New", 100, 8, 0, 80, 100, "New", 100, 7, 80, {0x8, 0x80}},
      {"all three parts applying tell once", 100, "New", 100, 8, 100, 80, 100, "New", 100, 8, 80, {0x98}},
      {"a negative icon becomes 0", 100, "Old", 100, -9, 100, 70, 100, "Old", 100, 0, 70, {0x10}},
      {"a null text with a priority clears the text", 100, nullptr, 100, 0, 0, 0, 0, nullptr, 100, 7, 70, {0x8}},
  };
  for (const UpdateCase& c : cases) {
    // A new database for each row, so no priority stored by an earlier row can block this one.
    CFileInfoDataBase files;
    const char* url = "file:///m/a.mp3";
    // The call reports success even when nothing is stored, which the rows with a first priority
    // of 0 rely on.
    ASSERT_TRUE(files.UpdateFileInfo(url, "Old", c.firstPriority, 7, c.firstPriority, 70, c.firstPriority));
    FileInfoRecord* record = files.Get(url);
    RecordingListener listener;
    // Attached after the first offer, so the listener hears nothing but the effect of the second.
    AddFileObjectListener(record, &listener);

    ASSERT_TRUE(files.UpdateFileInfo(url, c.text, c.textPriority, c.icon, c.iconPriority, c.third, c.thirdPriority))
        << c.behaviour;
    // A null expectation means the text is absent. It needs its own branch because a std::string
    // cannot be built from a null pointer.
    if (c.storedText)
      EXPECT_EQ(record->typeText, std::string(c.storedText)) << c.behaviour;
    else
      EXPECT_FALSE(record->typeText.has_value()) << c.behaviour;
    EXPECT_EQ(record->typeTextPriority, c.storedTextPriority) << c.behaviour;
    EXPECT_EQ(record->typeIcon, c.storedIcon) << c.behaviour;
    EXPECT_EQ(record->thirdValue, c.storedThird) << c.behaviour;
    std::vector<DWORD> heard;
    for (const auto& [who, changes] : listener.heard) {
      EXPECT_EQ(who, record) << c.behaviour;
      heard.push_back(changes);
    }
    EXPECT_EQ(heard, c.heard) << c.behaviour;
  }
}

TEST(InfoDataBase, UpdateFileInfoMakesTheRecordAndRefusesANullUrl) {
  CFileInfoDataBase files;
  ASSERT_TRUE(files.UpdateFileInfo("file:///new.mp3", "Song", 64, 2, 64, 1000, 64));
  // Find creates nothing, so a record found here was made by UpdateFileInfo itself.
  const FileInfoRecord* record = files.Find("file:///new.mp3");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->typeText, std::string("Song"));
  EXPECT_TRUE(record->IsIdentified());

  // Resets the thread's error state, so the error read below can only come from the refused call.
  SetThreadError(THREAD_ERROR_NONE, 0, nullptr);
  EXPECT_FALSE(files.UpdateFileInfo(nullptr, "Song", 64, 2, 64, 1000, 64));
  EXPECT_EQ(GetThreadErrorState()->type, THREAD_ERROR_MISC);
  EXPECT_EQ(GetThreadErrorState()->code, MISC_ERROR_INVALID_PARAM);
}

TEST(InfoDataBase, SetTypeInfoClearsPartsWithoutPriority) {
  CFileInfoDataBase files;
  FileInfoRecord* record = files.Get("file:///a.mp3");
  record->SetTypeInfo("Song", 10, 4, 10, 500, 10);
  RecordingListener listener;
  AddFileObjectListener(record, &listener);
  // Unlike UpdateFileInfo, SetTypeInfo does not weigh the new priority against the stored one. A
  // priority of 0 removes the part even over a stored 10, and the values passed along with it are
  // dropped.
  record->SetTypeInfo("Other", 0, 5, 0, 600, 0);
  EXPECT_FALSE(record->typeText.has_value());
  EXPECT_EQ(record->typeIcon, -1);
  EXPECT_EQ(record->thirdValue, -1);
  EXPECT_FALSE(record->IsIdentified());
  ASSERT_EQ(listener.heard.size(), 1u);
  // 0x8 for the text, 0x10 for the icon and 0x80 for the third value add up to 0x98, sent as one
  // notice.
  EXPECT_EQ(listener.heard[0].second, 0x98u);
  // All three parts are already absent, so clearing them again is no change.
  record->SetTypeInfo(nullptr, 0, 5, 0, 600, 0);
  EXPECT_EQ(listener.heard.size(), 1u) << "nothing changed, nobody is told";
}

TEST(InfoDataBase, ListenersAreCountedAndToldNewestFirst) {
  CFileInfoDataBase files;
  FileInfoRecord* record = files.Get("file:///a.mp3");
  std::vector<int> order;
  struct Ordered : FileObjectListener {
    std::vector<int>* order;
    int id;
    void OnFileObjectChanged(FileObjectInfoRecord*, DWORD) override { order->push_back(id); }
  } first, second;
  first.order = second.order = &order;
  first.id = 1;
  second.id = 2;

  AddFileObjectListener(record, &first);
  // Adding the same listener again raises its count but gives it no second place, so it is still
  // told once per change.
  AddFileObjectListener(record, &first);
  AddFileObjectListener(record, &second);
  NotifyFileObjectListeners(record, 0x2);
  EXPECT_EQ(order, (std::vector<int>{2, 1})) << "the newest listener is at the front";

  // The count drops from 2 to 1, so the listener stays at its old place in the order. The second
  // removal below takes it out.
  EXPECT_TRUE(RemoveFileObjectListener(record, &first));
  order.clear();
  NotifyFileObjectListeners(record, 0x2);
  EXPECT_EQ(order, (std::vector<int>{2, 1})) << "a listener added twice survives one removal";

  EXPECT_TRUE(RemoveFileObjectListener(record, &first));
  order.clear();
  NotifyFileObjectListeners(record, 0x2);
  EXPECT_EQ(order, (std::vector<int>{2}));
  EXPECT_FALSE(RemoveFileObjectListener(record, &first)) << "no longer in the list";
}

// A list holds its listeners in one of two forms (a single listener
// counted once, or nodes); every step that moves it from one to the other
// keeps the order, the counts, and whom a detachment tells.
TEST(InfoDataBase, ListenerListsKeepOrderAndCountsAsTheyGrowAndShrink) {
  CFileInfoDataBase files;
  FileInfoRecord* record = files.Get("file:///a.mp3");
  std::vector<int> told;
  struct Ordered : FileObjectListener {
    std::vector<int>* told = nullptr;
    int id = 0;
    int detached = 0;
    void OnFileObjectChanged(FileObjectInfoRecord*, DWORD) override { told->push_back(id); }
    void OnFileObjectDetached(FileObjectInfoRecord*) override { ++detached; }
  } a, b, c;
  int id = 0;
  for (Ordered* listener : {&a, &b, &c}) {
    listener->told = &told;
    listener->id = ++id;
  }
  // Each step works on the list the previous one left, so the order of the rows matters. The list
  // goes from one listener to two and back, down to none, and up again. The removed field is read
  // for removals only, and order holds the ids expected to hear the next change, newest first.
  const struct {
    const char* what;
    bool add;
    Ordered* listener;
    bool removed;
    std::vector<int> order;
  } steps[] = {
      {"the first listener", true, &a, false, {1}},
      {"the first again", true, &a, false, {1}},
      {"a second, in front", true, &b, false, {2, 1}},
      {"the first counted down", false, &a, true, {2, 1}},
      {"the second gone", false, &b, true, {1}},
      {"the first gone", false, &a, true, {}},
      {"none to remove", false, &a, false, {}},
      {"another first", true, &c, false, {3}},
      {"one in front of it", true, &a, false, {1, 3}},
      {"the front one gone", false, &a, true, {3}},
      {"not in the list", false, &b, false, {3}},
      {"a new front one", true, &b, false, {2, 3}},
  };
  for (const auto& step : steps) {
    // Names the step in any failure message, since all steps share the same checks.
    SCOPED_TRACE(step.what);
    if (step.add)
      AddFileObjectListener(record, step.listener);
    else
      EXPECT_EQ(RemoveFileObjectListener(record, step.listener), step.removed);
    told.clear();
    NotifyFileObjectListeners(record, 0x2);
    EXPECT_EQ(told, step.order);
    // The size counts listeners and not additions: after the first was added twice it is still 1.
    EXPECT_EQ(record->listeners.size(), step.order.size());
  }
  // The last step left b and c in the list, so they are told once each. Listener a was removed
  // earlier and must hear nothing.
  DetachFileObjectListeners(record);
  EXPECT_EQ(a.detached, 0);
  EXPECT_EQ(b.detached, 1);
  EXPECT_EQ(c.detached, 1);
  EXPECT_TRUE(record->listeners.empty());
}

// A window that stops showing records while it is told of a change.
struct LeavingListener : FileObjectListener {
  FileObjectListener* removes = nullptr;
  int heard = 0;
  // Removes itself, and possibly another listener, from the very list that is being walked. The
  // walk must therefore not rely on an entry that may go away during the call.
  void OnFileObjectChanged(FileObjectInfoRecord* record, DWORD) override {
    ++heard;
    RemoveFileObjectListener(record, this);
    if (removes) RemoveFileObjectListener(record, removes);
  }
};

TEST(InfoDataBase, ListenersMayLeaveWhileTheyAreTold) {
  CFileInfoDataBase files;
  FileInfoRecord* record = files.Get("file:///a.mp3");
  LeavingListener later, leaving;
  leaving.removes = &later;  // `later` is told after `leaving`
  // Added first, so it stands behind the other listener, because new ones go to the front.
  AddFileObjectListener(record, &later);
  AddFileObjectListener(record, &leaving);
  NotifyFileObjectListeners(record, 0x1);
  EXPECT_EQ(leaving.heard, 1);
  EXPECT_EQ(later.heard, 0) << "removed before its turn";
  EXPECT_TRUE(record->listeners.empty());
}

TEST(InfoDataBase, SetFileObjectStringReportsChanges) {
  // The result says whether the field differs afterwards, and callers can use it to decide whether
  // a change is worth telling. An absent text and an empty one are two different states.
  const struct {
    const char* behaviour;
    const char* before;  // null: absent
    const char* text;
    bool changed;
  } cases[] = {
      {"absent to text", nullptr, "a", true},
      {"equal text", "a", "a", false},
      {"case differs", "a", "A", true},
      {"null frees", "a", nullptr, true},
      {"null over absent", nullptr, nullptr, false},
      {"empty differs from absent", nullptr, "", true},
  };
  for (const auto& c : cases) {
    FileObjectText field;
    if (c.before) field = c.before;
    EXPECT_EQ(SetFileObjectString(field, c.text), c.changed) << c.behaviour;
    EXPECT_EQ(field.has_value(), c.text != nullptr) << c.behaviour;
    if (c.text) {
      EXPECT_EQ(*field, c.text) << c.behaviour;
    }
  }
}

// A text equal to one that outlives the field is borrowed; any other is
// copied, and a copy of a borrowed text owns its bytes.
TEST(InfoDataBase, ATextEqualToALastingOneIsBorrowed) {
  // Declared before the field, so it is destroyed after it. A borrowed text points into these
  // bytes and would dangle otherwise.
  const std::string name = "track 01.mp3";
  FileObjectText field;
  // The third argument is the lasting text. The field may point to it when the new text is equal,
  // which saves a copy.
  ASSERT_TRUE(SetFileObjectString(field, "track 01.mp3", name.c_str()));
  EXPECT_EQ(field.c_str(), name.c_str()) << "the name's own bytes";
  EXPECT_FALSE(SetFileObjectString(field, "track 01.mp3", name.c_str())) << "nothing changed";
  // The copy may outlive the name, so it gets its own bytes even though the original only borrows.
  FileObjectText copy = field;
  EXPECT_NE(copy.c_str(), name.c_str());
  EXPECT_EQ(copy, "track 01.mp3");
  ASSERT_TRUE(SetFileObjectString(field, "Track 01", name.c_str()));
  EXPECT_NE(field.c_str(), name.c_str()) << "another text is copied";
  EXPECT_EQ(field, "Track 01");
  EXPECT_EQ(copy, "track 01.mp3");
  // The empty text does not equal the lasting one, so nothing is borrowed, yet the field counts as
  // present.
  ASSERT_TRUE(SetFileObjectString(field, "", name.c_str()));
  EXPECT_TRUE(field.has_value() && field.empty()) << "empty is present";
  ASSERT_TRUE(SetFileObjectString(field, nullptr, name.c_str()));
  EXPECT_FALSE(field.has_value());
  EXPECT_FALSE(field == "") << "absent equals no text";
}

TEST(InfoDataBase, FreeAllForgetsEveryRecord) {
  CFolderInfoDataBase folders;
  // Record 7 gets icon index 7, so a record that survived FreeAll would show up below by its index
  // not being 0.
  for (int i = 0; i < 100; ++i) folders.Get(("file:///f" + std::to_string(i)).c_str())->iconIndex = i;
  // Record pointers taken before this call must not be used afterwards. The test asks for the
  // record again instead.
  folders.FreeAll();
  EXPECT_EQ(folders.Find("file:///f7"), nullptr);
  FolderInfoRecord* again = folders.Get("file:///f7");
  EXPECT_EQ(again->iconIndex, 0) << "a fresh record after FreeAll";
}

TEST(InfoDataBase, ClassesAreRegistered) {
  // Looks the class up by its name at run time. A null create function marks a class that cannot
  // be made this way.
  const CClassRecord* base = GetClassManager().FindClass("CFileObjectInfoDataBase");
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(base->create, nullptr) << "abstract";
  EXPECT_TRUE(base->IsDerivedFrom(&CTypedObject::ClassRecord));
  for (const char* name : {"CFileInfoDataBase", "CFolderInfoDataBase"}) {
    const CClassRecord* record = GetClassManager().FindClass(name);
    ASSERT_NE(record, nullptr) << name;
    EXPECT_TRUE(record->IsDerivedFrom(base)) << name;
    ASSERT_NE(record->create, nullptr) << name;
    // The caller owns the object that create returns, so it goes straight into a unique_ptr.
    std::unique_ptr<CTypedObject> made(record->create());
    auto* database = static_cast<CFileObjectInfoDataBase*>(made.get());
    EXPECT_NE(database->Get("file:///x"), nullptr) << name;
  }
  // The class records are reached through the objects above; keep the
  // classes linked in.
  EXPECT_TRUE(CFileInfoDataBase().IsKindOf(&CFileObjectInfoDataBase::ClassRecord));
}

// Identifier workers and player threads offer type information while the
// user-interface thread fetches records and reads them under the lock.
TEST(InfoDataBase, UpdatesFromManyThreadsKeepTheHighestPriority) {
  CFileInfoDataBase files;
  constexpr int kThreads = 4;
  constexpr int kFiles = 50;
  std::vector<std::thread> threads;
  // Each thread walks through its own 20 priorities: thread 0 offers 1 to 20 and thread 3 offers
  // 61 to 80. The text is always the priority written out, so a text stored with the wrong
  // priority can be recognised.
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&files, t] {
      for (int round = 0; round < 20; ++round)
        for (int f = 0; f < kFiles; ++f) {
          const std::string url = "file:///m/" + std::to_string(f) + ".mp3";
          const int priority = 1 + (t * 20 + round) % 80;
          files.UpdateFileInfo(url.c_str(), std::to_string(priority).c_str(), priority, priority, priority, priority,
                               priority);
        }
    });
  }
  for (int round = 0; round < 20; ++round)
    for (int f = 0; f < kFiles; ++f) {
      const std::string url = "file:///m/" + std::to_string(f) + ".mp3";
      // The lock is held over both reads below. Without it a worker could store a new text and
      // priority between them, and a matching pair would look mismatched.
      CriticalSectionLock lock(files.GetLock());
      const FileInfoRecord* record = files.Get(url.c_str());
      // The text may still be absent, because this Get can create the record before any worker has
      // offered anything.
      if (record->typeText) {
        EXPECT_EQ(*record->typeText, std::to_string(record->typeTextPriority));
      }
    }
  // Once the workers have ended, the records no longer change and are read below without the lock.
  for (std::thread& thread : threads) thread.join();
  // The last round of the last thread gives 1 + 79 = 80. The remainder never wraps, since 79 is
  // the largest value in it.
  const int highest = 1 + (3 * 20 + 19) % 80;
  for (int f = 0; f < kFiles; ++f) {
    const FileInfoRecord* record = files.Find(("file:///m/" + std::to_string(f) + ".mp3").c_str());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->typeTextPriority, highest);
    EXPECT_EQ(record->typeText, std::to_string(highest));
    EXPECT_EQ(record->thirdValue, highest);
  }
}

}  // namespace
