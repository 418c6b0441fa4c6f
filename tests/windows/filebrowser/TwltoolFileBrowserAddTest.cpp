// twltool filebrowser putting music into the playlist: the path field
// following the selection, Add with its menu for folders, Enter in the
// path field and on rows, double clicks, and Add + Play with the tests'
// WAV player.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/BuildFolders.h"
#include "support/SoundFiles.h"
#include "support/TestPaths.h"
#include "support/ToolRun.h"

namespace {

// A folder of music: two tones, a tone with a comma in its name, files
// the player system would misread without their "<", a playlist and a
// subfolder of two tones.
struct MusicFolder {
  std::string path;
  std::string url;  // "file://" + path, no final "/"
};

MusicFolder MakeMusicFolder() {
  MusicFolder music;
  music.path = twltest::MakeTempDir("music");
  music.url = "file://" + music.path;
  std::filesystem::create_directory(music.path + "/sub");
  for (const char* name : {"a.wav", "b.wav", "1,2.wav"}) twltest::SoxTone(music.path, name, "1", "440");
  for (const char* name : {"c.wav", "d.wav"}) twltest::SoxTone(music.path + "/sub", name, "1", "660");
  twltest::WriteFile(music.path + "/x<", "");
  twltest::WriteFile(music.path + "/back\\", "");
  const twltest::ToolRun list =
      twltest::RunTool("twltool", "playlist write '" + music.path + "/list.p4u' '" + music.path + "/a.wav'");
  EXPECT_EQ(list.exitCode, 0) << list.err;
  return music;
}

std::vector<std::string> OutputLines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> LinesStartingWith(const std::string& out, const std::string& prefix) {
  std::vector<std::string> lines;
  for (const std::string& line : OutputLines(out))
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
  return lines;
}

// The row of the `list` line, as a number for the steps that take rows.
std::string RowNumber(const std::vector<std::string>& rows, const std::string& row) {
  const auto found = std::find(rows.begin(), rows.end(), row);
  EXPECT_NE(found, rows.end()) << row;
  return std::to_string(found - rows.begin());
}

// The file list's rows of the folder (filter entry 2, "All files", when
// no plug-ins are loaded).
std::vector<std::string> ListRows(const MusicFolder& music, const std::string& filter) {
  const twltest::ToolRun run =
      twltest::RunTool("twltool", "filebrowser 'go:" + music.url + "/' wait " + filter + " list");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  return OutputLines(run.out);
}

// A plug-ins folder with the tests' WAV player alone.
std::string WavPlayerFolder() {
  const std::string folder = twltest::MakeTempDir("wavplugins");
  std::filesystem::copy_file(std::string(TWL_WAV_PLAYER_DIR) + "/TestWavPlayer.dll", folder + "/TestWavPlayer.dll");
  return folder;
}

TEST(TwltoolFileBrowserAdding, ThePathFieldFollowsEveryChangeOfTheSelection) {
  const MusicFolder music = MakeMusicFolder();
  const std::vector<std::string> rows = ListRows(music, "filter:2");
  const std::string a = RowNumber(rows, "file a.wav"), b = RowNumber(rows, "file b.wav");
  const std::string sub = RowNumber(rows, "folder sub"), marked = RowNumber(rows, "file x<");
  const std::string back = RowNumber(rows, "file back\\");
  const twltest::ToolRun run = twltest::RunTool(
      "twltool", "filebrowser 'go:" + music.url + "/' wait filter:2 path select:" + a + " path select:" + a + "," + b +
                     " path select:" + sub + " path select:" + marked + " path select:" + back + " path select:0 path");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(LinesStartingWith(run.out, "path "),
            (std::vector<std::string>{
                "path " + music.url + "/",  // no selection: the current folder
                "path " + music.url + "/a.wav",
                "path \"" + music.url + "/a.wav\", \"" + music.url + "/b.wav\"",
                "path " + music.url + "/sub/",
                "path " + music.url + "/x<<",
                "path " + music.url + "/back\\<",
                "path " + music.url + "/",  // the up row is no item
            }))
      << run.out;
}

TEST(TwltoolFileBrowserAdding, AddAppendsTheSelectionAndEnterTheTypedPath) {
  const MusicFolder music = MakeMusicFolder();
  const std::vector<std::string> rows = ListRows(music, "filter:2");
  const std::string a = RowNumber(rows, "file a.wav"), b = RowNumber(rows, "file b.wav");
  // The typed path holds a comma and no quotes: one file, not two.
  const twltest::ToolRun run = twltest::RunTool(
      "twltool", "filebrowser 'go:" + music.url + "/' wait filter:2 'settext:" + music.url +
                     "/1,2.wav' enter playlist path select:" + a + "," + b + " add playlist info");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> lines = OutputLines(run.out);
  const std::vector<std::string> expected{
      "entry 0 file " + music.url + "/1,2.wav",
      "path " + music.url + "/1,2.wav",  // the field keeps what was typed
      "entry 0 file " + music.url + "/1,2.wav",
      "entry 1 file " + music.url + "/a.wav",
      "entry 2 file " + music.url + "/b.wav",
      "info added \"" + music.url + "/a.wav\", \"" + music.url + "/b.wav\"",
  };
  EXPECT_EQ(lines, expected) << run.err;
}

// A name typed alone into the path field is one of the shown folder's
// entries: Enter adds that file or folder, never a URL whose host is the
// name ("file://b.wav"), which could not play.
TEST(TwltoolFileBrowserAdding, NamesTypedAloneAreTheShownFoldersEntries) {
  const MusicFolder music = MakeMusicFolder();
  const twltest::ToolRun run = twltest::RunTool(
      "twltool", "filebrowser 'go:" + music.url + "/' wait filter:2 settext:b.wav enter settext:sub/c.wav enter "
                 "'settext:\"a.wav\", \"sub/../sub/d.wav\"' enter settext:sub/ enter 'settext:" + music.path +
                 "/1,2.wav' enter playlist");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(LinesStartingWith(run.out, "entry "), (std::vector<std::string>{
                                                      "entry 0 file " + music.url + "/b.wav",
                                                      "entry 1 file " + music.url + "/sub/c.wav",
                                                      "entry 2 file " + music.url + "/a.wav",
                                                      "entry 3 file " + music.url + "/sub/../sub/d.wav",
                                                      "entry 4 folder " + music.url + "/sub",
                                                      "entry 5 file " + music.url + "/1,2.wav",
                                                  }))
      << run.out;
}

TEST(TwltoolFileBrowserAdding, AFolderInThePathAsksWhetherItStaysAFolder) {
  const MusicFolder music = MakeMusicFolder();
  // The program's plug-ins: their file filters let the folder's listing
  // take the tones. Folders come before files, whatever the filter: "sub"
  // is row 1.
  const std::string plugIns = twltest::ProgramPath("PlugIns");
  const twltest::ToolRun run = twltest::RunTool(
      "twltool", "filebrowser --plugins '" + plugIns + "' 'go:" + music.url +
                     "/' wait select:1 menu:none add playlist info menu:1 add playlist menu:2 add wait playlist",
      "TWL_SOUND_SINK=null ");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> menu{"menu 1 Add selected folders with contents",
                                      "menu 2 Add folder contents without folders", "menu -",
                                      "menu 4 Help! What does this mean?"};
  const std::vector<std::string> lines = OutputLines(run.out);
  ASSERT_GE(lines.size(), 4u) << run.out;
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4), menu);
  // Dismissed: nothing added, the info line still names the folder.
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[4], "info current folder: \"" + music.url + "\"");
  // Id 1: one folder entry; id 2: a second one, replaced by its files (in
  // the order the disk lists them) once its listing ended.
  std::vector<std::string> entries = LinesStartingWith(run.out, "entry ");
  ASSERT_EQ(entries.size(), 4u) << run.out << run.err;
  EXPECT_EQ(entries[0], "entry 0 folder " + music.url + "/sub");
  EXPECT_EQ(entries[1], "entry 0 folder " + music.url + "/sub");
  for (std::string& entry : entries) entry = entry.substr(entry.find(' ', 6) + 1);
  std::sort(entries.begin() + 2, entries.end());
  EXPECT_EQ(entries[2], "file " + music.url + "/sub/c.wav");
  EXPECT_EQ(entries[3], "file " + music.url + "/sub/d.wav");
  EXPECT_EQ(LinesStartingWith(run.out, "menu ").size(), 3 * menu.size()) << "one menu per Add";
}

