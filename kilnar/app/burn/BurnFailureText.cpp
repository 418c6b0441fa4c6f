// A failure of the burn job in words, for the dialog's status and
// kilnartool: the text of what was found where a step said it, else the
// text of the code (a drive's failure in the message file's words for its
// sense key).
#include <windows.h>

#include <cstdio>

#include "kilnar/app/burn/BurnJob.h"
#include "kilnar/recorder/messages/IniFile.h"

namespace {

// The key names the section in two hexadecimal digits: key 5 reads section "05", key 10 reads
// "0a". When that section gives no text, a fixed sentence shows the key in decimal.
std::string DriveText(uint16_t senseKey) {
  char section[8] = {};
  std::snprintf(section, sizeof section, "%02x", senseKey);
  IniFile messages("MSG\\SCSI.MSG", nullptr);
  const std::string text = messages.GetString(section, "DEFAULT");
  if (!text.empty()) return text;
  return "The recorder reported a failure (sense key " + std::to_string(senseKey) + ").";
}

// The system's words for one of its error codes.
std::string SystemText(uint16_t code) {
  char text[256] = {};
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                      text, sizeof text, nullptr);
  // A code the system has no words for gives length 0, so the text starts empty and becomes
  // "error" and the number. Otherwise the line break that system texts end with is stripped, so
  // that the words fit inside the sentence below.
  std::string words(text, length);
  while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == ' ')) words.pop_back();
  if (words.empty()) words = "error " + std::to_string(code);
  return "A file of the burn could not be read or written: " + words + ".";
}

}  // namespace

std::string BurnJob::GetFailureText() const {
  // What a step found is more exact than its code, so it comes first. SetError with a code alone
  // clears it, which keeps an older detail from hiding a newer failure.
  if (!m_FailureDetail.empty()) return m_FailureDetail;
  const uint16_t code = m_ErrorCode;
  // 10015 has two meanings, as it is also 10000 plus sense key 15. It stands for a missing
  // recorder only while none is chosen; with one it goes on to the range test below and is told as
  // key 15.
  if (code == kErrorNoRecorder && !m_Recorder) return "No supported recorder was found.";
  // Codes 10000 to 10015 carry a sense key: 10003 is told as key 3.
  if (code >= kErrorDevice && code < kErrorDevice + 16) return DriveText(static_cast<uint16_t>(code - kErrorDevice));
  switch (code) {
    case 0: return {};
    case kErrorNoDescriptor: return std::string(kSessionNotRead) + " Its first blocks hold no primary volume descriptor.";
    case kErrorCancelled: return "Cancel request registered.";
    case kErrorMissing: return "The burn stopped: something it needs is missing or does not fit together.";
    case kErrorBusy: return "A burn is already running.";
    case kErrorMultisessionMode: return "The multisession setting is none the burner knows.";
    case kErrorDiscFull: return "The CD is full: it holds a closed session and no free blocks.";
    case kErrorNoImageDrive: return "No disk has room for the temporary image file.";
    case kErrorTooFewBlocks: return "The CD has too little free space for this album.";
    case kErrorImageFile: return "The temporary image file could not be written.";
    case kErrorMergeTree: return std::string(kSessionNotRead) + " Its tree is not one root folder.";
    case kErrorJolietRecord: return std::string(kSessionNotRead) + " A Joliet record names no file of its folder.";
    case kErrorNameScheme: return "The name scheme is none the burner knows.";
    case kErrorOpenSession:
      return "The last session on this CD was left open by a burn that failed, and its files cannot be read. "
             "Close that session to burn onto this CD.";
    // Whatever has no case here is taken for a system code. A new job code therefore needs its own
    // case, or it would get the system's words for the same number.
    default: return SystemText(code);
  }
}
