// The burn job in this process on the emulated recorder: its settings'
// refusals, the recorder choice (among recorders of several adapters too),
// and runs that must end before anything is written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>

#include "kilnar/app/burn/BurnJob.h"
#include "kilnar/app/playlists/CdContent.h"
#include "kilnar/app/playlists/NativePlaylist.h"
#include "kilnar/burn/JobOnEmulatedRecorder.h"
#include "twlwin/testing_recorder.h"

namespace kilnartest {
namespace {

// The run fails with the code, leaves the job idle and sent nothing that
// configures or writes.
void ExpectRunEndsBeforeWriting(JobOnEmulatedRecorder& place, uint16_t code) {
  EXPECT_FALSE(place.job.Run());
  EXPECT_EQ(place.job.GetErrorCode(), code);
  EXPECT_EQ(place.job.GetPhase(), BurnJob::kPhaseIdle);
  EXPECT_FALSE(place.job.IsBusy());
  EXPECT_EQ(place.CountLogged(kWrite12), 0);
  EXPECT_EQ(place.CountLogged(kModeSelect10), 0);
}

TEST(BurnJobTest, SettingsOutsideTheirRangesAreRefusedAndKept) {
  BurnJob job;
  EXPECT_FALSE(job.SetMultisessionMode(3));
  EXPECT_EQ(job.GetErrorCode(), BurnJob::kErrorMultisessionMode);
  EXPECT_EQ(job.GetMultisessionMode(), 2);
  EXPECT_FALSE(job.SetNameScheme(3));
  EXPECT_EQ(job.GetErrorCode(), BurnJob::kErrorNameScheme);
  EXPECT_EQ(job.GetNameScheme(), 1);
  job.SetVolumeLabel("");
  EXPECT_EQ(job.GetVolumeLabel(), "NONAME");
  EXPECT_TRUE(job.SetSpeed(0));
  EXPECT_EQ(job.GetSpeed(), 1);
  // Without a recorder: no name, no speeds, nothing free.
  EXPECT_EQ(job.GetRecorderName(), "");
  EXPECT_EQ(job.GetErrorCode(), BurnJob::kErrorNoRecorder);
  EXPECT_TRUE(job.GetSpeeds().empty());
  EXPECT_EQ(job.GetFreeBytes(), 0u);
}

TEST(BurnJobTest, TheOneRecorderIsChosenAgainAndAgain) {
  JobOnEmulatedRecorder place;
  for (int round = 0; round < 3; ++round) {
    EXPECT_TRUE(place.job.SelectNextRecorder());
    EXPECT_EQ(place.job.GetHostAdapter(), 0);
    EXPECT_EQ(place.job.GetTarget(), 0);
  }
  EXPECT_EQ(place.job.GetRecorderName().rfind("MITSUMI CR-2801TE", 0), 0u);
  EXPECT_EQ(place.job.CheckDisc(), 0);
}

TEST(BurnJobTest, RecordersOnSeveralAdaptersAreChosenInTurnOtherDrivesPassedOver) {
  EmulatedRecorderFolder place;
  place.UseInThisProcess();
  // A second adapter that reports no target count, with a drive of no
  // known model at target 0 and a recorder at target 5, which only the
  // probe of its targets finds.
  ASSERT_EQ(TwlTestRecorderAddAdapter("scsi", 0), 1u);
  ASSERT_TRUE(TwlTestRecorderAddTarget(1, 0, 5, "NOBODY  UNKNOWN DRIVE", nullptr));
  const std::string second = place.folder + "/second.img";
  ASSERT_TRUE(TwlTestRecorderAddTarget(1, 5, 5, "PLEXTOR CD-R   PX-W8220T", second.c_str()));
  BurnJob job;
  ASSERT_TRUE(job.CreateScsiManager());
  struct Choice {
    int adapter;
    int target;
    const char* name;
  };
  for (const Choice& choice : {Choice{0, 0, "MITSUMI CR-2801TE"}, Choice{1, 5, "PLEXTOR CD-R   PX-W8220T"},
                               Choice{0, 0, "MITSUMI CR-2801TE"}, Choice{1, 5, "PLEXTOR CD-R   PX-W8220T"}}) {
    SCOPED_TRACE(choice.name);
    ASSERT_TRUE(job.SelectNextRecorder());
    EXPECT_EQ(job.GetHostAdapter(), choice.adapter);
    EXPECT_EQ(job.GetTarget(), choice.target);
    EXPECT_EQ(job.GetRecorderName().rfind(choice.name, 0), 0u) << job.GetRecorderName();
    EXPECT_EQ(job.CheckDisc(), 0) << "each recorder's own blank disc";
  }
}

TEST(BurnJobTest, CancelWhileTheTreeIsBuiltEndsBeforeAnythingIsWritten) {
  JobOnEmulatedRecorder place;
  ASSERT_TRUE(place.job.SelectNextRecorder());
  place.AddAlbum({place.AddMedia("a.mp3", 300000, 15), place.AddMedia("b.mp3", 300000, 16)});
  place.job.SetProgressCallback([&place](int) {
    if (place.job.GetPhase() == BurnJob::kPhaseFileList) place.job.Cancel();
  });
  ExpectRunEndsBeforeWriting(place, BurnJob::kErrorCancelled);
}

// A source of 4 GiB cannot go into an image: its size works out as 0 and
// the run fails before the recorder is configured.
TEST(BurnJobTest, ImageThatCannotBeMadeFailsBeforeAnythingIsSent) {
  JobOnEmulatedRecorder place;
  ASSERT_TRUE(place.job.SelectNextRecorder());
  const std::string huge = place.media + "/huge.mp3";
  ASSERT_EQ(truncate(place.AddMedia("huge.mp3", 1, 17).c_str(), 4294967296LL), 0);
  place.AddAlbum({huge});
  ExpectRunEndsBeforeWriting(place, BurnJob::kErrorMissing);
}

// Each file of the CD playlist keeps the volume of the first entry that
// names it, not of the entry at its position: a missing file and a
// repeated one come first here.
TEST(BurnJobTest, CdPlaylistEntriesKeepTheirOwnFilesVolumes) {
  JobOnEmulatedRecorder place;
  ASSERT_TRUE(place.job.SelectNextRecorder());
  const std::string a = place.AddMedia("a.mp3", 1000, 18);
  const std::string b = place.AddMedia("b.mp3", 1000, 19);
  place.AddAlbum({place.media + "/gone.mp3", a, a, b}, {10, 50, 60, 70});
  const std::string local = place.folder + "/made.p4u";
  ASSERT_TRUE(place.job.MakeCdPlaylist(place.content, "CDPLAYLIST.P4U", local));
  NativePlaylist made;
  made.Load(local);
  ASSERT_EQ(made.GetCount(), 2);
  EXPECT_EQ(made.GetBase().value_or(""), "<VAR>\\CDPLAYLIST.P4U");
  EXPECT_EQ(made.GetEntry(0).volume, 50);
  EXPECT_EQ(made.GetEntry(1).volume, 70);
}

}  // namespace
}  // namespace kilnartest
