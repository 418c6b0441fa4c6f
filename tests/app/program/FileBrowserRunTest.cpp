// `twl` headless with the file browser shown (Alt+F) over a desktop folder:
// a right click on a file row shows the providers' context menu, TestEnum's
// items among it; rows and tree folders dragged to the PlayList Manager
// arrive there as copies where they are dropped, and nothing moves in the
// browser.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "FreshRegistryCase.h"
#include "PlayListManagerView.h"
#include "ProgramFolder.h"
#include "WindowReviewer.h"
#include "foundation/appcore/WindowRect.h"
#include "support/BuildFolders.h"
#include "support/Polls.h"
#include "support/SoundFiles.h"
#include "support/TestPaths.h"

namespace {

using programtest::Contains;
using programtest::ManagerFileNames;
using programtest::ManagerReviewer;
using programtest::ManagerView;
using programtest::ReadText;
using programtest::RunningProgram;
using programtest::WindowReviewer;

constexpr int kTreeId = 31;
constexpr int kListId = 32;
constexpr int kFilterComboId = 36;

// A row of a list view or an item of a tree view in a window's snapshot
// text, where the screen shows it.
struct ShownRow {
  int x = 0, y = 0, width = 0, height = 0;
  std::string flags;
  std::string text;
  POINT Centre() const { return {x + width / 2, y + height / 2}; }
  bool IsSelected() const { return flags.find('s') != std::string::npos; }
};

// The indented lines below the line of the window's child with the id.
std::vector<std::string> ChildLinesOf(const std::string& snapshot, int id) {
  std::vector<std::string> lines;
  std::istringstream in(snapshot);
  bool inChild = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("child ", 0) == 0) {
      std::istringstream words(line.substr(6));
      int child = 0;
      words >> child;
      inChild = child == id;
    } else if (inChild && line.rfind("  ", 0) == 0) {
      lines.push_back(line);
    }
  }
  return lines;
}

// The rows ("  row INDEX X Y W H FLAGS INDENT IMAGE\tTEXT") or items
// ("  item DEPTH X Y W H FLAGS TEXT") of the window's child with the id.
std::vector<ShownRow> ChildRowsOf(const std::string& snapshot, int id) {
  std::vector<ShownRow> rows;
  for (const std::string& line : ChildLinesOf(snapshot, id)) {
    const bool isRow = line.rfind("  row ", 0) == 0;
    if (!(isRow || line.rfind("  item ", 0) == 0)) continue;
    std::istringstream words(line.substr(isRow ? 6 : 7));
    ShownRow row;
    int index = 0;
    words >> index >> row.x >> row.y >> row.width >> row.height >> row.flags;
    if (isRow) {
      const size_t tab = line.find('\t');
      row.text = tab == std::string::npos ? "" : line.substr(tab + 1);
    } else {
      std::getline(words >> std::ws, row.text);
    }
    rows.push_back(row);
  }
  return rows;
}

// The last row showing the text: a playlist file is listed as a folder
// too, and files come after folders.
std::optional<ShownRow> FindLastRow(const std::vector<ShownRow>& rows, const std::string& text) {
  for (auto row = rows.rbegin(); row != rows.rend(); ++row)
    if (row->text == text) return *row;
  return std::nullopt;
}

// The centre of the window's child with the id; {-1, -1} when not shown.
POINT ChildCentre(const std::string& snapshot, int id) {
  std::istringstream in(snapshot);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("child ", 0) != 0) continue;
    std::istringstream words(line.substr(6));
    int child = 0, x = 0, y = 0, width = 0, height = 0;
    std::string kind;
    words >> child >> kind >> x >> y >> width >> height;
    if (child == id) return {x + width / 2, y + height / 2};
  }
  return {-1, -1};
}

