// kilnartool's commands in the test's own process on an emulated recorder
// folder: the switches the folder's Environment gives a started tool (its
// disc and log, further TWL_RECORDER_ ones) and the folder as the current
// one, for the one run and taken back after it. Starting the sanitized tool
// costs far more than most commands' own work, so cases that check the
// engine's answers over many rows run them here, and a few rows of each
// command stay started as a program.
#pragma once

#include <unistd.h>
#include <windows.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kilnar/EmulatedRecorder.h"
#include "kilnar/KilnartoolHere.h"
#include "support/FastClock.h"
#include "support/RegistryTree.h"
#include "twlwin/testing_user.h"

namespace kilnartest {

using Switches = std::vector<std::pair<std::string, std::string>>;

// The words of a command line as the shell splits the tests' own ones:
// at blanks, a part in single quotes taken as it is.
inline std::vector<std::string> ShellWords(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  for (const char c : text) {
    if (quoted) {
      quoted = c != '\'';
      if (quoted) word += c;
    } else if (c == '\'') {
      quoted = inWord = true;
    } else if (c == ' ') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

// NAME=VALUE words (as a started tool's environment prefix) as switches.
inline Switches SwitchesOf(const std::string& text) {
  Switches switches;
  for (const std::string& word : ShellWords(text)) {
    const size_t equals = word.find('=');
    if (equals == std::string::npos) {
      ADD_FAILURE() << "not NAME=VALUE: " << word;
      continue;
    }
    switches.emplace_back(word.substr(0, equals), word.substr(equals + 1));
  }
  return switches;
}

// Sets environment switches and the current folder, and puts back what was
// there before when it ends; the recorder reads its switches again at both.
class SwitchesForOneRun {
 public:
  SwitchesForOneRun(const std::string& folder, const Switches& switches) {
    char* current = getcwd(nullptr, 0);
    if (current) previousFolder_ = current;
    std::free(current);
    for (const auto& [name, value] : switches) {
      const char* before = std::getenv(name.c_str());
      previous_.emplace_back(name, before ? std::optional<std::string>(before) : std::nullopt);
      setenv(name.c_str(), value.c_str(), 1);
    }
    if (chdir(folder.c_str()) != 0) ADD_FAILURE() << "cannot enter " << folder;
    TwlTestRecorderReset();
  }
  ~SwitchesForOneRun() {
    for (auto it = previous_.rbegin(); it != previous_.rend(); ++it) {
      if (it->second)
        setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        unsetenv(it->first.c_str());
    }
    if (!previousFolder_.empty() && chdir(previousFolder_.c_str()) != 0) ADD_FAILURE() << "cannot go back";
    TwlTestRecorderReset();
  }
  SwitchesForOneRun(const SwitchesForOneRun&) = delete;
  SwitchesForOneRun& operator=(const SwitchesForOneRun&) = delete;

 private:
  std::string previousFolder_;
  std::vector<std::pair<std::string, std::optional<std::string>>> previous_;
};

using twltest::FastClock;

// A started tool finds the folder's own registry; here the registry is
// this process's (the connection is opened once a process). The maker's
// keys stand for the folder's registry: a run on another folder than the
// last run's begins without them, runs on one folder keep what the earlier
// ones stored.
inline void RegistryOfFolder(const std::string& folder) {
  static std::string last;
  if (folder == last) return;
  twltest::DeleteKeyTree(HKEY_CURRENT_USER, twltest::kMakerKey);
  twltest::DeleteKeyTree(HKEY_LOCAL_MACHINE, twltest::kMakerKey);
  last = folder;
}

// Runs kilnartool's command `words` here on the folder's recorder with the
// further switches.
inline ToolAnswer RunKilnartoolOn(const EmulatedRecorderFolder& place, const std::vector<std::string>& words,
                                  Switches more = {}) {
  RegistryOfFolder(place.folder);
  more.insert(more.begin(), {{"TWL_RECORDER", "emulated:" + place.disc}, {"TWL_RECORDER_LOG", place.log}});
  const SwitchesForOneRun scope(place.folder, more);
  return RunKilnartoolHere(words);
}

}  // namespace kilnartest
