/*
 * Serves in-memory streams to a file system under five test URL schemes and records what happens
 * to them, so that tests can count opens and closes and hold a read or an open at a known point. A
 * provider picks the behaviour from the URL's scheme and creates the stream, which removes itself
 * from the record when it is closed. The record is one process-wide book with one lock and one
 * condition variable, shared by the streams, the provider and the helper functions. A test calls
 * AddTo first, which also resets the counts, then waits for a thread to block and lets it go with
 * ReleaseOpen or ShutDownAll.
 */
#include "TestStreams.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include "foundation/filesystem/FileSystem.h"
#include "foundation/streams/Stream.h"
#include "foundation/streams/StreamError.h"
#include "foundation/streams/StreamProvider.h"

namespace teststreams {
namespace {

// Bounds the tests' waits and a slow open, so that an event that never comes ends in a failed
// check instead of a hang. A blocked read has no such limit and ends only by shutdown.
constexpr auto kPatience = std::chrono::seconds(10);

// Counting streams read and seek freely. Unseekable ones refuse seeks and report no length.
// Blocking ones hold every read until shutdown. Slow ones hold the open until released and then
// act like Counting. Stalling ones deliver a header and hold the reads after it.
enum class Kind { Counting, Unseekable, Blocking, Slow, Stalling };

// 44 header bytes plus one second of sound: 44100 frames of 4 bytes make 176400.
constexpr size_t kStallingLength = 44 + 176400;  // what the header announces

const std::map<std::string, Kind>& Schemes() {
  static const std::map<std::string, Kind> schemes = {{"counting://", Kind::Counting},
                                                      {"unseekable://", Kind::Unseekable},
                                                      {"blocking://", Kind::Blocking},
                                                      {"slow://", Kind::Slow},
                                                      {"stalling://", Kind::Stalling}};
  return schemes;
}

// Matches the scheme case-sensitively at the start of the URL. Without a match `kind` is left
// unset, so callers must check the answer first.
bool KindOf(const char* url, Kind& kind) {
  for (const auto& [scheme, schemeKind] : Schemes()) {
    if (std::strncmp(url, scheme.c_str(), scheme.size()) != 0) continue;
    kind = schemeKind;
    return true;
  }
  return false;
}

class TestStream;

// The live set does not own its streams; they enter and leave it themselves. Blocked reads and
// waiting opens are multisets because several threads may wait on the same URL. Every kind of
// waiter shares `changed`, so it is signalled with notify_all and each waiter checks its own
// condition.
struct Book {
  std::mutex lock;
  std::set<TestStream*> live;
  std::condition_variable changed;
  std::map<std::string, int> opens;
  std::map<std::string, int> closes;
  std::multiset<std::string> blockedReads;
  std::multiset<std::string> waitingOpens;
  std::set<std::string> released;
};

// Never destroyed: the data system closes what its slots hold at exit,
// after the statics of this file.
Book& TheBook() {
  static Book& book = *new Book;
  return book;
}

class TestStream : public CStream {
 public:
  TestStream(std::string url, Kind kind) : m_Url(std::move(url)), m_Kind(kind) {
    std::lock_guard guard(TheBook().lock);
    TheBook().live.insert(this);
  }
  ~TestStream() override {
    // Taking the lock makes a deletion wait for a ShutDownAll under way, which walks the live set
    // through raw pointers.
    std::lock_guard guard(TheBook().lock);
    TheBook().live.erase(this);
  }

