// How the emulated recorder's disc file and its layout reach the file
// system. Every write is checked: a write that stores fewer bytes goes on
// with the rest, one that fails (a full disk, a file-size limit, an I/O
// error) fails the whole, with the system's reason. A layout is replaced
// whole or not at all: the new text goes to PATH.new, is synced and
// closed, renamed over PATH and the folder synced; on any failure the
// temporary is removed and PATH keeps its old text. The system calls go
// through a seam that tests replace to fail them as a full disk would.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace twl::aspi {

struct DiscFileCalls {
  ssize_t (*pwrite)(int fd, const void* bytes, size_t count, off_t offset);
  int (*fsync)(int fd);
  int (*close)(int fd);
  int (*rename)(const char* from, const char* to);
};

// The system's own calls.
const DiscFileCalls& RealDiscFileCalls();

// Writes all `count` bytes at `offset`; false with the errno value in
// `error` when they could not all be written.
bool WriteWhole(const DiscFileCalls& calls, int fd, const void* bytes, size_t count, off_t offset, int& error);

// Replaces the file at `path` with `text` as above; false with the file
// and the reason in `problem`.
bool ReplaceFile(const DiscFileCalls& calls, const std::string& path, const std::string& text, std::string& problem);

// "PATH: the system's text for `error`".
std::string FileProblem(const std::string& what, const std::string& path, int error);

}  // namespace twl::aspi
