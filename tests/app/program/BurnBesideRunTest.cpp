// The burner installed beside the player: with nothing recorded, the
// PlayList Manager's Burn button starts the `kilnar` of the program folder
// with the playlist, and records it as the burner.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "PlayListManagerView.h"
#include "ProgramFolder.h"
#include "support/Polls.h"
#include "support/StandInBurner.h"
#include "support/TestPaths.h"

using programtest::Contains;
using programtest::ReadText;

namespace {

constexpr int kBurnButton = 50;

}  // namespace

TEST(TwlBurnBeside, TheBurnButtonStartsTheKilnarBesideThePlayer) {
  const std::string folder = programtest::NewProgramFolder("burnbeside");
  twltest::WriteStandInBurner(folder + "/kilnar");
  const std::string tone = twltest::MakeTempDir("media") + "/tone.wav";
  programtest::WriteTone(tone, std::chrono::seconds(1));
  const std::string shots = twltest::MakeTempDir("shots");
  const std::string fifo = folder + "/input";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const pid_t pid = programtest::StartUntilDone(
      folder, 0, {"-a", tone}, {"TWL_SNAPSHOT_DIR=" + shots, "TWL_INPUT=" + fifo, "TWL_SOUND_SINK=null"});
  programtest::ManagerReviewer reviewer(fifo, shots);
  ASSERT_TRUE(reviewer.IsOpen());
  ASSERT_FALSE(programtest::ShowManager(reviewer).empty()) << ReadText(reviewer.TextPath());
  // The burner gets the list as it stands at the click: the click waits
  // until `-a` has added the tone.
  const programtest::ManagerView view =
      reviewer.SnapUntil([](const programtest::ManagerView& shown) { return shown.rows.size() == 1; });
  ASSERT_EQ(view.rows.size(), 1u) << ReadText(reviewer.TextPath());
  ASSERT_TRUE(view.controls.count(kBurnButton)) << ReadText(reviewer.TextPath());
  reviewer.Click(programtest::ManagerView::Middle(view.controls.at(kBurnButton)));

  EXPECT_TRUE(programtest::WaitForText(folder + "/args.txt", "TWLTmp")) << ReadText(folder + "/stderr.txt");
  const std::string arguments = ReadText(folder + "/args.txt");
  EXPECT_EQ(arguments.rfind("-p\n", 0), 0u) << arguments;
  twltest::PollUntil([&] { return std::filesystem::exists(folder + "/done"); }, std::chrono::seconds(30));
  EXPECT_TRUE(Contains(ReadText(folder + "/copy.p4u"), "file://" + tone)) << "the playlist went to the burner";
  EXPECT_EQ(twltest::RecordedBurner(), folder + "/kilnar");
  EXPECT_FALSE(Contains(ReadText(folder + "/stderr.txt"), "Add-on needed"));
  EXPECT_EQ(programtest::Stop(pid), 0);
}
