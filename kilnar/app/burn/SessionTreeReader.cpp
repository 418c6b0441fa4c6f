#include "kilnar/app/burn/SessionTreeReader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <deque>
#include <unordered_map>

#include "kilnar/app/FileNode.h"
#include "kilnar/app/IsoTrack.h"
#include "kilnar/app/burn/BurnJob.h"
#include "kilnar/recorder/device/ScsiDevice.h"
#include "kilnar/recorder/time/IsoDates.h"
#include "kilnar/recorder/transport/ByteOrder.h"

namespace {

constexpr size_t kPathRecordHead = 8;
constexpr size_t kDirRecordHead = 33;
constexpr size_t kDirRecordDate = 18;
constexpr size_t kDateBytes = 6;  // the year byte to the second; the offset is not read
constexpr size_t kDirRecordFlags = 25;
constexpr size_t kDirRecordIdentifierLength = 32;
constexpr uint8_t kFolderFlag = 0x02;
// The longest path table record: its head, 255 identifier bytes and the
// pad byte. With 65535 folders at most, no sound table is larger.
constexpr uint64_t kLongestPathRecord = kPathRecordHead + 255 + 1;
// More file records than a CD's blocks could describe in any sound
// session; a crafted session must not make the job allocate without end.
constexpr size_t kMostFileRecords = 1000000;
// Directory blocks a read request takes (well inside the transfer buffer).
constexpr uint32_t kBlocksARequest = 64;

// A file's Joliet identifier (UCS-2 big-endian characters) into `units`,
// without the version other programs append (";1"): the name the user
// sees, and the one this program writes.
void FileJolietName(const uint8_t* bytes, size_t length, std::u16string& units) {
  units.clear();
  if (length == 1 && bytes[0] < 10) return;
  for (size_t i = 0; i + 1 < length; i += 2) units.push_back(static_cast<char16_t>(GetBigEndian16(bytes + i)));
  size_t digits = units.size();
  while (digits > 0 && units[digits - 1] >= u'0' && units[digits - 1] <= u'9') --digits;
  if (digits > 0 && digits < units.size() && units[digits - 1] == u';') units.resize(digits - 1);
}

// A folder's Joliet identifier as it stands.
std::u16string FolderJolietName(const uint8_t* bytes, size_t length) {
  std::u16string units;
  if (length == 1 && bytes[0] < 10) return units;
  units.reserve(length / 2);
  for (size_t i = 0; i + 1 < length; i += 2) units += static_cast<char16_t>(GetBigEndian16(bytes + i));
  return units;
}

// A multiset of extents told apart by its count and a sum of mixed
// values, so that two folders' files compare without sorting lists.
struct ExtentSignature {
  uint64_t count = 0;
  uint64_t sum = 0;
  void Add(uint32_t extent) {
    uint64_t x = extent + 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    sum += x ^ (x >> 31);
    ++count;
  }
  void Add(const ExtentSignature& other) {
    count += other.count;
    sum += other.sum;
  }
  bool operator==(const ExtentSignature&) const = default;
  uint64_t Key() const { return sum ^ (count * 0x9E3779B97F4A7C15ull); }
};

}  // namespace

SessionTreeReader::SessionTreeReader(ScsiDevice& recorder, IsoTrack& image, const SessionExtent& session, Job job)
    : m_Recorder(recorder), m_Image(image), m_Session(session), m_Job(std::move(job)) {}

bool SessionTreeReader::Fail(uint16_t code, const char* reason) {
  m_Error = code;
  m_Reason = code == 0 || code == BurnJob::kErrorCancelled ? "" : reason;
  return false;
}

bool SessionTreeReader::Cancelled() {
  if (!m_Job.cancelled || !m_Job.cancelled()) return false;
  m_Error = BurnJob::kErrorCancelled;
  return true;
}

bool SessionTreeReader::InSession(uint32_t sector, uint64_t bytes) const {
  const uint64_t blocks = (bytes + kBlock - 1) / kBlock;
  return sector >= m_Session.start && sector < m_Session.end && blocks <= m_Session.end - sector;
}

bool SessionTreeReader::ReadBlock(uint32_t address, std::vector<uint8_t>& block) {
  block.clear();
  return ReadBlocks(address, 1, block);
}