// The flags and the text of the window's child with the id ("" when not
// shown).
std::pair<std::string, std::string> ChildFlagsAndText(const std::string& snapshot, int id) {
  std::istringstream in(snapshot);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("child ", 0) != 0) continue;
    std::istringstream words(line.substr(6));
    int child = 0, x = 0, y = 0, width = 0, height = 0;
    std::string kind, flags;
    words >> child >> kind;
    // A class name may hold blanks: the numbers come after it.
    while (words && !(words >> x)) {
      words.clear();
      std::string more;
      words >> more;
    }
    words >> y >> width >> height >> flags;
    if (child != id) continue;
    std::string text;
    std::getline(words, text);
    return {flags, text.empty() ? text : text.substr(1)};
  }
  return {};
}

std::string ChildFlags(const std::string& snapshot, int id) { return ChildFlagsAndText(snapshot, id).first; }
std::string ChildText(const std::string& snapshot, int id) { return ChildFlagsAndText(snapshot, id).second; }

std::vector<std::string> TextsOf(const std::vector<ShownRow>& rows) {
  std::vector<std::string> texts;
  for (const ShownRow& row : rows) texts.push_back(row.text);
  return texts;
}

// The folder's listing ended and shows the file.
bool IsListed(const std::string& snapshot, const std::string& file) {
  const std::vector<ShownRow> rows = ChildRowsOf(snapshot, kListId);
  for (const ShownRow& row : rows)
    if (row.text.rfind("...loading", 0) == 0) return false;
  return FindLastRow(rows, file).has_value();
}

// The entries ("  entry INDEX FLAGS TEXT") of the window's combo box with
// the id, their texts in order.
std::vector<std::string> ComboEntriesOf(const std::string& snapshot, int id) {
  std::vector<std::string> entries;
  for (const std::string& line : ChildLinesOf(snapshot, id)) {
    if (line.rfind("  entry ", 0) != 0) continue;
    std::istringstream words(line.substr(8));
    int index = 0;
    std::string flags, text;
    words >> index >> flags;
    std::getline(words >> std::ws, text);
    entries.push_back(text);
  }
  return entries;
}

// Waits up to 30 s for a file the program writes.
bool WaitForRecord(const std::string& path) {
  return twltest::PollUntil([&] { return std::filesystem::exists(path); }, std::chrono::seconds(30));
}

// Snapshots until the browser's text satisfies the condition (input may
// still be on its way when one is taken); the last text seen.
std::string SnapBrowserUntil(WindowReviewer& reviewer, const std::function<bool(const std::string&)>& condition) {
  std::string text;
  twltest::PollUntil(
      [&] {
        reviewer.Snap();
        text = reviewer.TextOf("FileBrowser");
        return condition(text);
      },
      programtest::kSnapPatience, std::chrono::milliseconds(0));
  return text;
}

// Alt+F until the file browser shows: keys reach no window until the start
// brought the main window forward. Its snapshot text, "" when it never
// showed.
std::string ShowBrowser(WindowReviewer& reviewer) { return reviewer.ShowWithKey("alt+f", "FileBrowser"); }

std::string DragLine(POINT from, POINT to) {
  return "drag " + std::to_string(from.x) + " " + std::to_string(from.y) + " " + std::to_string(to.x) + " " +
         std::to_string(to.y);
}

// A home whose desktop, the root of the browser's tree, holds the files.
struct Home {
  std::string path = twltest::MakeTempDir("home");
  std::string desktop = path + "/Desktop";
  Home() { std::filesystem::create_directory(desktop); }
};

