// The generic recorder class of MMC CD-R/RW drives over ATAPI, and its thin
// subclass for one Sony model: speeds from the write speeds of page 2Ah,
// the write configuration and per-track write parameters in mode page 05h
// (track-at-once, next session allowed), WRITE(12), the cache flush, the
// session close with its long waits and the next writable address of the
// invisible track. Its waits go by SleepSeconds and GetTickCount, so the
// layer's clock drives them, and are bounded. User-interface thread only.
#pragma once

#include <cstdint>

#include "kilnar/recorder/device/MmcDevice.h"
#include "kilnar/recorder/device/RecorderShapes.h"

// The pause a track of audio gets in page 05h, in blocks.
constexpr uint16_t kAudioPause = 150;
// A session close's polls of the drive, in seconds apart: for the drive to
// be ready before the close, and for it to be done after it.
constexpr uint32_t kFirstReadyPause = 5;
constexpr uint32_t kLastReadyPause = 20;

class Dev_ATAPIRecorder : public MmcDevice {
 public:
  explicit Dev_ATAPIRecorder(ScsiMan* manager);

  const char* GetClassName() const override { return "Dev_ATAPIRecorder"; }

  const uint32_t* GetSpeeds() override;
  int16_t GetMaxSpeed() override;
  bool SetSpeed(uint16_t factor) override;
  uint32_t GetFreeBlocks() override;
  TWL_RECORDER_WRITES_TRACKS
  bool CanBlank() override { return false; }
  bool ReservedFlagB() override { return true; }
  bool ReservedFlagC() override { return true; }
  bool ReservedFlagE() override { return false; }
  bool ReservedFlagF() override { return false; }

 protected:
  // MODE SELECT(10) with PF of the 60-byte parameter list in the transfer
  // buffer, in a 10-byte command block or a 12-byte one.
  int16_t SelectWriteParameters(int cdbLength = 10);
  // Starts the parameter list with the first 52 bytes of page 05h as the
  // drive reports it after eight zero header bytes; the page's place in
  // the list, null when the drive reports none.
  uint8_t* ListFromReportedPage();
};

class Dev_Sony928 : public Dev_ATAPIRecorder {
 public:
  explicit Dev_Sony928(ScsiMan* manager) : Dev_ATAPIRecorder(manager) {}

  const char* GetClassName() const override { return "Dev_Sony928"; }

  const uint32_t* GetSpeeds() override;
  int16_t GetMaxSpeed() override { return 8; }
  bool CanLoad() override { return false; }
};
