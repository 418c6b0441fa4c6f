// Netvarra.dll loaded into the test process with a recording host table
// (NetvarraHost.h): the main table, the stream-provider object, the
// routing by scheme and proxy, and the stream functions with the bits and
// errors that cross the interface.
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "NetvarraHost.h"
#include "support/LoopbackPeer.h"
#include "support/Polls.h"
#include "support/TestPaths.h"
#include "twlwin/testing_user.h"

namespace {

using netvarratest::kReadOpen;
using netvarratest::NetvarraModuleTest;
using netvarratest::ProxyAnswer;
using netvarratest::Record;

// Calls the plug-in only through its function tables, as a host would, and judges it by what comes
// back: return values, the thread's error, the calls noted in Record(), the bytes a loopback peer
// saw and the login file on disk. The fixture hands each test a started stream provider, and its
// TearDown stops that provider once. A test that stops the provider itself therefore starts it
// again before it ends. The browsing tests add the second object, which they start and stop
// themselves where they need it running.
TEST_F(NetvarraModuleTest, MainTableAndObjectHead) {
  for (DWORD kind : {0u, 2u, 3u, 4u, 6u, 7u}) EXPECT_EQ(nullptr, main_->PLUGIN_GetObject(kind)) << kind;
  EXPECT_EQ(nullptr, main_->PLUGIN_EnumObjects) << "a version-1 plug-in";
  PlugInVersionInfo version{};
  main_->PLUGIN_GetVersion(&version);
  EXPECT_EQ(0x10000u, version.requiredPlayerVersion);
  EXPECT_EQ(0x1004Bu, version.apiVersion);
  EXPECT_EQ("Netvarra (HTTP and FTP)", Text(provider_->head.OBJECT_GetName()));
  EXPECT_EQ("Provides support for the HTTP and FTP transfer protocols for file access on internet servers.",
            Text(provider_->head.OBJECT_GetDescription()));
  EXPECT_TRUE(provider_->STREAMPROVIDER_RegisterProxyTypes(nullptr));
  // The whole list is compared, so the order of the registrations and their number count too.
  EXPECT_EQ((std::vector<std::string>{"proxy type http HTTP 8080", "proxy type ftp user@host 8021",
                                      "proxy type ftp HTTP 8080"}),
            Record().calls);
}

TEST_F(NetvarraModuleTest, CanOpenByScheme) {
  // The ftp answer stands before the http one: {}, {"HTTP", "proxy", 3128} is a direct ftp
  // connection and a proxy for http.
  struct Row {
    const char* why;
    const char* url;
    ProxyAnswer ftp, http;
    BOOL answer;
    DWORD delay;  // the HTTP provider's 1000, the FTP provider's 2000
  } rows[] = {
      {"http without a proxy", "http://host/x", {}, {}, TRUE, 1000},
      {"http through its proxy", "http://host/x", {}, {"HTTP", "proxy", 3128}, TRUE, 1000},
      {"http with a proxy of another type", "http://host/x", {}, {"SOCKS", "proxy", 1080}, FALSE, 0},
      {"ftp through an HTTP proxy: offered as http://ftp://...", "ftp://host/x", {"http", "proxy", 3128}, {}, TRUE,
       1000},
      {"ftp without a proxy: the FTP provider's", "ftp://host/x", {}, {}, TRUE, 2000},
      {"ftp through a user@host proxy: the FTP provider's", "ftp://host/x", {"user@host", "gate", -1}, {}, TRUE,
       2000},
      {"ftp without a path is no file", "ftp://host", {}, {}, FALSE, 0},
      {"mms is nobody's", "mms://host/x", {}, {}, FALSE, 0},
  };
  for (const Row& row : rows) {
    // Both answers are set for every row, so that no proxy carries over from the row before.
    Record().ftp = row.ftp;
    Record().http = row.http;
    DWORD answer[3] = {};
    EXPECT_EQ(row.answer, provider_->STREAMPROVIDER_CanOpen(row.url, kReadOpen, answer)) << row.why;
    // A refused URL is judged by the return value alone; the answer array is not looked at.
    if (!row.answer) continue;
    EXPECT_EQ(0x300401u, answer[0]) << row.why << ": the sharing bits cross inverted";
    EXPECT_EQ(5000u, answer[1]);
    EXPECT_EQ(row.delay, answer[2]) << row.why;
  }
  // An address that neither provider takes yields the stream 0, which is why the other tests
  // assert a handle other than 0.
  EXPECT_EQ(0u, provider_->STREAMPROVIDER_Open("mms://host/x", kReadOpen));
}

TEST_F(NetvarraModuleTest, StreamFunctionsOverAServer) {
  const std::string body(3000, 'b');
  const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 3000\r\n\r\n" + body;
  // The reply goes to the peer as hex digits, so that its line breaks survive as a command
  // argument.
  twltest::LoopbackPeer peer("http_peer.py", {"raw", nettest::Hex(reply)});
  const std::string url = "http://127.0.0.1:" + std::to_string(peer.Port()) + "/song.ogg";
  const PLUGIN_STREAM stream = provider_->STREAMPROVIDER_Open(url.c_str(), kReadOpen);
  ASSERT_NE(0u, stream);
  DWORD capabilities = 0;
  ASSERT_TRUE(provider_->STREAM_GetCapabilities(stream, &capabilities));
  EXPECT_EQ(0x300401u, capabilities);
  char* text = nullptr;
  ASSERT_TRUE(provider_->STREAM_GetURL(stream, &text));
  EXPECT_EQ(url, Text(text));

  // A text set beforehand shows whether the query touches the thread's error when it has nothing
  // to report.
  table_.HOST_SetErrorText("the error before");
  EXPECT_FALSE(provider_->STREAM_HasPendingError(stream));
  EXPECT_STREQ("the error before", table_.HOST_GetErrorText()) << "no pending error: the thread error stays";

  std::string data(4000, '\0');
  DWORD read = 0;
  // Asks for more than the body holds: 4000 bytes wanted, 3000 delivered. The short count is a
  // success, and the end is reported by STREAM_IsAtEnd.
  ASSERT_TRUE(provider_->STREAM_Read(stream, data.data(), 4000, &read));
  EXPECT_EQ(3000u, read);
  BOOL atEnd = FALSE;
  ASSERT_TRUE(provider_->STREAM_IsAtEnd(stream, &atEnd));
  EXPECT_TRUE(atEnd);
  LONGLONG length = 0;
  ASSERT_TRUE(provider_->STREAM_GetLength(stream, 1, &length, nullptr));
  EXPECT_EQ(3000, length);
  LONGLONG position = 0;
  // This stream cannot be repositioned, so the seek fails and leaves its reason as the thread's
  // error.
  EXPECT_FALSE(provider_->STREAM_Seek(stream, 0, 0, 0, &position, nullptr));
  EXPECT_EQ(DWORD{HOST_ERROR_STREAM}, table_.HOST_GetErrorType());
  EXPECT_EQ(7u, table_.HOST_GetErrorCode()) << "not permitted";
  EXPECT_TRUE(provider_->STREAM_Close(stream));
}

TEST_F(NetvarraModuleTest, ContentTypeBeforeTheHeaderAndTheHostsTimeout) {
  twltest::LoopbackPeer peer("http_peer.py", {"silent"});
  // Replaces the default of 30000, so that the read below gives up soon. It has to be set before
  // the stream is opened.
  Record().timeout = 300;
  const std::string url = "http://127.0.0.1:" + std::to_string(peer.Port()) + "/x";
  const PLUGIN_STREAM stream = provider_->STREAMPROVIDER_Open(url.c_str(), kReadOpen);
  ASSERT_NE(0u, stream);
  DWORD result = 0;
  // Starts as a non-null pointer, so that the null found afterwards must have been written by the
  // call.
  char* type = reinterpret_cast<char*>(1);
  // Without a header from the peer the call still succeeds: result 2 and a null type say that the
  // type is not known yet.
  ASSERT_TRUE(provider_->STREAM_GetContentType(stream, &result, &type));
  EXPECT_EQ(2u, result);
  EXPECT_EQ(nullptr, type);
  char buffer[16];
  DWORD read = 0;
  EXPECT_FALSE(provider_->STREAM_Read(stream, buffer, sizeof buffer, &read));
  EXPECT_EQ(DWORD{HOST_ERROR_STREAM}, table_.HOST_GetErrorType());
  EXPECT_EQ(16u, table_.HOST_GetErrorCode()) << table_.HOST_GetErrorText();
  // The failed read leaves its error pending on the stream, and asking for it gives the thread the
  // same code 16.
  EXPECT_TRUE(provider_->STREAM_HasPendingError(stream));
  EXPECT_EQ(16u, table_.HOST_GetErrorCode());
  provider_->STREAM_CloseNoThrow(stream);
}

TEST_F(NetvarraModuleTest, FtpThroughAnHttpProxyReachesTheProxyWhole) {
  // getenv's result goes straight into a std::string, so TMPDIR must be set when this test runs.
  const std::string record = std::string(getenv("TMPDIR")) + "/proxy.txt";
  const std::string file = std::string(getenv("TMPDIR")) + "/f.bin";
  // The temporary stream closes at the end of the statement, so the file is complete on disk
  // before the peer starts.
  std::ofstream(file) << "ftp data";
  twltest::LoopbackPeer proxy("http_peer.py", {"--record", record, "file", file});
  // A proxy of type HTTP moves the ftp address to the HTTP provider. The proxy must then get the
  // full ftp URL in the request line, and the ftp server's name, not its own, as Host.
  Record().ftp = {"HTTP", "127.0.0.1", proxy.Port()};
  const PLUGIN_STREAM stream = provider_->STREAMPROVIDER_Open("ftp://files.example/pub/a.ogg", kReadOpen);
  ASSERT_NE(0u, stream);
  char buffer[16];
  DWORD read = 0;
  ASSERT_TRUE(provider_->STREAM_Read(stream, buffer, sizeof buffer, &read));
  EXPECT_EQ("ftp data", std::string(buffer, read));
  provider_->STREAM_Close(stream);
  std::ifstream in(record, std::ios::binary);
  EXPECT_EQ("GET ftp://files.example/pub/a.ogg HTTP/1.1\r\nHost: files.example\r\nAccept: */*\r\n----\r\n",
            std::string(std::istreambuf_iterator<char>(in), {}));
}

// The TCP connections of this machine to the port that are established,
// from /proc/net/tcp (the client's side: the remote end is the port).
int EstablishedConnectionsTo(int port) {
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);  // the heading
  int count = 0;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state;
    // A row with fewer than four fields is passed over.
    if (!(fields >> slot >> local >> remote >> state)) continue;
    const size_t colon = remote.find(':');
    if (colon == std::string::npos || state != "01") continue;
    count += std::stoi(remote.substr(colon + 1), nullptr, 16) == port ? 1 : 0;
  }
  return count;
}