TEST(TwltoolFileBrowserAdding, AddAndPlayPlaysTheFirstFileItAdded) {
  const MusicFolder music = MakeMusicFolder();
  const std::string plugIns = WavPlayerFolder();
  // b.wav is in the playlist before; a.wav, the first file added, plays.
  const twltest::ToolRun run = twltest::RunTool(
      "twltool", "filebrowser --plugins '" + plugIns + "' 'go:" + music.url + "/' wait 'settext:" + music.url +
                     "/b.wav' enter 'settext:\"" + music.url + "/sub/\", \"" + music.url + "/a.wav\", \"" +
                     music.url + "/b.wav\"' menu:1 addplay playlist",
      "TWL_SOUND_SINK=null ");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("playing '" + music.url + "/a.wav'"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("playing '" + music.url + "/b.wav'"), std::string::npos) << run.err;
  EXPECT_EQ(LinesStartingWith(run.out, "entry ").size(), 4u) << run.out;

  // Only folders: added, and nothing plays.
  const twltest::ToolRun folders = twltest::RunTool(
      "twltool", "filebrowser --plugins '" + plugIns + "' 'go:" + music.url + "/' wait select:1 menu:1 addplay playlist",
      "TWL_SOUND_SINK=null ");
  ASSERT_EQ(folders.exitCode, 0) << folders.err;
  EXPECT_EQ(LinesStartingWith(folders.out, "entry "), std::vector<std::string>{"entry 0 folder " + music.url + "/sub"});
  EXPECT_EQ(folders.err.find("playing '"), std::string::npos) << folders.err;
}

