// `twl` headless with three tones and a folder: Alt+P shows the PlayList
// Manager, whose snapshot text holds the columns and rows; a reviewer's
// clicks, keys and typing remove a file, find one, change volumes and make
// a file current, and what is left is in LastPlayList.p4u after the exit,
// with the column widths stored.
#include <windows.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ProgramFolder.h"
#include "PlayListManagerView.h"
#include "support/Polls.h"
#include "support/SoundFiles.h"
#include "support/TestPaths.h"

namespace {

using programtest::Contains;
using programtest::ManagerFileNames;
using programtest::ManagerReviewer;
using programtest::ManagerView;
using programtest::ReadManagerView;
using programtest::ReadText;

TEST(TwlPlayListWindow, AltPShowsTheManagerWhichEditsThePlayList) {
  const std::string folder = twltest::MakeTempDir("playlistwindow");
  programtest::InstallProgram(folder, programtest::BuiltTwl());
  programtest::InstallWavPlayer(folder);
  const std::string media = twltest::MakeTempDir("media");
  std::filesystem::create_directories(media + "/dir");
  for (const char* name : {"a.wav", "b.wav", "c.wav"}) twltest::SoxTone(media, name, "2", "440");
  const std::string shots = twltest::MakeTempDir("shots");
  const std::string fifo = folder + "/input";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string log = folder + "/Log.txt";
  const pid_t pid = programtest::Start(
      folder, {"-a", media + "/a.wav", "-a", media + "/b.wav", "-a", media + "/c.wav", "-a", media + "/dir/"},
      {"TWL_SNAPSHOT_DIR=" + shots, "TWL_INPUT=" + fifo, "TWL_SOUND_SINK=wav:" + folder + "/sink.wav"});
  ASSERT_TRUE(programtest::WaitForText(log, programtest::kDone)) << ReadText(folder + "/stderr.txt");
  ManagerReviewer reviewer(fifo, shots);
  ASSERT_TRUE(reviewer.IsOpen());

  const std::string text = programtest::ShowManager(reviewer);
  ASSERT_FALSE(text.empty()) << "no PlayListEditor snapshot";
  ASSERT_TRUE(std::filesystem::exists(shots + "/PlayListEditor-" + std::to_string(reviewer.Snaps()) + ".png"));
  // The command line's files are added once the start is done.
  ManagerView view = ReadManagerView(text);
  if (view.rows.size() < 4) view = reviewer.SnapUntil([](const ManagerView& list) { return list.rows.size() == 4; });
  EXPECT_EQ(view.headers, (std::vector<std::string>{"File", "Nr", "Name", "Volume", "Length", "Full Path"})) << text;
  ASSERT_EQ(view.rows.size(), 4u) << text;
  EXPECT_EQ(view.rows[0].cells[1], "1");
  EXPECT_EQ(view.rows[0].cells[3], "100%");
  EXPECT_EQ(view.rows[0].cells[5], "file://" + media + "/a.wav");
  EXPECT_EQ(view.rows[3].cells[0], "dir");
  EXPECT_EQ((std::vector<std::string>(view.rows[3].cells.begin() + 1, view.rows[3].cells.begin() + 5)),
            (std::vector<std::string>{"-", "DIR", "-", "-"}));

  // b.wav selected and Delete pressed: two files and the folder remain.
  // Keys go where the focus is when they are typed: the click that moves
  // it to the list is awaited first.
  reviewer.Click(view.Centre(1));
  reviewer.SnapUntil([](const ManagerView& list) { return list.rows.size() > 1 && list.rows[1].flags.find('s') != std::string::npos; });
  reviewer.Send("key delete");
  view = reviewer.SnapUntil([](const ManagerView& list) { return list.rows.size() == 3; });
  EXPECT_EQ(ManagerFileNames(view), (std::vector<std::string>{"a.wav", "c.wav", "dir"})) << ReadText(folder + "/stderr.txt");

  // "C" typed into the find field and Find: c.wav's row is selected.
  ASSERT_EQ(view.findField.size(), 4u);
  reviewer.Click(ManagerView::Middle(view.findField));
  reviewer.SnapUntil([](const ManagerView& list) { return list.findFocused; });
  reviewer.Send("type C");
  ASSERT_EQ(view.controls.count(12), 1u);
  reviewer.Click(ManagerView::Middle(view.controls[12]));
  view = reviewer.SnapUntil(
      [](const ManagerView& list) { return list.rows.size() == 3 && list.rows[1].flags.find('s') != std::string::npos; });
  ASSERT_EQ(view.rows.size(), 3u);
  EXPECT_NE(view.rows[1].flags.find('s'), std::string::npos) << view.rows[1].flags;
  EXPECT_EQ(view.rows[0].flags.find('s'), std::string::npos) << view.rows[0].flags;

  // Volume clicks on a.wav: right 90%, with Ctrl left 91%.
  reviewer.Click(view.Cell(0, 3), "rclick");
  reviewer.Click(view.Cell(0, 3), "click", "ctrl");
  view = reviewer.SnapUntil([](const ManagerView& list) { return !list.rows.empty() && list.rows[0].cells[3] == "91%"; });
  EXPECT_EQ(view.rows[0].cells[3], "91%");

  // Ctrl with a double click makes c.wav current without playing it; a
  // plain double click plays it.
  reviewer.Click(view.Centre(1), "dblclick", "ctrl");
  reviewer.Snap();
  EXPECT_FALSE(Contains(ReadText(log), "playing 'file://" + media + "/c.wav'"));
  reviewer.Click(view.Centre(1), "dblclick");
  EXPECT_TRUE(programtest::WaitForText(log, "playing 'file://" + media + "/c.wav'")) << ReadText(log);

  // Save proposes Unnamed.p4u and writes the answer's file, replacing one
  // that is there without a question.
  const std::string saved = folder + "/saved.p4u";
  twltest::WriteFile(saved, "old");
  reviewer.Send("file " + saved);
  reviewer.Click(ManagerView::Middle(view.controls[106]));
  reviewer.SnapUntil([&](const ManagerView&) { return std::filesystem::exists(shots + "/dialog-1.txt"); });
  const std::string dialog = ReadText(shots + "/dialog-1.txt");
  EXPECT_TRUE(Contains(dialog, "kind save\ntitle Save PlayList\n")) << dialog;
  EXPECT_TRUE(Contains(dialog, "file Unnamed.p4u\n")) << dialog;
  EXPECT_TRUE(Contains(dialog, "defext p4u")) << dialog;
  std::string listed;
  const std::string tool = "'" + twltest::ProgramPath("twltool") + "' playlist ";
  twltest::PollUntil(
      [&] {
        listed.clear();
        twltest::RunCommand(tool + "read '" + saved + "' 2>/dev/null", &listed);
        return Contains(listed, "folder 0");
      },
      std::chrono::seconds(20), std::chrono::milliseconds(100));
  EXPECT_TRUE(Contains(listed, "file 91 file://" + media + "/a.wav\nfile 100 file://" + media +
                                   "/c.wav\nfolder 0 file://" + media + "/dir\n"))
      << listed;

  // Load replaces the rows by a written list; a damaged one shows its error
  // and leaves the playlist as it was.
  const std::string written = folder + "/written.p4u";
  ASSERT_EQ(twltest::RunCommand(tool + "write '" + written + "' '" + media + "/b.wav'"), 0);
  reviewer.Send("file " + written);
  reviewer.Click(ManagerView::Middle(view.controls[105]));
  view = reviewer.SnapUntil([](const ManagerView& list) { return list.rows.size() == 1; });
  EXPECT_EQ(ManagerFileNames(view), (std::vector<std::string>{"b.wav"}));
  const std::string damaged = folder + "/damaged.p4u";
  twltest::WriteFile(damaged, std::string(40, '\x7f'));
  reviewer.Send("file " + damaged);
  reviewer.Click(ManagerView::Middle(view.controls[105]));
  reviewer.SnapUntil([&](const ManagerView&) { return std::filesystem::exists(shots + "/dialog-3.txt"); });
  view = reviewer.SnapUntil([](const ManagerView& list) { return list.rows.size() == 1; });
  EXPECT_EQ(ManagerFileNames(view), (std::vector<std::string>{"b.wav"}));

  // The ordered shut-down stores the playlist and the column widths.
  EXPECT_EQ(programtest::Stop(pid), 0);
  const std::string errors = ReadText(folder + "/stderr.txt");
  EXPECT_FALSE(Contains(errors, "Sanitizer")) << errors;
  EXPECT_TRUE(Contains(errors, "[message box] Stream Error: The end of the stream was reached. (file path: '" + damaged +
                                   "')"))
      << errors;
  listed.clear();
  twltest::RunCommand(tool + "read '" + folder + "/LastPlayList.p4u'", &listed);
  EXPECT_TRUE(Contains(listed, "file 100 file://" + media + "/b.wav\n")) << listed;
  std::string stored;
  twltest::RunCommand("sqlite3 '" + std::string(std::getenv("TWL_REGISTRY")) +
                          "' \"select length(data) from registry where name = 'PlayListEditor_ColumnWidths'\"",
                      &stored);
  EXPECT_EQ(stored, "24\n");
}

}  // namespace
