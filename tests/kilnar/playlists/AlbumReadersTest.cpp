// Every kind of playlist the burner accepts, read by `kilnartool album`:
// which entries become tracks and files, and what is passed over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlaylistFixtures.h"

namespace {

using kilnartest::Quoted;
using playlistfixtures::Field;
using playlistfixtures::Kilnartool;
using playlistfixtures::MakeMedia;
using playlistfixtures::Script;

// Runs the tool on playlists of each accepted format and compares the entries that survive with
// those expected. ReadAlbum turns the tool's output into an Album: tracks keep repeats and list
// order, files hold each path text once, and size is the total as the tool printed it. The fixture
// lays out the same few media files for each test, so a list can mix entries that exist with ones
// that are missing or empty. Formats that need a binary writer are made by the Python script
// behind Script.
struct Album {
  std::string className;
  std::vector<std::string> tracks;
  std::vector<std::string> files;  // the paths, without CD names
  std::string size;
};

// `place` runs kilnartool in another current folder ("cd X && ").
Album ReadAlbum(const std::string& playlist, const std::string& place = "") {
  std::string output;
  std::string error;
  // The status must be 0 for an unreadable playlist too: that is an empty album, not an error of
  // the tool.
  EXPECT_EQ(Kilnartool("album " + Quoted(playlist), &output, &error, place), 0) << error;
  Album album;
  const auto classes = Field(output, "class");
  // A missing line becomes an empty string, so the caller's comparison fails instead of the index
  // running past an empty vector.
  album.className = classes.empty() ? "" : classes[0];
  album.tracks = Field(output, "track");
  // A file line holds the path, a tab and the CD name. Without a tab, find gives npos and the
  // whole line is kept.
  for (const std::string& file : Field(output, "file")) album.files.push_back(file.substr(0, file.find('\t')));
  const auto sizes = Field(output, "size");
  album.size = sizes.empty() ? "" : sizes[0];
  // The tool's own totals must agree with the lines it printed; this is checked for every album
  // read here.
  EXPECT_EQ(Field(output, "tracks"), std::vector<std::string>{std::to_string(album.tracks.size())});
  EXPECT_EQ(Field(output, "files"), std::vector<std::string>{std::to_string(album.files.size())});
  return album;
}

class AlbumReaders : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = twltest::MakeTempDir("music");
    // The sizes differ, so a sum tells which files were counted.
    a = MakeMedia(folder + "/a.mp3", 1000);
    b = MakeMedia(folder + "/sub/b.mp3", 2000);
    // The mixed-case extension matters: the M3U test lists this file beside the spellings ".cda"
    // and ".CDA", which give no track.
    cda = MakeMedia(folder + "/Track01.Cda", 10);
    twltest::WriteFile(folder + "/empty.mp3", "");
  }
  std::string folder;
  std::string a;
  std::string b;
  std::string cda;
};

TEST_F(AlbumReaders, M3uLinesByTheirForm) {
  const std::string list = folder + "/list.M3u";
  twltest::WriteFile(list,
                     "#EXTM3U\r\n"
                     "#EXTINF:1,a.mp3\r\n"
                     "a.mp3\r\n"                // relative, CR LF
                     "sub\\b.mp3\r\n"           // relative with a backslash
                     + a + "\r\n" +             // absolute: the first line's text again
                     "\\" + b.substr(1) + "\n"  // rooted with a backslash
                     "Track01.cda\n"
                     "Track01.CDA\n"
                     "Track01.Cda\n"            // mixed case: a file name
                     "nothing.mp3\n"
                     "empty.mp3\n"
                     "\n"
                     "sub\n");                  // no extension, a folder
  const Album album = ReadAlbum(list);
  EXPECT_EQ(album.className, "M3uPlaylist");
  // Relative names are joined to the list's folder, and a backslash stays in the path as written
  // although the file behind it is found.
  EXPECT_EQ(album.tracks, (std::vector<std::string>{folder + "/a.mp3", folder + "/sub\\b.mp3", a, "\\" + b.substr(1),
                                                    folder + "/Track01.Cda"}));
  // Each text once: the same file written differently counts twice.
  EXPECT_EQ(album.files, (std::vector<std::string>{folder + "/a.mp3", folder + "/sub\\b.mp3", "\\" + b.substr(1),
                                                   folder + "/Track01.Cda"}));
  // The size adds up the unique paths, not the tracks: a.mp3 counts once, 1000, though it is two
  // tracks, while b.mp3 counts twice, 2000 + 2000, as its two spellings are two texts. With the 10
  // of the .Cda file that is 5010.
  EXPECT_EQ(album.size, std::to_string(1000 + 2000 + 2000 + 10));
}

