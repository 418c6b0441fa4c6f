// The native playlist file against files that python3's struct builds:
// what the reader takes, what it refuses and how, and the bytes the
// writer makes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <system_error>
#include <string>
#include <vector>

#include "PlayListScript.h"
#include "foundation/filesystem/FileSystem.h"
#include "foundation/runtime/Error.h"
#include "foundation/streams/MemoryStream.h"
#include "foundation/streams/StreamError.h"
#include "playback/playlist/NativePlayListReader.h"
#include "playback/playlist/PlayList.h"
#include "playback/playlist/PlayListFileEntry.h"
#include "playback/playlist/PlayListFolderEntry.h"
#include "pluginhost/fileinfo/FileInfoDataBase.h"
#include "pluginhost/fileinfo/FolderInfoDataBase.h"
#include "support/Polls.h"
#include "support/TestPaths.h"

namespace {

std::string Quote(const std::string& text) { return "'" + text + "'"; }

using playlisttest::Python;

// What a load ended with: "ok", "stream N", or the error's text.
std::string Outcome(const std::function<void()>& load) {
  try {
    load();
    return "ok";
  } catch (CError* error) {
    std::unique_ptr<CError, void (*)(CError*)> owned(error, &DisposeError);
    if (auto* stream = dynamic_cast<CStreamError*>(error)) return "stream " + std::to_string(stream->GetCode());
    return error->GetCaption().c_str() + std::string(": ") + error->GetText().c_str();
  }
}

// Which file stands at the path (its inode), 0 when none: a save that puts
// a new file in place changes it.
ino_t InodeAt(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_ino : ino_t{0};
}

class PlayListFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures = twltest::MakeTempDir("fixtures");
    Python("fixtures " + Quote(fixtures));
  }
  std::string Load(const std::string& name) {
    CFileSystem disk;
    return Outcome([&] { list.Load(disk, (fixtures + "/" + name + ".p4u").c_str(), files, folders); });
  }
  CPlayListFileEntry* FileAt(INT index) {
    CPlayListEntry* entry = list.GetEntry(index);
    return entry && !entry->IsFolder() ? static_cast<CPlayListFileEntry*>(entry) : nullptr;
  }

  std::string fixtures;
  CFileInfoDataBase files;
  CFolderInfoDataBase folders;
  CPlayList list;
};

const char kCorrupted[] = "PlayList Error: The file is not a valid playlist";

