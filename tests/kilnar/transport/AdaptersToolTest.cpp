// kilnartool adapters: the host adapter inquiry's identifier and target
// count, the rule for adapters that report no targets, the small-transfer
// adapters (whose prefix counts case), and a missing ASPI manager.
#include <gtest/gtest.h>

#include "kilnar/EmulatedRecorder.h"

namespace {

using kilnartest::RunKilnartool;

// Runs kilnartool adapters with environment switches that shape the emulated adapter, then
// compares the printed text or the error stream. The first test sets identifier and target count
// together as "identifier:count" and expects the exact output. The other two cover runs that must
// fail with a message and runs that must go on in spite of a bad switch.
TEST(AdaptersToolTest, IdentifiersTargetsAndSmallTransfers) {
  const kilnartest::EmulatedRecorderFolder recorder;
  struct Row {
    const char* adapter;  // TWL_RECORDER_ADAPTER, empty: the default
    const char* expected;
  };
  // A count of 8 is printed as it is, while 0 comes out as 2. In the last row the quote and the
  // backslash are printed as \x22 and \x5c, so the quoted identifier still has a clear end.
  const Row rows[] = {
      {"", "adapter 0 \"atapi\" targets 2\n"},
      {"ATAPI:0", "adapter 0 \"ATAPI\" targets 2\n"},
      {"ESDI-ish:0", "adapter 0 \"ESDI-ish\" targets 2\n"},
      {"scsi:8", "adapter 0 \"scsi\" targets 8\n"},
      {"scsi:0", "adapter 0 \"scsi\" targets 2\n"},
      {"EPST1:2", "adapter 0 \"EPST1\" targets 2\n"},
      {"epst1:2", "adapter 0 \"epst1\" targets 2\nsmall-transfers on\n"},
      {"say\"x\\:4", "adapter 0 \"say\\x22x\\x5c\" targets 4\n"},
  };
  for (const auto& row : rows) {
    std::string output;
    // The empty first row leaves the variable unset, which gives the default adapter. Quoting
    // keeps the quote and backslash of the last row intact on the command line.
    const std::string more = *row.adapter ? "TWL_RECORDER_ADAPTER=" + kilnartest::Quoted(row.adapter) : "";
    ASSERT_EQ(RunKilnartool("adapters", &output, recorder.Environment(more)), 0) << row.adapter;
    EXPECT_EQ(output, row.expected) << row.adapter;
  }
}

TEST(AdaptersToolTest, NoManagerOrNoAdapterFailsWithItsText) {
  std::string output, error;
  EXPECT_NE(RunKilnartool("adapters", &output, "TWL_HEADLESS=1 TWL_RECORDER=none ", &error), 0);
  EXPECT_NE(error.find("Message: WNASPI32.DLL not found"), std::string::npos) << error;
  EXPECT_NE(error.find("kilnartool: "), std::string::npos) << error;
  // Here the failure is a different one: the text speaks of a missing host adapter, no longer of a
  // missing DLL.
  EXPECT_NE(RunKilnartool("adapters", &output, "TWL_HEADLESS=1 TWL_RECORDER=sg ", &error), 0);
  EXPECT_NE(error.find("kilnartool: No Host Adapter found"), std::string::npos) << error;
}

TEST(AdaptersToolTest, SwitchesNotUnderstoodAreNamedOnStderrAndLeftOut) {
  const kilnartest::EmulatedRecorderFolder recorder;
  struct Row {
    const char* switches;
    const char* named;
  };
  // 99999999999 does not fit in 32 bits, so it is refused like a value that is no number. In the
  // second row the rejected entry is named alone, without the closetrack entry after it.
  const Row rows[] = {
      {"TWL_RECORDER_TIMES=blank:x", "TWL_RECORDER_TIMES: blank:x is not blank|closetrack|closesession:MS; "},
      {"TWL_RECORDER_TIMES=spin:5,closetrack:10", "TWL_RECORDER_TIMES: spin:5 is not"},
      {"TWL_RECORDER_TIMES=blank:99999999999", "TWL_RECORDER_TIMES: blank:99999999999 is not"},
      {"TWL_RECORDER_FAULTS=sparks", "TWL_RECORDER_FAULTS: unknown fault sparks; "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.switches);
    std::string output, error;
    // Exit code 0 and the usual adapter line show that a bad switch costs only a note on stderr.
    ASSERT_EQ(RunKilnartool("adapters", &output, recorder.Environment(row.switches), &error), 0);
    EXPECT_EQ(output, "adapter 0 \"atapi\" targets 2\n");
    EXPECT_NE(error.find(std::string("emulated recorder: ") + row.named), std::string::npos) << error;
  }
}

}  // namespace
