// The engine's SCSI transport in this process, on the emulated recorder
// with scripted request statuses and the layer's manual clock: the wait
// that times out and the other ends of a completion wait, no-wait
// commands, ASPI busy, the support-info answers, adapters that report no
// target count, drives used before they are opened and the events of
// binding attempts.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "kilnar/EmulatedRecorder.h"
#include "kilnar/recorder/factory/ScsiMan.h"
#include "kilnar/recorder/transport/AspiLayer.h"
#include "kilnar/recorder/transport/AspiTarget.h"
#include "kilnar/recorder/transport/ScsiDrive.h"
#include "twlwin/testing_recorder.h"
#include "twlwin/testing_user.h"

namespace {

// Each test scripts the emulated recorder, sends commands through a ScsiDrive or AspiTarget in
// this process, and checks the status, the error text, the message boxes and the log. SetUp
// selects the recorder and clears the boxes. The drives are locals built on manager_, which as a
// fixture member outlives them. The manual clock and its sleep switch are global to the process,
// so a test that turns them on turns them off at its end.
class TransportTest : public testing::Test {
 protected:
  void SetUp() override {
    recorder_.UseInThisProcess();
    TwlTestResetMessageBoxes();
  }
  // The adapters must be found before a drive can be opened, and the && keeps Open from running
  // when that failed.
  bool OpenDrive(ScsiDrive& drive) { return manager_.FindHostAdapters() && drive.Open(0, 0); }
  std::string Log() const { return twltest::ReadFile(recorder_.log); }
  static std::string BoxText(int index, std::string* caption = nullptr, UINT* type = nullptr) {
    char text[256] = {}, title[64] = {};
    TwlTestGetMessageBox(index, text, sizeof text, title, sizeof title, type, nullptr);
    if (caption) *caption = title;
    return text;
  }

  kilnartest::EmulatedRecorderFolder recorder_;
  ScsiMan manager_;
};

TEST_F(TransportTest, WaitThatNeverEndsTimesOutOnTheClock) {
  ScsiDrive drive(&manager_);
  ASSERT_TRUE(OpenDrive(drive));
  // The request stays pending for good, so only the timeout can end the wait. This is set after
  // OpenDrive, which has to succeed normally.
  TwlTestRecorderSetRequestStatus(0x00, ASPI_PENDING);
  TwlTestUseManualClock(TRUE);
  const DWORD start = GetTickCount();
  std::atomic<bool> done{false};
  int16_t status = 0;
  // TestUnitReady blocks until its wait ends, so it runs in a thread of its own while this one
  // moves the clock. status is a plain variable and is read only after join.
  std::thread engine([&] {
    status = drive.TestUnitReady();
    done = true;
  });
  while (!done) {
    // Each pass adds ten seconds of simulated time, so the clock may run past the limit before the
    // engine notices. The elapsed time is therefore checked as a minimum.
    TwlTestAdvanceClock(10000);
    std::this_thread::yield();
  }
  engine.join();
  EXPECT_GE(GetTickCount() - start, AspiTarget::kWaitMilliseconds);
  EXPECT_EQ(status, -1);
  EXPECT_STREQ(GetAspiErrorText(), "SCSI I/O: Timeout\n");
  ASSERT_EQ(TwlTestMessageBoxCount(), 1);
  std::string caption;
  UINT type = 0;
  EXPECT_EQ(BoxText(0, &caption, &type), "SCSI TIMEOUT OCCURED");
  EXPECT_EQ(caption, "SCSI IO");
  EXPECT_EQ(type & MB_ICONMASK, MB_ICONERROR);
  EXPECT_NE(Log().find("# abort of 00 00 00 00 00 00"), std::string::npos) << Log();
  TwlTestUseManualClock(FALSE);
}

TEST_F(TransportTest, EachEndOfTheCompletionWaitAbortsTheCommandWithItsBox) {
  struct Row {
    DWORD outcome;
    const char* box;  // null: none
  };
  // WAIT_OBJECT_0 means the wait itself ended well, yet the command has not finished. It is
  // aborted like the others, but without a box. The box texts are compared letter for letter,
  // spelling included.
  const Row rows[] = {{WAIT_OBJECT_0, nullptr},
                      {WAIT_ABANDONED, "ASPI WAIT ANANDONED"},
                      {WAIT_TIMEOUT, "SCSI TIMEOUT OCCURED"},
                      {WAIT_FAILED, "ASPI WAIT FAILED"}};
  ScsiDrive drive(&manager_);
  ASSERT_TRUE(OpenDrive(drive));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.outcome);
    TwlTestResetMessageBoxes();
    const std::string before = Log();
    TwlTestRecorderSetWaitOutcome(0x00, row.outcome);
    EXPECT_EQ(drive.TestUnitReady(), -1);
    EXPECT_STREQ(GetAspiErrorText(), "SCSI I/O: Timeout\n") << "still running after the wait: aborted";
    ASSERT_EQ(TwlTestMessageBoxCount(), row.box ? 1 : 0);
    if (row.box) {
      std::string caption;
      EXPECT_EQ(BoxText(0, &caption), row.box);
      EXPECT_EQ(caption, "SCSI IO");
    }
    // The search starts at the old end of the log, so an abort from an earlier row cannot satisfy
    // it.
    EXPECT_NE(Log().find("# abort of 00 00 00 00 00 00", before.size()), std::string::npos);
    // The scripted outcome is used up by one wait. This also shows that an aborted command leaves
    // the drive usable.
    EXPECT_EQ(drive.TestUnitReady(), 0) << "the next command is answered";
  }
}

