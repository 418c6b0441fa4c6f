// Netvarra in the test's own process, through its entry points, against
// hostile python3 servers on 127.0.0.1: replies, listings and data without
// end, and servers that send a byte a second. Each run ends with its error
// (or its file) within the time-out plus 2 s, or, on a raced clock, once
// the pace's period has passed and long before the time-out, while the
// process's resident memory grows by less than 32 MB, and a listing hands
// on no more entries than its bound. A watch ends the server at once when
// the memory passes that, so that a fault shows as a failure instead of
// filling the machine.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "NetTestSupport.h"
#include "NetvarraHost.h"
#include "plugins/netvarra/ftp/FTPFileObjectEnumerator.h"
#include "plugins/netvarra/ftp/FTPListingEntries.h"
#include "plugins/netvarra/streams/ConnectionWatch.h"
#include "support/LoopbackPeer.h"
#include "support/TestPaths.h"
#include "twlwin/testing_user.h"

namespace {

using netvarratest::kReadOpen;
using netvarratest::NetvarraModuleTest;
using netvarratest::Record;

constexpr long kGrowthLimitKiB = 32 * 1024;
// ThreadSanitizer's own memory grows with every thread and access: there
// the runs are watched for their time only.
#ifdef __SANITIZE_THREAD__
constexpr bool kMemoryWatched = false;
#else
constexpr bool kMemoryWatched = true;
#endif
constexpr DWORD kTimeoutMs = 5000;

// The process's resident memory in KiB (VmRSS), 0 when unknown. Read
// without touching the heap: the watch must not grow what it watches.
long ResidentKiB() {
  char text[4096];
  const int file = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (file < 0) return 0;
  const ssize_t length = read(file, text, sizeof text - 1);
  close(file);
  if (length <= 0) return 0;
  text[length] = '\0';
  const char* found = std::strstr(text, "VmRSS:");
  return found ? std::atol(found + 6) : 0;
}

// What a run against a hostile server gave.
struct HostileOutcome {
  std::string error;  // empty: none
  std::string data;
  bool ended = false;           // within its bound
  long growthKiB = 0;           // the resident memory's peak over the start
};

// What a run's watch may do to a run that goes on after its server ended:
// shut its stream down, or give its listing up.
struct RunControl {
  std::atomic<PLUGIN_STREAM> stream{0};
  std::atomic<bool> giveUp{false};
};

// Runs `work` on a thread of its own and waits for it up to `boundMs`
// (a bounded poll), watching the resident memory meanwhile. Past the bound
// or the memory limit the server is ended, so that the run ends too; a run
// still going 5 s later is given up through `stop`.
HostileOutcome RunAgainst(twltest::LoopbackPeer& server, DWORD boundMs,
                          const std::function<void(HostileOutcome&, RunControl&)>& work,
                          const std::function<void(RunControl&)>& stop) {
  HostileOutcome outcome;
  RunControl control;
  const long start = ResidentKiB();
  std::atomic<bool> done{false};
  std::thread runner([&] {
    work(outcome, control);
    done = true;
  });
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
  bool serverEnded = false, stopped = false;
  while (!done) {
    outcome.growthKiB = std::max(outcome.growthKiB, ResidentKiB() - start);
    const bool late = std::chrono::steady_clock::now() > deadline;
    if (!serverEnded && (late || (kMemoryWatched && outcome.growthKiB >= kGrowthLimitKiB))) {
      server.Wait();
      serverEnded = true;
      deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    } else if (serverEnded && late && !stopped) {
      stop(control);
      stopped = true;
    }
    Sleep(2);
  }
  runner.join();
  outcome.growthKiB = std::max(outcome.growthKiB, ResidentKiB() - start);
  outcome.ended = !serverEnded;
  return outcome;
}

// Records what a folder listing tells the host, keeping only counts.
struct ListingHeard {
  std::atomic<long> entries{0};
  std::atomic<bool> done{false};
  std::string error;
};
ListingHeard* g_Heard = nullptr;

BOOL CountFile(HOST_ENUMCONTEXT, const char*, const char*, int32_t, DWORD) {
  ++g_Heard->entries;
  return TRUE;
}
BOOL CountFolder(HOST_ENUMCONTEXT, const char*, const char*, int32_t, int32_t, DWORD) {
  ++g_Heard->entries;
  return TRUE;
}
BOOL KeepError(HOST_ENUMCONTEXT, DWORD) {
  g_Heard->error = GetHostApiTable()->HOST_GetErrorText();
  return TRUE;
}
BOOL NoteDone(HOST_ENUMCONTEXT) {
  g_Heard->done = true;
  return TRUE;
}

class HostileServerTest : public NetvarraModuleTest {
 protected:
  void SetUp() override {
    NetvarraModuleTest::SetUp();
    Record().timeout = kTimeoutMs;
    table_.HOST_EnumAddFile = &CountFile;
    table_.HOST_EnumAddFolder = &CountFolder;
    table_.HOST_EnumReportError = &KeepError;
    table_.HOST_EnumSetDone = &NoteDone;
    browsing_ = netvarratest::StartBrowsing(*main_);
    ASSERT_NE(nullptr, browsing_);
  }
  void TearDown() override {
    if (browsing_) browsing_->head.OBJECT_Exit();
    NetvarraModuleTest::TearDown();
  }

