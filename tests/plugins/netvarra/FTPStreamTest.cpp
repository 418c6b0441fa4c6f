// FTP streams and the connection pool against a real FTP server
// (pyftpdlib) and a scripted one on 127.0.0.1: the size during the
// transfer, active mode, Shutdown of a stalled transfer, connections
// handed from one stream to the next, and transfers of another size than
// the server announced.
#include <thread>

#include "NetTestSupport.h"
#include "foundation/streams/StreamError.h"
#include "plugins/netvarra/ftp/FTPConnection.h"
#include "plugins/netvarra/ftp/FTPConnectionManager.h"
#include "plugins/netvarra/ftp/FTPStream.h"
#include "plugins/netvarra/ftp/FTPStreamProvider.h"
#include "plugins/netvarra/ftp/FTPTransferReplies.h"
#include "support/LoopbackPeer.h"
#include "support/TestPaths.h"
#include "twlwin/testing_user.h"

namespace {

constexpr DWORD kFiveMiB = 5 * 1024 * 1024;

std::string ServeBigFile(std::string& folder) {
  folder = twltest::MakeTempDir("ftpserved");
  EXPECT_EQ(0, twltest::RunCommand("head -c " + std::to_string(kFiveMiB) + " /dev/urandom > '" + folder + "/big.bin'"));
  return folder + "/big.bin";
}

// Reads the stream to its end.
std::string ReadAll(CFTPStream& stream) {
  std::string data;
  char buffer[65536];
  while (!stream.IsAtEnd()) {
    const DWORD got = stream.Read(buffer, sizeof buffer);
    data.append(buffer, got);
    if (!got && stream.IsAtEnd()) break;
  }
  return data;
}

class FTPStreamTest : public nettest::FTPPoolTest {
 protected:
  std::string Url(const twltest::LoopbackPeer& server, const std::string& file) {
    return "ftp://127.0.0.1:" + std::to_string(server.Port()) + "/" + file;
  }
};

TEST_F(FTPStreamTest, LengthIsTheListedSizeDuringTheTransferAndActiveModeFetchesTheSameFile) {
  std::string folder;
  const std::string file = ServeBigFile(folder);
  twltest::LoopbackPeer server("ftpd_peer.py", {folder});
  for (const bool passive : {true, false}) {
    CFTPStream stream;
    ASSERT_TRUE(stream.Open(Url(server, "big.bin").c_str(), "anonymous", "a@b.c", passive, &pool, 20000, false));
    char buffer[4096];
    try {
      ASSERT_EQ(sizeof buffer, stream.Read(buffer, sizeof buffer));
    } catch (CError* error) {
      ADD_FAILURE() << (passive ? "passive: " : "active: ") << error->GetText().c_str();
      DisposeError(error);
      continue;
    }
    if (passive) {
      EXPECT_EQ(static_cast<LONGLONG>(kFiveMiB), stream.GetLength(true, nullptr)) << "the LIST size, mid-transfer";
    }
    const std::string data = std::string(buffer, sizeof buffer) + ReadAll(stream);
    stream.Close();
    const std::string curls = folder + "/curl.bin";
    ASSERT_EQ(0, twltest::RunCommand(std::string("curl -s ") + (passive ? "" : "-P 127.0.0.1 ") + "-o '" + curls +
                                     "' '" + Url(server, "big.bin") + "'"));
    EXPECT_TRUE(data == twltest::ReadFile(curls)) << (passive ? "passive" : "active") << ": " << data.size();
  }
}

TEST_F(FTPStreamTest, ShutdownEndsAStalledTransferAndTheReaderGetsShutdown) {
  const std::vector<std::string> steps{"220 ready", "331 pw", "230 in", "257 \"/\"", "250 ok", "200 ascii",
                                       "500 no listing", "200 binary", "pasv-stall:10", "150 here"};
  twltest::LoopbackPeer server("ftp_peer.py", steps);
  CFTPStream stream;
  ASSERT_TRUE(stream.Open(Url(server, "f").c_str(), "u", "p", true, &pool, 30000, false));
  DWORD code = 0;
  std::thread reader([&] {
    char buffer[100];
    try {
      stream.Read(buffer, sizeof buffer);  // only 10 bytes ever come
    } catch (CStreamError* error) {
      code = error->GetCode();
      DisposeError(error);
    }
  });
  ASSERT_TRUE(nettest::Eventually([&] { return stream.GetState() == CFTPStream::kRetrieving; }, 20000));
  stream.Shutdown();
  reader.join();  // a hang here is the fault
  EXPECT_EQ(CStreamError::kShutdown, code);
  stream.Close();
}

TEST_F(FTPStreamTest, AStreamClosedMidTransferHandsItsConnectionToTheNextStream) {
  std::string folder;
  ServeBigFile(folder);
  twltest::WriteFile(folder + "/small.txt", "small file");
  twltest::LoopbackPeer server("ftpd_peer.py", {folder});
  {
    CFTPStream first;
    ASSERT_TRUE(first.Open(Url(server, "big.bin").c_str(), "anonymous", "a@b.c", true, &pool, 20000, false));
    char buffer[65536];
    ASSERT_EQ(sizeof buffer, first.Read(buffer, sizeof buffer));
    first.Close();
  }
  EXPECT_EQ(1, pool.GetCount()) << "its 426 is skipped, so it is pooled";
  CFTPStream second;
  ASSERT_TRUE(second.Open(Url(server, "small.txt").c_str(), "anonymous", "a@b.c", true, &pool, 20000, false));
  EXPECT_EQ(0, pool.GetCount()) << "taken from the pool";
  EXPECT_EQ("small file", ReadAll(second)) << "its commands got their own replies";
  second.Close();
  EXPECT_EQ(1, pool.GetCount()) << "a finished transfer pools its connection";
}

// What a reader got from a stream: the bytes, and the error that ended it.
struct ReadOutcome {
  std::string data;
  DWORD code = 0;
  std::string error;
};

// Reads as the tools do (waiting reads until a short count), or as a
// plug-in reader does (what has come, until the stream says it is at its
// end; a bounded poll).
ReadOutcome ReadToTheEnd(CFTPStream& stream, bool waitingReads) {
  ReadOutcome outcome;
  char buffer[65536];
  try {
    if (waitingReads) {
      for (DWORD got = sizeof buffer; got == sizeof buffer;) {
        got = stream.Read(buffer, sizeof buffer);
        outcome.data.append(buffer, got);
      }
    } else {
      const bool ended = nettest::Eventually([&] {
        if (stream.IsAtEnd()) return true;
        outcome.data.append(buffer, stream.ReadSome(buffer, sizeof buffer));
        return false;
      }, 20000);
      if (!ended) outcome.error = "no end";
    }
  } catch (CStreamError* error) {
    outcome.code = error->GetCode();
    outcome.error = error->GetText().c_str();
    DisposeError(error);
  }
  return outcome;
}

// The size a server announced (its listing of the file, else the 150
// reply) is the size the transfer must bring: a 226 after half the file,
// or more than the listing said, is an error once the bytes are read; a
// link's or a folder's line is no size of the file.
TEST_F(FTPStreamTest, ATransferOfAnotherSizeThanAnnouncedEndsWithAnError) {
  const std::string folder = twltest::MakeTempDir("sized");
  twltest::WriteFile(folder + "/half.bin", std::string(50000, 'h'));
  twltest::WriteFile(folder + "/whole.bin", std::string(100000, 'w'));
  twltest::WriteFile(folder + "/double.bin", std::string(200000, 'd'));
  const auto listed = [](const std::string& type, int size) {
    return "pasv:" + nettest::Hex(type + "rw-r--r--   1 owner    group  " + std::to_string(size) +
                                  " Jan 01 00:00 f.bin" + (type == "l" ? " -> real/f.bin" : "") + "\r\n");
  };
  const auto steps = [&](const std::string& listing, const std::string& file, const std::string& opening) {
    std::vector<std::string> steps{"220 ready", "331 pw", "230 in", "257 \"/\"", "250 ok", "200 ascii", listing};
    if (listing.starts_with("pasv")) steps.push_back("150 here|226 done");
    for (const std::string& step : {std::string("200 binary"), "pasv-file:" + folder + "/" + file, opening + "|226 done"})
      steps.push_back(step);
    return steps;
  };
  const std::string cut = "The server sent 50000 bytes of a file it announced with 100000 bytes; file path: '";
  struct Row {
    const char* why;
    std::vector<std::string> steps;
    std::string data;
    DWORD code;
    std::string error;
  } rows[] = {
      {"half of a listed file, then 226", steps(listed("-", 100000), "half.bin", "150 here"), std::string(50000, 'h'),
       CStreamError::kConnectionLost, cut},
      {"twice a listed file", steps(listed("-", 100000), "double.bin", "150 here"), std::string(200000, 'd'),
       CStreamError::kGenericRead,
       "The server sent 200000 bytes of a file it announced with 100000 bytes; file path: '"},
      {"half of the size a 150 reply announced", steps("500 no listing", "half.bin", "150 here (100000 bytes)"),
       std::string(50000, 'h'), CStreamError::kConnectionLost, cut},
      {"the listed size", steps(listed("-", 100000), "whole.bin", "150 here"), std::string(100000, 'w'), 0, ""},
      {"a link's line: the length of its target's name is no size",
       steps(listed("l", 13), "whole.bin", "150 here"), std::string(100000, 'w'), 0, ""},
      {"no size at all", steps("500 no listing", "half.bin", "150 here"), std::string(50000, 'h'), 0, ""},
  };
  for (const Row& row : rows) {
    // The server plays its steps to each new connection.
    twltest::LoopbackPeer server("ftp_peer.py", row.steps);
    for (const bool waitingReads : {true, false}) {
      SCOPED_TRACE(std::string(row.why) + (waitingReads ? ", waiting reads" : ", reads of what has come"));
      pool.Clear();
      CFTPStream stream;
      ASSERT_TRUE(stream.Open(Url(server, "f.bin").c_str(), "u", "p", true, &pool, 20000, false));
      const ReadOutcome outcome = ReadToTheEnd(stream, waitingReads);
      // A waiting read that meets the error gets it instead of its bytes.
      if (row.code) {
        EXPECT_TRUE(row.data.starts_with(outcome.data)) << outcome.data.size() << " bytes";
      } else {
        EXPECT_TRUE(outcome.data == row.data) << outcome.data.size() << " bytes";
      }
      EXPECT_EQ(row.code, outcome.code);
      EXPECT_EQ(0u, outcome.error.find(row.error)) << outcome.error;
      stream.Close();
    }
  }
}

// Logs a connection in to the scripted server; null when it fails.
CFTPConnection* LoggedIn(CFTPConnectionManager& pool, int port, const char* password) {
  CFTPConnection* connection = pool.GetConnection("127.0.0.1", port, "u", password);
  const bool done = nettest::Eventually([&] {
    const HANDLE events[] = {connection->GetResolveEvent(), connection->GetNotifyEvent()};
    if (WaitForMultipleObjects(2, events, FALSE, 50) != WAIT_TIMEOUT) {
      ResetEvent(events[0]);
      ResetEvent(events[1]);
    }
    connection->Process();
    return connection->GetState() == CFTPConnection::kLoggedIn || connection->GetState() == CFTPConnection::kFailed;
  }, 20000);
  EXPECT_TRUE(done && connection->GetState() == CFTPConnection::kLoggedIn);
  return connection;
}

TEST_F(FTPStreamTest, PoolReusesMatchingLoginsKeepsThreeAndExpiresAfterSixtySeconds) {
  twltest::LoopbackPeer server("ftp_peer.py", {"220 ready", "331 pw", "230 in", "257 \"/\""});
  CFTPConnection* connections[4];
  for (int i = 0; i < 4; ++i) connections[i] = LoggedIn(pool, server.Port(), ("p" + std::to_string(i)).c_str());
  // Logged in on real time; from here on the pool's clock is the test's.
  CFTPConnection* fresh = LoggedIn(pool, server.Port(), "fresh");
  TwlTestUseManualClock(TRUE);
  pool.ReleaseConnection(connections[0], true);
  EXPECT_EQ(connections[0], pool.GetConnection("127.0.0.1", server.Port(), "u", "p0")) << "same four: reused";
  pool.ReleaseConnection(connections[0], true);
  CFTPConnection* other = pool.GetConnection("127.0.0.1", server.Port(), "u", "other");
  EXPECT_NE(connections[0], other) << "another password: a new connection (still resolving)";
  EXPECT_EQ(1, pool.GetCount());
  pool.ReleaseConnection(other, false);  // not reusable: deleted

  for (int i = 1; i < 4; ++i) pool.ReleaseConnection(connections[i], true);
  EXPECT_EQ(3, pool.GetCount()) << "a fourth release drops the oldest";
  CFTPConnection* again = pool.GetConnection("127.0.0.1", server.Port(), "u", "p0");
  EXPECT_EQ(3, pool.GetCount()) << "p0 was the oldest, so it was not found";
  pool.ReleaseConnection(again, false);

  pool.ReleaseConnection(fresh, true);  // drops the oldest again: p1
  TwlTestAdvanceClock(59999);
  pool.RemoveExpired();
  EXPECT_EQ(3, pool.GetCount());
  TwlTestAdvanceClock(1);
  pool.RemoveExpired();
  EXPECT_EQ(0, pool.GetCount()) << "60 s: every one of them";
  TwlTestUseManualClock(FALSE);
}

TEST(FTPTransferReplies, PassiveAddressesAndAnnouncedSizes) {
  uint8_t numbers[6] = {};
  ASSERT_TRUE(ParsePassiveReply("227 Entering Passive Mode (192,168,1,2,19,137)", numbers));
  EXPECT_EQ(5001, numbers[4] * 256 + numbers[5]);
  EXPECT_EQ(192, numbers[0]);
  EXPECT_FALSE(ParsePassiveReply("227 Entering Passive Mode (127,0,0,1,256,1)", numbers));
  EXPECT_FALSE(ParsePassiveReply("227 (1,2,3,4,5)", numbers));
  EXPECT_FALSE(ParsePassiveReply("227 (1,2,3,4,5,99999999999999999999)", numbers));

  const std::pair<const char*, int64_t> sizes[] = {
      {"150 Opening BINARY mode data connection for a.mp3 (1234567 bytes)", 1234567},
      {"150 Opening data connection (42)", 42},
      {"150 Sending 3000 bytes", 3000},
      {"150 Here it comes", -1},
      {"150 Opening (x bytes)", -1},
      {"150 (99999999999999999999999 bytes)", -1},
      {"150 BYTES", -1},
  };
  for (const auto& [reply, size] : sizes) EXPECT_EQ(size, ParseTransferSize(reply)) << reply;
}

TEST(FTPStreamProviderTest, UrlsResolveToServerLoginAndProxy) {
  struct Row {
    const char* url;
    const char* proxy;
    int proxyPort;
    const char* connectUrl;
    const char* user;
    const char* password;
  } rows[] = {
      {"ftp://files.example/pub/a.mp3", nullptr, -1, "ftp://files.example/pub/a.mp3", "anonymous", "anon@x"},
      {"ftp://ann:pw:x@files.example:2121/a", nullptr, -1, "ftp://files.example:2121/a", "ann", "pw:x"},
      {"ftp://ann@mail.example:p@ss@files.example/a", nullptr, -1, "ftp://files.example/a", "ann@mail.example",
       "p@ss"},
      {"ftp://alice:s3cret@files.example:2121/a", "gate.example", -1, "ftp://gate.example:8021/a",
       "alice@files.example:2121", "s3cret"},
      {"ftp://files.example/a", "gate.example", 2100, "ftp://gate.example:2100/a", "anonymous@files.example",
       "anon@x"},
  };
  for (const Row& row : rows) {
    FTPTarget target;
    ASSERT_TRUE(ResolveFTPUrl(row.url, true, nullptr, "anon@x", row.proxy, row.proxyPort, target)) << row.url;
    EXPECT_EQ(row.connectUrl, target.url) << row.url;
    EXPECT_EQ(row.user, target.user) << row.url;
    EXPECT_EQ(row.password, target.password) << row.url;
  }
  FTPTarget target;
  EXPECT_FALSE(ResolveFTPUrl("ftp://files.example", true, nullptr, "", nullptr, -1, target)) << "no path";
  CFTPStreamProvider provider;
  StreamOpenAnswer answer{};
  EXPECT_FALSE(provider.CanOpen("ftp:///a", 0, answer)) << "no host";
  EXPECT_FALSE(provider.CanOpen("ftp://h/a", 2, answer)) << "writing";
  ASSERT_TRUE(provider.CanOpen("FTP://h/a", 0, answer));
  EXPECT_EQ(0x401u, answer.capabilities);
  EXPECT_EQ(nullptr, provider.OpenEx("ftp://h:x/a", 0x40000, nullptr, -1, 1000)) << "a port that is no number";
  EXPECT_EQ(nullptr, provider.OpenEx("ftp://h/dir/", 0x40000, nullptr, -1, 1000)) << "no file name";
}

}  // namespace
