// The Sony line of drive family F: every setting read and sent as the
// drive's whole 152-byte mode data, a track opened with F5h after its
// number, data type and block size went into that data, written with E1h
// and ended with F0h, the session closed with F1h.
#include <windows.h>

#include <cstring>

#include "kilnar/recorder/device/SharedDriveOperations.h"
#include "kilnar/recorder/device/VendorModeData6.h"
#include "kilnar/recorder/disc/CdAddress.h"
#include "kilnar/recorder/families/f/FamilyFRecorders.h"
#include "kilnar/recorder/messages/DebugTrace.h"
#include "kilnar/recorder/time/SleepSeconds.h"
#include "kilnar/recorder/transport/ByteOrder.h"
#include "kilnar/recorder/transport/ScsiCodes.h"

namespace {

// The length has to reach past the speed byte at 150, the highest offset used below.
constexpr uint8_t kSonyModeDataLength = 152;
constexpr uint8_t kCapacityPageLength = 44;
constexpr int32_t kLargestSonyCapacity = 400000;
constexpr uint32_t kSonyFixationPollSeconds = 20;
constexpr uint8_t kSonyAudioFlag = 4;

// Offsets into the mode data.
constexpr size_t kTestWriteByte = 75;
// The offsets count from the start of the whole answer, header and block descriptor included, so
// they hold only for a sense of all pages (3Fh).
constexpr size_t kStateByte = 96;
constexpr size_t kNextTrackByte = 98;
constexpr size_t kDriveByte99 = 99;
constexpr size_t kTrackByte = 115;
constexpr size_t kDataTypeByte = 116;
constexpr size_t kDataTypeFollower = 117;
constexpr size_t kNextAddress = 124;
constexpr size_t kSpeedByte = 150;

// Where the line keeps the mode data's bytes in WriteConfig::further.
constexpr size_t kNextAddressField = 1;
constexpr size_t kTrackField = 5;
constexpr size_t kDrive99Field = 11;
constexpr size_t kDataTypeField = 12;

const uint32_t kSpeeds920[] = {1, 2, 4, 0};
const uint32_t kSpeeds926[] = {1, 2, 4, 6, 0};

// The top two bits of the byte, 0 to 3: 0x80 gives 2, the state in which PutSettings leaves the
// data type alone, and 0xC0 gives 3, which clears the first medium flag in GetConfig.
uint8_t StateBits(const uint8_t* data) { return static_cast<uint8_t>(data[kStateByte] >> 6); }

// The data type and block size of a track's kind and mode; false leaves both.
bool TrackDataType(uint8_t audioFlag, uint16_t mode, uint8_t& type, uint16_t& blockSize) {
  // The audio flag wins over the mode, which is not looked at for an audio track.
  if (audioFlag == kSonyAudioFlag) {
    type = 0x00;
    blockSize = 2352;
    return true;
  }
  switch (mode) {
    case 1: type = 0x10; blockSize = 2048; return true;
    case 2: type = 0x11; blockSize = 2048; return true;
    case 3: type = 0x12; blockSize = 2324; return true;
    default: return false;
  }
}

// The line's process-wide track numbering.
uint8_t sonyTrackCounter = 1;
// Starts as test write, so tracks are numbered 1 until Dev_Sony948S::SetConfig has stored a real
// setting.
uint8_t sonyTestWrite = 1;

}  // namespace

const uint32_t* Dev_Sony920::GetSpeeds() { return SpeedsOrBuiltIn(*this, kSpeeds920); }

int16_t Dev_Sony920::ReadCDDA(uint32_t address, uint16_t count, bool) {
  DebugTrace("ReadCDDA( 0xD8, %li, %li )", static_cast<long>(address), static_cast<long>(count));
  return ::ReadCDDA(*this, address, count);
}

