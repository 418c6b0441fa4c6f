// Drive family H: two early SCSI recorders driven almost wholly through
// vendor commands. Dev_Panasonic7501 sets its disc up with vendor pages
// 23h and 24h for the first track of a disc only, opens each track with
// E2h after asking the disc's state with E9h, writes with WRITE(6) and
// closes with E3h. Dev_Yamaha100 keeps speed and test write in mode byte
// 71, opens tracks with WRITE TRACK (E6h), writes with WRITE(10) while the
// drive is busy, closes with FIXATION (E9h) and writes a whole disc at
// once from a vendor cue sheet (EAh). Waits go by the layer's clock and
// are bounded. User-interface thread only.
#pragma once

#include <cstdint>

#include "kilnar/recorder/device/RecorderShapes.h"

class Dev_Panasonic7501 : public ScsiDevice {
 public:
  explicit Dev_Panasonic7501(ScsiMan* manager) : ScsiDevice(manager) {}

  const char* GetClassName() const override { return "Dev_Panasonic7501"; }
  const uint32_t* GetSpeeds() override;
  int16_t GetMaxSpeed() override { return 2; }
  int16_t ReadCDDA(uint32_t address, uint16_t count, bool subchannel = false) override;
  TWL_RECORDER_WRITES_TRACKS
  bool ReservedFlagE() override { return false; }
  bool ReservedFlagF() override { return false; }

 private:
  // E9h: the disc's state, 12 bytes in the transfer buffer.
  int16_t AskDiscState();
  // Pages 23h and 24h of the disc's first track.
  int16_t SelectFirstTrackPages(uint16_t mode, uint8_t testWrite);
};

class Dev_Yamaha100 : public ScsiDevice {
 public:
  explicit Dev_Yamaha100(ScsiMan* manager) : ScsiDevice(manager) {}

  const char* GetClassName() const override { return "Dev_Yamaha100"; }
  const uint32_t* GetSpeeds() override;
  int16_t ReadCDDA(uint32_t address, uint16_t count, bool subchannel = false) override;
  bool CanLoad() override { return false; }
  // Write_1: wRITE(10), sent again while the drive answers busy (sense key
  // 9), a tenth of a second apart and at most for the longest drive wait.
  TWL_RECORDER_WRITES_TRACKS
  int16_t ReadTrackInformation(uint16_t track) override;
  bool ReservedFlagE() override { return true; }
  bool ReservedFlagF() override { return true; }
  TWL_RECORDER_WRITES_DISC_AT_ONCE

 private:
  bool SendCueSheet(const DiscInfo& disc);
  bool WriteFirstPregap(const DiscInfo& disc);
};
