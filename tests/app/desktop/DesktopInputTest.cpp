// A player on a desktop of its own (Xvfb with openbox), typed into and
// scrolled through the desktop's own input (xdotool): punctuation reaches
// the program's edit fields whole (the PlayList Manager's find field, the
// file browser's path field, an FTP server's host), and the wheel over the
// PlayList Manager's list scrolls it three rows a notch.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "DesktopPlayer.h"
#include "PlayListManagerView.h"
#include "ProgramFolder.h"
#include "WindowReviewer.h"
#include "support/BuildFolders.h"
#include "support/DesktopPeers.h"
#include "support/TestPaths.h"

namespace {

using desktoptest::Player;
using programtest::ManagerReviewer;
using programtest::ManagerView;
using programtest::ReadText;

const std::string kTyped = "a.b-c_d/e:f@g,h;i=j?k~l";
// How long a step may take on a loaded machine (a wait ends once it holds).
constexpr auto kPatience = std::chrono::seconds(60);

// "child ID CLASS X Y W H FLAGS TEXT" of a snapshot text: the rectangle,
// the flags and the text; the class may hold blanks.
struct Child {
  int x = 0, y = 0, width = 0, height = 0;
  std::string flags, text;
  bool shown = false;
  POINT Middle() const { return {x + width / 2, y + height / 2}; }
};

Child ChildOf(const std::string& snapshot, int id, const std::string& cls) {
  const std::string start = "child " + std::to_string(id) + " " + cls + " ";
  std::istringstream lines(snapshot);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(start, 0) != 0) continue;
    std::istringstream words(line.substr(start.size()));
    Child child;
    words >> child.x >> child.y >> child.width >> child.height >> child.flags;
    std::getline(words, child.text);
    if (!child.text.empty()) child.text.erase(0, 1);
    child.shown = true;
    return child;
  }
  return {};
}

