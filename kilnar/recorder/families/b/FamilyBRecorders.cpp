// Drive family B: the configuration, the per-track write parameters, the
// writes and the closing of a session, in the forms the members choose.
#include "kilnar/recorder/families/b/FamilyBRecorders.h"

#include <cstring>

#include "kilnar/recorder/device/SharedDriveOperations.h"
#include "kilnar/recorder/messages/DebugTrace.h"
#include "kilnar/recorder/transport/ByteOrder.h"

namespace {

constexpr uint8_t kFamilyBWriteParametersPage = 0x05;
constexpr uint32_t kFamilyBHeaderLength = 8;
// 8 header bytes, the 2 bytes of page code and length, and the 50 bytes that the length 0x32
// announces.
constexpr uint32_t kListFromZero = 60;
// 8 header bytes and 56 bytes of the reported page.
constexpr uint32_t kListFromDrive = 64;
constexpr uint32_t kDrivePageBytes = kListFromDrive - kFamilyBHeaderLength;
constexpr uint32_t kClearedList = 256;
constexpr uint16_t kFamilyBAudioPause = 150;
constexpr uint8_t kFamilyBAudioFlag = 4;
constexpr uint32_t kFamilyBFirstReadyPause = 5;
constexpr uint32_t kFamilyBLastReadyPause = 20;
// The product name starts at inquiry byte 16, so this is its seventh character.
constexpr uint8_t kProductLetterByte = 22;

uint8_t FamilyBWriteTypeOf(bool testWrite) { return testWrite ? 0x11 : 0x01; }
uint8_t NextSessionByte(uint32_t openNext) { return openNext != 0 ? 0xC0 : 0x00; }

// CLOSE TRACK/SESSION of the session, then the long wait for the drive.
int16_t CloseSessionAndWait(ScsiDrive& drive, uint8_t track, int cdbLength, bool wait) {
  // Twelve bytes serve both command lengths, as the last two are 0. The 0x02 selects the session
  // close.
  const uint8_t cdb[12] = {0x5B, 0, 0x02, 0, 0, track};
  const int16_t status = drive.ExecCommand(cdbLength, cdb, 0, kNoData);
  if (status != 0) return status;
  if (wait && !WaitUntilReady(drive, kFamilyBLastReadyPause)) return -1;
  return 0;
}

}  // namespace

FamilyBRecorder::FamilyBRecorder(ScsiMan* manager, const FamilyBMember& member)
    : Dev_ATAPIRecorder(manager), m_Member(member) {}

const uint32_t* FamilyBRecorder::GetSpeeds() {
  return SpeedsOrBuiltIn(*this, m_Member.speeds);
}

// Members without the letter rule can always load; for the others only a lower-case t counts.
bool FamilyBRecorder::CanLoad() {
  if (!m_Member.canLoadByLetter) return true;
  return GetInquiryData()[kProductLetterByte] == 't';
}

bool FamilyBRecorder::BlankDisc() {
  if (m_Member.blanking == FamilyBMember::Blanking::Shared) return ::BlankDisc(*this);
  return ScsiDevice::BlankDisc();
}

bool FamilyBRecorder::BlankSession() {
  switch (m_Member.blanking) {
    case FamilyBMember::Blanking::Shared: return ::BlankSession(*this);
    case FamilyBMember::Blanking::NotSupported: return ScsiDevice::BlankSession();
    // The remaining choice, SessionRefused, fails at once.
    default: return false;
  }
}

// Turns a speed code into the factor for SetSpeed. Codes 0 and 1 give 2, code 2 gives 4, 8 and
// even codes from 10 to 40 give themselves, and everything else gives 6, so 12 stays 12 while 7
// becomes 6. The exceptions of S3 and S2 must come first, or the general rules would catch their
// codes.
uint16_t FamilyBRecorder::SpeedFactorOf(int16_t code) const {
  using S = FamilyBMember::SetConfigForm;
  if (code == 0 && m_Member.setConfig == S::S3) return 1;
  if ((code == 14 || code == 16) && m_Member.setConfig == S::S2) return 6;
  if (code == 0 || code == 1) return 2;
  if (code == 2) return 4;
  if (code == 8 || (code >= 10 && code <= 40 && code % 2 == 0)) return static_cast<uint16_t>(code);
  return 6;
}

bool FamilyBRecorder::FromDrivePage() const { return m_Member.setConfig == FamilyBMember::SetConfigForm::S5; }

