// The emulated recorder's disc: a file that holds the user data of every
// written data block at LBA x 2048, and the side file PATH.layout, written
// again after each change, that holds its layout:
//   medium cdr|cdrw BLOCKS
//   session N open|appendable|final
//   track N session S start LBA length BLOCKS data|audio
// (a track's length as READ TOC gives it: its data and two run-out blocks).
// Writing is sequential: blocks land at the next writable address. Sessions
// follow the Orange Book: the second starts 11400 blocks after the first
// one's end, later ones 6900. A change is kept only once its layout is
// stored (DiscFiles.h): one that cannot be stored is undone, and the disc
// stays as the layout on disk says. Callers hold the recorder's lock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DiscFiles.h"

namespace twl::aspi {

struct DiscTrack {
  int number = 0;
  int session = 0;
  uint32_t start = 0;
  uint32_t length = 0;
  bool audio = false;
};

enum class SessionState { Open, Appendable, Final };

struct DiscSession {
  int number = 0;
  SessionState state = SessionState::Open;
};

class DiscImage {
 public:
  explicit DiscImage(const DiscFileCalls& calls = RealDiscFileCalls()) : m_Calls(calls) {}
  DiscImage(const DiscImage&) = delete;
  DiscImage& operator=(const DiscImage&) = delete;
  DiscImage& operator=(DiscImage&& other) noexcept;
  ~DiscImage();

  static constexpr uint32_t kRunOut = 2;
  static constexpr uint32_t kFirstSessionGap = 11400;
  static constexpr uint32_t kLaterSessionGap = 6900;

  // Reads the layout, or makes a blank disc of the given kind when there
  // is no disc file yet. A side file that cannot be understood leaves no
  // medium in the drive, with `problem` saying why; it is never written
  // over, nor is the disc file (the layout alone knows its tracks).
  void Load(const std::string& path, bool rewritable, uint32_t leadOutStart, std::string& problem);

  bool HasMedium() const { return m_HasMedium; }
  bool IsRewritable() const { return m_Rewritable; }
  uint32_t LeadOutStart() const { return m_LeadOutStart; }
  const std::vector<DiscTrack>& Tracks() const { return m_Layout.tracks; }
  const std::vector<DiscSession>& Sessions() const { return m_Layout.sessions; }
  bool IsBlank() const { return m_Layout.tracks.empty() && !m_Layout.trackOpen; }
  bool IsFinal() const { return !m_Layout.sessions.empty() && m_Layout.sessions.back().state == SessionState::Final; }
  bool TrackOpen() const { return m_Layout.trackOpen; }
  // The track begun and not closed yet: its first block and the blocks
  // written to it.
  uint32_t OpenTrackStart() const { return m_Layout.openStart; }
  uint32_t OpenTrackWritten() const { return m_Layout.openWritten; }
  // The last session takes further tracks (it was never closed).
  bool LastSessionOpen() const {
    return !m_Layout.sessions.empty() && m_Layout.sessions.back().state == SessionState::Open;
  }
  // The number of the last closed session; 0 when none is.
  int LastClosedSession() const;

  // Where the next block goes; -1 when the disc takes no more.
  int64_t NextWritable() const;
  // Stores `count` blocks of user data (2048 bytes each, or null for
  // blocks whose user data is not kept) at the next writable address.
  // The changes below return false, the disc unchanged, when the disc
  // file or the layout cannot be written, with `problem` saying which file
  // and why; a problem that leaves the change done (the layout's folder
  // would not sync) is said with true.
  bool WriteBlocks(uint32_t count, const uint8_t* userData, std::string& problem);
  // The track's blocks are synced to the disc file before the layout
  // names them.
  bool CloseTrack(std::string& problem);
  // A session without a track closes to nothing: the disc stays as its
  // last closed session left it.
  bool CloseSession(bool appendable, std::string& problem);
  // Blanks the whole disc, or its last session.
  bool Blank(bool wholeDisc, std::string& problem);
  // The user data of one block; false when it was never written.
  bool ReadBlock(uint32_t lba, uint8_t* block) const;
  // The user data of `count` blocks from `lba` on, one after the other;
  // false when one of them was never written.
  bool ReadBlocks(uint32_t lba, uint32_t count, uint8_t* blocks) const;

 private:
  // What the recorder's commands change.
  struct Layout {
    std::vector<DiscTrack> tracks;
    std::vector<DiscSession> sessions;
    bool trackOpen = false;
    uint32_t openStart = 0;
    uint32_t openWritten = 0;
  };

  // Stores the layout; when it cannot be, the layout `before` comes back.
  bool Commit(Layout&& before, std::string& problem);
  std::string LayoutText() const;
  // The disc file stays open for writing from the first write on.
  bool OpenForWriting(int& error);
  void CloseFile();
  // Empty when the text is a layout, else why not.
  std::string ParseLayout(const std::string& text);
  bool Written(uint32_t lba) const;
  uint32_t NextSessionStart() const;

  DiscFileCalls m_Calls;
  std::string m_Path;
  bool m_HasMedium = false;
  bool m_Rewritable = false;
  uint32_t m_LeadOutStart = 0;
  Layout m_Layout;
  int m_WriteFd = -1;
  mutable int m_ReadFd = -1;
};

}  // namespace twl::aspi
