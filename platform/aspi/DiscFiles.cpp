#include "DiscFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace twl::aspi {
namespace {

int RenameFile(const char* from, const char* to) { return std::rename(from, to); }

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Syncs the folder that holds `path`, so that a rename in it lasts.
bool SyncFolderOf(const DiscFileCalls& calls, const std::string& path, int& error) {
  const int fd = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return false;
  }
  const bool synced = calls.fsync(fd) == 0;
  if (!synced) error = errno;
  calls.close(fd);
  return synced;
}

}  // namespace

const DiscFileCalls& RealDiscFileCalls() {
  static const DiscFileCalls calls{&::pwrite, &::fsync, &::close, &RenameFile};
  return calls;
}

bool WriteWhole(const DiscFileCalls& calls, int fd, const void* bytes, size_t count, off_t offset, int& error) {
  const auto* at = static_cast<const uint8_t*>(bytes);
  while (count > 0) {
    const ssize_t written = calls.pwrite(fd, at, count, offset);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // Nothing written and no error: the file system takes no more.
      error = written == 0 ? ENOSPC : errno;
      return false;
    }
    at += written;
    count -= static_cast<size_t>(written);
    offset += written;
  }
  return true;
}

std::string FileProblem(const std::string& what, const std::string& path, int error) {
  return what + " " + path + ": " + std::strerror(error);
}

bool ReplaceFile(const DiscFileCalls& calls, const std::string& path, const std::string& text, std::string& problem) {
  const std::string fresh = path + ".new";
  const int fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    problem = FileProblem("cannot write", fresh, errno);
    return false;
  }
  int error = 0;
  bool stored = WriteWhole(calls, fd, text.data(), text.size(), 0, error);
  if (stored && calls.fsync(fd) != 0) {
    stored = false;
    error = errno;
  }
  // A close can report what the writes left for later (a full disk on a
  // network file system).
  if (calls.close(fd) != 0 && stored) {
    stored = false;
    error = errno;
  }
  if (stored && calls.rename(fresh.c_str(), path.c_str()) != 0) {
    stored = false;
    error = errno;
  }
  if (!stored) {
    unlink(fresh.c_str());
    problem = FileProblem("cannot write", path, error);
    return false;
  }
  if (!SyncFolderOf(calls, path, error)) {
    // The new text is in place; only its lasting through a crash is not
    // sure. Said, but not undone.
    problem = FileProblem("cannot sync the folder of", path, error);
  }
  return true;
}

}  // namespace twl::aspi