bool SessionTreeReader::ReadBlocks(uint32_t address, uint32_t count, std::vector<uint8_t>& blocks) {
  if (m_Recorder.Read_1(address, static_cast<uint16_t>(count), kBlock) != 0) return Fail(0);
  const uint8_t* data = m_Recorder.GetTransferBuffer();
  blocks.insert(blocks.end(), data, data + size_t{count} * kBlock);
  return true;
}

bool SessionTreeReader::Read() {
  if (!ReadPathTable()) return false;
  const bool read =
      ReadDirectoryRecords() && (!m_Session.joliet || (ReadJolietPathTable() && ReadJolietDirectoryRecords()));
  // With a Joliet tree the ISO pass leaves the files' Joliet names to it;
  // whatever stopped the read, every file ends with a name.
  if (!read && m_Session.joliet) NameLeftFilesFromPaths();
  return read;
}

bool SessionTreeReader::ReadPathRecords(uint32_t sector, uint32_t size, std::vector<std::vector<uint8_t>>& records) {
  if (size == 0 || size > kMostFolders * kLongestPathRecord || !InSession(sector, size))
    return Fail(BurnJob::kErrorMissing);
  // The table is read a block at a time, only as far as its recorded size.
  std::vector<uint8_t> table;
  table.reserve(size);
  std::vector<uint8_t> block;
  for (uint32_t at = 0; at < size; at += kBlock) {
    if (Cancelled() || !ReadBlock(sector + at / kBlock, block)) return false;
    table.insert(table.end(), block.begin(), block.begin() + std::min<uint32_t>(kBlock, size - at));
  }
  for (size_t at = 0; at < table.size();) {
    if (table.size() - at < kPathRecordHead) return Fail(BurnJob::kErrorMissing);
    const size_t length = table[at];
    if (length == 0 || table.size() - at - kPathRecordHead < length) return Fail(BurnJob::kErrorMissing);
    if (records.size() == kMostFolders) return Fail(BurnJob::kErrorMissing);
    records.emplace_back(table.begin() + static_cast<long>(at),
                         table.begin() + static_cast<long>(at + kPathRecordHead + length));
    at += kPathRecordHead + length + (length & 1);
  }
  return true;
}

// Parent numbers name an earlier folder, and no two folders share a
// directory: a folder listing its own ancestor's directory would be read
// into the tree again and again.
namespace {

bool ParentIsEarlier(uint16_t parent, size_t number) { return parent >= 1 && parent < number; }

}  // namespace

bool SessionTreeReader::ReadPathTable() {
  std::vector<std::vector<uint8_t>> records;
  if (!ReadPathRecords(m_Session.pathTableSector, m_Session.pathTableSize, records)) return false;
  m_Folders.assign(records.size() + 1, nullptr);
  m_IsoParents.assign(records.size() + 1, 0);
  std::set<uint32_t> directories;
  for (size_t i = 0; i < records.size(); ++i) {
    if (Cancelled()) return false;
    const size_t number = i + 1;
    auto folder = std::make_unique<FileNode>();
    if (!folder->FromPathRecord(records[i])) return Fail(BurnJob::kErrorMissing);
    if (!InSession(folder->GetExtent(), kBlock) || !directories.insert(folder->GetExtent()).second)
      return Fail(BurnJob::kErrorMissing);
    FileNode* made = folder.get();
    std::unique_ptr<Node> node = std::move(folder);
    if (number == 1) {
      made->GetNames().SetLongName("Root");
      if (!m_Image.AddChild(node)) return Fail(BurnJob::kErrorMissing);
    } else {
      const uint16_t parent = GetLittleEndian16(records[i].data() + 6);
      if (!ParentIsEarlier(parent, number)) return Fail(BurnJob::kErrorMissing);
      if (!m_Folders[parent]->AddChild(node)) return Fail(BurnJob::kErrorMissing);
      m_IsoParents[number] = parent;
      // Without Joliet names the old names are written as they stand.
      if (!m_Session.joliet && !made->GetNames().IsValid83()) m_Image.SetNameMode(4);
    }
    m_Folders[number] = made;
  }
  return true;
}

