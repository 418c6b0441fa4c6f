// Pictures of ink (CMYK) at 16 bits a sample, which libtiff's RGBA reader
// does not take: strips of interleaved samples read line by line and
// turned into the decoder's RGBA bitmap by what the inks leave of white,
// as the RGBA reader does with 8-bit ink. Tiled pictures and pictures of
// one plane per ink are left alone. One decode's own TIFF handle; no
// state.
#pragma once

#include <tiffio.h>

class CDIBitmap;

namespace pictolan {

struct TiffLibrary;

// Whether the picture is 16-bit CMYK this reader takes.
bool IsDeepInkPicture(const TiffLibrary& lib, TIFF* tiff);
// Fills the bitmap the decoder made for the picture, black (32 bits,
// bytes red, green, blue, alpha; the bottom row first); false when the
// lines libtiff gives are too short for the picture's width.
bool ReadDeepInkPicture(const TiffLibrary& lib, TIFF* tiff, CDIBitmap& bitmap);

}  // namespace pictolan
