/*
 * Writes formatted trace texts to one shared file, chosen by the environment or by
 * SetDebugTraceFile. The state starts as Unread; the first trace or the first SetDebugTraceFile
 * call settles it as On or Off, so an explicit choice made first means the environment is never
 * read. The lock guards the file and the opening, while the state is atomic so that a switched-off
 * trace can return without locking.
 */
#include "kilnar/recorder/messages/DebugTrace.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// A trace text is one short line or a piece of one; a longer one is cut.
constexpr size_t kLongestText = 2048;

enum class TraceState { Unread, Off, On };

struct TraceOutput {
  std::mutex lock;
  std::atomic<TraceState> state{TraceState::Unread};
  std::FILE* file = nullptr;
};

TraceOutput& Output() {
  static auto* output = new TraceOutput;  // never destroyed: traces may come at exit
  return *output;
}

// Under the lock.
void OpenLocked(TraceOutput& output, const std::string& path) {
  if (output.file) std::fclose(output.file);
  output.file = nullptr;
  if (!path.empty()) {
    output.file = std::fopen(path.c_str(), "ae");
    if (!output.file) std::fprintf(stderr, "burner trace: cannot open %s: %s\n", path.c_str(), std::strerror(errno));
  }
  // A file that cannot be opened turns the trace off, so later calls don't retry or repeat the
  // message.
  output.state = output.file ? TraceState::On : TraceState::Off;
}

}  // namespace

void SetDebugTraceFile(const std::string& path) {
  TraceOutput& output = Output();
  std::lock_guard guard(output.lock);
  OpenLocked(output, path);
}

void DebugTrace(const char* format, ...) {
  TraceOutput& output = Output();
  // Unread must pass this test, or the environment would never be consulted.
  if (output.state == TraceState::Off) return;
  std::lock_guard guard(output.lock);
  // Tested under the lock, so of several threads making the first trace only one opens the file.
  if (output.state == TraceState::Unread) {
    const char* path = std::getenv("TWL_BURNER_TRACE");
    OpenLocked(output, path ? path : "");
  }
  // Another thread may have switched the trace off between the first test and the lock.
  if (!output.file) return;
  char text[kLongestText];
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  std::fputs(text, output.file);
  // vsnprintf returns the length the full text would have had, or a negative number on failure.
  // For 3000 characters only 2047 are stored, so the size test must come before text[length - 1]
  // is read; the cut text then gets its line feed.
  const bool endsLine = length > 0 && static_cast<size_t>(length) < sizeof text && text[length - 1] == '\n';
  if (!endsLine) std::fputc('\n', output.file);
  // Flushed each time, so the lines already traced reach the file even if the program crashes
  // afterwards.
  std::fflush(output.file);
}
