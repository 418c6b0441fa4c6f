// Drive family G: SCSI recorders that are told the area of every track
// and its sub-channel Q contents through vendor commands (track limits
// B3h, sub-code C2h) and receive the table of contents the host builds
// only when the session is closed (C2h, then E3h). Dev_JVC2010 is the
// base; the TEAC line reads and sends its settings with vendor pages 21h
// and 31h; Dev_TEAC56S is written like an MMC recorder with page 05h.
// Writes carry a link bit (control byte 80h) on every chunk but the one
// that ends the track. Waits go by the layer's clock and are bounded.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "kilnar/recorder/device/RecorderShapes.h"

class Dev_JVC2010 : public ScsiDevice {
 public:
  static constexpr size_t kTocTableSize = 1000;

  explicit Dev_JVC2010(ScsiMan* manager) : ScsiDevice(manager) { m_Pause = 2; }

  const char* GetClassName() const override { return "Dev_JVC2010"; }
  const uint32_t* GetSpeeds() override;
  int16_t GetMaxSpeed() override { return 2; }
  int16_t ReadCDDA(uint32_t address, uint16_t count, bool subchannel = false) override;
  uint32_t GetFreeBlocks() override;
  uint32_t GetMaxBlocks() override;
  uint16_t GetLastSessionStart(int32_t& start) override;
  int16_t Load() override;
  bool ReservedFlagB() override { return false; }
  bool ReservedFlagC() override { return true; }
  // FirstWriteAdress: the write position once a track of the session is
  // written; on a blank disc 0, else after the last session's lead-out (full
  // TOC B0h).
  // Fixation: sends the session's table of contents and closes it. More
  // tracks than the table's one-byte length can tell are refused before any
  // command.
  TWL_RECORDER_WRITES_TRACKS
  // Answers 0 whatever the drive says; a blank disc clears the record.
  int16_t ReadTrackInformation(uint16_t track) override;
  bool VerifyTrack(CwStream&, uint16_t, uint32_t) override { return true; }
  TWL_RECORDER_WRITES_RAW_DISC_AT_ONCE
  void ResetState() override;

  // B3h: the area the next blocks are written to. Never fails.
  bool SetLimits(int32_t start, uint32_t count);
  // C2h: the sub-channel Q of that area.
  bool SetSubcode(uint8_t p, uint8_t control, uint8_t track, uint8_t index);

  uint16_t GetTracksWritten() const { return m_TracksWritten; }
  uint32_t GetWritePosition() const { return m_DriveClassValue; }
  const uint8_t* GetTocTable() const { return m_TocTable; }
  // The most tracks a session's table can be sent with.
  static constexpr uint16_t kMostTracksInTable = 47;

 protected:
  // The density code of a block size for the block descriptor; false
  // leaves the byte as it is.
  virtual bool DensityOf(uint16_t blockSize, int16_t mediumKind, uint8_t& density) const;
  void PutBlockDescriptor(uint8_t* list, const WriteConfig& config) const;
  // A list from `cleared` zero bytes with a block descriptor of the
  // record's block size and density; the transfer buffer.
  uint8_t* StartList(size_t cleared, const WriteConfig& config);
  // The speed byte form J sends and the drive's option byte.
  int16_t SelectFormJ(const WriteConfig& config);
  // Steps of WriteTrack after the track is counted: limits and sub-codes,
  // the table entry, the pregap.
  int16_t OpenTrack(uint8_t audioFlag, uint32_t blocks, int32_t address);
  bool PrepareDiscAtOnce(const DiscInfo& disc, bool setOption);
  void PutTableEntry(size_t entry, uint8_t control, uint8_t track, int32_t lba);
  // WRITE(10) with the link bit unless `last`.
  int16_t WriteLinked(uint32_t address, uint16_t count, bool last, uint16_t blockSize);

  uint8_t m_TocTable[kTocTableSize] = {};
  uint16_t m_TracksWritten = 0;
  uint32_t m_EndAddress = 0;
  uint32_t m_NextTrackAddress = 0;
};

