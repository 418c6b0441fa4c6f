// Nodes of an earlier session, made from the records read off the disc.
// Every length comes from the disc, so each is checked against the record
// before a byte past it could be read.
#include <string>

#include "kilnar/app/FileNode.h"
#include "kilnar/recorder/time/IsoDates.h"
#include "kilnar/recorder/transport/ByteOrder.h"

namespace {

constexpr size_t kPathRecordHead = 8;  // length, attribute length, extent, parent
constexpr size_t kDirRecordHead = 33;
constexpr size_t kDirRecordExtent = 2;
constexpr size_t kDirRecordSize = 10;
constexpr size_t kDirRecordDate = 18;
constexpr size_t kDirRecordFlags = 25;
constexpr size_t kDirRecordIdentifierLength = 32;
constexpr uint8_t kFolderFlag = 0x02;
// The one-byte identifiers of the root, "." and ".." are 0x00 and 0x01.
constexpr uint8_t kSpecialIdentifierBelow = 10;

std::string IdentifierText(const uint8_t* bytes, size_t length) {
  if (length == 1 && bytes[0] < kSpecialIdentifierBelow) return "";
  return std::string(reinterpret_cast<const char*>(bytes), length);
}

}  // namespace

bool FileNode::FromPathRecord(std::span<const uint8_t> record) {
  if (record.size() < kPathRecordHead) return false;
  // The identifier's length is byte 0 alone: byte 1 is the length of the
  // extended attribute record, which other programs may set.
  const size_t length = record[0];
  if (length == 0 || kPathRecordHead + length > record.size()) return false;
  m_Names.SetPath(IdentifierText(record.data() + kPathRecordHead, length));
  m_Extent = GetLittleEndian32(record.data() + 2);
  m_IsFolder = true;
  m_SortOrder = kSortByName;
  m_FromDisc = true;
  m_FilesScanned = m_FoldersScanned = true;
  return true;
}

bool FileNode::FromDirRecord(std::span<const uint8_t> record) {
  if (record.size() < kDirRecordHead) return false;
  return FromDirRecord(record, ParseRecordDate(record.data() + kDirRecordDate));
}

bool FileNode::FromDirRecord(std::span<const uint8_t> record, const TimeStamp& time, bool jolietNameFollows) {
  if (record.size() < kDirRecordHead || record[0] < kDirRecordHead || record[0] > record.size()) return false;
  const size_t length = record[kDirRecordIdentifierLength];
  if (length == 0 || kDirRecordHead + length > record[0]) return false;
  const std::string identifier = IdentifierText(record.data() + kDirRecordHead, length);
  if (jolietNameFollows)
    m_Names.SetPathAndIsoName(identifier);
  else
    m_Names.SetPath(identifier);
  m_Extent = GetLittleEndian32(record.data() + kDirRecordExtent);
  m_Size = GetLittleEndian32(record.data() + kDirRecordSize);
  m_Time = time;
  m_IsFolder = (record[kDirRecordFlags] & kFolderFlag) != 0;
  m_SortOrder = kSortByName;
  m_FromDisc = true;
  m_FilesScanned = m_FoldersScanned = true;
  return true;
}