TEST(TwlFileBrowser, ARightClickOnAFileShowsTheProvidersMenu) {
  const std::string folder = twltest::MakeTempDir("browserrun");
  programtest::InstallProgram(folder, programtest::BuiltTwl());
  std::filesystem::copy_file(std::string(TWL_TEST_ENUM_DIR) + "/TestEnum.dll", folder + "/PlugIns/TestEnum.dll");
  const Home home;
  const std::string tool = "'" + twltest::ProgramPath("twltool") + "' playlist write ";
  ASSERT_EQ(twltest::RunCommand(tool + "'" + home.desktop + "/x.p4u' '" + home.desktop + "/a.wav'"), 0);
  const std::string shots = twltest::MakeTempDir("shots");
  const std::string fifo = folder + "/input";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  RunningProgram program(
      programtest::Start(folder, {}, {"HOME=" + home.path, "TWL_SNAPSHOT_DIR=" + shots, "TWL_INPUT=" + fifo}));
  ASSERT_TRUE(programtest::WaitForText(folder + "/Log.txt", programtest::kDone)) << ReadText(folder + "/stderr.txt");
  WindowReviewer reviewer(fifo, shots, "FileBrowser");
  ASSERT_TRUE(reviewer.IsOpen());

  ASSERT_FALSE(ShowBrowser(reviewer).empty()) << "no FileBrowser snapshot";
  const std::string text = SnapBrowserUntil(reviewer, [](const std::string& shown) { return IsListed(shown, "x.p4u"); });
  const std::vector<ShownRow> rows = ChildRowsOf(text, kListId);
  const std::optional<ShownRow> file = FindLastRow(rows, "x.p4u");
  ASSERT_TRUE(file) << text;

  reviewer.Click(file->Centre(), "rclick");
  ASSERT_TRUE(WaitForRecord(shots + "/menu-1.txt"))
      << text << ReadText(folder + "/stderr.txt") << ReadText(folder + "/Log.txt");
  // The menu's record is renamed into place whole.
  const std::string menu = ReadText(shots + "/menu-1.txt");
  EXPECT_TRUE(Contains(menu, " Test item\n")) << menu;
  EXPECT_TRUE(programtest::WaitForText(folder + "/Log.txt", "TestEnum: menu for 1 files 0 folders"))
      << ReadText(folder + "/Log.txt");

  EXPECT_EQ(program.Stop(), 0);
  const std::string errors = ReadText(folder + "/stderr.txt");
  EXPECT_FALSE(Contains(errors, "Sanitizer")) << errors;
}

// A new user's first start asks its questions with their boxes shown (the
// extension question's modal loop among them); the browser then lists the
// media files of a folder under "All supported file formats", and its
// filter list holds the players' descriptions between that and "All
// files". The questions come in their order: updates, file types, the
// introduction.
class TwlFileBrowserFirstStart : public programtest::FreshRegistryCase {};

TEST_F(TwlFileBrowserFirstStart, AfterTheQuestionsTheBrowserListsMediaFilesUnderEveryFilter) {
  const Home home;
  programtest::WriteTone(home.desktop + "/tone.wav", std::chrono::milliseconds(200));
  const programtest::ReviewedRun run = programtest::StartReviewed(
      "browserfirst", {}, {"HOME=" + home.path}, {std::string(TWL_PLUGIN_BUILD_DIR) + "/Screevo.dll"});
  programtest::KillAtExit ending(run.pid);
  WindowReviewer reviewer(run.fifo, run.shots, "FileBrowser");
  ASSERT_TRUE(reviewer.IsOpen());
  reviewer.Send("boxes show");

  // Each question answered as it shows: no update check, the file types
  // cancelled, no introduction (Escape); each answer is awaited before the
  // next, so that no input meant for one reaches another.
  std::vector<std::string> asked;
  auto shown = [&](const std::string& question) {
    if (question == "types") return reviewer.TextOf("FileExtensionDialog");
    const std::string box = reviewer.TextOf("AuxMessageBox");
    const char* caption = question == "updates" ? " Automatically check for updates?\n" : " Quick introduction?\n";
    return Contains(box, caption) ? box : std::string();
  };
  for (int round = 0; round < 200 && (asked.empty() || asked.back() != "introduction"); ++round) {
    reviewer.Snap();
    for (const char* question : {"updates", "types", "introduction"}) {
      const std::string text = shown(question);
      if (text.empty()) continue;
      asked.push_back(question);
      programtest::ShownControl button;
      if (asked.back() == "introduction")
        reviewer.Send("key escape");
      else if (asked.back() == "types" ? programtest::FindShownControl(text, 53, button)
                                       : programtest::FindShownText(text, "No, don't check for updates", button))
        reviewer.Click(button.Centre());
      for (int wait = 0; wait < 50 && !shown(question).empty(); ++wait) reviewer.Snap();
      break;
    }
  }
  EXPECT_EQ(asked, (std::vector<std::string>{"updates", "types", "introduction"}));
  ASSERT_TRUE(programtest::WaitForText(run.folder + "/Log.txt", programtest::kDone))
      << ReadText(run.folder + "/stderr.txt");

  ASSERT_FALSE(ShowBrowser(reviewer).empty()) << "no FileBrowser snapshot";
  const std::string text = SnapBrowserUntil(reviewer, [](const std::string& shown) { return IsListed(shown, "tone.wav"); });
  EXPECT_TRUE(IsListed(text, "tone.wav")) << text;
  const std::vector<std::string> filters = ComboEntriesOf(text, kFilterComboId);
  ASSERT_GE(filters.size(), 4u) << text;
  EXPECT_EQ(filters.front(), "All supported file formats");
  EXPECT_EQ(filters.back(), "All files (*.*)");
  EXPECT_EQ(programtest::Stop(run.pid), 0);
}

