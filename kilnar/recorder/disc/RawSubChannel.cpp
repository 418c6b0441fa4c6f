/*
 * Computes the 16 sub-channel bytes of one block from the disc layout alone, keeping no state
 * between blocks, by finding the block's track and then its place in the pregap or data.
 */
#include "kilnar/recorder/disc/RawSubChannel.h"

#include <cstring>

void PutBcdTime(uint8_t* bytes, int32_t frames) {
  Msf time;
  time.FromFrames(frames);
  bytes[0] = BinaryToBcd(time.minute);
  bytes[1] = BinaryToBcd(time.second);
  bytes[2] = BinaryToBcd(time.frame);
}

namespace {

const TrackInfo& TrackHolding(const DiscInfo& layout, int32_t address) {
  static const TrackInfo kNoTrack;
  const int count = layout.trackCount < DiscInfo::kMaxTracks ? layout.trackCount : DiscInfo::kMaxTracks;
  // Searching from the end relies on tracks stored in ascending order; the first hit is then the
  // latest track begun.
  for (int t = count - 1; t >= 0; --t) {
    const TrackInfo& track = layout.tracks[t];
    if (track.start.ToFrames() - track.pregap.ToFrames() <= address) return track;
  }
  return kNoTrack;
}

}  // namespace

void TrackSubChannel(const DiscInfo& layout, int32_t address, uint8_t* q) {
  const TrackInfo& track = TrackHolding(layout, address);
  const int32_t start = track.start.ToFrames();
  const int32_t pregap = track.pregap.ToFrames();
  std::memset(q, 0, kSubChannelBytes);
  q[0] = 0x01;
  q[1] = static_cast<uint8_t>(track.trackNumber);
  // Each block is placed on its own, so a write that runs from a pregap
  // into its track's data counts each part the right way.
  const bool inPregap = pregap > 0 && start - pregap <= address && address < start;
  q[2] = inPregap ? 0 : 1;
  // With a start of 1000 and a pregap of 150, address 850 gives 150 (00:02:00), 999 gives 1 and
  // 1000 gives 0.
  PutBcdTime(q + 3, inPregap ? start - address : address - start);
  Msf absolute;
  absolute.FromLba(address);
  PutBcdTime(q + 7, absolute.ToFrames());
  if (inPregap) q[15] = kPauseBit;
}