TEST_F(PlayListFileTest, ReadTable) {
  const struct {
    const char* file;
    const char* outcome;
    INT entries;  // loaded (also after a failure)
  } cases[] = {
      {"kind7-between-files", "ok", 2},
      {"url-length-1", "stream 14", 0},
      {"url-length-beyond-entry", "stream 14", 0},
      {"title-without-nul", "stream 14", 0},
      {"title-length-0", "stream 14", 0},
      {"volume-250", "ok", 1},
      {"old-writer-ignores-title", "ok", 1},
      {"priorities-0-0", "ok", 1},
      {"titled", "ok", 2},
      {"writer-1.76-minimum-1.00", "ok", 1},
      {"size-0xFFFFFFF0", "stream 14", 0},
      {"location-length-huge", "stream 14", 0},
      {"size-and-location-huge", "stream 14", 0},
      {"entry-size-huge", "stream 14", 0},
      {"entry-count-huge", "stream 14", 1},
      {"truncated-entry", "stream 14", 0},  // its size field claims more than the file holds
      {"short-header", "stream 8", 0},
      {"wrong-magic", kCorrupted, 0},
      {"location-without-nul", "stream 14", 0},
      {"location-length-0", "stream 14", 0},
      {"folders", "ok", 3},
      {"empty", "ok", 0},
      {"url-text-empty", "stream 14", 1},
      {"url-inner-nul", "ok", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(Load(c.file), c.outcome);
    EXPECT_EQ(list.GetCount(), c.entries);
  }
}

TEST_F(PlayListFileTest, EntriesCarryWhatTheFileSays) {
  ASSERT_EQ(Load("kind7-between-files"), "ok");
  EXPECT_STREQ(list.GetEntry(0)->GetURL(), "file:///m/a.mp3");
  EXPECT_STREQ(list.GetEntry(1)->GetURL(), "file:///m/b.mp3");
  EXPECT_EQ(list.GetCounts()[1], 2) << "renumbered";

  // What follows a NUL inside a URL is not part of it, so the entry saves
  // as it loaded.
  ASSERT_EQ(Load("url-inner-nul"), "ok");
  EXPECT_STREQ(list.GetEntry(0)->GetURL(), "file:///m/a.mp3");
  EXPECT_STREQ(list.GetEntry(1)->GetURL(), "file:///m/F");

  ASSERT_EQ(Load("volume-250"), "ok");
  EXPECT_EQ(FileAt(0)->GetVolume(), 100);

  ASSERT_EQ(Load("titled"), "ok");
  FileInfoRecord* a = files.Get("file:///m/a.mp3");
  EXPECT_FALSE(a->typeText.has_value()) << "a priority above 255 counts as 0, which leaves the title alone";
  EXPECT_EQ(a->thirdValue, 183000);
  EXPECT_EQ(a->thirdValuePriority, 200);
  EXPECT_EQ(FileAt(1)->GetVolume(), 40);

  ASSERT_EQ(Load("folders"), "ok");
  EXPECT_TRUE(list.GetLoop());
  EXPECT_TRUE(list.GetShuffle());
  const struct {
    bool pending;
    bool recursive;
  } flags[] = {{true, false}, {true, true}, {false, false}};
  for (INT i = 0; i < 3; ++i) {
    auto* folder = static_cast<CPlayListFolderEntry*>(list.GetEntry(i));
    ASSERT_TRUE(folder->IsFolder());
    EXPECT_EQ(folder->IsExpandPending(), flags[i].pending) << i;
    EXPECT_EQ(folder->IsExpandRecursive(), flags[i].recursive) << i << ": recursive only with pending";
  }
}

TEST_F(PlayListFileTest, TitlesOfOldWritersAndZeroPrioritiesLeaveTheRecordAlone) {
  CFileSystem disk;
  for (const char* name : {"old-writer-ignores-title", "priorities-0-0"}) {
    SCOPED_TRACE(name);
    CFileInfoDataBase fresh;
    ASSERT_EQ(Outcome([&] { list.Load(disk, (fixtures + "/" + name + ".p4u").c_str(), fresh, folders); }), "ok");
    FileInfoRecord* record = fresh.Get("file:///m/a.mp3");
    EXPECT_FALSE(record->typeText.has_value());
    EXPECT_EQ(record->thirdValue, -1);
    EXPECT_EQ(record->thirdValuePriority, 0);
  }
}

TEST_F(PlayListFileTest, ANewerMinimumVersionNamesBothVersions) {
  EXPECT_EQ(Load("minimum-1.76"),
            "PlayList Error: The PlayList was created for a newer version of Velbrook Tunewell and cannot be read by "
            "this version (this version: 1.75, minimum version required: 1.76");
}

// A named pipe whose writer never writes, or a device that never ends, is
// refused before a byte is read: reading it would never end.
TEST_F(PlayListFileTest, APipeOrADeviceIsRefusedUnread) {
  const std::string pipe = fixtures + "/pipe.p4u";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const int writer = open(pipe.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  EXPECT_EQ(Load("pipe"), "stream 5");
  CFileSystem disk;
  EXPECT_EQ(Outcome([&] { list.Load(disk, ("file://" + pipe).c_str(), files, folders); }), "stream 5");
  EXPECT_EQ(Outcome([&] { list.Load(disk, "/dev/zero", files, folders); }), "stream 5");
  close(writer);
}

// A stream that cannot tell its length: lengths are still only as good as
// the bytes that come, and the huge ones cost no huge allocation.
TEST_F(PlayListFileTest, AStreamOfUnknownLengthEndsWithoutAllocatingTheClaims) {
  for (const char* name : {"size-and-location-huge", "truncated-entry"}) {
    SCOPED_TRACE(name);
    const std::string bytes = twltest::ReadFile(fixtures + "/" + name + ".p4u");
    auto* block = new BYTE[bytes.size()];
    std::memcpy(block, bytes.data(), bytes.size());
    CMemoryStream stream;
    stream.Open(block, static_cast<DWORD>(bytes.size()), kStreamRead, 0, false);
    ASSERT_EQ(stream.GetCapabilities() & kStreamLengthKnown, 0u);
    EXPECT_EQ(Outcome([&] { list.Read(stream, files, folders); }), "stream 8");
  }
}

namespace {

void PutDword(std::string& bytes, DWORD value) {
  for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(value >> shift);
}

// A native file whose header states `count` entries and `size` bytes after
// the size field, holding `entries` file entries and then nothing (read as
// zeros) up to what the size field says.
std::string NativeFile(DWORD count, DWORD size, int entries) {
  const std::string location = "file:///l/big.p4u";
  std::string body;
  for (int i = 0; i < entries; ++i) {
    const std::string url = "file:///m/" + std::to_string(i) + ".ogg";
    PutDword(body, static_cast<DWORD>(12 + url.size() + 1 + 4));
    PutDword(body, 0);
    PutDword(body, 0);
    PutDword(body, static_cast<DWORD>(url.size() + 1));
    body += url + '\0';
    PutDword(body, 100);
  }
  std::string bytes = "Ostrell PlayList";
  PutDword(bytes, 0x10000);
  PutDword(bytes, 0x10000);
  PutDword(bytes, size);
  PutDword(bytes, 0);
  PutDword(bytes, count);
  PutDword(bytes, static_cast<DWORD>(location.size() + 1));
  return bytes + location + '\0' + body;
}

// The file's bytes, stretched (without writing them: a hole) to the length
// its size field says.
void WriteNative(const std::string& path, const std::string& bytes, DWORD size) {
  twltest::WriteFile(path, bytes);
  ASSERT_EQ(truncate(path.c_str(), 28 + static_cast<off_t>(size)), 0);
}

}  // namespace

// Native playlists are bounded as text lists are: more entries than a
// 10 MiB text list can name, or more than 1 GiB, are refused with an error
// that names the bound, before a single entry is made.
TEST_F(PlayListFileTest, ListsBeyondTheBoundAreRefusedNamingIt) {
  const char kTooLarge[] =
      "PlayList Error: The playlist is too large: a playlist may hold at most 5242880 entries in 1024 MiB";
  const struct {
    const char* name;
    DWORD count;
    DWORD size;
    const char* outcome;
  } cases[] = {
      {"one-entry-beyond", 5242881, 5242881u * 8 + 40, kTooLarge},
      {"at-the-bound", 5242880, 5242880u * 8 + 40, "stream 14"},  // the entries are zeros: damaged, not too large
      {"one-byte-beyond", 1, (1u << 30) + 1, kTooLarge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteNative(fixtures + "/" + c.name + ".p4u", NativeFile(c.count, c.size, 0), c.size);
    EXPECT_EQ(Load(c.name), c.outcome);
    EXPECT_EQ(list.GetCount(), 0);
  }
}

// A count far beyond the entries the file holds is believed only as far as
// its bytes could hold entries: nothing is set aside for the rest, and the
// entries that are there still load.
TEST_F(PlayListFileTest, ACountBeyondTheFilesBytesIsBelievedOnlyThatFar) {
  const std::string bytes = NativeFile(5000000, 0, 3);
  const std::string real = NativeFile(5000000, static_cast<DWORD>(bytes.size() - 28), 3);
  twltest::WriteFile(fixtures + "/short.p4u", real);
  {
    CFileSystem disk;
    std::unique_ptr<CStream, void (*)(CStream*)> stream(
        disk.Open((fixtures + "/short.p4u").c_str(), kStreamRead | kStreamLengthKnown | kStreamOpenExistingToo, 0),
        [](CStream* opened) { opened->CloseNoThrow(); });
    NativePlayListReader reader(*stream, files);
    reader.ReadHeader();
    EXPECT_LE(reader.GetEntryCountBound(), real.size() / 8);
  }
  EXPECT_EQ(Load("short"), "stream 14");
  EXPECT_EQ(list.GetCount(), 3);
}

TEST_F(PlayListFileTest, AnEmptyPlaylistIsTheBytesPythonBuildsAndKeepsItsSwitches) {
  CFileSystem disk;
  const std::string dir = twltest::MakeTempDir("empty");
  for (int flags = 0; flags < 4; ++flags) {
    SCOPED_TRACE(flags);
    const std::string ours = dir + "/ours" + std::to_string(flags) + ".p4u";
    const std::string theirs = dir + "/theirs" + std::to_string(flags) + ".p4u";
    CPlayList empty;
    empty.SetLoop(flags & 1);
    empty.SetShuffle(flags & 2);
    empty.Save(disk, ours.c_str(), files);
    Python("empty " + Quote(theirs) + " " + Quote("file://" + ours) + " " + std::to_string(flags));
    const std::string bytes = twltest::ReadFile(ours);
    EXPECT_EQ(bytes, twltest::ReadFile(theirs));
    EXPECT_EQ(bytes.size(), 28 + ours.size() + 8 + 12) << "size field = location length + 12";

    CPlayList read;
    read.SetLoop(!(flags & 1));
    ASSERT_EQ(Outcome([&] { read.Load(disk, ours.c_str(), files, folders); }), "ok");
    EXPECT_EQ(read.GetLoop(), (flags & 1) != 0);
    EXPECT_EQ(read.GetShuffle(), (flags & 2) != 0);
    EXPECT_EQ(read.GetCount(), 0);
  }
}

TEST_F(PlayListFileTest, ATitledFileEntryIsTheBytesPythonBuilds) {
  const std::string dir = twltest::MakeTempDir("titled");
  const std::string ours = dir + "/ours.p4u";
  const std::string theirs = dir + "/theirs.p4u";
  files.UpdateFileInfo("file:///m/Song.mp3", "A Title", 180, 0, 0, 215000, 193);
  CPlayList single;
  single.Insert(new CPlayListFileEntry(files.Get("file:///m/Song.mp3"), 75), -1);
  single.Renumber();
  CFileSystem disk;
  single.Save(disk, ours.c_str(), files);
  Python("titled " + Quote(theirs) + " " + Quote("file://" + ours) + " file:///m/Song.mp3 75 193 215000 180 " +
         Quote("A Title"));
  EXPECT_EQ(twltest::ReadFile(ours), twltest::ReadFile(theirs));
  EXPECT_EQ(Python("parse " + Quote(ours)).substr(0, 21), "1 file:///m/Song.mp3 ");
}

TEST_F(PlayListFileTest, SavedPlaylistsLoadAsTheyWere) {
  const std::string dir = twltest::MakeTempDir("round");
  files.UpdateFileInfo("file:///m/a.mp3", "Alpha", 10, 0, 0, 1000, 20);
  CPlayList source;
  source.Insert(new CPlayListFileEntry(files.Get("file:///m/a.mp3"), 30), -1);
  auto* folder = new CPlayListFolderEntry(folders.Get("playlist:///m/list.m3u"));
  folder->SetExpandPending(true);
  folder->SetExpandRecursive(true);
  folder->GetContents().Insert(new CPlayListFileEntry(files.Get("file:///m/inner.mp3"), 100), -1);
  source.Insert(folder, -1);
  source.Insert(new CPlayListFileEntry(files.Get("file:///m/untitled.mp3"), 0), -1);
  source.Renumber();
  const std::string path = dir + "/Best of.p4u";
  CFileSystem disk;
  source.Save(disk, path.c_str(), files);
  EXPECT_EQ(source.GetName(), "Best of");
  EXPECT_EQ(source.GetURL(), CStr(("file://" + path).c_str()));

  CFileInfoDataBase fresh;
  CPlayList read;
  ASSERT_EQ(Outcome([&] { read.Load(disk, path.c_str(), fresh, folders); }), "ok");
  ASSERT_EQ(read.GetCount(), 3);
  EXPECT_EQ(read.GetCounts()[1], 2) << "folder contents are not stored";
  EXPECT_STREQ(read.GetEntry(1)->GetURL(), "playlist:///m/list.m3u");
  EXPECT_TRUE(static_cast<CPlayListFolderEntry*>(read.GetEntry(1))->IsExpandRecursive());
  EXPECT_EQ(static_cast<CPlayListFileEntry*>(read.GetEntry(2))->GetVolume(), 0);
  EXPECT_EQ(fresh.Get("file:///m/a.mp3")->typeText, "Alpha");
  EXPECT_EQ(fresh.Get("file:///m/a.mp3")->thirdValue, 1000);
  EXPECT_EQ(fresh.Get("file:///m/untitled.mp3")->thirdValuePriority, 0);
  EXPECT_EQ(read.GetStoredURL(), CStr(("file://" + path).c_str()));
  EXPECT_EQ(read.GetName(), "Best of");
}

// One entry as written and as read back: its kind, URL, volume or folder
// flags, and title.
std::string Describe(const CPlayListEntry& entry) {
  if (entry.IsFolder()) {
    const auto& folder = static_cast<const CPlayListFolderEntry&>(entry);
    return std::string("folder ") + entry.GetURL() + (folder.IsExpandPending() ? " pending" : "") +
           (folder.IsExpandRecursive() ? " recursive" : "");
  }
  const auto& file = static_cast<const CPlayListFileEntry&>(entry);
  const FileInfoRecord* info = file.GetFileInfo();
  return std::string("file ") + entry.GetURL() + " " + std::to_string(file.GetVolume()) +
         (info && info->typeText ? " '" + std::string(*info->typeText) + "'" : "");
}

// Every kind of entry a list can hold, also one whose URL is empty (a
// record of no text): the file the writer makes is one its own reader
// takes, entry for entry, and only an entry without a URL is left out.
TEST_F(PlayListFileTest, EveryEntryAListCanHoldIsReadBackAsWritten) {
  CFileSystem disk;
  const std::string longUrl = "file:///m/" + std::string(70000, 'x') + ".mp3";
  files.UpdateFileInfo("file:///m/titled.mp3", "A \xc3\xa9 title", 10, 0, 0, 1000, 20);
  struct Row {
    const char* behaviour;
    bool folder;
    std::string url;
    INT volume = 100;
    bool pending = false;
    bool recursive = false;
  };
  const Row rows[] = {
      {"a titled file", false, "file:///m/titled.mp3", 30},
      {"a silent file", false, "file:///m/quiet.mp3", 0},
      {"a network URL", false, "http://host/a%20b.mp3?x=1"},
      {"blanks and UTF-8", false, "file:///m/D\xc3\xa9j\xc3\xa0 vu.ogg"},
      {"a URL longer than one read step", false, longUrl},
      {"a file without a URL", false, ""},
      {"a folder", true, "file:///m/folder"},
      {"a folder to expand", true, "file:///m/pending", 100, true},
      {"a folder to expand with its subfolders", true, "file:///m/deep", 100, true, true},
      {"a playlist shown as a folder", true, "playlist:///m/list.m3u"},
      {"a folder without a URL", true, ""},
  };
  CPlayList source;
  std::vector<std::string> expected;
  for (const Row& row : rows) {
    CPlayListEntry* entry = nullptr;
    if (row.folder) {
      auto* folder = new CPlayListFolderEntry(folders.Get(row.url.c_str()));
      folder->SetExpandPending(row.pending);
      folder->SetExpandRecursive(row.recursive);
      entry = folder;
    } else {
      entry = new CPlayListFileEntry(files.Get(row.url.c_str()), row.volume);
    }
    source.Insert(entry, -1);
    if (!row.url.empty()) expected.push_back(Describe(*entry));
  }
  source.Insert(new CPlayListFileEntry(nullptr, 100), -1);  // no record at all
  source.Renumber();
  const std::string path = twltest::MakeTempDir("kinds") + "/kinds.p4u";
  ASSERT_EQ(Outcome([&] { source.Save(disk, path.c_str(), files); }), "ok");

  CFileInfoDataBase fresh;
  CPlayList read;
  ASSERT_EQ(Outcome([&] { read.Load(disk, path.c_str(), fresh, folders); }), "ok");
  std::vector<std::string> got;
  for (INT i = 0; i < read.GetCount(); ++i) got.push_back(Describe(*read.GetEntry(i)));
  EXPECT_EQ(got, expected);
}

// Saves a playlist of some 30 KiB to `path` while the process may not
// write more than 4 KiB into any file: what the save ends with.
std::string SaveBeyondFourKiB(const std::string& path) {
  CFileSystem disk;
  const rlimit limit{4096, 4096};
  setrlimit(RLIMIT_FSIZE, &limit);
  CFileInfoDataBase files;
  CPlayList big;
  for (int i = 0; i < 500; ++i) {
    const std::string url = "file:///music/a rather long folder name/track " + std::to_string(i) + ".mp3";
    big.Insert(new CPlayListFileEntry(files.Get(url.c_str()), 100), -1);
  }
  big.Renumber();
  return Outcome([&] { big.Save(disk, path.c_str(), files); });
}

// The old file stays whole when writing the new one fails.
TWLTEST_CHILD(SaveBeyondTheFileSizeLimit) {
  signal(SIGXFSZ, SIG_IGN);
  return SaveBeyondFourKiB(args.at(0)) == "ok" ? 2 : 0;
}

TEST_F(PlayListFileTest, AFailedSaveKeepsTheOldFile) {
  const std::string dir = twltest::MakeTempDir("save");
  const std::string path = dir + "/LastPlayList.p4u";
  CPlayList old;
  old.Insert(new CPlayListFileEntry(files.Get("file:///m/kept.mp3"), 100), -1);
  old.Renumber();
  CFileSystem disk;
  old.Save(disk, path.c_str(), files);
  const std::string before = twltest::ReadFile(path);

  const int status = twltest::WaitChild(twltest::SpawnChild("SaveBeyondTheFileSizeLimit", {path}));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the save reported its failure";
  EXPECT_EQ(twltest::ReadFile(path), before);
  int leftovers = 0;
  for (const auto& item : std::filesystem::directory_iterator(dir)) leftovers += item.path().filename() != "LastPlayList.p4u";
  EXPECT_EQ(leftovers, 0) << "the temporary file is removed";
}

// A save killed midway, here by the file size limit's signal while it
// writes: its temporary stays beside the playlist. The programs ignore
// that signal, so the child takes its default back to be killed by it.
TWLTEST_CHILD(SaveKilledMidway) {
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  std::signal(SIGXFSZ, SIG_DFL);
  SaveBeyondFourKiB(args.at(0));
  return 2;  // not killed
}

// Only the saved playlist's own numbered temporaries are stale.
TEST_F(PlayListFileTest, ASaveRemovesTheTemporariesOfKilledSaves) {
  CFileSystem disk;
  const std::string dir = twltest::MakeTempDir("killed");
  const std::string path = dir + "/LastPlayList.p4u";
  for (int kill = 0; kill < 3; ++kill) {
    const int status = twltest::WaitChild(twltest::SpawnChild("SaveKilledMidway", {path}));
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
  }
  ASSERT_TRUE(std::filesystem::exists(path + ".0.tmp"));
  twltest::WriteFile(path + ".17.tmp", "left by an older save");
  const char* const kept[] = {"LastPlayList.p4u.x.tmp", "LastPlayList.p4u.1.tmp.old", "Other.p4u.0.tmp",
                              "LastPlayList.p4u.tmp"};
  for (const char* name : kept) twltest::WriteFile(dir + "/" + name, "not ours");

  CPlayList list;
  list.Insert(new CPlayListFileEntry(files.Get("file:///m/kept.mp3"), 100), -1);
  list.Renumber();
  ASSERT_EQ(Outcome([&] { list.Save(disk, path.c_str(), files); }), "ok");
  std::set<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(dir)) names.insert(item.path().filename());
  std::set<std::string> expected(std::begin(kept), std::end(kept));
  expected.insert("LastPlayList.p4u");
  EXPECT_EQ(names, expected);
  EXPECT_EQ(Python("parse " + Quote(path)).substr(0, 21), "1 file:///m/kept.mp3 ");
}

// A save of what the file holds already leaves the file as it is (no new
// file put in its place, no temporary left); any change is saved.
TEST_F(PlayListFileTest, ASaveOfWhatTheFileHoldsLeavesItAlone) {
  CFileSystem disk;
  const std::string dir = twltest::MakeTempDir("same");
  const std::string path = dir + "/LastPlayList.p4u";
  CPlayList list;
  list.Insert(new CPlayListFileEntry(files.Get("file:///m/kept.mp3"), 100), -1);
  list.Renumber();
  ASSERT_EQ(Outcome([&] { list.Save(disk, path.c_str(), files); }), "ok");
  const ino_t first = InodeAt(path);
  const std::string bytes = twltest::ReadFile(path);

  ASSERT_EQ(Outcome([&] { list.Save(disk, path.c_str(), files); }), "ok");
  EXPECT_EQ(InodeAt(path), first) << "an unchanged playlist is not saved again";
  EXPECT_EQ(twltest::ReadFile(path), bytes);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "no temporary is left";

  list.Insert(new CPlayListFileEntry(files.Get("file:///m/added.mp3"), 100), -1);
  list.Renumber();
  ASSERT_EQ(Outcome([&] { list.Save(disk, path.c_str(), files); }), "ok");
  EXPECT_NE(InodeAt(path), first) << "a changed playlist is saved";
  EXPECT_EQ(Python("parse " + Quote(path)).substr(0, 2), "2 ");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "no temporary is left";
}

// The comparison that keeps an unchanged file reads every byte: a list of
// several reading chunks saved as it stands is left alone, and one of the
// same length that differs only in its last entry takes its place.
TEST_F(PlayListFileTest, ASaveComparesEveryByteOfALongList) {
  CFileSystem disk;
  const std::string dir = twltest::MakeTempDir("long");
  const std::string path = dir + "/long.p4u";
  auto listEndingIn = [this](char last, CPlayList& list) {
    for (int i = 0; i < 3000; ++i) {
      std::string url = "file:///music/a-folder-with-a-long-name/track-" + std::to_string(i) + ".mp3";
      if (i == 2999) url[url.size() - 5] = last;
      list.Insert(new CPlayListFileEntry(files.Get(url.c_str()), 100), -1);
    }
    list.Renumber();
  };
  CPlayList first, second;
  listEndingIn('9', first);
  listEndingIn('8', second);
  ASSERT_EQ(Outcome([&] { first.Save(disk, path.c_str(), files); }), "ok");
  const ino_t saved = InodeAt(path);
  const std::string bytes = twltest::ReadFile(path);
  ASSERT_GT(bytes.size(), 3u * 64 * 1024) << "the list spans several reading chunks";

  ASSERT_EQ(Outcome([&] { first.Save(disk, path.c_str(), files); }), "ok");
  EXPECT_EQ(InodeAt(path), saved) << "an unchanged list is not saved again";

  ASSERT_EQ(Outcome([&] { second.Save(disk, path.c_str(), files); }), "ok");
  const std::string changed = twltest::ReadFile(path);
  EXPECT_NE(InodeAt(path), saved) << "a change in the last entry is saved";
  EXPECT_EQ(changed.size(), bytes.size());
  EXPECT_NE(changed, bytes);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "no temporary is left";
}

// Saving into an existing file: through a symbolic link the file it names
// is updated and the link stays; the file keeps its permissions.
TEST_F(PlayListFileTest, ASaveUpdatesTheFileALinkNamesAndKeepsItsMode) {
  const std::string dir = twltest::MakeTempDir("linked");
  std::filesystem::create_directory(dir + "/lists");
  const std::string real = dir + "/lists/real.p4u";
  const std::string link = dir + "/link.p4u";
  CPlayList old;
  CFileSystem disk;
  old.Save(disk, real.c_str(), files);
  ASSERT_EQ(chmod(real.c_str(), 0640), 0);
  std::filesystem::create_symlink("lists/real.p4u", link);

  CPlayList list;
  list.Insert(new CPlayListFileEntry(files.Get("file:///m/new.mp3"), 100), -1);
  list.Renumber();
  ASSERT_EQ(Outcome([&] { list.Save(disk, link.c_str(), files); }), "ok");
  EXPECT_TRUE(std::filesystem::is_symlink(link)) << "the link stays a link";
  EXPECT_EQ(std::filesystem::read_symlink(link), "lists/real.p4u");
  EXPECT_EQ(Python("parse " + Quote(real)).substr(0, 20), "1 file:///m/new.mp3 ") << "the named file is updated";
  struct stat info {};
  ASSERT_EQ(stat(real.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(Python("location " + Quote(real)), "file://" + link + "\n") << "the location is the path saved to";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir + "/lists"), {}), 1) << "no temporary is left";
}

// Through a link to a file not made yet the save makes that file and the
// link stays; a link into a missing folder is refused and stays as it was.
TEST_F(PlayListFileTest, ASaveThroughALinkToNothingMakesItsFile) {
  CFileSystem disk;
  const std::string dir = twltest::MakeTempDir("dangling");
  std::filesystem::create_directory(dir + "/lists");
  CPlayList list;
  list.Insert(new CPlayListFileEntry(files.Get("file:///m/new.mp3"), 100), -1);
  list.Renumber();
  const struct {
    const char* what;
    const char* pointsAt;  // relative to the link's folder
    bool saved;
  } cases[] = {
      {"a file not made yet", "lists/real.p4u", true},
      {"a file in a folder that is not there", "missing/real.p4u", false},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string link = dir + "/link" + std::to_string(index++) + ".p4u";
    std::filesystem::create_symlink(c.pointsAt, link);
    EXPECT_EQ(Outcome([&] { list.Save(disk, link.c_str(), files); }) == "ok", c.saved);
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << "the link stays a link";
    EXPECT_EQ(std::filesystem::read_symlink(link), c.pointsAt);
    const std::string real = dir + "/" + c.pointsAt;
    EXPECT_EQ(std::filesystem::exists(real), c.saved);
    if (c.saved) {
      EXPECT_EQ(Python("parse " + Quote(real)).substr(0, 20), "1 file:///m/new.mp3 ");
      EXPECT_EQ(Python("location " + Quote(real)), "file://" + link + "\n");
    }
  }
  std::set<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(dir)) names.insert(item.path().filename());
  EXPECT_EQ(names, (std::set<std::string>{"link0.p4u", "link1.p4u", "lists"})) << "no temporary is left";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir + "/lists"), {}), 1);
}

