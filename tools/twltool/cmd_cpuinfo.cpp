// `twltool cpuinfo`: the processor record plug-ins receive from the host.
#include <cstdio>

#include "HostCalls.h"
#include "driver/Command.h"

using twltool::Host;
using twltool::HostErrorText;

// Arguments are refused before the host is asked, and stdout gets its five lines only after
// HOST_GetCPUInfo has succeeded, so a failed run prints no partial record.
TOOL_COMMAND(RunCpuInfo, "cpuinfo",
             " print the processor record of HOST_GetCPUInfo, one field a line: \"vendor NAME\" (Intel, AMD or "
             "empty), \"string VENDORSTRING\", \"features 0x%08X\" (bit 0 FPU, 1 CMOV, 2 MMX, 3 FXSR, 4 SSE, 5 SSE2, "
             "6 3DNow!, 7 extended 3DNow!, 8 AMD MMX extensions), \"edx1 0x%08X\" and \"edx81 0x%08X\"") {
  if (!args.empty()) return tool::Fail("cpuinfo takes no arguments");
  // Zeroed first, so a field the host leaves alone prints as empty or 0.
  HostCPUInfo info{};
  if (!Host().HOST_GetCPUInfo(&info)) return tool::Fail(HostErrorText());
  std::printf("vendor %s\nstring %s\nfeatures 0x%08X\nedx1 0x%08X\nedx81 0x%08X\n", info.vendorName,
              info.vendorString, info.features, info.edx1, info.edx81);
  return 0;
}
