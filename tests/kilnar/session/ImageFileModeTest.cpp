// Image-file mode: the session's image goes through a temporary "IMG"
// file in $TMPDIR, recorded 27 blocks a request (10 with small
// transfers); the file is gone after success, failure and cancel.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "kilnar/burn/JobOnEmulatedRecorder.h"
#include "kilnar/recorder/transport/SmallTransferMode.h"
#include "kilnar/session/SessionFolder.h"

namespace kilnartest {
namespace {

// Temporary image files left in $TMPDIR.
int ImageFilesLeft() {
  // Without TMPDIR the count looks in /tmp. Names are matched by prefix alone, so the tests that
  // expect 0 need a folder where nothing else has left an IMG file.
  const char* folder = std::getenv("TMPDIR");
  DIR* listing = opendir(folder ? folder : "/tmp");
  // A folder that cannot be opened gives -1, so a caller expecting 0 fails instead of taking it
  // for an empty folder.
  if (!listing) return -1;
  int count = 0;
  while (const dirent* entry = readdir(listing)) count += std::string(entry->d_name).rfind("IMG", 0) == 0;
  closedir(listing);
  return count;
}

// The block counts of the logged WRITE(12) commands, in order.
std::vector<int> WrittenBlockCounts(const EmulatedRecorderFolder& place) {
  std::vector<int> counts;
  for (const std::string& line : place.LogLines()) {
    // Each logged byte takes three characters, two digits and a space, so byte n begins at 3 * n:
    // bytes 6 to 9 stand at 18, 21, 24 and 27. Joined and read as hexadecimal, "00 00 00 1b" gives
    // 27 blocks.
    if (line.rfind(kWrite12, 0) != 0) continue;
    // "aa 00 a a a a n n n n ..." : the count is bytes 6-9.
    counts.push_back(std::stoi(line.substr(18, 2) + line.substr(21, 2) + line.substr(24, 2) + line.substr(27, 2),
                               nullptr, 16));
  }
  return counts;
}

// Only the last request may be shorter, and it must still hold at least one block. The first check
// keeps back() from being called on an empty list; when it fails it leaves this helper only, and
// the calling test goes on.
void ExpectRequestsOf(const std::vector<int>& counts, int blocks) {
  ASSERT_FALSE(counts.empty());
  for (size_t i = 0; i + 1 < counts.size(); ++i) EXPECT_EQ(counts[i], blocks) << "request " << i;
  EXPECT_LE(counts.back(), blocks);
  EXPECT_GT(counts.back(), 0);
}

TEST(ImageFileModeTest, BurnGivesTheFilesOfADirectBurnAndLeavesNoImage) {
  SessionFolder direct, imageFile;
  std::vector<std::string> sources;
  // Both folders get the same media and playlist, so their listings can be compared. After the
  // loop, sources holds the paths in imageFile, the folder whose extracted files are checked
  // against them.
  for (SessionFolder* place : {&direct, &imageFile}) {
    sources = {place->AddMedia("a.mp3", 1300000, 81), place->AddMedia("b.mp3", 1200000, 82)};
    place->WritePlaylist(sources);
  }
  std::string output, error;
  ASSERT_EQ(direct.Burn("--simulation 0 --installer 0 -n Rock", output, error), 0) << output << error;
  ASSERT_EQ(imageFile.Burn("--simulation 0 --installer 0 --image-file -n Rock", output, error), 0) << output << error;
  const std::vector<std::string> phases{"phase 1", "phase 2", "phase 3", "phase 4", "phase 5"};
  EXPECT_EQ(LinesStarting(output, "phase "), phases) << output;
  EXPECT_NE(output.find("status Test-opening files.\n"), std::string::npos);
  EXPECT_NE(output.find("status Creating an image file with your data (this image will then be recorded to CD).\n"),
            std::string::npos);
  EXPECT_EQ(ImageFilesLeft(), 0);
  EXPECT_EQ(imageFile.Find(), direct.Find());
  ASSERT_TRUE(imageFile.Extract());
  EXPECT_TRUE(imageFile.Same(imageFile.extracted + "/Rock/a.mp3", sources[0]));
  EXPECT_TRUE(imageFile.Same(imageFile.extracted + "/Rock/b.mp3", sources[1]));
  ExpectRequestsOf(WrittenBlockCounts(imageFile), 27);

  // A write that fails leaves no image either.
  SessionFolder failing;
  failing.WritePlaylist({failing.AddMedia("a.mp3", 2200000, 83)});
  EXPECT_NE(failing.Burn("--simulation 0 --installer 0 --image-file -n Rock", output, error,
                         "TWL_RECORDER_FAULTS=writeerror=200"),
            0);
  EXPECT_EQ(LastLine(output), "burn failed 10003") << output;
  EXPECT_EQ(ImageFilesLeft(), 0);
}

TEST(ImageFileModeTest, CancelWhileTheImageFileIsMadeLeavesNoImage) {
  JobOnEmulatedRecorder place;
  ASSERT_TRUE(place.job.SelectNextRecorder());
  place.AddAlbum({place.AddMedia("a.mp3", 1300000, 84), place.AddMedia("b.mp3", 1200000, 85)});
  place.job.SetDirectMode(false);
  place.job.SetSimulation(true);
  // The callback cancels only once the job has reached the image file phase, which comes before
  // recording; that is why no WRITE(12) may be logged. It holds place by reference, which is valid
  // because the job is a member of place.
  place.job.SetProgressCallback([&place](int) {
    if (place.job.GetPhase() == BurnJob::kPhaseImageFile) place.job.Cancel();
  });
  EXPECT_FALSE(place.job.Run());
  EXPECT_EQ(place.job.GetErrorCode(), BurnJob::kErrorCancelled);
  EXPECT_EQ(place.CountLogged(kWrite12), 0);
  EXPECT_EQ(ImageFilesLeft(), 0);
}

TEST(ImageFileModeTest, SmallTransfersWriteTenBlocksARequest) {
  JobOnEmulatedRecorder place;
  ASSERT_TRUE(place.job.SelectNextRecorder());
  place.job.LoadTray();
  const std::string image = place.folder + "/image.iso";
  // 64 blocks at ten a request make six full requests and one of four, the seven counted at the
  // end.
  twltest::WriteFile(image, PatternBytes(64 * 2048, 86));
  SetSmallTransferMode(true);
  const bool recorded = place.job.WriteImageFile(place.job.GetRecorder(), image, 1);
  // The mode is switched off before the result is checked: a failing ASSERT leaves the test at
  // once and would keep small transfers on for the tests after it.
  SetSmallTransferMode(false);
  ASSERT_TRUE(recorded) << place.job.GetErrorCode();
  ExpectRequestsOf(WrittenBlockCounts(place), 10);
  EXPECT_EQ(WrittenBlockCounts(place).size(), 7u);
}

}  // namespace
}  // namespace kilnartest
