/*
 * Sends command blocks to one ASPI target and turns failures into sense bytes and a readable text.
 * Open creates the target and ends in Identify; without a target, commands are refused with a
 * text. ExecCommand waits for the outcome, while StartCommand only sets a command going and Poll
 * fetches its result later. Both ways share one transfer buffer, sense area and error text, so a
 * caller must take what it needs before the next command.
 */
#include "kilnar/recorder/transport/ScsiDrive.h"

#include <cstdio>
#include <cstring>

#include "kilnar/recorder/identification/DriveIdentification.h"
#include "kilnar/recorder/messages/DebugTrace.h"
#include "kilnar/recorder/messages/IniFile.h"
#include "kilnar/recorder/transport/ScsiCodes.h"
#include "kilnar/recorder/transport/SenseKeyNames.h"

namespace {

constexpr size_t kDriveErrorTextSize = 256;
// A unit attention is reported once per event; a command that meets one
// goes out again this many times before it counts as good.
constexpr int kUnitAttentionResends = 3;

// The low four bits of byte 2 hold the key and the upper ones are flags: 0x26 gives 6, a unit
// attention.
uint8_t SenseKeyOf(const uint8_t* sense) { return sense[2] & 0x0F; }

}  // namespace

ScsiDrive::ScsiDrive(ScsiMan* manager) : m_Manager(manager) { m_TransferBuffer.Allocate(kTransferBufferSize); }

ScsiDrive::~ScsiDrive() { CloseTarget(); }

const char* ScsiDrive::GetErrorText() { return m_ErrorText.c_str(); }

void ScsiDrive::SetErrorText(const std::string& text) { m_ErrorText = text.substr(0, kDriveErrorTextSize - 1); }

const char* ScsiDrive::GetName() {
  if (!m_ModelName.empty()) return m_ModelName.c_str();
  // Without a model name the raw INQUIRY text from byte 8 on is used; 44 - 8 = 36 bytes fit m_Name
  // with its terminator.
  std::memcpy(m_Name, m_Inquiry + 8, kInquirySize - 8);
  m_Name[kInquirySize - 8] = '\0';
  return m_Name;
}

void ScsiDrive::ClearSense() { std::memset(m_Sense, 0, sizeof m_Sense); }

bool ScsiDrive::Open(uint16_t hostAdapter, uint16_t target) {
  CloseTarget();
  m_AspiTarget = std::make_unique<AspiTarget>(hostAdapter, target, 0);
  uint16_t maxTargets = 0;
  m_AspiTarget->HostAdapterInquiry(maxTargets);
  const int16_t deviceType = m_AspiTarget->GetDeviceType();
  if (deviceType == -1) {
    SetErrorText(GetAspiErrorText());
    return false;
  }
  m_HostAdapter = hostAdapter;
  m_Target = target;
  // Kept from the ASPI query so that the device type is known even if INQUIRY fails; a successful
  // Identify overwrites it.
  m_Inquiry[0] = static_cast<uint8_t>(deviceType);
  return Identify();
}

int ScsiDrive::CloseTarget() {
  m_AspiTarget.reset();
  return 0;
}

int ScsiDrive::GroupOf(int cdbLength) {
  switch (cdbLength) {
    case 6: return 0;
    case 10: return 1;
    case 12: return 2;
    default: return -1;
  }
}

void ScsiDrive::SetFailureText(uint8_t opcode) {
  char text[kDriveErrorTextSize];
  // Shows the opcode and sense bytes 12 and 13. Key 5 on opcode 0x2A with 24 00 reads "Illegal
  // Request! (support info: 2a, 24, 00 )".
  std::snprintf(text, sizeof text, "%s! (support info: %02x, %02x, %02x )", SenseKeyName(SenseKeyOf(m_Sense)), opcode,
                m_Sense[12], m_Sense[13]);
  SetErrorText(text);
}

int16_t ScsiDrive::SendOnce(int group, uint8_t flags, uint32_t dataLength, const uint8_t* cdb) {
  // A short answer leaves zeros, never the bytes of an earlier command.
  if (flags == ASPI_DATA_IN) std::memset(m_TransferBuffer.Data(), 0, dataLength);
  m_Status = 0;
  if (m_AspiTarget->ExecScsiCmd(group, flags, dataLength, m_TransferBuffer.Data(), cdb)) return 0;
  m_Status = -1;
  // Sense is fetched only on failure, so callers clear m_Sense beforehand to keep old bytes from
  // being taken for this command's.
  m_AspiTarget->GetSense(m_Sense);
  return -1;
}

bool ScsiDrive::PrepareCommand(int cdbLength, uint32_t dataLength, int& group) {
  ClearSense();
  m_DataLength = dataLength;
  group = GroupOf(cdbLength);
  if (group < 0) {
    SetErrorText("Wrong SCSI-Command");
    m_Status = -1;
    return false;
  }
  // Exactly 310000 bytes pass and 310001 are refused. The check must precede sending, which zeroes
  // dataLength bytes of the buffer for reads. A missing buffer is reported with size 0.
  if (!m_TransferBuffer || dataLength > kTransferBufferSize) {
    char text[kDriveErrorTextSize];
    std::snprintf(text, sizeof text, "The data length %lu exceeds the transfer buffer of %lu bytes",
                  static_cast<unsigned long>(dataLength),
                  static_cast<unsigned long>(m_TransferBuffer ? kTransferBufferSize : 0));
    SetErrorText(text);
    m_Status = -1;
    return false;
  }
  return true;
}

uint8_t ScsiDrive::FlagsOf(int direction) {
  return direction == kDataIn ? ASPI_DATA_IN : direction == kDataOut ? ASPI_DATA_OUT : 0;
}