  // Reads a stream through the entry points to its end or its error.
  void ReadStream(const std::string& url, HostileOutcome& outcome, RunControl& control) {
    const PLUGIN_STREAM stream = provider_->STREAMPROVIDER_Open(url.c_str(), kReadOpen);
    if (!stream) {
      outcome.error = table_.HOST_GetErrorText();
      return;
    }
    control.stream = stream;
    std::string buffer(65536, '\0');
    for (;;) {
      DWORD read = 0;
      if (!provider_->STREAM_Read(stream, buffer.data(), static_cast<DWORD>(buffer.size()), &read)) {
        outcome.error = table_.HOST_GetErrorText();
        break;
      }
      outcome.data.append(buffer.data(), read);
      if (read < buffer.size()) break;
    }
    control.stream = 0;
    provider_->STREAM_CloseNoThrow(stream);
  }

  // Lists a folder through the entry points until the host hears it done
  // (or the run is given up).
  void ListFolder(const std::string& url, HostileOutcome& outcome, RunControl& control) {
    ListingHeard heard;
    g_Heard = &heard;
    PLUGIN_ENUMERATION enumeration = 0;
    auto* context = reinterpret_cast<HOST_ENUMCONTEXT>(&heard);
    if (!browsing_->FILEENUMPROVIDER_EnumerateFolder(context, url.c_str(), nullptr, 0x13, nullptr, &enumeration)) {
      outcome.error = table_.HOST_GetErrorText();
      return;
    }
    while (!heard.done && !control.giveUp) Sleep(2);
    browsing_->FILEENUMERATOR_Release(enumeration);
    outcome.error = heard.error;
    outcome.data = std::to_string(heard.entries) + " entries";
  }

  // Ends a run that went on after its server ended.
  void Stop(RunControl& control) {
    control.giveUp = true;
    if (const PLUGIN_STREAM stream = control.stream) provider_->STREAM_Shutdown(stream);
  }

  std::string Url(const twltest::LoopbackPeer& server, const char* path) {
    return "ftp://127.0.0.1:" + std::to_string(server.Port()) + path;
  }

