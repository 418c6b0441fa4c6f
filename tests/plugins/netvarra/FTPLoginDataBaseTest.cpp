// The saved FTP servers: keys in any capitalisation, the Lookup rule, the
// ftplogins.dat layout (checked against a file built byte by byte with
// python3's struct), damaged files that must neither crash nor allocate
// what they claim, and the .bad copy that keeps a damaged file's servers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "foundation/runtime/Error.h"
#include "foundation/streams/MemoryStream.h"
#include "foundation/streams/StreamError.h"
#include "foundation/streams/StreamFlags.h"
#include "plugins/netvarra/ftp/FTPLoginDataBase.h"
#include "plugins/netvarra/ftp/FTPLoginFile.h"
#include "plugins/netvarra/ftp/PasswordScramble.h"
#include "support/TestPaths.h"

namespace {

// Exercises CFTPLoginDataBase in memory and through the functions that load and save its file.
// SavedBytes and LoadBytes move a database to and from a byte string, while U32, Field, Record,
// Payload and Body build the same layout without using Save, so that each direction is checked
// against something independent. A file is the length of all records, then for each record its
// length and five length-prefixed strings, the last being the scrambled password. LoadBytes turns
// a thrown error into text, which lets tables of damaged files run through one loop.
CFTPLogin MakeLogin(const char* name, const char* host, const char* alias, const char* user,
                    const std::string& password) {
  CFTPLogin login;
  login.name = name;
  login.host = host;
  login.alias = alias;
  login.user = user;
  // The length comes from the std::string and not from a search for a terminating zero.
  login.password = CStr(password.data(), password.size());
  return login;
}

std::string SavedBytes(CFTPLoginDataBase& logins) {
  CMemoryStream stream;
  stream.Open(nullptr, 0, kStreamRead | kStreamWrite | kStreamSeek, 256, false);
  logins.Save(stream);
  // The bytes are copied out before Close, because GetBuffer points into the stream's own memory.
  const std::string bytes(reinterpret_cast<const char*>(stream.GetBuffer()),
                          static_cast<size_t>(stream.GetLength(true, nullptr)));
  stream.Close();
  return bytes;
}

// Loads `bytes`; the error's text, or "" when it loaded.
std::string LoadBytes(CFTPLoginDataBase& logins, const std::string& bytes, DWORD* streamCode = nullptr) {
  CMemoryStream stream;
  // The size is passed along, since these images are full of zero bytes that would end a C string
  // early.
  stream.OpenCopy(bytes.data(), static_cast<DWORD>(bytes.size()), kStreamRead | kStreamSeek);
  try {
    logins.Load(stream);
    return "";
  } catch (CError* error) {
    // Text and code are both taken out before DisposeError gives the error object up.
    const std::string text = error->GetText().c_str();
    if (streamCode) {
      // Tells an error of the stream, such as reaching its end, from the database's own complaint
      // about corrupt data. The latter is no CStreamError and reports code 0.
      auto* streamError = dynamic_cast<CStreamError*>(error);
      *streamCode = streamError ? streamError->GetCode() : 0;
    }
    DisposeError(error);
    return text;
  }
}

// Least significant byte first, whatever the machine's own order: 1000 is 0x3E8 and becomes E8 03
// 00 00.
std::string U32(uint32_t value) {
  return {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
          static_cast<char>(value >> 24)};
}
// The length counts the text alone and no terminator follows, so Field("n") is five bytes: 01 00
// 00 00 6E.
std::string Field(const std::string& text) { return U32(static_cast<uint32_t>(text.size())) + text; }
// The length in front does not count its own four bytes. Load relies on it to step over record
// bytes it does not know.
std::string Record(const std::string& body) { return U32(static_cast<uint32_t>(body.size())) + body; }
// The outermost length covers all records including their own length fields, but not itself.
std::string Payload(const std::string& records) { return U32(static_cast<uint32_t>(records.size())) + records; }
// The order of the five fields is fixed, as nothing in the file labels them. Only the password is
// transformed; the other four are stored as plain text.
std::string Body(const std::string& name, const std::string& host, const std::string& alias,
                 const std::string& user, const std::string& password) {
  return Field(name) + Field(host) + Field(alias) + Field(user) + Field(ScramblePassword(password));
}

// Compared word for word when the contents contradict themselves. When the stream runs out first,
// only its error code is compared.
constexpr const char* kCorrupt = "The FTP password database seems to be corrupted";

// A login is filed under its alias, or under its host when the alias is empty. Lookup tries the
// text as a key first and then as a host among the logins that share it, while Get and Exists look
// at keys only.
TEST(FTPLoginDataBaseTest, KeysAndLookup) {
  CFTPLoginDataBase logins;
  logins.Add(MakeLogin("Work", "FTP.Example.COM", "WorkBox", "bob", "pw"));
  logins.Add(MakeLogin("Mirror", "mirror.example", "", "", ""));
  // Shares its host with "Mirror" but has the key "carol", so both can be stored, and a lookup of
  // the host must still give "Mirror".
  logins.Add(MakeLogin("Mirror as carol", "mirror.example", "carol", "carol", "x"));
  logins.Add(MakeLogin("Only aliased, user", "two.example", "first", "dave", "d"));
  // An empty user makes this the anonymous login. It is added after "first", so a lookup that took
  // the earliest login of the host would return the wrong one.
  logins.Add(MakeLogin("Only aliased, anonymous", "two.example", "second", "", ""));

  struct Row {
    const char* why;
    const char* text;
    bool found;
    const char* name;
  } rows[] = {
      {"the alias in any capitalisation", "workbox", true, "Work"},
      {"the alias in capitals", "WORKBOX", true, "Work"},
      {"a host of an aliased login finds it through the host list", "ftp.example.com", true, "Work"},
      {"a host that is a key itself wins over its other logins", "MIRROR.example", true, "Mirror"},
      {"only aliased logins: the anonymous one is preferred", "two.example", true, "Only aliased, anonymous"},
      {"an unknown text", "nowhere.example", false, ""},
  };
  for (const Row& row : rows) {
    CFTPLogin found;
    ASSERT_EQ(row.found, logins.Lookup(row.text, found)) << row.why;
    if (row.found) {
      EXPECT_STREQ(row.name, found.name.c_str()) << row.why;
    }
  }
  CFTPLogin got;
  EXPECT_TRUE(logins.Get("wOrKbOx", got));
  EXPECT_TRUE(logins.Exists("WORKBOX"));
  EXPECT_FALSE(logins.Exists("ftp.example.com")) << "a host behind an alias is no key";

  // Must take the login out of the list of its host as well as out of the keys, which the two
  // checks below test separately.
  logins.Remove("WorkBox");
  EXPECT_FALSE(logins.Exists("workbox"));
  EXPECT_FALSE(logins.Lookup("ftp.example.com", got)) << "the removed login left its host list";
  logins.Remove("workbox");  // nothing left under it: no change
  // The key is the host in other capitals, equal to that of "Mirror", which this login therefore
  // replaces.
  logins.Add(MakeLogin("Replaced", "MIRROR.EXAMPLE", "", "", ""));
  ASSERT_TRUE(logins.Lookup("mirror.example", got));
  EXPECT_STREQ("Replaced", got.name.c_str()) << "an equal key replaces the login";
}

// An empty database is saved as a payload length of zero with nothing after it.
TEST(FTPLoginDataBaseTest, EmptyDataBaseIsFourZeroBytes) {
  CFTPLoginDataBase logins;
  EXPECT_EQ(std::string(4, '\0'), SavedBytes(logins));
  logins.Add(MakeLogin("a", "a.example", "", "", ""));
  // The key tree may still hold a node for the removed login, so Save has to pass over nodes that
  // have none.
  logins.Remove("a.example");
  EXPECT_EQ(std::string(4, '\0'), SavedBytes(logins)) << "a removed login's node is not saved";
  EXPECT_EQ("", LoadBytes(logins, std::string(4, '\0')));
  // A null tree is a stronger check than Exists: loading must have dropped the emptied node too.
  EXPECT_EQ(nullptr, logins.GetKeyTree());
}

// Saves and reloads passwords that are long, ordinary, empty, or made so that every scrambled byte
// is zero.
TEST(FTPLoginDataBaseTest, PasswordsRoundTrip) {
  std::string zeroing;  // bytes whose scrambled form is 0
  for (int i = 0; i < 70; ++i) {
    // Candidates start at 1, so the plain password holds no zero byte although its scrambled form
    // consists of nothing else.
    for (int byte = 1; byte < 256; ++byte) {
      // Adds one candidate to the prefix found so far and looks at the scrambled byte in the new
      // position. Keeping the prefix means the result holds for the password as a whole and not
      // only for single characters.
      std::string probe = zeroing + static_cast<char>(byte);
      if (ScramblePassword(probe)[static_cast<size_t>(i)] == '\0') {
        zeroing = probe;
        break;
      }
    }
  }
  ASSERT_EQ(70u, zeroing.size()) << "every position has a byte that scrambles to 0";
  // The stored form of the second password is 70 zero bytes, which any code that treats the field
  // as a C string would read back as empty.
  const std::string passwords[] = {std::string(100, 'p'), zeroing, "s3cret", ""};
  CFTPLoginDataBase logins;
  for (size_t i = 0; i < std::size(passwords); ++i)
    logins.Add(MakeLogin("n", ("h" + std::to_string(i)).c_str(), "", "u", passwords[i]));
  const std::string saved = SavedBytes(logins);
  CFTPLoginDataBase loaded;
  ASSERT_EQ("", LoadBytes(loaded, saved));
  for (size_t i = 0; i < std::size(passwords); ++i) {
    CFTPLogin login;
    // Added as "h0" and fetched as "H0", so keys have to ignore capitals after a load as well.
    ASSERT_TRUE(loaded.Get(("H" + std::to_string(i)).c_str(), login));
    // Built with GetLength, so a password that came back shorter or longer fails too.
    EXPECT_EQ(passwords[i], std::string(login.password.c_str(), login.password.GetLength())) << i;
  }
  EXPECT_EQ(saved, SavedBytes(loaded)) << "loading and saving again changes nothing";
}

TEST(FTPLoginDataBaseTest, DamagedAndOddFiles) {
  // Five fields of 4+1, 4+9 and three times 4 bytes make 30, the record 34 and the whole file 38.
  // The row cut to 12 bytes therefore promises a payload of 34 and holds 8, and the row with
  // "extra" has a record of 35 bytes of which the strings use 30.
  const std::string good = Body("n", "h.example", "", "", "");
  struct Row {
    const char* why;
    std::string file;
    // A null pointer stands for an error of the stream, whose wording is left open; streamCode is
    // then compared instead.
    const char* error;  // "" when it loads
    DWORD streamCode;
    const char* expectName;  // the login under "h.example" after loading, or ""
  } rows[] = {
      {"one record", Payload(Record(good)), "", 0, "n"},
      {"extra record bytes are skipped", Payload(Record(good + "extra")), "", 0, "n"},
      {"a repeated key keeps the later record",
       Payload(Record(good) + Record(Body("later", "H.EXAMPLE", "", "", ""))), "", 0, "later"},
      {"bytes after the payload are not read", Payload(Record(good)) + "trailing", "", 0, "n"},
      {"R beyond the payload", Payload(U32(1000) + good), kCorrupt, 0, ""},
      {"a payload of fewer than four bytes", U32(2) + "ab", kCorrupt, 0, ""},
      {"a string longer than its record", Payload(Record(Field("n") + U32(0xFFFFFFF0u))), kCorrupt, 0, ""},
      {"a record too short for its five strings", Payload(Record(Field("n") + Field("h"))), kCorrupt, 0, ""},
      {"a huge length in a file that ends: no 4 GiB allocation",
       U32(0xFFFFFFF0u) + U32(0xFFFFFFE0u) + U32(0xFFFFFF00u), nullptr, CStreamError::kEndOfStream, ""},
      {"a file shorter than its payload", Payload(Record(good)).substr(0, 12), nullptr, CStreamError::kEndOfStream,
       ""},
      {"no length at all", "ab", nullptr, CStreamError::kEndOfStream, ""},
  };
  for (const Row& row : rows) {
    CFTPLoginDataBase logins;
    // Gives Load something to clear. A load that merged into the database, or gave up before
    // emptying it, would leave this login behind.
    logins.Add(MakeLogin("old", "old.example", "", "", ""));
    DWORD code = 0;
    const std::string error = LoadBytes(logins, row.file, &code);
    // Rows that load expect "", which is what LoadBytes returns when nothing was thrown, so they
    // share this branch with the corrupt ones.
    if (row.error) {
      EXPECT_EQ(row.error, error) << row.why;
    } else {
      EXPECT_NE("", error) << row.why;
      EXPECT_EQ(row.streamCode, code) << row.why;
    }
    EXPECT_FALSE(logins.Exists("old.example")) << row.why << ": loading starts from an empty database";
    CFTPLogin login;
    if (*row.expectName) {
      ASSERT_TRUE(logins.Get("h.example", login)) << row.why;
      EXPECT_STREQ(row.expectName, login.name.c_str()) << row.why;
    } else {
      EXPECT_EQ(nullptr, logins.GetKeyTree()) << row.why << ": a failed load leaves the database empty";
    }
  }
}

// Lets another program write the file, so that a misreading of the layout shared by Save and the
// helpers above would show. The '<I' of python3's struct is an unsigned 32-bit number, least
// significant byte first.
TEST(FTPLoginDataBaseTest, FileMadeWithPythonStructLoadsAndSavesUnchanged) {
  const std::string folder = twltest::MakeTempDir("logins") + "/";
  const std::string path = folder + kFTPLoginFileName;
  // Scrambled by our own routine: the table is ours, so python3 only lays
  // out the fields.
  const std::string password = ScramblePassword("x");
  std::string hex;
  // Writes each scrambled byte as an escape in a Python bytes literal, so that a quote, a
  // backslash or a zero cannot break the script. A byte of 0x27 becomes \x27, from its high half 2
  // and its low half 7.
  for (unsigned char c : password) hex += "\\x" + std::string(1, "0123456789abcdef"[c >> 4]) + "0123456789abcdef"[c & 15];
  const std::string script =
      "import struct,sys\n"
      "def s(b): return struct.pack('<I', len(b)) + b\n"
      "rec = s(b'Local mirror') + s(b'127.0.0.1:2121') + s(b'mirror') + s(b'') + s(b'') \n"
      "rec2 = s(b'Named') + s(b'files.example') + s(b'') + s(b'ann') + s(b'" + hex + "')\n"
      "body = struct.pack('<I', len(rec)) + rec + struct.pack('<I', len(rec2)) + rec2\n"
      "open(sys.argv[1], 'wb').write(struct.pack('<I', len(body)) + body)\n";
  twltest::WriteFile(folder + "make.py", script);
  // Needs python3 on the machine; a failing script ends the test before an absent file can pass
  // for an empty database.
  ASSERT_EQ(0, twltest::RunCommand("python3 '" + folder + "make.py' '" + path + "'"));
  const std::string before = twltest::ReadFile(path);

  CFTPLoginDataBase logins;
  std::string errorText;
  ASSERT_TRUE(LoadFTPLogins(logins, folder, errorText)) << errorText;
  CFTPLogin login;
  ASSERT_TRUE(logins.Lookup("MIRROR", login));
  EXPECT_STREQ("127.0.0.1:2121", login.host.c_str());
  EXPECT_TRUE(login.user.IsEmpty());
  ASSERT_TRUE(logins.Get("files.example", login));
  EXPECT_STREQ("x", login.password.c_str());
  // A save that produced other bytes would replace the file, so the comparison below catches a
  // changed record order, length or scrambling.
  ASSERT_TRUE(SaveFTPLogins(logins, folder));
  // Two records save in the key tree's walk order: with two keys the root
  // is the first added, so the order is the file's own.
  EXPECT_EQ(before, twltest::ReadFile(path)) << "byte-identical after a load and a save";
}

TEST(FTPLoginDataBaseTest, MissingAndDamagedFiles) {
  const std::string folder = twltest::MakeTempDir("logins") + "/";
  CFTPLoginDataBase logins;
  std::string errorText;
  EXPECT_TRUE(LoadFTPLogins(logins, folder, errorText)) << "a missing file is an empty database";

  // The first 20 of 38 bytes: the length in front says 34 and only 16 follow, so the load runs out
  // of data.
  const std::string truncated = Payload(Record(Body("n", "h.example", "", "", ""))).substr(0, 20);
  twltest::WriteFile(folder + kFTPLoginFileName, truncated);
  // Added so that the null tree below proves the failed load emptied the database.
  logins.Add(MakeLogin("old", "old.example", "", "", ""));
  EXPECT_FALSE(LoadFTPLogins(logins, folder, errorText));
  EXPECT_NE("", errorText);
  EXPECT_EQ(nullptr, logins.GetKeyTree());
  // Checked before any save, so it is the load that puts the copy aside, byte for byte.
  EXPECT_EQ(truncated, twltest::ReadFile(folder + kFTPLoginFileName + std::string(".bad")));
  // The failed load left nothing in memory, so this save writes an empty database over the servers
  // in the damaged file. From here on only the .bad copy holds them.
  ASSERT_TRUE(SaveFTPLogins(logins, folder));
  EXPECT_EQ(std::string(4, '\0'), twltest::ReadFile(folder + kFTPLoginFileName));
  EXPECT_EQ(truncated, twltest::ReadFile(folder + kFTPLoginFileName + std::string(".bad")))
      << "the damaged file survives the save";
}

// The file is replaced only when the saved logins differ from what it
// holds: a stop that changed nothing leaves it as it is, while a login
// added, or a file another instance changed, still gets the whole database.
TEST(FTPLoginDataBaseTest, ASaveRewritesTheFileOnlyWhenItsBytesChange) {
  const std::string folder = twltest::MakeTempDir("logins") + "/";
  const std::string path = folder + kFTPLoginFileName;
  CFTPLoginDataBase logins;
  // A new inode number shows that the file was replaced by another one. A missing file counts as
  // 0, which differs from the number of the file the first save creates.
  auto inode = [&path] {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? status.st_ino : ino_t{0};
  };
  std::string expected(4, '\0');
  // The cases share one folder, one database and `expected`, and each starts from the state the
  // last one left, so their order matters.
  const struct {
    const char* behaviour;
    std::function<void()> before;
    bool written;
  } cases[] = {
      {"no file yet", [] {}, true},
      {"nothing changed", [] {}, false},
      {"a login added",
       [&] {
         logins.Add(MakeLogin("n", "h.example", "", "ann", "pw"));
         // Put together by the layout helpers and not read back from the database, so it checks
         // what Save writes.
         expected = Payload(Record(Body("n", "h.example", "", "ann", "pw")));
       },
       true},
      {"nothing changed since", [] {}, false},
      {"changed by another instance, same length",
       [&] { twltest::WriteFile(path, std::string(expected.size(), 'x')); }, true},
      {"longer, with the same start", [&] { twltest::WriteFile(path, expected + "x"); }, true},
      {"shorter", [&] { twltest::WriteFile(path, expected.substr(0, expected.size() - 1)); }, true},
      {"as saved", [] {}, false},
  };
  for (const auto& c : cases) {
    c.before();
    // Held open, the file before the save keeps its inode number.
    const int held = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // Read after before(), which may itself have rewritten the file; only the change made by the
    // save counts.
    const ino_t old = inode();
    ASSERT_TRUE(SaveFTPLogins(logins, folder)) << c.behaviour;
    EXPECT_EQ(inode() != old, c.written) << c.behaviour;
    // Checked in every case, so a save that writes nothing must still have left the right
    // contents.
    EXPECT_EQ(twltest::ReadFile(path), expected) << c.behaviour;
    // In the first case there is no file to open and nothing to close.
    if (held >= 0) close(held);
  }
  // Only ftplogins.dat may remain; a temporary file left by any of the saves would raise the
  // count.
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) files += entry.is_regular_file();
  EXPECT_EQ(files, 1u) << "no temporary file left";
}

}  // namespace
