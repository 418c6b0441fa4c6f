// The records a node writes into an image: its directory records in both
// trees, its path table records, and a folder's whole directory.
#include <cstring>

#include "kilnar/app/FileNode.h"
#include "kilnar/app/IsoFields.h"
#include "kilnar/recorder/streams/CwStream.h"
#include "kilnar/recorder/transport/ByteOrder.h"

namespace {

// Directories are built and written one such sector at a time.
constexpr uint32_t kRecordSector = 2048;
constexpr uint8_t kRecordFolderFlag = 2;
constexpr uint8_t kHiddenFlag = 1;
constexpr uint8_t kSelfIdentifier = 0x00;
constexpr uint8_t kParentIdentifier = 0x01;

// The Joliet name's units, big-endian, into `bytes` (room for 2 * 64).
uint8_t PutUnits(uint8_t* bytes, std::u16string_view units) {
  for (size_t i = 0; i < units.size(); ++i) SetBigEndian16(bytes + 2 * i, units[i]);
  // The cast to one byte holds because a name has at most 64 units, which makes 128 bytes.
  return static_cast<uint8_t>(2 * units.size());
}

// Which tree a directory belongs to.
enum class Tree { kIso, kJoliet };

}  // namespace

void FileNode::WriteDirRecord(uint8_t* record) const {
  const std::string& name = GetIsoName();
  DirRecord fields;
  fields.extent = m_Extent;
  fields.dataLength = m_IsFolder ? m_DirSize : m_Size;
  fields.time = &m_Time;
  // The two flags are independent bits, so a hidden folder gets 2 | 1 = 3 and a plain visible file
  // 0.
  fields.flags = static_cast<uint8_t>((m_IsFolder ? kRecordFolderFlag : 0) | (m_Hidden ? kHiddenFlag : 0));
  fields.identifier = reinterpret_cast<const uint8_t*>(name.data());
  fields.identifierLength = static_cast<uint8_t>(name.size());
  PutDirRecord(record, static_cast<uint8_t>(DirRecordLength()), fields);
}

void FileNode::WriteJolietDirRecord(uint8_t* record) const {
  // The record's identifier points into this local array. That works because PutDirRecord copies
  // the bytes before this method returns.
  uint8_t units[2 * NodeName::kJolietMost];
  DirRecord fields;
  // A file's data is stored once and both trees point to the same extent, while a folder has a
  // directory of its own in each tree and so needs the Joliet extent and size.
  fields.extent = m_IsFolder ? m_JolietExtent : m_Extent;
  fields.dataLength = m_IsFolder ? m_JolietDirSize : m_Size;
  fields.time = &m_Time;
  fields.flags = static_cast<uint8_t>((m_IsFolder ? kRecordFolderFlag : 0) | (m_Hidden ? kHiddenFlag : 0));
  fields.identifier = units;
  fields.identifierLength = PutUnits(units, m_Names.GetJolietName());
  PutDirRecord(record, static_cast<uint8_t>(JolietRecordLength()), fields);
}

void FileNode::WritePathRecord(uint8_t* record, bool bigEndian) const {
  const FileNode* parent = GetParentFolder();
  const uint32_t length = PathRecordLength();
  // Zeroing first gives the bytes not set below their value: byte 1, the root's identifier at byte
  // 8 and whatever the length holds beyond the name.
  std::memset(record, 0, length);
  // The root is its own parent in a path table, and its number is 1 as the first folder listed.
  // Other folders need their parent's number assigned before this runs.
  const uint16_t parentNumber = parent ? parent->m_FolderNumber : 1;
  if (bigEndian) {
    SetBigEndian32(record + 2, m_Extent);
    SetBigEndian16(record + 6, parentNumber);
  } else {
    SetLittleEndian32(record + 2, m_Extent);
    SetLittleEndian16(record + 6, parentNumber);
  }
  if (!parent) {
    record[0] = 1;  // the root's identifier is the one byte 0x00
    return;
  }
  const std::string& name = GetIsoName();
  record[0] = static_cast<uint8_t>(name.size());
  std::memcpy(record + 8, name.data(), name.size());
}

void FileNode::WriteJolietPathRecord(uint8_t* record) const {
  const FileNode* parent = GetParentFolder();
  std::memset(record, 0, JolietPathRecordLength());
  // Only the little-endian form exists here, since the Joliet descriptor names one table for both
  // byte orders.
  SetLittleEndian32(record + 2, m_JolietExtent);
  SetLittleEndian16(record + 6, parent ? parent->m_JolietFolderNumber : 1);
  // PutUnits both stores the name at byte 8 and returns its length in bytes, not units: a name of
  // 5 units gives 10.
  record[0] = parent ? PutUnits(record + 8, m_Names.GetJolietName()) : 1;
}

