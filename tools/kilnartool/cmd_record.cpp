// kilnartool record: an image file recorded as the disc's next session
// the way the burn job records in image-file mode.
#include <cstdio>
#include <string>

#include "BurnerRecorder.h"
#include "driver/Command.h"
#include "driver/Numbers.h"
#include "kilnar/recorder/files/FileInfo.h"

namespace {

constexpr const char* kUsage = "record takes [--speed N] [--simulation 0|1] FILE";

}  // namespace

TOOL_COMMAND(RunRecord, "record",
             "[--speed N] [--simulation 0|1] FILE  record FILE, an ISO image made for the disc's next writable "
             "address, as one track-at-once data track through the burn job's ring of buffers (27 blocks a "
             "request) and close the session, after loading the tray; FILE must be whole 2048-byte blocks; unset "
             "switches take the stored settings (the speed the stored one when the recorder offers it, else its "
             "last); prints `phase N` at each change and last `record ok` or `record failed CODE` (the burn job's "
             "error code)") {
  uint64_t speed = 0;
  // -1 stands for "not given", because both 0 and 1 are valid choices; the stored setting is then
  // loaded further down.
  int simulation = -1;
  std::string file;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--speed" && i + 1 < args.size()) {
      // Refusing 0 here leaves it free to mean "no speed given" when the speed is set below.
      if (!tool::ParseUnsigned(args[++i], speed, 99) || speed == 0) return tool::Fail("--speed takes 1 to 99");
    } else if (args[i] == "--simulation" && i + 1 < args.size()) {
      const std::string& value = args[++i];
      if (value != "0" && value != "1") return tool::Fail(kUsage);
      simulation = value == "1" ? 1 : 0;
    } else if (file.empty() && args[i].rfind("--", 0) != 0) {
      file = args[i];
    } else {
      return tool::Fail(kUsage);
    }
  }
  if (file.empty()) return tool::Fail(kUsage);
  // Zero needs its own test because it would pass the remainder test. A file of 4096 bytes is
  // accepted as two blocks; one of 5000 leaves 904 bytes over and is refused.
  const uint64_t bytes = GetFileSize64Of(file.c_str());
  if (bytes == 0 || bytes % 2048 != 0) return tool::Fail(file + " is not whole 2048-byte blocks");

  BurnJob job;
  // Comes before the settings, because ChosenSpeed and GetRecorder below work on the recorder
  // chosen here.
  if (!kilnartool::ChooseBurnRecorder(job)) return tool::Fail(kilnartool::RecorderText(job));
  // The progress and status callbacks do nothing, which keeps their reports out of the output;
  // only the phase changes are printed. They are set before recording starts.
  job.SetProgressCallback([](int) {});
  kilnartool::PrintPhaseChanges(job);
  job.SetStatusCallback([](std::string) {});
  job.SetSimulation(simulation < 0 ? LoadSimulation() : simulation == 1);
  // A speed from the command line is passed on as given, without a check here against the speeds
  // that the recorder offers; only ChosenSpeed makes that choice.
  job.SetSpeed(speed != 0 ? static_cast<uint16_t>(speed) : kilnartool::ChosenSpeed(job));
  // The order and the `||` matter: the session is closed only after the image was written
  // successfully. A failure of either step prints the job's error code and exits with 1.
  if (!job.WriteImageFile(job.GetRecorder(), file, 1) || !job.CloseSession()) {
    std::printf("record failed %u\n", job.GetErrorCode());
    return 1;
  }
  std::printf("record ok\n");
  return 0;
}
