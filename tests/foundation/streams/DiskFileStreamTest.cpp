// Disk file streams on real files: reading, writing, seeking, skipping,
// and the stream errors of real failures.
#include "foundation/streams/DiskFileStream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "StreamTestHelpers.h"
#include "support/TestPaths.h"

using streamtest::CatchStreamError;
using streamtest::Caught;
using streamtest::CodeThrown;

namespace {

// The stream error of opening (and, when given, then using) a disk stream.
Caught OpenError(const std::string& url, DWORD flags, void (*use)(CDiskFileStream&) = nullptr) {
  // The stream lives inside the lambda, so it is gone, by return or by unwinding, before the
  // caller looks at the result. When nothing is thrown the code is -1.
  return CatchStreamError([&] {
    CDiskFileStream stream;
    stream.Open(url.c_str(), flags, false);
    if (use) use(stream);
  });
}

std::string PathSuffix(const std::string& path) { return " (file path: '" + path + "')"; }

}  // namespace

// Exit code: the stream error code of reading args[0] as nobody; the text
// goes to args[1]. 100 when privileges could not be dropped.
TWLTEST_CHILD(OpenAsNobody) {
  // The group has to go first: once setuid has given up root, the process may no longer change its
  // group.
  if (setgid(65534) != 0 || setuid(65534) != 0) return 100;
  const Caught caught = OpenError(args[0], kStreamRead);
  // An exit status has room for a small number only, so the text travels through a file. It is
  // created here as nobody, after the privileges are gone.
  std::ofstream(args[1]) << caught.text.c_str();
  return static_cast<int>(caught.code);
}

namespace {

// A file that the reader may not read: as root the open runs in a child
// that gave up root first.
Caught UnreadableFileError(const std::string& dir) {
  const std::string locked = dir + "/locked.txt";
  twltest::WriteFile(locked, "secret");
  // Mode 0 shuts out every user except root, who passes permission checks anyway. That is why root
  // needs the child below.
  chmod(locked.c_str(), 0);
  if (geteuid() != 0) return OpenError(locked, kStreamRead);
  twltest::LetOthersReachSandbox();
  // The child creates its text file in this directory as nobody, so others need write permission
  // here.
  chmod(dir.c_str(), 0777);
  const std::string textFile = dir + "/child-text.txt";
  const int status = twltest::WaitChild(twltest::SpawnChild("OpenAsNobody", {locked, textFile}));
  Caught caught;
  // -3 marks a child that did not exit normally, for instance one ended by a signal. A child that
  // saw no error returns -1, which arrives here as 255, so neither case can pass for the expected
  // code.
  caught.code = WIFEXITED(status) ? WEXITSTATUS(status) : -3;
  caught.text = twltest::ReadFile(textFile).c_str();
  // The child hands back only code and text; the path is filled in from what it was told to open.
  caught.path = locked.c_str();
  return caught;
}

}  // namespace

TEST(DiskFileStream, RealFailuresGiveTheirCodesAndNameTheURL) {
  const std::string dir = twltest::MakeTempDir("errors");
  // Three rows share this file: create-new, the invalid creation mode and the read on a write-only
  // stream. None of them is meant to change it, so their order does not matter.
  twltest::WriteFile(dir + "/exists.txt", "x");
  struct Row {
    const char* what;
    std::function<Caught()> provoke;
    DWORD code;
    std::string url;
  };
  const std::string missing = dir + "/missing.txt";
  // The lambdas run only when the loop below calls provoke. They refer to dir and missing by
  // reference, so both must outlive the table.
  const Row rows[] = {
      {"missing file", [&] { return OpenError(missing, kStreamRead); }, CStreamError::kFileNotFound, missing},
      {"missing file by file:// URL", [&] { return OpenError("file://" + missing, kStreamRead); },
       CStreamError::kFileNotFound, "file://" + missing},
      {"file without read permission", [&] { return UnreadableFileError(dir); }, CStreamError::kAccessDenied,
       dir + "/locked.txt"},
      {"writing /dev/full",
       [] { return OpenError("/dev/full", kStreamWrite, [](CDiskFileStream& s) { s.Write("data", 4); }); },
       CStreamError::kNotEnoughFreeSpace, "/dev/full"},
      {"create-new mode on an existing file",
       [&] { return OpenError(dir + "/exists.txt", kStreamWrite | kStreamCreateNew); }, CStreamError::kAccessDenied,
       dir + "/exists.txt"},
      {"unknown scheme", [] { return OpenError("http://example.org/a.mp3", kStreamRead); },
       CStreamError::kUnsupportedProtocol, "http://example.org/a.mp3"},
      {"invalid creation mode", [&] { return OpenError(dir + "/exists.txt", kStreamRead | 0x30000); },
       CStreamError::kInvalidParam, dir + "/exists.txt"},
      {"Windows drive path", [] { return OpenError("FILE://D:\\x.txt", kStreamRead); }, CStreamError::kFileNotFound,
       "FILE://D:\\x.txt"},
      {"reading a file opened for writing only",
       [&] {
         return OpenError(dir + "/exists.txt", kStreamWrite, [](CDiskFileStream& s) {
           char byte;
           s.Read(&byte, 1);
         });
       },
       CStreamError::kAccessDenied, dir + "/exists.txt"},
  };
  for (const Row& row : rows) {
    const Caught caught = row.provoke();
    EXPECT_EQ(caught.code, row.code) << row.what;
    EXPECT_EQ(std::string(caught.text.c_str()),
              std::string(CStreamError::GetCodeText(row.code).c_str()) + PathSuffix(row.url))
        << row.what;
  }
}

