// An earlier session's volume descriptors taken over by the track. The
// sector comes from a disc that may have been written anywhere, so its
// identifier and block size are checked before anything is taken.
#include <cstring>
#include <string>

#include "kilnar/app/IsoTrack.h"
#include "kilnar/app/LogicalBlockSize.h"
#include "kilnar/recorder/time/IsoDates.h"

namespace {

constexpr size_t kSectorBytes = 2048;
constexpr size_t kLongestText = 99;
constexpr uint8_t kPrimaryType = 1;
constexpr uint8_t kSupplementaryType = 2;

uint32_t LittleEndianAt(std::span<const uint8_t> sector, size_t at, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | sector[at + static_cast<size_t>(i)];
  return value;
}

// Cuts to the text's most bytes without splitting a UTF-8 character.
std::string Cut(std::string text) {
  if (text.size() <= kLongestText) return text;
  size_t end = kLongestText;
  while (end > 0 && (static_cast<uint8_t>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}

std::string Trimmed(std::string text) {
  const size_t end = text.find_last_not_of(" \r\n");
  text.resize(end == std::string::npos ? 0 : end + 1);
  return Cut(text);
}

// A field of single-byte characters, up to its first zero byte.
std::string TextAt(std::span<const uint8_t> sector, size_t at, size_t width) {
  const char* begin = reinterpret_cast<const char*>(sector.data() + at);
  return Trimmed(std::string(begin, strnlen(begin, width)));
}

// A field of UCS-2 big-endian characters, each taken by its low byte.
std::string WideTextAt(std::span<const uint8_t> sector, size_t at, size_t characters) {
  std::string text;
  for (size_t i = 0; i < characters; ++i) {
    const uint8_t low = sector[at + 2 * i + 1];
    if (sector[at + 2 * i] == 0 && low == 0) break;
    text += static_cast<char>(low);
  }
  return Trimmed(text);
}

TimeStamp DateAt(std::span<const uint8_t> sector, size_t at) {
  char field[18] = {};
  std::memcpy(field, sector.data() + at, 17);
  return ParseVolumeDate(field);
}

bool IsDescriptor(std::span<const uint8_t> sector, uint8_t type) {
  if (sector.size() < kSectorBytes || sector[0] != type || std::memcmp(sector.data() + 1, "CD001", 5) != 0)
    return false;
  const uint32_t blockSize = LittleEndianAt(sector, 128, 2);
  return blockSize == 512 || blockSize == 1024 || blockSize == 2048;
}

}  // namespace

// The texts and dates both descriptors hold at the same places; a Joliet
// field holds half as many characters as bytes.
void IsoTrack::ReadDescriptorTexts(std::span<const uint8_t> sector, bool wide) {
  const auto text = [&](size_t at, size_t bytes) {
    return wide ? WideTextAt(sector, at, bytes / 2) : TextAt(sector, at, bytes);
  };
  m_Texts.system = text(8, 32);
  m_Texts.label = text(40, 32);
  m_Texts.volumeSet = text(190, 128);
  m_Texts.publisher = text(318, 128);
  m_Texts.preparer = text(446, 128);
  m_Texts.application = text(574, 128);
  m_Texts.copyrightFile = text(702, 37);
  m_Texts.abstractFile = text(739, 37);
  m_Texts.bibliographicFile = text(776, 37);
  m_Texts.applicationUse = text(883, 512);
  m_Dates.creation = DateAt(sector, 813);
  m_Dates.modification = DateAt(sector, 830);
  m_Dates.expiration = DateAt(sector, 847);
  m_Dates.effective = DateAt(sector, 864);
  m_VolumeSpaceSize = LittleEndianAt(sector, 80, 4);
}

bool IsoTrack::ReadPrimaryDescriptor(std::span<const uint8_t> sector) {
  if (!IsDescriptor(sector, kPrimaryType)) return false;
  ReadDescriptorTexts(sector, false);
  SetLogicalBlockSize(static_cast<uint16_t>(LittleEndianAt(sector, 128, 2)));
  m_PathTableSize = LittleEndianAt(sector, 132, 4);
  m_PathTableSector = LittleEndianAt(sector, 140, 4);
  return true;
}

bool IsoTrack::ReadJolietDescriptor(std::span<const uint8_t> sector) {
  if (!IsDescriptor(sector, kSupplementaryType)) return false;
  ReadDescriptorTexts(sector, true);
  m_JolietPathTableSize = LittleEndianAt(sector, 132, 4);
  m_JolietPathTableSector = LittleEndianAt(sector, 140, 4);
  return true;
}
