// `twl` headless: Alt+O shows the options window with its ten page
// buttons; the Identifier and Filter pages list what Screevo offers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ProgramFolder.h"
#include "support/BuildFolders.h"
#include "support/Polls.h"
#include "support/TestPaths.h"
#include "support/ToolRun.h"

namespace {

using programtest::Contains;
using programtest::ReadText;

// Writes input lines into the program's pipe.
class OptionsInputPipe {
 public:
  explicit OptionsInputPipe(const std::string& fifo) : m_Fd(open(fifo.c_str(), O_WRONLY)) {}
  ~OptionsInputPipe() {
    if (m_Fd >= 0) close(m_Fd);
  }
  bool IsOpen() const { return m_Fd >= 0; }
  bool Send(const std::string& line) {
    const std::string text = line + "\n";
    return write(m_Fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  }

 private:
  int m_Fd;
};

// The snapshot's text, which the program writes whole; "" when it does
// not come.
std::string SnapshotText(const std::string& path) {
  if (!twltest::PollUntil([&] { return std::filesystem::exists(path); }, std::chrono::seconds(10))) return "";
  return ReadText(path);
}

// "control ID X Y W H FLAGS TEXT" of one control; "" when missing.
std::string ControlLine(const std::string& snapshot, int id) {
  std::istringstream lines(snapshot);
  const std::string start = "control " + std::to_string(id) + " ";
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(start, 0) == 0) return line;
  return "";
}

// The middle of a control line's rectangle, as "X Y".
std::string MiddleOf(const std::string& line) {
  std::istringstream words(line);
  std::string kind, id;
  int x = 0, y = 0, w = 0, h = 0;
  words >> kind >> id >> x >> y >> w >> h;
  return std::to_string(x + w / 2) + " " + std::to_string(y + h / 2);
}

// The FLAGS word of a control line.
std::string FlagsOf(const std::string& line) {
  std::istringstream words(line);
  std::string word;
  for (int index = 0; index < 7 && words >> word; ++index) {
  }
  return word;
}

TEST(TwlOptionsWindow, AltOShowsTenPagesAndTheModulePagesListScreevosObjects) {
  const std::string folder = programtest::NewProgramFolder("options");
  std::filesystem::copy_file(std::string(TWL_PLUGIN_BUILD_DIR) + "/Screevo.dll", folder + "/PlugIns/Screevo.dll");
  const std::string shots = twltest::MakeTempDir("optionshots");
  const std::string fifo = folder + "/input";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string log = programtest::LogName(folder, 0);
  const pid_t pid = programtest::Start(folder, {"-z"}, {"TWL_SNAPSHOT_DIR=" + shots, "TWL_INPUT=" + fifo});
  ASSERT_TRUE(programtest::WaitForText(log, programtest::kDone)) << ReadText(folder + "/stderr.txt");
  // With -z the window's pages are timed one by one, inside the whole.
  const std::string started = ReadText(log);
  for (const char* step : {"create general page", "create stream page", "create network page", "create options pages",
                           "create options window"})
    EXPECT_TRUE(Contains(started, std::string("PERFORMANCE: ") + step + " = ")) << step << "\n" << started;
  OptionsInputPipe input(fifo);
  ASSERT_TRUE(input.IsOpen());

  // Keys typed before the main window takes the front reach nobody: Alt+O
  // is typed again until the window shows in a snapshot.
  std::string shown;
  int snap = 0;
  bool snapped = true;
  twltest::PollUntil(
      [&] {
        ++snap;
        input.Send("key alt+o");
        input.Send("snap");
        snapped = SnapshotText(shots + "/screen-" + std::to_string(snap) + ".png") != "";
        shown = snapped ? SnapshotText(shots + "/OptionsWindow-" + std::to_string(snap) + ".txt") : "";
        return !snapped || !shown.empty();
      },
      std::chrono::seconds(30), std::chrono::milliseconds(0));
  ASSERT_TRUE(snapped) << "no snapshot " << snap;
  ASSERT_NE(shown, "") << "no options window";
  EXPECT_TRUE(std::filesystem::exists(shots + "/OptionsWindow-" + std::to_string(snap) + ".png"));
  EXPECT_TRUE(Contains(shown, " Options Window\n")) << shown;
  const char* names[] = {"General", "Sound",  "Network",    "Player", "Visualizer",
                         "Viewer",  "Stream", "Identifier", "Filter", "File enum"};
  for (int id = 0; id < 10; ++id) {
    const std::string line = ControlLine(shown, id);
    EXPECT_TRUE(line.size() > std::string(names[id]).size() &&
                line.compare(line.size() - std::string(names[id]).size(), std::string::npos, names[id]) == 0)
        << id << ": " << line;
  }
  EXPECT_TRUE(Contains(ControlLine(shown, 50), " d Apply")) << ControlLine(shown, 50);
  EXPECT_TRUE(Contains(ControlLine(shown, 51), " - Close")) << ControlLine(shown, 51);
  EXPECT_TRUE(Contains(shown, "Snap to windows")) << shown;
  EXPECT_EQ(FlagsOf(ControlLine(shown, 0)).find('c') != std::string::npos, true) << "General's button is pressed";
  EXPECT_EQ(FlagsOf(ControlLine(shown, 1)).find('c'), std::string::npos);

  // The full-screen modes as `twltool display` lists them, the desktop's
  // first.
  const twltest::ToolRun modes = twltest::RunTool("twltool", "display 1024x768x32 builtin", "TWL_HEADLESS=1 ");
  std::istringstream listed(modes.out);
  int entry = 0;
  for (std::string line; std::getline(listed, line);) {
    std::istringstream words(line);
    std::string kind;
    int width = 0, height = 0, bits = 0;
    if (!(words >> kind >> width >> height >> bits) || kind != "fullscreen") continue;
    const std::string text = width == 0 ? "Current desktop resolution (no change)"
                                        : std::to_string(width) + " x " + std::to_string(height) + ", " +
                                              std::to_string(bits) + " bit color";
    EXPECT_TRUE(Contains(shown, "  entry " + std::to_string(entry) + (entry == 0 ? " s " : " - ") + text + "\n"))
        << text << "\n" << shown;
    ++entry;
  }
  EXPECT_GT(entry, 2);

  // The identifier and filter pages, each a click on its button away.
  for (int page : {7, 8}) {
    input.Send("click " + MiddleOf(ControlLine(shown, page)));
    input.Send("snap");
    ++snap;
    const std::string text = SnapshotText(shots + "/OptionsWindow-" + std::to_string(snap) + ".txt");
    EXPECT_TRUE(Contains(text, "\tScreevo (DirectShow multimedia files)\n")) << page << "\n" << text;
    EXPECT_TRUE(Contains(text, "  column 0 0 200 Name\n")) << text;
  }

  EXPECT_EQ(programtest::Stop(pid), 0);
  const std::string errors = ReadText(folder + "/stderr.txt");
  EXPECT_FALSE(Contains(errors, "Sanitizer")) << errors;
}

// A drop-down list of a window's snapshot text: "child ID COMBOBOX X Y W H
// FLAGS", then "  entry N FLAGS TEXT" per entry (FLAGS "s" when chosen).
struct ShownCombo {
  int x = 0, y = 0, w = 0, h = 0;
  std::vector<std::string> entries;
  int selected = -1;
  std::string Middle() const { return std::to_string(x + w / 2) + " " + std::to_string(y + h / 2); }
};

// The combo box that offers an entry with the text; none when missing.
std::optional<ShownCombo> ComboOffering(const std::string& snapshot, const std::string& entry) {
  std::istringstream lines(snapshot);
  std::optional<ShownCombo> current;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("child ", 0) == 0) {
      if (current && std::find(current->entries.begin(), current->entries.end(), entry) != current->entries.end())
        return current;
      current.reset();
      std::istringstream words(line);
      std::string child, id, kind;
      ShownCombo combo;
      if (words >> child >> id >> kind >> combo.x >> combo.y >> combo.w >> combo.h && kind == "COMBOBOX") current = combo;
      continue;
    }
    if (!current || line.rfind("  entry ", 0) != 0) continue;
    std::istringstream words(line.substr(8));
    int index = 0;
    std::string flags, text;
    words >> index >> flags;
    std::getline(words >> std::ws, text);
    if (flags.find('s') != std::string::npos) current->selected = index;
    current->entries.push_back(text);
  }
  if (current && std::find(current->entries.begin(), current->entries.end(), entry) != current->entries.end())
    return current;
  return std::nullopt;
}

