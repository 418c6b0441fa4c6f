// A whole track from a file written to a drive behind the SG_IO seam with
// no-wait writes: the drive's worker writes one chunk while the engine
// reads the next ones, and the disc ends with the file's bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "FakeSgRecorder.h"
#include "kilnar/KilnarTestTool.h"
#include "kilnar/recorder/factory/ScsiMan.h"
#include "kilnar/recorder/families/atapi/AtapiRecorder.h"
#include "kilnar/recorder/streams/CwStream.h"

namespace {

// Dev_ATAPIRecorder whose writes go out without waiting.
class SgNoWaitRecorder : public Dev_ATAPIRecorder {
 public:
  using Dev_ATAPIRecorder::Dev_ATAPIRecorder;
  int16_t Write_1(uint32_t address, uint16_t count, bool last, uint16_t size) override {
    SetNoWait();
    return Dev_ATAPIRecorder::Write_1(address, count, last, size);
  }
};

TEST(SgTrackWritingTest, ReadsGoOnWhileTheDriveWrites) {
  kilnartest::FakeSgRecorder drive;
  std::mutex lock;
  std::condition_variable filled;
  int mostFilled = 0;
  bool firstWrite = true;
  // The first WRITE holds the drive until the engine has read five chunks
  // ahead (the bound only keeps a broken overlap from hanging the test).
  drive.beforeCommand = [&](const uint8_t* cdb) {
    if (cdb[0] != 0xAA) return;
    std::unique_lock guard(lock);
    if (!firstWrite) return;
    firstWrite = false;
    filled.wait_for(guard, std::chrono::seconds(30), [&] { return mostFilled >= 5; });
  };
  ScsiMan manager;
  ASSERT_TRUE(manager.FindHostAdapters());
  SgNoWaitRecorder recorder(&manager);
  ASSERT_TRUE(recorder.Open(0, 0));

  const std::string data = kilnartest::PatternBytes(200 * 2048, 11);
  const std::string path = twltest::MakeTempDir("source") + "/source.bin";
  twltest::WriteFile(path, data);
  CwStream source(path.c_str(), true);
  const auto progress = [&](int state) {
    std::lock_guard guard(lock);
    mostFilled = std::max(mostFilled, (30 - state) % 30);
    filled.notify_all();
  };
  ASSERT_EQ(recorder.WriteTrackFromFile(source, 1, 2048, 1, 0, 0, 0, progress), 0) << recorder.GetErrorText();
  EXPECT_GE(mostFilled, 5) << "reads go on while a write runs";
  EXPECT_EQ(twltest::ReadFile(drive.disc).substr(0, data.size()), data);
}

}  // namespace