TEST_F(AlbumReaders, PlsValuesAbsoluteOrRelative) {
  const std::string list = folder + "/list.pls";
  // The section and key names vary in case and are still recognised. The drive path and the empty
  // file give no track, so two of the four entries remain.
  twltest::WriteFile(list, "[Playlist]\r\nFile1=a.mp3\r\nfile2=" + b + "\r\nFile3=C:\\x.mp3\r\nFile4=empty.mp3\r\n"
                           "Title1=ignored\r\nNUMBEROFENTRIES=4\r\nVersion=2\r\n");
  const Album album = ReadAlbum(list);
  EXPECT_EQ(album.className, "PlsPlaylist");
  EXPECT_EQ(album.tracks, (std::vector<std::string>{folder + "/a.mp3", b}));
}

// Other programs list files as "file:" URLs, their paths %XX-escaped; the
// player plays such lines, so each is the track of the file it names. A
// URL of another scheme names no file to burn.
TEST_F(AlbumReaders, FileUrlLinesAreTheFilesTheyName) {
  const std::string spaced = MakeMedia(folder + "/c d\xC3\xBC.mp3", 3000);
  // The scheme is tried in both cases, and so are the hex digits: "%c3%BC" are the two UTF-8 bytes
  // of "ü". The last two lines must yield nothing.
  const std::vector<std::string> lines = {"file://" + a, "FILE://" + b, "file://" + folder + "/c%20d%c3%BC.mp3",
                                          "file://" + folder + "/nothing.mp3", "http://host/x.mp3"};
  std::string m3u = "#EXTM3U\n";
  std::string pls = "[playlist]\n";
  for (size_t i = 0; i < lines.size(); ++i) {
    m3u += lines[i] + "\n";
    pls += "File" + std::to_string(i + 1) + "=" + lines[i] + "\n";
  }
  pls += "NumberOfEntries=" + std::to_string(lines.size()) + "\n";
  // The texts are held by reference, so they must be complete before the loop below writes them
  // out.
  const struct {
    const char* name;
    const std::string& text;
  } lists[] = {{"/list.m3u", m3u}, {"/list.pls", pls}};
  for (const auto& list : lists) {
    twltest::WriteFile(folder + list.name, list.text);
    const Album album = ReadAlbum(folder + list.name);
    EXPECT_EQ(album.tracks, (std::vector<std::string>{a, b, spaced})) << list.name;
    EXPECT_EQ(album.size, std::to_string(1000 + 2000 + 3000)) << list.name;
  }
}

TEST_F(AlbumReaders, PlsWithoutNumberOfEntriesIsEmpty) {
  const std::string list = folder + "/list.pls";
  // File1 names a file that exists, so only the missing count can make this album empty.
  twltest::WriteFile(list, "[playlist]\r\nFile1=a.mp3\r\nVersion=2\r\n");
  EXPECT_TRUE(ReadAlbum(list).tracks.empty());
}

// On Linux the value "d:/a.mp3" is a path relative to the current folder.
TEST_F(AlbumReaders, AsxTakesTheSourceAfterAnAudioMediaType) {
  // All three files exist under a folder really named "d:", so an entry left out is left out by
  // the format's rules and not because its file is missing.
  MakeMedia(folder + "/d:/early.mp3");
  MakeMedia(folder + "/d:/a.mp3");
  MakeMedia(folder + "/d:/late.mp3");
  const std::string list = folder + "/list.ASX";
  twltest::WriteFile(list,
                     "<ASX version = \"3.0\">\r\n"
                     "  <Param Name = \"SourceURL\" Value = \"d:/early.mp3\" />\r\n"  // before a MediaType
                     "  <Param Name = \"MediaType\" Value = \"audio\" />\r\n"
                     "  <Param Name = \"Comment\" Value = \"x\" />\r\n"
                     "  <Param Name = \"SourceURL\" Value = \"d:/a.mp3\" />\r\n"
                     "  <Param Name = \"MediaType\" Value = \"audio\" />\r\n"
                     "  <Param Name = \"SourceURL\" Value = \"no colon\" />\r\n"
                     "  <Param Name = \"SourceURL\" Value = \"d:/late.mp3\" />\r\n"  // the flag was used
                     "</ASX>\r\n");
  // The values are relative paths, so the tool has to run inside the folder that holds "d:". The
  // track then keeps the value as written, not joined to the list's folder.
  const Album album = ReadAlbum(list, "cd " + Quoted(folder) + " && ");
  EXPECT_EQ(album.className, "AsxPlaylist");
  EXPECT_EQ(album.tracks, std::vector<std::string>{"d:/a.mp3"});
}