// The module's timer works through window messages, so its ticks take effect only when this thread
// dispatches them. The loop ends once the queue is empty.
void RunQueuedMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

// The module's timer ticks while a login is pooled, and only then: an idle
// player is not woken for an empty pool.
bool TimerTicksWithin(DWORD span) {
  // Moves the test's clock, then looks for a tick of the module's timer window. PM_NOREMOVE leaves
  // a tick found in the queue, so looking does not use it up.
  TwlTestAdvanceClock(span);
  MSG message;
  return PeekMessageA(&message, FindWindowA("23623 FTPTimerWindowClass", "Timer window"), WM_TIMER, WM_TIMER,
                      PM_NOREMOVE) != FALSE;
}

// A finished download keeps its login for the next one; the module's timer
// ends it once it has been idle for a minute.
TEST_F(NetvarraModuleTest, AnIdleFtpLoginEndsOnTheModulesTimerAfterAMinute) {
  TwlTestUseManualClock(TRUE);
  EXPECT_FALSE(TimerTicksWithin(2000)) << "no login pooled: no timer";
  // The transfer runs on real time, because the waits in the socket layer would stand still on the
  // manual clock.
  TwlTestUseManualClock(FALSE);
  const std::string folder = twltest::MakeTempDir("ftpserved");
  twltest::WriteFile(folder + "/small.txt", "small file");
  twltest::LoopbackPeer server("ftpd_peer.py", {folder});
  const std::string url = "ftp://127.0.0.1:" + std::to_string(server.Port()) + "/small.txt";
  const PLUGIN_STREAM stream = provider_->STREAMPROVIDER_Open(url.c_str(), kReadOpen);
  ASSERT_NE(0u, stream);
  std::string data;
  // Takes pieces of up to 64 bytes until the end is reported. The limit of 100 stops the loop if
  // the stream brings far more than the 10 bytes of the file.
  for (BOOL atEnd = FALSE; !atEnd && data.size() < 100;) {
    char buffer[64];
    DWORD read = 0;
    ASSERT_TRUE(provider_->STREAM_Read(stream, buffer, sizeof buffer, &read));
    data.append(buffer, read);
    ASSERT_TRUE(provider_->STREAM_IsAtEnd(stream, &atEnd));
  }
  EXPECT_EQ("small file", data);
  EXPECT_TRUE(provider_->STREAM_Close(stream));
  // The stream is closed already, so the one connection still open belongs to the pooled login.
  ASSERT_TRUE(nettest::Eventually([&] { return EstablishedConnectionsTo(server.Port()) == 1; }))
      << "the login is kept";

  // From here the module's timer and the pool run on the test's clock.
  TwlTestUseManualClock(TRUE);
  TwlTestAdvanceClock(59000);
  // Advancing the clock alone ends nothing: a tick that has come due must be dispatched before the
  // count means anything.
  RunQueuedMessages();
  EXPECT_EQ(1, EstablishedConnectionsTo(server.Port())) << "59 s idle: kept";
  // 59000 + 1500 makes 60500 ms of idle time, just past the minute.
  TwlTestAdvanceClock(1500);
  RunQueuedMessages();
  // The layer's sleeps stand still on the test's clock: polled on real time.
  int open = 0;
  // The condition stores each count in open, so that a failure reports the last number seen.
  twltest::PollUntil([&] { return (open = EstablishedConnectionsTo(server.Port())) == 0; }, std::chrono::seconds(10));
  EXPECT_EQ(0, open) << "a minute idle: ended on the timer's tick";
  EXPECT_FALSE(TimerTicksWithin(2000)) << "the pool is empty again: the timer stopped";
  TwlTestUseManualClock(FALSE);
}

}  // namespace

