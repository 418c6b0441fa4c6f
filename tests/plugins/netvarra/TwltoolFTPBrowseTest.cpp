// The file browser's view of FTP through twltool enum and filemenu with
// Netvarra loaded: a real server's folder (pyftpdlib) as python3 lists it,
// a scripted server's DOS listing with a line too long to keep, names no
// entry can have and names with control characters, the
// desktop's "FTP" folder, the saved servers of an ftplogins.dat made by
// python3, and the saved servers' context menu with removal reaching the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "support/BuildFolders.h"
#include "support/LoopbackPeer.h"
#include "support/TestPaths.h"
#include "support/ToolRun.h"

namespace {

// A plug-ins folder of the test's own holding Netvarra alone, so that the
// saved servers it loads and saves are the test's.
std::string BrowsePlugInsFolder() {
  const std::string folder = twltest::MakeTempDir("browseplugins");
  EXPECT_EQ(0, twltest::RunCommand("ln -s '" + std::string(TWL_NETVARRA_DIR) + "/Netvarra.dll' '" + folder +
                                   "/Netvarra.dll'"));
  return folder;
}

twltest::ToolRun Enum(const std::string& plugIns, const std::string& arguments) {
  return twltest::RunTool("twltool", "enum --plugins '" + plugIns + "' " + arguments);
}

twltest::ToolRun FileMenu(const std::string& plugIns, const std::string& arguments) {
  return twltest::RunTool("twltool", "filemenu --plugins '" + plugIns + "' " + arguments);
}

std::vector<std::string> SortedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Writes ftplogins.dat with python3: each server as name, host, alias,
// user, password.
void WriteLogins(const std::string& plugIns, const std::vector<std::vector<std::string>>& servers) {
  std::string records;
  for (const auto& server : servers) {
    records += "rec = b''.join(s(x.encode()) for x in [";
    for (const std::string& field : server) records += "'" + field + "',";
    records += "])\nbody += struct.pack('<I', len(rec)) + rec\n";
  }
  const std::string script = "import struct,sys\n"
                             "def s(b): return struct.pack('<I', len(b)) + b\n"
                             "body = b''\n" + records +
                             "open(sys.argv[1], 'wb').write(struct.pack('<I', len(body)) + body)\n";
  twltest::WriteFile(plugIns + "/make.py", script);
  ASSERT_EQ(0, twltest::RunCommand("python3 '" + plugIns + "/make.py' '" + plugIns + "/ftplogins.dat'"));
}

TEST(TwltoolFTPBrowse, AServedFolderListsAsPythonSeesItAndFilesAndTheTopListAsTheyShould) {
  const std::string root = twltest::MakeTempDir("browsed");
  ASSERT_EQ(0, twltest::RunCommand("mkdir -p '" + root + "/pub/subfolder' && printf a > '" + root +
                                   "/pub/with blank.txt' && printf b > '" + root + "/pub/plain.txt'"));
  std::string listed;
  ASSERT_EQ(0, twltest::RunCommand("python3 -c \"import os,sys; [print(n) for n in os.listdir(sys.argv[1])]\" '" +
                                       root + "/pub'",
                                   &listed));
  twltest::LoopbackPeer server("ftpd_peer.py", {root});
  const std::string base = "ftp://127.0.0.1:" + std::to_string(server.Port());
  std::string everything, filesOnly;
  for (const std::string& name : SortedLines(listed)) {
    const bool folder = name == "subfolder";
    const std::string line = std::string(folder ? "folder" : "file") + "\t" + base + "/pub/" + name + "\t" + name + "\n";
    everything += line;
    if (!folder) filesOnly += line;
  }
  everything += "folder\t" + base + "/pub/..\t[..]\n";
  struct Row {
    const char* why;
    std::string arguments, out;
  } rows[] = {
      {"files, folders and the parent", "'" + base + "/pub'", everything + "done\n"},
      {"files only", "--flags 0x1 '" + base + "/pub'", filesOnly + "done\n"},
      {"a file's URL lists that file", "'" + base + "/pub/plain.txt'",
       "file\t" + base + "/pub/plain.txt\tplain.txt\ndone\n"},
      {"the parent of the top folder lists nothing", "'" + base + "/..'", "done\n"},
  };
  const std::string plugIns = BrowsePlugInsFolder();
  for (const Row& row : rows) {
    const twltest::ToolRun run = Enum(plugIns, row.arguments);
    ASSERT_EQ(0, run.exitCode) << row.why << ": " << run.err;
    EXPECT_EQ(SortedLines(row.out), SortedLines(run.out)) << row.why << "\n" << run.out;
    EXPECT_EQ("done", run.out.substr(run.out.size() - 5, 4)) << row.why;
    EXPECT_EQ(std::string::npos, run.err.find("Error during")) << row.why << ": " << run.err;
  }
}

TEST(TwltoolFTPBrowse, ADosListingWithAHugeLineAndNoLastLineEndListsEveryOtherEntry) {
  const std::string folder = twltest::MakeTempDir("browsedos");
  twltest::WriteFile(folder + "/listing", "12-11-26  04:20PM       <DIR>          Sub Folder\r\n"
                                          "12-11-26  04:21PM                 1024 report.doc\r\n"
                                          "12-11-26  04:21PM                   12 " + std::string(100000, 'n') +
                                              "\r\n"
                                              "12-11-26  04:23PM                    7 last.txt");
  twltest::LoopbackPeer server("ftp_peer.py", {"220 ready", "331 pw", "230 in", "257 \"/\"", "250 ok", "257 \"/d\"",
                                               "200 ascii", "pasv-file:" + folder + "/listing", "150 here|226 done"});
  const std::string plugIns = BrowsePlugInsFolder();
  const twltest::ToolRun run = Enum(plugIns, "--flags 0x3 ftp://127.0.0.1:" + std::to_string(server.Port()) + "/d");
  ASSERT_EQ(0, run.exitCode) << run.err;
  const std::string host = "ftp://127.0.0.1:" + std::to_string(server.Port());
  EXPECT_EQ(SortedLines("file\t" + host + "/d/report.doc\treport.doc\nfile\t" + host + "/d/last.txt\tlast.txt\n"
                        "folder\t" + host + "/d/Sub Folder\tSub Folder\ndone\n"),
            SortedLines(run.out));
}

// What the browser shows of names a server should never send: the ones no
// entry can have are left out with one line in the log, control
// characters show as "?" while the URL keeps the server's bytes.
TEST(TwltoolFTPBrowse, HostileNamesAreLeftOutOrShownHarmless) {
  using namespace std::string_literals;
  const std::string folder = twltest::MakeTempDir("browsenames");
  twltest::WriteFile(folder + "/listing", "drwxr-xr-x 2 u g 4096 Jan 1 2024 .\r\n"
                                          "drwxr-xr-x 2 u g 4096 Jan 1 2024 ..\r\n"
                                          "lrwxrwxrwx 1 u g 1 Jan 1 2024 .. -> /etc\r\n"
                                          "-rw-r--r-- 1 u g 1 Jan 1 2024 ../../etc/passwd\r\n"
                                          "-rw-r--r-- 1 u g 1 Jan 1 2024 cr\rcut\r\n"
                                          "-rw-r--r-- 1 u g 1 Jan 1 2024 nul\0cut\r\n"s
                                          "-rw-r--r-- 1 u g 1 Jan 1 2024 tab\there\r\n"
                                          "-rw-r--r-- 1 u g 1 Jan 1 2024 esc\x1b[1m\r\n"
                                          "-rw-r--r-- 1 u g 1 Jan 1 2024 plain.txt\r\n");
  twltest::LoopbackPeer server("ftp_peer.py", {"220 ready", "331 pw", "230 in", "257 \"/\"", "250 ok", "257 \"/d\"",
                                               "200 ascii", "pasv-file:" + folder + "/listing", "150 here|226 done"});
  const std::string host = "ftp://127.0.0.1:" + std::to_string(server.Port());
  const twltest::ToolRun run = Enum(BrowsePlugInsFolder(), "'" + host + "/d'");
  ASSERT_EQ(0, run.exitCode) << run.err;
  EXPECT_EQ(SortedLines("file\t" + host + "/d/tab\there\ttab?here\nfile\t" + host + "/d/esc\x1b[1m\tesc?[1m\n" +
                        "file\t" + host + "/d/plain.txt\tplain.txt\nfolder\t" + host + "/d/..\t[..]\ndone\n"),
            SortedLines(run.out));
  EXPECT_NE(std::string::npos, run.err.find("FTP listing of " + host + "/d: left out 6 entries whose name is empty"))
      << run.err;
}

TEST(TwltoolFTPBrowse, TheDesktopAndTheSavedServers) {
  const std::string plugIns = BrowsePlugInsFolder();
  {
    const twltest::ToolRun run = Enum(plugIns, "virtual://desktop");
    EXPECT_NE(std::string::npos, run.out.find("folder\tvirtual://ftpservers\tFTP\n")) << run.out;
    const twltest::ToolRun files = Enum(plugIns, "--flags 0x1 virtual://desktop");
    EXPECT_EQ(std::string::npos, files.out.find("ftpservers")) << files.out;
  }
  EXPECT_EQ("item\tAdd Server\ndone\n", Enum(plugIns, "virtual://ftpservers").out) << "no servers: the item alone";
  WriteLogins(plugIns, {{"Mirror Site", "mirror.example:2121", "mine", "alice", "pw"},
                        {"Plain Site", "plain.example:21", "", "", ""}});
  const twltest::ToolRun run = Enum(plugIns, "VIRTUAL://FtpServers");
  ASSERT_EQ(0, run.exitCode) << run.err;
  EXPECT_EQ(SortedLines("folder\tftp://mine\tMirror Site\nfolder\tftp://plain.example:21\tPlain Site\n"
                        "item\tAdd Server\ndone\n"),
            SortedLines(run.out));
  EXPECT_EQ("item\tAdd Server\ndone\n", run.out.substr(run.out.size() - 21)) << "the item after the servers";
  EXPECT_EQ("done\n", Enum(plugIns, "--flags 0x1 virtual://ftpservers").out) << "no folders asked for";
  EXPECT_EQ("done\n", Enum(plugIns, "virtual://elsewhere").out);
}

TEST(TwltoolFTPBrowse, TheSavedServersMenuAndARemovalThatReachesTheFile) {
  const std::string plugIns = BrowsePlugInsFolder();
  WriteLogins(plugIns, {{"Mirror Site", "mirror.example", "mine", "alice", "pw"},
                        {"Plain Site", "plain.example", "", "", ""}});
  struct Row {
    const char* why;
    std::string urls;
    std::vector<std::string> items;
  } rows[] = {
      {"one server", "ftp://mine", {"Edit server data", "Remove server"}},
      {"two servers, any case", "ftp://MINE ftp://plain.example", {"Remove servers"}},
      {"a server and an ordinary folder", "ftp://mine ftp://plain.example/pub", {}},
      {"an unknown server", "ftp://nobody.example", {}},
  };
  for (const Row& row : rows) {
    const twltest::ToolRun run = FileMenu(plugIns, row.urls);
    ASSERT_EQ(0, run.exitCode) << row.why << ": " << run.err;
    for (const std::string& item : row.items)
      EXPECT_NE(std::string::npos, run.out.find(item + "\n")) << row.why << ": " << run.out;
    if (row.items.empty()) {
      EXPECT_EQ(std::string::npos, run.out.find("server")) << row.why << ": " << run.out;
    } else if (row.items.size() == 1) {
      EXPECT_EQ(std::string::npos, run.out.find("Edit server data")) << row.why << ": " << run.out;
    }
  }
  const twltest::ToolRun menu = FileMenu(plugIns, "ftp://mine");
  const size_t at = menu.out.find("Remove server");
  ASSERT_NE(std::string::npos, at) << menu.out;
  const size_t lineStart = menu.out.rfind('\n', at) + 1;
  const std::string id = menu.out.substr(lineStart, menu.out.find_first_not_of("0123456789", lineStart) - lineStart);
  ASSERT_FALSE(id.empty()) << menu.out;
  const twltest::ToolRun removed = FileMenu(plugIns, "--choose " + id + " ftp://mine");
  EXPECT_NE(std::string::npos, removed.out.find("executed 1")) << removed.out << removed.err;
  EXPECT_EQ("folder\tftp://plain.example\tPlain Site\nitem\tAdd Server\ndone\n",
            Enum(plugIns, "virtual://ftpservers").out)
      << "saved at the last stop of the run that removed it";
}

}  // namespace
