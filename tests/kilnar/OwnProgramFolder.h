// A program folder of a case's own. The burner writes beside its program
// (the [READER] values into MSG/SCSI.MSG, devicelist_cdr.txt,
// KilnarLog.txt), and the build's folders, kilnartool's and each test
// program's, are shared by every test process that runs at the same time
// (CTest runs the suites of a program side by side, and the same case may
// run in two processes at once): a case that reads back what the burner
// wrote there runs its program from a folder of its own.
#pragma once

#include <filesystem>
#include <string>

#include "kilnar/KilnarTestTool.h"
#include "support/FreshProcess.h"
#include "support/TestPaths.h"

namespace kilnartest {

inline void LinkOrCopyFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code error;
  std::filesystem::create_hard_link(from, to, error);
  if (error) std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

// Makes `folder` a program folder for `program` and answers the program's
// path there: the program, the shared libraries and modules beside it and
// the build's (which a test program finds through its RUNPATH), and
// AUTORUN.INF and MAIN.ICO when they are beside it, as hard links (copies
// where linking fails); its MSG folder, which the burner writes into, as a
// copy. What the burner wrote beside the shared program stays behind.
inline std::string InstallProgramIn(const std::string& folder, const std::string& program) {
  namespace fs = std::filesystem;
  const fs::path from = fs::path(program).parent_path();
  const fs::path to(folder);
  const fs::path installed = to / fs::path(program).filename();
  fs::create_directories(to);
  LinkOrCopyFile(program, installed);
  for (const fs::path& libraries : {from, fs::path(twltest::ProgramPath("kilnartool")).parent_path()}) {
    for (const auto& entry : fs::directory_iterator(libraries)) {
      const fs::path extension = entry.path().extension();
      if ((extension == ".so" || extension == ".dll") && !fs::exists(to / entry.path().filename()))
        LinkOrCopyFile(entry.path(), to / entry.path().filename());
    }
  }
  for (const char* name : {"AUTORUN.INF", "MAIN.ICO"})
    if (fs::exists(from / name)) LinkOrCopyFile(from / name, to / name);
  if (fs::is_directory(from / "MSG")) {
    fs::create_directories(to / "MSG");
    for (const auto& entry : fs::directory_iterator(from / "MSG")) {
      // A name with a leading dot is another process's edit in progress,
      // renamed over its file (or removed) a moment later.
      if (entry.path().filename().string().front() == '.') continue;
      fs::copy_file(entry.path(), to / "MSG" / entry.path().filename());
    }
  }
  return installed.string();
}

// kilnartool installed in `folder` (made here), and runs of it.
struct OwnKilnartool {
  explicit OwnKilnartool(const std::string& where)
      : folder(where), program(InstallProgramIn(where, twltest::ProgramPath("kilnartool"))) {}
  // As RunKilnartool, with this kilnartool.
  int Run(const std::string& arguments, std::string* out, const std::string& environment = "",
          std::string* err = nullptr) const {
    return RunKilnartoolAt(program, arguments, out, environment, err);
  }

  std::string folder;
  std::string program;
};

// For a case whose burner runs in the test's own process: runs the case
// alone in a new process of this test program started from a program
// folder of its own (twltest::ExpectPassInFreshProcess).
//
//   if (!twltest::InFreshProcess()) return kilnartest::ExpectPassInOwnProgramFolder();
inline void ExpectPassInOwnProgramFolder() {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  twltest::ExpectPassInFreshProcess(InstallProgramIn(twltest::MakeTempDir("program"), self));
}

}  // namespace kilnartest
