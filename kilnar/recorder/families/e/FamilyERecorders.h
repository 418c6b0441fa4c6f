// Drive family E: SCSI recorders configured through the vendor mode page
// 23h (speed and test write) and, on request, page 21h, that open a track
// with WRITE TRACK (E6h), ask the next writable address with E2h, the
// track information with E5h, close the session with FIXATION (E9h) and
// move the tray with E7h. Audio samples go to and come from these drives
// with their two bytes exchanged. The Dev_IMS522 line also writes a whole
// disc at once from a vendor cue sheet (EDh), the host sending lead-in,
// first pregap and lead-out itself. Waits go by the layer's clock and are
// bounded. User-interface thread only.
#pragma once

#include <climits>
#include <cstdint>

#include "kilnar/recorder/device/RecorderShapes.h"

class Dev_IMS521 : public ScsiDevice {
 public:
  explicit Dev_IMS521(ScsiMan* manager) : ScsiDevice(manager) {}

  const char* GetClassName() const override { return "Dev_IMS521"; }
  const uint32_t* GetSpeeds() override;
  int16_t GetMaxSpeed() override { return 0; }
  int16_t ReadCDDA(uint32_t address, uint16_t count, bool subchannel = false) override;
  uint16_t GetLastSessionStart(int32_t& start) override;
  int16_t Eject() override;
  int16_t Load() override;
  TWL_RECORDER_WRITES_TRACKS
  int16_t ReadTrackInformation(uint16_t track) override;
  int16_t ReadToc(uint16_t form, uint16_t number) override;
  bool ReservedFlagF() override { return false; }

  // From this address on, 2352-byte blocks are audio and sent swapped;
  // kNoAudioBlock for a disc at once without audio, whose raw data blocks
  // go as they are.
  int32_t GetFirstAudioBlock() const { return m_FirstAudioBlock; }
  static constexpr int32_t kNoAudioBlock = INT32_MAX;

 protected:
  int32_t m_FirstAudioBlock = 0;
};

class Dev_IMS522 : public Dev_IMS521 {
 public:
  explicit Dev_IMS522(ScsiMan* manager) : Dev_IMS521(manager) {}

  const char* GetClassName() const override { return "Dev_IMS522"; }
  const uint32_t* GetSpeeds() override;
  int16_t GetMaxSpeed() override { return 1; }
  TWL_RECORDER_KEEPS_CONFIG
  TWL_RECORDER_WRITES_RAW_DISC_AT_ONCE
  // The vendor query EEh of the lead-in and lead-out lengths in blocks.
  virtual bool ReadLeadLengths(uint32_t& leadIn, uint32_t& leadOut);

  uint32_t GetLeadOutLength() const { return m_LeadOutLength; }

 protected:
  // SetConfig of the lines that read all pages: the drive's answer read
  // again, its start overwritten with the block descriptor, page 23h (its
  // speed bytes by `putSpeeds`, which sees the drive's answer) and, when
  // `flag` is not 0, page 21h; sent with PF.
  int16_t SelectOverAllPages(const WriteConfig& config, uint16_t flag,
                             void (*putSpeeds)(uint8_t* list, int16_t speedCode));

 private:
  bool SendCueSheet(const DiscInfo& disc);
  bool WriteLeadInAndPregap(const DiscInfo& disc, uint32_t leadIn);

  uint32_t m_LeadOutLength = 0;
};

class Dev_HP6020 : public Dev_IMS522 {
 public:
  explicit Dev_HP6020(ScsiMan* manager) : Dev_IMS522(manager) { m_Pause = 2; }

  const char* GetClassName() const override { return "Dev_HP6020"; }
  const uint32_t* GetSpeeds() override;
  int16_t GetMaxSpeed() override { return 6; }
  // This drive moves its tray with the common START STOP UNIT.
  int16_t Eject() override { return ScsiDevice::Eject(); }
  int16_t Load() override { return ScsiDevice::Load(); }
  TWL_RECORDER_KEEPS_CONFIG
};

class Dev_IMS2000 : public Dev_IMS522 {
 public:
  explicit Dev_IMS2000(ScsiMan* manager) : Dev_IMS522(manager) { m_Pause = 2; }

  const char* GetClassName() const override { return "Dev_IMS2000"; }
  const uint32_t* GetSpeeds() override;
  int16_t GetMaxSpeed() override { return 2; }
  TWL_RECORDER_KEEPS_CONFIG
};

// The Plasmon drive: the vendor commands of the family, but its data
// written with WRITE(10) at the track's address, no audio byte exchange,
// and its settings read and sent as the whole mode data.
class Dev_Plasmon : public ScsiDevice {
 public:
  explicit Dev_Plasmon(ScsiMan* manager) : ScsiDevice(manager) {}

  const char* GetClassName() const override { return "Dev_Plasmon"; }
  const uint32_t* GetSpeeds() override;
  int16_t Eject() override;
  int16_t Load() override;
  TWL_RECORDER_WRITES_TRACKS
  int16_t ReadTrackInformation(uint16_t track) override;
  int16_t ReadToc(uint16_t form, uint16_t number) override;
  bool ReservedFlagF() override { return false; }
};