class Dev_JVC2020 : public Dev_JVC2010 {
 public:
  explicit Dev_JVC2020(ScsiMan* manager) : Dev_JVC2010(manager) {}

  const char* GetClassName() const override { return "Dev_JVC2020"; }
  const uint32_t* GetSpeeds() override;
  int16_t GetMaxSpeed() override { return 6; }
  int16_t Load() override;
  TWL_RECORDER_KEEPS_CONFIG

 protected:
  bool DensityOf(uint16_t blockSize, int16_t mediumKind, uint8_t& density) const override;
};

class Dev_JVC2042 : public Dev_JVC2020 {
 public:
  explicit Dev_JVC2042(ScsiMan* manager) : Dev_JVC2020(manager) {}

  const char* GetClassName() const override { return "Dev_JVC2042"; }
  bool CanBlank() override { return true; }
  bool ReservedFlagD() override { return false; }
  bool BlankDisc() override;
};

class Dev_TEAC50S : public Dev_JVC2010 {
 public:
  explicit Dev_TEAC50S(ScsiMan* manager) : Dev_JVC2010(manager) {}

  const char* GetClassName() const override { return "Dev_TEAC50S"; }
  const uint32_t* GetSpeeds() override;
  int16_t Load() override { return ScsiDevice::Load(); }
  TWL_RECORDER_KEEPS_CONFIG
  int16_t Write_1(uint32_t address, uint16_t count, bool last, uint16_t blockSize) override;
  int16_t FlushCache(int, int, uint16_t track, uint32_t nextAddress, uint8_t audioFlag, uint8_t testWrite) override;
  // EDh with a fixed 3-byte parameter list.
  virtual bool TeacVendorED();

 protected:
  bool DensityOf(uint16_t blockSize, int16_t mediumKind, uint8_t& density) const override;
  // MODE SENSE(6) of all pages, 107 bytes, into the record: the speed
  // byte 105 and the test-write byte 93.
  int16_t SenseAllPages107(WriteConfig& config);
};

class Dev_TEAC55S : public Dev_TEAC50S {
 public:
  explicit Dev_TEAC55S(ScsiMan* manager) : Dev_TEAC50S(manager) {}

  const char* GetClassName() const override { return "Dev_TEAC55S"; }
  TWL_RECORDER_KEEPS_CONFIG
  int16_t WriteTrack(uint8_t audioFlag, uint16_t mode, uint16_t track, uint32_t value1, uint32_t value2,
                     uint32_t blocks, uint32_t nextAddress, uint8_t testWrite) override;
  // The write of slot 75 with the last-block flag 0.
  int16_t Write_1(uint32_t address, uint16_t count, bool last, uint16_t blockSize) override;
  int16_t FlushCache(int, int, uint16_t track, uint32_t nextAddress, uint8_t audioFlag, uint8_t testWrite) override;
  // EndDAO: true when SYNCHRONIZE CACHE succeeded.
  TWL_RECORDER_WRITES_DISC_AT_ONCE
  // WRITE(10) whose link bit follows the last-block flag alone.
  virtual int16_t WriteWithLastFlag(uint32_t address, uint16_t count, bool last, uint16_t blockSize);

  // ECh with byte 1 = 01h, then 00h; true.
  bool SendVendorEC();
};

// Written like an MMC recorder: page 05h, READ TRACK INFORMATION, CLOSE
// TRACK/SESSION and a disc at once through SEND CUE SHEET.
class Dev_TEAC56S : public Dev_TEAC50S {
 public:
  explicit Dev_TEAC56S(ScsiMan* manager) : Dev_TEAC50S(manager) {}

  const char* GetClassName() const override { return "Dev_TEAC56S"; }
  const uint32_t* GetSpeeds() override;
  uint32_t GetFreeBlocks() override;
  bool ReservedFlagB() override { return true; }
  TWL_RECORDER_WRITES_TRACKS
  TWL_RECORDER_WRITES_DISC_AT_ONCE
};