// A save that stops within the file size limit and stays there, as a save
// still writing when another begins: it holds its temporary meanwhile.
TWLTEST_CHILD(SaveStuckMidway) {
  struct sigaction stay {};
  stay.sa_handler = [](int) {
    for (;;) pause();
  };
  sigaction(SIGXFSZ, &stay, nullptr);
  SaveBeyondFourKiB(args.at(0));
  return 2;
}

// Saves of one playlist at the same time, in other processes: each has a
// temporary of its own, none takes away another's, and all succeed.
TWLTEST_CHILD(SaveRepeatedly) {
  CFileSystem disk;
  CFileInfoDataBase files;
  CPlayList list;
  list.Insert(new CPlayListFileEntry(files.Get(("file:///m/" + args.at(1) + ".mp3").c_str()), 100), -1);
  list.Renumber();
  for (int round = 0; round < 200; ++round)
    if (Outcome([&] { list.Save(disk, args.at(0).c_str(), files); }) != "ok") return 1;
  return 0;
}

// A child process killed when the test ends, however it ends.
class KilledAtEnd {
 public:
  explicit KilledAtEnd(pid_t pid) : m_Pid(pid) {}
  ~KilledAtEnd() { Kill(); }
  KilledAtEnd(const KilledAtEnd&) = delete;
  KilledAtEnd& operator=(const KilledAtEnd&) = delete;
  void Kill() {
    if (m_Pid <= 0) return;
    kill(m_Pid, SIGKILL);
    twltest::WaitChild(m_Pid);
    m_Pid = 0;
  }

