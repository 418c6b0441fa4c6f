// kilnartool disc: what Kilnar's dialog shows of the recorder and its
// disc.
#include <cstdio>
#include <string>

#include "BurnerRecorder.h"
#include "driver/Command.h"

TOOL_COMMAND(RunDisc, "disc",
             "show the recorder and the disc as Kilnar's dialog sees them, after loading the tray and waiting while the drive says the disc is becoming ready: `recorder TEXT` "
             "(\"NAME (Host H Target T)\", or the text shown without a recorder), `ready 0|1`, `sessions N`, "
             "`free BYTES`, `label TEXT` (the volume label of the disc's last session, empty for none) and `speeds "
             "1x 2x ...`") {
  if (!args.empty()) return tool::Fail("disc takes no arguments");
  BurnJob job;
  // The result isn't checked here, because RecorderText also has a text for a job without a
  // recorder and the remaining lines are printed either way.
  kilnartool::ChooseBurnRecorder(job);
  std::printf("recorder %s\n", kilnartool::RecorderText(job).c_str());
  // Asked once and kept: sessions, free space and label are queried only when the disc is ready,
  // and are otherwise printed as 0, 0 and empty.
  const bool ready = job.IsDiscReady();
  std::printf("ready %d\n", ready ? 1 : 0);
  std::printf("sessions %u\n", ready ? job.GetSessionCount() : 0u);
  std::printf("free %llu\n", static_cast<unsigned long long>(ready ? job.GetFreeBytes() : 0));
  std::printf("label %s\n", ready ? job.ReadDiscLabel().c_str() : "");
  // Built up as one line: speeds 8 and 16 give `speeds 8x 16x`, and an empty list gives the bare
  // word.
  std::string speeds = "speeds";
  for (const uint32_t speed : job.GetSpeeds()) speeds.append(" ").append(std::to_string(speed)).append("x");
  std::printf("%s\n", speeds.c_str());
  return 0;
}
