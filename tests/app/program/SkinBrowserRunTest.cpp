// `twl` headless with a Skins folder of a skin folder, a compiled skin
// whose aux window frame is the built-in one negated, a folder that cannot
// be listed and a text file: Alt+S shows the Skin Browser, whose rows,
// buttons and labels a reviewer reads from the snapshot text while it
// selects, compiles, activates and double-clicks, and the stored choice
// follows.
#include <windows.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramFolder.h"
#include "WindowReviewer.h"
#include "support/Polls.h"
#include "support/TestPaths.h"

namespace {

using programtest::Contains;
using programtest::ReadText;

// What the snapshot text says of the skin browser.
struct SkinBrowserView {
  struct Row {
    int x = 0, y = 0, width = 0, height = 0;
    std::string flags;
    int image = -1;
    std::vector<std::string> cells;  // name, version, path
  };
  struct Control {
    int x = 0, y = 0, width = 0, height = 0;
    std::string flags;
    std::string text;
  };
  std::vector<std::string> headers;
  std::vector<Row> rows;
  std::map<int, Control> controls;
  int left = 0, top = 0, width = 0, height = 0;  // the window, screen coordinates
  RECT list{};  // the list view, screen coordinates

  // The row of the path cell; -1 when none.
  int Find(const std::string& path) const {
    for (size_t row = 0; row < rows.size(); ++row)
      if (rows[row].cells.size() == 3 && rows[row].cells[2] == path) return static_cast<int>(row);
    return -1;
  }
  bool Has(int row, char flag) const {
    return row >= 0 && row < static_cast<int>(rows.size()) && rows[row].flags.find(flag) != std::string::npos;
  }
  bool Disabled(int id) const { return controls.count(id) && controls.at(id).flags.find('d') != std::string::npos; }
  std::string Text(int id) const { return controls.count(id) ? controls.at(id).text : "<none>"; }
  POINT Centre(int row) const { return {rows[row].x + 8, rows[row].y + rows[row].height / 2}; }
  POINT Middle(int id) const {
    const Control& control = controls.at(id);
    return {control.x + control.width / 2, control.y + control.height / 2};
  }
};

SkinBrowserView ReadSkinBrowserView(const std::string& text) {
  SkinBrowserView view;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "window") {
      words >> view.left >> view.top >> view.width >> view.height;
    } else if (kind == "column") {
      int index = 0, order = 0, width = 0;
      std::string header;
      words >> index >> order >> width;
      std::getline(words >> std::ws, header);
      view.headers.push_back(header);
    } else if (kind == "row") {
      SkinBrowserView::Row row;
      int index = 0, indent = 0;
      words >> index >> row.x >> row.y >> row.width >> row.height >> row.flags >> indent >> row.image;
      const size_t tab = line.find('\t');
      if (tab != std::string::npos) row.cells = programtest::SplitAtTabs(line.substr(tab + 1));
      view.rows.push_back(row);
    } else if (kind == "control") {
      int id = 0;
      SkinBrowserView::Control control;
      words >> id >> control.x >> control.y >> control.width >> control.height >> control.flags;
      std::getline(words >> std::ws, control.text);
      view.controls[id] = control;
    } else if (kind == "child") {
      int id = 0, x = 0, y = 0, width = 0, height = 0;
      std::string className;
      words >> id >> className >> x >> y >> width >> height;
      if (id == 10) view.list = RECT{x, y, x + width, y + height};
    }
  }
  return view;
}

// The reviewer of the skin browser's snapshots.
class SkinBrowserReviewer : public programtest::WindowReviewer {
 public:
  SkinBrowserReviewer(const std::string& fifo, const std::string& shots) : WindowReviewer(fifo, shots, "SkinBrowser") {}
  template <class Condition>
  SkinBrowserView SnapUntil(Condition condition) {
    return WindowReviewer::SnapUntil(ReadSkinBrowserView, condition);
  }
};

std::string StoredSkinChoice() {
  std::string output;
  twltest::RunCommand("sqlite3 '" + std::string(std::getenv("TWL_REGISTRY")) +
                          "' \"select cast(data as text) from registry where name = 'Skin'\"",
                      &output);
  while (!output.empty() && (output.back() == '\n' || output.back() == '\0')) output.pop_back();
  return output;
}