  const FileObjectEnumeratorProviderInterface* browsing_ = nullptr;
};

const std::string kListingLine = "-rw-r--r--   1 owner    group           5 Jan 01 00:00 endless.bin";
// The most entries of that line a listing may hand on, its parent entry
// "[..]" among them.
constexpr uint64_t kMostEntries =
    CFTPFileObjectEnumerator::kMaxEntriesCost / (FTPListingEntries::kEntryShare + std::size("endless.bin") - 1) + 1;

TEST_F(HostileServerTest, RepliesListingsAndDataWithoutEndEndInBoundedTimeAndMemory) {
  const std::string folder = twltest::MakeTempDir("hostile");
  twltest::WriteFile(folder + "/file.bin", std::string(100000, 'f'));
  const std::vector<std::string> login{"220 ready", "331 pw", "230 in", "257 \"/\""};
  const auto after = [&](std::vector<std::string> steps) {
    steps.insert(steps.begin(), login.begin(), login.end());
    return steps;
  };
  struct Row {
    const char* why;
    std::vector<std::string> steps;
    bool listing;  // a folder listing, else a stream of "/file.bin"
    std::string error;
    std::string data;
  } rows[] = {
      {"an endless 220- greeting", {"endless:220-welcome, and more welcome"}, false, "Unexpected FTP reply (220-", ""},
      {"an endless 257- answer to PWD",
       {"220 ready", "331 pw", "230 in", "endless:257-\"/\" is where you are, and more"}, false,
       "Unexpected FTP reply (257-", ""},
      {"an endless size listing: the file comes without it",
       after({"250 ok", "200 ascii", "pasv-endless:" + kListingLine, "150 here", "200 binary",
              "pasv-file:" + folder + "/file.bin", "150 here|226 done"}),
       false, "", std::string(100000, 'f')},
      {"an endless reply to the size listing's LIST: its error, not the time-out",
       after({"250 ok", "200 ascii", "pasv:" + nettest::Hex(kListingLine + "\r\n"), "endless:150-here, and more"}),
       false, "Unexpected FTP reply (150-", ""},
      {"an endless folder listing",
       after({"250 ok", "257 \"/pub\"", "200 ascii", "pasv-endless:" + kListingLine, "150 here"}), true, "The folder listing is too long.", ""},
  };
  for (const Row& row : rows) {
    twltest::LoopbackPeer server("ftp_peer.py", row.steps);
    const std::string url = Url(server, row.listing ? "/pub/" : "/file.bin");
    const HostileOutcome outcome = RunAgainst(
        server, kTimeoutMs + 2000,
        [&](HostileOutcome& out, RunControl& control) {
          if (row.listing)
            ListFolder(url, out, control);
          else
            ReadStream(url, out, control);
        },
        [this](RunControl& control) { Stop(control); });
    EXPECT_TRUE(outcome.ended) << row.why << ": not within the time-out plus 2 s";
    if (kMemoryWatched) {
      EXPECT_LT(outcome.growthKiB, kGrowthLimitKiB) << row.why;
    }
    EXPECT_NE(std::string::npos, outcome.error.find(row.error)) << row.why << ": " << outcome.error;
    // The entries handed on are bounded too, not the bytes alone: the
    // host keeps each entry at a cost far above its line's.
    if (row.listing) {
      EXPECT_LE(std::stoull(outcome.data), kMostEntries) << row.why;
    }
    if (row.error.empty()) {
      EXPECT_EQ("", outcome.error) << row.why;
      EXPECT_TRUE(outcome.data == row.data) << row.why << ": " << outcome.data.size() << " bytes";
    }
  }
}

// The layer's manual clock, moved on by a thread of its own much faster
// than real time while the object lives, and the real clock again after.
class RacingClock {
 public:
  RacingClock() {
    TwlTestUseManualClock(TRUE);
    pacer_ = std::thread([this] {
      while (!over_) {
        TwlTestAdvanceClock(kStepMs);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
  }
  ~RacingClock() {
    over_ = true;
    pacer_.join();
    TwlTestUseManualClock(FALSE);
  }
  RacingClock(const RacingClock&) = delete;
  RacingClock& operator=(const RacingClock&) = delete;

  static constexpr DWORD kStepMs = 100;

 private:
  std::atomic<bool> over_{false};
  std::thread pacer_;
};

// A byte a second keeps every time-out between events from firing; the
// pace ends each. The runs go on the manual clock, raced on by the test
// (the pace's period passes in about 1.5 s of real time), with a time-out
// of ten minutes: a run that ends with its time-out error before the clock
// has come that far was ended by the pace, and not before a period had
// passed. The three run side by side.
TEST_F(HostileServerTest, ServersSendingAByteASecondTimeOutAfterThePacePeriod) {
  constexpr DWORD kLongTimeoutMs = 10 * 60 * 1000;
  Record().timeout = kLongTimeoutMs;
  const std::string folder = twltest::MakeTempDir("trickle");
  twltest::WriteFile(folder + "/song.bin", std::string(2000, 's'));
  twltest::LoopbackPeer http("http_peer.py", {"trickle", folder + "/song.bin", "0", "1000", "1"});
  twltest::LoopbackPeer file("ftp_peer.py", {"220 ready", "331 pw", "230 in", "257 \"/\"", "250 ok", "200 ascii",
                                             "500 no listing", "200 binary", "pasv-trickle:2000", "150 here"});
  twltest::LoopbackPeer listing("ftp_peer.py", {"220 ready", "331 pw", "230 in", "257 \"/\"", "250 ok",
                                                "257 \"/pub\"", "200 ascii", "pasv-trickle:2000", "150 here"});
  // In real time: only a run that hangs comes near it (the time-out
  // passes on the raced clock in 30 s).
  const DWORD bound = 60000;
  HostileOutcome outcomes[3];
  DWORD clockTaken[3] = {};
  const std::function<void(HostileOutcome&, RunControl&)> works[] = {
      [&](HostileOutcome& out, RunControl& control) {
        ReadStream("http://127.0.0.1:" + std::to_string(http.Port()) + "/song.bin", out, control);
      },
      [&](HostileOutcome& out, RunControl& control) { ReadStream(Url(file, "/f"), out, control); },
      [&](HostileOutcome& out, RunControl& control) { ListFolder(Url(listing, "/pub/"), out, control); },
  };
  twltest::LoopbackPeer* servers[] = {&http, &file, &listing};
  {
    const RacingClock clock;
    std::thread runs[3];
    for (int i = 0; i < 3; ++i)
      runs[i] = std::thread([&, i] {
        const DWORD start = GetTickCount();
        outcomes[i] = RunAgainst(*servers[i], bound, works[i], [this](RunControl& control) { Stop(control); });
        clockTaken[i] = GetTickCount() - start;
      });
    for (std::thread& run : runs) run.join();
  }
  const char* whys[] = {"HTTP body", "FTP file", "FTP folder listing"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(outcomes[i].ended) << whys[i] << ": hangs";
    EXPECT_NE(std::string::npos, outcomes[i].error.find("The connection timed out.")) << whys[i] << ": "
                                                                                       << outcomes[i].error;
    EXPECT_GE(clockTaken[i], ConnectionWatch::kPacePeriodMs) << whys[i] << ": ended before a period had passed";
    EXPECT_LT(clockTaken[i], kLongTimeoutMs) << whys[i] << ": the time-out ended it, not the pace";
  }
}

}  // namespace
