// Drive family D: SCSI recorders that write track-at-once with page 05h
// and find the next writable address with READ TRACK INFORMATION. The
// Plextor line (Dev_Plextor8220, Dev_Plextor412, Dev_Panasonic7502) sends
// page 05h from zero with MODE SELECT(10) and writes with WRITE(10); the
// Yamaha line (Dev_Yamaha400 and the classes after it) reads page 05h with
// MODE SENSE(6) and sends it back changed with MODE SELECT(6), writing
// with WRITE(12). Both carry a disc at once through a cue sheet, the
// Dev_RicohMP6200 one through the vendor track table. Waits go by the
// layer's clock and are bounded. User-interface thread only.
#pragma once

#include <cstdint>

#include "kilnar/recorder/device/RecorderShapes.h"

class FamilyDRecorder : public ScsiDevice {
 public:
  FamilyDRecorder(ScsiMan* manager, int16_t speed) : ScsiDevice(manager), m_Speed(speed) {}

  bool SetSpeed(uint16_t factor) override;
  uint32_t GetFreeBlocks() override;
  // READ CD of audio blocks; a recovered error counts as read.
  int16_t ReadCDDA(uint32_t address, uint16_t count, bool subchannel = false) override;
  // The session of every track, from the full TOC's A0h and A1h points.
  bool ReadFullToc(DiscInfo& disc) override;
  bool ReservedFlagC() override { return true; }
  bool ReservedFlagF() override { return true; }
  int16_t ReadTrackInformation(uint16_t track) override;
  uint16_t GetDataBlockSize() override { return 2352; }
  uint16_t GetMode2BlockSize() override { return 2352; }

  // RESERVE TRACK of `blocks` blocks.
  virtual bool ReserveTrack(uint32_t blocks);
  // Raw writing of 2368-byte blocks, then three single blocks from two
  // after the next writable address on.
  virtual bool WriteRawBlocks();

  // The speed factor the last SetConfig chose.
  int16_t GetSpeedFactor() const { return m_Speed; }
  // The factor of a speed code: 0 and 1 give 2, 2 gives 4, an even code
  // from 8 to 40 itself, any other 6.
  static int16_t FactorOfSpeedCode(int16_t speedCode);

 protected:
  // m_Speed from the code, then SetSpeed; 0, or -1 when it was refused.
  int16_t ApplySpeedCode(int16_t speedCode);
  // The READ CD form with byte 9 given.
  int16_t ReadCdBlocks(uint32_t address, uint16_t count, uint8_t byte9);
  // BLANK of track 1, waited for.
  bool BlankFirstTrack();

  int16_t m_Speed;
};

// The trace texts of one class of the Plextor line, each with the class's
// own name; a class that does not pass a text has none (null).
struct PlextorLineTraces {
  const char* modeSenseStatus;   // %d: the status of the capabilities page's MODE SENSE
  const char* getConfigFactor;   // %d: the speed factor the page gives
  const char* getConfigCode;     // %d: the speed code made of it
  const char* setConfigStep[3];  // begun, the drive's settings read, page 05h sent
  const char* setConfigCode;     // %d: the speed code asked for
  const char* setConfigFactor;   // %d: m_Speed chosen from it
  const char* firstWriteStep[4];  // before TEST UNIT READY, READ DISC INFORMATION, READ TRACK INFORMATION; answered
  const char* firstWriteAddress;  // %d: the address answered
  const char* write;              // %li %li %li: address, blocks, block size
  const char* writeTrackStep[4];  // before READ DISC INFORMATION, READ TRACK INFORMATION, GetConfig, MODE SELECT
};

struct PlextorLineMember {
  enum class SpeedRead { Capabilities, CapabilitiesRounded, VendorPage20 };

  const char* className;
  const uint32_t* speeds;  // 0-terminated
  SpeedRead speedRead;
  uint8_t pageLength;    // of page 05h: 32h or 36h
  uint8_t listLength;    // of the MODE SELECT(10) list: 60 or 64
  bool canBlank;
  bool blankStartsAtZero;  // a next writable address of -150 answered as 0
  bool flushTwice;         // SYNCHRONIZE CACHE twice, its result not looked at
  bool settleAndIgnorePregap;  // 10 s after page 05h; pregap writes unchecked
  const PlextorLineTraces& traces;
};

class PlextorLineRecorder : public FamilyDRecorder {
 public:
  PlextorLineRecorder(ScsiMan* manager, const PlextorLineMember& member) : FamilyDRecorder(manager, 4), m_Member(member) {}

  const char* GetClassName() const override { return m_Member.className; }
  const uint32_t* GetSpeeds() override;
  TWL_RECORDER_WRITES_TRACKS
  bool CanBlank() override { return m_Member.canBlank; }
  bool ReservedFlagD() override { return m_Member.canBlank ? false : CanBlank(); }
  bool BlankDisc() override;
  bool BlankSession() override;
  TWL_RECORDER_WRITES_DISC_AT_ONCE

 private:
  // Page 05h in a 64-byte list from zero: its length and write type.
  uint8_t* StartPageList(uint8_t writeType);
  int16_t SelectPageList();

  const PlextorLineMember& m_Member;
};

class Dev_Plextor8220 : public PlextorLineRecorder {
 public:
  explicit Dev_Plextor8220(ScsiMan* manager);
};

class Dev_Plextor412 : public PlextorLineRecorder {
 public:
  explicit Dev_Plextor412(ScsiMan* manager);
};

