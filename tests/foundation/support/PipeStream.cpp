/*
 * Simulates a slow, stalling or breaking network source from an ordinary file. The provider reads
 * the whole file when a URL is opened and hands the bytes to a stream, whose reads and skips all
 * go through Take, the one place where rate, hold and failure are applied and served bytes are
 * counted. Settings and counters sit in a PipeState shared by provider and streams, which the free
 * functions read and change. A scoped helper registers the provider with a file system, and small
 * utilities supply test data, waiting and a look for leftover files.
 */
#include "PipeStream.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "foundation/filesystem/FileSystem.h"
#include "foundation/streams/StreamError.h"
#include "support/Polls.h"

namespace streamtest {

// The settings are const and the rest is atomic, so a test thread can read counters or move the
// hold while another thread reads from a stream. The counter opens only rises, whereas streamsOpen
// falls again when a stream is destroyed.
struct PipeState {
  explicit PipeState(PipeSettings s) : settings(s) {}
  const PipeSettings settings;
  std::atomic<int> opens{0};
  std::atomic<LONGLONG> served{0};
  std::atomic<int> streamsOpen{0};
  std::atomic<LONGLONG> holdAt{-1};
  std::atomic<LONGLONG> someCalls{0};
};

namespace {

constexpr char kScheme[] = "pipe://";
constexpr size_t kSchemeLength = sizeof kScheme - 1;

// Uses the steady clock, so a change of the system time cannot disturb the simulated rate.
unsigned long long NowMs() {
  return static_cast<unsigned long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::steady_clock::now().time_since_epoch())
                                             .count());
}

bool IsPipeURL(const char* url) { return url && std::strncmp(url, kScheme, kSchemeLength) == 0; }

}  // namespace

CPipeStream::CPipeStream(std::string url, std::string bytes, std::shared_ptr<PipeState> state)
    : m_URL(std::move(url)), m_Bytes(std::move(bytes)), m_State(std::move(state)), m_OpenedAtMs(NowMs()) {
  ++m_State->streamsOpen;
}

CPipeStream::~CPipeStream() { --m_State->streamsOpen; }

CStr& CPipeStream::GetURL(CStr& url) { return url = m_URL.c_str(); }

void CPipeStream::ThrowIfShutDown() {
  if (m_ShutDown) ThrowError<CStreamError>(CStreamError::kShutdown, m_URL.c_str());
}

// What can be had now: bounded by the rate since opening, the hold and
// the failure offset.
DWORD CPipeStream::Take(void* buffer, DWORD size) {
  ThrowIfShutDown();
  const PipeSettings& settings = m_State->settings;
  // Bytes before failAt are still delivered, because the limit below stops there; the error comes
  // with the next call. With failAt 100, a request for 150 bytes from position 0 gets 100, and the
  // one after it throws.
  if (settings.failAt >= 0 && static_cast<LONGLONG>(m_Position) >= settings.failAt)
    ThrowError<CStreamError>(CStreamError::kConnectionLost, m_URL.c_str());
  size_t limit = m_Bytes.size();
  // The allowance is counted from opening and not from the last read: at 4000 bytes per second,
  // 250 ms after opening, the first 1000 bytes can be had. Time in which nobody reads therefore
  // adds up.
  if (settings.bytesPerSecond) limit = std::min<size_t>(limit, (NowMs() - m_OpenedAtMs) * settings.bytesPerSecond / 1000);
  const LONGLONG hold = m_State->holdAt;
  if (hold >= 0) limit = std::min<size_t>(limit, static_cast<size_t>(hold));
  if (settings.failAt >= 0) limit = std::min<size_t>(limit, static_cast<size_t>(settings.failAt));
  // The limit can lie behind the position, for instance after the hold was moved back. The
  // comparison comes first because the unsigned subtraction would otherwise wrap to a huge count.
  const size_t count = limit > m_Position ? std::min<size_t>(size, limit - m_Position) : 0;
  // A null buffer means skipping: the position and the served count advance as for a read, but
  // nothing is copied.
  if (buffer) std::memcpy(buffer, m_Bytes.data() + m_Position, count);
  m_Position += count;
  m_State->served += static_cast<LONGLONG>(count);
  return static_cast<DWORD>(count);
}