TEST_F(TransportTest, AnAdapterWithoutATargetCountIsProbedBeyondItsSecondTarget) {
  struct Row {
    const char* identifier;
    int deviceAt;        // -1: no device beyond the recorder's
    BYTE deviceType;
    uint16_t targets;
  };
  const Row rows[] = {
      {"scsi", -1, 5, 2},     // nothing answers: two targets
      {"scsi", 5, 5, 8},      // a CD drive at target 5: eight
      {"scsi", 3, 0, 2},      // a disk (type 0) does not count
      {"ATAPI", 5, 5, 2},     // never probed: an ATAPI adapter
      {"ESDI 506", 5, 5, 2},  // nor an ESDI one
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.identifier) + " " + std::to_string(row.deviceAt));
    TwlTestRecorderReset();
    // The new adapter gets number 1, which AddTarget and AspiTarget use below. Its target count of
    // 0 is what makes the inquiry work out a count by itself.
    ASSERT_EQ(TwlTestRecorderAddAdapter(row.identifier, 0), 1u);
    if (row.deviceAt >= 0) {
      ASSERT_TRUE(TwlTestRecorderAddTarget(1, static_cast<BYTE>(row.deviceAt), row.deviceType, "NOBODY  DEVICE", nullptr));
    }
    uint16_t targets = 0;
    AspiTarget adapter(1, 0, 0);
    ASSERT_NE(adapter.HostAdapterInquiry(targets), nullptr);
    EXPECT_EQ(targets, row.targets);
  }
}

TEST_F(TransportTest, SecondNoWaitCommandPollsTheFirstToItsEnd) {
  ScsiDrive drive(&manager_);
  ASSERT_TRUE(OpenDrive(drive));
  // TEST UNIT READY now takes 500 ms on the clock. Because Sleep advances that clock, a polling
  // loop reaches the end without a second thread.
  TwlTestRecorderDelay(0x00, 500);
  TwlTestUseManualClock(TRUE);
  TwlTestSleepAdvancesClock(TRUE);
  const uint8_t testUnitReady[6] = {};
  drive.SetNoWait();
  ASSERT_EQ(drive.ExecCommand(6, testUnitReady, 0, kNoData), 0);
  EXPECT_EQ(drive.Poll(), 1) << "the first still runs";
  // Poll has just reported the first command as running, so nearly all of its 500 ms are still
  // ahead. The check for 490 leaves a little slack.
  const DWORD before = GetTickCount();
  const uint8_t inquiry[6] = {0x12, 0, 0, 0, 36, 0};
  drive.SetNoWait();
  ASSERT_EQ(drive.ExecCommand(6, inquiry, 36, kDataIn), 0);
  EXPECT_GE(GetTickCount() - before, 490u) << "the first was polled to its end before the second started";
  EXPECT_EQ(drive.Poll(), 0);
  // Byte 8 is the first letter of the vendor name, here MITSUMI, so the buffer holds the answer of
  // the second command.
  EXPECT_EQ(drive.GetTransferBuffer()[8], 'M');
  EXPECT_EQ(drive.Poll(), 0) << "nothing attached any more";
  TwlTestSleepAdvancesClock(FALSE);
  TwlTestUseManualClock(FALSE);
}

TEST_F(TransportTest, FailedNoWaitCommandComposesItsText) {
  ScsiDrive drive(&manager_);
  ASSERT_TRUE(OpenDrive(drive));
  TwlTestRecorderAddReply(0x2A, 0, "sense 70 00 03 00 00 00 00 0a 00 00 00 00 0c 00");
  const uint8_t write[10] = {0x2A, 0, 0, 0, 0, 0, 0, 0, 1, 0};
  drive.SetNoWait();
  // 0 means only that the command was started. The scripted medium error shows up when Poll
  // returns -1.
  ASSERT_EQ(drive.ExecCommand(10, write, 2048, kDataOut), 0);
  EXPECT_EQ(drive.Poll(), -1);
  // rfind from position 0 tests for a prefix: the general line comes first, then the text of sense
  // key 03. The support info further on holds the operation code 2a and the sense bytes 0c and 00.
  EXPECT_EQ(std::string(drive.GetErrorText()).rfind("SCSI I/O: Error\n\nMedium Error!\n", 0), 0u)
      << drive.GetErrorText();
  EXPECT_NE(std::string(drive.GetErrorText()).find("(Support Info: 2a, 0c, 00 )"), std::string::npos);
}