// The Sound page's frequency list and the Viewer page's list for the normal
// main window, each opened by a click and chosen with keys as a user does;
// Apply takes the choices, which the program keeps.
TEST(TwlOptionsWindow, ThePagesComboBoxesChooseByClickAndKeysAndApplyKeepsTheChoice) {
  const std::string folder = programtest::NewProgramFolder("optioncombos");
  const std::string shots = twltest::MakeTempDir("optioncombos");
  const std::string fifo = folder + "/input";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const pid_t pid =
      programtest::Start(folder, {}, {"TWL_SNAPSHOT_DIR=" + shots, "TWL_INPUT=" + fifo, "TWL_SOUND_SINK=null"});
  ASSERT_TRUE(programtest::WaitForText(programtest::LogName(folder, 0), programtest::kDone))
      << ReadText(folder + "/stderr.txt");
  OptionsInputPipe input(fifo);
  ASSERT_TRUE(input.IsOpen());
  int snap = 0;
  auto snapshot = [&] {
    input.Send("snap");
    ++snap;
    SnapshotText(shots + "/screen-" + std::to_string(snap) + ".png");
    return SnapshotText(shots + "/OptionsWindow-" + std::to_string(snap) + ".txt");
  };
  std::string shown;
  twltest::PollUntil(
      [&] {
        input.Send("key alt+o");
        shown = snapshot();
        return !shown.empty();
      },
      std::chrono::seconds(30), std::chrono::milliseconds(0));
  ASSERT_NE(shown, "") << "no options window";

  const struct {
    int page;
    const char* offered;  // an entry of the list to use
    const char* keys;     // what is typed into the opened list
    int chosen;
  } lists[] = {
      {1, "22050 kHz", "up", 1},
      {5, "Deactivate", "end", 4},
  };
  for (const auto& list : lists) {
    SCOPED_TRACE(list.offered);
    input.Send("click " + MiddleOf(ControlLine(shown, list.page)));
    std::optional<ShownCombo> combo;
    twltest::PollUntil([&] { return (combo = ComboOffering(shown = snapshot(), list.offered)).has_value(); },
                       std::chrono::seconds(30), std::chrono::milliseconds(0));
    ASSERT_TRUE(combo) << shown;
    EXPECT_NE(combo->selected, list.chosen);
    input.Send("click " + combo->Middle());
    snapshot();  // the list is open before the keys go to it
    input.Send(std::string("key ") + list.keys);
    input.Send("key enter");
    twltest::PollUntil(
        [&] {
          if (!combo || combo->selected == list.chosen) return true;
          combo = ComboOffering(shown = snapshot(), list.offered);
          return false;
        },
        std::chrono::seconds(30), std::chrono::milliseconds(0));
    ASSERT_TRUE(combo && combo->selected == list.chosen) << shown;
    EXPECT_TRUE(Contains(ControlLine(shown, 50), " - Apply")) << "a change enables Apply: " << ControlLine(shown, 50);
    input.Send("click " + MiddleOf(ControlLine(shown, 50)));
    twltest::PollUntil(
        [&] {
          if (Contains(ControlLine(shown, 50), " d Apply")) return true;
          shown = snapshot();
          return false;
        },
        std::chrono::seconds(30), std::chrono::milliseconds(0));
    EXPECT_TRUE(Contains(ControlLine(shown, 50), " d Apply")) << "applied";
  }
  EXPECT_EQ(programtest::Stop(pid), 0);
  const std::string errors = ReadText(folder + "/stderr.txt");
  EXPECT_FALSE(Contains(errors, "Sanitizer")) << errors;

  // What the program kept: the sound options and the viewer's mode.
  const twltest::ToolRun sound = twltest::RunTool("twltool", "soundoptions", "TWL_SOUND_SINK=null ");
  EXPECT_TRUE(Contains(sound.out, " frequency 22050 ")) << sound.out << sound.err;
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, programtest::kSettingsPath, 0, KEY_READ, &key), ERROR_SUCCESS);
  for (const char* name : {"ControlWindowMode", "PlayerModeOverride"}) {
    DWORD value = 99, size = sizeof value;
    EXPECT_EQ(RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
    EXPECT_EQ(value, 0u) << name << ": deactivated, no override";
  }
  RegCloseKey(key);
}

}  // namespace