  CStr& GetURL(CStr& url) override { return url = m_Url.c_str(); }
  DWORD GetCapabilities() override {
    return m_Kind == Kind::Unseekable ? kStreamRead : kStreamRead | kStreamSeek | kStreamLengthKnown;
  }
  DWORD Read(void* buffer, DWORD size) override {
    ThrowIfShutDown();
    const std::string& content = m_Kind == Kind::Stalling ? StallingContent() : Content();
    // This call always throws, so the subtraction below is not reached with a position past the
    // header. A stalling stream asked for 100 bytes at the start returns the 44 it has, and the
    // next read blocks.
    if (m_Kind == Kind::Blocking || (m_Kind == Kind::Stalling && m_Position >= content.size())) BlockUntilShutDown();
    const DWORD count = static_cast<DWORD>(std::min<size_t>(size, content.size() - m_Position));
    std::memcpy(buffer, content.data() + m_Position, count);
    m_Position += count;
    return count;
  }
  DWORD ReadSome(void* buffer, DWORD size) override { return Read(buffer, size); }
  DWORD Skip(DWORD count) override {
    ThrowIfShutDown();
    // Goes by the announced length, so a stalling stream can be skipped past its header into data
    // it never delivers; the next read then blocks.
    const DWORD skipped = static_cast<DWORD>(std::min<size_t>(count, Length() - m_Position));
    m_Position += skipped;
    return skipped;
  }
  DWORD SkipSome(DWORD count) override { return Skip(count); }
  void Write(const void*, DWORD) override { ThrowError<CStreamError>(CStreamError::kNotPermitted); }
  void Flush() override {}
  LONGLONG Seek(LONGLONG offset, DWORD origin, HANDLE) override {
    ThrowIfShutDown();
    if (m_Kind == Kind::Unseekable) ThrowError<CStreamError>(CStreamError::kNotPermitted);
    // An origin other than the current position or the end counts from the start. With 200000
    // bytes, -10 from the end gives 199990; a target equal to the length is allowed and the next
    // read returns 0 bytes.
    const LONGLONG base = origin == kSeekFromCurrent ? static_cast<LONGLONG>(m_Position)
                          : origin == kSeekFromEnd   ? static_cast<LONGLONG>(Length())
                                                     : 0;
    const LONGLONG target = base + offset;
    if (target < 0 || target > static_cast<LONGLONG>(Length()))
      ThrowError<CStreamError>(CStreamError::kInvalidParam);
    m_Position = static_cast<size_t>(target);
    return target;
  }
  bool SeekWouldWait(LONGLONG, DWORD) override { return false; }
  LONGLONG GetPosition() override { return static_cast<LONGLONG>(m_Position); }
  LONGLONG GetLength(bool, HANDLE) override {
    return m_Kind == Kind::Unseekable ? -1 : static_cast<LONGLONG>(Length());
  }
  DWORD GetTransferRate() override { return 1000; }
  bool IsAtEnd() override { return m_Position == Length(); }
  void Shutdown() override {
    Book& book = TheBook();
    std::lock_guard guard(book.lock);
    ShutDownLocked();
  }
  // Under the book's lock.
  void ShutDownLocked() {
    m_ShutDown = true;
    TheBook().changed.notify_all();
  }
  void Close() override { CloseNoThrow(); }
  void CloseNoThrow() override {
    {
      Book& book = TheBook();
      std::lock_guard guard(book.lock);
      ++book.closes[m_Url];
    }
    delete this;
  }

 private:
  size_t Length() const { return m_Kind == Kind::Stalling ? kStallingLength : Content().size(); }
  void ThrowIfShutDown() {
    std::lock_guard guard(TheBook().lock);
    if (m_ShutDown) ThrowError<CStreamError>(CStreamError::kShutdown, m_Url.c_str());
  }
  void BlockUntilShutDown() {
    Book& book = TheBook();
    std::unique_lock guard(book.lock);
    // The entry and the signal come before the wait, so WaitUntilReadBlocks can see that the
    // reader has arrived. If shutdown came first, the wait returns at once. Erasing by iterator
    // removes just this reader's entry, not another's on the same URL.
    const auto entry = book.blockedReads.insert(m_Url);
    book.changed.notify_all();
    book.changed.wait(guard, [&] { return m_ShutDown; });
    book.blockedReads.erase(entry);
    guard.unlock();
    ThrowError<CStreamError>(CStreamError::kShutdown, m_Url.c_str());
  }

  std::string m_Url;
  Kind m_Kind;
  size_t m_Position = 0;
  bool m_ShutDown = false;  // guarded by the book's lock
};

class TestProvider : public CStreamProvider {
 public:
  bool CanOpen(const char* url, DWORD, StreamOpenAnswer& answer) override {
    Kind kind;
    if (!KindOf(url, kind)) return false;
    answer = {kind == Kind::Unseekable ? kStreamRead : kStreamRead | kStreamSeek | kStreamLengthKnown, 1000, 10};
    return true;
  }
  CStream* Open(const char* url, DWORD) override {
    Kind kind;
    if (!KindOf(url, kind)) return nullptr;
    // The wait comes before the stream exists, so a held open is not yet in the open count and
    // ShutDownAll does not reach it.
    if (kind == Kind::Slow) WaitForRelease(url);
    auto* stream = new TestStream(url, kind);  // takes the book's lock itself
    Book& book = TheBook();
    std::lock_guard guard(book.lock);
    ++book.opens[url];
    return stream;
  }

