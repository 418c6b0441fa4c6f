// CHTTPStream against scripted python3 servers on 127.0.0.1: whole files,
// the requests as the server reads them, chunked replies from a server
// that keeps the connection, redirects, time-outs, shut-down, and every
// kind of bad server, each ending in a clear error.
#include <atomic>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "NetTestSupport.h"
#include "foundation/streams/StreamError.h"
#include "foundation/streams/StreamFlags.h"
#include "plugins/netvarra/http/HTTPStream.h"
#include "support/LoopbackPeer.h"

namespace {

// Opens streams through CHTTPStreamProvider and reads them from scripted peers on the loopback
// address. Most tests start a LoopbackPeer with a script and its arguments, open a URL on the
// peer's port, read to the end with ReadAll and compare the bytes or the error text. A stream does
// its transfer on a worker thread while the test thread reads, so several tests steer which of the
// two comes first, or repeat a race many times. Opening does not wait for the reply: the content
// type, the length and most errors are known only after a read or a poll. A stream passed to
// ReadAll is closed there and must not be used again.
constexpr DWORD kOpenFlags = kStreamRead | kStreamOpenExistingToo;

// A file that is missing gives an empty string, so a record the peer did not write shows up as a
// failed comparison.
std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The seed is fixed, so the same size gives the same bytes in each run. A file with the same name
// is overwritten.
std::string WriteRandomFile(const char* name, size_t size) {
  const std::string path = std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") + "/" + name;
  std::mt19937 random(7);
  std::string data(size, '\0');
  for (char& c : data) c = static_cast<char>(random());
  // The temporary stream is closed at the end of this statement, so the file is complete before a
  // peer is started on it.
  std::ofstream(path, std::ios::binary) << data;
  return path;
}

// What reading a whole stream gave: its bytes, or the error met.
struct Fetched {
  std::string data;
  std::string error;
  // 0 means no error or one that is not a CStreamError.
  DWORD code = 0;
};

class HTTPStreamTest : public nettest::NetTest {
 protected:
  std::string Url(const twltest::LoopbackPeer& peer, const char* path = "/file") {
    return "http://127.0.0.1:" + std::to_string(peer.Port()) + path;
  }

  // Gives null for a URL or flags the provider refuses. The provider lives only for this call, so
  // a stream must not depend on it afterwards. The time-out is in milliseconds.
  CStream* Open(const std::string& url, DWORD timeout = 30000, const char* proxy = nullptr, int proxyPort = -1) {
    CHTTPStreamProvider provider;
    return provider.OpenEx(url.c_str(), kOpenFlags, proxy, proxyPort, false, timeout);
  }

  // Takes over the stream and closes it, after an error too. A null stream becomes the error "not
  // opened", so callers that only compare the error text need no check of their own.
  Fetched ReadAll(CStream* stream) {
    Fetched fetched;
    if (!stream) {
      fetched.error = "not opened";
      return fetched;
    }
    try {
      std::unique_ptr<char[]> buffer(new char[65536]);
      for (;;) {
        // Read waits until the buffer is full or the body ends, so a short count means the end.
        // After the first 4 bytes, the file of 3 MiB + 17 takes 48 full reads and one of 13 bytes.
        // A body of exactly 65536 bytes takes a second read, which returns 0.
        const DWORD got = stream->Read(buffer.get(), 65536);
        fetched.data.append(buffer.get(), got);
        if (got < 65536) break;
      }
    } catch (CError* error) {
      // Data from the earlier full reads stays in the result, but whatever the failing read had
      // already taken is not added.
      fetched.error = error->GetText().c_str();
      if (IsKindOf<CStreamError>(error)) fetched.code = static_cast<CStreamError*>(error)->GetCode();
      DisposeError(error);
    }
    stream->CloseNoThrow();
    return fetched;
  }