bool SessionTreeReader::ReadDirectory(uint32_t extent, Directory& directory) {
  std::vector<uint8_t>& blocks = directory.bytes;
  blocks.clear();
  directory.files.clear();
  if (!ReadBlocks(extent, 1, blocks)) return false;
  // The directory's own record (".") gives its size.
  if (blocks[0] < kDirRecordHead) return Fail(BurnJob::kErrorMissing);
  const uint32_t size = GetLittleEndian32(blocks.data() + 10);
  if (size == 0 || !InSession(extent, size)) return Fail(BurnJob::kErrorMissing);
  const uint32_t count = (size + kBlock - 1) / kBlock;
  blocks.reserve(size_t{count} * kBlock);
  // The rest of the directory in a few requests, never past its size.
  for (uint32_t read = 1; read < count;) {
    if (Cancelled()) return false;
    const uint32_t piece = std::min(count - read, kBlocksARequest);
    if (!ReadBlocks(extent + read, piece, blocks)) return false;
    read += piece;
  }
  for (uint32_t b = 0; b < count; ++b) {
    if (!WalkDirectoryBlock(size_t{b} * kBlock, directory)) return false;
  }
  return true;
}

bool SessionTreeReader::WalkDirectoryBlock(size_t blockOffset, Directory& directory) {
  const uint8_t* block = directory.bytes.data() + blockOffset;
  for (size_t at = 0; at < kBlock;) {
    const size_t length = block[at];
    if (length == 0) break;
    if (length < kDirRecordHead || at + length > kBlock) return Fail(BurnJob::kErrorMissing);
    const uint8_t* record = block + at;
    if (kDirRecordHead + record[kDirRecordIdentifierLength] > length) return Fail(BurnJob::kErrorMissing);
    if ((record[kDirRecordFlags] & kFolderFlag) == 0) {
      if (directory.files.size() == kMostFileRecords) return Fail(BurnJob::kErrorMissing);
      directory.files.push_back({GetLittleEndian32(record + 2), GetLittleEndian32(record + 10), blockOffset + at, length});
    }
    at += length;
  }
  return true;
}

const TimeStamp& SessionTreeReader::RecordDate(const uint8_t* date) {
  uint64_t key = 0;
  for (size_t i = 0; i < kDateBytes; ++i) key = key << 8 | date[i];
  const auto found = m_Dates.find(key);
  if (found != m_Dates.end()) return found->second;
  return m_Dates.emplace(key, ParseRecordDate(date)).first->second;
}

bool SessionTreeReader::ReadDirectoryRecords() {
  const size_t count = m_Folders.size() - 1;
  size_t records = 0;
  // One directory's room serves them all, so that each read does not take
  // fresh memory while the nodes made from the last one fill the old.
  Directory directory;
  for (size_t i = 1; i <= count; ++i) {
    const int share = m_Session.joliet ? 50 : 100;
    if (m_Job.progress) m_Job.progress(static_cast<int>((i - 1) * static_cast<size_t>(share) / count));
    FileNode& folder = *m_Folders[i];
    if (!ReadDirectory(folder.GetExtent(), directory)) return false;
    records += directory.files.size();
    if (records > kMostFileRecords) return Fail(BurnJob::kErrorMissing);
    for (const FileRecord& file : directory.files) {
      // Data that was never written reads as another file's bytes, or not
      // at all.
      const uint64_t blocks = (uint64_t{file.size} + kBlock - 1) / kBlock;
      if (file.size > 0 && uint64_t{file.extent} + blocks > m_Session.end)
        return Fail(BurnJob::kErrorMissing, "A file's data runs past the session's written blocks.");
      const std::span<const uint8_t> record = directory.Record(file);
      auto node = std::make_unique<FileNode>();
      // With a Joliet tree to come, the Joliet names are made from it alone.
      if (!node->FromDirRecord(record, RecordDate(record.data() + kDirRecordDate), m_Session.joliet))
        return Fail(BurnJob::kErrorMissing);
      std::unique_ptr<Node> made = std::move(node);
      if (!folder.AddChild(made)) return Fail(BurnJob::kErrorMissing);
    }
  }
  m_IsoFiles = records;
  return true;
}