// A copy of the built-in skin folder whose Skin.ini names it.
void CopyBuiltInSkin(const std::string& folder, const std::string& name) {
  std::filesystem::copy(twltest::SourceDir() + "/resources/skins/builtin", folder,
                        std::filesystem::copy_options::recursive);
  twltest::WriteFile(folder + "/Skin.ini", "Name=" + name + "\nCopyright=(c) " + name + " makers\nArtist=" + name +
                                               "'s painter\nInfo=A " + name + " look\nVersion=2.5\n"
                                               "MinPlayerVersion=1.60\nDevelopedForPlayerVersion=1.75\n");
}

// Every colour of the picture turned into its complement: the entries of
// its palette, or without one every byte of its pixels.
void NegatePicture(const std::string& path) {
  std::string bytes = ReadText(path);
  ASSERT_GT(bytes.size(), 54u);
  const size_t bits = static_cast<uint8_t>(bytes[10]) | static_cast<uint8_t>(bytes[11]) << 8;
  const unsigned depth = static_cast<uint8_t>(bytes[28]);
  if (depth <= 8) {
    for (size_t entry = 54; entry + 4 <= bits; entry += 4)
      for (size_t channel = 0; channel < 3; ++channel) bytes[entry + channel] = static_cast<char>(~bytes[entry + channel]);
  } else {
    for (size_t at = bits; at < bytes.size(); ++at) bytes[at] = static_cast<char>(~bytes[at]);
  }
  twltest::WriteFile(path, bytes);
}

