// Netvarra's FTP streams as the player reads them, through twltool hostcat
// --plugins: files from a real FTP server (pyftpdlib) equal curl's fetch,
// saved servers and user@host proxies reach the right server with the
// right login, and odd servers (a scripted one) each end the command with a
// clear error, never a hang.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "support/BuildFolders.h"
#include "support/LoopbackPeer.h"
#include "support/RegistryTree.h"
#include "support/TestPaths.h"
#include "support/ToolRun.h"

namespace {

const std::string kNetvarraFolder = TWL_NETVARRA_DIR;

twltest::ToolRun FtpCat(const std::string& plugIns, const std::string& arguments) {
  return twltest::RunTool("twltool", "hostcat --plugins '" + plugIns + "' " + arguments);
}

// A plug-ins folder of the test's own (the plug-in linked in), so that the
// saved servers it loads and saves are the test's.
std::string OwnPlugInsFolder() {
  const std::string folder = twltest::MakeTempDir("plugins");
  EXPECT_EQ(0, twltest::RunCommand("ln -s '" + kNetvarraFolder + "/Netvarra.dll' '" + folder + "/Netvarra.dll'"));
  return folder;
}

std::string ServedFolder() {
  const std::string folder = twltest::MakeTempDir("served");
  EXPECT_EQ(0, twltest::RunCommand("mkdir '" + folder + "/a folder' && head -c 5242880 /dev/urandom > '" + folder +
                                   "/big.bin' && printf x > '" + folder + "/one' && : > '" + folder +
                                   "/empty' && head -c 70000 /dev/urandom > '" + folder + "/a folder/in.bin'"));
  return folder;
}

// The proxies and the time-out the tool stores stay in the registry (the
// test process's), which every later run reads: each case starts with none.
class TwltoolFTP : public ::testing::Test {
 protected:
  void TearDown() override { twltest::DeleteKeyTree(HKEY_CURRENT_USER, twltest::kMakerKey); }
};

TEST_F(TwltoolFTP, FilesEqualCurlsFetchAnonymousAndWithALogin) {
  const std::string folder = ServedFolder();
  twltest::LoopbackPeer server("ftpd_peer.py", {folder});
  ASSERT_NE(0, server.Port());
  const std::string host = "127.0.0.1:" + std::to_string(server.Port());
  // Ours take the path as written; curl wants the blank escaped.
  const std::pair<std::string, std::string> files[] = {
      {"empty", "empty"}, {"one", "one"}, {"big.bin", "big.bin"}, {"a folder/in.bin", "a%20folder/in.bin"}};
  for (const std::string login : {"", "alice:s3cret@"}) {
    for (const auto& [ours, curls] : files) {
      const std::string why = login + ours;
      const std::string curlFile = folder + "/curl.out", ourFile = folder + "/ours.out";
      ASSERT_EQ(0, twltest::RunCommand("curl -s -o '" + curlFile + "' 'ftp://" + login + host + "/" + curls + "'"));
      const twltest::ToolRun run = FtpCat(kNetvarraFolder, "'ftp://" + login + host + "/" + ours + "'");
      ASSERT_EQ(0, run.exitCode) << why << ": " << run.err;
      twltest::WriteFile(ourFile, run.out);
      EXPECT_EQ(0, twltest::RunCommand("cmp -s '" + ourFile + "' '" + curlFile + "'")) << why;
    }
  }
}

TEST_F(TwltoolFTP, ASavedServersAliasIsFetchedFromThatServerAndTheFileStaysAsItWas) {
  const std::string folder = ServedFolder();
  twltest::LoopbackPeer server("ftpd_peer.py", {folder});
  const std::string plugIns = OwnPlugInsFolder();
  const std::string logins = plugIns + "/ftplogins.dat";
  const std::string host = "127.0.0.1:" + std::to_string(server.Port());
  const std::string script =
      "import struct,sys\n"
      "def s(b): return struct.pack('<I', len(b)) + b\n"
      "rec = s(b'Mirror') + s(b'" + host + "') + s(b'mirror') + s(b'') + s(b'')\n"
      "body = struct.pack('<I', len(rec)) + rec\n"
      "open(sys.argv[1], 'wb').write(struct.pack('<I', len(body)) + body)\n";
  twltest::WriteFile(plugIns + "/make.py", script);
  ASSERT_EQ(0, twltest::RunCommand("python3 '" + plugIns + "/make.py' '" + logins + "'"));
  const std::string before = twltest::ReadFile(logins);
  const twltest::ToolRun run = FtpCat(plugIns, "ftp://mirror/one");
  ASSERT_EQ(0, run.exitCode) << run.err;
  EXPECT_EQ("x", run.out);
  EXPECT_EQ(before, twltest::ReadFile(logins)) << "byte-identical after the run";
}

TEST_F(TwltoolFTP, AUserAtHostProxyIsGivenTheServerInTheUserName) {
  const std::string record = twltest::MakeTempDir("proxy") + "/record";
  const std::string plugIns = OwnPlugInsFolder();
  {
    twltest::LoopbackPeer proxy("ftp_peer.py",
                                {"--record", record, "220 gate", "331 pw", "230 in", "257 \"/\"", "550 no such folder"});
    const twltest::ToolRun stored = twltest::RunTool(
        "twltool", "proxy --plugins '" + plugIns + "' --set ftp:user@host:127.0.0.1:" +
                       std::to_string(proxy.Port()) + " --save");
    ASSERT_EQ(0, stored.exitCode) << stored.err;
    const twltest::ToolRun run = FtpCat(plugIns, "ftp://alice:s3cret@files.example:2121/pub/a.ogg");
    EXPECT_EQ(1, run.exitCode);
    EXPECT_NE(std::string::npos, run.err.find("The file was not found.")) << run.err;
  }
  // Read once the proxy has ended, so that it has recorded everything.
  EXPECT_EQ("USER alice@files.example:2121\r\nPASS s3cret\r\nPWD\r\nCWD /pub\r\n", twltest::ReadFile(record));
}

// The login and the steps before the file's data, for rows that go that far.
std::vector<std::string> UpToRetr(std::vector<std::string> login, std::vector<std::string> retr) {
  for (const char* step : {"250 ok", "200 ascii", "500 no listing", "200 binary"}) login.push_back(step);
  login.insert(login.end(), retr.begin(), retr.end());
  return login;
}

TEST_F(TwltoolFTP, OddServersEndTheCommandWithAClearError) {
  const std::vector<std::string> login{"220 ready", "331 pw", "230 in", "257 \"/\""};
  const std::string abc = nettest::Hex("abc");
  struct Row {
    const char* why;
    std::vector<std::string> steps;
    const char* out;    // the fetched bytes when the fetch succeeds, else null
    const char* error;  // part of the error otherwise
  } rows[] = {
      {"a multi-line 230 with inner 230- and 2301 lines, then the file",
       UpToRetr({"220 ready", "230-Welcome|230-inner|2301 still inside|230 done", "230 no password", "257 \"/\""},
                {"pasv:" + abc, "150 here|226 done"}),
       "abc", nullptr},
      {"IAC DO 1 and IAC WILL 3 before the greeting",
       UpToRetr({"hex:fffd01fffb03", "220 ready", "331 pw", "230 in", "257 \"/\""}, {"pasv:" + abc, "150 here|226 done"}),
       "abc", nullptr},
      {"PASS answered 331", {"220 ready", "331 pw", "331 again"}, nullptr, "Unexpected FTP reply (331 again)"},
      {"a 257 without quotes", {"220 ready", "331 pw", "230 in", "257 /home"}, nullptr, "Error parsing reply."},
      {"a 227 with 256", UpToRetr(login, {"227 Entering Passive Mode (127,0,0,1,256,1)"}), nullptr,
       "Unexpected FTP reply (227 Entering Passive Mode (127,0,0,1,256,1))"},
      {"RETR 550", UpToRetr(login, {"pasv:", "550 no such file"}), nullptr, "The file was not found."},
      {"a 200 KB greeting without a line end", {"unended:200000"}, nullptr,
       "Unexpected FTP reply (xxxxxxxxxxxxxxxxxxxx"},
      {"a data connection reset mid-file", UpToRetr(login, {"pasv-reset:300000", "150 here"}), nullptr, "(10054)"},
      {"half of a file its listing sized, then 226",
       {"220 ready", "331 pw", "230 in", "257 \"/\"", "250 ok", "200 ascii",
        "pasv:" + nettest::Hex("-rw-r--r--   1 owner    group  6 Jan 01 00:00 file\r\n"), "150 here|226 done",
        "200 binary", "pasv:" + abc, "150 here|226 done"},
       nullptr, "The server sent 3 bytes of a file it announced with 6 bytes; file path: 'ftp://127.0.0.1:"},
  };
  for (const Row& row : rows) {
    twltest::LoopbackPeer server("ftp_peer.py", row.steps);
    const twltest::ToolRun run =
        FtpCat(kNetvarraFolder, "'ftp://127.0.0.1:" + std::to_string(server.Port()) + "/file'");
    if (row.out) {
      EXPECT_EQ(0, run.exitCode) << row.why << ": " << run.err;
      EXPECT_EQ(row.out, run.out) << row.why;
    } else {
      EXPECT_EQ(1, run.exitCode) << row.why;
      EXPECT_NE(std::string::npos, run.err.find(row.error)) << row.why << ": " << run.err.substr(0, 400);
    }
  }
}

TEST_F(TwltoolFTP, NoGreetingWithinTheStoredTimeOutCannotEstablishTheConnection) {
  // Short: the server stays silent, so any stored time-out ends the same way.
  ASSERT_EQ(0, twltest::RunTool("twltool", "timeout 500").exitCode);
  twltest::LoopbackPeer server("ftp_peer.py", {"silent"});
  const twltest::ToolRun run = FtpCat(kNetvarraFolder, "'ftp://127.0.0.1:" + std::to_string(server.Port()) + "/f'");
  EXPECT_EQ(1, run.exitCode);
  EXPECT_NE(std::string::npos, run.err.find("Can't establish connection.")) << run.err;
}

}  // namespace
