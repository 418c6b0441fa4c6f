// The burn job of the disc and burn commands: its recorder chosen as the
// dialog chooses it, the tray loaded as the dialog's Insert does (a burn
// ejects at its end), and the dialog's recorder text.
#pragma once

#include <cstdio>
#include <string>

#include "kilnar/app/burn/BurnJob.h"
#include "kilnar/app/start/BurnerSettings.h"
#include "kilnar/app/start/KilnarStrings.h"
#include "kilnar/recorder/device/ScsiDevice.h"
#include "kilnar/recorder/time/SleepSeconds.h"

namespace kilnartool {

// A drive that has just closed its tray spins the disc up and says for a
// few seconds that it is becoming ready (02/04/01). The dialog's poll timer
// sees the disc once it is; a command that looks once would take the disc
// for missing, so it waits while the drive says so, up to 30 seconds.
inline void WaitWhileBecomingReady(BurnJob& job) {
  constexpr int kMostWaits = 30;
  constexpr uint32_t kWaitMs = 1000;
  ScsiDevice* recorder = job.GetRecorder();
  for (int wait = 0; recorder && wait < kMostWaits && recorder->TestUnitReady() != 0; ++wait) {
    const uint8_t* sense = recorder->GetSenseData();
    if ((sense[2] & 0x0F) != 0x02 || sense[12] != 0x04 || sense[13] != 0x01) return;
    WaitMilliseconds(kWaitMs);
  }
}

inline bool ChooseBurnRecorder(BurnJob& job) {
  job.CreateScsiManager();
  if (!job.SelectNextRecorder()) return false;
  job.LoadTray();
  WaitWhileBecomingReady(job);
  return true;
}

// "NAME (Host H Target T)", or the text of a dialog without a recorder.
inline std::string RecorderText(BurnJob& job) {
  if (job.GetHostAdapter() < 0 || job.GetTarget() < 0) return LoadKilnarString(106);
  char place[64];
  std::snprintf(place, sizeof place, " (Host %d Target %d)", job.GetHostAdapter(), job.GetTarget());
  return job.GetRecorderName() + place;
}

// Prints `phase N` each time the job's phase changes.
inline void PrintPhaseChanges(BurnJob& job) {
  job.SetPhaseCallback([last = BurnJob::kPhaseIdle](int16_t phase) mutable {
    if (phase == last) return;
    last = phase;
    std::printf("phase %d\n", phase);
    std::fflush(stdout);
  });
}

// The dialog's speed: the stored one when the recorder offers it, else the
// recorder's last.
inline uint16_t ChosenSpeed(BurnJob& job) {
  const auto speeds = job.GetSpeeds();
  const uint32_t stored = LoadSpeed();
  for (const uint32_t speed : speeds) {
    if (speed == stored) return static_cast<uint16_t>(speed);
  }
  return speeds.empty() ? 1 : static_cast<uint16_t>(speeds.back());
}

}  // namespace kilnartool
