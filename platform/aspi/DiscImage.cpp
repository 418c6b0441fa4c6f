/*
 * Keeps the disc as a data file plus a stored layout, and changes the two in a fixed order. A
 * change to what the layout names copies it, alters the one in memory and ends in Commit, which
 * puts the copy back when the new text cannot be stored. Written blocks go to the address
 * NextWritable gives and lengthen the open track, which exists in memory alone until CloseTrack
 * adds it to the layout. Load has to come first, since without a medium there is no writable
 * address.
 */
#include "DiscImage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace twl::aspi {
namespace {

constexpr uint32_t kUserBytes = 2048;
constexpr size_t kLargestLayout = 1 << 20;

const char* StateName(SessionState state) {
  switch (state) {
    case SessionState::Open: return "open";
    case SessionState::Appendable: return "appendable";
    case SessionState::Final: return "final";
  }
  return "open";
}

bool ParseState(const std::string& name, SessionState& state) {
  if (name == "open") state = SessionState::Open;
  else if (name == "appendable") state = SessionState::Appendable;
  else if (name == "final") state = SessionState::Final;
  else return false;
  return true;
}

bool Exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

// The layout's text; empty when it was read, else why not. A file larger
// than any layout is not read at all.
std::string ReadLayoutFile(const std::string& path, std::string& text) {
  // Not blocking: a pipe in its place must not hang the drive.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  struct stat info {};
  // Checked on the open descriptor, so the file tested is the one that is read.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return "it is not a file";
  }
  std::string why;
  char chunk[4096];
  for (;;) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) why = std::strerror(errno);
    if (got <= 0) break;
    text.append(chunk, static_cast<size_t>(got));
    // Tested after each chunk, so the text passes the limit by at most one chunk before reading
    // stops.
    if (text.size() > kLargestLayout) {
      why = "it is larger than 1 MB";
      break;
    }
  }
  close(fd);
  if (why.empty() && text.empty()) why = "it is empty";
  return why;
}

}  // namespace

// Starts from an empty disc that keeps the same system calls; the assignment also closes the files
// of the disc loaded before. The medium counts as present only after the layout has been stored or
// parsed.
void DiscImage::Load(const std::string& path, bool rewritable, uint32_t leadOutStart, std::string& problem) {
  *this = DiscImage(m_Calls);
  m_Path = path;
  if (!Exists(path)) {
    // O_EXCL makes the call fail if the file has appeared since the check, so an existing disc is
    // not taken for a blank one.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      problem = FileProblem("cannot make the disc file", path, errno);
      return;
    }
    close(fd);
    // LayoutText reads these two, so they are set before the layout is stored.
    m_Rewritable = rewritable;
    m_LeadOutStart = leadOutStart;
    // A disc file without its layout would read as a damaged disc at the
    // next start: without the layout there is no disc.
    if (!ReplaceFile(m_Calls, path + ".layout", LayoutText(), problem)) {
      // With the empty disc file gone, the next Load makes the blank disc afresh.
      unlink(path.c_str());
      *this = DiscImage(m_Calls);
      problem += ": no medium in the drive";
      return;
    }
    m_HasMedium = true;
    return;
  }
  const std::string layoutPath = path + ".layout";
  std::string text;
  std::string why = ReadLayoutFile(layoutPath, text);
  if (why.empty()) why = ParseLayout(text);
  // ParseLayout fills the members as it reads, so a bad fifth line leaves what the first four
  // named. Starting anew drops that.
  if (!why.empty()) {
    *this = DiscImage(m_Calls);
    m_Path = path;
    problem = "the layout " + layoutPath + " cannot be read: no medium in the drive (" + why + ")";
    return;
  }
  m_HasMedium = true;
}