// A device that never ends and a named pipe nobody writes are no files to
// read: refused at once, by file:// URL too; writing to a device stays.
TEST(DiskFileStream, PipesAndDevicesAreNotRead) {
  const std::string fifo = twltest::MakeTempDir("pipes") + "/pipe";
  // A plain blocking open of a pipe for reading waits until somebody opens it for writing. Nobody
  // does here, so without the refusal the test would hang and not fail.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {std::string("/dev/zero"), fifo}) {
    for (const std::string& url : {path, "file://" + path}) {
      const Caught caught = OpenError(url, kStreamRead);
      EXPECT_EQ(caught.code, CStreamError::kGenericOpen) << url;
      EXPECT_EQ(std::string(caught.text.c_str()), "'" + path + "' is no file but a pipe or a device: it is not read.")
          << url;
    }
  }
  EXPECT_EQ(OpenError("/dev/null", kStreamWrite, [](CDiskFileStream& s) { s.Write("data", 4); }).code, -1)
      << "nothing thrown";
}

TEST(DiskFileStream, WritesReadsAndSeeks) {
  const std::string path = twltest::MakeTempDir("io") + "/data.bin";
  // The scheme is recognised in any mix of cases, yet GetURL must return the spelling that was
  // passed in.
  const std::string url = "FiLe://" + path;
  CDiskFileStream stream;
  stream.Open(url.c_str(), kStreamRead | kStreamWrite | kStreamShareRead | kStreamCreateAlways | kStreamBuffered,
              false);
  // Capabilities are not the open flags: the creation mode and the buffering flag are missing from
  // them, while seeking and the known length were never asked for and are added.
  EXPECT_EQ(stream.GetCapabilities(), kStreamRead | kStreamWrite | kStreamSeek | kStreamLengthKnown | kStreamShareRead);
  CStr got;
  EXPECT_EQ(stream.GetURL(got), url.c_str());
  stream.Write("0123456789", 10);
  stream.Flush();
  EXPECT_EQ(stream.GetLength(true, nullptr), 10);
  // Writing moved the position to 10, which equals the length.
  EXPECT_TRUE(stream.IsAtEnd());
  EXPECT_EQ(stream.Seek(-4, kSeekFromEnd, nullptr), 6);
  char buffer[16] = {};
  // From position 6 only four of the ten bytes are left, so a request for 16 returns 4.
  EXPECT_EQ(stream.ReadSome(buffer, 16), 4u);
  EXPECT_EQ(std::string(buffer, 4), "6789");
  EXPECT_EQ(stream.Seek(2, kSeekFromStart, nullptr), 2);
  // The positions from here: 2 + 3 = 5, one back is 4, and a skip of 100 from 4 covers only the 6
  // bytes up to the end.
  EXPECT_EQ(stream.Skip(3), 3u);
  EXPECT_EQ(stream.Seek(-1, kSeekFromCurrent, nullptr), 4);
  EXPECT_EQ(stream.Skip(100), 6u);
  EXPECT_EQ(stream.SkipSome(0), 0u);
  EXPECT_FALSE(stream.SeekWouldWait(0, kSeekFromStart));
  // Two kinds of bad seek give the same code: 7 is no known origin, and -1 from the start would
  // lie before the file.
  const auto badOrigin = CatchStreamError([&] { stream.Seek(0, 7, nullptr); });
  EXPECT_EQ(badOrigin.code, CStreamError::kInvalidParam);
  EXPECT_EQ(badOrigin.path, url.c_str());
  EXPECT_EQ(CodeThrown([&] { stream.Seek(-1, kSeekFromStart, nullptr); }), CStreamError::kInvalidParam);
  // Closed before the file is read back, so that nothing written is still held by the stream.
  stream.Close();
  EXPECT_EQ(twltest::ReadFile(path), "0123456789");
}

// Seeking past the end is allowed; a skip from there has nothing to skip
// and must not move backwards.
TEST(DiskFileStream, SkipAfterASeekPastTheEndStaysPut) {
  const std::string path = twltest::MakeTempDir("skip") + "/ten.bin";
  twltest::WriteFile(path, "0123456789");
  CDiskFileStream stream;
  stream.Open(path.c_str(), kStreamRead, false);
  EXPECT_EQ(stream.Seek(100, kSeekFromStart, nullptr), 100);
  // The distance to the end is 10 - 100 = -90. It has to count as 0; taken as it is, it would move
  // the position back to 10.
  EXPECT_EQ(stream.Skip(5), 0u);
  EXPECT_EQ(stream.GetPosition(), 100);
  // Past the end is not at the end: the position is 100, the length 10. A reader that stops only
  // on IsAtEnd would go on here, so the 0 from Read matters as well.
  EXPECT_FALSE(stream.IsAtEnd());
  char byte;
  EXPECT_EQ(stream.Read(&byte, 1), 0u);
}

