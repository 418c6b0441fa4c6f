// A crash report reaches the log window from the crashing thread without
// that thread allocating, locking or posting: in a fault it may do none of
// these. Under the sanitizers every allocation of the writing thread is
// counted; elsewhere only what the window shows is checked.
#include <atomic>
#include <cstddef>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "LogWindowFixture.h"
#include "support/Polls.h"

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                        void (*onFree)(const volatile void*))
    __attribute__((weak));

namespace logwindowtest {
namespace {

thread_local bool countingThisThread = false;
std::atomic<int> allocations{0};

void CountAllocation(const volatile void*, size_t) {
  if (countingThisThread) ++allocations;
}

void IgnoreFree(const volatile void*) {}

// Whether this process counts allocations (once installed, the hooks stay).
bool CountsAllocations() {
  static const bool installed = __sanitizer_install_malloc_and_free_hooks != nullptr &&
                                __sanitizer_install_malloc_and_free_hooks(&CountAllocation, &IgnoreFree) != 0;
  return installed;
}

TEST_F(LogWindowTest, ACrashReportShowsWithoutTheCrashingThreadAllocatingOrPosting) {
  Open();
  log.Write("before the crash\n", LOG_SEVERITY_INFORMATION);
  Settle();
  const bool counting = CountsAllocations();

  EXCEPTION_RECORD record{};
  record.ExceptionCode = EXCEPTION_ACCESS_VIOLATION;
  record.ExceptionAddress = reinterpret_cast<PVOID>(0x401a2bu);
  CONTEXT context{};
  EXCEPTION_POINTERS pointers{&record, &context};
  std::atomic<bool> written{false};
  std::thread crashing([&] {
    countingThisThread = true;
    log.WriteCrashReport(&pointers, "crasher.dll", reinterpret_cast<const void*>(0x400000), LOG_SEVERITY_ERROR);
    countingThisThread = false;
    written = true;
  });
  // The window thread looks at the report on its timer, on the manual
  // clock: moved on until the report shows (or the writer gave up).
  std::vector<std::string> lines;
  twltest::PollUntil(
      [&] {
        TwlTestAdvanceClock(250);
        Settle();
        lines = TextsOf(FullLog());
        return lines.size() > 2;
      },
      std::chrono::seconds(20));
  crashing.join();
  EXPECT_TRUE(written);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "before the crash");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "");
  bool head = false;
  for (const std::string& line : lines)
    head = head || line == "Fatal Exception at 0x00401a2b (crasher.dll, base address: 0x00400000):";
  EXPECT_TRUE(head) << "the report's head line";
  if (counting) {
    EXPECT_EQ(allocations.load(), 0) << "the crashing thread allocated";
  }

  // The log goes on afterwards.
  log.Write("after\n", LOG_SEVERITY_INFORMATION);
  Settle();
  lines = TextsOf(FullLog());
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "after") << "the line before the open one";
}

// Nothing polls for a report: the window thread is woken for it, so it
// shows while the (manual) clock stands still, and an idle log window has
// no timer that wakes it.
TEST_F(LogWindowTest, ACrashReportWakesTheWindowThreadWithoutATimer) {
  Open();
  log.Write("before the crash\n", LOG_SEVERITY_INFORMATION);
  Settle();
  EXCEPTION_RECORD record{};
  record.ExceptionCode = EXCEPTION_ACCESS_VIOLATION;
  CONTEXT context{};
  EXCEPTION_POINTERS pointers{&record, &context};
  std::thread crashing([&] { log.WriteCrashReport(&pointers, "crasher.dll", nullptr, LOG_SEVERITY_ERROR); });
  std::vector<std::string> lines;
  twltest::PollUntil(
      [&] {
        Settle();
        lines = TextsOf(FullLog());
        return lines.size() >= 3;
      },
      std::chrono::seconds(20));
  crashing.join();
  ASSERT_GE(lines.size(), 3u) << "the report shows on a clock that stands still";
  EXPECT_EQ(lines[0], "before the crash");
}

}  // namespace
}  // namespace logwindowtest