// Reads one entry a line into the members. The medium comes first and a session before its tracks;
// blank lines are passed over, and the first line that breaks a rule ends the reading.
std::string DiscImage::ParseLayout(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  bool sawMedium = false;
  auto& tracks = m_Layout.tracks;
  auto& sessions = m_Layout.sessions;
  for (int number = 1; std::getline(lines, line); ++number) {
    const std::string bad = "line " + std::to_string(number) + " is not understood";
    std::istringstream words(line);
    std::string kind;
    if (!(words >> kind)) continue;
    if (kind == "medium") {
      std::string medium;
      long long blocks = 0;
      // The upper bound also lets the count fit the 32-bit member it is cast to.
      if (sawMedium || !(words >> medium >> blocks) || (medium != "cdr" && medium != "cdrw") || blocks <= 0 ||
          blocks >= 450000)
        return bad;
      m_Rewritable = medium == "cdrw";
      m_LeadOutStart = static_cast<uint32_t>(blocks);
      sawMedium = true;
    } else if (kind == "session") {
      DiscSession session;
      std::string state;
      // Sessions count from 1 without gaps, and a new one may follow only an appendable one. An
      // open or final session is therefore the last, which is why the other methods look at the
      // last entry alone.
      if (!sawMedium || !(words >> session.number >> state) || !ParseState(state, session.state) ||
          session.number != static_cast<int>(sessions.size()) + 1 ||
          (!sessions.empty() && sessions.back().state != SessionState::Appendable))
        return bad;
      sessions.push_back(session);
    } else if (kind == "track") {
      DiscTrack track;
      std::string session, start, length, form;
      long long startLba = 0, blocks = 0;
      // Track numbers have no gaps either, so track N is found at index N - 1. Its session must
      // already be listed.
      if (!sawMedium || !(words >> track.number >> session >> track.session >> start >> startLba >> length >> blocks >> form) ||
          session != "session" || start != "start" || length != "length" || (form != "data" && form != "audio") ||
          track.number != static_cast<int>(tracks.size()) + 1 || track.number > 99 || track.session < 1 ||
          track.session > static_cast<int>(sessions.size()) || startLba < 0 || blocks <= 0 ||
          startLba + blocks > 450000)
        return bad;
      track.start = static_cast<uint32_t>(startLba);
      track.length = static_cast<uint32_t>(blocks);
      track.audio = form == "audio";
      tracks.push_back(track);
    } else {
      return bad;
    }
  }
  return sawMedium ? "" : "it names no medium";
}

// Writes what ParseLayout reads, sessions before tracks because the parser needs that order. The
// open track is left out, so a disc loaded again does not know its blocks. A closed track of 300
// blocks at 0 becomes "track 1 session 1 start 0 length 302 data".
std::string DiscImage::LayoutText() const {
  std::string text;
  char line[128];
  std::snprintf(line, sizeof line, "medium %s %u\n", m_Rewritable ? "cdrw" : "cdr", m_LeadOutStart);
  text += line;
  for (const auto& session : m_Layout.sessions) {
    std::snprintf(line, sizeof line, "session %d %s\n", session.number, StateName(session.state));
    text += line;
  }
  for (const auto& track : m_Layout.tracks) {
    std::snprintf(line, sizeof line, "track %d session %d start %u length %u %s\n", track.number, track.session,
                  track.start, track.length, track.audio ? "audio" : "data");
    text += line;
  }
  return text;
}

// The caller copies the layout before changing it and hands the copy over here. On failure memory
// again matches the stored text, apart from the open track, which the text does not name.
bool DiscImage::Commit(Layout&& before, std::string& problem) {
  if (ReplaceFile(m_Calls, m_Path + ".layout", LayoutText(), problem)) return true;
  m_Layout = std::move(before);
  return false;
}

// Appendable and final sessions both count as closed.
int DiscImage::LastClosedSession() const {
  const auto& sessions = m_Layout.sessions;
  for (auto session = sessions.rbegin(); session != sessions.rend(); ++session)
    if (session->state != SessionState::Open) return session->number;
  return 0;
}

uint32_t DiscImage::NextSessionStart() const {
  if (m_Layout.tracks.empty()) return 0;
  const DiscTrack& last = m_Layout.tracks.back();
  // A first session ending with a track at 0 of length 302 puts the next at 302 + 11400 = 11702.
  // If that one holds 502 blocks, the third starts at 12204 + 6900 = 19104.
  const uint32_t end = last.start + last.length;
  return end + (last.session <= 1 ? kFirstSessionGap : kLaterSessionGap);
}