// Waits for the bytes as a blocking network read does, until the end.
DWORD CPipeStream::TakeAll(void* buffer, DWORD size) {
  DWORD total = 0;
  // The bound is the real end of the data, not the present limit, so a hold keeps this loop
  // waiting until the hold moves or Shutdown makes Take throw. A request that reaches beyond the
  // end returns a short count.
  while (total < size && m_Position < m_Bytes.size()) {
    const DWORD got = Take(buffer ? static_cast<char*>(buffer) + total : nullptr, size - total);
    total += got;
    if (got == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return total;
}

DWORD CPipeStream::Read(void* buffer, DWORD size) { return TakeAll(buffer, size); }
DWORD CPipeStream::ReadSome(void* buffer, DWORD size) {
  // Counts the calls of ReadSome, including those that get 0 bytes; SkipSome is not counted.
  ++m_State->someCalls;
  return Take(buffer, size);
}
DWORD CPipeStream::Skip(DWORD count) { return TakeAll(nullptr, count); }
DWORD CPipeStream::SkipSome(DWORD count) { return Take(nullptr, count); }

void CPipeStream::Write(const void*, DWORD) { ThrowError<CStreamError>(CStreamError::kNotPermitted, m_URL.c_str()); }

LONGLONG CPipeStream::Seek(LONGLONG, DWORD, HANDLE) {
  ThrowError<CStreamError>(CStreamError::kNotPermitted, m_URL.c_str());
}

bool CPipeStream::SeekWouldWait(LONGLONG, DWORD) {
  ThrowError<CStreamError>(CStreamError::kNotPermitted, m_URL.c_str());
}

LONGLONG CPipeStream::GetPosition() {
  ThrowIfShutDown();
  return static_cast<LONGLONG>(m_Position);
}

LONGLONG CPipeStream::GetLength(bool, HANDLE) {
  ThrowIfShutDown();
  // The answer is -1, for unknown, even though the size of the bytes is at hand, since callers are
  // to be tested against a source that cannot tell.
  return -1;
}

DWORD CPipeStream::GetTransferRate() { return m_State->settings.bytesPerSecond; }

bool CPipeStream::IsAtEnd() {
  ThrowIfShutDown();
  // Compares with the whole data, so a stream that is held or throttled returns 0 from ReadSome
  // without being at its end.
  return m_Position == m_Bytes.size();
}

// Sets just the flag. A reader waiting in TakeAll notices it at its next call of Take, about a
// millisecond later.
void CPipeStream::Shutdown() { m_ShutDown = true; }

CPipeStreamProvider::CPipeStreamProvider(PipeSettings settings) : m_State(std::make_shared<PipeState>(settings)) {}

bool CPipeStreamProvider::CanOpen(const char* url, DWORD flags, StreamOpenAnswer& answer) {
  if (!IsPipeURL(url) || (flags & kStreamWrite)) return false;
  answer = {kStreamRead, m_State->settings.bytesPerSecond, 1000};
  return true;
}

CStream* CPipeStreamProvider::Open(const char* url, DWORD flags) {
  // Null tells that the URL belongs to some other provider, while a pipe URL that cannot be served
  // throws.
  if (!IsPipeURL(url)) return nullptr;
  if (flags & kStreamWrite) ThrowError<CStreamError>(CStreamError::kAccessDenied, url);
  std::ifstream file(url + kSchemeLength, std::ios::binary);
  if (!file) ThrowError<CStreamError>(CStreamError::kFileNotFound, url);
  // Read whole: a byte at a time through the stream costs seconds for the
  // megabytes of a large source in the sanitized build.
  std::ostringstream whole;
  whole << file.rdbuf();
  std::string bytes = std::move(whole).str();
  // Counted after the file was read, so refused and failed attempts do not show up in PipeOpens.
  ++m_State->opens;
  return new CPipeStream(url, std::move(bytes), m_State);
}

int PipeOpens(const PipeState& state) { return state.opens; }
LONGLONG PipeBytesServed(const PipeState& state) { return state.served; }
int PipeStreamsOpen(const PipeState& state) { return state.streamsOpen; }
LONGLONG PipeReadSomeCalls(const PipeState& state) { return state.someCalls; }
void HoldPipeAt(PipeState& state, LONGLONG offset) { state.holdAt = offset; }

ScopedPipeProvider::ScopedPipeProvider(CFileSystem& fileSystem, PipeSettings settings)
    : m_FileSystem(fileSystem), m_Provider(new CPipeStreamProvider(settings)), m_State(m_Provider->State()) {
  // The file system gets a bare pointer, but m_State holds its own share, so the counters outlast
  // the provider.
  m_FileSystem.AddProvider(m_Provider);
}

ScopedPipeProvider::~ScopedPipeProvider() {
  CFileSystem& fileSystem = m_FileSystem;
  // Looked up by pointer, because the index may have shifted if other providers came or went
  // during the scope.
  for (INT index = 0; index < fileSystem.GetProviderCount(); ++index) {
    if (fileSystem.GetProvider(index) == m_Provider) {
      fileSystem.RemoveProvider(index, true);
      return;
    }
  }
}

std::string PatternBytes(size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  unsigned value = seed * 2654435761u + 1;
  for (size_t i = 0; i < size; ++i) {
    // The unsigned arithmetic wraps, which makes the sequence the same on each run for a given
    // seed. The byte is taken from bits 16 to 23, as the lowest bits of such a generator repeat
    // after a short cycle.
    value = value * 1103515245u + 12345u;
    bytes[i] = static_cast<char>(value >> 16);
  }
  return bytes;
}

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
  return twltest::PollUntil(condition, std::chrono::milliseconds(timeoutMs), std::chrono::milliseconds(2));
}

std::vector<std::string> TempFilesLeft() {
  const char* folder = std::getenv("TMPDIR");
  std::vector<std::string> names;
  std::error_code error;
  // TMPDIR counts only if it is set and not empty; otherwise /tmp is searched. A folder that
  // cannot be opened sets the error code and yields an empty list.
  for (const auto& entry : std::filesystem::directory_iterator(folder && *folder ? folder : "/tmp", error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("bfs", 0) == 0) names.push_back(name);
  }
  return names;
}

}  // namespace streamtest