TEST(DiskFileStream, CreationModes) {
  const std::string dir = twltest::MakeTempDir("modes");
  const std::string path = dir + "/f.txt";
  // Each call writes three bytes from the start through a fresh stream, which is destroyed before
  // the contents are checked. What remains in the file shows whether the mode emptied it.
  const auto open = [&](DWORD mode) {
    return CatchStreamError([&] {
             CDiskFileStream stream;
             stream.Open(path.c_str(), kStreamWrite | mode, false);
             stream.Write("new", 3);
           })
        .code;
  };
  // The order of the calls matters: the file does not exist for these two, the open-always call
  // makes it, and create-new at the end fails because it is there.
  EXPECT_EQ(open(kStreamOpenExisting), CStreamError::kFileNotFound);
  EXPECT_EQ(open(kStreamOpenExistingToo), CStreamError::kFileNotFound);
  EXPECT_EQ(open(kStreamOpenAlways), -1);
  EXPECT_EQ(twltest::ReadFile(path), "new");
  twltest::WriteFile(path, "old contents");
  EXPECT_EQ(open(kStreamOpenExistingToo), -1);
  // The first three of twelve bytes were replaced and the rest stayed, so this mode does not
  // truncate. Create-always below leaves just "new".
  EXPECT_EQ(twltest::ReadFile(path), "new contents");
  EXPECT_EQ(open(kStreamCreateAlways), -1);
  EXPECT_EQ(twltest::ReadFile(path), "new");
  EXPECT_EQ(open(kStreamCreateNew), CStreamError::kAccessDenied);
}

TEST(DiskFileStream, ShutdownGuardsTheOperationsButNotClose) {
  const std::string path = twltest::MakeTempDir("shutdown") + "/f.txt";
  twltest::WriteFile(path, "abc");
  CDiskFileStream stream;
  stream.Open(path.c_str(), kStreamRead, false);
  stream.Shutdown();
  const Caught caught = CatchStreamError([&] { stream.GetPosition(); });
  EXPECT_EQ(caught.code, CStreamError::kShutdown);
  EXPECT_EQ(std::string(caught.text.c_str()), "The stream has been shut down." + PathSuffix(path));
  EXPECT_EQ(CodeThrown([&] { stream.GetTransferRate(); }), CStreamError::kShutdown);
  EXPECT_EQ(CodeThrown([&] { stream.Skip(1); }), CStreamError::kShutdown);
  CStr url;
  // Asking for the URL still works after a shutdown, as the error text above needs it too.
  EXPECT_EQ(stream.GetURL(url), path.c_str());
  stream.Close();
  // A new Open clears the shutdown.
  stream.Open(path.c_str(), kStreamRead, false);
  EXPECT_EQ(stream.GetLength(true, nullptr), 3);
}

// A second Open closes the first file; a delete-on-close stream ends itself
// (the sanitizer run would show a leak or a double free).
TEST(DiskFileStream, ReopenAndDeleteOnClose) {
  const std::string dir = twltest::MakeTempDir("reopen");
  twltest::WriteFile(dir + "/a", "aaaa");
  twltest::WriteFile(dir + "/b", "bb");
  // On the heap because the second Open passes true: the stream then deletes itself when closed,
  // and the pointer must not be used after CloseNoThrow.
  auto* stream = new CDiskFileStream;
  stream->Open((dir + "/a").c_str(), kStreamRead, false);
  stream->Open((dir + "/b").c_str(), kStreamRead, true);
  EXPECT_EQ(stream->GetLength(true, nullptr), 2);
  stream->CloseNoThrow();

  // A stream on the stack must be opened with false, or closing would delete it. The second Close
  // finds nothing open and has to be harmless.
  CDiskFileStream member;
  member.Open((dir + "/a").c_str(), kStreamRead, false);
  member.Close();
  member.Close();
}

// The data event of a readable file with data left is signalled at once.
TEST(DiskFileStream, DataEvent) {
  const std::string path = twltest::MakeTempDir("event") + "/f.txt";
  twltest::WriteFile(path, "abc");
  CDiskFileStream stream;
  stream.Open(path.c_str(), kStreamRead, false);
  // A manual-reset event that starts unsignalled. The wait below has a timeout of 0, so it
  // succeeds only if setting the property has already signalled the event.
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  stream.SetProperty(CStream::kDataEventProperty, HandleToULong(event));
  EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  CloseHandle(event);
  // Starts non-empty, so that the check below proves the call cleared it.
  CStr type = "x";
  EXPECT_EQ(stream.GetContentType(type), 1u);
  EXPECT_TRUE(type.IsEmpty());
}