// The address follows from the layout alone: the end of the open track, else the end of the open
// session's last track, else the start of a new session. No medium, a final disc or 99 closed
// tracks give -1.
int64_t DiscImage::NextWritable() const {
  const auto& tracks = m_Layout.tracks;
  if (!m_HasMedium || IsFinal() || tracks.size() >= 99) return -1;
  int64_t next = 0;
  if (m_Layout.trackOpen)
    next = m_Layout.openStart + m_Layout.openWritten;
  // An open session goes on after its own last track; one without a track
  // yet begins where a new session would.
  else if (LastSessionOpen() && !tracks.empty() && tracks.back().session == m_Layout.sessions.back().number)
    next = tracks.back().start + tracks.back().length;
  else
    next = NextSessionStart();
  // The lead-out's first block is itself not writable, so reaching it also gives -1.
  return next < m_LeadOutStart ? next : -1;
}

bool DiscImage::WriteBlocks(uint32_t count, const uint8_t* userData, std::string& problem) {
  const int64_t next = NextWritable();
  // A request that does not fit is refused whole; one that ends exactly at the lead-out fits.
  if (next < 0 || next + count > m_LeadOutStart) {
    problem = "no room for the blocks";
    return false;
  }
  // Taken before a session or track is opened, so that a failed write undoes both.
  Layout before = m_Layout;
  bool sessionOpened = false;
  if (!m_Layout.trackOpen) {
    if (!LastSessionOpen()) {
      m_Layout.sessions.push_back({static_cast<int>(m_Layout.sessions.size()) + 1, SessionState::Open});
      sessionOpened = true;
    }
    m_Layout.trackOpen = true;
    m_Layout.openStart = static_cast<uint32_t>(next);
    m_Layout.openWritten = 0;
  }
  // Blocks without data move the address on but leave their place in the file untouched.
  if (userData && count > 0) {
    const size_t bytes = static_cast<size_t>(count) * kUserBytes;
    int error = 0;
    if (!OpenForWriting(error) ||
        !WriteWhole(m_Calls, m_WriteFd, userData, bytes, static_cast<off_t>(next) * kUserBytes, error)) {
      problem = FileProblem("cannot write the disc file", m_Path, error);
      m_Layout = std::move(before);
      return false;
    }
  }
  // Counted after the data is stored, so that Written does not vouch for blocks whose write
  // failed.
  m_Layout.openWritten += count;
  // The layout names closed tracks only: it changes when a write opens a
  // session, not with every block.
  if (sessionOpened) return Commit(std::move(before), problem);
  return true;
}

bool DiscImage::OpenForWriting(int& error) {
  // Without O_CREAT a disc file that has gone missing is an error and is not replaced by an empty
  // one.
  if (m_WriteFd < 0) m_WriteFd = open(m_Path.c_str(), O_WRONLY | O_CLOEXEC);
  if (m_WriteFd < 0) error = errno;
  return m_WriteFd >= 0;
}

void DiscImage::CloseFile() {
  if (m_WriteFd >= 0) m_Calls.close(m_WriteFd);
  if (m_ReadFd >= 0) close(m_ReadFd);
  // Marking both as closed lets this run twice, and lets the next read or write open the file
  // again.
  m_WriteFd = m_ReadFd = -1;
}

DiscImage::~DiscImage() { CloseFile(); }

// Closes its own files, then takes over the other's descriptors. The other's are set to -1 so that
// its destructor does not close them; Load relies on this when it assigns a temporary.
DiscImage& DiscImage::operator=(DiscImage&& other) noexcept {
  if (this == &other) return *this;
  CloseFile();
  m_Calls = other.m_Calls;
  m_Path = std::move(other.m_Path);
  m_HasMedium = other.m_HasMedium;
  m_Rewritable = other.m_Rewritable;
  m_LeadOutStart = other.m_LeadOutStart;
  m_Layout = std::move(other.m_Layout);
  m_WriteFd = other.m_WriteFd;
  m_ReadFd = other.m_ReadFd;
  other.m_WriteFd = other.m_ReadFd = -1;
  return *this;
}