namespace {

// One folder's directory: the self and parent records, then a record per
// child; a record that does not fit the rest of a sector starts the next.
bool WriteFolderDirectory(const FileNode& folder, const FileNode& parent, Tree tree, CwStream& stream,
                          uint8_t* sector) {
  const bool joliet = tree == Tree::kJoliet;
  std::memset(sector, 0, kRecordSector);
  DirRecord self;
  self.extent = joliet ? folder.GetJolietExtent() : folder.GetExtent();
  self.dataLength = joliet ? folder.GetAllocatedJolietDirSize() : folder.GetAllocatedDirSize();
  self.time = &folder.GetTime();
  self.flags = kRecordFolderFlag;
  self.identifier = &kSelfIdentifier;
  self.identifierLength = 1;
  // The fixed 33 bytes of a record plus the one-byte identifier make 34, so the parent record
  // starts at 34 and the first child at 68.
  PutDirRecord(sector, 34, self);
  // Copying the self record keeps the folder flag and the identifier length of 1; the rest is
  // replaced below.
  DirRecord up = self;
  up.extent = joliet ? parent.GetJolietExtent() : parent.GetExtent();
  up.dataLength = joliet ? parent.GetAllocatedJolietDirSize() : parent.GetAllocatedDirSize();
  up.time = &parent.GetTime();
  up.identifier = &kParentIdentifier;
  PutDirRecord(sector + 34, 34, up);
  uint32_t offset = 68;
  for (const FileNode* child : joliet ? folder.JolietChildren() : folder.ImageChildren()) {
    const uint32_t length = joliet ? child->JolietRecordLength() : child->DirRecordLength();
    // With offset 2000 and length 60 the end would be 2060, so the sector goes out with 48 zero
    // bytes at its end and the record starts the next one at 0. A record ending exactly at 2048
    // still fits.
    if (offset + length > kRecordSector) {
      if (!stream.Write(sector, kRecordSector)) return false;
      // The buffer is reused, so old records must be cleared or they would show up in the unused
      // tail of the next sector.
      std::memset(sector, 0, kRecordSector);
      offset = 0;
    }
    if (joliet)
      child->WriteJolietDirRecord(sector + offset);
    else
      child->WriteDirRecord(sector + offset);
    offset += length;
  }
  // The last sector is written whole even when partly filled, so a folder without children still
  // takes one sector for its self and parent records.
  return stream.Write(sector, kRecordSector);
}

}  // namespace

namespace {

// The directories of a subtree, pre-order.
bool WriteDirectoriesBelow(const FileNode& folder, Tree tree, CwStream& stream, uint8_t* sector) {
  // Files end the recursion here with success, which lets the loop below pass every child without
  // checking its kind.
  if (!folder.IsFolder()) return true;
  // A folder's directory goes out before those of its subfolders. The stream receives them in this
  // order, so the extents given to the folders have to follow the same order.
  const bool written =
      tree == Tree::kJoliet ? folder.WriteJolietDirectory(stream, sector) : folder.WriteDirectory(stream, sector);
  if (!written) return false;
  // The children can reuse the same sector buffer because this folder's last sector has already
  // been written.
  for (const FileNode* child : tree == Tree::kJoliet ? folder.JolietChildren() : folder.ImageChildren())
    if (!WriteDirectoriesBelow(*child, tree, stream, sector)) return false;
  return true;
}

}  // namespace

bool FileNode::WriteDirectory(CwStream& stream, uint8_t* sector) const {
  const FileNode* parent = GetParentFolder();
  // The root has no parent folder, so its parent record describes the root itself.
  return WriteFolderDirectory(*this, parent ? *parent : *this, Tree::kIso, stream, sector);
}

bool FileNode::WriteJolietDirectory(CwStream& stream, uint8_t* sector) const {
  const FileNode* parent = GetParentFolder();
  return WriteFolderDirectory(*this, parent ? *parent : *this, Tree::kJoliet, stream, sector);
}

bool FileNode::WriteDirectoryTree(CwStream& stream, uint8_t* sector) const {
  return WriteDirectoriesBelow(*this, Tree::kIso, stream, sector);
}

bool FileNode::WriteJolietDirectoryTree(CwStream& stream, uint8_t* sector) const {
  return WriteDirectoriesBelow(*this, Tree::kJoliet, stream, sector);
}
