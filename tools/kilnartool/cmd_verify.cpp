// kilnartool verify: a written track compared with its source image.
#include <cstdio>
#include <string>

#include "QuotedText.h"
#include "RecorderChoice.h"
#include "driver/Command.h"
#include "driver/Numbers.h"
#include "kilnar/recorder/streams/CwStream.h"

namespace {

constexpr const char* kVerifyUsage = "verify takes IMAGE [TRACK] [--drive H:T]";

}  // namespace

TOOL_COMMAND(RunVerify, "verify",
             "IMAGE [TRACK] [--drive H:T]  compare track TRACK of the disc (default the last) with IMAGE, all but "
             "its last four blocks, on the recorder write-image uses; prints `verified`") {
  if (args.empty()) return tool::Fail(kVerifyUsage);
  // Zero stands for "no track given", which is why a typed 0 is refused below.
  uint64_t track = 0;
  std::string place;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--drive" && i + 1 < args.size()) {
      place = args[++i];
    } else if (track == 0 && tool::ParseUnsigned(args[i], track, 99) && track != 0) {
      continue;
    } else {
      return tool::Fail(kVerifyUsage);
    }
  }
  CwStream source;
  // The image is opened before a drive is looked for, so a wrong path fails without using the
  // recorder.
  if (!source.Open(args[0].c_str(), true)) return tool::Fail(kilnartool::OneLine(source.GetErrorText()));
  ScsiMan manager;
  std::string error;
  const auto drive = kilnartool::CreateWritingRecorder(manager, place, error);
  if (!drive) return tool::Fail(kilnartool::OneLine(error));
  auto* recorder = dynamic_cast<ScsiDevice*>(drive.get());
  if (!recorder) return tool::Fail(std::string("the drive's class ") + drive->GetClassName() + " reads no disc");
  const uint16_t tracks = recorder->GetTrackCount();
  // The default is the last track: on a disc of 3 tracks, no TRACK means 3. If the count is 0 too,
  // the next test reports an empty disc.
  if (track == 0) track = tracks;
  if (track == 0) return tool::Fail("the disc holds no track");
  // The comparison would read where no track is and report a difference.
  if (track > tracks)
    return tool::Fail("the disc holds no track " + std::to_string(track) + ": it has " + std::to_string(tracks));
  // The track is compared in blocks of 2048 bytes, the block size write-image uses. A difference
  // and a read failure both end here, with the recorder's own text as the message.
  if (!recorder->VerifyTrack(source, static_cast<uint16_t>(track), 2048))
    return tool::Fail(kilnartool::OneLine(recorder->GetErrorText()));
  std::printf("verified\n");
  return 0;
}
