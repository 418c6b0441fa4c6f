// Reads the directory tree of a disc's last session, whose descriptors
// the burn job has found, into an image: the ISO path table and
// directories give the folders and files (each keeping its extent on the
// disc), the Joliet ones their Joliet names. Everything read comes from a
// disc that may have been written anywhere, damaged or crafted: every
// table and directory must lie in the session's written blocks, every
// record inside its block, every parent number name an earlier folder,
// and no folder's directory may be an ancestor's; a disc that breaks one
// of these fails the read as a whole (kErrorMissing) rather than giving a
// tree with folders left out. A file whose data runs past the session's
// written blocks (a track cut short by a failed write) fails it too.
// Joliet folders are matched to ISO folders
// by the files their directories share, since other programs order the
// two path tables by different names. User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "kilnar/app/NodeName.h"
#include "kilnar/recorder/time/TimeStamp.h"

class FileNode;
class IsoTrack;
class ScsiDevice;

// Where the session's structures may lie, and the two path tables.
struct SessionExtent {
  uint32_t start = 0;  // the session's first block
  uint32_t end = 0;    // one past its last written block
  uint32_t pathTableSector = 0;
  uint32_t pathTableSize = 0;
  uint32_t jolietPathTableSector = 0;
  uint32_t jolietPathTableSize = 0;
  bool joliet = false;  // the Joliet names are read
};

class SessionTreeReader {
 public:
  static constexpr uint32_t kBlock = 2048;
  static constexpr size_t kMostFolders = 65535;

  // What the reader reports to its job.
  struct Job {
    std::function<bool()> cancelled;
    std::function<void(int percent)> progress;
  };

  SessionTreeReader(ScsiDevice& recorder, IsoTrack& image, const SessionExtent& session, Job job);

  // The whole tree; false with ErrorCode (a burn-job code, or 0 when the
  // recorder's sense names the failure).
  bool Read();
  uint16_t GetErrorCode() const { return m_Error; }
  // What was found wrong, in words; empty when the recorder's sense names
  // the failure.
  const std::string& GetReason() const { return m_Reason; }

 private:
  // One record of a path table.
  struct PathRecord {
    uint32_t extent = 0;
    uint16_t parent = 0;
    std::u16string jolietName;
  };
  // One file record of a directory: where it lies in the directory's
  // bytes.
  struct FileRecord {
    uint32_t extent = 0;
    uint32_t size = 0;
    size_t offset = 0;
    size_t length = 0;
  };
  // A directory's bytes and its file records.
  struct Directory {
    std::vector<uint8_t> bytes;
    std::vector<FileRecord> files;
    std::span<const uint8_t> Record(const FileRecord& file) const { return {bytes.data() + file.offset, file.length}; }
  };

  bool ReadPathTable();
  bool ReadDirectoryRecords();
  bool ReadJolietPathTable();
  bool ReadJolietDirectoryRecords();
  // The records of a path table, each checked; false with the code.
  bool ReadPathRecords(uint32_t sector, uint32_t size, std::vector<std::vector<uint8_t>>& records);
  // The file records of the directory at the extent (folders, "." and
  // ".." come from the path table), in place of what `directory` held.
  bool ReadDirectory(uint32_t extent, Directory& directory);
  bool ReadBlock(uint32_t address, std::vector<uint8_t>& block);
  // Appends `count` blocks read in one request.
  bool ReadBlocks(uint32_t address, uint32_t count, std::vector<uint8_t>& blocks);
  // The file records of one directory block, each checked against it.
  bool WalkDirectoryBlock(size_t blockOffset, Directory& directory);
  bool InSession(uint32_t sector, uint64_t bytes) const;
  // Keeps what naming needs of the Joliet directory in `directory`: its
  // file records' extents, sizes and names (without a version).
  void KeepJolietFiles(const Directory& directory);
  // Files no Joliet record named take the Joliet name of their ISO name.
  void NameLeftFilesFromPaths();
  // Gives each Joliet folder its ISO folder (by the file extents of its
  // directory, then of its subtree, then by order among its siblings).
  bool MatchJolietFolders();
  // A record date read once per read of a session: every conversion asks
  // the system's time zone again, and a session's files share few dates.
  const TimeStamp& RecordDate(const uint8_t* date);
  // Fails with the code; the reason says what was found.
  bool Fail(uint16_t code, const char* reason = kDamaged);
  static constexpr const char* kDamaged = "Its tables or directories are damaged or lie outside its written blocks.";
  bool Cancelled();

  ScsiDevice& m_Recorder;
  IsoTrack& m_Image;
  SessionExtent m_Session;
  Job m_Job;
  uint16_t m_Error = 0;
  std::string m_Reason;
  // Folders by their number in the ISO path table (slot 0 unused).
  std::vector<FileNode*> m_Folders;
  std::vector<uint16_t> m_IsoParents;
  std::vector<PathRecord> m_JolietRecords;
  // File records of the ISO directories, all told.
  size_t m_IsoFiles = 0;
  // The Joliet directories' file records, folder after folder (those of
  // Joliet folder j from m_JolietFirst[j] to m_JolietFirst[j + 1]), each
  // with its name made as its file will hold it: a 70,000-file session's
  // directories take some 6 MB, these about a quarter, and naming only
  // moves the names.
  struct JolietFile {
    uint32_t extent = 0;
    uint32_t size = 0;
    JolietUnits name;
  };
  std::vector<JolietFile> m_JolietFiles;
  std::vector<uint32_t> m_JolietFirst;
  // The ISO folder of each Joliet folder number.
  std::vector<FileNode*> m_JolietToIso;
  std::unordered_map<uint64_t, TimeStamp> m_Dates;
};
