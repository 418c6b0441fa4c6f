// A reviewer of a running `twl`: writes input lines into its TWL_INPUT
// pipe and takes snapshots, reading back one window's snapshot text.
#pragma once

#include <windows.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "ProgramFolder.h"
#include "support/Polls.h"

namespace programtest {

// How long snapshots are taken until one shows an awaited state.
inline constexpr std::chrono::seconds kSnapPatience{30};

class WindowReviewer {
 public:
  // `window`: the window name whose `<window>-<n>.txt` Snap reads.
  WindowReviewer(const std::string& fifo, std::string shots, std::string window);
  WindowReviewer(const WindowReviewer&) = delete;
  WindowReviewer& operator=(const WindowReviewer&) = delete;

  bool IsOpen() const { return m_Pipe.IsOpen(); }
  void Send(const std::string& line);
  // `how`: click, dblclick or rclick; `modifiers` as the input line takes them.
  void Click(POINT at, const std::string& how = "click", const std::string& modifiers = "");
  // A snapshot; the window's text, "" when it did not show.
  std::string Snap();
  int Snaps() const { return m_Snaps; }
  // Types the key until a snapshot shows `window` (keys reach no window
  // until the start brought the main window forward), for at most
  // kSnapPatience; that window's text, "" when it never showed.
  std::string ShowWithKey(const std::string& key, const std::string& window);
  std::string ShowWithKey(const std::string& key) { return ShowWithKey(key, m_Window); }
  // The last snapshot's files of the window.
  std::string TextPath() const;
  // The last snapshot's text of another window, "" when it did not show.
  std::string TextOf(const std::string& window) const;
  std::string PicturePath() const;

  // Snapshots until the parsed text shows what is awaited (input may still
  // be on its way when a snapshot is taken), for at most `limit`; the last
  // view seen.
  template <class Parse, class Condition>
  auto SnapUntil(Parse parse, Condition condition, std::chrono::milliseconds limit = kSnapPatience) {
    auto view = parse(Snap());
    twltest::PollUntil([&] { return condition(view) || condition(view = parse(Snap())); }, limit,
                       std::chrono::milliseconds(0));
    return view;
  }

 private:
  InputPipe m_Pipe;
  std::string m_Shots;
  std::string m_Window;
  int m_Snaps = 0;
};

// The "window X Y W H" line of a window's snapshot text as a rectangle;
// none for a window that did not show.
std::optional<RECT> SnapshotWindowRect(const std::string& text);

// The middle of a surface-drawn control ("control ID X Y W H ..." of a
// snapshot text); none when the control is not there.
std::optional<POINT> SnapshotControlCentre(const std::string& text, int id);

// A surface-drawn control of a window's snapshot text.
struct ShownControl {
  int x = 0, y = 0, w = 0, h = 0;
  std::string flags, text;
  POINT Centre() const { return {x + w / 2, y + h / 2}; }
};

// The "control ID X Y W H FLAGS TEXT" line of a window's snapshot text.
bool FindShownControl(const std::string& snapshot, int id, ShownControl& found);
// The first control (by id) showing exactly the text.
bool FindShownText(const std::string& snapshot, const std::string& text, ShownControl& found);

// The parts of a text between tabs; a final tab ends with an empty part.
std::vector<std::string> SplitAtTabs(const std::string& text);

}  // namespace programtest
