/*
 * Builds and throws the errors of the picture readers. The format errors go through one helper,
 * which looks up caption and text in the localizer and puts the stream's URL into the text. The
 * other two throw a CStreamError made from a code and the stream.
 */
#include "foundation/bitmapfiles/BitmapFileErrors.h"

#include "foundation/runtime/Error.h"
#include "foundation/runtime/Localizer.h"
#include "foundation/runtime/Placeholder.h"
#include "foundation/streams/Stream.h"
#include "foundation/streams/StreamError.h"

namespace {

[[noreturn]] void ThrowWithPath(CStream& stream, const char* captionKey, const char* textKey, const char* textDefault) {
  CStringLocalizer& localizer = GetLocalizer();
  const CStr caption = localizer.GetString(captionKey, "Bitmap error");
  // The URL goes in after the lookup, so a localized text shows it only if it keeps %PATH%.
  const CStr text =
      ReplacePlaceholder(CStr(localizer.GetString(textKey, textDefault)), {"%PATH%", StreamUrlOrEmpty(stream)});
  ThrowError<CError>(caption, text);
}

// Shared because two functions below look up the same text key.
constexpr const char* kUnsupportedText = "Unsupported file format: '%PATH%'";

}  // namespace

void ThrowUnknownBitmapFormat(CStream& stream) {
  ThrowWithPath(stream, "CDIBitmap.ErrorCaption", "CDIBitmap.unknownFileFormat", "Unknown file format: '%PATH%'");
}

void ThrowUnsupportedBitmapFormat(CStream& stream) {
  ThrowWithPath(stream, "CDIBitmap.ErrorCaption", "CDIBitmap.unsupportedFileFormat.Text", kUnsupportedText);
}

void ThrowUnsupportedBitmapBitCount(CStream& stream) {
  ThrowWithPath(stream, "CDIBitmap.unsupportedFileFormat.Caption", "CDIBitmap.unsupportedFileFormat.Text",
                kUnsupportedText);
}

void ThrowCorruptedFile(CStream& stream) { ThrowError<CStreamError>(CStreamError::kCorrupted, stream); }

void ThrowEndOfFile(CStream& stream) { ThrowError<CStreamError>(CStreamError::kEndOfStream, stream); }
