// The recorder classes' waits on an emulated recorder that takes its time
// (TWL_RECORDER_TIMES), on the manual clock with sleeps that advance it:
// a blank sent without waiting is polled every 10 seconds until it ends,
// a close with the immediate bit is followed by readiness tests every 20
// seconds that the drive answers NOT READY, operation in progress, until
// its work is done, and the ATAPI class's close, which lasts itself, is
// given at least 120 seconds before the readiness tests.
#include <string>

#include "WritingFixture.h"
#include "twlwin/testing_recorder.h"

namespace recorder_waits {

enum class Operation { BlankDisc, BlankSession, Fixation };

struct Case {
  const char* name;
  const char* inquiry;
  const char* times;  // TWL_RECORDER_TIMES
  Operation operation;
  DWORD elapsed;      // milliseconds of the layer's clock the operation took
  int notReady;       // TEST UNIT READY answered 02/04/07
};

const std::string kInProgress = "00 00 00 00 00 00 | none | check 02/04/07";

class RecorderWaitsTest : public kilnartest::WritingFixture {
 protected:
  void TearDown() override {
    unsetenv("TWL_RECORDER_TIMES");
    unsetenv("TWL_RECORDER_MEDIUM");
    WritingFixture::TearDown();
  }
  // A track of 30 blocks written and ended, the session left open.
  static void WriteTrack(ScsiDevice& recorder) {
    WriteConfig config;
    ASSERT_EQ(recorder.GetConfig(0, config), 0);
    config.blockSize = 2048;
    ASSERT_EQ(recorder.SetConfig(config, 0), 0);
    ASSERT_TRUE(recorder.StartTrack(30, 1, 1, 0, 0, 0, nullptr)) << recorder.GetErrorText();
    const std::string data = kilnartest::PatternBytes(30 * 2048, 5);
    ASSERT_TRUE(recorder.Write(data.data(), static_cast<uint32_t>(data.size())));
    ASSERT_TRUE(recorder.EndTrack(1, 0, 0));
  }
};

TEST_F(RecorderWaitsTest, EachWaitLastsAsLongAsTheDriveWorks) {
  const Case cases[] = {
      // Polled every 10 s: six polls for a minute's blank.
      {"blank", "PLEXTOR CD-R   PX-W8220T", "blank:60000", Operation::BlankDisc, 60000, 0},
      {"blank of a session", "PLEXTOR CD-R   PX-W8220T", "blank:25000", Operation::BlankSession, 30000, 0},
      // Immediate close: ready at the third test, 60 s after it.
      {"immediate close", "PLEXTOR CD-R   PX-W8220T", "closesession:45000", Operation::Fixation, 60000, 2},
      // A close that lasts 30 s: 5 s before it, 90 s more to make 120 after
      // its start, 20 s before the readiness test.
      {"atapi close of 30 s", "MITSUMI CR-2801TE", "closesession:30000", Operation::Fixation, 145000, 0},
      {"atapi close of 150 s", "MITSUMI CR-2801TE", "closesession:150000", Operation::Fixation, 175000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setenv("TWL_RECORDER_TIMES", c.times, 1);
    setenv("TWL_RECORDER_MEDIUM", "cdrw", 1);
    const auto recorder = OpenByModel(c.inquiry);
    ASSERT_NE(recorder, nullptr);
    if (c.operation == Operation::Fixation) WriteTrack(*recorder);
    ASSERT_FALSE(HasFatalFailure());
    const DWORD start = GetTickCount();
    bool done = false;
    switch (c.operation) {
      case Operation::BlankDisc: done = recorder->BlankDisc(); break;
      case Operation::BlankSession: done = recorder->BlankSession(); break;
      case Operation::Fixation: done = recorder->Fixation(0, 1, 8, 1) == 0; break;
    }
    EXPECT_TRUE(done) << recorder->GetErrorText();
    EXPECT_EQ(GetTickCount() - start, c.elapsed);
    EXPECT_EQ(CountLogged(kInProgress), c.notReady);
  }
}

TEST_F(RecorderWaitsTest, ADriveStillWorkingRefusesWhatNeedsTheDisc) {
  setenv("TWL_RECORDER_TIMES", "closesession:45000", 1);
  const auto recorder = OpenByModel("PLEXTOR CD-R   PX-W8220T");
  ASSERT_NE(recorder, nullptr);
  WriteTrack(*recorder);
  ASSERT_FALSE(HasFatalFailure());
  const uint8_t immediateClose[10] = {0x5B, 0x01, 0x02};
  ASSERT_EQ(recorder->ExecCommand(10, immediateClose, 0, kNoData), 0) << "ends at once";
  EXPECT_NE(recorder->TestUnitReady(), 0);
  const uint8_t readDiscInformation[10] = {0x51, 0, 0, 0, 0, 0, 0, 0, 34, 0};
  EXPECT_NE(recorder->ExecCommand(10, readDiscInformation, 34, kDataIn), 0);
  EXPECT_TRUE(folder_->Logged("51 00 00 00 00 00 00 00 22 00 | in 34 | check 02/04/07"));
  const uint8_t inquiry[6] = {0x12, 0, 0, 0, 36, 0};
  EXPECT_EQ(recorder->ExecCommand(6, inquiry, 36, kDataIn), 0) << "INQUIRY is answered";
  TwlTestAdvanceClock(45000);
  EXPECT_EQ(recorder->TestUnitReady(), 0);
}

}  // namespace recorder_waits