// Returns the page's place behind the header, ready for the caller to change, or null when the
// drive was asked and reports no page. A list from zeros cannot fail. The caller must pass the
// same fromDrive to SelectParameters, since it decides the length sent.
uint8_t* FamilyBRecorder::StartParameterList(bool fromDrive) {
  uint8_t* list = GetTransferBuffer();
  uint8_t* page = list + kFamilyBHeaderLength;
  if (!fromDrive) {
    std::memset(list, 0, kClearedList);
    page[0] = kFamilyBWriteParametersPage;
    page[1] = 0x32;
    return page;
  }
  const uint8_t* reported = ModeSense(kFamilyBWriteParametersPage);
  if (!reported) return nullptr;
  // The page lies in the transfer buffer the list is built in.
  uint8_t copy[kDrivePageBytes];
  std::memcpy(copy, reported, kDrivePageBytes);
  // The header of the drive's answer is replaced by zeros while the page is put back behind it.
  std::memset(list, 0, kFamilyBHeaderLength);
  std::memcpy(page, copy, kDrivePageBytes);
  return page;
}

int16_t FamilyBRecorder::SelectParameters(bool savePages, bool fromDrive) {
  const uint32_t length = fromDrive ? kListFromDrive : kListFromZero;
  // 0x10 says that the page follows the standard format; 0x02 on top asks the drive to save it.
  uint8_t cdb[12] = {0x55, static_cast<uint8_t>(savePages ? 0x12 : 0x10)};
  SetBigEndian16(cdb + 7, static_cast<uint16_t>(length));
  return ExecCommand(12, cdb, length, kDataOut);
}

int16_t FamilyBRecorder::SetConfig(const WriteConfig& config, uint16_t) {
  using S = FamilyBMember::SetConfigForm;
  m_BlockSize = config.blockSize;
  const uint16_t factor = SpeedFactorOf(config.speedCode);
  // Recorded before the speed is set, so the field holds the factor even when SetSpeed fails.
  if (m_Member.setConfig == S::S4) m_DaoSpeed = factor;
  if (!SetSpeed(factor)) return -1;
  const bool fromDrive = FromDrivePage();
  uint8_t* page = StartParameterList(fromDrive);
  if (!page) return -1;
  page[2] = FamilyBWriteTypeOf(config.testWrite != 0);
  // A page from the drive keeps its own audio pause; one from zeros needs it filled in.
  if (!fromDrive) {
    SetBigEndian16(page + 14, kFamilyBAudioPause);
    DebugTrace("%s :: SetConfig sizeof( atapi_set_mode): %d\n", m_Member.className, kListFromZero);
  }
  return SelectParameters(m_Member.setConfig == S::S4, fromDrive);
}

// Describes the next track to the drive. The test-write choice is read back first, because
// GetConfig uses the transfer buffer in which the list is then built. T3 starts from the drive's
// page, T2 saves the page, and T1 does neither.
int16_t FamilyBRecorder::WriteTrack(uint8_t audioFlag, uint16_t mode, uint16_t track, uint32_t, uint32_t, uint32_t,
                                    uint32_t, uint8_t) {
  using T = FamilyBMember::WriteTrackForm;
  WriteConfig config;
  if (GetConfig(0, config) != 0) return m_Status;
  const bool fromDrive = m_Member.writeTrack == T::T3;
  uint8_t* page = StartParameterList(fromDrive);
  if (!page) return -1;
  page[2] = FamilyBWriteTypeOf(config.testWrite != 0);
  // Bytes 10 to 13 hold the packet size. Clearing them matters for a page from the drive, where
  // they may be set.
  std::memset(page + 10, 0, 4);
  SetBigEndian16(page + 14, kFamilyBAudioPause);
  // Changes the low four bits only, so that the upper half of a reported byte 4 survives; 0x08
  // over 0x35 gives 0x38.
  const auto setBlockType = [&](uint8_t type) { page[4] = static_cast<uint8_t>((page[4] & 0xF0) | type); };
  if (audioFlag == kFamilyBAudioFlag) {
    setBlockType(0x00);
    // Audio leaves the next-session bits clear here, whereas the data modes set them along with
    // the data bit: 0xC0 + 0x04 = 0xC4.
    page[3] = 0x00;
    if (track == 1) page[8] = 0x00;
  } else if (mode == 1) {
    setBlockType(0x08);
    page[3] = 0xC4;
    page[8] = 0x00;
  } else if (mode == 2) {
    setBlockType(0x0A);
    page[3] = 0xC4;
    page[8] = 0x20;
  } else if (mode == 3) {
    setBlockType(0x0C);
    page[3] = 0xC4;
    // A later track sends the session format the list started with.
    if (track == 1) page[8] = 0x20;
  }
  return SelectParameters(m_Member.writeTrack == T::T2, fromDrive);
}