class Dev_Panasonic7502 : public PlextorLineRecorder {
 public:
  explicit Dev_Panasonic7502(ScsiMan* manager);
};

class Dev_Yamaha400 : public FamilyDRecorder {
 public:
  explicit Dev_Yamaha400(ScsiMan* manager) : FamilyDRecorder(manager, 4) {}

  const char* GetClassName() const override { return "Dev_Yamaha400"; }
  const uint32_t* GetSpeeds() override;
  bool CanLoad() override;
  // Fixation: the third argument, when not 0, keeps the disc open for a
  // further session.
  TWL_RECORDER_WRITES_TRACKS
  int16_t ReadToc(uint16_t form, uint16_t number) override;
  TWL_RECORDER_WRITES_DISC_AT_ONCE

  // The test write of the configuration the last PrepareDAO of the line
  // used, shared by every recorder object of the process.
  static uint8_t TestWriteFlag();
  static void ResetTestWriteFlag();

 protected:
  Dev_Yamaha400(ScsiMan* manager, int16_t speed) : FamilyDRecorder(manager, speed) {}
  // Test write, block size and the medium flags and kind from the
  // MODE SENSE(6) answer in the transfer buffer.
  void ReadSensedConfig(WriteConfig& config);
  // MODE SELECT(6) of `length` bytes of the list in the transfer buffer.
  int16_t SelectList(uint8_t length);
  // The speed code of m_Speed for factors up to `largest`; false when it
  // has none and the record's stays.
  bool SpeedCodeOfFactor(int16_t largest, int16_t& speedCode) const;
  // Page 05h's byte 3 for a session close (multi-session bits by
  // `openNext`), the list sent; then CLOSE TRACK/SESSION unless the
  // configuration was a test write (or `closeInTestWrite`).
  int16_t CloseSession(const WriteConfig& config, bool closeInTestWrite);

  // Page 05h for a track over the drive's answer: write type, and track
  // mode, data block type, session format and block length by the track
  // (`otherBlockLength` for a data mode without its own).
  void PutTrackPage(uint8_t* list, const WriteConfig& current, uint8_t audioFlag, uint16_t mode, uint16_t track,
                    uint32_t otherBlockLength);

  static uint8_t s_TestWriteFlag;
};

class Dev_Yamaha200 : public Dev_Yamaha400 {
 public:
  explicit Dev_Yamaha200(ScsiMan* manager) : Dev_Yamaha400(manager, 2) {}

  const char* GetClassName() const override { return "Dev_Yamaha200"; }
  const uint32_t* GetSpeeds() override;
  int16_t Fixation(uint32_t first, uint32_t second, uint32_t third, uint32_t fourth) override;
};

class Dev_Yamaha4260 : public Dev_Yamaha400 {
 public:
  explicit Dev_Yamaha4260(ScsiMan* manager) : Dev_Yamaha400(manager) {}

  const char* GetClassName() const override { return "Dev_Yamaha4260"; }
  bool CanLoad() override { return true; }
  TWL_RECORDER_BLANKS
  bool BlankTrack() override { return BlankFirstTrack(); }
};

class Dev_Yamaha4416 : public Dev_Yamaha4260 {
 public:
  explicit Dev_Yamaha4416(ScsiMan* manager) : Dev_Yamaha4260(manager) {}

  const char* GetClassName() const override { return "Dev_Yamaha4416"; }
  int16_t ReadCDDA(uint32_t address, uint16_t count, bool subchannel = false) override;
  // Waits for the drive to finish the disc by itself: the disc status
  // polled every 5 seconds, at most the longest drive wait.
  bool EndDAO(const DiscInfo& disc) override;
};

// The Ricoh MP6200 of the Yamaha line: its own page 05h settings, READ
// CD-DA, the free blocks from READ CAPACITY, and a disc at once through
// the vendor track table (EDh) with the lead-in, first pregap and
// lead-out written by the host.
class Dev_RicohMP6200 : public Dev_Yamaha400 {
 public:
  explicit Dev_RicohMP6200(ScsiMan* manager) : Dev_Yamaha400(manager) {}

  const char* GetClassName() const override { return "Dev_RicohMP6200"; }
  const uint32_t* GetSpeeds() override;
  int16_t ReadCDDA(uint32_t address, uint16_t count, bool subchannel = false) override;
  uint32_t GetFreeBlocks() override;
  bool CanLoad() override { return true; }
  bool ReservedFlagC() override { return false; }
  bool CanBlank() override { return true; }
  bool ReservedFlagD() override { return CanBlank(); }
  bool BlankDisc() override;
  bool BlankSession() override;
  bool BlankTrack() override { return BlankFirstTrack(); }
  TWL_RECORDER_KEEPS_CONFIG
  int16_t WriteTrack(uint8_t audioFlag, uint16_t mode, uint16_t track, uint32_t value1, uint32_t value2,
                     uint32_t blocks, uint32_t nextAddress, uint8_t testWrite) override;
  int16_t Fixation(uint32_t first, uint32_t second, uint32_t third, uint32_t fourth) override;
  TWL_RECORDER_WRITES_DISC_AT_ONCE

  uint32_t GetLeadOutLength() const { return m_LeadOutLength; }

 private:
  bool SendTrackTable(const DiscInfo& disc);

  uint32_t m_LeadOutLength = 0;
};