// Having no open track counts as success, so callers need not ask first.
bool DiscImage::CloseTrack(std::string& problem) {
  if (!m_Layout.trackOpen) return true;
  // What a file system keeps back until a sync (a full disk on a network
  // file system) fails the track here, before the layout names it.
  if (m_WriteFd >= 0 && m_Calls.fsync(m_WriteFd) != 0) {
    problem = FileProblem("cannot write the disc file", m_Path, errno);
    return false;
  }
  // The copy still has the track open, so when the layout cannot be stored the close can be tried
  // again.
  Layout before = m_Layout;
  // WriteBlocks opens a session before a track, so there is a last session here. With 300 blocks
  // written the length is 302, and the next track begins after the run-out.
  m_Layout.tracks.push_back({static_cast<int>(m_Layout.tracks.size()) + 1, m_Layout.sessions.back().number,
                             m_Layout.openStart, m_Layout.openWritten + kRunOut, false});
  m_Layout.trackOpen = false;
  return Commit(std::move(before), problem);
}

// Stores up to two layouts, one for the track and one for the session. If the second fails, the
// track stays closed and the session open.
bool DiscImage::CloseSession(bool appendable, std::string& problem) {
  if (!CloseTrack(problem)) return false;
  if (!LastSessionOpen()) return true;
  Layout before = m_Layout;
  const int last = m_Layout.sessions.back().number;
  if (m_Layout.tracks.empty() || m_Layout.tracks.back().session != last)
    m_Layout.sessions.pop_back();
  else
    m_Layout.sessions.back().state = appendable ? SessionState::Appendable : SessionState::Final;
  return Commit(std::move(before), problem);
}

bool DiscImage::Blank(bool wholeDisc, std::string& problem) {
  Layout before = m_Layout;
  m_Layout.trackOpen = false;
  // With one session or none, blanking the last session is the same as blanking the disc.
  wholeDisc = wholeDisc || m_Layout.sessions.size() <= 1;
  if (wholeDisc) {
    m_Layout.tracks.clear();
    m_Layout.sessions.clear();
  } else {
    const int last = m_Layout.sessions.back().number;
    while (!m_Layout.tracks.empty() && m_Layout.tracks.back().session == last) m_Layout.tracks.pop_back();
    m_Layout.sessions.pop_back();
    // The session before becomes the last again and has to accept a follower.
    m_Layout.sessions.back().state = SessionState::Appendable;
  }
  // The layout goes first: if the file were emptied and the layout then not stored, tracks would
  // name data that is gone.
  if (!Commit(std::move(before), problem)) return false;
  if (wholeDisc) {
    // The layout names no block any more: the bytes are out of reach
    // whether or not the file gives their room back.
    CloseFile();
    if (truncate(m_Path.c_str(), 0) != 0) problem = FileProblem("cannot empty the disc file", m_Path, errno);
  }
  return true;
}

// The run-out blocks count in a track's length but hold no user data: a track at 0 of length 302
// answers for 0 to 299.
bool DiscImage::Written(uint32_t lba) const {
  if (m_Layout.trackOpen && lba >= m_Layout.openStart && lba < m_Layout.openStart + m_Layout.openWritten) return true;
  for (const auto& track : m_Layout.tracks)
    if (lba >= track.start && lba < track.start + track.length - kRunOut) return true;
  return false;
}

bool DiscImage::ReadBlock(uint32_t lba, uint8_t* block) const { return ReadBlocks(lba, 1, block); }

bool DiscImage::ReadBlocks(uint32_t lba, uint32_t count, uint8_t* blocks) const {
  // All blocks are checked before any is read, so a refusal leaves the caller's buffer as it was.
  // The first test catches an address that wraps past 32 bits.
  for (uint32_t i = 0; i < count; ++i)
    if (lba + i < lba || !Written(lba + i)) return false;
  if (count == 0) return true;
  // Kept open like the writing side: a session's directories are read a
  // few blocks at a time.
  if (m_ReadFd < 0) m_ReadFd = open(m_Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (m_ReadFd < 0) return false;
  const size_t size = size_t{count} * kUserBytes;
  size_t got = 0;
  while (got < size) {
    // A read may return less than asked, so each turn goes on where the last one stopped.
    const ssize_t n = pread(m_ReadFd, blocks + got, size - got, static_cast<off_t>(lba) * kUserBytes + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  // What the file does not hold yet reads as zeros.
  std::memset(blocks + got, 0, size - got);
  return true;
}

}  // namespace twl::aspi
