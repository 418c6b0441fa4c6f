// Letting go of the read-only file pages starting used: unchanged pages are
// unmapped and read again from the file at their next use; a mapping that
// holds changes of its own, one that may be written, and anonymous memory
// keep their pages, also when they lie between ones let go of. The pump lets go of them once starting is over, also
// when only a modal window's loop pumps (a dialog open at the first start).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <string>
#include <vector>

#include "app/core/MessageLoop.h"
#include "app/core/StartPages.h"
#include "app/core/System.h"
#include "support/Smaps.h"
#include "support/TestPaths.h"

namespace {

constexpr size_t kPage = 4096;
constexpr size_t kPages = 16;
constexpr size_t kSize = kPage * kPages;

long ResidentKilobytes(const void* address) { return twltest::SmapsKilobytes(address, "Rss:"); }

// Anonymous memory may share its smaps entry with a neighbour that the
// code under test grows, so its own pages are counted one by one.
size_t ResidentAnonymousPages(void* address) {
  unsigned char resident[kPages] = {};
  if (mincore(address, kSize, resident) != 0) return 0;
  return static_cast<size_t>(std::count_if(std::begin(resident), std::end(resident), [](unsigned char page) {
    return (page & 1) != 0;
  }));
}

// Each page holds its own number.
unsigned char ByteOf(size_t page) { return static_cast<unsigned char>(page + 1); }

// Reads a byte of every page (each read happens: the pages are faulted in).
unsigned ReadAll(const unsigned char* bytes) {
  const volatile unsigned char* pages = bytes;
  unsigned sum = 0;
  for (size_t at = 0; at < kSize; at += kPage) sum += pages[at];
  return sum;
}

// Each layout is checked with both ways of asking: the vector call and one
// call a range. Side by side, the clean mappings lie right before and after
// the changed one, as a library's segments do, so that a range taken
// together must stop at the changed one.
TEST(StartPages, LetsGoOfUnchangedReadOnlyFilePagesOnly) {
  const std::string path = twltest::MakeTempDir("startpages") + "/pages.bin";
  std::vector<unsigned char> content(kSize);
  for (size_t page = 0; page < kPages; ++page) std::fill_n(content.begin() + page * kPage, kPage, ByteOf(page));
  const int file = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(file, 0);
  ASSERT_EQ(write(file, content.data(), kSize), static_cast<ssize_t>(kSize));

  for (const TrimCalls calls : {TrimCalls::Batched, TrimCalls::OneByOne}) {
    for (const bool sideBySide : {false, true}) {
      SCOPED_TRACE(testing::Message() << (calls == TrimCalls::Batched ? "batched" : "one by one")
                                      << (sideBySide ? ", side by side" : ", apart"));
      // Side by side: one reserved span, the three file mappings put into it.
      void* span = sideBySide ? mmap(nullptr, 3 * kSize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) : nullptr;
      ASSERT_NE(span, MAP_FAILED);
      size_t placed = 0;
      auto map = [&](int protection) {
        void* wanted = span ? static_cast<unsigned char*>(span) + kSize * placed++ : nullptr;
        void* at = mmap(wanted, kSize, protection, MAP_PRIVATE | (span ? MAP_FIXED : 0), file, 0);
        EXPECT_NE(at, MAP_FAILED);
        return static_cast<unsigned char*>(at);
      };
      unsigned char* clean = map(PROT_READ);
      unsigned char* changed = map(PROT_READ | PROT_WRITE);
      unsigned char* after = map(PROT_READ);
      unsigned char* writable = static_cast<unsigned char*>(
          mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_PRIVATE, file, 0));
      ASSERT_NE(writable, MAP_FAILED);
      auto* anonymous = static_cast<unsigned char*>(
          mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
      ASSERT_NE(anonymous, MAP_FAILED);
      changed[3 * kPage] = 0x77;  // a copy of its own, as a breakpoint would be
      ASSERT_EQ(mprotect(changed, kSize, PROT_READ), 0);
      std::fill_n(anonymous, kSize, 0x33);
      const unsigned whole = ReadAll(clean);
      for (const unsigned char* pages : {changed, after, writable}) ReadAll(pages);
      ASSERT_EQ(ResidentKilobytes(clean), static_cast<long>(kSize / 1024));
      ASSERT_EQ(ResidentKilobytes(after), static_cast<long>(kSize / 1024));
      const long kept[] = {ResidentKilobytes(changed), ResidentKilobytes(writable)};
      for (const long kilobytes : kept) ASSERT_GE(kilobytes, static_cast<long>(kSize / 1024));
      ASSERT_EQ(ResidentAnonymousPages(anonymous), kPages);

      EXPECT_GT(TrimStartPages(calls), 0u);
      EXPECT_EQ(ResidentKilobytes(clean), 0);
      EXPECT_EQ(ResidentKilobytes(after), 0);
      EXPECT_EQ(ResidentKilobytes(changed), kept[0]);
      EXPECT_EQ(ResidentKilobytes(writable), kept[1]);
      EXPECT_EQ(ResidentAnonymousPages(anonymous), kPages);
      // What was let go of reads as the file; the rest as it was.
      EXPECT_EQ(ReadAll(clean), whole);
      EXPECT_EQ(clean[5 * kPage + 7], ByteOf(5));
      EXPECT_EQ(after[kSize - 1], ByteOf(kPages - 1));
      EXPECT_EQ(changed[3 * kPage], 0x77);
      EXPECT_EQ(changed[4 * kPage], ByteOf(4));
      EXPECT_EQ(anonymous[kSize - 1], 0x33);

      if (span) {
        munmap(span, 3 * kSize);
      } else {
        for (unsigned char* at : {clean, changed, after}) munmap(at, kSize);
      }
      for (unsigned char* at : {writable, anonymous}) munmap(at, kSize);
    }
  }
  close(file);
}

// PumpMessage alone, as a modal dialog's loop calls it before the program's
// own loop ever runs: it still ends the start once the thread has waited a
// moment, and the pages starting read are let go of.
TEST(StartPages, AModalPumpAloneLetsGoOfThemOnceStartingIsOver) {
  const std::string path = twltest::MakeTempDir("startpump") + "/pages.bin";
  const std::vector<unsigned char> content(kSize, 0x5a);
  const int file = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(file, 0);
  ASSERT_EQ(write(file, content.data(), kSize), static_cast<ssize_t>(kSize));
  auto* pages = static_cast<unsigned char*>(mmap(nullptr, kSize, PROT_READ, MAP_PRIVATE, file, 0));
  ASSERT_NE(pages, MAP_FAILED);
  ReadAll(pages);
  ASSERT_EQ(ResidentKilobytes(pages), static_cast<long>(kSize / 1024));

  CSystem system;
  EXPECT_FALSE(system.GetStartSettling().IsSettled());
  // The thread's timer wakes the pump as the main window's tick would.
  const UINT_PTR tick = SetTimer(nullptr, 0, 20, nullptr);
  ASSERT_NE(tick, 0u);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!system.GetStartSettling().IsSettled() && std::chrono::steady_clock::now() < deadline)
    ASSERT_EQ(PumpMessage(nullptr, &system), 1);
  KillTimer(nullptr, tick);
  EXPECT_TRUE(system.GetStartSettling().IsSettled());
  EXPECT_EQ(ResidentKilobytes(pages), 0) << "the pages starting read stay mapped";
  EXPECT_EQ(pages[kSize - 1], 0x5a);

  munmap(pages, kSize);
  close(file);
}

}  // namespace
