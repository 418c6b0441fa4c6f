// The most pixels a picture may have. A file of a few kilobytes may claim
// billions of pixels (a "decompression bomb"), and the viewer scales every
// picture to its window anyway: a picture past the limit is refused from
// its header, before anything of its size is allocated or decoded, with
// the bitmap's size error. The error's own class tells the player's loop
// that the type read the picture's header, so no other type need try.
#pragma once

#include <cstdint>

#include "foundation/runtime/Error.h"

namespace pictolan {

// 64 Mi pixels, 8192 x 8192: 256 MiB at 32 bits a pixel.
inline constexpr uint64_t kMaxPicturePixels = uint64_t{64} << 20;

// "Bitmap error" / "The bitmap is too large.", as the bitmap classes say it.
class CPictureTooLargeError : public CError {
 public:
  CPictureTooLargeError();
};

// Throws CPictureTooLargeError when width x height passes `maxPixels`.
void RefuseTooManyPixels(uint64_t width, uint64_t height, uint64_t maxPixels = kMaxPicturePixels);

}  // namespace pictolan