TEST_F(AlbumReaders, McdArchivesFromThePythonWriter) {
  // "{}" stands for the archive's path, which is known only inside the loop. Each command must
  // contain it: otherwise find gives npos and replace throws.
  const struct {
    const char* behaviour;
    std::string command;
    size_t tracks;
  } cases[] = {
      {"two paths", "mcd {} " + Quoted(a) + " " + Quoted(b) + " /m/missing.mp3", 2},
      {"strings stored as UTF-16", "mcd-wide {} " + Quoted(a), 1},
      {"another class: empty", "mcd-unknown {}", 0},
      {"16 documents nested: read", "mcd-nested {} 16", 0},
      {"40 documents nested: empty", "mcd-nested {} 40", 0},
  };
  int number = 0;
  for (const auto& c : cases) {
    const std::string list = folder + "/list" + std::to_string(++number) + ".MCD";
    std::string command = c.command;
    command.replace(command.find("{}"), 2, Quoted(list));
    Script(command);
    const Album album = ReadAlbum(list);
    EXPECT_EQ(album.className, "McdPlaylist") << c.behaviour;
    EXPECT_EQ(album.tracks.size(), c.tracks) << c.behaviour;
  }
  const std::string cut = folder + "/cut.mcd";
  Script("mcd " + Quoted(cut) + " " + Quoted(a) + " " + Quoted(b));
  const std::string bytes = twltest::ReadFile(cut);
  // Both paths name real files and only the last three bytes are gone. A damaged archive is given
  // up whole; the entries before the cut are not kept.
  twltest::WriteFile(cut, bytes.substr(0, bytes.size() - 3));
  EXPECT_TRUE(ReadAlbum(cut).tracks.empty()) << "a cut archive";
}

TEST_F(AlbumReaders, P4uFileEntriesOnlyEachFileOnce) {
  const std::string list = folder + "/list.p4u";
  // Of eight entries, four become tracks: the folder, the empty file, the missing file and the
  // http URL are dropped.
  Script("native " + Quoted(list) + " " + Quoted(list) + " f:100:" + Quoted("file://" + a) + " d:1:" + Quoted(folder) +
         " f:50:" + Quoted(a) + " f:100:" + Quoted("FILE://" + a) + " f:100:" + Quoted(folder + "/empty.mp3") +
         " f:100:" + Quoted(folder + "/missing.mp3") + " f:100:http://host/a.mp3 f:100:" + Quoted(b));
  const Album album = ReadAlbum(list);
  EXPECT_EQ(album.className, "P4uPlaylist");
  EXPECT_EQ(album.tracks, (std::vector<std::string>{a, a, a, b}));
  // The two URL forms are reduced to the plain path before paths are compared, so the three
  // entries of the first file make one file here.
  EXPECT_EQ(album.files, (std::vector<std::string>{a, b}));
  EXPECT_EQ(album.tracks.size() - album.files.size(), 2u);
}

TEST_F(AlbumReaders, UnreadableOrUnknownPlaylistsGiveEmptyAlbums) {
  // The extension alone picks the class, since none of these files exists: ".wpl" goes to
  // P4uPlaylist, and ".txt" has no class, which the tool prints as "none".
  const struct {
    const char* path;
    const char* className;
  } cases[] = {
      {"/no/such/list.m3u", "M3uPlaylist"},
      {"/no/such/list.pls", "PlsPlaylist"},
      {"/no/such/list.asx", "AsxPlaylist"},
      {"/no/such/list.mcd", "McdPlaylist"},
      {"/no/such/list.wpl", "P4uPlaylist"},
      {"/no/such/list.txt", "none"},
  };
  for (const auto& c : cases) {
    const Album album = ReadAlbum(c.path);
    EXPECT_EQ(album.className, c.className) << c.path;
    EXPECT_TRUE(album.tracks.empty()) << c.path;
  }
  const std::string notNative = folder + "/text.apl";
  // The text is the path of a real track, so the album is empty because of the file's format, not
  // for want of a file.
  twltest::WriteFile(notNative, a + "\n");
  EXPECT_TRUE(ReadAlbum(notNative).tracks.empty());
}

}  // namespace