// The FTP folder with Netvarra: a server added through its "Add Server"
// row (name and host typed into the server's properties, the host with its
// dots, OK by the keyboard) shows in the folder at once, without Refresh.
TEST(TwlFileBrowser, AServerAddedInTheFtpFolderShowsThereAtOnce) {
  const Home home;
  const programtest::ReviewedRun run = programtest::StartReviewed(
      "ftpfolder", {}, {"HOME=" + home.path}, {std::string(TWL_PLUGIN_BUILD_DIR) + "/Netvarra.dll"});
  programtest::KillAtExit ending(run.pid);
  ASSERT_TRUE(programtest::WaitForText(run.folder + "/Log.txt", programtest::kDone))
      << ReadText(run.folder + "/stderr.txt");
  WindowReviewer reviewer(run.fifo, run.shots, "FileBrowser");
  ASSERT_FALSE(ShowBrowser(reviewer).empty()) << "no FileBrowser snapshot";

  // The FTP folder chosen in the tree, its Add Server row selected and
  // run with Enter: single steps, each awaited, so a loaded machine splits
  // no double click.
  auto row = [](const std::string& text, const std::string& name) { return FindLastRow(ChildRowsOf(text, kListId), name); };
  auto folder = [](const std::string& text) { return FindLastRow(ChildRowsOf(text, kTreeId), "FTP"); };
  std::string text;
  // The tree may still grow as the desktop's folders come in: a click that
  // landed on another folder is made again.
  twltest::PollUntil(
      [&] {
        text = SnapBrowserUntil(reviewer, [&](const std::string& shown) { return folder(shown).has_value(); });
        if (!folder(text)) return true;
        reviewer.Click(folder(text)->Centre());
        text =
            SnapBrowserUntil(reviewer, [&](const std::string& shown) { return row(shown, "Add Server").has_value(); });
        return row(text, "Add Server").has_value();
      },
      twltest::kPatience, std::chrono::milliseconds(0));
  ASSERT_TRUE(row(text, "Add Server")) << text;
  reviewer.Click(row(text, "Add Server")->Centre());
  text = SnapBrowserUntil(reviewer, [&](const std::string& shown) {
    const auto add = row(shown, "Add Server");
    return add && add->IsSelected() && ChildFlags(shown, kListId).find('f') != std::string::npos;
  });
  reviewer.Send("key enter");

  // The name field has the keyboard first; the host is the field below it.
  auto properties = [&] {
    reviewer.Snap();
    return reviewer.TextOf("Server_properties");
  };
  std::string dialog;
  twltest::PollUntil([&] { return !(dialog = properties()).empty(); }, programtest::kSnapPatience,
                     std::chrono::milliseconds(0));
  ASSERT_FALSE(dialog.empty()) << "no server properties";
  reviewer.Send("type Local");
  // Keys go where the focus is as they are typed: the click's move of it
  // is awaited first.
  reviewer.Click(ChildCentre(dialog, 3));
  twltest::PollUntil(
      [&] {
        if (ChildFlags(dialog, 3).find('f') != std::string::npos) return true;
        dialog = properties();
        return false;
      },
      programtest::kSnapPatience, std::chrono::milliseconds(0));
  reviewer.Send("type 127.0.0.1");
  twltest::PollUntil(
      [&] {
        if (ChildText(dialog, 3) == "127.0.0.1") return true;
        dialog = properties();
        return false;
      },
      programtest::kSnapPatience, std::chrono::milliseconds(0));
  EXPECT_EQ(ChildText(dialog, 3), "127.0.0.1") << dialog;
  // Tab to OK (its focus window, child 7) and press it.
  for (int attempt = 0; attempt < 10 && ChildFlags(dialog, 7).find('f') == std::string::npos; ++attempt) {
    reviewer.Send("key tab");
    dialog = properties();
  }
  reviewer.Send("key space");
  text = SnapBrowserUntil(reviewer, [&](const std::string& shown) { return row(shown, "Local").has_value(); });
  EXPECT_TRUE(row(text, "Local")) << text;
  EXPECT_EQ(programtest::Stop(run.pid), 0);
}

