// `twltool updatecheck`: the update checker's fetch and what the player
// would make of it.
#include <cstdio>
#include <string>

#include "UserInterfaceCommand.h"
#include "PlugInDataStart.h"
#include "StdoutLogFront.h"
#include "app/core/System.h"
#include "app/update/UpdateChecker.h"
#include "driver/Command.h"
#include "foundation/runtime/Error.h"

namespace {

// The packed form has the major number in the high word and the minor in the low one: 0x0001004B
// gives 1 and 75. Both outputs keep their values on failure.
bool ParseVersion(const std::string& text, int& major, int& minor) {
  DWORD packed = 0;
  if (!ParseUpdateVersion(text, packed)) return false;
  major = static_cast<int>(packed >> 16);
  minor = static_cast<int>(packed & 0xFFFF);
  return true;
}

}  // namespace

TOOL_WITH_UI(RunUpdateCheck, "updatecheck",
             "[--plugins DIR] [--version MAJOR.MINOR] HOST  fetch the update file of the version (default the "
             "player's, 1.75) from HOST (HOST/internet/update/0014/vMMM_e.upd; a file:// folder works without "
             "plug-ins, http:// needs DIR's Netvarra) as the player's update check does and print `found 0|1`; "
             "when found also `version 0x%08X`, `page URL`, `show 0|1` (whether it is newer than the stored "
             "LastSkippedVersion), `description` and the description's bytes") {
  std::string plugIns;
  std::string host;
  int major = 1;
  int minor = 75;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--plugins" || args[i] == "--version") {
      if (i + 1 == args.size()) return tool::Fail(args[i] + " takes a value");
      const std::string& value = args[++i];
      // The index already stands on the value, so the option's name is one place back.
      if (args[i - 1] == "--plugins") plugIns = value;
      else if (!ParseVersion(value, major, minor)) return tool::Fail("--version takes MAJOR.MINOR");
    } else if (host.empty()) {
      host = args[i];
    } else {
      return tool::Fail("updatecheck takes one HOST");
    }
  }
  if (host.empty()) return tool::Fail("updatecheck needs a HOST");
  // The log is given stderr, which leaves stdout to the result lines.
  twltool::StdoutLogFront log(stderr);
  twltool::PlugInDataStart start(plugIns);
  start.System().InitDirectories();
  CUpdateChecker checker;
  try {
    checker.Start(start.GetData().FileSystem(), CUpdateChecker::MakeUpdateUrl(host.c_str(), major, minor).c_str(),
                  nullptr, 0);
  } catch (CError* error) {
    // The text is copied before the error is disposed of, because the message is built afterwards.
    const std::string text = error->GetText().c_str();
    DisposeError(error);
    return tool::Fail("updatecheck: " + text);
  }
  while (!checker.IsDone()) Sleep(10);
  // Asked after the polling loop has seen the checker done; the answers read below belong to a
  // finished check.
  const bool found = checker.IsUpdateAvailable();
  std::printf("found %d\n", found ? 1 : 0);
  if (found) {
    const DWORD version = checker.GetVersion();
    // The packed versions compare as plain numbers since the major part is on top: 0x0001004C is
    // newer than 0x0001004B, and an equal version gives "show 0". The description goes last and
    // without an added newline, so its bytes end the output.
    std::printf("version 0x%08lX\npage %s\nshow %d\ndescription\n%s", static_cast<unsigned long>(version),
                checker.GetUpdatePageUrl().c_str(), version > ReadLastSkippedVersion() ? 1 : 0,
                checker.GetDescription().c_str());
  }
  // Stopped after the page address and description have been printed from the checker.
  checker.Stop();
  return 0;
}