namespace {

TEST_F(NetvarraModuleTest, SavedLoginsLiveInThePlugInsFolder) {
  const std::string file = Record().plugInsFolder + "ftplogins.dat";
  // SetUp started only the stream provider, so this one stop is also the last and writes the file.
  provider_->head.OBJECT_Exit();
  // Four zero bytes are a body length of 0, the same as LoginFileWithoutPasswords gives for an
  // empty list.
  EXPECT_EQ(std::string(4, '\0'), twltest::ReadFile(file)) << "the last stop saves the empty database";

  // The length 10 is given because the text contains zero bytes. The first word announces a body
  // of 0x40 = 64 bytes and the second a record of 0x30 = 48, but only two more bytes follow.
  const std::string truncated("\x40\0\0\0\x30\0\0\0\x01\0", 10);
  twltest::WriteFile(file, truncated);
  ASSERT_TRUE(provider_->head.OBJECT_Init()) << "a damaged file does not stop the plug-in";
  EXPECT_EQ(std::vector<std::string>{"Unable to load ftp login database. / 256"}, Record().errorLog);
  // The unreadable file is kept under .bad before the next stop overwrites the original with an
  // empty database.
  EXPECT_EQ(truncated, twltest::ReadFile(file + ".bad"));
  provider_->head.OBJECT_Exit();
  EXPECT_EQ(std::string(4, '\0'), twltest::ReadFile(file));
  EXPECT_EQ(truncated, twltest::ReadFile(file + ".bad")) << "the damaged file's servers are not lost";
  // Shows that the rewritten file is readable, since the log stays at its one entry, and leaves
  // the provider started for TearDown.
  ASSERT_TRUE(provider_->head.OBJECT_Init());
  EXPECT_EQ(1u, Record().errorLog.size()) << "the saved file loads again";
}

TEST_F(NetvarraModuleTest, AFailedSaveOfTheSavedServersIsLogged) {
  const std::string folder = Record().plugInsFolder;
  Record().plugInsFolder = folder + "gone/";  // a folder that does not exist
  // The stop tries to save into the missing folder. The failure is logged, not returned, as
  // OBJECT_Exit's result is not used here.
  provider_->head.OBJECT_Exit();
  EXPECT_EQ(std::vector<std::string>{"Unable to save ftp login database. / 256"}, Record().errorLog);
  EXPECT_STRNE("", table_.HOST_GetErrorText()) << "the failure's own text";
  // The folder is put back before the restart, so that the stop in TearDown has somewhere to save.
  Record().plugInsFolder = folder;
  ASSERT_TRUE(provider_->head.OBJECT_Init());
}

}  // namespace

