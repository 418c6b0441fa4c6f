// kilnartool write-image: an ISO image burned as the burn job burns it,
// one track-at-once data track closed as a session that leaves the disc
// open for more.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "DiscAtOnceWriting.h"
#include "QuotedText.h"
#include "ReadWhole.h"
#include "RecorderChoice.h"
#include "driver/Command.h"
#include "driver/Numbers.h"
#include "kilnar/app/burn/SpeedCode.h"
#include "kilnar/recorder/transport/SmallTransferMode.h"

namespace {

constexpr uint32_t kBlock = 2048;
// 30 blocks make transfers of 61440 bytes, and the small size of 15 blocks makes 30720.
constexpr uint32_t kPieceBlocks = 30;
constexpr uint32_t kSmallPieceBlocks = 15;
constexpr uint8_t kTestWriteFlag = 0x02;
constexpr const char* kWriteImageUsage = "write-image takes IMAGE [--test] [--dao] [--speed F] [--drive H:T]";

// Returns the last entry of a list that ends at a zero or after 40 entries, so it relies on
// ascending speeds: 4, 8, 16, 0 gives 16. Without a list, or with an empty one, the answer is 1.
uint64_t HighestSpeed(ScsiDevice& recorder) {
  const uint32_t* speeds = recorder.GetSpeeds();
  uint64_t highest = 1;
  for (int i = 0; speeds && i < 40 && speeds[i] != 0; ++i) highest = speeds[i];
  return highest;
}

// Owns the descriptor and closes it on every way out of the command. The value -1 means nothing is
// open.
struct ImageFile {
  int fd = -1;
  ~ImageFile() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

TOOL_COMMAND(RunWriteImage, "write-image",
             "IMAGE [--test] [--dao] [--speed F] [--drive H:T]  write the ISO image IMAGE (whole 2048-byte blocks) as one "
             "track-at-once data track and close the session, leaving the disc open for another; the recorder is "
             "the first drive of a known model unless --drive names one; --test writes in test mode (nothing "
             "stored, the session not closed), --speed sets the speed factor (default the drive's highest); "
             "prints `recorder CLASS`, `free-blocks N`, `start LBA`, `progress P` as the recorder reports it, and "
             "`closed`; an image of more blocks than the recorder says the disc has free is refused before anything is written; --dao writes the image at once instead, as one Mode 1 track described by the recorder's cue "
             "sheet, its raw lead-in or its vendor track table (raw 2352-byte sectors when the recorder takes "
             "them), and prints `closed` after its end") {
  if (args.empty()) return tool::Fail(kWriteImageUsage);
  bool test = false;
  bool atOnce = false;
  // Zero means that no speed was given, so a typed 0 is an error.
  uint64_t factor = 0;
  std::string place;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--test") {
      test = true;
    } else if (args[i] == "--dao") {
      atOnce = true;
    } else if (args[i] == "--speed" && i + 1 < args.size()) {
      if (!tool::ParseUnsigned(args[++i], factor, 99) || factor == 0) return tool::Fail("--speed must be 1 to 99");
    } else if (args[i] == "--drive" && i + 1 < args.size()) {
      place = args[++i];
    } else {
      return tool::Fail(kWriteImageUsage);
    }
  }
  ImageFile image;
  image.fd = open(args[0].c_str(), O_RDONLY);
  if (image.fd < 0) return tool::Fail("cannot open " + args[0]);
  const off_t size = lseek(image.fd, 0, SEEK_END);
  // A failed seek gives -1 and is refused with the empty file. 4096 bytes are 2 blocks, while 5000
  // leave a rest of 904 and are refused. The last seek returns to the start, because the size was
  // found by moving to the end.
  if (size <= 0 || size % kBlock != 0 || size / kBlock > 0xFFFFFFFFll || lseek(image.fd, 0, SEEK_SET) != 0)
    return tool::Fail(args[0] + " is not whole 2048-byte blocks");
  const uint32_t blocks = static_cast<uint32_t>(size / kBlock);