TEST_F(TransportTest, BusyManagerIsAskedAgain) {
  ScsiDrive drive(&manager_);
  ASSERT_TRUE(OpenDrive(drive));
  TwlTestUseManualClock(TRUE);
  TwlTestSleepAdvancesClock(TRUE);
  // Five busy answers are outlasted by asking again, while 100000 are more than the engine puts up
  // with. Sleep moves the manual clock, so the retries cost no real waiting.
  TwlTestRecorderSetBusy(5);
  EXPECT_EQ(drive.TestUnitReady(), 0);
  TwlTestRecorderSetBusy(100000);
  EXPECT_EQ(drive.TestUnitReady(), -1);
  EXPECT_STREQ(GetAspiErrorText(), "SCSI I/O: Aspi is busy\n");
  TwlTestSleepAdvancesClock(FALSE);
  TwlTestUseManualClock(FALSE);
}

TEST_F(TransportTest, SupportInfoAnswers) {
  struct Row {
    DWORD answer;
    bool found;
    const char* text;
    int boxes;
  };
  // The high byte of an answer is the status and the low byte the number of adapters. 0x0100 is
  // thus a success with no adapter, and 0xE101 names one adapter, which is accepted after an
  // information box.
  const Row rows[] = {
      {0xE101, true, "An ASPI manager whoich does not Support Windows is Installed\n", 1},
      {0xE200, false, "ASPI for Windows does not support this mode!\n", 0},
      {0xE300, false, "No ASPI managers were found!\n", 0},
      {0x0400, false, "Aspi for Windows not Installed\n", 0},
      {0x0100, false, "No Host Adapter found", 0},
  };
  for (const auto& row : rows) {
    TwlTestResetMessageBoxes();
    TwlTestRecorderSetSupportInfo(row.answer);
    // A new manager for each row asks for the support info afresh and carries no error text over
    // from the row before.
    ScsiMan manager;
    EXPECT_EQ(manager.FindHostAdapters(), row.found) << std::hex << row.answer;
    if (!row.found) {
      EXPECT_STREQ(manager.GetErrorText(), row.text);
    }
    ASSERT_EQ(TwlTestMessageBoxCount(), row.boxes);
    if (row.boxes) {
      std::string caption;
      UINT type = 0;
      EXPECT_EQ(BoxText(0, &caption, &type), row.text);
      EXPECT_EQ(caption, "Message");
      EXPECT_EQ(type & MB_ICONMASK, MB_ICONINFORMATION);
    }
  }
}

TEST_F(TransportTest, UnopenedDrivesAndMissingDevices) {
  ScsiDrive unopened(&manager_);
  const uint8_t testUnitReady[6] = {};
  EXPECT_EQ(unopened.ExecCommand(6, testUnitReady, 0, kNoData), -1);
  EXPECT_STREQ(unopened.GetErrorText(), "Not allocated");
  // An unopened drive answers -1 here, while an opened one with nothing outstanding answers 0
  // further down.
  EXPECT_EQ(unopened.Poll(), -1);
  ScsiDrive elsewhere(&manager_);
  ASSERT_TRUE(manager_.FindHostAdapters());
  // The adapter exists but nothing answers at target 3, so Open fails and the text names the
  // target number.
  EXPECT_FALSE(elsewhere.Open(0, 3));
  EXPECT_STREQ(elsewhere.GetErrorText(), "No Device at 3\n");
  ScsiDrive drive(&manager_);
  ASSERT_TRUE(drive.Open(0, 0));
  EXPECT_EQ(drive.GetType(), 21) << "the default model is the generic ATAPI recorder";
  EXPECT_STREQ(drive.GetName(), "MITSUMI CR-2801TE");
  EXPECT_EQ(drive.Poll(), 0) << "no no-wait command outstanding";
  EXPECT_TRUE(drive.Rezero());
}

TEST_F(TransportTest, EachBindingAttemptClosesTheEventOfTheAttemptBefore) {
  struct Row {
    const char* recorder;  // null: the emulated one
    bool binds;
  };
  for (const Row& row : {Row{nullptr, true}, Row{"none", false}}) {
    SCOPED_TRACE(row.recorder ? row.recorder : "emulated");
    if (row.recorder) setenv("TWL_RECORDER", row.recorder, 1);
    TwlTestRecorderReset();
    // Unloading first makes the next AspiTarget bind again, so its event comes from an attempt
    // made under this row's recorder.
    UnloadAspiLayer();
    AspiTarget first(0, 0, 0);
    const HANDLE before = TheAspiLayer().event;
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(LoadAspiLayer(), row.binds);
    const HANDLE after = TheAspiLayer().event;
    ASSERT_NE(after, nullptr);
    // This has to hold before the CloseHandle below: if both handles were equal, that call would
    // close the event in use. FALSE then means the old handle was already closed.
    EXPECT_NE(after, before);
    EXPECT_FALSE(CloseHandle(before)) << "the earlier attempt's event is closed, not lost";
    if (!row.binds) {
      // Without a manager every new target tries again.
      AspiTarget again(0, 0, 0);
      EXPECT_NE(TheAspiLayer().event, after);
      EXPECT_FALSE(CloseHandle(after));
    }
  }
  // Leaves the layer unbound, so that the next use in this process binds anew and does not keep
  // the result of the row without a manager.
  UnloadAspiLayer();
}

}  // namespace
