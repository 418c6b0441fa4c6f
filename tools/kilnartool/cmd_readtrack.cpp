/*
 * Copies one track of the disc into a file. The arguments are checked first, then the drive is
 * created, and only then is OUT opened, so a bad option or an absent drive leaves no file behind.
 * The reading and writing are done by the device's ReadTrackToFile, which gets the open stream.
 */
#include <cstdio>
#include <memory>
#include <string>

#include "DriveSearch.h"
#include "QuotedText.h"
#include "driver/Command.h"
#include "driver/Numbers.h"
#include "kilnar/recorder/device/ScsiDevice.h"
#include "kilnar/recorder/streams/CwStream.h"

TOOL_COMMAND(RunReadTrack, "read-track",
             "TRACK OUT [--block-size N] [--drive H:T]  copy a track of the disc into the file OUT (block size "
             "2048 unless given; an audio track becomes a WAVE file)") {
  if (args.size() < 2) return tool::Fail("read-track takes TRACK OUT [--block-size N] [--drive H:T]");
  uint64_t track = 0, blockSize = 2048;
  if (!tool::ParseUnsigned(args[0], track, 99) || track == 0) return tool::Fail("TRACK must be 1 to 99");
  std::string place;
  // The options come in pairs of name and value, hence the step of 2; a name without its value
  // ends in the usage message. The last of a repeated option wins.
  for (size_t i = 2; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) return tool::Fail("read-track takes TRACK OUT [--block-size N] [--drive H:T]");
    if (args[i] == "--block-size") {
      if (!tool::ParseUnsigned(args[i + 1], blockSize, 2352) || blockSize == 0)
        return tool::Fail("--block-size must be 1 to 2352");
    } else if (args[i] == "--drive") {
      place = args[i + 1];
    } else {
      return tool::Fail("read-track takes TRACK OUT [--block-size N] [--drive H:T]");
    }
  }
  ScsiMan manager;
  std::string error;
  // `place` is still empty when --drive wasn't given. On failure the result is null and `error`
  // holds the reason.
  const auto drive = kilnartool::CreateRecorder(manager, place, error);
  if (!drive) return tool::Fail(kilnartool::OneLine(error));
  // ReadTrackToFile belongs to ScsiDevice, and the created object may be of a class that isn't
  // derived from it; the cast then gives null.
  auto* recorder = dynamic_cast<ScsiDevice*>(drive.get());
  if (!recorder) return tool::Fail(std::string("the drive's class ") + drive->GetClassName() + " reads no disc");
  CwStream out;
  if (!out.Open(args[1].c_str(), false)) return tool::Fail(kilnartool::OneLine(out.GetErrorText()));
  if (recorder->ReadTrackToFile(out, static_cast<uint16_t>(track), static_cast<uint32_t>(blockSize)) != 0) {
    // Removes the incomplete copy while the stream still has the file open.
    if (out.IsOpen()) out.Delete();
    return tool::Fail(kilnartool::OneLine(recorder->GetErrorText()));
  }
  out.Close();
  // A stream still open after Close means that closing failed, so this check keeps that error from
  // passing as success.
  if (out.IsOpen()) return tool::Fail(kilnartool::OneLine(out.GetErrorText()));
  return 0;
}
