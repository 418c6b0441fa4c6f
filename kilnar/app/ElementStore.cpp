// The fields of the elements in the stored form: a project element's name,
// a data track's name table, name mode and date, and a file node's names,
// size, time, flags and extent.
#include "kilnar/app/FileNode.h"
#include "kilnar/app/NodeName.h"
#include "kilnar/app/PrjElement.h"
#include "kilnar/app/StoredFields.h"
#include "kilnar/app/Track.h"
#include "kilnar/recorder/streams/StreamPrimitives.h"

namespace {

// Two bytes for each UTF-16 unit. The field takes this full size in the stream however short the
// name is.
constexpr size_t kJolietBytes = 2 * NodeName::kJolietMost;

}  // namespace

bool PrjElement::SaveFields(CwStream& stream) const { return WriteString(stream, m_Name); }

bool PrjElement::LoadFields(CwStream& stream) { return ReadString(stream, m_Name, kStoredPathField); }

// The order of name, table, mode and date is the format itself: LoadFields must read the same
// sequence. The chain stops at the first write that fails.
bool Track::SaveFields(CwStream& stream) const {
  return PrjElement::SaveFields(stream) && stream.Write(m_CharMap.GetBytes(), 256) && WriteWord(stream, m_NameMode) &&
         WriteTime(stream, m_Date);
}

bool Track::LoadFields(CwStream& stream) {
  // The table is read into a local first, so a short read leaves m_CharMap as it was, though the
  // name has already been replaced by then.
  uint8_t table[256];
  if (!PrjElement::LoadFields(stream) || !ReadStoredBytes(stream, table, sizeof table)) return false;
  m_CharMap.SetBytes(table);
  return ReadStored(stream, m_NameMode) && ReadStored(stream, m_Date);
}

// Units are stored low byte first and the rest of the field stays zero: U+0141 becomes the bytes
// 41 01. The length word ahead of the field tells Load how many units count.
bool NodeName::Save(CwStream& stream) const {
  const std::u16string_view joliet = m_Joliet.View();
  uint8_t units[kJolietBytes] = {};
  for (size_t i = 0; i < joliet.size() && i < kJolietMost; ++i) {
    units[2 * i] = static_cast<uint8_t>(joliet[i]);
    units[2 * i + 1] = static_cast<uint8_t>(joliet[i] >> 8);
  }
  return WriteString(stream, m_Path) && WriteString(stream, m_IsoName) &&
         WriteWord(stream, static_cast<uint16_t>(joliet.size())) && stream.Write(units, sizeof units);
}

// The length is checked against kJolietMost before it is used, which keeps the loop below inside
// both arrays. Units past the length are read, to move the stream on, but ignored.
bool NodeName::Load(CwStream& stream) {
  uint16_t length = 0;
  uint8_t units[kJolietBytes];
  if (!ReadString(stream, m_Path, kStoredPathField) || !ReadString(stream, m_IsoName, kStoredIsoNameField) ||
      !ReadStored(stream, length) || length > kJolietMost || !ReadStoredBytes(stream, units, sizeof units))
    return false;
  char16_t joliet[kJolietMost];
  for (size_t i = 0; i < length; ++i) joliet[i] = static_cast<char16_t>(units[2 * i] | units[2 * i + 1] << 8);
  m_Joliet.Assign({joliet, length});
  return true;
}

// The Joliet extent, folder numbers, directory sizes and m_TooLarge are not stored, so a loaded
// node does not get them from the stream.
bool FileNode::SaveFields(CwStream& stream) const {
  return WriteWord(stream, m_SortOrder) && m_Names.Save(stream) && WriteDword(stream, m_Size) &&
         WriteTime(stream, m_Time) && WriteFlag(stream, m_IsFolder) && WriteFlag(stream, m_Hidden) &&
         WriteFlag(stream, m_FromDisc) && WriteFlag(stream, m_FoldersScanned) && WriteFlag(stream, m_FilesScanned) &&
         WriteDword(stream, m_Extent);
}

// Reads in the exact order of SaveFields. A failure ends the chain at once, but fields read before
// it keep their new values, so a node whose load failed is only partly filled.
bool FileNode::LoadFields(CwStream& stream) {
  // The flags are bits of the node: each is read into a bool first.
  const auto flag = [&](auto set) {
    bool value = false;
    if (!ReadStored(stream, value)) return false;
    set(value);
    return true;
  };
  return ReadStored(stream, m_SortOrder) && m_Names.Load(stream) && ReadStored(stream, m_Size) &&
         ReadStored(stream, m_Time) && flag([&](bool v) { m_IsFolder = v; }) && flag([&](bool v) { m_Hidden = v; }) &&
         flag([&](bool v) { m_FromDisc = v; }) && flag([&](bool v) { m_FoldersScanned = v; }) &&
         flag([&](bool v) { m_FilesScanned = v; }) && ReadStored(stream, m_Extent);
}
