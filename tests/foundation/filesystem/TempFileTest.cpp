// Temporary files: made in the temporary folder, deleted when their stream
// closes, and none left behind by a failure.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "PipeStream.h"
#include "StreamChain.h"
#include "StreamTestHelpers.h"
#include "foundation/filesystem/FileSystem.h"
#include "foundation/filesystem/TempDiskStream.h"
#include "foundation/streams/StreamError.h"
#include "support/TestPaths.h"

using streamtest::CatchStreamError;
using streamtest::TempFilesLeft;

namespace {

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string TempFolder() {
  std::string folder = std::getenv("TMPDIR");
  if (folder.back() != '/') folder += '/';
  return folder;
}

// The cases count the temporary files in the folder the whole process
// shares: each takes away those it leaves (a named empty file is the
// caller's to delete).
class FileSystemTempFiles : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const std::string& name : TempFilesLeft()) DeleteFileA((TempFolder() + name).c_str());
  }
};

}  // namespace

TEST_F(FileSystemTempFiles, TempFileURLNamesANewEmptyFile) {
  CFileSystem files;
  const CStr first = files.GetTempFileURL();
  const CStr second = files.GetTempFileURL();
  const std::string prefix = "file://" + TempFolder() + "bfs";
  ASSERT_EQ(std::string(first.c_str()).rfind(prefix, 0), 0u) << first.c_str();
  EXPECT_FALSE(first == second);
  const std::string path = first.c_str() + 7;
  EXPECT_TRUE(Exists(path));
  EXPECT_EQ(twltest::ReadFile(path), "");
  EXPECT_EQ(TempFilesLeft().size(), 2u);
}

TEST_F(FileSystemTempFiles, ATempStreamDeletesItsFileOnClose) {
  CFileSystem files;
  CStream* stream = files.CreateTempStream(nullptr, kStreamRead | kStreamWrite | kStreamSeek, 0);
  EXPECT_EQ(streamtest::ChainOf(stream), (std::vector<std::string>{"CTempStream"}));
  CStr url;
  stream->GetURL(url);
  const std::string path = url.c_str() + 7;
  EXPECT_EQ(path.rfind(TempFolder() + "bfs", 0), 0u) << path;
  stream->Write("temporary", 9);
  EXPECT_EQ(stream->Seek(0, kSeekFromStart, nullptr), 0);
  char text[16] = {};
  EXPECT_EQ(stream->Read(text, sizeof text), 9u);
  EXPECT_STREQ(text, "temporary");
  EXPECT_TRUE(Exists(path));
  stream->Close();
  EXPECT_FALSE(Exists(path));
  EXPECT_TRUE(TempFilesLeft().empty());

  // Buffered, as the seekable emulator asks for its cache.
  stream = files.CreateTempStream(nullptr, 0x107, 0);
  EXPECT_TRUE(stream->GetCapabilities() & kStreamBuffered);
  stream->Write("abc", 3);
  stream->CloseNoThrow();
  EXPECT_TRUE(TempFilesLeft().empty());
}

// Without a creation mode the named file is created anew, replacing one
// that exists.
TEST_F(FileSystemTempFiles, ANamedTempStreamReplacesTheFile) {
  CFileSystem files;
  const std::string path = twltest::MakeTempDir("named") + "/scratch.bin";
  twltest::WriteFile(path, "old contents");
  CStream* stream = files.CreateTempStream(path.c_str(), kStreamRead | kStreamWrite, 0);
  EXPECT_EQ(stream->GetLength(true, nullptr), 0);
  stream->Write("new", 3);
  EXPECT_EQ(twltest::ReadFile(path), "new");
  stream->Close();
  EXPECT_FALSE(Exists(path));
}

TEST_F(FileSystemTempFiles, FailuresLeaveNoFileBehind) {
  CFileSystem files;
  // The file is made, but opening it fails (an invalid creation mode).
  const auto badMode = CatchStreamError([&] { files.CreateTempStream(nullptr, kStreamRead | 0x30000, 0); });
  EXPECT_EQ(badMode.code, CStreamError::kInvalidParam);
  EXPECT_TRUE(TempFilesLeft().empty());

  // No temporary file can be made at all.
  const std::string sandbox = std::getenv("TMPDIR");
  setenv("TMPDIR", (sandbox + "/missing-folder").c_str(), 1);
  EXPECT_TRUE(files.GetTempFileURL().IsEmpty());
  const auto none = CatchStreamError([&] { files.CreateTempStream(nullptr, 7, 0); });
  setenv("TMPDIR", sandbox.c_str(), 1);
  EXPECT_EQ(none.code, CStreamError::kGenericOpen);
  EXPECT_EQ(none.path, "temporary file");
  EXPECT_EQ(none.text, "The file could not be openened. (file path: 'temporary file')");
}

// The emulators' caches: a temporary disk file, whatever providers a file
// system holds, opened as a temporary stream of the file system would be.
TEST_F(FileSystemTempFiles, ADiskCacheStreamIsATempFileGoneOnClose) {
  CStream* stream = CreateTempDiskStream(kStreamRead | kStreamWrite | kStreamSeek);
  EXPECT_EQ(streamtest::ChainOf(stream), (std::vector<std::string>{"CTempStream"}));
  CStr url;
  stream->GetURL(url);
  const std::string path = url.c_str() + 7;
  EXPECT_EQ(path.rfind(TempFolder() + "bfs", 0), 0u) << path;
  stream->Write("cached", 6);
  EXPECT_EQ(twltest::ReadFile(path), "cached");
  stream->Close();
  EXPECT_FALSE(Exists(path));

  stream = CreateTempDiskStream(0x107);
  EXPECT_TRUE(stream->GetCapabilities() & kStreamBuffered);
  stream->CloseNoThrow();
  EXPECT_TRUE(TempFilesLeft().empty());

  const std::string sandbox = std::getenv("TMPDIR");
  setenv("TMPDIR", (sandbox + "/missing-folder").c_str(), 1);
  const auto none = CatchStreamError([] { CreateTempDiskStream(7); });
  setenv("TMPDIR", sandbox.c_str(), 1);
  EXPECT_EQ(none.code, CStreamError::kGenericOpen);
  EXPECT_EQ(none.path, "temporary file");
}
