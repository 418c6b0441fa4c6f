// The engine's file stream: whole-block writes cut back to the data at
// Close (also over an older, longer file), reads past the end, seeking and
// positions, and the buffers that cannot be had.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "kilnar/KilnarTestTool.h"
#include "kilnar/recorder/streams/CwStream.h"
#include "twlwin/testing.h"

namespace {

using kilnartest::FileSize;
using kilnartest::PatternBytes;

// The rows of a test may use the same file name again, and a row that expects no older file relies
// on a new folder for each call.
std::string StreamFile(const char* name) { return twltest::MakeTempDir("stream") + "/" + name; }

void WriteThroughStream(const std::string& path, const std::string& bytes) {
  CwStream stream(path.c_str(), false);
  ASSERT_TRUE(stream.IsOpen());
  ASSERT_TRUE(stream.Write(bytes.data(), static_cast<uint32_t>(bytes.size())));
  // Write may leave the bytes in the buffer, so its success does not show that they are in the
  // file. Close writes the last block, and the stream stays open if that fails, which is why
  // IsOpen is checked afterwards.
  stream.Close();
  ASSERT_FALSE(stream.IsOpen());
}

TEST(CwStreamTest, ClosingCutsTheFileToTheDataWritten) {
  struct Row {
    const char* why;
    size_t oldSize;  // 0: no file before
    size_t written;
  };
  const Row rows[] = {
      {"a new file of 100 bytes", 0, 100},
      {"exactly one block needs no cut", 0, 32768},
      {"one byte into the second block", 0, 32769},
      {"100 bytes over 100000 keep no stale tail", 100000, 100},
      {"a whole block over a longer file keeps no stale tail", 100000, 32768},
  };
  for (const auto& row : rows) {
    const std::string path = StreamFile("cut.bin");
    // The older file is filled with x, so bytes left over from it would show in the content as
    // well as in the size.
    if (row.oldSize) twltest::WriteFile(path, std::string(row.oldSize, 'x'));
    const std::string bytes = PatternBytes(row.written);
    WriteThroughStream(path, bytes);
    // Data goes out in whole blocks of 32768 bytes. 32769 bytes take two blocks, 65536 bytes in
    // all, and Close has to cut the file back to 32769.
    EXPECT_EQ(FileSize(path), static_cast<long long>(row.written)) << row.why;
    EXPECT_EQ(twltest::ReadFile(path), bytes) << row.why;
  }
}

// A last block the device refuses keeps the file open through Close, but
// not past the stream: its handle shares nothing and would keep the file
// from every later open of the process.
TEST(CwStreamTest, AStreamWhoseLastBlockCannotBeWrittenLetsGoOfItsFile) {
  {
    CwStream full("/dev/full", false);
    ASSERT_TRUE(full.IsOpen());
    // A single byte only goes into the buffer, so this succeeds. The device refuses the block when
    // Close tries to write it.
    ASSERT_TRUE(full.Write("x", 1));
    full.Close();
    EXPECT_TRUE(full.IsOpen()) << "the block is still to write";
  }
  // Opening succeeds only if the destructor of the first stream has released the handle in spite
  // of the failed write.
  CwStream again("/dev/full", false);
  EXPECT_TRUE(again.IsOpen());
}

TEST(CwStreamTest, BlocksAreAtLeast32000Bytes) {
  CwStream stream(StreamFile("block.bin").c_str(), false);
  ASSERT_TRUE(stream.IsOpen());
  EXPECT_EQ(stream.GetBlockSize(), 32768u);
}

TEST(CwStreamTest, ReadingPastTheEndGivesZerosAndSucceeds) {
  const std::string path = StreamFile("short.bin");
  const std::string bytes = PatternBytes(100);
  twltest::WriteFile(path, bytes);
  CwStream stream(path.c_str(), true);
  ASSERT_TRUE(stream.IsOpen());
  EXPECT_EQ(stream.GetSize(), 100u);
  // The buffer starts filled with 55h, so the zeros after byte 100 must have been written by Read
  // and were not simply left there.
  std::string read(200, '\x55');
  ASSERT_TRUE(stream.Read(read.data(), 200));
  EXPECT_EQ(read, bytes + std::string(100, '\0'));
}

TEST(CwStreamTest, SeekAndTellFollowTheReadingPosition) {
  const std::string path = StreamFile("seek.bin");
  const std::string bytes = PatternBytes(70000);
  twltest::WriteFile(path, bytes);
  CwStream stream(path.c_str(), true);
  EXPECT_EQ(stream.Tell(), 0);
  uint8_t value[4] = {};
  // Offset 40000 lies in the second 32768-byte block, so the stream has to load a block other than
  // the first.
  ASSERT_TRUE(stream.Seek(40000, 0));
  ASSERT_TRUE(stream.Read(value, 4));
  EXPECT_EQ(stream.Tell(), 40004);
  // The second argument is the origin: 0 is the file's start, 1 the current position and 2 the
  // end. Going back 4 from 40004 gives 40000, and 2 before the end of 70000 bytes is 69998.
  ASSERT_TRUE(stream.Seek(-4, 1));
  EXPECT_EQ(stream.Tell(), 40000);
  uint8_t again[4] = {};
  ASSERT_TRUE(stream.Read(again, 4));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(again), 4), bytes.substr(40000, 4));
  ASSERT_TRUE(stream.Seek(-2, 2));
  ASSERT_TRUE(stream.Read(value, 2));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(value), 2), bytes.substr(69998, 2));
  EXPECT_FALSE(stream.Seek(-1, 0));
  ASSERT_TRUE(stream.Rewind());
  ASSERT_TRUE(stream.Read(value, 1));
  EXPECT_EQ(value[0], static_cast<uint8_t>(bytes[0]));
  // ReadChunk goes on from the position that Read left, here byte 1, and returns a pointer to the
  // bytes instead of copying them to the caller.
  const uint8_t* chunk = stream.ReadChunk(3);
  ASSERT_NE(chunk, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(chunk), 3), bytes.substr(1, 3));
  // Nearly 70000 bytes are still unread, so it is the size of the request, twice the block, that
  // is refused and not the end of the file.
  EXPECT_EQ(stream.ReadChunk(65536), nullptr);
}

