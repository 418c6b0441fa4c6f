/*
 * Drives a running program by writing text lines to its input pipe, and reads what it drew from
 * the snapshot files it leaves in a folder. Snap settles the number of the coming snapshot in
 * m_Snaps before asking for it. TextPath, TextOf and PicturePath build their file names from that
 * number, so they speak of the latest request only. The free functions further down take a
 * snapshot's text apart line by line and need no reviewer.
 */
#include "WindowReviewer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>

namespace programtest {

WindowReviewer::WindowReviewer(const std::string& fifo, std::string shots, std::string window)
    : m_Pipe(fifo), m_Shots(std::move(shots)), m_Window(std::move(window)) {}

void WindowReviewer::Send(const std::string& line) { ASSERT_TRUE(m_Pipe.Send(line)) << line; }

void WindowReviewer::Click(POINT at, const std::string& how, const std::string& modifiers) {
  Send(how + " " + std::to_string(at.x) + " " + std::to_string(at.y) + (modifiers.empty() ? "" : " " + modifiers));
}

namespace {

// The program numbers its snapshots from 1 whoever asks: every reviewer of
// one program (one folder of snapshots) counts on from the same number, and
// from the highest snapshot already there, so that no reviewer takes an
// earlier request's files for its own and asks again at once.
int NextSnapshotNumber(const std::string& shots) {
  static std::map<std::string, int> asked;
  int& last = asked[shots];
  // With an error code, a folder that cannot be opened gives an empty walk instead of an
  // exception, and the count goes on from the last number asked for.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(shots, error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("screen-", 0) != 0) continue;
    // atoi reads from behind the seven characters of "screen-" and stops at the first non-digit:
    // "screen-12.png" gives 12, so with 9 asked last the next number is 13.
    last = std::max(last, std::atoi(name.c_str() + 7));
  }
  return ++last;
}

}  // namespace

std::string WindowReviewer::Snap() {
  // Taken before the request goes out: a scan made afterwards could already count the new file,
  // and the wait would be for a snapshot nobody asked for.
  m_Snaps = NextSnapshotNumber(m_Shots);
  Send("snap");
  const std::string screen = m_Shots + "/screen-" + std::to_string(m_Snaps) + ".png";
  // The screen's picture comes last, once the snapshot's other files are
  // there whole.
  twltest::PollUntil([&] { return std::filesystem::exists(screen); }, std::chrono::seconds(10));
  return std::filesystem::exists(TextPath()) ? ReadText(TextPath()) : "";
}

std::string WindowReviewer::ShowWithKey(const std::string& key, const std::string& window) {
  std::string text;
  twltest::PollUntil(
      [&] {
        Send("key " + key);
        Snap();
        // Snap returns the text of m_Window, so the asked window is looked up under the same
        // snapshot number.
        return !(text = TextOf(window)).empty();
      },
      kSnapPatience, std::chrono::milliseconds(0));
  return text;
}

std::string WindowReviewer::TextPath() const {
  return m_Shots + "/" + m_Window + "-" + std::to_string(m_Snaps) + ".txt";
}

std::string WindowReviewer::TextOf(const std::string& window) const {
  const std::string path = m_Shots + "/" + window + "-" + std::to_string(m_Snaps) + ".txt";
  return std::filesystem::exists(path) ? ReadText(path) : "";
}

std::string WindowReviewer::PicturePath() const {
  return m_Shots + "/" + m_Window + "-" + std::to_string(m_Snaps) + ".png";
}

std::optional<RECT> SnapshotWindowRect(const std::string& text) {
  std::istringstream words(text);
  std::string kind;
  int x = 0, y = 0, width = 0, height = 0;
  if (!(words >> kind >> x >> y >> width >> height) || kind != "window") return std::nullopt;
  return RECT{x, y, x + width, y + height};
}

std::optional<POINT> SnapshotControlCentre(const std::string& text, int id) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string kind;
    int found = 0, x = 0, y = 0, width = 0, height = 0;
    // Halves are cut down: "control 7 10 20 31 9" has its middle at 10 + 15 = 25 and 20 + 4 = 24.
    if (words >> kind >> found >> x >> y >> width >> height && kind == "control" && found == id)
      return POINT{x + width / 2, y + height / 2};
  }
  return std::nullopt;
}

bool FindShownControl(const std::string& snapshot, int id, ShownControl& found) {
  std::istringstream lines(snapshot);
  for (std::string line; std::getline(lines, line);) {
    int lineId = 0, used = 0;
    char flags[16] = "";
    // %n does not count towards the six fields. Lines of other ids write into `found` as well, so
    // it holds an answer only when true is returned.
    if (std::sscanf(line.c_str(), "control %d %d %d %d %d %15s %n", &lineId, &found.x, &found.y, &found.w, &found.h,
                    flags, &used) < 6 ||
        lineId != id)
      continue;
    found.flags = flags;
    found.text = used > 0 ? line.substr(static_cast<size_t>(used)) : "";
    return true;
  }
  return false;
}

bool FindShownText(const std::string& snapshot, const std::string& text, ShownControl& found) {
  // Asking by rising id makes the lowest id win, whatever the order of the lines; ids from 2000 on
  // are not looked at.
  for (int id = 0; id < 2000; ++id)
    if (FindShownControl(snapshot, id, found) && found.text == text) return true;
  return false;
}

std::vector<std::string> SplitAtTabs(const std::string& text) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, '\t')) parts.push_back(part);
  // getline gives nothing after a final separator: "a\t" yields just "a", so the empty part is
  // added here. An empty text has no parts at all.
  if (!text.empty() && text.back() == '\t') parts.emplace_back();
  return parts;
}

}  // namespace programtest
