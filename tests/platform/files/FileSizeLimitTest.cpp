// A process under a file size limit (ulimit -f): a write past it fails
// with an error that says the file could not grow, and the process lives
// on; the kernel's SIGXFSZ, which would end it without a word, is ignored
// by every program of the layer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "FileTestHelpers.h"
#include "support/TestPaths.h"

namespace {

constexpr rlim_t kLimit = 32 * 1024;
constexpr size_t kWrite = 64 * 1024;

bool LimitFileSize() {
  rlimit limit{};
  if (getrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
  limit.rlim_cur = kLimit;
  return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// Past the limit with the layer's WriteFile: the error is the file that
// could not grow, in code and in words.
int WriteThroughTheLayer(const std::string& path) {
  HANDLE file = filetest::Open(path, GENERIC_WRITE, 0, CREATE_ALWAYS);
  if (file == INVALID_HANDLE_VALUE) return 10;
  const std::string bytes(kWrite, 'w');
  DWORD written = 0;
  const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  const DWORD error = GetLastError();
  CloseHandle(file);
  if (ok && written == kWrite) return 11;
  if (ok) return written <= kLimit ? 0 : 12;  // a short write stops at the limit
  char text[256] = "";
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, error, 0, text, sizeof text, nullptr);
  if (error == ERROR_FILE_TOO_LARGE && std::strstr(text, "could not grow")) return 0;
  std::fprintf(stderr, "error %lu: %s\n", static_cast<unsigned long>(error), text);
  return 13;
}

// Past the limit with write(2): EFBIG, not the signal.
int WriteDirectly(const std::string& path) {
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (file < 0) return 20;
  const std::string bytes(kWrite, 'd');
  ssize_t total = 0;
  ssize_t written = 0;
  while ((written = write(file, bytes.data() + total, bytes.size() - total)) > 0) total += written;
  const int error = errno;
  close(file);
  return written < 0 && error == EFBIG && total == static_cast<ssize_t>(kLimit) ? 0 : 21;
}

// args: how it writes ("layer" or "direct"), the file.
TWLTEST_CHILD(write_past_size_limit) {
  if (!LimitFileSize()) return 30;
  return args.at(0) == "layer" ? WriteThroughTheLayer(args.at(1)) : WriteDirectly(args.at(1));
}

TEST(FileSizeLimit, AWritePastItFailsAndTheProgramLivesOn) {
  const std::string folder = twltest::MakeTempDir("limited");
  for (const char* how : {"layer", "direct"}) {
    SCOPED_TRACE(how);
    const int status =
        twltest::WaitChild(twltest::SpawnChild("write_past_size_limit", {how, folder + "/" + how + ".bin"}));
    EXPECT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "exit code " << WEXITSTATUS(status);
  }
}

}  // namespace
