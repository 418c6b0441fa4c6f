// kilnartool over the machine's drives (TWL_RECORDER=sg and sg:NODE): a
// drive behind the SG_IO seam listed with its class, a command to a drive
// that is not ready, a node that is no drive, and a machine without any.
// The tool's commands run in this process, where the fake drive answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeSgRecorder.h"
#include "kilnar/KilnarTestTool.h"
#include "kilnar/KilnartoolHere.h"

namespace {

using kilnartest::RunKilnartoolHere;
using kilnartest::ToolAnswer;

TEST(SgDrivesToolTest, ADriveThatAnswersIsListedWithItsClass) {
  const kilnartest::FakeSgRecorder drive;
  const ToolAnswer drives = RunKilnartoolHere({"drives"});
  EXPECT_EQ(drives.exitCode, 0) << drives.err;
  EXPECT_EQ(drives.out, "drive 0 0 type 21 class Dev_ATAPIRecorder name \"MITSUMI CR-2801TE\"\n");
  const ToolAnswer adapters = RunKilnartoolHere({"adapters"});
  EXPECT_EQ(adapters.out, "adapter 0 \"atapi\" targets 2\n");
}

TEST(SgDrivesToolTest, ADriveThatIsNotReadyAnswersStatusAndSense) {
  const kilnartest::FakeSgRecorder drive("nomedium");
  const ToolAnswer ready = RunKilnartoolHere({"cdb", "0", "0", "00", "00", "00", "00", "00", "00"});
  EXPECT_EQ(ready.exitCode, 0) << ready.err;
  EXPECT_EQ(ready.out, "command 1\nstatus -1\nsense 02 3a 00\nerror Not Ready! (support info: 00, 3a, 00 )\n");
}

TEST(SgDrivesToolTest, WithoutDrivesNothingIsListedAndNoAdapterFound) {
  // The fake's node is not named and its sysfs folder is empty.
  const kilnartest::FakeSgRecorder fake;
  setenv("TWL_RECORDER", "sg", 1);
  TwlTestRecorderReset();
  const ToolAnswer drives = RunKilnartoolHere({"drives"});
  EXPECT_EQ(drives.exitCode, 0);
  EXPECT_EQ(drives.out, "");
  const ToolAnswer adapters = RunKilnartoolHere({"adapters"});
  EXPECT_EQ(adapters.exitCode, 1);
  EXPECT_EQ(adapters.err, "kilnartool: No Host Adapter found\n");
}

TEST(SgDrivesToolTest, ANodeThatIsNoDriveIsNamedAndSkipped) {
  // The real program and the system's own calls: /dev/null opens but
  // knows no SG_IO.
  std::string output, error;
  EXPECT_EQ(kilnartest::RunKilnartool("drives", &output, "TWL_HEADLESS=1 TWL_RECORDER=sg:/dev/null ", &error), 0);
  EXPECT_EQ(output, "");
  EXPECT_NE(error.find("/dev/null does not answer INQUIRY"), std::string::npos) << error;
  EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
}

}  // namespace