// Besides filling the record, this leaves the drive's full answer in the transfer buffer. The
// SetConfig methods depend on that: they change a few bytes of the answer and send it all back.
int16_t Dev_Sony920::GetConfig(int, WriteConfig& config) {
  if (const int16_t status = vendor_mode6::Sense(*this, 0x3F, kSonyModeDataLength); status != 0) return status;
  const uint8_t* data = GetTransferBuffer();
  switch (data[kSpeedByte]) {
    case 0x01: config.speedCode = 1; break;
    case 0x03: config.speedCode = 2; break;
    case 0xFF: config.speedCode = 6; break;
    default: config.speedCode = 0; break;
  }
  config.testWrite = (data[kTestWriteByte] >> 1) & 1;
  config.blockSize = static_cast<uint16_t>(GetBigEndian24(data + 9));
  config.mediumFlags[0] = StateBits(data) == 3 ? 0 : 1;
  config.mediumFlags[1] = data[82] == 0x80 ? 1 : 0;
  config.mediumFlags[2] = config.mediumFlags[3] = 1;
  config.mediumKind = static_cast<int8_t>(data[83]);
  // Raw copies of the drive's bytes. FirstWriteAdress takes the address from fields 1 to 4, and
  // the SetConfig methods put fields 5, 11 and 12 back into the mode data, so these positions must
  // stay in step with the constants above.
  uint8_t* vendor = config.further;
  std::memcpy(vendor + kNextAddressField, data + kNextAddress, 4);
  vendor[kTrackField] = data[kTrackByte];
  vendor[6] = data[82];
  vendor[7] = data[83];
  vendor[8] = static_cast<uint8_t>(vendor_mode6::MediumKind(StateBits(data)));
  vendor[9] = data[kDataTypeFollower];
  vendor[10] = data[84];
  vendor[kDrive99Field] = data[kDriveByte99];
  vendor[kDataTypeField] = data[kDataTypeByte];
  config.pauseLength = 2;
  return 0;
}

// Changes only the bytes it knows in an answer already in the buffer; the rest goes back as the
// drive gave it. One call carries either the track number (flag not 0) or the data type (flag 0),
// which is why PrepareTrack needs two.
void Dev_Sony920::PutSettings(uint8_t* data, const WriteConfig& config, uint16_t flag) {
  data[0] = 0;
  data[kSpeedByte] = config.speedCode == 0 ? 0x00 : config.speedCode == 1 ? 0x01 : 0x03;
  // Only bit 1 belongs to test write: 0x05 becomes 0x07 with it on, and 0x07 becomes 0x05 with it
  // off.
  data[kTestWriteByte] = static_cast<uint8_t>((data[kTestWriteByte] & ~0x02) | (config.testWrite ? 0x02 : 0));
  if (flag != 0) {
    data[kNextTrackByte] = config.further[kTrackField];
  } else if (StateBits(data) != 2) {
    data[kDriveByte99] = config.further[kDrive99Field];
    data[kDataTypeByte] = config.further[kDataTypeField];
    data[kDataTypeFollower] = 0;
  }
  // Clears the density code, block count and reserved byte of the block descriptor, whose block
  // length follows at bytes 9 to 11.
  std::memset(data + 4, 0, 5);
  SetBigEndian24(data + 9, config.blockSize);
}

int16_t Dev_Sony920::SelectModeData() { return vendor_mode6::Select(*this, kPageFormat, kSonyModeDataLength); }

int16_t Dev_Sony920::SetConfig(const WriteConfig& config, uint16_t flag) {
  WriteConfig sensed;
  if (const int16_t status = GetConfig(0, sensed); status != 0) return status;
  PutSettings(GetTransferBuffer(), config, flag);
  return SelectModeData();
}

int32_t Dev_Sony920::FirstWriteAdress(int, int, int, int) {
  WriteConfig sensed;
  if (GetConfig(0, sensed) != 0) return -1;
  return static_cast<int32_t>(GetBigEndian32(sensed.further + kNextAddressField));
}

uint32_t Dev_Sony920::GetFreeBlocks() {
  // The address is asked first and kept as a number, because the sense of page 22h below puts its
  // own answer into the same buffer.
  const int32_t next = FirstWriteAdress(0, 0, 0, 0);
  if (next == -1) return 0;
  if (vendor_mode6::Sense(*this, 0x22, kCapacityPageLength) != 0) return 0;
  const uint8_t* page = GetTransferBuffer();
  for (int i = 24; i < 28; ++i) DebugTrace("%d: %02x\n", i, page[i]);
  int32_t capacity = Msf(page[25], page[26], page[27]).ToLba();
  // A capacity outside 0 to 400000 is taken as none, so the result is 0 free blocks. With a
  // capacity of 300000 and a next address of 100000 it is 200000.
  if (capacity < 0 || capacity > kLargestSonyCapacity) capacity = 0;
  return capacity > next ? static_cast<uint32_t>(capacity - next) : 0;
}