  ScsiMan manager;
  std::string error;
  const auto drive = kilnartool::CreateWritingRecorder(manager, place, error);
  if (!drive) return tool::Fail(kilnartool::OneLine(error));
  auto* recorder = dynamic_cast<ScsiDevice*>(drive.get());
  if (!recorder) return tool::Fail(std::string("the drive's class ") + drive->GetClassName() + " writes no disc");
  // Reads the error text when called, so each use reports the latest failure.
  const auto fail = [&] { return tool::Fail(kilnartool::OneLine(recorder->GetErrorText())); };
  std::printf("recorder %s\n", recorder->GetClassName());
  const uint32_t free = recorder->GetFreeBlocks();
  std::printf("free-blocks %u\n", free);
  // Puts these lines out before the long work, even when the output is a pipe.
  std::fflush(stdout);
  // A track that does not fit would end part-written in an open session.
  // (Some classes cannot tell the free blocks and answer 0; a disc that
  // takes nothing refuses the track's start.)
  if (free != 0 && blocks > free)
    return tool::Fail(args[0] + " needs " + std::to_string(blocks) + " blocks, the disc has " + std::to_string(free) +
                      " free: nothing was written");

  WriteConfig config;
  // The current settings are read first, so that the fields not changed below keep their values.
  // Both configuration calls return 0 for success, unlike the track calls, which return true.
  if (recorder->GetConfig(0, config) != 0) return fail();
  config.speedCode = SpeedCodeOfFactor(static_cast<uint32_t>(factor != 0 ? factor : HighestSpeed(*recorder)));
  config.testWrite = test ? 1 : 0;
  config.blockSize = kBlock;
  if (recorder->SetConfig(config, 0) != 0) return fail();
  // Writing at once shares the checks and settings above, but leaves before the track-at-once
  // calls.
  if (atOnce) {
    if (!kilnartool::WriteImageAtOnce(*recorder, image.fd, blocks, args[0], error))
      return tool::Fail(kilnartool::OneLine(error));
    std::printf("closed\n");
    return 0;
  }
  const uint8_t flags = test ? kTestWriteFlag : 0;
  const auto progress = [](int percent) { std::printf("progress %d\n", percent); };
  if (!recorder->StartTrack(blocks, 1, 1, 0, 0, flags, progress)) return fail();
  // The address is asked for after the track has started.
  std::printf("start %u\n", recorder->GetNextAddress());

  // The mode is read once, so the piece size stays the same for the whole track.
  const uint32_t piece = GetSmallTransferMode() ? kSmallPieceBlocks : kPieceBlocks;
  uint8_t* buffer = recorder->GetTransferBuffer();
  // The count moves on only after a successful write. 70 blocks go as 30, 30 and 10.
  for (uint32_t done = 0; done < blocks;) {
    const uint32_t n = std::min(piece, blocks - done);
    bool written = kilnartool::ReadWhole(image.fd, buffer, size_t{n} * kBlock);
    // Stores a read failure as the recorder's error, so that reading and writing share the failure
    // path below.
    if (!written) recorder->SetErrorText("cannot read " + args[0]);
    written = written && recorder->Write(buffer, n * kBlock);
    if (!written) {
      // The track is still ended, as the burn job ends it; the first
      // failure is the one reported.
      const std::string first = recorder->GetErrorText();
      // The text was copied first because this call may replace it. Its result is ignored, as the
      // command fails either way.
      recorder->EndTrack(1, flags, 0);
      return tool::Fail(kilnartool::OneLine(first));
    }
    done += n;
  }
  if (!recorder->EndTrack(1, flags, 0)) return fail();
  // Test mode ends before the session is closed, so it prints no closed line here.
  if (test) return 0;
  if (recorder->Fixation(0, 1, 8, 1) != 0) return fail();
  std::printf("closed\n");
  return 0;
}