TEST(TwltoolFileBrowserAdding, EnterAndDoubleClickActOnTheirRow) {
  const MusicFolder music = MakeMusicFolder();
  const std::vector<std::string> rows = ListRows(music, "filter:0");
  const std::string list = RowNumber(rows, "file list.p4u"), sub = RowNumber(rows, "folder sub");
  ASSERT_EQ(rows.front(), "up");
  const twltest::ToolRun run = twltest::RunTool(
      "twltool", "filebrowser 'go:" + music.url + "/' wait enterrow:" + list + " playlist info dblclick:" + list +
                     " playlist info enterrow:" + sub + " info enterrow:0 info");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> lines = OutputLines(run.out);
  ASSERT_EQ(lines.size(), 7u) << run.out;
  // Enter: a file entry even for a playlist; a double click: the player
  // system makes the playlist a folder entry.
  EXPECT_EQ(lines[0], "entry 0 file " + music.url + "/list.p4u");
  EXPECT_EQ(lines[1], "info added \"" + music.url + "/list.p4u\"");
  EXPECT_EQ(lines[2], "entry 0 file " + music.url + "/list.p4u");
  EXPECT_EQ(lines[3].rfind("entry 1 folder ", 0), 0u) << lines[3];
  EXPECT_NE(lines[3].find("list.p4u"), std::string::npos) << lines[3];
  EXPECT_EQ(lines[4], "info added \"" + music.url + "/list.p4u\"");
  // Enter on a folder opens it, on the up row goes back.
  EXPECT_EQ(lines[5], "info current folder: \"" + music.url + "/sub\"");
  EXPECT_EQ(lines[6], "info current folder: \"" + music.url + "\"");
}

}  // namespace
