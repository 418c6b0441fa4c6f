// `twl` headless with the file browser shown (Alt+F) over a desktop folder
// of two playlists: a right click on a file row shows the providers'
// context menu, TestEnum's items among it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ProgramFolder.h"
#include "support/TestPaths.h"

namespace {

using programtest::Contains;
using programtest::ReadText;

// A row of a list view in a window's snapshot text.
struct SnapRow {
  int x = 0, y = 0, width = 0, height = 0;
  std::string flags;
  std::string text;
  POINT Centre() const { return {x + width / 2, y + height / 2}; }
};

// The rows of the window's child list view with the id, as shown.
std::vector<SnapRow> ListRowsOf(const std::string& snapshot, int id) {
  std::vector<SnapRow> rows;
  std::istringstream in(snapshot);
  bool inList = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("child ", 0) == 0) {
      std::istringstream words(line.substr(6));
      int child = 0;
      words >> child;
      inList = child == id;
      continue;
    }
    if (!inList || line.rfind("  row ", 0) != 0) continue;
    std::istringstream words(line.substr(6));
    SnapRow row;
    int index = 0, indent = 0, image = 0;
    words >> index >> row.x >> row.y >> row.width >> row.height >> row.flags >> indent >> image;
    const size_t tab = line.find('\t');
    row.text = tab == std::string::npos ? "" : line.substr(tab + 1);
    rows.push_back(row);
  }
  return rows;
}

// The last row showing the text: a playlist file is listed as a folder
// too, and files come after folders.
const SnapRow* FindLastRow(const std::vector<SnapRow>& rows, const std::string& text) {
  for (auto row = rows.rbegin(); row != rows.rend(); ++row)
    if (row->text == text) return &*row;
  return nullptr;
}

// The desktop's listing ended and shows the file.
bool IsListed(const std::string& snapshot, const std::string& file) {
  const std::vector<SnapRow> rows = ListRowsOf(snapshot, 32);
  for (const SnapRow& row : rows)
    if (row.text.rfind("...loading", 0) == 0) return false;
  return FindLastRow(rows, file) != nullptr;
}

bool WaitUntil(const std::function<bool()>& done) {
  for (int round = 0; round < 300; ++round) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

class BrowserReviewer {
 public:
  BrowserReviewer(const std::string& fifo, std::string shots)
      : m_Fd(open(fifo.c_str(), O_WRONLY)), m_Shots(std::move(shots)) {}
  ~BrowserReviewer() {
    if (m_Fd >= 0) close(m_Fd);
  }
  bool IsOpen() const { return m_Fd >= 0; }
  void Send(const std::string& line) {
    const std::string text = line + "\n";
    ASSERT_EQ(write(m_Fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  void At(const std::string& how, POINT at) { Send(how + " " + std::to_string(at.x) + " " + std::to_string(at.y)); }
  // A snapshot's text of the named window, "" when it is not shown.
  std::string Snap(const std::string& window) {
    Send("snap");
    ++m_Snaps;
    const std::string screen = m_Shots + "/screen-" + std::to_string(m_Snaps) + ".png";
    WaitUntil([&] { return std::filesystem::exists(screen); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::string path = m_Shots + "/" + window + "-" + std::to_string(m_Snaps) + ".txt";
    return std::filesystem::exists(path) ? ReadText(path) : "";
  }
  // Snapshots until the window's text satisfies the condition; the last.
  std::string SnapUntil(const std::string& window, const std::function<bool(const std::string&)>& condition) {
    std::string text = Snap(window);
    for (int attempt = 0; attempt < 40 && !condition(text); ++attempt) text = Snap(window);
    return text;
  }

 private:
  int m_Fd;
  std::string m_Shots;
  int m_Snaps = 0;
};

TEST(TwlFileBrowser, ARightClickOnAFileShowsTheProvidersMenu) {
  const std::string folder = twltest::MakeTempDir("browserrun");
  programtest::InstallProgram(folder, programtest::BuiltTwl());
  std::filesystem::copy_file(std::string(TWL_TEST_ENUM_DIR) + "/TestEnum.dll", folder + "/PlugIns/TestEnum.dll");
  // The desktop is the root of the browser's tree: its files show at once.
  const std::string home = twltest::MakeTempDir("home");
  const std::string desktop = home + "/Desktop";
  std::filesystem::create_directory(desktop);
  const std::string tool = "'" + twltest::ProgramPath("twltool") + "' playlist write ";
  ASSERT_EQ(twltest::RunCommand(tool + "'" + desktop + "/x.p4u' '" + desktop + "/a.wav'"), 0);
  const std::string shots = twltest::MakeTempDir("shots");
  const std::string fifo = folder + "/input";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const pid_t pid = programtest::Start(folder, {}, {"HOME=" + home, "TWL_SNAPSHOT_DIR=" + shots, "TWL_INPUT=" + fifo});
  ASSERT_TRUE(programtest::WaitForText(folder + "/Log.txt", programtest::kDone)) << ReadText(folder + "/stderr.txt");
  BrowserReviewer reviewer(fifo, shots);
  ASSERT_TRUE(reviewer.IsOpen());

  // Keys reach no window until the start brought the main window forward.
  std::string text;
  for (int attempt = 0; attempt < 30 && text.empty(); ++attempt) {
    reviewer.Send("key alt+f");
    text = reviewer.Snap("FileBrowser");
  }
  ASSERT_FALSE(text.empty()) << "no FileBrowser snapshot";
  text = reviewer.SnapUntil("FileBrowser", [](const std::string& shown) { return IsListed(shown, "x.p4u"); });
  const std::vector<SnapRow> rows = ListRowsOf(text, 32);
  const SnapRow* file = FindLastRow(rows, "x.p4u");
  ASSERT_NE(file, nullptr) << text;

  reviewer.At("rclick", file->Centre());
  ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(shots + "/menu-1.txt"); }))
      << text << ReadText(folder + "/stderr.txt") << ReadText(folder + "/Log.txt");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const std::string menu = ReadText(shots + "/menu-1.txt");
  EXPECT_TRUE(Contains(menu, " Test item\n")) << menu;
  EXPECT_TRUE(Contains(ReadText(folder + "/Log.txt"), "TestEnum: menu for 1 files 0 folders"));

  EXPECT_EQ(programtest::Stop(pid), 0);
  const std::string errors = ReadText(folder + "/stderr.txt");
  EXPECT_FALSE(Contains(errors, "Sanitizer")) << errors;
}

}  // namespace
