// The changes listeners gather for a window: a thread that changes tens of
// thousands of records wakes the window once, the window takes them all,
// and a queue too full for the wake loses none.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "display/MessageWindow.h"
#include "pluginhost/fileinfo/FileInfoDataBase.h"
#include "pluginhost/fileinfo/FileObjectChangeMailbox.h"

namespace {

// Differs from the WM_NULL used to fill the queue below, so DrainQueue can tell wakes from filler.
constexpr UINT kWake = WM_USER + 7;

class ChangeMailbox : public ::testing::Test {
 protected:
  // The window has to exist before SetTarget, which needs its handle. The 3 is the wParam that
  // DrainQueue expects on a wake.
  void SetUp() override {
    window.Create([](void*, UINT, WPARAM, LPARAM) {}, nullptr);
    mailbox.SetTarget(window.GetWindowHandle(), kWake, 3);
    for (int i = 0; i < kRecords; ++i) records.push_back(files.Get(("file:///m/" + std::to_string(i) + ".ogg").c_str()));
  }
  // Posted messages belong to the thread and not to the fixture, so leftovers are removed before
  // the next test counts its own.
  void TearDown() override { DrainQueue(); }

  // Takes every queued message of the thread; answers how many were wakes
  // (each with the wParam the target names).
  int DrainQueue() {
    // Messages are removed without being dispatched, so the window procedure never sees them and
    // nothing calls Take behind the test's back.
    int wakes = 0;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
      if (message.message == kWake && message.hwnd == window.GetWindowHandle() && message.wParam == 3) ++wakes;
    return wakes;
  }

  static constexpr int kRecords = 20000;
  CFileInfoDataBase files;
  std::vector<FileInfoRecord*> records;
  CMessageWindow window;
  FileObjectChangeMailbox mailbox;
};

TEST_F(ChangeMailbox, AThreadChangingEveryRecordWakesTheWindowOnceAndLosesNone) {
  // The second pass must merge its bit into the entries of the first and leave their order alone.
  // Joining the thread first makes the counts below exact.
  std::thread([this] {
    for (FileInfoRecord* record : records) mailbox.Add(record, FILEOBJECT_CHANGED_TYPETEXT);
    for (FileInfoRecord* record : records) mailbox.Add(record, FILEOBJECT_CHANGED_THIRDVALUE);
  }).join();
  EXPECT_EQ(DrainQueue(), 1) << "one wake, not one message per change";
  const std::vector<FileObjectChangeMailbox::Change> batch = mailbox.Take();
  ASSERT_EQ(batch.size(), records.size()) << "each record once";
  for (size_t i = 0; i < batch.size(); ++i) {
    ASSERT_EQ(batch[i].record, records[i]) << "in the order of their first change";
    ASSERT_EQ(batch[i].changes, static_cast<DWORD>(FILEOBJECT_CHANGED_TYPETEXT | FILEOBJECT_CHANGED_THIRDVALUE));
  }
  EXPECT_FALSE(mailbox.HasUntaken());

  mailbox.Add(records[5], FILEOBJECT_CHANGED_TYPEICON);
  EXPECT_EQ(DrainQueue(), 1) << "a change after the take wakes the window again";
  EXPECT_EQ(mailbox.Take().size(), 1u);
}

TEST_F(ChangeMailbox, AQueueTooFullForTheWakeKeepsTheChangesForTheTick) {
  // Fills the queue until a post is refused. The bound of 100000 ends the loop on a system whose
  // queue has no such limit.
  int posted = 0;
  while (posted < 100000 && PostMessageA(window.GetWindowHandle(), WM_NULL, 0, 0)) ++posted;
  ASSERT_LT(posted, 100000) << "the queue has a limit";
  std::thread([this] { mailbox.Add(records[0], FILEOBJECT_CHANGED_TYPETEXT); }).join();
  // Draining also makes room again, which the second Add below needs for its wake to get through.
  EXPECT_EQ(DrainQueue(), 0) << "the wake found no room";
  EXPECT_TRUE(mailbox.HasUntaken()) << "the tick finds the change";

  // A failed post must not count as a pending wake, or this change would stay silent as well. The
  // batch then holds both changes, the earlier one first.
  mailbox.Add(records[1], FILEOBJECT_CHANGED_TYPETEXT);
  EXPECT_EQ(DrainQueue(), 1) << "the next change posts the wake again";
  const std::vector<FileObjectChangeMailbox::Change> batch = mailbox.Take();
  ASSERT_EQ(batch.size(), 2u);
  EXPECT_EQ(batch[0].record, records[0]);
  EXPECT_EQ(batch[1].record, records[1]);
}

TEST_F(ChangeMailbox, WithoutAWindowNothingIsGathered) {
  // A null window turns gathering off: Add drops the change instead of keeping it for a later
  // target.
  mailbox.SetTarget(nullptr, kWake);
  mailbox.Add(records[0], FILEOBJECT_CHANGED_TYPETEXT);
  EXPECT_FALSE(mailbox.HasUntaken());
  EXPECT_TRUE(mailbox.Take().empty());
}

}  // namespace
