/*
 * Maps Win32 codes to fixed texts by binary search in a table whose order is checked at compile
 * time, and keeps the thread's last error in an error object across the lookup of its localised
 * texts.
 */
#include "foundation/errors/WindowsError.h"

#include <algorithm>
#include <iterator>

#include "foundation/errors/LocalText.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CWindowsError, CError)

namespace {

struct WindowsErrorRow {
  DWORD code;
  const char* text;
};

// Each text ends with its code as the row spells it: a row (5, "Denied.") becomes "Denied. 5".
#define TWL_WIN32_TEXT(code, text) {code, text " " #code},
constexpr WindowsErrorRow kWindowsErrorRows[] = {
#include "foundation/errors/WindowsErrorTexts.inc"
};
#undef TWL_WIN32_TEXT

// Equal neighbours fail as well, so a code listed twice stops the build.
constexpr bool RowsAscend() {
  for (size_t i = 1; i < std::size(kWindowsErrorRows); ++i)
    if (kWindowsErrorRows[i - 1].code >= kWindowsErrorRows[i].code) return false;
  return true;
}
static_assert(RowsAscend(), "the lookup is a binary search: rows must ascend by code");

constexpr const char* kUnknownText = "An unknown error occurred.";

}  // namespace

CWindowsError::CWindowsError() = default;

// The code is read before the texts are fetched, and put back afterwards,
// so that looking the texts up can neither change nor lose it.
CWindowsError::CWindowsError(const char* captionKey, const char* captionDefault, const char* textKey,
                             const char* textDefault)
    : CWindowsError(GetLastError(), captionKey, captionDefault, textKey, textDefault) {}

CWindowsError::CWindowsError(DWORD code, const char* captionKey, const char* captionDefault, const char* textKey,
                             const char* textDefault)
    : CError(LocalText(captionKey, captionDefault), LocalText(textKey, textDefault)), m_Code(code) {
  SetLastError(code);
}

const char* CWindowsError::GetErrorText(DWORD code) {
  const auto* row = std::lower_bound(std::begin(kWindowsErrorRows), std::end(kWindowsErrorRows), code,
                                     [](const WindowsErrorRow& r, DWORD c) { return r.code < c; });
  // The search stops at the first code not below the wanted one: with rows 2 and 5, asking for 3
  // lands on 5, which the comparison rejects. The end is tested first because it must not be read.
  if (row == std::end(kWindowsErrorRows) || row->code != code) return kUnknownText;
  return row->text;
}