int16_t ScsiDrive::ExecCommand(int cdbLength, const uint8_t* cdb, uint32_t dataLength, int direction) {
  // In no-wait mode 0 means only that the command was started; its outcome comes from Poll.
  if (m_NoWait) return StartCommand(cdbLength, cdb, dataLength, direction) ? 0 : -1;
  if (!m_AspiTarget) {
    SetErrorText("Not allocated");
    return -1;
  }
  int group = 0;
  if (!PrepareCommand(cdbLength, dataLength, group)) return -1;
  const uint8_t flags = FlagsOf(direction);
  int16_t status = SendOnce(group, flags, dataLength, cdb);
  // One send plus up to three resends makes four attempts; any other sense key ends the loop at
  // once.
  for (int resend = 0; status != 0 && SenseKeyOf(m_Sense) == kUnitAttention && resend < kUnitAttentionResends;
       ++resend) {
    ClearSense();
    status = SendOnce(group, flags, dataLength, cdb);
  }
  if (status == 0) return 0;
  // A unit attention that outlasts the resends returns 0, but m_Sense still holds it for
  // GetSenseData.
  if (SenseKeyOf(m_Sense) == kUnitAttention) return m_Status = 0;
  SetFailureText(cdb[0]);
  DebugTrace("%s", m_ErrorText.c_str());
  return -1;
}

bool ScsiDrive::StartCommand(int cdbLength, const uint8_t* cdb, uint32_t dataLength, int direction) {
  // The no-wait request covers one command and is used up even if that command is refused below.
  m_NoWait = false;
  if (!m_AspiTarget) {
    SetErrorText("Not allocated");
    return false;
  }
  std::memset(m_CdbCopy, 0, sizeof m_CdbCopy);
  // Poll needs the opcode after the caller's block may be gone. A length GroupOf rejects, such as
  // 16, copies one byte, so the 12-byte array is not overrun.
  std::memcpy(m_CdbCopy, cdb, GroupOf(cdbLength) < 0 ? 1 : static_cast<size_t>(cdbLength));
  int group = 0;
  if (!PrepareCommand(cdbLength, dataLength, group)) return false;
  const uint8_t flags = FlagsOf(direction);
  if (flags == ASPI_DATA_IN) std::memset(m_TransferBuffer.Data(), 0, dataLength);
  m_Status = 0;
  // The running command keeps using the transfer buffer after this returns. Unlike ExecCommand, a
  // unit attention here is a failure and is not resent.
  if (m_AspiTarget->StartScsiCmd(group, flags, dataLength, m_TransferBuffer.Data(), cdb)) return true;
  m_Status = -1;
  m_AspiTarget->GetSense(m_Sense);
  SetFailureText(cdb[0]);
  return false;
}

int16_t ScsiDrive::Poll() {
  m_Status = -1;
  if (!m_AspiTarget) {
    SetErrorText("Not allocated");
    return -1;
  }
  const int16_t polled = m_AspiTarget->PollRequest();
  // Both values pass through unchanged with a good status; only -1 has sense data to explain it.
  if (polled == 1 || polled == 0) {
    m_Status = 0;
    return polled;
  }
  if (polled != -1) {
    SetErrorText("Unknown error");
    return -1;
  }
  m_AspiTarget->GetSense(m_Sense);
  char section[8];
  // The key as two hex digits names the message section: Not Ready, key 2, looks in "02".
  std::snprintf(section, sizeof section, "%02x", SenseKeyOf(m_Sense));
  IniFile messages("MSG\\SCSI.MSG", nullptr);
  const std::string hint = messages.GetString(section, "DEFAULT");
  char text[1024];
  std::snprintf(text, sizeof text, "%s\n%s!\n%s\n(Support Info: %02x, %02x, %02x )", GetAspiErrorText(),
                SenseKeyName(SenseKeyOf(m_Sense)), hint.c_str(), m_CdbCopy[0], m_Sense[12], m_Sense[13]);
  SetErrorText(text);
  return -1;
}

bool ScsiDrive::Rezero() {
  const uint8_t cdb[6] = {0x01, 0, 0, 0, 0, 0};
  return ExecCommand(6, cdb, 0, kNoData) == 0;
}

int16_t ScsiDrive::TestUnitReady() {
  const uint8_t cdb[6] = {0x00, 0, 0, 0, 0, 0};
  return ExecCommand(6, cdb, 0, kNoData);
}

bool ScsiDrive::Identify() {
  const uint8_t cdb[6] = {0x12, 0, 0, 0, static_cast<uint8_t>(kInquirySize), 0};
  if (ExecCommand(6, cdb, kInquirySize, kDataIn) != 0) return false;
  // Copied out because the next command reuses the transfer buffer.
  std::memcpy(m_Inquiry, m_TransferBuffer.Data(), kInquirySize);
  // Ends the text after the revision field, bytes 32 to 35, so that it can be traced as a string.
  m_Inquiry[36] = 0;
  m_Type = kNotIdentified;
  m_ModelName.clear();
  // Other devices still count as identified, but keep type 999 and an empty model name, so GetName
  // falls back to the INQUIRY text.
  if (m_Inquiry[0] != kWriteOnceDevice && m_Inquiry[0] != kCdDevice) return true;
  DebugTrace(" device:%s", reinterpret_cast<const char*>(m_Inquiry + 8));
  // Cuts off the revision, once traced, so the model lookup gets text ending after the product
  // field.
  m_Inquiry[32] = 0;
  m_ModelName = ModelNameOf(m_Inquiry);
  WriteDeviceList(m_ModelName);
  m_Type = TypeOfModel(m_ModelName);
  return true;
}

void ScsiDrive::SetMsgError(const char* key) {
  IniFile messages("MSG\\SCSI.MSG", nullptr);
  SetErrorText(messages.GetString("ERROR", key));
}
