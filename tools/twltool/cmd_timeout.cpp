// `twltool timeout`: the default connection time-out that the player keeps
// under its settings key ("DefaultConnectionTimeout").
#include <cstdint>
#include <cstdio>

#include "driver/Command.h"
#include "driver/Numbers.h"
#include "foundation/errors/ThreadErrorState.h"
#include "foundation/filesystem/FileSystem.h"
#include "playback/data/DataSystem.h"

TOOL_COMMAND(RunTimeout, "timeout",
             "[MS]  with MS (decimal milliseconds, 32-bit) store it as the default connection time-out; "
             "print the time-out in force, in milliseconds (30000 when none or no readable one is stored)") {
  if (args.size() > 1) return tool::Fail("timeout takes at most one number of milliseconds");
  CFileSystem disk;
  CDataSystem data{disk};
  // Loaded before a new value is set, so without an argument the line printed is the stored
  // setting or its default.
  data.LoadOptions();
  if (args.size() == 1) {
    uint64_t milliseconds = 0;
    // The bound makes the cast to DWORD exact: 4294967295 is accepted and 4294967296 is refused.
    if (!tool::ParseUnsigned(args[0], milliseconds, 0xFFFFFFFF)) return tool::Fail("bad time-out " + args[0]);
    if (!data.SetDefaultConnectionTimeout(static_cast<DWORD>(milliseconds)))
      return tool::Fail(GetThreadErrorText().c_str());
  }
  // Asked from the data system in both cases, so after a store it shows the value in force and not
  // the argument.
  std::printf("%lu\n", static_cast<unsigned long>(data.GetDefaultConnectionTimeout()));
  return 0;
}