 private:
  pid_t m_Pid;
};

// The size of a file, 0 when there is none.
uintmax_t SizeOf(const std::string& path) {
  std::error_code missing;
  const uintmax_t size = std::filesystem::file_size(path, missing);
  return missing ? 0 : size;
}

TEST_F(PlayListFileTest, SavesAtTheSameTimeKeepEachOthersTemporaries) {
  const std::string dir = twltest::MakeTempDir("together");
  const std::string path = dir + "/LastPlayList.p4u";
  KilledAtEnd stuck(twltest::SpawnChild("SaveStuckMidway", {path}));
  // Its temporary reaches the limit and stays.
  const std::string held = path + ".0.tmp";
  twltest::PollUntil([&] { return SizeOf(held) == 4096; }, std::chrono::seconds(20));
  ASSERT_EQ(SizeOf(held), 4096u);

  CPlayList list;
  list.Insert(new CPlayListFileEntry(files.Get("file:///m/kept.mp3"), 100), -1);
  list.Renumber();
  CFileSystem disk;
  EXPECT_EQ(Outcome([&] { list.Save(disk, path.c_str(), files); }), "ok");
  EXPECT_EQ(Python("parse " + Quote(path)).substr(0, 21), "1 file:///m/kept.mp3 ");
  EXPECT_EQ(SizeOf(held), 4096u) << "the running save's temporary stays";

  // Two processes saving over and over, beside the stuck one.
  const pid_t first = twltest::SpawnChild("SaveRepeatedly", {path, "first"});
  const pid_t second = twltest::SpawnChild("SaveRepeatedly", {path, "second"});
  for (pid_t saver : {first, second}) {
    const int status = twltest::WaitChild(saver);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  EXPECT_TRUE(std::filesystem::exists(held));

  // Once it ends, its temporary is a killed save's, removed by the next.
  stuck.Kill();
  EXPECT_EQ(Outcome([&] { list.Save(disk, path.c_str(), files); }), "ok");
  std::set<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(dir)) names.insert(item.path().filename());
  EXPECT_EQ(names, std::set<std::string>{"LastPlayList.p4u"});
}