// Two rounds of read and send. For track 3 in mode 1 the first puts 3 into byte 98; the second
// reads the drive's data afresh and sends type 0x10 with 2048-byte blocks. A mode TrackDataType
// does not know keeps the sensed type and size. SetConfig is virtual, so derived classes send
// through their own version.
int16_t Dev_Sony920::PrepareTrack(uint8_t audioFlag, uint16_t mode, uint16_t track) {
  WriteConfig record;
  if (const int16_t status = GetConfig(0, record); status != 0) return status;
  SetTrackByte(record, static_cast<uint8_t>(track));
  if (const int16_t status = SetConfig(record, 1); status != 0) return status;
  if (const int16_t status = GetConfig(0, record); status != 0) return status;
  uint8_t type = 0;
  uint16_t blockSize = 0;
  if (TrackDataType(audioFlag, mode, type, blockSize)) {
    record.further[kDataTypeField] = type;
    record.blockSize = blockSize;
  }
  return SetConfig(record, 0);
}

int16_t Dev_Sony920::SendTrackOpen(uint8_t number) {
  uint8_t cdb[10] = {0xF5};
  cdb[5] = number;
  return ExecCommand(10, cdb, 0, kNoData);
}

int16_t Dev_Sony920::WriteTrack(uint8_t audioFlag, uint16_t mode, uint16_t track, uint32_t, uint32_t, uint32_t,
                                uint32_t, uint8_t) {
  if (const int16_t status = PrepareTrack(audioFlag, mode, track); status != 0) return status;
  return SendTrackOpen(static_cast<uint8_t>(track));
}

int16_t Dev_Sony920::Write_1(uint32_t, uint16_t count, bool, uint16_t blockSize) {
  // A byte count, no address: the drive writes on where it is.
  const uint32_t bytes = uint32_t{count} * blockSize;
  uint8_t cdb[10] = {0xE1};
  // The byte count has a 24-bit field: 20 blocks of 2352 bytes are 47040, sent as 00 B7 C0.
  SetBigEndian24(cdb + 1, bytes);
  return ExecCommand(10, cdb, bytes, kDataOut);
}

int16_t Dev_Sony920::FlushCache(int, int, uint16_t mode, uint32_t, uint8_t, uint8_t) {
  uint8_t cdb[10] = {0xF0};
  cdb[5] = static_cast<uint8_t>(mode);
  return ExecCommand(10, cdb, 0, kNoData);
}

int16_t Dev_Sony920::SendSessionClose(uint32_t first, uint32_t third) {
  uint8_t cdb[10] = {0xF1};
  cdb[2] = static_cast<uint8_t>(first);
  cdb[8] = third != 0 ? 1 : 0;
  if (ExecCommand(10, cdb, 0, kNoData) != 0) return m_Status;
  // Only a first argument of exactly 1 waits for the drive; if it does not become ready in time
  // the result is -1 even though F1h was accepted.
  if (first == 1 && !ReadyOrWaitUntilReady(*this, kSonyFixationPollSeconds)) return -1;
  return 0;
}

int16_t Dev_Sony920::Fixation(uint32_t first, uint32_t, uint32_t third, uint32_t) {
  return SendSessionClose(first, third);
}

int16_t Dev_Sony920::VendorCommandF6(uint8_t value) {
  const uint8_t cdb[6] = {0xF6, 0, 0, 0, 0, value};
  return ExecCommand(6, cdb, 0, kNoData);
}

const uint32_t* Dev_Sony926::GetSpeeds() { return kSpeeds926; }

int16_t Dev_Sony926::SetConfig(const WriteConfig& config, uint16_t flag) {
  WriteConfig sensed;
  if (const int16_t status = GetConfig(0, sensed); status != 0) return status;
  uint8_t* data = GetTransferBuffer();
  data[0] = data[1] = data[2] = 0;
  data[3] = 0x08;
  switch (config.speedCode) {
    case 0: data[kSpeedByte] = 0x00; break;
    case 1: data[kSpeedByte] = 0x01; break;
    case 6: data[kSpeedByte] = 0xFF; break;
    default: data[kSpeedByte] = 0x03; break;
  }
  data[kTestWriteByte] = static_cast<uint8_t>((data[kTestWriteByte] & ~0x02) | (config.testWrite ? 0x02 : 0));
  if (flag != 0) {
    data[kNextTrackByte] = config.further[kTrackField];
  } else if (static_cast<int8_t>(config.further[kTrackField]) >= static_cast<int8_t>(data[85])) {
    data[kDataTypeFollower] = 0;
    data[kDataTypeByte] = config.further[kDataTypeField];
  }
  std::memset(data + 4, 0, 5);
  SetBigEndian24(data + 9, config.blockSize);
  return SelectModeData();
}