// The playlist holds x.wav and y.wav; the desktop p.wav and the folder
// "music" of a.wav and b.wav. The browser stands at the screen's bottom
// right above the PlayList Manager at its top left, so that the rows of
// both show.
TEST(TwlFileBrowser, RowsAndTreeFoldersDraggedToThePlayListArriveAsCopiesWhereDropped) {
  const std::string folder = twltest::MakeTempDir("browserdrag");
  programtest::InstallProgram(folder, programtest::BuiltTwl());
  programtest::InstallWavPlayer(folder);
  const Home home;
  std::filesystem::create_directory(home.desktop + "/music");
  twltest::SoxTone(home.desktop, "p.wav", "1", "440");
  for (const char* name : {"a.wav", "b.wav"}) twltest::SoxTone(home.desktop + "/music", name, "1", "440");
  const std::string media = twltest::MakeTempDir("media");
  for (const char* name : {"x.wav", "y.wav"}) twltest::SoxTone(media, name, "1", "440");
  const RECT place{400, 300, 1020, 750};
  ASSERT_TRUE(SaveWindowRect(WindowRectValueName("FileBrowser").c_str(), &place));
  const std::string shots = twltest::MakeTempDir("shots");
  const std::string fifo = folder + "/input";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  RunningProgram program(programtest::Start(folder, {"-a", media + "/x.wav", "-a", media + "/y.wav"},
                                            {"HOME=" + home.path, "TWL_SNAPSHOT_DIR=" + shots, "TWL_INPUT=" + fifo,
                                             "TWL_SOUND_SINK=null"}));
  ASSERT_TRUE(programtest::WaitForText(folder + "/Log.txt", programtest::kDone)) << ReadText(folder + "/stderr.txt");
  ManagerReviewer reviewer(fifo, shots);
  ASSERT_TRUE(reviewer.IsOpen());
  ASSERT_FALSE(programtest::ShowManager(reviewer).empty()) << "no PlayListEditor snapshot";
  const std::string opening = ShowBrowser(reviewer);
  ASSERT_FALSE(opening.empty()) << "no FileBrowser snapshot";
  // The test player's files are shown among all files, the last file type.
  // Keys go to the window focused when they are read: each waits for a
  // snapshot taken after the input before it.
  reviewer.Click(ChildCentre(opening, kFilterComboId));
  reviewer.Snap();
  reviewer.Send("key end");
  reviewer.Snap();
  reviewer.Send("key enter");
  std::string browser = SnapBrowserUntil(reviewer, [](const std::string& shown) { return IsListed(shown, "p.wav"); });
  ManagerView view = programtest::ReadManagerView(ReadText(reviewer.TextPath()));
  ASSERT_EQ(ManagerFileNames(view), (std::vector<std::string>{"x.wav", "y.wav"}));

  // A file row dropped on y.wav's row goes before it, a copy: the browser
  // keeps its rows.
  const std::vector<std::string> listed = TextsOf(ChildRowsOf(browser, kListId));
  const std::optional<ShownRow> file = FindLastRow(ChildRowsOf(browser, kListId), "p.wav");
  ASSERT_TRUE(file) << browser;
  reviewer.Send(DragLine(file->Centre(), view.Centre(1)));
  view = reviewer.SnapUntil([](const ManagerView& list) { return list.rows.size() == 3; });
  EXPECT_EQ(ManagerFileNames(view), (std::vector<std::string>{"x.wav", "p.wav", "y.wav"}));
  EXPECT_EQ(TextsOf(ChildRowsOf(reviewer.TextOf("FileBrowser"), kListId)), listed) << "nothing moves in the browser";

  // The tree's music folder dropped below the last row arrives there as a
  // folder entry.
  const std::optional<ShownRow> musicItem = FindLastRow(ChildRowsOf(browser, kTreeId), "music");
  ASSERT_TRUE(musicItem) << browser;
  POINT end = view.Centre(2);
  end.y += view.rows[2].height;
  reviewer.Send(DragLine(musicItem->Centre(), end));
  view = reviewer.SnapUntil([](const ManagerView& list) { return list.rows.size() >= 4; });
  ASSERT_GE(view.rows.size(), 4u);
  EXPECT_EQ(ManagerFileNames(view)[3], "music");
  EXPECT_EQ(view.rows[3].cells[2], "DIR");

  // Pressing the tree's folder opened it. Both its files selected (a click
  // and a Ctrl+click) and dragged by the second go before x.wav together.
  browser = SnapBrowserUntil(reviewer, [](const std::string& shown) { return IsListed(shown, "b.wav"); });
  const std::optional<ShownRow> first = FindLastRow(ChildRowsOf(browser, kListId), "a.wav");
  const std::optional<ShownRow> second = FindLastRow(ChildRowsOf(browser, kListId), "b.wav");
  ASSERT_TRUE(first && second) << browser;
  reviewer.Click(first->Centre());
  // Away from where the drag starts, or its press would be a double click.
  reviewer.Click(POINT{second->x + 8, second->Centre().y}, "click", "ctrl");
  browser = SnapBrowserUntil(reviewer, [](const std::string& shown) {
    const std::optional<ShownRow> row = FindLastRow(ChildRowsOf(shown, kListId), "b.wav");
    return row && row->IsSelected();
  });
  const std::vector<ShownRow> selected = ChildRowsOf(browser, kListId);
  EXPECT_EQ(std::count_if(selected.begin(), selected.end(), [](const ShownRow& row) { return row.IsSelected(); }), 2)
      << browser;
  EXPECT_TRUE(FindLastRow(selected, "a.wav")->IsSelected()) << browser;
  const std::vector<std::string> opened = TextsOf(ChildRowsOf(browser, kListId));
  reviewer.Send(DragLine(second->Centre(), view.Centre(0)));
  view = reviewer.SnapUntil([](const ManagerView& list) { return list.rows.size() >= 6; });
  std::vector<std::string> names = ManagerFileNames(view);
  names.resize(std::min<size_t>(names.size(), 6));  // the folder's own rows may follow
  EXPECT_EQ(names, (std::vector<std::string>{"a.wav", "b.wav", "x.wav", "p.wav", "y.wav", "music"}));
  EXPECT_EQ(TextsOf(ChildRowsOf(reviewer.TextOf("FileBrowser"), kListId)), opened) << "nothing moves in the browser";

  EXPECT_EQ(program.Stop(), 0);
  const std::string errors = ReadText(folder + "/stderr.txt");
  EXPECT_FALSE(Contains(errors, "Sanitizer")) << errors;
  std::string stored;
  twltest::RunCommand("'" + twltest::ProgramPath("twltool") + "' playlist read '" + folder + "/LastPlayList.p4u'",
                      &stored);
  const std::string music = "file://" + home.desktop + "/music";
  EXPECT_TRUE(Contains(stored, "file 100 " + music + "/a.wav\nfile 100 " + music + "/b.wav\nfile 100 file://" +
                                   media + "/x.wav\nfile 100 file://" + home.desktop + "/p.wav\nfile 100 file://" +
                                   media + "/y.wav\nfolder 0 " + music + "\n"))
      << stored;
}

}  // namespace
