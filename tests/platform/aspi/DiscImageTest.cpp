// The emulated recorder's disc when its files cannot be written: a full
// disk, a short write, a failed sync, close or rename of the layout, each
// injected through the disc's file seam at one step of a second session.
// The step fails with the file and the reason, the layout on disk stays
// byte for byte what it was, no temporary is left, the disc in memory is
// the disc on disk, the first session still reads, and once the fault is
// gone the same steps finish the session. Also: layouts that cannot be
// read leave no medium with their reason and are never written over, and
// a layout with an open session holding no track.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>
#include <vector>

#include "DiscImage.h"
#include "support/TestPaths.h"

namespace {

using twl::aspi::DiscFileCalls;
using twl::aspi::DiscImage;
using twl::aspi::RealDiscFileCalls;
using twl::aspi::SessionState;

constexpr uint32_t kLeadOut = 359849;
constexpr uint32_t kBlock = 2048;

enum class Fault {
  None,
  LayoutFull,         // every write of the layout's temporary: ENOSPC
  LayoutShort,        // half of it written, then ENOSPC
  LayoutSync,         // its fsync: EIO
  LayoutClose,        // its close: EDQUOT (the descriptor is closed all the same)
  LayoutRename,       // the rename over the layout: EACCES
  DiscFull,           // every write of the disc file: ENOSPC
  DiscShort,          // half of each write, then ENOSPC
  DiscSync,           // the disc file's fsync before its track is named
  DiscPiecemeal,      // each write stores at most 1000 bytes, some calls EINTR: no failure
};

Fault g_fault = Fault::None;
bool g_shortDone = false;
int g_calls = 0;

std::string PathOf(int fd) {
  char link[PATH_MAX];
  const ssize_t length = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link - 1);
  return length > 0 ? std::string(link, static_cast<size_t>(length)) : "";
}

bool IsLayoutTemporary(int fd) { return PathOf(fd).ends_with(".layout.new"); }
bool IsDiscFile(int fd) { return PathOf(fd).ends_with("/disc.img"); }

ssize_t FaultyWrite(int fd, const void* bytes, size_t count, off_t offset) {
  const bool layout = IsLayoutTemporary(fd), disc = IsDiscFile(fd);
  if ((g_fault == Fault::LayoutFull && layout) || (g_fault == Fault::DiscFull && disc)) return errno = ENOSPC, -1;
  if ((g_fault == Fault::LayoutShort && layout) || (g_fault == Fault::DiscShort && disc)) {
    if (g_shortDone) return errno = ENOSPC, -1;
    g_shortDone = true;
    return pwrite(fd, bytes, count / 2, offset);
  }
  if (g_fault == Fault::DiscPiecemeal && disc) {
    if (++g_calls % 3 == 0) return errno = EINTR, -1;
    return pwrite(fd, bytes, std::min<size_t>(count, 1000), offset);
  }
  return pwrite(fd, bytes, count, offset);
}

int FaultySync(int fd) {
  if ((g_fault == Fault::LayoutSync && IsLayoutTemporary(fd)) || (g_fault == Fault::DiscSync && IsDiscFile(fd)))
    return errno = EIO, -1;
  return fsync(fd);
}

int FaultyClose(int fd) {
  const bool fail = g_fault == Fault::LayoutClose && IsLayoutTemporary(fd);
  close(fd);
  return fail ? (errno = EDQUOT, -1) : 0;
}

int FaultyRename(const char* from, const char* to) {
  if (g_fault == Fault::LayoutRename) return errno = EACCES, -1;
  return rename(from, to);
}

const DiscFileCalls kFaultyCalls{&FaultyWrite, &FaultySync, &FaultyClose, &FaultyRename};