// The counter and the flag belong to the whole process, so creating another object also restarts
// the numbering for those that exist.
Dev_Sony948S::Dev_Sony948S(ScsiMan* manager) : Dev_Sony920(manager) { ResetSharedState(); }

uint8_t Dev_Sony948S::TrackCounter() { return sonyTrackCounter; }

uint8_t Dev_Sony948S::TestWriteFlag() { return sonyTestWrite; }

void Dev_Sony948S::ResetSharedState() { sonyTrackCounter = sonyTestWrite = 1; }

const uint32_t* Dev_Sony948S::GetSpeeds() { return SpeedsOrBuiltIn(*this, kSpeeds920); }

int16_t Dev_Sony948S::GetConfig(int ignored, WriteConfig& config) {
  const int16_t status = Dev_Sony920::GetConfig(ignored, config);
  DebugTrace("Dev_Sony948S :: GetConfig1 retval: %d", status);
  return status;
}

int16_t Dev_Sony948S::SetConfig(const WriteConfig& config, uint16_t flag) {
  // The GetConfig call in the trace's arguments is what loads the buffer PutSettings changes; it
  // must stay even if the trace goes.
  WriteConfig sensed;
  // The drive's answer may fail and the settings still go out over what
  // the buffer holds.
  DebugTrace("Dev_Sony948S :: SetConfig1 retval: %d", GetConfig(0, sensed));
  // Stored before the drive has accepted the settings. WriteTrack, FlushCache and Fixation all go
  // by this value, not by their own arguments.
  sonyTestWrite = config.testWrite;
  PutSettings(GetTransferBuffer(), config, flag);
  const int16_t status = SelectModeData();
  DebugTrace("Dev_Sony948S :: SetConfig2 retval: %d", status);
  return status;
}

int32_t Dev_Sony948S::FirstWriteAdress(int first, int second, int third, int fourth) {
  DebugTrace("Dev_Sony948S :: FirstWriteAdress1 \n");
  const int32_t address = Dev_Sony920::FirstWriteAdress(first, second, third, fourth);
  // A failed read gives address 0 here, where the base class gives -1, so the inherited
  // GetFreeBlocks goes on to ask for the capacity.
  return address < 0 ? 0 : address;
}

int16_t Dev_Sony948S::WriteTrack(uint8_t audioFlag, uint16_t mode, uint16_t track, uint32_t, uint32_t, uint32_t,
                                 uint32_t, uint8_t) {
  // This drive takes its settings as they come: what the steps before the
  // track's opening answer does not stop it.
  Rezero();
  PrepareTrack(audioFlag, mode, track);
  // Checked after PrepareTrack, whose SetConfig calls refresh the flag from the drive's own data.
  // The track opens under the shared counter, while the caller's number goes only into the mode
  // data.
  if (sonyTestWrite != 0) sonyTrackCounter = 1;
  return SendTrackOpen(sonyTrackCounter);
}

int16_t Dev_Sony948S::FlushCache(int, int, uint16_t, uint32_t, uint8_t, uint8_t) {
  if (sonyTestWrite != 0) {
    sonyTrackCounter = 1;
    Rezero();
  } else {
    uint8_t cdb[10] = {0xF0};
    // The counter moves on before the drive's answer is known: after track 1 is ended with F0h the
    // next one opens as 2, and a refused F0h does not take the step back.
    cdb[5] = sonyTrackCounter++;
    // A track the drive did not end is not waited for as if it had.
    if (ExecCommand(10, cdb, 0, kNoData) != 0) return m_Status;
  }
  // Ten seconds pass before the first readiness check, in test write as well, and the calling
  // thread is held for that time.
  Sleep(10000);
  return WaitUntilReady(*this, kSonyFixationPollSeconds) ? 0 : -1;
}

int16_t Dev_Sony948S::Fixation(uint32_t first, uint32_t, uint32_t third, uint32_t) {
  int16_t status = 0;
  if (sonyTestWrite == 0) status = SendSessionClose(first, third);
  // Numbering restarts at 1 for the next session, even when the close failed or was left out for
  // test write.
  sonyTrackCounter = 1;
  return status;
}