namespace {

// ftplogins.dat with logins whose passwords are empty, so that no
// scrambling shows: name, host, alias, user each.
std::string LoginFileWithoutPasswords(const std::vector<std::vector<std::string>>& logins) {
  // Four bytes, lowest first: 300 is 0x12C and becomes 2C 01 00 00.
  const auto word = [](size_t value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
  };
  std::string body;
  for (const auto& login : logins) {
    std::string record;
    // Each field is its length followed by its bytes. {"Plain", "plain.example", "", ""} takes 9 +
    // 17 + 4 + 4, and 4 for the empty password: 38 bytes. With the record's own length that is a
    // body of 42, and 46 bytes in the file.
    for (const std::string& field : login) record += word(field.size()) + field;
    record += word(0);  // the password
    body += word(record.size()) + record;
  }
  return word(body.size()) + body;
}

// Fetches the browsing object without starting it, so that a test decides when its start and stop
// fall relative to the stream provider's.
class NetvarraBrowsingTest : public NetvarraModuleTest {
 protected:
  void SetUp() override {
    NetvarraModuleTest::SetUp();
    browsing_ = static_cast<const FileObjectEnumeratorProviderInterface*>(
        main_->PLUGIN_GetObject(PLUGINOBJ_FILEOBJECTENUMERATORPROVIDER));
    ASSERT_NE(nullptr, browsing_);
  }

