// Drive family F: older SCSI recorders written through vendor commands,
// not the write parameters page. The Sony line reads and sends its whole
// 152-byte mode data for every setting, opens a track with F5h, writes
// with E1h (a byte count, no address: the drive writes on where it is),
// ends the track with F0h and closes the session with F1h.
// Dev_RicohRO1420 keeps its settings in vendor pages 31h and 21h, opens
// tracks with E6h, writes with WRITE(6) (audio samples with their two
// bytes exchanged), closes with E9h and writes a disc at once through the
// vendor track table with host-written lead-in, pregap and lead-out.
// Waits go by the layer's clock and are bounded. User-interface thread
// only.
#pragma once

#include <cstdint>

#include "kilnar/recorder/device/RecorderShapes.h"

class Dev_Sony920 : public ScsiDevice {
 public:
  explicit Dev_Sony920(ScsiMan* manager) : ScsiDevice(manager) {}

  const char* GetClassName() const override { return "Dev_Sony920"; }
  const uint32_t* GetSpeeds() override;
  int16_t GetMaxSpeed() override { return 6; }
  int16_t ReadCDDA(uint32_t address, uint16_t count, bool subchannel = false) override;
  // The capacity of page 22h less the next writable address.
  uint32_t GetFreeBlocks() override;
  bool CanLoad() override { return false; }
  // FirstWriteAdress: the next writable address of the mode data (bytes
  // 124-127).
  TWL_RECORDER_WRITES_TRACKS
  bool ReservedFlagF() override { return false; }
  // F6h with `value` in byte 5.
  virtual int16_t VendorCommandF6(uint8_t value);

  // The vendor bytes of a write configuration this line fills.
  static uint8_t TrackByte(const WriteConfig& config) { return config.further[5]; }
  static void SetTrackByte(WriteConfig& config, uint8_t track) { config.further[5] = track; }

 protected:
  // The track's settings (steps before F5h): its number into the mode
  // data, then its data type and block size. Failures returned.
  int16_t PrepareTrack(uint8_t audioFlag, uint16_t mode, uint16_t track);
  // The mode data in the transfer buffer changed to the record's settings
  // as the Dev_Sony920 sends them.
  static void PutSettings(uint8_t* modeData, const WriteConfig& config, uint16_t flag);
  int16_t SelectModeData();
  int16_t SendTrackOpen(uint8_t number);
  // F1h; with the first argument 1 the drive is waited for.
  int16_t SendSessionClose(uint32_t first, uint32_t third);
};

class Dev_Sony926 : public Dev_Sony920 {
 public:
  explicit Dev_Sony926(ScsiMan* manager) : Dev_Sony920(manager) {}

  const char* GetClassName() const override { return "Dev_Sony926"; }
  const uint32_t* GetSpeeds() override;
  int16_t SetConfig(const WriteConfig& config, uint16_t flag) override;
};

// Numbers every track of a session from a counter all its objects share,
// and in test write every track 1; each track's end is waited for.
class Dev_Sony948S : public Dev_Sony920 {
 public:
  explicit Dev_Sony948S(ScsiMan* manager);

  const char* GetClassName() const override { return "Dev_Sony948S"; }
  const uint32_t* GetSpeeds() override;
  int16_t GetMaxSpeed() override { return 2; }
  TWL_RECORDER_KEEPS_CONFIG
  int32_t FirstWriteAdress(int first = 0, int second = 1, int third = 0, int fourth = 0) override;
  int16_t WriteTrack(uint8_t audioFlag, uint16_t mode, uint16_t track, uint32_t value1, uint32_t value2,
                     uint32_t blocks, uint32_t nextAddress, uint8_t testWrite) override;
  int16_t FlushCache(int, int, uint16_t mode, uint32_t nextAddress, uint8_t audioFlag, uint8_t testWrite) override;
  int16_t Fixation(uint32_t first, uint32_t second, uint32_t third, uint32_t fourth) override;

  // The process-wide track counter and test-write flag.
  static uint8_t TrackCounter();
  static uint8_t TestWriteFlag();
  // Both back to 1, as a new object sets them; for tests.
  static void ResetSharedState();
};

class Dev_RicohRO1420 : public ScsiDevice {
 public:
  explicit Dev_RicohRO1420(ScsiMan* manager) : ScsiDevice(manager) {}

  const char* GetClassName() const override { return "Dev_RicohRO1420"; }
  const uint32_t* GetSpeeds() override;
  int16_t ReadCDDA(uint32_t address, uint16_t count, bool subchannel = false) override;
  uint32_t GetFreeBlocks() override;
  bool CanLoad() override { return false; }
  // Write_1: wRITE(6) without an address; 2352-byte blocks go with the two
  // bytes of every sample exchanged, all of them however many.
  TWL_RECORDER_WRITES_TRACKS
  TWL_RECORDER_WRITES_RAW_DISC_AT_ONCE
  // The vendor query EEh of the lead-in and lead-out lengths in blocks.
  virtual bool ReadLeadLengths(uint32_t& leadIn, uint32_t& leadOut);

 private:
  int16_t SelectList(uint8_t length);
  bool WriteFirstPregap(const TrackInfo& first);

  uint32_t m_LeadOutLength = 0;
};
