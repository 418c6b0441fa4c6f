// A desktop of its own for each test: an Xvfb server on a free display, and
// on demand a window manager (openbox) and an XEmbed tray (trayer), all
// ended with the fixture. Peers are the real X tools (xdotool, xwininfo,
// xprop, ImageMagick), run through the shell with DISPLAY set; what the
// tests poll for (windows, places, states, pixels) they ask the server
// themselves through X().
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "support/XQueries.h"

namespace qttest {

bool HaveProgram(const std::string& name);

// The colour ("#RRGGBB" and a line break, as XQueries::Pixel gives a real
// window's; empty when unread) of the pixel at x, y of a PNG file.
std::string PngColour(const std::string& png, int x, int y);

class Desktop {
 public:
  Desktop() = default;
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // Starts Xvfb (1024x768, black root) and points DISPLAY at it.
  bool Start();
  // Starts openbox and waits until it manages the windows that map.
  bool StartWindowManager();
  bool StartTray();

  // Ends the X server under whatever runs on it, as a crashed or ended
  // display does; the other peers end with it.
  void StopServer();
  // The override-redirect windows on show (popup menus and their like),
  // one id a line.
  std::string PopupWindows();
  // The test's own client of this desktop's server (connected on first use).
  XQueries& X() { return x_; }
  // How many pixels of the real window differ from the PNG file's where
  // those are not black (a snapshot is black outside the window's shape,
  // where the desktop shows what lies below); -1 when either cannot be
  // read or their sizes differ.
  long PixelsUnlike(const std::string& id, const std::string& png);

  // Runs a peer; fails the test when it exits with an error.
  std::string Run(const std::string& commandLine);
  // Runs a peer and tells whether it succeeded, for waits.
  bool Try(const std::string& commandLine, std::string* output = nullptr);

 private:
  pid_t Spawn(const std::vector<std::string>& words);
  std::vector<pid_t> peers_;  // stopped last to first
  XQueries x_;
};

// Waits until `done` holds, checking every few milliseconds; false after
// ten seconds (a hung peer must not hang the suite).
template <typename Done>
bool WaitFor(Done done);
void StartWait();
// Sleeps one step; false once thirty seconds have passed since the first step
// of this wait (a wait ends when its condition holds). Thirty seconds, not
// less: a loaded machine running several X servers at once has taken over
// ten to map a window.
bool WaitStep();

}  // namespace qttest

template <typename Done>
bool qttest::WaitFor(Done done) {
  StartWait();
  while (WaitStep())
    if (done()) return true;
  return done();
}