// The RGB of a pixel of a snapshot picture as six hex digits.
std::string PixelOf(const std::string& png, int x, int y) {
  std::string out;
  twltest::RunCommand("python3 -c \"import sys; sys.path.insert(0, '" + twltest::SourceDir() +
                          "/tests/support'); import screen_png; w, h, rows = screen_png.read_png('" + png +
                          "'); print(rows[" + std::to_string(y) + "][" + std::to_string(3 * x) + ":" +
                          std::to_string(3 * x + 3) + "].hex())\"",
                      &out);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

std::string Complement(const std::string& hex) {
  std::string out;
  for (size_t at = 0; at + 1 < hex.size(); at += 2) {
    char text[3];
    std::snprintf(text, sizeof text, "%02x", 255 - std::stoi(hex.substr(at, 2), nullptr, 16));
    out += text;
  }
  return out;
}

TEST(TwlSkinBrowser, AltSListsTheSkinsWhichAreSelectedCompiledAndActivated) {
  const std::string folder = twltest::MakeTempDir("skinbrowser");
  programtest::InstallProgram(folder, programtest::BuiltTwl());
  const std::string skins = folder + "/Skins";
  std::filesystem::create_directories(skins);
  CopyBuiltInSkin(skins + "/Blue", "Blue");
  const std::string red = twltest::MakeTempDir("red") + "/Red";
  CopyBuiltInSkin(red, "Red");
  NegatePicture(red + "/AuxWindow.bmp");
  const std::string skinc = "'" + twltest::ProgramPath("skinc") + "' ";
  ASSERT_EQ(twltest::RunCommand(skinc + "compile '" + red + "/' '" + skins + "/Red.S4U'"), 0);
  std::filesystem::create_directories(skins + "/Broken");
  twltest::WriteFile(skins + "/Broken/Skin.ini", "Name=Broken\nVersion=1.0\n");
  twltest::WriteFile(skins + "/notes.txt", "not a skin");

  const std::string shots = twltest::MakeTempDir("shots");
  const std::string fifo = folder + "/input";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string log = folder + "/Log.txt";
  const pid_t pid = programtest::Start(folder, {}, {"TWL_SNAPSHOT_DIR=" + shots, "TWL_INPUT=" + fifo});
  ASSERT_TRUE(programtest::WaitForText(log, programtest::kDone)) << ReadText(folder + "/stderr.txt");
  SkinBrowserReviewer reviewer(fifo, shots);
  ASSERT_TRUE(reviewer.IsOpen());

  // Keys reach no window until the start brought the main window forward.
  const std::string text = reviewer.ShowWithKey("alt+s");
  ASSERT_FALSE(text.empty()) << "no SkinBrowser snapshot";
  EXPECT_TRUE(std::filesystem::exists(reviewer.PicturePath()));
  SkinBrowserView view = ReadSkinBrowserView(text);
  EXPECT_TRUE(Contains(text, "window ") && Contains(text, " Skin Browser\n")) << text;
  EXPECT_EQ(view.headers, (std::vector<std::string>{"Name", "Version", "Path"}));
  ASSERT_EQ(view.rows.size(), 3u) << text;
  std::vector<std::vector<std::string>> cells;
  for (const auto& row : view.rows) cells.push_back(row.cells);
  EXPECT_EQ(cells, (std::vector<std::vector<std::string>>{
                       {"Blue", "2.5", "Blue/"}, {"Built-in", "1.0", "<default>"}, {"Red", "2.5", "Red.S4U"}}));
  EXPECT_NE(view.rows[0].image, view.rows[2].image);
  EXPECT_GE(view.rows[0].image, 0);
  EXPECT_GE(view.rows[2].image, 0);
  // The skin in use is hot and selected; it can be neither activated nor
  // compiled.
  EXPECT_TRUE(view.Has(1, 'h') && view.Has(1, 's')) << text;
  EXPECT_FALSE(view.Has(0, 'h') || view.Has(2, 'h')) << text;
  EXPECT_TRUE(view.Disabled(70) && view.Disabled(71)) << text;
  EXPECT_FALSE(view.Disabled(72) || view.Disabled(73) || view.Disabled(85)) << text;
  EXPECT_EQ(view.Text(30) + view.Text(31) + view.Text(32), "Artist:Copyright:Info:");
  EXPECT_EQ(view.Text(70) + "|" + view.Text(71) + "|" + view.Text(72) + "|" + view.Text(73) + "|" + view.Text(85),
            "Activate|Compile|Refresh|Close|Download New Skins");
  EXPECT_EQ(view.Text(50), "The player's authors");
  EXPECT_TRUE(Contains(ReadText(log), "Error loading skin info of '" + skins + "/Broken/'")) << ReadText(log);
  const std::string builtInFrame = PixelOf(reviewer.PicturePath(), 5, view.height / 2);
  // Below its rows the list shows the skin's list background.
  EXPECT_EQ(PixelOf(reviewer.PicturePath(), (view.list.left + view.list.right) / 2 - view.left,
                    view.list.bottom - 4 - view.top), "10131a");

  // Blue selected: both buttons enabled, its texts shown.
  reviewer.Click(view.Centre(0));
  view = reviewer.SnapUntil([](const SkinBrowserView& shown) { return shown.Has(0, 's'); });
  EXPECT_FALSE(view.Disabled(70) || view.Disabled(71)) << ReadText(reviewer.TextPath());
  EXPECT_EQ(view.Text(50) + "|" + view.Text(51) + "|" + view.Text(52), "Blue's painter|(c) Blue makers|A Blue look");

  // Compile proposes Blue.s4u in the Skins folder and writes a skin that
  // skinc accepts; the refreshed list shows it.
  reviewer.Send("file " + skins + "/Blue.s4u");
  reviewer.Click(view.Middle(71));
  view = reviewer.SnapUntil([](const SkinBrowserView& shown) { return shown.Find("Blue.s4u") >= 0; });
  const std::string dialog = ReadText(shots + "/dialog-1.txt");
  EXPECT_TRUE(Contains(dialog, "kind save\ntitle Compile skin\n")) << dialog;
  EXPECT_TRUE(Contains(dialog, "filter Skin files (*.s4u)\t*.s4u\nfilter All files (*.*)\t*.*\n")) << dialog;
  EXPECT_TRUE(Contains(dialog, "file Blue.s4u\nfolder " + skins + "/\ndefext s4u")) << dialog;
  ASSERT_GE(view.Find("Blue.s4u"), 0) << ReadText(reviewer.TextPath());
  EXPECT_EQ(view.rows[view.Find("Blue.s4u")].image, view.rows[view.Find("Red.S4U")].image);
  std::string checked;
  EXPECT_EQ(twltest::RunCommand(skinc + "check '" + skins + "/Blue.s4u'", &checked), 0) << checked;

  // A cancelled dialog compiles nothing.
  std::filesystem::remove(skins + "/Blue.s4u");
  reviewer.Click(view.Centre(view.Find("Blue/")));
  view = reviewer.SnapUntil([](const SkinBrowserView& shown) { return shown.Has(shown.Find("Blue/"), 's'); });
  reviewer.Send("file none");
  reviewer.Click(view.Middle(71));
  reviewer.SnapUntil([&](const SkinBrowserView&) { return std::filesystem::exists(shots + "/dialog-2.txt"); });
  EXPECT_FALSE(std::filesystem::exists(skins + "/Blue.s4u"));

  // A folder whose info reads but whose skin does not load shows the error
  // and leaves the list as it was.
  std::filesystem::create_directories(skins + "/Hollow");
  twltest::WriteFile(skins + "/Hollow/Skin.ini", "Name=Hollow\nMinPlayerVersion=1.60\nDevelopedForPlayerVersion=1.75\n");
  reviewer.Click(view.Middle(72));
  view = reviewer.SnapUntil([](const SkinBrowserView& shown) { return shown.Find("Hollow/") >= 0; });
  ASSERT_GE(view.Find("Hollow/"), 0) << ReadText(reviewer.TextPath());
  const size_t rowsBefore = view.rows.size();
  reviewer.Click(view.Centre(view.Find("Hollow/")));
  view = reviewer.SnapUntil([](const SkinBrowserView& shown) { return shown.Has(shown.Find("Hollow/"), 's'); });
  reviewer.Send("file " + skins + "/Hollow.s4u");
  reviewer.Click(view.Middle(71));
  reviewer.SnapUntil([&](const SkinBrowserView&) { return std::filesystem::exists(shots + "/dialog-3.txt"); });
  view = reviewer.SnapUntil([](const SkinBrowserView& shown) { return shown.Has(shown.Find("Hollow/"), 's'); });
  EXPECT_EQ(view.rows.size(), rowsBefore);
  EXPECT_FALSE(std::filesystem::exists(skins + "/Hollow.s4u"));
  EXPECT_TRUE(programtest::WaitForText(folder + "/stderr.txt", "[message box] Skin Error: Unable to find bitmap"))
      << ReadText(folder + "/stderr.txt");

  // Activate on Red: the browser's frame is Red's negated one, Red's row
  // is current and the stored choice names it.
  reviewer.Click(view.Centre(view.Find("Red.S4U")));
  view = reviewer.SnapUntil([](const SkinBrowserView& shown) { return shown.Has(shown.Find("Red.S4U"), 's'); });
  reviewer.Click(view.Middle(70));
  view = reviewer.SnapUntil([](const SkinBrowserView& shown) { return shown.Has(shown.Find("Red.S4U"), 'h'); });
  EXPECT_TRUE(view.Has(view.Find("Red.S4U"), 'h')) << ReadText(reviewer.TextPath());
  EXPECT_FALSE(view.Has(view.Find("<default>"), 'h'));
  EXPECT_TRUE(view.Disabled(70));
  EXPECT_EQ(PixelOf(reviewer.PicturePath(), 5, view.height / 2), Complement(builtInFrame));
  EXPECT_EQ(StoredSkinChoice(), "Red.S4U");

  // A double click on the built-in row activates it.
  reviewer.Click(view.Centre(view.Find("<default>")), "dblclick");
  view = reviewer.SnapUntil([](const SkinBrowserView& shown) { return shown.Has(shown.Find("<default>"), 'h'); });
  EXPECT_TRUE(view.Has(view.Find("<default>"), 'h')) << ReadText(reviewer.TextPath());
  EXPECT_EQ(StoredSkinChoice(), "<default>");
  EXPECT_EQ(PixelOf(reviewer.PicturePath(), 5, view.height / 2), builtInFrame);

  // Download New Skins opens the skin page; Close hides the window.
  reviewer.Click(view.Middle(85));
  EXPECT_TRUE(programtest::WaitForText(folder + "/stderr.txt", "/internet/download/0014/skins"))
      << ReadText(folder + "/stderr.txt");
  // The skin change may have brought the main window above the browser:
  // Alt+S brings it forward again before its Close button is clicked.
  reviewer.Send("key alt+s");
  reviewer.Snap();
  reviewer.Click(view.Middle(73));
  std::string shown;
  twltest::PollUntil([&] { return (shown = reviewer.Snap()).empty(); }, programtest::kSnapPatience,
                     std::chrono::milliseconds(0));
  EXPECT_EQ(shown, "") << ReadText(folder + "/stderr.txt");

  EXPECT_EQ(programtest::Stop(pid), 0);
  const std::string errors = ReadText(folder + "/stderr.txt");
  EXPECT_FALSE(Contains(errors, "Sanitizer")) << errors;
}

}  // namespace