bool SessionTreeReader::ReadJolietPathTable() {
  std::vector<std::vector<uint8_t>> records;
  if (!ReadPathRecords(m_Session.jolietPathTableSector, m_Session.jolietPathTableSize, records)) return false;
  // Both tables describe one tree.
  if (records.size() != m_Folders.size() - 1) return Fail(BurnJob::kErrorMissing);
  m_JolietRecords.assign(records.size() + 1, {});
  std::set<uint32_t> directories;
  for (size_t i = 0; i < records.size(); ++i) {
    if (Cancelled()) return false;
    const size_t number = i + 1;
    const std::vector<uint8_t>& record = records[i];
    PathRecord& joliet = m_JolietRecords[number];
    joliet.extent = GetLittleEndian32(record.data() + 2);
    joliet.parent = GetLittleEndian16(record.data() + 6);
    if (number > 1) {
      if (!ParentIsEarlier(joliet.parent, number)) return Fail(BurnJob::kErrorMissing);
      joliet.jolietName = FolderJolietName(record.data() + kPathRecordHead, record[0]);
    }
    if (!InSession(joliet.extent, kBlock) || !directories.insert(joliet.extent).second)
      return Fail(BurnJob::kErrorMissing);
  }
  return true;
}

bool SessionTreeReader::MatchJolietFolders() {
  const size_t count = m_Folders.size() - 1;
  // Each folder's own files and its subtree's, on both sides; children
  // come after their parents in both tables.
  std::vector<ExtentSignature> isoOwn(count + 1), isoTree(count + 1), jolietOwn(count + 1), jolietTree(count + 1);
  for (size_t k = 1; k <= count; ++k) {
    const FileNode& folder = *m_Folders[k];
    for (size_t c = 0; c < folder.GetCount(); ++c) {
      const auto* child = static_cast<const FileNode*>(folder.GetChild(c));
      if (!child->IsFolder()) isoOwn[k].Add(child->GetExtent());
    }
    for (uint32_t f = m_JolietFirst[k]; f < m_JolietFirst[k + 1]; ++f) jolietOwn[k].Add(m_JolietFiles[f].extent);
    isoTree[k] = isoOwn[k];
    jolietTree[k] = jolietOwn[k];
  }
  for (size_t k = count; k > 1; --k) {
    isoTree[m_IsoParents[k]].Add(isoTree[k]);
    jolietTree[m_JolietRecords[k].parent].Add(jolietTree[k]);
  }
  std::vector<std::vector<size_t>> isoChildren(count + 1), jolietChildren(count + 1);
  for (size_t k = 2; k <= count; ++k) {
    isoChildren[m_IsoParents[k]].push_back(k);
    jolietChildren[m_JolietRecords[k].parent].push_back(k);
  }
  std::vector<size_t> isoOfJoliet(count + 1, 0);
  std::vector<bool> taken(count + 1, false);
  isoOfJoliet[1] = 1;
  taken[1] = true;
  for (size_t p = 1; p <= count; ++p) {
    const size_t isoParent = isoOfJoliet[p];
    if (jolietChildren[p].empty()) continue;
    if (isoParent == 0) return Fail(BurnJob::kErrorMissing);
    // Siblings by the files their directories (then subtrees) hold; a
    // folder holding none is matched by order among those left.
    const auto matchBy = [&](const std::vector<ExtentSignature>& joliet, const std::vector<ExtentSignature>& iso) {
      std::unordered_map<uint64_t, std::deque<size_t>> free;
      for (const size_t k : isoChildren[isoParent])
        if (!taken[k] && iso[k].count > 0) free[iso[k].Key()].push_back(k);
      for (const size_t j : jolietChildren[p]) {
        if (isoOfJoliet[j] != 0 || joliet[j].count == 0) continue;
        const auto found = free.find(joliet[j].Key());
        if (found == free.end()) continue;
        for (auto k = found->second.begin(); k != found->second.end(); ++k) {
          if (taken[*k] || !(iso[*k] == joliet[j])) continue;
          isoOfJoliet[j] = *k;
          taken[*k] = true;
          found->second.erase(k);
          break;
        }
      }
    };
    matchBy(jolietOwn, isoOwn);
    matchBy(jolietTree, isoTree);
    auto next = isoChildren[isoParent].begin();
    for (const size_t j : jolietChildren[p]) {
      if (isoOfJoliet[j] != 0) continue;
      while (next != isoChildren[isoParent].end() && taken[*next]) ++next;
      if (next == isoChildren[isoParent].end()) break;
      isoOfJoliet[j] = *next;
      taken[*next] = true;
    }
    for (const size_t j : jolietChildren[p])
      if (isoOfJoliet[j] == 0) return Fail(BurnJob::kErrorMissing);
  }
  m_JolietToIso.assign(count + 1, nullptr);
  for (size_t j = 1; j <= count; ++j) m_JolietToIso[j] = m_Folders[isoOfJoliet[j]];
  return true;
}

