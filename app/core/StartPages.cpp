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
#include <iterator>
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

// What /proc/self/pagemap tells of a page (one 64-bit entry a page): in
// memory, swapped out, and whether it is the file's page (or shared memory)
// rather than a copy of the process's own. The process may read these of
// itself; only the frame numbers are withheld from the unprivileged.
constexpr uint64_t kPagePresent = uint64_t{1} << 63;
constexpr uint64_t kPageSwapped = uint64_t{1} << 62;
constexpr uint64_t kPageOfFile = uint64_t{1} << 61;

// Whether a page is a copy of the process's own, made by a write before
// its mapping became read-only (relocated data, a debugger's breakpoint),
// in memory or swapped out.
bool IsCopy(uint64_t entry) {
  return (entry & kPageSwapped) != 0 || ((entry & kPagePresent) != 0 && (entry & kPageOfFile) == 0);
}

// Marks each mapping of [first, last), neighbours all, that holds a copy.
// One read of the page entries serves the run (a library's segments lie
// side by side): a call each would cost more than the pages' lookup. A
// page whose entry cannot be read counts as a copy: letting go of it would
// lose what was written.
void MarkCopies(int pagemap, std::vector<Mapping>::iterator first, std::vector<Mapping>::iterator last) {
  static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  uint64_t entries[2048];
  auto mapping = first;
  for (uintptr_t at = first->from; mapping != last;) {
    const size_t wanted = std::min<size_t>((std::prev(last)->to - at) / page, std::size(entries));
    const ssize_t got =
        pread(pagemap, entries, wanted * sizeof(uint64_t), static_cast<off_t>(at / page * sizeof(uint64_t)));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || got % static_cast<ssize_t>(sizeof(uint64_t)) != 0) {
      for (; mapping != last; ++mapping) mapping->changed = true;
      return;
    }
    for (size_t entry = 0; entry < static_cast<size_t>(got) / sizeof(uint64_t); ++entry, at += page) {
      while (at >= mapping->to) ++mapping;
      if (IsCopy(entries[entry])) mapping->changed = true;
    }
    while (mapping != last && at >= mapping->to) ++mapping;
  }
}

// Calls `line` with each line of the file, parsed as the chunks come.
template <typename LineFunction>
bool ForEachLine(const char* path, LineFunction line) {
  const int file = open(path, O_RDONLY | O_CLOEXEC);
  if (file < 0) return false;
  std::string partial;  // a line the last chunk ended inside
  char chunk[16384];
  for (ssize_t got = 0; (got = read(file, chunk, sizeof chunk)) != 0;) {
    if (got < 0) {
      if (errno == EINTR) continue;
      close(file);
      return false;
    }
    for (std::string_view rest(chunk, static_cast<size_t>(got)); !rest.empty();) {
      const size_t end = rest.find('\n');
      if (end == std::string_view::npos) {
        partial.append(rest);
        break;
      }
      if (partial.empty()) {
        line(rest.substr(0, end));
      } else {
        partial.append(rest.substr(0, end));
        line(std::string_view(partial));
        partial.clear();
      }
      rest.remove_prefix(end + 1);
    }
  }
  close(file);
  if (!partial.empty()) line(std::string_view(partial));
  return true;
}

// The process's mappings in address order, each candidate told whether it
// holds copies of its own. The mappings' list is cheap to read; the pages
// are looked up for the candidates alone (smaps would walk every mapping's
// pages, the heap's and the stacks' too, at several milliseconds a start).
std::vector<Mapping> ReadMappings() {
  std::vector<Mapping> mappings;
  // Every line is a mapping's (the kernel escapes line breaks in paths);
  // one that does not read is passed over.
  const bool read = ForEachLine("/proc/self/maps", [&](std::string_view line) {
    Mapping mapping;
    if (ReadRange(line, mapping)) mappings.push_back(mapping);
  });
  if (!read) return {};  // a part missing could leave neighbours looking side by side
  const int pagemap = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
  if (pagemap < 0) return {};  // without it a copy cannot be told from the file's page
  for (auto first = mappings.begin(); first != mappings.end();) {
    if (!first->candidate) {
      ++first;
      continue;
    }
    auto last = std::next(first);
    while (last != mappings.end() && last->candidate && last->from == std::prev(last)->to) ++last;
    MarkCopies(pagemap, first, last);
    first = last;
  }
  close(pagemap);
  return mappings;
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