class TwlDesktopInput : public desktoptest::PlayerDesktop {
 protected:
  void Click(POINT at) {
    desktop_.Run("xdotool mousemove --sync " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1");
  }
  // Clicks the field (the snapshot's child) and waits until it has the
  // keyboard; its snapshot then. The program's snapshot can show a window
  // a moment before the desktop has mapped it, and a click there lands on
  // whatever the desktop still shows: on a loaded machine the click is
  // repeated, as a user would, until the field has the keyboard.
  template <class Snap>
  Child Focus(Snap snap, int id, const std::string& cls) {
    Child field = ChildOf(snap(), id, cls);
    EXPECT_TRUE(field.shown) << cls << " " << id;
    if (!field.shown) return field;
    const auto giveUp = std::chrono::steady_clock::now() + kPatience;
    auto clickAgain = std::chrono::steady_clock::now();
    while (field.flags.find('f') == std::string::npos && std::chrono::steady_clock::now() < giveUp) {
      if (std::chrono::steady_clock::now() >= clickAgain) {
        Click(field.Middle());
        clickAgain = std::chrono::steady_clock::now() + std::chrono::seconds(3);
      }
      field = ChildOf(snap(), id, cls);
    }
    EXPECT_NE(field.flags.find('f'), std::string::npos) << cls << " " << id << " has not the keyboard";
    return field;
  }
  // Types on the desktop and waits until the field's text is the typed one.
  template <class Snap>
  std::string TypeInto(Snap snap, int id, const std::string& cls) {
    desktop_.Run("xdotool type --delay 20 '" + kTyped + "'");
    std::string text;
    const auto giveUp = std::chrono::steady_clock::now() + kPatience;
    while (text != kTyped && std::chrono::steady_clock::now() < giveUp) text = ChildOf(snap(), id, cls).text;
    return text;
  }
};

TEST_F(TwlDesktopInput, PunctuationTypedOnTheDesktopReachesTheProgramsFieldsWhole) {
  const std::string folder = desktoptest::NewDesktopProgramFolder("typing");
  std::filesystem::copy_file(std::string(TWL_PLUGIN_BUILD_DIR) + "/Netvarra.dll", folder + "/PlugIns/Netvarra.dll");
  Player player = desktoptest::StartPlayer(folder, 0, {});
  programtest::KillAtExit ending(player.pid);

  // The PlayList Manager's find field.
  ManagerReviewer manager(player.fifo, player.shots);
  ASSERT_FALSE(programtest::ShowManager(manager).empty()) << ReadText(folder + "/stderr.txt");
  auto managerText = [&] { return manager.Snap(); };
  Focus(managerText, 11, "EDIT");
  EXPECT_EQ(TypeInto(managerText, 11, "EDIT"), kTyped);

  // The file browser's path field, emptied first.
  programtest::WindowReviewer browser(player.fifo, player.shots, "FileBrowser");
  auto browserText = [&] {
    browser.Snap();
    return browser.TextOf("FileBrowser");
  };
  ASSERT_FALSE(browser.ShowWithKey("alt+f").empty()) << "no file browser";
  const Child path = Focus(browserText, 35, "EDIT");
  desktop_.Run("xdotool key End key --repeat " + std::to_string(path.text.size() + 2) + " --delay 10 BackSpace");
  EXPECT_EQ(TypeInto(browserText, 35, "EDIT"), kTyped);

  // An FTP server's host: the FTP folder chosen in the tree, its Add Server
  // row run with Enter.
  std::string tree = browserText();
  const size_t ftp = tree.find(" FTP\n");
  ASSERT_NE(ftp, std::string::npos) << tree;
  std::istringstream item(tree.substr(tree.rfind("  item ", ftp) + 7));
  int depth = 0, x = 0, y = 0, w = 0, h = 0;
  item >> depth >> x >> y >> w >> h;
  Click(POINT{x + w / 2, y + h / 2});
  // The FTP folder lists its rows from Netvarra's own thread: on a loaded
  // machine that takes a while.
  std::string listed;
  const auto listGiveUp = std::chrono::steady_clock::now() + kPatience;
  while (listed.find("\tAdd Server\n") == std::string::npos && std::chrono::steady_clock::now() < listGiveUp)
    listed = browserText();
  const size_t add = listed.find("\tAdd Server\n");
  ASSERT_NE(add, std::string::npos) << listed;
  std::istringstream row(listed.substr(listed.rfind("  row ", add) + 6));
  int index = 0;
  row >> index >> x >> y >> w >> h;
  Click(POINT{x + w / 2, y + h / 2});
  // Enter runs the row once the click has selected it in the focused list.
  auto selected = [&](const std::string& shown) {
    const size_t at = shown.find("  row " + std::to_string(index) + " ");
    if (at == std::string::npos) return false;
    std::istringstream words(shown.substr(at + 6));
    int i = 0, rx = 0, ry = 0, rw = 0, rh = 0;
    std::string rowFlags;
    words >> i >> rx >> ry >> rw >> rh >> rowFlags;
    return rowFlags.find('s') != std::string::npos && ChildOf(shown, 32, "SysListView32").flags.find('f') != std::string::npos;
  };
  const auto giveUp = std::chrono::steady_clock::now() + kPatience;
  bool ready = false;
  while (!ready && std::chrono::steady_clock::now() < giveUp) ready = selected(browserText());
  EXPECT_TRUE(ready) << "the Add Server row is not selected";
  desktop_.Run("xdotool key Return");
  programtest::WindowReviewer server(player.fifo, player.shots, "Server_properties");
  auto serverText = [&] { return server.Snap(); };
  std::string dialog;
  const auto dialogGiveUp = std::chrono::steady_clock::now() + kPatience;
  while (dialog.empty() && std::chrono::steady_clock::now() < dialogGiveUp) dialog = serverText();
  ASSERT_FALSE(dialog.empty()) << "no server properties";
  Focus(serverText, 3, "EDIT");
  EXPECT_EQ(TypeInto(serverText, 3, "EDIT"), kTyped);
  EXPECT_EQ(programtest::Stop(player.pid), 0) << ReadText(folder + "/stderr.txt");
}

// Forty rows: six notches down move the first row on show by eighteen.
TEST_F(TwlDesktopInput, SixWheelNotchesOverTheManagersListScrollItEighteenRows) {
  const std::string folder = desktoptest::NewDesktopProgramFolder("wheel");
  const std::string media = twltest::MakeTempDir("media");
  std::string command = "TWL_HEADLESS=1 '" + twltest::ProgramPath("twltool") + "' playlist write '" + folder +
                        "/LastPlayList.p4u'";
  for (int entry = 0; entry < 40; ++entry) command += " 'file://" + media + "/tone" + std::to_string(entry) + ".wav'";
  ASSERT_EQ(twltest::RunCommand(command), 0);
  // A manager that shows fewer rows than eighteen and a page.
  desktoptest::StoreWindowPlace("PlayListEditor", 100, 100, 420, 280);
  Player player = desktoptest::StartPlayer(folder, 0, {});
  programtest::KillAtExit ending(player.pid);
  ManagerReviewer manager(player.fifo, player.shots);
  const std::optional<RECT> place = programtest::SnapshotWindowRect(programtest::ShowManager(manager));
  ASSERT_TRUE(place) << ReadText(folder + "/stderr.txt");
  ManagerView view = manager.SnapUntil([](const ManagerView& list) { return list.rows.size() == 40; });
  ASSERT_EQ(view.rows.size(), 40u);
  // The row on top shows where the first one shows before any scrolling.
  const int top = view.rows[0].y;
  auto firstShown = [top](const ManagerView& list) {
    for (size_t index = 0; index < list.rows.size(); ++index)
      if (list.rows[index].y == top && list.rows[index].height > 0) return static_cast<int>(index);
    return -1;
  };
  ASSERT_EQ(firstShown(view), 0);
  const POINT over = view.Centre(3);
  // Notches sent before the desktop shows the manager scroll nothing.
  ASSERT_NE(desktoptest::WaitUntilMapped(desktop_, *place), "") << "the manager never showed on the desktop";
  desktop_.Run("xdotool mousemove --sync " + std::to_string(over.x) + " " + std::to_string(over.y) +
               " click --repeat 6 --delay 50 5");
  view = manager.SnapUntil([&](const ManagerView& list) { return firstShown(list) == 18; });
  EXPECT_EQ(firstShown(view), 18);
  EXPECT_EQ(programtest::Stop(player.pid), 0) << ReadText(folder + "/stderr.txt");
}

}  // namespace
