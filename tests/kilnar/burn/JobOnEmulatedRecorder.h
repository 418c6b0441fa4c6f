// The burn job in the test's own process on the emulated recorder of a
// burn folder, with a CD content whose album is a native playlist.
#pragma once

#include <gtest/gtest.h>
#include <twlwin/testing_user.h>

#include <memory>
#include <string>
#include <vector>

#include "kilnar/app/burn/BurnJob.h"
#include "kilnar/app/playlists/CdContent.h"
#include "kilnar/app/playlists/NativePlaylist.h"
#include "kilnar/burn/BurnFolder.h"

namespace kilnartest {

// A native playlist of the paths, as the player hands one over, with the
// volumes given (100 for the rest).
inline void WriteNativePlaylist(const std::string& path, const std::vector<std::string>& files,
                         const std::vector<int32_t>& volumes = {}) {
  NativePlaylist playlist;
  for (size_t i = 0; i < files.size(); ++i) {
    auto entry = std::make_unique<NativePlaylistEntry>();
    entry->SetUrl(files[i]);
    if (i < volumes.size()) entry->volume = volumes[i];
    ASSERT_EQ(playlist.Insert(std::move(entry), -1), 0);
  }
  ASSERT_EQ(playlist.Save(path, ""), 0);
}

struct JobOnEmulatedRecorder : BurnFolder {
  BurnJob job;
  CdContent content;
  std::vector<int16_t> phases;

  JobOnEmulatedRecorder() {
    // The job's waits (a sleep each) move the clock on at once.
    TwlTestUseManualClock(TRUE);
    TwlTestSleepAdvancesClock(TRUE);
    UseInThisProcess();
    job.SetProgressCallback([](int) {});
    job.SetPhaseCallback([this](int16_t phase) { phases.push_back(phase); });
    job.SetStatusCallback([](std::string) {});
    job.CreateScsiManager();
    content.SetConversionFolder("C:");
    content.SetCdPlaylistPath(folder + "/CDPLAYLIST.P4U");
  }
  void AddAlbum(const std::vector<std::string>& files, const std::vector<int32_t>& volumes = {}) {
    WriteNativePlaylist(playlist, files, volumes);
    CdPlaylist* album = content.AddPlaylist(playlist);
    ASSERT_NE(album, nullptr);
    album->SetName("Rock");
    job.SetContent(&content);
    job.SetSimulation(false);
  }
};

}  // namespace kilnartest
