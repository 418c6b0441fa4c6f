#include "app/core/StartPages.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// What one vector call may carry (the kernel's limit on an I/O vector).
constexpr size_t kMostRunsACall = 1024;

struct Mapping {
  uintptr_t from = 0;
  uintptr_t to = 0;
  bool candidate = false;  // private, read-only, of a file
  bool changed = false;    // holds pages of its own (copies written to)
};

// The first field of `text` (up to a blank), which then starts at the next.
std::string_view Field(std::string_view& text) {
  const size_t blank = std::min(text.find(' '), text.size());
  const std::string_view field = text.substr(0, blank);
  text.remove_prefix(std::min(blank + 1, text.size()));
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return field;
}

template <typename Number>
bool ParseNumber(std::string_view text, Number& number, int base) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base);
  return error == std::errc() && end == text.data() + text.size();
}

// "from-to perms offset dev inode path": a file's mapping has an inode.
bool ReadRange(std::string_view line, Mapping& mapping) {
  const std::string_view range = Field(line);
  const std::string_view perms = Field(line);
  Field(line);  // offset
  Field(line);  // device
  const std::string_view inodeText = Field(line);
  const size_t dash = range.find('-');
  unsigned long long inode = 0;
  if (dash == std::string_view::npos || perms.size() != 4 || !ParseNumber(range.substr(0, dash), mapping.from, 16) ||
      !ParseNumber(range.substr(dash + 1), mapping.to, 16) || !ParseNumber(inodeText, inode, 10))
    return false;
  mapping.candidate = inode != 0 && perms[1] == '-' && perms[3] == 'p';
  mapping.changed = false;
  return true;
}

// A mapping's first line starts with its address; its fields' names start
// with a capital.
bool StartsMapping(std::string_view line) {
  return !line.empty() && ((line[0] >= '0' && line[0] <= '9') || (line[0] >= 'a' && line[0] <= 'f'));
}

// Takes smaps apart line by line; "Anonymous:" counts a file mapping's
// pages that are copies of its own.
class SmapsReader {
 public:
  void Line(std::string_view line) {
    constexpr std::string_view kAnonymous = "Anonymous:";
    if (line.substr(0, kAnonymous.size()) == kAnonymous) {
      line.remove_prefix(kAnonymous.size());
      while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
      unsigned long long kilobytes = 0;
      if (inMapping_ && (!ParseNumber(Field(line), kilobytes, 10) || kilobytes > 0)) current_.changed = true;
      return;
    }
    Mapping next;
    if (!StartsMapping(line) || !ReadRange(line, next)) return;  // another field
    if (inMapping_) mappings_.push_back(current_);
    current_ = next;
    inMapping_ = true;
  }

  std::vector<Mapping> Finish() {
    if (inMapping_) mappings_.push_back(current_);
    inMapping_ = false;
    return std::move(mappings_);
  }

 private:
  std::vector<Mapping> mappings_;
  Mapping current_;
  bool inMapping_ = false;
};

// The mappings as smaps lists them, some ten thousand lines once a start.
// Parsed as the chunks come: the whole text is most of a megabyte, and a
// buffer that size would be fresh pages, each a fault to pay for.
std::vector<Mapping> ReadMappings() {
  const int file = open("/proc/self/smaps", O_RDONLY | O_CLOEXEC);
  if (file < 0) return {};
  SmapsReader reader;
  std::string partial;  // a line the last chunk ended inside
  char chunk[16384];
  for (ssize_t got = 0; (got = read(file, chunk, sizeof chunk)) != 0;) {
    if (got < 0) {
      if (errno == EINTR) continue;
      close(file);
      return {};  // a part missing could leave a changed mapping looking clean
    }
    for (std::string_view rest(chunk, static_cast<size_t>(got)); !rest.empty();) {
      const size_t end = rest.find('\n');
      if (end == std::string_view::npos) {
        partial.append(rest);
        break;
      }
      if (partial.empty()) {
        reader.Line(rest.substr(0, end));
      } else {
        partial.append(rest.substr(0, end));
        reader.Line(partial);
        partial.clear();
      }
      rest.remove_prefix(end + 1);
    }
  }
  close(file);
  if (!partial.empty()) reader.Line(partial);
  return reader.Finish();
}

// The runs of neighbouring mappings that may be let go of (a library's
// segments lie side by side), each as one range.
std::vector<iovec> TrimmableRuns(const std::vector<Mapping>& mappings, size_t& count) {
  std::vector<iovec> runs;
  count = 0;
  for (size_t first = 0; first < mappings.size();) {
    if (!mappings[first].candidate || mappings[first].changed) {
      ++first;
      continue;
    }
    size_t last = first;
    while (last + 1 < mappings.size() && mappings[last + 1].candidate && !mappings[last + 1].changed &&
           mappings[last + 1].from == mappings[last].to)
      ++last;
    runs.push_back({reinterpret_cast<void*>(mappings[first].from), mappings[last].to - mappings[first].from});
    count += last - first + 1;
    first = last + 1;
  }
  return runs;
}

// Asks for the runs in calls of a vector each, and answers how many of
// them were let go of; 0 where the system does not take this advice that
// way (older kernels) or refuses it.
size_t LetGoOfInBatches(const std::vector<iovec>& runs) {
  const int self = static_cast<int>(syscall(SYS_pidfd_open, getpid(), 0));
  if (self < 0) return 0;
  size_t done = 0;
  while (done < runs.size()) {
    const size_t batch = std::min(runs.size() - done, kMostRunsACall);
    const long advised = syscall(SYS_process_madvise, self, runs.data() + done, batch, MADV_DONTNEED, 0);
    if (advised <= 0) break;
    // Whole runs only: one cut short is asked for again, alone.
    size_t bytes = static_cast<size_t>(advised);
    size_t whole = 0;
    while (whole < batch && runs[done + whole].iov_len <= bytes) bytes -= runs[done + whole++].iov_len;
    done += whole;
    if (whole < batch) break;
  }
  close(self);
  return done;
}

}  // namespace

size_t TrimStartPages(TrimCalls calls) {
  size_t trimmed = 0;
  const std::vector<iovec> runs = TrimmableRuns(ReadMappings(), trimmed);
  // Each call ends by flushing the processor's address translations, which
  // on a virtual machine costs hundreds of microseconds: one call for all
  // the runs where the kernel takes it, else one a run.
  const size_t batched = calls == TrimCalls::Batched ? LetGoOfInBatches(runs) : 0;
  for (size_t run = batched; run < runs.size(); ++run) madvise(runs[run].iov_base, runs[run].iov_len, MADV_DONTNEED);
  return trimmed;
}