void SessionTreeReader::KeepJolietFiles(const Directory& directory) {
  std::u16string units;
  for (const FileRecord& file : directory.files) {
    const uint8_t* record = directory.Record(file).data();
    FileJolietName(record + kDirRecordHead, record[kDirRecordIdentifierLength], units);
    m_JolietFiles.push_back({file.extent, file.size, NodeName::SafeJolietUnits(units)});
  }
}

void SessionTreeReader::NameLeftFilesFromPaths() {
  for (size_t k = 1; k < m_Folders.size(); ++k) {
    const FileNode& folder = *m_Folders[k];
    for (size_t c = 0; c < folder.GetCount(); ++c) {
      auto* child = static_cast<FileNode*>(folder.GetChild(c));
      if (!child->IsFolder() && child->GetNames().GetJolietName().empty()) child->GetNames().SetJolietNameFromPath();
    }
  }
}

bool SessionTreeReader::ReadJolietDirectoryRecords() {
  const size_t count = m_Folders.size() - 1;
  // One directory's room serves them all; of each, only its files are kept.
  // Both trees name the same files, so the ISO count sizes the store.
  Directory directory;
  m_JolietFiles.clear();
  m_JolietFiles.reserve(m_IsoFiles);
  m_JolietFirst.assign(count + 2, 0);
  for (size_t j = 1; j <= count; ++j) {
    if (m_Job.progress) m_Job.progress(50 + static_cast<int>((j - 1) * 50 / count));
    if (!ReadDirectory(m_JolietRecords[j].extent, directory)) return false;
    // The Joliet tree holds no more files than the ISO tree may.
    if (m_JolietFiles.size() + directory.files.size() > kMostFileRecords) return Fail(BurnJob::kErrorMissing);
    m_JolietFirst[j] = static_cast<uint32_t>(m_JolietFiles.size());
    KeepJolietFiles(directory);
  }
  m_JolietFirst[count + 1] = static_cast<uint32_t>(m_JolietFiles.size());
  if (!MatchJolietFolders()) return false;
  for (size_t j = 1; j <= count; ++j) {
    FileNode& folder = *m_JolietToIso[j];
    if (j > 1) folder.GetNames().SetJolietNameOnly(m_JolietRecords[j].jolietName);
    // Files of no data may share one extent: each Joliet record names the
    // first file of its extent and size not named yet.
    std::unordered_map<uint64_t, std::deque<FileNode*>> unnamed;
    unnamed.reserve(folder.GetCount());
    for (size_t c = 0; c < folder.GetCount(); ++c) {
      auto* child = static_cast<FileNode*>(folder.GetChild(c));
      if (!child->IsFolder()) unnamed[uint64_t{child->GetExtent()} << 32 | child->GetSize()].push_back(child);
    }
    for (uint32_t f = m_JolietFirst[j]; f < m_JolietFirst[j + 1]; ++f) {
      JolietFile& file = m_JolietFiles[f];
      const auto found = unnamed.find(uint64_t{file.extent} << 32 | file.size);
      if (found == unnamed.end() || found->second.empty())
        return Fail(BurnJob::kErrorJolietRecord, "A Joliet record names no file of its folder.");
      found->second.front()->GetNames().TakeJolietName(std::move(file.name));
      found->second.pop_front();
    }
    // A file no Joliet record named keeps the name of its ISO record.
    for (auto& [key, files] : unnamed)
      for (FileNode* child : files) child->GetNames().SetJolietNameFromPath();
  }
  return true;
}
