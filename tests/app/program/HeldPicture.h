// A `twl` from a program folder as the build makes it (its plug-ins and
// its own viewer-window provider) showing one picture that Pictolan holds
// until it is stopped (display time 0), driven through its input pipe.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "WindowReviewer.h"

namespace programtest {

class HeldPicture {
 public:
  // `make` is the shell command, run in the new program folder, that
  // writes the picture `name` there; the reviewer reads `window`'s
  // snapshots. Started once the log says the picture plays.
  HeldPicture(const std::string& hint, const std::string& name, const std::string& make, const std::string& window);
  // Stops a program still running and forgets the display time.
  ~HeldPicture();
  HeldPicture(const HeldPicture&) = delete;
  HeldPicture& operator=(const HeldPicture&) = delete;

  bool IsPlaying() const { return m_Playing; }
  const std::string& Folder() const { return m_Folder; }
  const std::string& Shots() const { return m_Shots; }
  const std::string& Log() const { return m_Log; }
  WindowReviewer& Reviewer() { return *m_Reviewer; }
  // SIGTERM; the exit code.
  int Stop();

 private:
  std::string m_Folder;
  std::string m_Shots;
  std::string m_Log;
  pid_t m_Pid = -1;
  bool m_Playing = false;
  std::unique_ptr<WindowReviewer> m_Reviewer;
};

}  // namespace programtest
