/*
 * Builds a layout of one data track, has the recorder prepare it, then moves the image piece by
 * piece from the file through the recorder's transfer buffer to the disc. The same layout goes to
 * PrepareDAO and EndDAO. A failure on the way returns at once with its text, without calling
 * EndDAO.
 */
#include "DiscAtOnceWriting.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "RawSector.h"
#include "ReadWhole.h"
#include "kilnar/recorder/device/ScsiDevice.h"
#include "kilnar/recorder/disc/DiscLayout.h"

namespace kilnartool {
namespace {

constexpr uint32_t kPieceBlocks = 20;
constexpr int32_t kPregapBlocks = 150;
constexpr uint16_t kDiscTypeData = 1;

std::unique_ptr<DiscInfo> OneDataTrack(uint32_t blocks) {
  auto disc = std::make_unique<DiscInfo>();
  // The track starts at 00:02:00 because the 150 pregap blocks come first: at 75 blocks a second
  // they last two seconds, which makes that time LBA 0.
  disc->tracks[0] = TrackInfo(1, kTrackDataMode1, Msf(0, 2, 0), static_cast<int32_t>(blocks), kPregapBlocks);
  disc->trackCount = 1;
  disc->SetDiscType(kDiscTypeData);
  return disc;
}

}  // namespace

bool WriteImageAtOnce(ScsiDevice& recorder, int fd, uint32_t blocks, const std::string& imageName, std::string& error) {
  const auto disc = OneDataTrack(blocks);
  if (!recorder.PrepareDAO(*disc, 0)) {
    error = recorder.GetErrorText();
    return false;
  }
  const uint16_t size = recorder.GetDataBlockSize();
  const bool raw = size == kRawSectorSize;
  if (!raw && size != kUserDataSize) {
    error = "the recorder writes blocks of " + std::to_string(size) + " bytes";
    return false;
  }
  std::vector<uint8_t> piece(size_t{kPieceBlocks} * kUserDataSize);
  for (uint32_t done = 0; done < blocks;) {
    // An image of 45 blocks goes out as 20, 20 and 5; only the write of the 5 carries the
    // last-piece flag.
    const uint32_t n = std::min(kPieceBlocks, blocks - done);
    if (!ReadWhole(fd, piece.data(), size_t{n} * kUserDataSize)) {
      error = "cannot read " + imageName;
      return false;
    }
    uint8_t* buffer = recorder.GetTransferBuffer();
    for (uint32_t i = 0; i < n; ++i) {
      const uint8_t* user = piece.data() + size_t{i} * kUserDataSize;
      // A raw sector's header holds its own disc address, hence done + i and not the index within
      // the piece.
      if (raw) MakeMode1Sector(static_cast<int32_t>(done + i), user, buffer + size_t{i} * kRawSectorSize);
      else std::copy(user, user + kUserDataSize, buffer + size_t{i} * kUserDataSize);
    }
    if (recorder.Write_1(done, static_cast<uint16_t>(n), done + n == blocks, size) != 0) {
      error = recorder.GetErrorText();
      return false;
    }
    done += n;
  }
  if (!recorder.EndDAO(*disc)) {
    error = recorder.GetErrorText();
    return false;
  }
  return true;
}

}  // namespace kilnartool
