/*
 * Builds and throws the localised errors of the skin loaders. The fixed-text throwers go through
 * ThrowSkinError, which adds the caption, while ThrowEndOfStream raises a CStreamError, the class
 * that IsFileNotFound looks for.
 */
#include "skins/base/SkinErrors.h"

#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Error.h"
#include "foundation/runtime/Placeholder.h"
#include "foundation/streams/StreamError.h"

CStr SkinText(const char* key, const char* defaultText, std::initializer_list<PlaceholderPair> placeholders) {
  return FillPlaceholders(LocalText(key, defaultText), placeholders);
}

void ThrowSkinError(const char* captionDefault, const CStr& text) {
  ThrowError<CError>(LocalText("SkinError.Caption", captionDefault), text);
}

void ThrowCorruptedFile() { ThrowSkinError(kSkinErrorCaption, LocalText("SkinError.CorruptedFile", "Corrupted file")); }

void ThrowNoSkinFile() {
  ThrowSkinError(kSkinErrorCaption, LocalText("SkinError.NoSkinFile", "This is not a valid skin file."));
}

void ThrowEndOfStream(CStream& stream) { ThrowError<CStreamError>(CStreamError::kEndOfStream, stream); }

bool IsFileNotFound(const CError* error) {
  // The class check must come before the cast, since only a CStreamError has the code read here; a
  // null error answers false.
  return error && error->IsKindOf(&CStreamError::ClassRecord) &&
         static_cast<const CStreamError*>(error)->GetCode() == CStreamError::kFileNotFound;
}