std::string Pattern(char seed, uint32_t blocks) {
  std::string bytes(blocks * kBlock, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(seed + i % 251);
  return bytes;
}

const uint8_t* Bytes(const std::string& text) { return reinterpret_cast<const uint8_t*>(text.data()); }

std::string ReadBack(const DiscImage& disc, uint32_t lba, uint32_t blocks) {
  std::string bytes(blocks * kBlock, '\0');
  if (!disc.ReadBlocks(lba, blocks, reinterpret_cast<uint8_t*>(bytes.data()))) return "(not written)";
  return bytes;
}

// "track N session S start A length L" per track, "session N STATE" per session.
std::string Describe(const DiscImage& disc) {
  std::string text;
  for (const auto& session : disc.Sessions())
    text += "session " + std::to_string(session.number) + " " + std::to_string(static_cast<int>(session.state)) + "\n";
  for (const auto& track : disc.Tracks())
    text += "track " + std::to_string(track.number) + " session " + std::to_string(track.session) + " start " +
            std::to_string(track.start) + " length " + std::to_string(track.length) + "\n";
  return text;
}

enum class Step { Write, CloseTrack, CloseSession };

class DiscImageTest : public testing::Test {
 protected:
  void SetUp() override { g_fault = Fault::None; }
  void TearDown() override { g_fault = Fault::None; }

  // A disc whose first session holds `first` (10 blocks), closed appendable.
  void BurnFirstSession(DiscImage& disc) {
    std::string problem;
    disc.Load(path, false, kLeadOut, problem);
    ASSERT_EQ("", problem);
    ASSERT_TRUE(disc.WriteBlocks(10, Bytes(first), problem)) << problem;
    ASSERT_TRUE(disc.CloseSession(true, problem)) << problem;
  }

  // One step of the second session: `second` (6 blocks) written, its
  // track closed, the session closed appendable.
  bool Run(DiscImage& disc, Step step, std::string& problem) {
    switch (step) {
      case Step::Write: return disc.WriteBlocks(6, Bytes(second), problem);
      case Step::CloseTrack: return disc.CloseTrack(problem);
      case Step::CloseSession: return disc.CloseSession(true, problem);
    }
    return false;
  }

  std::string folder = twltest::MakeTempDir("disc");
  std::string path = folder + "/disc.img";
  std::string layout = path + ".layout";
  std::string first = Pattern('a', 10);
  std::string second = Pattern('q', 6);
};

TEST_F(DiscImageTest, AFailedStoreKeepsTheLayoutAndTheDiscAndTheStepsFinishOnceItPasses) {
  struct Row {
    const char* why;
    Fault fault;
    Step step;           // the step the fault is armed before
    const char* reason;  // in the step's problem; empty: no step fails
  } rows[] = {
      {"a full disk as a write opens the second session", Fault::LayoutFull, Step::Write,
       "disc.img.layout: No space left on device"},
      {"a full disk as its track closes", Fault::LayoutFull, Step::CloseTrack, "disc.img.layout: No space left on device"},
      {"a full disk as it closes", Fault::LayoutFull, Step::CloseSession, "disc.img.layout: No space left on device"},
      {"half the layout written, then a full disk", Fault::LayoutShort, Step::CloseTrack,
       "disc.img.layout: No space left on device"},
      {"the layout's sync fails", Fault::LayoutSync, Step::CloseTrack, "disc.img.layout: Input/output error"},
      {"the layout's close fails", Fault::LayoutClose, Step::CloseSession, "disc.img.layout: Disk quota exceeded"},
      {"the rename over the layout fails", Fault::LayoutRename, Step::CloseTrack, "disc.img.layout: Permission denied"},
      {"a full disk for the blocks", Fault::DiscFull, Step::Write,
       "cannot write the disc file %DISC%: No space left on device"},
      {"half the blocks written, then a full disk", Fault::DiscShort, Step::Write,
       "cannot write the disc file %DISC%: No space left on device"},
      {"the blocks' sync fails before the track is named", Fault::DiscSync, Step::CloseTrack,
       "cannot write the disc file %DISC%: Input/output error"},
      {"writes that store a piece at a time, or are interrupted", Fault::DiscPiecemeal, Step::Write, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    unlink(path.c_str());
    unlink(layout.c_str());
    g_shortDone = false;
    g_calls = 0;
    DiscImage disc(kFaultyCalls);
    BurnFirstSession(disc);
    std::string reason = row.reason;
    if (const size_t at = reason.find("%DISC%"); at != std::string::npos) reason.replace(at, 6, path);

    const Step steps[] = {Step::Write, Step::CloseTrack, Step::CloseSession};
    std::string stored, problem;
    size_t failed = std::size(steps);
    for (size_t i = 0; i < std::size(steps) && failed == std::size(steps); ++i) {
      if (steps[i] == row.step) {
        g_fault = row.fault;
        stored = twltest::ReadFile(layout);
      }
      if (!Run(disc, steps[i], problem)) failed = i;
    }
    g_fault = Fault::None;
    if (reason.empty()) {
      EXPECT_EQ(std::size(steps), failed) << problem;
    } else {
      ASSERT_LT(failed, std::size(steps)) << "the fault failed no step";
      EXPECT_EQ(row.step, steps[failed]);
      EXPECT_NE(std::string::npos, problem.find(reason)) << problem;
      EXPECT_EQ(stored, twltest::ReadFile(layout)) << "the layout on disk is the one before the step";
      EXPECT_NE(0, access((layout + ".new").c_str(), F_OK)) << "no temporary is left";
      // What the drive holds is what the next start reads.
      DiscImage reloaded;
      std::string loadProblem;
      reloaded.Load(path, false, kLeadOut, loadProblem);
      EXPECT_EQ("", loadProblem);
      EXPECT_TRUE(reloaded.HasMedium());
      EXPECT_EQ(Describe(reloaded), Describe(disc));
      EXPECT_TRUE(ReadBack(reloaded, 0, 10) == first) << "the first session reads after the failure";
      // Once the fault is gone the same object finishes the session.
      problem.clear();
      for (size_t i = failed; i < std::size(steps); ++i) {
        ASSERT_TRUE(Run(disc, steps[i], problem)) << problem;
      }
    }
    DiscImage finished;
    std::string loadProblem;
    finished.Load(path, false, kLeadOut, loadProblem);
    ASSERT_EQ(2u, finished.Tracks().size()) << loadProblem;
    EXPECT_EQ(2u, finished.Sessions().size());
    EXPECT_EQ(SessionState::Appendable, finished.Sessions().back().state);
    EXPECT_EQ(10u + 2 + DiscImage::kFirstSessionGap, finished.Tracks()[1].start);
    EXPECT_TRUE(ReadBack(finished, 0, 10) == first);
    EXPECT_TRUE(ReadBack(finished, finished.Tracks()[1].start, 6) == second);
  }
}

TEST_F(DiscImageTest, ABlankThatCannotBeStoredKeepsTheDisc) {
  DiscImage disc(kFaultyCalls);
  std::string problem;
  disc.Load(path, true, kLeadOut, problem);
  ASSERT_TRUE(disc.WriteBlocks(10, Bytes(first), problem)) << problem;
  ASSERT_TRUE(disc.CloseSession(true, problem)) << problem;
  const std::string stored = twltest::ReadFile(layout);
  for (const bool wholeDisc : {true, false}) {
    g_fault = Fault::LayoutFull;
    EXPECT_FALSE(disc.Blank(wholeDisc, problem));
    g_fault = Fault::None;
    EXPECT_NE(std::string::npos, problem.find("No space left on device")) << problem;
    EXPECT_EQ(stored, twltest::ReadFile(layout));
    EXPECT_EQ(1u, disc.Tracks().size());
    EXPECT_TRUE(ReadBack(disc, 0, 10) == first) << "the disc file keeps its bytes";
  }
  problem.clear();
  ASSERT_TRUE(disc.Blank(true, problem)) << problem;
  EXPECT_TRUE(disc.IsBlank());
  EXPECT_EQ("medium cdrw 359849\n", twltest::ReadFile(layout));
}

TEST_F(DiscImageTest, ANewDiscWhoseLayoutCannotBeWrittenIsNoDiscAndNoFile) {
  {
    DiscImage disc(kFaultyCalls);
    std::string problem;
    g_fault = Fault::LayoutFull;
    disc.Load(path, false, kLeadOut, problem);
    g_fault = Fault::None;
    EXPECT_FALSE(disc.HasMedium());
    EXPECT_NE(std::string::npos, problem.find("cannot write " + layout + ": No space left on device")) << problem;
    EXPECT_NE(0, access(path.c_str(), F_OK)) << "a disc file without its layout would read as a damaged disc";
    EXPECT_NE(0, access(layout.c_str(), F_OK));
  }
  DiscImage disc;
  std::string problem;
  disc.Load(path, false, kLeadOut, problem);
  EXPECT_EQ("", problem);
  EXPECT_TRUE(disc.HasMedium());
  EXPECT_TRUE(disc.IsBlank());
}

TEST_F(DiscImageTest, ALayoutThatCannotBeReadLeavesNoMediumAndIsNotWrittenOver) {
  const std::string good = "medium cdr 359849\nsession 1 appendable\ntrack 1 session 1 start 0 length 12 data\n";
  struct Row {
    const char* why;
    std::string layout;  // the file's bytes; "(folder)", "(fifo)", "(none)" for those
    const char* reason;
  } rows[] = {
      {"empty, as a full disk left it before", "", "(it is empty)"},
      {"cut in a line", good.substr(0, 40), "(line 3 is not understood)"},
      {"bytes that are no layout", std::string("\x7f" "ELF\x00\x01\xff\n", 8), "(line 1 is not understood)"},
      {"larger than any layout", std::string(1100000, '\n'), "(it is larger than 1 MB)"},
      {"no medium line", "session 1 open\n", "(line 1 is not understood)"},
      {"blank lines only", "\n\n", "(it names no medium)"},
      {"a session after an open one", "medium cdr 359849\nsession 1 open\nsession 2 open\n",
       "(line 3 is not understood)"},
      {"a folder in its place", "(folder)", "(it is not a file)"},
      {"a pipe in its place", "(fifo)", "(it is not a file)"},
      {"missing beside its disc file", "(none)", "(No such file or directory)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    twltest::RunCommand("rm -rf '" + layout + "'");
    twltest::WriteFile(path, first);
    if (row.layout == "(folder)") ASSERT_EQ(0, mkdir(layout.c_str(), 0755));
    else if (row.layout == "(fifo)") ASSERT_EQ(0, mkfifo(layout.c_str(), 0644));
    else if (row.layout != "(none)") twltest::WriteFile(layout, row.layout);
    DiscImage disc;
    std::string problem;
    disc.Load(path, false, kLeadOut, problem);
    EXPECT_FALSE(disc.HasMedium());
    EXPECT_EQ("the layout " + layout + " cannot be read: no medium in the drive " + row.reason, problem);
    EXPECT_EQ(-1, disc.NextWritable());
    EXPECT_TRUE(twltest::ReadFile(path) == first) << "the disc file is kept as it is";
    if (row.layout.front() != '(' || row.layout.empty()) {
      EXPECT_TRUE(twltest::ReadFile(layout) == row.layout) << "the layout is kept as it is";
    }
  }
}

TEST_F(DiscImageTest, AnOpenSessionWithoutATrackBeginsAfterTheLastClosedOne) {
  // As a burn whose first track of a second session never closed leaves it.
  twltest::WriteFile(path, first);
  twltest::WriteFile(layout, "medium cdr 359849\nsession 1 appendable\nsession 2 open\n"
                             "track 1 session 1 start 0 length 12 data\n");
  DiscImage disc;
  std::string problem;
  disc.Load(path, false, kLeadOut, problem);
  ASSERT_EQ("", problem);
  EXPECT_EQ(12 + DiscImage::kFirstSessionGap, disc.NextWritable()) << "not inside the first session's run-out";
  // Closing it closes nothing: the disc is as its first session left it.
  ASSERT_TRUE(disc.CloseSession(true, problem)) << problem;
  EXPECT_EQ("medium cdr 359849\nsession 1 appendable\ntrack 1 session 1 start 0 length 12 data\n",
            twltest::ReadFile(layout));
  EXPECT_EQ(12 + DiscImage::kFirstSessionGap, disc.NextWritable());
  EXPECT_TRUE(ReadBack(disc, 0, 10) == first);
}

TEST_F(DiscImageTest, ADiscFileCutAfterAFailedSessionStillReadsItsFirstSession) {
  DiscImage disc(kFaultyCalls);
  BurnFirstSession(disc);
  std::string problem;
  g_fault = Fault::DiscShort;
  g_shortDone = false;
  EXPECT_FALSE(disc.WriteBlocks(6, Bytes(second), problem));
  g_fault = Fault::None;
  // The user gives the room back: the file cut where the first session ends.
  ASSERT_EQ(0, truncate(path.c_str(), 10 * kBlock));
  DiscImage reloaded;
  reloaded.Load(path, false, kLeadOut, problem);
  ASSERT_TRUE(reloaded.HasMedium()) << problem;
  EXPECT_TRUE(ReadBack(reloaded, 0, 10) == first);
  ASSERT_TRUE(reloaded.WriteBlocks(6, Bytes(second), problem)) << problem;
  ASSERT_TRUE(reloaded.CloseSession(true, problem)) << problem;
  EXPECT_TRUE(ReadBack(reloaded, reloaded.Tracks()[1].start, 6) == second);
  EXPECT_TRUE(ReadBack(reloaded, 0, 10) == first);
}

}  // namespace