  Fetched Fetch(const std::string& url, DWORD timeout = 30000) { return ReadAll(Open(url, timeout)); }
};

TEST_F(HTTPStreamTest, WholeFileWithItsLengthAndType) {
  const std::string path = WriteRandomFile("whole.bin", 3 * 1024 * 1024 + 17);
  twltest::LoopbackPeer peer("http_peer.py", {"file", path, "audio/ogg"});
  CStream* stream = Open(Url(peer));
  ASSERT_NE(nullptr, stream);
  CStr type;
  char first[4];
  // Reading first makes sure that the reply's head has been taken. Before that the content type
  // would still be unknown, which GetContentType reports as 2 and not as 0.
  ASSERT_EQ(4u, stream->Read(first, 4));
  EXPECT_EQ(0u, stream->GetContentType(type));
  EXPECT_EQ("audio/ogg", std::string(type.c_str()));
  EXPECT_EQ(LONGLONG{3 * 1024 * 1024 + 17}, stream->GetLength(true, nullptr));
  // The position counts the bytes handed to the reader, not those that have already arrived.
  EXPECT_EQ(4, stream->GetPosition());
  EXPECT_EQ(kStreamRead | kStreamFlowing, stream->GetCapabilities());
  const Fetched rest = ReadAll(stream);
  EXPECT_EQ("", rest.error);
  // Comparing inside EXPECT_TRUE keeps a failure from printing megabytes of random data.
  EXPECT_TRUE(std::string(first, 4) + rest.data == ReadFileText(path)) << "the bytes equal the file";
}

TEST_F(HTTPStreamTest, RequestsAsTheServerReadsThem) {
  const std::string file = WriteRandomFile("small.bin", 100);
  const std::string record = std::string(getenv("TMPDIR")) + "/requests.txt";
  // The peer writes down each request head and ends it with a line of four dashes. The fetches run
  // one after the other, so the record has their order.
  twltest::LoopbackPeer peer("http_peer.py", {"--record", record, "file", file});
  const std::string host = "127.0.0.1:" + std::to_string(peer.Port());
  EXPECT_EQ("", Fetch(Url(peer, "/a b")).error);
  EXPECT_EQ("", Fetch("http://" + host).error);
  // The same server as an HTTP proxy: the whole URL, its blank escaped as
  // in the direct request, and the Host field HTTP/1.1 asks for.
  EXPECT_EQ("", ReadAll(Open("http://far.example/x y", 30000, "127.0.0.1", peer.Port())).error);
  // A proxy is the only way ftp is opened at all, and the request is still a plain HTTP GET.
  EXPECT_EQ("", ReadAll(Open("ftp://far.example/pub/f.ogg", 30000, "127.0.0.1", peer.Port())).error);
  EXPECT_EQ("GET /a%20b HTTP/1.1\r\nHost: " + host + "\r\n----\r\n" +
                "GET / HTTP/1.1\r\nHost: " + host + "\r\nAccept: */*\r\n----\r\n" +
                "GET http://far.example/x%20y HTTP/1.1\r\nHost: far.example\r\nAccept: */*\r\n----\r\n" +
                "GET ftp://far.example/pub/f.ogg HTTP/1.1\r\nHost: far.example\r\nAccept: */*\r\n----\r\n",
            ReadFileText(record));
}

TEST_F(HTTPStreamTest, ChunkedReplyEndsAtTheLastChunkOfAKeptConnection) {
  twltest::LoopbackPeer peer("http_peer.py", {"chunked-keep"});
  // Were the end the server's close, this would fail with a dead
  // connection only after the (long) time-out.
  CStream* stream = Open(Url(peer), 600000);
  ASSERT_NE(nullptr, stream);
  char buffer[64];
  // Asks for 64 bytes and must come back with 10 while the connection is still open, so the last
  // chunk alone has to end the read.
  EXPECT_EQ(10u, stream->Read(buffer, sizeof buffer));
  EXPECT_EQ("0123456789", std::string(buffer, 10));
  EXPECT_TRUE(stream->IsAtEnd());
  // The reply named no length. Once the end has been seen, the bytes counted so far are the
  // length.
  EXPECT_EQ(10, stream->GetLength(true, nullptr));
  stream->Close();
}

TEST_F(HTTPStreamTest, AcceptedReplies) {
  struct Row {
    const char* why;
    std::string reply;
    std::string body;
  } rows[] = {
      {"ICY is accepted", "ICY 200 OK\r\n\r\nstream", "stream"},
      {"CHUNKED in capitals", "HTTP/1.1 200 OK\r\nTransfer-Encoding: CHUNKED\r\n\r\n5\r\nhello\r\n0\r\n\r\n", "hello"},
      {"no length: the body ends at the close", "HTTP/1.0 200 OK\r\n\r\nuntil close", "until close"},
      {"a length of 0", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", ""},
      {"a length beside the chunked coding does not cut the body",
       "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n8\r\nabcdefgh\r\n0\r\n\r\n",
       "abcdefgh"},
  };
  // Each row gets a peer of its own, so no connection or script carries over from one reply to the
  // next.
  for (const Row& row : rows) {
    twltest::LoopbackPeer peer("http_peer.py", {"raw", nettest::Hex(row.reply)});
    const Fetched fetched = Fetch(Url(peer));
    EXPECT_EQ("", fetched.error) << row.why;
    EXPECT_EQ(row.body, fetched.data) << row.why;
  }
}

TEST_F(HTTPStreamTest, AbsoluteRedirectIsFollowedAndTheUrlStays) {
  const std::string file = WriteRandomFile("moved.bin", 5000);
  twltest::LoopbackPeer peer("http_peer.py", {"redirect", file});
  CStream* stream = Open(Url(peer, "/first"));
  ASSERT_NE(nullptr, stream);
  char buffer[8];
  // This read makes the stream follow the redirect before the URL is asked for, so the next check
  // sees the URL as it is after the move.
  ASSERT_EQ(8u, stream->Read(buffer, 8));
  CStr url;
  EXPECT_EQ(Url(peer, "/first"), std::string(stream->GetURL(url).c_str()));
  const Fetched rest = ReadAll(stream);
  EXPECT_EQ("", rest.error);
  EXPECT_TRUE(std::string(buffer, 8) + rest.data == ReadFileText(file)) << "the redirect's own body is dropped";
}

TEST_F(HTTPStreamTest, RelativeRedirectsAreReadAgainstTheUrlAskedFor) {
  const std::string file = WriteRandomFile("moved.bin", 3000);
  const std::string record = std::string(getenv("TMPDIR")) + "/relative.txt";
  struct Row {
    const char* path;
    const char* location;
    const char* next;  // the request line the Location leads to
  } rows[] = {
      {"/dir/first", "/moved", "GET /moved HTTP/1.1"},
      {"/dir/first", "moved", "GET /dir/moved HTTP/1.1"},
      {"/a/b/first", "../moved", "GET /a/moved HTTP/1.1"},
      {"/dir/first", "./sub/../re moved.bin", "GET /dir/re%20moved.bin HTTP/1.1"},
      {"/dir/first?x=1", "?moved=1", "GET /dir/first?moved=1 HTTP/1.1"},
      {"/dir/first", "//127.0.0.1:%PORT%/other/moved", "GET /other/moved HTTP/1.1"},
  };
  for (const Row& row : rows) {
    // The record is removed before the peer starts, so the requests found below belong to this row
    // alone.
    std::remove(record.c_str());
    twltest::LoopbackPeer peer("http_peer.py", {"--record", record, "redirect-relative", row.location, file});
    const Fetched fetched = Fetch(Url(peer, row.path));
    EXPECT_EQ("", fetched.error) << row.location;
    EXPECT_TRUE(fetched.data == ReadFileText(file)) << row.location;
    const std::string requests = ReadFileText(record);
    // The first separator ends the request for row.path, and the second request starts right after
    // it. The separator is 6 characters with its line end, hence the +6; the text from there to
    // the next "\r\n" is the request line. For "../moved" under /a/b/first this is "GET /a/moved
    // HTTP/1.1".
    const size_t second = requests.find("----\r\n");
    ASSERT_NE(std::string::npos, second) << row.location << ": " << requests;
    EXPECT_EQ(row.next, requests.substr(second + 6, requests.find("\r\n", second + 6) - second - 6)) << row.location;
  }
}

TEST_F(HTTPStreamTest, BadServersGiveClearErrors) {
  struct Row {
    const char* why;
    std::vector<std::string> server;
    std::string error;
    // Only the silent server gets a short one, since its row has to wait until the time runs out.
    // The others must fail long before their 30 seconds, each with its own error.
    DWORD timeout;
  } rows[] = {
      {"a version that is not a number", {"raw", nettest::Hex("HTTP/1.x 200 OK\r\n\r\n")}, "Corrupted response received.",
       30000},
      {"a header without end", {"endless-header"}, "Corrupted response received.", 30000},
      {"HTTP/2.0", {"raw", nettest::Hex("HTTP/2.0 200 OK\r\n\r\n")}, "Unsupported HTTP version.", 30000},
      {"a chunk size of 2^64",
       {"raw", nettest::Hex("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10000000000000000\r\nabc")},
       "Corrupted chunk header", 30000},
      {"a bad chunk header after a whole chunk: no short read that looks like the end",
       {"raw", nettest::Hex("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\nzz\r\n")},
       "Corrupted chunk header", 30000},
      {"gzip", {"raw", nettest::Hex("HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\n")},
       "Unknown transfer coding (gzip)", 30000},
      {"a redirect loop", {"redirect-loop"}, "Too many redirects.", 30000},
      {"a redirect to an unusable URL", {"redirect-relative", "http://h:8o/x", "/dev/null"}, "Invalid redirect URL.",
       30000},
      {"a reset mid-body", {"reset-mid"}, "(10054) Connection reset by peer.", 30000},
      {"a close mid-body", {"close-mid"}, "The connection was lost.", 30000},
      {"a server that never answers", {"silent"}, "The connection timed out.", 500},
      {"404", {"raw", nettest::Hex("HTTP/1.1 404 Not Found\r\n\r\n")}, "The file was not found.", 30000},
      {"401", {"raw", nettest::Hex("HTTP/1.1 401 Unauthorized\r\n\r\n")}, "The access has been denied.", 30000},
      {"another status", {"raw", nettest::Hex("HTTP/1.1 503 Busy Now\r\n\r\n")},
       "Unexpected response received (503 Busy Now)", 30000},
      {"a close before the header ends", {"raw", nettest::Hex("HTTP/1.1 200 OK\r\nContent-")}, "The connection was lost.",
       30000},
  };
  for (const Row& row : rows) {
    twltest::LoopbackPeer peer("http_peer.py", row.server);
    const Fetched fetched = Fetch(Url(peer), row.timeout);
    // Looks for the expected words anywhere in the text, as a stream error's text may hold more
    // than the message.
    EXPECT_NE(std::string::npos, fetched.error.find(row.error)) << row.why << ": " << fetched.error;
  }
}

// A reader of what has come (as the player's readers are) that asks the
// stream whether it is at its end: a body its Content-Length promised
// more of ends with the error there too, never as a whole body.
TEST_F(HTTPStreamTest, ABodyCutShortIsAnErrorForReadersOfWhatHasCome) {
  const std::string file = WriteRandomFile("whole.bin", 5000);
  struct Row {
    const char* why;
    std::vector<std::string> server;
    // What the reader must have received when the body ends, with an error or without: bytes that
    // came before the break are still delivered.
    size_t bytes;
    std::string error;
  } rows[] = {
      {"a close after 1000 of 100000 bytes", {"close-mid"}, 1000, "The connection was lost."},
      {"the whole body", {"file", file}, 5000, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    twltest::LoopbackPeer peer("http_peer.py", row.server);
    CStream* stream = Open(Url(peer));
    ASSERT_NE(nullptr, stream);
    std::string data, error;
    char buffer[4096];
    try {
      // The stream's errors are thrown inside the poll and pass through Eventually to the catch
      // below. A false result here therefore means only that neither an end nor an error came
      // within 20 seconds.
      EXPECT_TRUE(nettest::Eventually([&] {
        // Asked before each read, because a reader of this kind takes "at the end" as "complete".
        // For the body cut short this must never be true; the error has to come instead.
        if (stream->IsAtEnd()) return true;
        // ReadSome returns what is there, which may be nothing, so a count of 0 is no end here.
        data.append(buffer, stream->ReadSome(buffer, sizeof buffer));
        return false;
      }, 20000));
    } catch (CError* thrown) {
      error = thrown->GetText().c_str();
      DisposeError(thrown);
    }
    stream->CloseNoThrow();
    EXPECT_EQ(row.bytes, data.size());
    EXPECT_EQ(0u, error.find(row.error)) << error;
  }
}

// The head is taken by whichever thread is there first: a reader that
// waits from the start takes it itself, one that comes later finds it
// taken by the worker. Either way the same body or the same error, through
// a proxy too, and from servers that close at once.
TEST_F(HTTPStreamTest, ReplyHeadsTakenByTheReaderOrTheWorkerEndAlike) {
  const std::string file = WriteRandomFile("either.bin", 5000);
  const std::string content = ReadFileText(file);
  std::string fields;
  // Each line is 102 bytes, so the 30 of them add 3060 bytes to the head.
  for (int i = 0; i < 30; ++i) fields += "X-Filler: " + std::string(90, 'v') + "\r\n";
  struct Row {
    const char* why;
    std::vector<std::string> server;
    bool viaProxy;
    std::string body;
    std::string error;
  } rows[] = {
      {"a whole file", {"file", file}, false, content, ""},
      {"through a proxy", {"file", file}, true, content, ""},
      {"a reply, then at once the close", {"raw", nettest::Hex("HTTP/1.0 200 OK\r\n\r\nuntil close")}, false,
       "until close", ""},
      {"a close without a reply", {"raw", ""}, false, "", "The connection was lost."},
      {"a redirect", {"redirect", file}, false, content, ""},
      {"a head longer than the receive buffer",
       {"raw", nettest::Hex("HTTP/1.1 200 OK\r\n" + fields + "Content-Length: 4\r\n\r\nbody")}, false, "body", ""},
      {"a bad reply", {"raw", nettest::Hex("HTTP/1.x 200 OK\r\n\r\n")}, false, "", "Corrupted response received."},
  };
  for (const Row& row : rows) {
    // Each row runs twice. With true, ReadAll starts right after the opening; with false, the test
    // first waits until the worker has dealt with the head.
    for (const bool readerFirst : {true, false}) {
      const std::string why = std::string(row.why) + (readerFirst ? ", the reader waiting" : ", the worker first");
      twltest::LoopbackPeer peer("http_peer.py", row.server);
      CStream* stream = row.viaProxy ? Open("http://far.example/file", 30000, "127.0.0.1", peer.Port()) : Open(Url(peer));
      ASSERT_NE(nullptr, stream) << why;
      if (!readerFirst) {
        // The worker has read the head (the type is known) or failed.
        EXPECT_TRUE(nettest::Eventually([&] {
          CStr type;
          CStreamError* pending = stream->GetPendingError();
          if (pending) DisposeError(pending);
          return pending || stream->GetContentType(type) != 2;
        })) << why;
      }
      const Fetched fetched = ReadAll(stream);
      // The sizes come first because they print as two numbers; the contents are then compared
      // without printing them.
      EXPECT_EQ(row.body.size(), fetched.data.size()) << why;
      EXPECT_TRUE(fetched.data == row.body) << why;
      // An empty expected text needs this branch, since find("") succeeds in any string and would
      // let each error pass.
      if (row.error.empty())
        EXPECT_EQ("", fetched.error) << why;
      else
        EXPECT_NE(std::string::npos, fetched.error.find(row.error)) << why << ": " << fetched.error;
    }
  }
}

// A bad reply is the parser's error whichever thread meets it: the worker's
// failure is the pending error before a reader can look, never a reader's
// receive that finds the bytes gone and the connection closed. A reader
// asks for the length first, as the host's tools do, and so often comes
// while the worker reads the reply.
TEST_F(HTTPStreamTest, ABadReplyIsItsOwnErrorWhoeverReadsIt) {
  twltest::LoopbackPeer peer("http_peer.py", {"raw", nettest::Hex("HTTP/1.x 200 OK\r\n\r\n")});
  int others = 0;
  std::string other;
  // Which thread reads the reply differs from run to run, so one pass proves little. The same peer
  // serves all 200 connections.
  for (int i = 0; i < 200; ++i) {
    CStream* stream = Open(Url(peer));
    ASSERT_NE(nullptr, stream);
    try {
      // An error met here is dropped on purpose. It stays pending in the stream, so ReadAll has to
      // report the same one, and only that result counts.
      stream->GetLength(false, nullptr);
    } catch (CError* error) {
      DisposeError(error);
    }
    const Fetched fetched = ReadAll(stream);
    if (fetched.error.find("Corrupted response received.") != std::string::npos) continue;
    // Failures are counted and one text is kept as a sample, so a rare wrong error gives one
    // message and not up to 200.
    ++others;
    other = fetched.error;
  }
  EXPECT_EQ(0, others) << "for instance: " << other;
}

TEST_F(HTTPStreamTest, LookupThatNeverEndsCannotEstablishTheConnection) {
  // The lookup of this name does not finish, so the 300 milliseconds run out before there is an
  // address to connect to. The error must be about connecting, not the time-out text a silent
  // server gives.
  const Fetched fetched = Fetch("http://slow.example/file", 300);
  EXPECT_EQ(DWORD{CStreamError::kCanEstablishConnection}, fetched.code) << fetched.error;
  EXPECT_NE(std::string::npos, fetched.error.find("Can't establish connection.")) << fetched.error;
}

TEST_F(HTTPStreamTest, PausedReaderKeepsAHealthyStream) {
  // More than the receive buffer holds, so that bytes wait in the socket
  // while nobody reads for several time-outs (three).
  const std::string body(200000, 'p');
  // The length is exact, so a stream that gave up during the pause could not pass for a finished
  // one: 200000 bytes are promised and must all come.
  const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 200000\r\n\r\n" + body;
  const std::string replyFile = std::string(getenv("TMPDIR")) + "/reply.bin";
  std::ofstream(replyFile, std::ios::binary) << reply;
  twltest::LoopbackPeer peer("http_peer.py", {"raw-keep", "@" + replyFile});
  // The short time-out matters: at 200 milliseconds the pause below is three times as long, so a
  // stream that counted the reader's idle time against the server would fail.
  CStream* stream = Open(Url(peer), 200);
  ASSERT_NE(nullptr, stream);
  // The pause may start only when data has arrived. Otherwise the time spent on connecting would
  // be part of it, and a time-out then would be a real one.
  ASSERT_TRUE(nettest::Eventually([&] { return static_cast<CFlowingStream*>(stream)->HasData(); }));
  Sleep(600);
  const Fetched fetched = ReadAll(stream);
  EXPECT_EQ("", fetched.error);
  EXPECT_EQ(body.size(), fetched.data.size());
}

TEST_F(HTTPStreamTest, ShutdownEndsAWaitingReadAtOnce) {
  const std::string file = WriteRandomFile("slow.bin", 1000);
  struct Row {
    const char* why;
    std::vector<std::string> server;
    bool body;  // the wait is in the body: the reader waits in the network
  } rows[] = {
      {"before the header", {"silent"}, false},
      {"in the body", {"trickle", file, "10", "60000"}, true},
  };
  for (const Row& row : rows) {
    twltest::LoopbackPeer peer("http_peer.py", row.server);
    // Ten minutes, so a read that ends within the poll below was ended by Shutdown and not by the
    // time-out.
    CStream* stream = Open(Url(peer), 600000);
    ASSERT_NE(nullptr, stream);
    CStr type;
    EXPECT_EQ(2u, stream->GetContentType(type)) << row.why << ": no header yet";
    Fetched fetched;
    std::atomic<bool> done{false};
    // The reader thread also closes the stream at the end of ReadAll, so the test thread must not
    // touch the stream once the read has ended.
    std::thread reader([&] {
      fetched = ReadAll(stream);
      done = true;
    });
    // In the body: once the reader has taken the first bytes and waits.
    nettest::Eventually([&] {
      CStr seen;
      return !row.body || (stream->GetContentType(seen) != 2 && !static_cast<CFlowingStream*>(stream)->HasData());
    });
    stream->Shutdown();
    EXPECT_TRUE(nettest::Eventually([&] { return done.load(); })) << row.why << ": the read still waits";
    peer.Wait();  // ends a read that Shutdown did not reach
    // The join comes before fetched is looked at, as the reader writes it without a lock.
    reader.join();
    EXPECT_EQ(DWORD{CStreamError::kShutdown}, fetched.code) << row.why << ": " << fetched.error;
  }
}

TEST_F(HTTPStreamTest, UnusableUrlsAndFlagsAreNotOpened) {
  CHTTPStreamProvider provider;
  StreamOpenAnswer answer{};
  // CanOpen goes by the scheme, in any case, and the flags, and fills in the answer without any
  // connection. It is given no proxy, so ftp is refused here although OpenEx can take it with one.
  EXPECT_TRUE(provider.CanOpen("HTTP://host/x", kStreamRead, answer));
  EXPECT_EQ(kStreamRead | kStreamFlowing, answer.capabilities);
  EXPECT_EQ(5000u, answer.transferRate);
  EXPECT_EQ(1000u, answer.delay);
  EXPECT_FALSE(provider.CanOpen("http://host/x", kStreamRead | kStreamWrite, answer));
  EXPECT_FALSE(provider.CanOpen("ftp://host/x", kStreamRead, answer));
  // Refusals come back as null and not as an error, so a caller has to check the pointer before
  // using the stream.
  EXPECT_EQ(nullptr, provider.OpenEx("http://host:8o/x", kOpenFlags, nullptr, -1, false, 1000));
  // Reading alone is not enough: the flags must also say what to do with an existing file, which
  // kOpenFlags does with kStreamOpenExistingToo.
  EXPECT_EQ(nullptr, provider.OpenEx("http://host/x", kStreamRead, nullptr, -1, false, 1000)) << "creation mode";
  EXPECT_EQ(nullptr, provider.OpenEx("ftp://host/x", kOpenFlags, nullptr, -1, false, 1000)) << "no proxy";
  // An empty proxy name counts as none, so ftp is refused just as with null.
  EXPECT_EQ(nullptr, provider.OpenEx("ftp://host/x", kOpenFlags, "", -1, false, 1000)) << "an empty proxy";
}

}  // namespace
