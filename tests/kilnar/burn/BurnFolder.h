// A folder for the burn tests: media files of pattern bytes, the native
// playlist the player writes of them (twltool playlist write), an
// emulated recorder's disc and log, and kilnartool burn run on them (its
// command in this process, or the program started).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kilnar/EmulatedRecorder.h"
#include "kilnar/EmulatedToolHere.h"

namespace kilnartest {

// Logged commands by their first CDB byte.
constexpr const char* kWrite12 = "aa ";
constexpr const char* kModeSelect10 = "55 ";
constexpr const char* kCloseTrackSession = "5b ";

struct BurnFolder : EmulatedRecorderFolder {
  std::string media = folder + "/media";
  std::string playlist = folder + "/x.p4u";
  std::string extracted = folder + "/extracted";

  BurnFolder() { std::filesystem::create_directories(media); }

  // A media file of pattern bytes under media/ (sub-folders made).
  std::string AddMedia(const std::string& name, size_t bytes, unsigned seed) {
    const std::string path = media + "/" + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    twltest::WriteFile(path, PatternBytes(bytes, seed));
    return path;
  }
  // The player's native playlist of the paths.
  void WritePlaylist(const std::vector<std::string>& paths) {
    std::string command = "TWL_HEADLESS=1 '" + twltest::ProgramPath("twltool") + "' playlist write " + Quoted(playlist);
    for (const auto& path : paths) {
      command += ' ';
      command += Quoted(path);
    }
    ASSERT_EQ(twltest::RunCommand(command + " >/dev/null"), 0);
  }
  // kilnartool burn with the options and -p of the playlist, in this
  // process on the fast clock with the further switches (NAME=VALUE words):
  // the command's exit code.
  int Burn(const std::string& options, std::string& output, std::string& error, const std::string& more = "") const {
    std::vector<std::string> words = ShellWords("burn " + options);
    words.insert(words.end(), {"-p", playlist});
    return RunHere(words, output, error, more);
  }
  // The same burn by the program started with TWL_CLOCK=fast: its status as
  // system() reports it.
  int BurnStarted(const std::string& options, std::string& output, std::string& error,
                  const std::string& more = "") const {
    return RunKilnartool("burn " + options + " -p " + Quoted(playlist), &output,
                         Environment("TWL_CLOCK=fast " + more), &error);
  }
  // A kilnartool command in this process on the fast clock.
  int RunHere(const std::vector<std::string>& words, std::string& output, std::string& error,
              const std::string& more = "") const {
    const FastClock fast;
    const ToolAnswer answer = RunKilnartoolOn(*this, words, SwitchesOf(more));
    output = answer.out;
    error = answer.err;
    return answer.exitCode;
  }
  // The disc's files as xorriso finds them, one path a line.
  std::string Find() const {
    std::string out;
    twltest::RunCommand("xorriso -indev " + Quoted(disc) + " -find / -type f 2>/dev/null", &out);
    return out;
  }
  bool Extract() const {
    return twltest::RunCommand("rm -rf " + Quoted(extracted) + " && osirrox -indev " + Quoted(disc) +
                               " -extract / " + Quoted(extracted) + " >/dev/null 2>&1") == 0;
  }
  // twltool playlist read of a file.
  std::string ReadPlaylist(const std::string& path) const {
    std::string out;
    twltest::RunCommand("TWL_HEADLESS=1 '" + twltest::ProgramPath("twltool") + "' playlist read " + Quoted(path),
                        &out);
    return out;
  }
  bool Same(const std::string& a, const std::string& b) const { return SameFiles(a, b); }
};

// The lines of the output that begin with the prefix, in order.
inline std::vector<std::string> LinesStarting(const std::string& text, const std::string& prefix) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = text.substr(start, end - start);
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
  }
  return lines;
}

// The local path of a "file ... file://PATH" line of twltool playlist
// read, separators as on this system.
inline std::string PathOfEntryLine(const std::string& line) {
  const size_t url = line.find("file://");
  std::string path = url == std::string::npos ? std::string() : line.substr(url + 7);
  for (char& c : path) c = c == '\\' ? '/' : c;
  return path;
}

inline std::string LastLine(const std::string& text) {
  const size_t end = text.find_last_not_of('\n');
  if (end == std::string::npos) return {};
  const size_t start = text.rfind('\n', end);
  return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

}  // namespace kilnartest