  const FileObjectEnumeratorProviderInterface* browsing_ = nullptr;
};

TEST_F(NetvarraBrowsingTest, HeadProxyTypeAndItemIds) {
  EXPECT_EQ("Netvarra (FTP)", Text(browsing_->head.OBJECT_GetName()));
  EXPECT_EQ("Enumerates the contents of directories on FTP servers.", Text(browsing_->head.OBJECT_GetDescription()));
  EXPECT_TRUE(browsing_->FILEENUMPROVIDER_RegisterProxyTypes(nullptr));
  EXPECT_EQ(std::vector<std::string>{"proxy type ftp user@host 8021"}, Record().calls);
  // Separate arrays put the same text at different addresses, so equality must come from the
  // characters and not the pointers. The last one checks that a mere prefix is not enough.
  char add[] = "AddServer", same[] = "AddServer", other[] = "AddServe";
  const auto id = [](char* text) { return reinterpret_cast<PLUGIN_ITEMDATA>(text); };
  EXPECT_TRUE(browsing_->CONTROLITEM_IsEqual(id(add), id(same)));
  EXPECT_FALSE(browsing_->CONTROLITEM_IsEqual(id(add), id(other)));
}

TEST_F(NetvarraBrowsingTest, BothObjectsShareOneTimerWindowUntilTheLastStop) {
  const HWND timer = FindWindowA("23623 FTPTimerWindowClass", "Timer window");
  ASSERT_NE(nullptr, timer) << "the stream provider's start made it";
  ASSERT_TRUE(browsing_->head.OBJECT_Init());
  EXPECT_EQ(timer, FindWindowA("23623 FTPTimerWindowClass", "Timer window")) << "the second start makes none";
  // The starts are counted across both objects: SetUp's makes one and the browsing start two. This
  // stop leaves one, and the provider's stop below leaves none and takes the window away.
  browsing_->head.OBJECT_Exit();
  EXPECT_EQ(timer, FindWindowA("23623 FTPTimerWindowClass", "Timer window")) << "one start is left";
  provider_->head.OBJECT_Exit();
  EXPECT_EQ(nullptr, FindWindowA("23623 FTPTimerWindowClass", "Timer window"));
  ASSERT_TRUE(provider_->head.OBJECT_Init());
}

TEST_F(NetvarraBrowsingTest, FolderListingsRefuseAProxyOtherThanUserAtHost) {
  ASSERT_TRUE(browsing_->head.OBJECT_Init());
  Record().ftp = {"HTTP", "127.0.0.1", 3128};
  // Starts at 1, so that the 0 checked below proves that the failing call cleared it.
  PLUGIN_ENUMERATION enumeration = 1;
  EXPECT_FALSE(browsing_->FILEENUMPROVIDER_EnumerateFolder(nullptr, "ftp://files.example/pub", nullptr, 0x13, nullptr,
                                                           &enumeration));
  EXPECT_STREQ("Proxy type not supported for folder content enumerating.", table_.HOST_GetErrorText());
  EXPECT_EQ(0u, enumeration);
  // The proxy record must be freed on the refusing path as well.
  EXPECT_EQ(0, Record().liveProxyRecords);
  browsing_->head.OBJECT_Exit();
}

TEST_F(NetvarraBrowsingTest, RemovingServersRefreshesTheListAndReachesTheFileAtTheLastStop) {
  const std::string file = Record().plugInsFolder + "ftplogins.dat";
  // The last stop writes the file, so it must come before the test puts its own there. The
  // browsing object's start is then the first one again and loads it.
  provider_->head.OBJECT_Exit();
  twltest::WriteFile(file, LoginFileWithoutPasswords({{"Mirror", "mirror.example", "mine", "alice"},
                                                      {"Plain", "plain.example", "", ""},
                                                      {"Third", "third.example", "", ""}}));
  ASSERT_TRUE(browsing_->head.OBJECT_Init());
  Record().calls.clear();
  // A list of strings, each ended by a zero, with the literal's own zero closing the list. MINE
  // finds the first server by its alias in any case of letters; the third has no alias and is
  // found by its host name.
  char keys[] = "MINE\0third.example\0";
  EXPECT_EQ(0u, browsing_->FILEENUMPROVIDER_ExecuteCommand(reinterpret_cast<PLUGIN_ITEMDATA>(keys), 1, 1, nullptr));
  EXPECT_EQ(std::vector<std::string>{"refresh virtual://ftpservers"}, Record().calls);
  browsing_->FILEENUMPROVIDER_ExecuteCommand(reinterpret_cast<PLUGIN_ITEMDATA>(keys), 2, 1, nullptr);
  EXPECT_EQ(1u, Record().calls.size()) << "only kind 1 runs";
  // The browsing object is the only one started now, so this stop is the last and saves what
  // remains: just Plain.
  browsing_->head.OBJECT_Exit();
  EXPECT_EQ(LoginFileWithoutPasswords({{"Plain", "plain.example", "", ""}}), twltest::ReadFile(file));
  ASSERT_TRUE(provider_->head.OBJECT_Init());
}

}  // namespace