TEST(CwStreamTest, ClosedAndMissingStreamsRefuse) {
  const std::string missing = StreamFile("missing.bin");
  CwStream stream(missing.c_str(), true);
  EXPECT_FALSE(stream.IsOpen());
  // The constructor cannot return an error, so a failed open shows in IsOpen and in this text.
  // Each call after it must fail with its own value: false, -1 for the position or 0 for the size.
  EXPECT_STRNE(stream.GetErrorText(), "");
  char byte = 0;
  EXPECT_FALSE(stream.Read(&byte, 1));
  EXPECT_FALSE(stream.Write(&byte, 1));
  EXPECT_EQ(stream.Tell(), -1);
  EXPECT_FALSE(stream.Seek(0, 0));
  EXPECT_EQ(stream.GetSize(), 0u);
  EXPECT_STREQ(stream.GetName(), missing.c_str());
  EXPECT_EQ(stream.Poll(), 0);
}

TEST(CwStreamTest, DeleteDropsTheBufferedBlockAndTheFile) {
  const std::string path = StreamFile("gone.bin");
  CwStream stream(path.c_str(), false);
  // The three bytes are still in the buffer. Delete has to drop them, because writing them out
  // later would fail or bring the file back.
  ASSERT_TRUE(stream.Write("abc", 3));
  EXPECT_TRUE(stream.Delete());
  EXPECT_FALSE(stream.IsOpen());
  EXPECT_EQ(FileSize(path), -1);
}

TEST(CwStreamTest, FreeSpaceSaturatesInsteadOfWrapping) {
  const std::string path = StreamFile("space.bin");
  CwStream stream(path.c_str(), false);
  ULARGE_INTEGER free{};
  ASSERT_TRUE(GetDiskFreeSpaceExA(twltest::SandboxDir().c_str(), &free, nullptr, nullptr));
  const uint32_t reported = stream.GetFreeSpace();
  // The stream reports 32 bits only. Without the limit, 5 GB free would wrap round to 1 GB. Below
  // the limit a difference of 1 MB is allowed, since the free space can change between the two
  // calls.
  if (free.QuadPart > 0xFFFFFFFFull)
    EXPECT_EQ(reported, 0xFFFFFFFFu);
  else
    EXPECT_NEAR(static_cast<double>(reported), static_cast<double>(free.QuadPart), 1 << 20);
}

TEST(CwStreamTest, BuffersThatCannotBeHadFailCleanly) {
  const std::string path = StreamFile("memory.bin");
  twltest::WriteFile(path, "data");
  // Makes the next allocation fail, and only that one: the same file opens normally right
  // afterwards. Here it hits the buffer that the constructor asks for.
  TwlTestFailGlobalAlloc(0);
  CwStream refused(path.c_str(), true);
  EXPECT_FALSE(refused.IsOpen());

  CwStream stream(path.c_str(), true);
  ASSERT_TRUE(stream.IsOpen());
  // ReadChunk allocates memory of its own when it is called, so it can fail on a stream that
  // opened well. The message goes to standard output and is captured there.
  TwlTestFailGlobalAlloc(0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(stream.ReadChunk(4), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n*** out of memory ***\n");
  // The failed call has not moved the position, so repeating it gives the file's first four bytes.
  const uint8_t* chunk = stream.ReadChunk(4);
  ASSERT_NE(chunk, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(chunk), 4), "data");
}

}  // namespace