 private:
  static void WaitForRelease(const std::string& url) {
    Book& book = TheBook();
    std::unique_lock guard(book.lock);
    const auto entry = book.waitingOpens.insert(url);
    book.changed.notify_all();
    // The outcome is ignored: after the ten seconds the open goes ahead even without a release. A
    // release given before the open counts too, since the URL stays in `released`.
    book.changed.wait_for(guard, kPatience, [&] { return book.released.count(url) > 0; });
    book.waitingOpens.erase(entry);
  }
};

// The member pointer selects which set to watch. The condition is checked before sleeping, so a
// thread already waiting gives true at once; false means the time ran out.
bool WaitFor(const std::string& url, std::multiset<std::string> Book::*waiting) {
  Book& book = TheBook();
  std::unique_lock guard(book.lock);
  return book.changed.wait_for(guard, kPatience, [&] { return (book.*waiting).count(url) > 0; });
}

}  // namespace

void AddTo(CFileSystem& fileSystem) {
  {
    // The record is the process's: a case's counts and releases start
    // with its provider, so that no earlier case's streams are counted.
    Book& book = TheBook();
    std::lock_guard guard(book.lock);
    // The live set and the two sets of waiters stay as they are, because their entries belong to
    // streams and threads that erase them themselves, the waiters through iterators that clearing
    // would invalidate.
    book.opens.clear();
    book.closes.clear();
    book.released.clear();
  }
  fileSystem.AddProvider(new TestProvider);
}

const std::string& Content() {
  static const std::string content = [] {
    std::string bytes(200000, '\0');
    // The product alone would repeat every 256 bytes; the quotient shifts the pattern, so data
    // read from a wrong offset shows. Byte 0 is 0, while byte 256 is 3328 + 1, which truncates to
    // 1.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 13 + i / 253);
    return bytes;
  }();
  return content;
}

const std::string& StallingContent() {
  static const std::string header = [] {
    auto word32 = [](uint32_t value) {
      return std::string{static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
                         static_cast<char>(value >> 24)};
    };
    auto word16 = [](uint16_t value) { return std::string{static_cast<char>(value), static_cast<char>(value >> 8)}; };
    // Gives 176400, so the RIFF size is 176436. The numbers are written low byte first, and the
    // parts add up to 12 + 24 + 8 = 44 bytes. No sample data follows, which is what makes the
    // stream stall.
    const uint32_t dataBytes = kStallingLength - 44;
    return "RIFF" + word32(36 + dataBytes) + "WAVE" + "fmt " + word32(16) + word16(1) + word16(2) + word32(44100) +
           word32(44100 * 4) + word16(4) + word16(16) + "data" + word32(dataBytes);
  }();
  return header;
}

// The prefixes here must match the keys in Schemes, or the provider refuses the URL. The whole URL
// is also the key in the book, so distinct names keep counts apart.
std::string Counting(const std::string& name) { return "counting://" + name; }
std::string Unseekable(const std::string& name) { return "unseekable://" + name; }
std::string Blocking(const std::string& name) { return "blocking://" + name; }
std::string Slow(const std::string& name) { return "slow://" + name; }
std::string Stalling(const std::string& name) { return "stalling://" + name; }

int OpenCount(const std::string& url) {
  Book& book = TheBook();
  std::lock_guard guard(book.lock);
  // A URL that was never opened gets an entry of 0 here, so asking about it is no error.
  return book.opens[url];
}

int CloseCount(const std::string& url) {
  Book& book = TheBook();
  std::lock_guard guard(book.lock);
  return book.closes[url];
}

bool WaitUntilReadBlocks(const std::string& url) { return WaitFor(url, &Book::blockedReads); }

bool WaitUntilOpenWaits(const std::string& url) { return WaitFor(url, &Book::waitingOpens); }

void ShutDownAll() {
  Book& book = TheBook();
  std::lock_guard guard(book.lock);
  // Reaches the streams alive at this moment; one created later starts out not shut down.
  for (TestStream* stream : book.live) stream->ShutDownLocked();
}

void ReleaseOpen(const std::string& url) {
  Book& book = TheBook();
  std::lock_guard guard(book.lock);
  // Stays in force for later opens of the same URL until the next AddTo clears it.
  book.released.insert(url);
  book.changed.notify_all();
}

}  // namespace teststreams