// A relative path is stored as the absolute location it names.
TEST_F(PlayListFileTest, ARelativePathIsStoredAsItsAbsoluteLocation) {
  const std::string dir = twltest::MakeTempDir("relative");
  std::filesystem::create_directory(dir + "/lists");
  ASSERT_TRUE(SetCurrentDirectoryA(dir.c_str()));
  CPlayList list;
  CFileSystem disk;
  ASSERT_EQ(Outcome([&] { list.Save(disk, "lists/real.p4u", files); }), "ok");
  const std::string absolute = "file://" + dir + "/lists/real.p4u";
  EXPECT_EQ(Python("location " + Quote(dir + "/lists/real.p4u")), absolute + "\n");
  EXPECT_EQ(list.GetURL(), CStr(absolute.c_str()));
  CPlayList read;
  ASSERT_EQ(Outcome([&] { read.Load(disk, "lists/real.p4u", files, folders); }), "ok");
  EXPECT_EQ(read.GetStoredURL(), CStr(absolute.c_str()));
}

// A list named relative to the current folder is read from there, and its
// relative lines are the files beside it, whichever reader takes it.
TEST_F(PlayListFileTest, AListNamedRelativeToTheCurrentFolderFindsItsLinesBesideIt) {
  CFileSystem disk;
  const std::string dir = std::filesystem::canonical(twltest::MakeTempDir("current")).string();
  std::filesystem::create_directory(dir + "/lists");
  twltest::WriteFile(dir + "/lists/l.m3u", "a.wav\r\n../b.wav\r\n/abs/c.wav\r\n");
  twltest::WriteFile(dir + "/lists/l.pls", "[playlist]\r\nNumberOfEntries=2\r\nFile1=a.wav\r\nFile2=/abs/c.wav\r\n");
  ASSERT_TRUE(SetCurrentDirectoryA(dir.c_str()));
  const struct {
    const char* why;
    std::function<void(CPlayList&, CFileInfoDataBase&, CFolderInfoDataBase&)> load;
    const char* location;
    std::vector<std::string> urls;  // "@" stands for the folder
  } cases[] = {
      {"M3U",
       [&](CPlayList& l, CFileInfoDataBase& f, CFolderInfoDataBase& d) { l.LoadM3U(disk, "lists/l.m3u", f, d); },
       "/lists/l.m3u",
       {"file://@/lists/a.wav", "file://@/lists/../b.wav", "file:///abs/c.wav"}},
      {"PLS",
       [&](CPlayList& l, CFileInfoDataBase& f, CFolderInfoDataBase& d) { l.LoadPLS(disk, "./lists/l.pls", f, d); },
       "/lists/l.pls",
       {"file://@/lists/a.wav", "file:///abs/c.wav"}},
      {"by its extension",
       [&](CPlayList& l, CFileInfoDataBase& f, CFolderInfoDataBase& d) { l.LoadAny(disk, "lists/x/../l.m3u", f, d); },
       "/lists/l.m3u",
       {"file://@/lists/a.wav", "file://@/lists/../b.wav", "file:///abs/c.wav"}},
  };
  for (const auto& c : cases) {
    CPlayList read;
    ASSERT_EQ(Outcome([&] { c.load(read, files, folders); }), "ok") << c.why;
    std::vector<std::string> urls;
    for (INT i = 0; i < read.GetCount(); ++i) urls.push_back(read.GetEntry(i)->GetURL());
    std::vector<std::string> expected;
    for (std::string url : c.urls) {
      if (const size_t at = url.find('@'); at != std::string::npos) url.replace(at, 1, dir);
      expected.push_back(url);
    }
    EXPECT_EQ(urls, expected) << c.why;
    EXPECT_EQ(std::string(read.GetURL().c_str()).find(dir + c.location), 0u) << c.why << ": " << read.GetURL().c_str();
  }
}

}  // namespace