int16_t FamilyBRecorder::Write_1(uint32_t address, uint16_t count, bool, uint16_t blockSize) {
  uint8_t cdb[12] = {0xAA};
  SetBigEndian32(cdb + 2, address);
  SetBigEndian32(cdb + 6, count);
  if (m_Member.writeTraced)
    DebugTrace("%s :: Write_1(%li,%d)", m_Member.className, static_cast<long>(static_cast<int32_t>(address)), count);
  const uint32_t length = uint32_t{count} * blockSize;
  // W1 reports a busy drive as a failure, while the other forms go through the repeating call.
  if (m_Member.write == FamilyBMember::WriteForm::W1) return ExecCommand(12, cdb, length, kDataOut);
  // W3 reports what the drive answered too: a failed write taken for a
  // written one would leave a disc without its blocks.
  return RepeatWhileLongWrite(*this, 12, cdb, length);
}

int16_t FamilyBRecorder::CloseAndWait(bool wait, uint8_t track, int cdbLength) {
  return CloseSessionAndWait(*this, track, cdbLength, wait);
}

// Changes no write parameters: openNext appears only in the trace. Waits for the drive before the
// close and again after it, and gives -1 when either wait fails.
int16_t FixationAfterReady(ScsiDrive& drive, const char* className, uint32_t openNext, uint32_t track) {
  DebugTrace("%s :: Fixation(c,c,%d,%d)", className, static_cast<signed char>(openNext), track);
  if (!WaitUntilReady(drive, kFamilyBFirstReadyPause)) return -1;
  return CloseSessionAndWait(drive, static_cast<uint8_t>(track), 10, true);
}

int16_t FixationByPageFromZero(ScsiDevice& device, uint32_t openNext) {
  WriteConfig config;
  // Must precede the clearing below, as the test-write choice comes from the drive through the
  // same buffer.
  const int16_t read = device.GetConfig(0, config);
  if (read != 0) return read;
  uint8_t* list = device.GetTransferBuffer();
  std::memset(list, 0, kClearedList);
  uint8_t* page = list + kFamilyBHeaderLength;
  page[0] = kFamilyBWriteParametersPage;
  page[1] = 0x32;
  page[2] = FamilyBWriteTypeOf(config.testWrite != 0);
  // Whether another session may follow has to be known to the drive before the close, so the page
  // is selected first.
  page[3] = NextSessionByte(openNext);
  uint8_t cdb[12] = {0x55, 0x10};
  SetBigEndian16(cdb + 7, kListFromZero);
  const int16_t selected = device.ExecCommand(12, cdb, kListFromZero, kDataOut);
  if (selected != 0) return selected;
  // A test write leaves the session open; nothing was written to close.
  if (config.testWrite) return 0;
  return CloseSessionAndWait(device, 0, 12, true);
}

// F5, F1 and F2 have routines of their own; F3 and F4 share the steps below: set the write type
// and next-session bits, select the page, then close. F3 edits the drive's page and waits at the
// end, F4 starts from zeros and does not wait.
int16_t FamilyBRecorder::Fixation(uint32_t first, uint32_t second, uint32_t third, uint32_t fourth) {
  using F = FamilyBMember::FixationForm;
  if (m_Member.fixation == F::F5) return Dev_ATAPIRecorder::Fixation(first, second, third, fourth);
  if (m_Member.fixation == F::F1) return FixationAfterReady(*this, m_Member.className, third, fourth);
  if (m_Member.fixation == F::F2) return FixationByPageFromZero(*this, third);
  WriteConfig config;
  if (GetConfig(0, config) != 0) return m_Status;
  const bool fromDrive = m_Member.fixation == F::F3;
  uint8_t* page = StartParameterList(fromDrive);
  if (!page) return -1;
  page[2] = FamilyBWriteTypeOf(config.testWrite != 0);
  if (fromDrive)
    page[3] = third != 0 ? static_cast<uint8_t>(page[3] | 0xC0) : static_cast<uint8_t>(page[3] & 0x0F);
  else
    page[3] = NextSessionByte(third);
  if (SelectParameters(false, fromDrive) != 0) return m_Status;
  // A test write leaves the session open; nothing was written to close.
  if (config.testWrite) return 0;
  // Track number 0 goes along, since the command closes the session and not a single track.
  return CloseAndWait(m_Member.fixation != F::F4, 0, 12);
}
