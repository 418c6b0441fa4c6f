// FTP folder listings against a real server (pyftpdlib) and a scripted
// one on 127.0.0.1: the commands in order, names as the server's folder
// holds them, a listing with a line too long to keep and a last line
// without CR LF, names no entry can have left out and counted, a URL that
// names a file, failures reported once, and a listing stopped midway
// handing its connection back.
#include <filesystem>
#include <mutex>
#include <set>

#include "NetTestSupport.h"
#include "plugins/netvarra/ftp/FTPConnectionManager.h"
#include "plugins/netvarra/ftp/FTPError.h"
#include "plugins/netvarra/ftp/FTPFileObjectEnumerator.h"
#include "plugins/netvarra/ftp/FTPListingReceiver.h"
#include "support/LoopbackPeer.h"
#include "support/TestPaths.h"

namespace {

// Keeps what the worker reports; the test waits for the end.
class RecordingReceiver : public CFTPListingReceiver {
 public:
  RecordingReceiver() : m_Done(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
  ~RecordingReceiver() override { CloseHandle(m_Done); }

  void SetCurrentFolder(const char* path) override {
    std::lock_guard lock(m_Mutex);
    m_Folder = path;
  }
  void AddEntry(const char* name, int type) override {
    std::lock_guard lock(m_Mutex);
    m_Entries.insert((type == 1 ? "file " : type == 2 ? "folder " : "link ") + std::string(name));
  }
  void OnError(CError& error) override {
    std::lock_guard lock(m_Mutex);
    const auto* ftp = dynamic_cast<CFTPError*>(&error);
    m_Errors.push_back((ftp ? std::to_string(ftp->GetCode()) + " " : std::string()) + error.GetText().c_str());
  }
  void OnEntriesLeftOut(uint32_t count) override {
    std::lock_guard lock(m_Mutex);
    m_LeftOut.push_back(count);
  }
  void OnDone(bool success) override {
    std::lock_guard lock(m_Mutex);
    m_Outcomes.push_back(success);
    SetEvent(m_Done);
  }

  bool WaitForEnd() { return nettest::Signalled(m_Done, 30000); }
  std::set<std::string> Entries() {
    std::lock_guard lock(m_Mutex);
    return m_Entries;
  }
  std::string Folder() {
    std::lock_guard lock(m_Mutex);
    return m_Folder;
  }
  std::vector<std::string> Errors() {
    std::lock_guard lock(m_Mutex);
    return m_Errors;
  }
  std::vector<bool> Outcomes() {
    std::lock_guard lock(m_Mutex);
    return m_Outcomes;
  }
  std::vector<uint32_t> LeftOut() {
    std::lock_guard lock(m_Mutex);
    return m_LeftOut;
  }

 private:
  std::mutex m_Mutex;
  HANDLE m_Done;
  std::string m_Folder;
  std::set<std::string> m_Entries;
  std::vector<std::string> m_Errors;
  std::vector<bool> m_Outcomes;
  std::vector<uint32_t> m_LeftOut;
};

class FTPFileObjectEnumeratorTest : public nettest::FTPPoolTest {
 protected:
  static std::string FolderUrl(const twltest::LoopbackPeer& server, const std::string& path) {
    return "ftp://127.0.0.1:" + std::to_string(server.Port()) + "/" + path;
  }
};

TEST_F(FTPFileObjectEnumeratorTest, AServedFolderListsWhatItHoldsAndAFileURLGetsRefused) {
  const std::string root = twltest::MakeTempDir("ftplisted");
  std::filesystem::create_directories(root + "/pub/subfolder");
  twltest::WriteFile(root + "/pub/plain.txt", "plain");
  twltest::WriteFile(root + "/pub/with blank.txt", "blank");
  twltest::LoopbackPeer server("ftpd_peer.py", {root});
  std::set<std::string> expected;
  for (const auto& item : std::filesystem::directory_iterator(root + "/pub"))
    expected.insert((item.is_directory() ? "folder " : "file ") + item.path().filename().string());

  struct Row {
    const char* why;
    std::string path;
    DWORD typeMask;
    std::set<std::string> entries;
    std::string folder;
  } rows[] = {
      {"files and folders", "pub", 3, expected, "/pub"},
      {"files only", "pub/", 1, {"file plain.txt", "file with blank.txt"}, "/pub"},
      {"folders only, from the root", "/pub", 2, {"folder subfolder"}, "/pub"},
  };
  for (const Row& row : rows) {
    RecordingReceiver receiver;
    CFTPFileObjectEnumerator enumerator;
    enumerator.Start(&receiver, FolderUrl(server, row.path).c_str(), "anonymous", "a@b.c", row.typeMask, true, &pool,
                     20000);
    ASSERT_TRUE(receiver.WaitForEnd()) << row.why;
    enumerator.Stop();
    EXPECT_EQ(row.entries, receiver.Entries()) << row.why;
    EXPECT_EQ(row.folder, receiver.Folder()) << row.why;
    EXPECT_EQ(std::vector<bool>{true}, receiver.Outcomes()) << row.why;
    EXPECT_TRUE(receiver.Errors().empty()) << row.why;
  }
  EXPECT_EQ(1, pool.GetCount()) << "each finished listing handed its connection back for the next";

  RecordingReceiver receiver;
  CFTPFileObjectEnumerator enumerator;
  enumerator.Start(&receiver, FolderUrl(server, "pub/plain.txt").c_str(), "anonymous", "a@b.c", 3, true, &pool,
                   20000);
  ASSERT_TRUE(receiver.WaitForEnd());
  enumerator.Stop();
  ASSERT_EQ(1u, receiver.Errors().size());
  EXPECT_EQ(0u, receiver.Errors()[0].rfind("550 ", 0)) << receiver.Errors()[0];
  EXPECT_EQ(std::vector<bool>{false}, receiver.Outcomes());
}

TEST_F(FTPFileObjectEnumeratorTest, ADosListingWithALineTooLongToKeepGivesEveryOtherEntry) {
  const std::string folder = twltest::MakeTempDir("ftpdos");
  const std::string listing = "12-11-26  04:20PM       <DIR>          Sub Folder\r\n"
                              "12-11-26  04:21PM                 1024 report.doc\r\n"
                              "12-11-26  04:21PM                   12 " + std::string(100 * 1024, 'n') + "\r\n"
                              "12-11-26  04:22PM                 2048 after.txt\r\n"
                              "12-11-26  04:23PM                    7 last.txt";
  twltest::WriteFile(folder + "/listing", listing);
  const std::string record = folder + "/commands";
  twltest::LoopbackPeer server("ftp_peer.py", {"--record", record, "220 ready", "331 pw", "230 in", "257 \"/home\"",
                                               "250 ok", "257 \"/home/d\"\"q\" is current", "200 ascii",
                                               "pasv-file:" + folder + "/listing", "150 here|226 done"});
  RecordingReceiver receiver;
  CFTPFileObjectEnumerator enumerator;
  enumerator.Start(&receiver, FolderUrl(server, "d\"q").c_str(), "u", "p", 3, true, &pool, 20000);
  ASSERT_TRUE(receiver.WaitForEnd());
  enumerator.Stop();
  const std::set<std::string> expected{"folder Sub Folder", "file report.doc", "file after.txt", "file last.txt"};
  EXPECT_EQ(expected, receiver.Entries());
  EXPECT_EQ("/home/d\"q", receiver.Folder()) << "a doubled quote stands for one";
  EXPECT_EQ(std::vector<bool>{true}, receiver.Outcomes());
  EXPECT_EQ("USER u\r\nPASS p\r\nPWD\r\nCWD /home/d\"q\r\nPWD\r\nTYPE A\r\nPASV\r\nLIST\r\n",
            twltest::ReadFile(record));
}

// Names a folder cannot hold, or that would put the entry elsewhere, are
// left out whatever the entry's type, and counted once; names that merely
// look odd stay, with the bytes the server sent.
TEST_F(FTPFileObjectEnumeratorTest, NamesThatCannotNameAnEntryAreLeftOutAndCounted) {
  using namespace std::string_literals;
  const std::string folder = twltest::MakeTempDir("ftpnames");
  const std::string unix = "total 9\r\n"
                           "drwxr-xr-x 2 u g 4096 Jan 1 2024 .\r\n"
                           "drwxr-xr-x 2 u g 4096 Jan 1 2024 ..\r\n"
                           "-rw-r--r-- 1 u g 1 Jan 1 2024 .\r\n"
                           "-rw-r--r-- 1 u g 1 Jan 1 2024 ..\r\n"
                           "lrwxrwxrwx 1 u g 1 Jan 1 2024 .. -> /etc\r\n"
                           "lrwxrwxrwx 1 u g 1 Jan 1 2024 . -> /\r\n"
                           "lrwxrwxrwx 1 u g 1 Jan 1 2024 -> nameless\r\n"
                           "-rw-r--r-- 1 u g 1 Jan 1 2024 a/b\r\n"
                           "drwxr-xr-x 2 u g 1 Jan 1 2024 ../up\r\n"
                           "lrwxrwxrwx 1 u g 1 Jan 1 2024 x/.. -> /\r\n"
                           "-rw-r--r-- 1 u g 1 Jan 1 2024 cr\rcut\r\n"
                           "-rw-r--r-- 1 u g 1 Jan 1 2024 lf\ncut\r\n"
                           "-rw-r--r-- 1 u g 1 Jan 1 2024 nul\0cut\r\n"s
                           "-rw-r--r-- 1 u g 1 Jan 1 2024 tab\there\r\n"
                           "-rw-r--r-- 1 u g 1 Jan 1 2024 ...\r\n"
                           "drwxr-xr-x 2 u g 1 Jan 1 2024 .hidden\r\n"
                           "lrwxrwxrwx 1 u g 1 Jan 1 2024 latest -> v2\r\n";
  const std::string dos = "12-11-26  04:20PM       <DIR>          .\r\n"
                          "12-11-26  04:20PM       <DIR>          ..\r\n"
                          "12-11-26  04:20PM                   12 ..\r\n"
                          "12-11-26  04:20PM                   12 c:/x\r\n"
                          "12-11-26  04:20PM                   12 kept.txt\r\n";
  const std::string eplf = "+/,\t.\r\n+s1,\t/etc/passwd\r\n+s1,\tfine\r\n";
  struct Row {
    const char* why;
    std::string listing;
    DWORD typeMask;
    std::set<std::string> entries;
    std::vector<uint32_t> leftOut;
  } rows[] = {
      {"a Unix listing", unix, 3,
       {"file tab\there", "file ...", "folder .hidden", "link latest"}, {13}},
      {"files only: links count as files, folders are not counted", unix, 1,
       {"file tab\there", "file ...", "link latest"}, {10}},
      {"a DOS listing", dos, 3, {"file kept.txt"}, {4}},
      {"an EPLF listing", eplf, 3, {"file fine"}, {2}},
      {"nothing left out, nothing told", "-rw-r--r-- 1 u g 1 Jan 1 2024 one\r\n", 3, {"file one"}, {}},
  };
  for (const Row& row : rows) {
    twltest::WriteFile(folder + "/listing", row.listing);
    twltest::LoopbackPeer server("ftp_peer.py", {"220 ready", "331 pw", "230 in", "257 \"/\"", "250 ok",
                                                 "257 \"/d\"", "200 ascii", "pasv-file:" + folder + "/listing",
                                                 "150 here|226 done"});
    RecordingReceiver receiver;
    CFTPFileObjectEnumerator enumerator;
    enumerator.Start(&receiver, FolderUrl(server, "d").c_str(), "u", "p", row.typeMask, true, &pool, 20000);
    ASSERT_TRUE(receiver.WaitForEnd()) << row.why;
    enumerator.Stop();
    EXPECT_EQ(row.entries, receiver.Entries()) << row.why;
    EXPECT_EQ(row.leftOut, receiver.LeftOut()) << row.why;
    EXPECT_EQ(std::vector<bool>{true}, receiver.Outcomes()) << row.why;
    pool.Clear();
  }
}

TEST_F(FTPFileObjectEnumeratorTest, FailuresAreReportedOnceAndBadURLsNeverStart) {
  struct Row {
    const char* why;
    std::vector<std::string> steps;
    std::string error;
  } rows[] = {
      {"a refused TYPE A", {"220 ready", "331 pw", "230 in", "257 \"/\"", "250 ok", "257 \"/\"", "504 no ascii"},
       "504 Unexpected FTP reply (504 no ascii)"},
      {"a refused PWD", {"220 ready", "331 pw", "230 in", "257 \"/\"", "250 ok", "500 what"},
       "500 Unexpected FTP reply (500 what)"},
      {"a server that goes silent", {"220 ready", "331 pw", "230 in", "257 \"/\"", "silent"},
       "The connection timed out."},
  };
  for (const Row& row : rows) {
    twltest::LoopbackPeer server("ftp_peer.py", row.steps);
    RecordingReceiver receiver;
    CFTPFileObjectEnumerator enumerator;
    enumerator.Start(&receiver, FolderUrl(server, "x").c_str(), "u", "p", 3, true, &pool, 1500);
    ASSERT_TRUE(receiver.WaitForEnd()) << row.why;
    enumerator.Stop();
    EXPECT_EQ(std::vector<std::string>{row.error}, receiver.Errors()) << row.why;
    EXPECT_EQ(std::vector<bool>{false}, receiver.Outcomes()) << row.why;
    pool.Clear();
  }
  for (const char* url : {"http://127.0.0.1/", "ftp://host:/x", "ftp://host:99999/x", "ftp://host:2a/x"}) {
    RecordingReceiver receiver;
    CFTPFileObjectEnumerator enumerator;
    try {
      enumerator.Start(&receiver, url, "u", "p", 3, true, &pool, 1000);
      ADD_FAILURE() << url << " started";
    } catch (CError* error) {
      EXPECT_EQ(0u, std::string(error->GetText().c_str()).rfind("Invalid URL (", 0)) << url;
      DisposeError(error);
    }
    EXPECT_TRUE(receiver.Outcomes().empty()) << url;
  }
}

TEST_F(FTPFileObjectEnumeratorTest, AListingStoppedWhileACommandIsPendingHandsItsConnectionBack) {
  const std::string record = twltest::MakeTempDir("ftpstop") + "/commands";
  twltest::LoopbackPeer server("ftp_peer.py", {"--record", record, "220 ready", "331 pw", "230 in", "257 \"/\"",
                                               "silent"});
  RecordingReceiver receiver;
  CFTPFileObjectEnumerator enumerator;
  enumerator.Start(&receiver, FolderUrl(server, "x").c_str(), "u", "p", 3, true, &pool, 30000);
  // The CWD goes out; its answer never comes.
  ASSERT_TRUE(nettest::Eventually(
      [&] { return twltest::ReadFile(record).find("CWD /x\r\n") != std::string::npos; }, 20000));
  enumerator.Stop();
  EXPECT_TRUE(receiver.Outcomes().empty()) << "a stopped listing tells nobody";
  EXPECT_EQ(1, pool.GetCount()) << "the owed reply is skipped, so the connection is kept";
}

}  // namespace
