// Arbitrary bytes as the last session of a disc (from its first volume
// descriptor on), read by the burn job as a merged burn reads it, once
// with Joliet names (scheme 1) and once without (scheme 2). Whatever the
// bytes, the read ends, with a tree or with a code.
#include <cstddef>
#include <cstdint>

#include "kilnar/app/IsoTrack.h"
#include "kilnar/app/burn/BurnJob.h"
#include "tests/kilnar/session/SessionDiscStandIn.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A CD holds no more than 360000 blocks; larger inputs say nothing new.
  if (size > (64u << 20)) return 0;
  for (const uint16_t scheme : {uint16_t{1}, uint16_t{2}}) {
    SessionDiscStandIn disc(data, size);
    BurnJob job;
    job.SetNameScheme(scheme);
    IsoTrack image;
    job.ReadSessionTree(&disc, &image);
  }
  return 0;
}
