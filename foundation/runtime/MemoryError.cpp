/*
 * Supplies the out-of-memory error's texts and its copying.
 */
#include "foundation/runtime/MemoryError.h"

#include "foundation/runtime/Localizer.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CMemoryError, CError)

const char* const CMemoryError::kCaptionKey = "CMemoryError.Caption";
const char* const CMemoryError::kCaptionDefault = "Memory error";
const char* const CMemoryError::kTextKey = "CMemoryError.Text";
const char* const CMemoryError::kTextDefault = "Not enough memory.";

// Needs the module's globals to be complete, because it goes through GetLocalizer().
CMemoryError::CMemoryError()
    : CError(GetLocalizer().GetString(kCaptionKey, kCaptionDefault), GetLocalizer().GetString(kTextKey, kTextDefault)) {}

CMemoryError::CMemoryError(const CStr& caption, const CStr& text) : CError(caption, text) {}

CError* CMemoryError::Clone() const {
  // The inherited operator new returns null on failure instead of throwing, which is what makes
  // the test below work.
  CError* copy = new CMemoryError(GetCaption(), GetText());
  return copy ? copy : &GetOutOfMemoryError();
}
