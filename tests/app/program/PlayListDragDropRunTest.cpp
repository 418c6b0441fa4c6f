// `twl` headless with three tones: in the PlayList Manager a reviewer's
// drag moves a row and, with Ctrl, copies the row clicked before; files, a
// folder and a URL dropped on the list are inserted where they land; what
// the list shows is in LastPlayList.p4u after the exit.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PlayListManagerView.h"
#include "ProgramFolder.h"
#include "support/SoundFiles.h"
#include "support/TestPaths.h"

namespace {

using programtest::Contains;
using programtest::ManagerFileNames;
using programtest::ManagerReviewer;
using programtest::ManagerView;
using programtest::ReadText;

// Just below the last row, inside the list.
POINT BelowLastRow(const ManagerView& view) {
  POINT point = view.Centre(static_cast<int>(view.rows.size()) - 1);
  point.y += view.rows.back().height;
  return point;
}

std::string Points(POINT from, POINT to) {
  return std::to_string(from.x) + " " + std::to_string(from.y) + " " + std::to_string(to.x) + " " +
         std::to_string(to.y);
}

TEST(TwlPlayListDragDrop, RowsDraggedAndFilesDroppedChangeThePlayList) {
  const std::string folder = twltest::MakeTempDir("playlistdrag");
  programtest::InstallProgram(folder, programtest::BuiltTwl());
  programtest::InstallWavPlayer(folder);
  const std::string media = twltest::MakeTempDir("media");
  std::filesystem::create_directories(media + "/dir");
  for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav"}) twltest::SoxTone(media, name, "2", "440");
  const std::string shots = twltest::MakeTempDir("shots");
  const std::string fifo = folder + "/input";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string log = folder + "/Log.txt";
  const pid_t pid = programtest::Start(
      folder, {"-a", media + "/a.wav", "-a", media + "/b.wav", "-a", media + "/c.wav"},
      {"TWL_SNAPSHOT_DIR=" + shots, "TWL_INPUT=" + fifo, "TWL_SOUND_SINK=wav:" + folder + "/sink.wav"});
  ASSERT_TRUE(programtest::WaitForText(log, programtest::kDone)) << ReadText(folder + "/stderr.txt");
  ManagerReviewer reviewer(fifo, shots);
  ASSERT_TRUE(reviewer.IsOpen());
  const std::string text = programtest::ShowManager(reviewer);
  ASSERT_FALSE(text.empty()) << "no PlayListEditor snapshot";
  ManagerView view = reviewer.SnapUntil([](const ManagerView& list) { return list.rows.size() == 3; });
  ASSERT_EQ(view.rows.size(), 3u);

  // a.wav dragged below c.wav moves there; with Ctrl b.wav is copied.
  reviewer.Send("drag " + Points(view.Centre(0), BelowLastRow(view)));
  view = reviewer.SnapUntil([](const ManagerView& list) {
    return ManagerFileNames(list) == std::vector<std::string>{"b.wav", "c.wav", "a.wav"};
  });
  EXPECT_EQ(ManagerFileNames(view), (std::vector<std::string>{"b.wav", "c.wav", "a.wav"}));
  // The moved a.wav is still selected: a click on b.wav first selects it
  // alone (away from where the drag starts, or the press would be a double
  // click), so the Ctrl+drag copies that one row.
  const POINT name = view.Cell(0, 0);
  reviewer.Send("click " + std::to_string(name.x) + " " + std::to_string(name.y));
  view = reviewer.SnapUntil([](const ManagerView& list) {
    return list.rows.size() == 3 && list.rows[0].flags.find('s') != std::string::npos &&
           list.rows[2].flags.find('s') == std::string::npos;
  });
  ASSERT_EQ(view.rows.size(), 3u);
  EXPECT_EQ(view.rows[2].flags.find('s'), std::string::npos) << view.rows[2].flags;
  reviewer.Send("drag " + Points(view.Centre(0), BelowLastRow(view)) + " ctrl");
  view = reviewer.SnapUntil([](const ManagerView& list) { return list.rows.size() == 4; });
  EXPECT_EQ(ManagerFileNames(view), (std::vector<std::string>{"b.wav", "c.wav", "a.wav", "b.wav"}));

  // A file and a folder dropped on the second row go before it; a URL
  // dropped below the last row goes at the end.
  const POINT second = view.Centre(1);
  reviewer.Send("drop " + std::to_string(second.x) + " " + std::to_string(second.y) + " " + media + "/d.wav " + media +
                "/dir");
  view = reviewer.SnapUntil([](const ManagerView& list) { return list.rows.size() == 6; });
  ASSERT_EQ(view.rows.size(), 6u);
  EXPECT_EQ(ManagerFileNames(view), (std::vector<std::string>{"b.wav", "d.wav", "dir", "c.wav", "a.wav", "b.wav"}));
  EXPECT_EQ(view.rows[2].cells[2], "DIR");
  const POINT end = BelowLastRow(view);
  reviewer.Send("dropurl " + std::to_string(end.x) + " " + std::to_string(end.y) + " http://example.invalid/x.ogg");
  view = reviewer.SnapUntil([](const ManagerView& list) { return list.rows.size() == 7; });
  ASSERT_EQ(view.rows.size(), 7u);
  EXPECT_EQ(view.rows[6].cells[5], "http://example.invalid/x.ogg");

  EXPECT_EQ(programtest::Stop(pid), 0);
  const std::string errors = ReadText(folder + "/stderr.txt");
  EXPECT_FALSE(Contains(errors, "Sanitizer")) << errors;
  std::string listed;
  twltest::RunCommand("'" + twltest::ProgramPath("twltool") + "' playlist read '" + folder + "/LastPlayList.p4u'",
                      &listed);
  EXPECT_TRUE(Contains(listed, "file 100 file://" + media + "/b.wav\nfile 100 file://" + media +
                                   "/d.wav\nfolder 0 file://" + media + "/dir\nfile 100 file://" + media +
                                   "/c.wav\nfile 100 file://" + media + "/a.wav\nfile 100 file://" + media +
                                   "/b.wav\nfile 100 http://example.invalid/x.ogg\n"))
      << listed;
}

}  // namespace
