/*
 * Composes the text of stream errors once, at construction: the code picks a table entry, the
 * localizer turns its key and text into the message, and a path, if there is one, is appended as a
 * suffix. The stream forms first turn the stream into its URL and then delegate to the path forms.
 * Constructors that receive a finished text store it as it is, which lets errors be copied without
 * composing them again.
 */
#include "foundation/streams/StreamError.h"

#include <iterator>

#include "foundation/runtime/Localizer.h"
#include "foundation/runtime/MemoryError.h"
#include "foundation/runtime/Placeholder.h"
#include "foundation/streams/Stream.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CStreamError, CError)

namespace {

struct CodeText {
  const char* key;
  const char* text;
};

// Indexed by code. The texts are what users see; keep them as they stand.
constexpr CodeText kCodeTexts[] = {
    {"CStreamError.none", "No error occurred."},
    {"CStreamError.generic", "A generic error occurred."},
    {"CStreamError.genericRead", "A generic reading error occurred."},
    {"CStreamError.genericWrite", "A generic writing error occurred."},
    {"CStreamError.genericSeek", "A generic seeking error occurred."},
    {"CStreamError.genericOpen", "The file could not be openened."},
    {"CStreamError.invalidParam", "An invalid parameter was passed to a function."},
    {"CStreamError.notPermitted", "The initiated action ist not permitted on this object."},
    {"CStreamError.endOfStream", "The end of the stream was reached."},
    {"CStreamError.unsupportedProtocol", "The protocol is not supported."},
    {"CStreamError.fileNotFound", "The file was not found."},
    {"CStreamError.notEnoughFreeSpace", "There is not enough free space on the device left to perform this action."},
    {"CStreamError.accessDenied", "The access has been denied."},
    {"CStreamError.tooManyOpenFiles", "There are too many open files."},
    {"CStreamError.corrupted", "The file is corrupted."},
    {"CStreamError.connectionLost", "The connection was lost."},
    {"CStreamError.deadConnection", "The connection timed out."},
    {"CStreamError.canEstablishConnection", "Can't establish connection."},
    {"CStreamError.invalidPath", "The path is invalid."},
    {"CStreamError.shutdown", "The stream has been shut down."},
    {"CStreamError.unsupportedFormat", "The file format is not supported."},
};
constexpr CodeText kUnknownText = {"CStreamError.unknown", "An unknown error occurred."};

// Building an error must not disturb the last Win32 error of the failure
// it describes.
class LastErrorKeeper {
 public:
  // A local of this class covers what runs after it in its scope, early returns and exceptions
  // included.
  LastErrorKeeper() : m_Saved(GetLastError()) {}
  ~LastErrorKeeper() { SetLastError(m_Saved); }

 private:
  DWORD m_Saved;
};

CStr Caption() { return GetLocalizer().GetString("CStreamError.Caption", "Stream Error"); }

// With the default suffix, "The file was not found." and the path a.dat give "The file was not
// found. (file path: 'a.dat')".
CStr WithPathSuffix(CStr text, const CStr& path) {
  if (path.IsEmpty()) return text;
  const CStr suffix = GetLocalizer().GetString("CStreamError.PathSuffix", "(file path: '%PATH%')");
  text += " ";
  text += ReplacePlaceholder(suffix, {"%PATH%", path});
  return text;
}

}  // namespace

CStr StreamUrlOrEmpty(CStream& stream) {
  CStr url;
  try {
    stream.GetURL(url);
  } catch (CError* error) {
    DisposeError(error);
    // GetURL may have written part of the URL before it threw.
    url = CStr();
  }
  return url;
}

CStr CStreamError::GetCodeText(DWORD code) {
  // The table has 21 entries, so code 20 takes the last one and 21 falls to kUnknownText. A new
  // code needs its entry at the matching position.
  const CodeText& entry = code < std::size(kCodeTexts) ? kCodeTexts[code] : kUnknownText;
  return GetLocalizer().GetString(entry.key, entry.text);
}

CStreamError::CStreamError() : CStreamError(kNone, static_cast<const char*>(nullptr)) {}

CStreamError::CStreamError(DWORD code, const char* path) : CError(Caption(), CStr()), m_Code(code), m_Path(path) {
  LastErrorKeeper keeper;
  SetText(WithPathSuffix(GetCodeText(m_Code), m_Path));
}

// The temporary URL string lives until the delegated constructor has returned, so the pointer
// stays valid throughout.
CStreamError::CStreamError(DWORD code, CStream& stream) : CStreamError(code, StreamUrlOrEmpty(stream).c_str()) {}

CStreamError::CStreamError(const CError& error, const char* path) : CError(Caption(), CStr()) {
  LastErrorKeeper keeper;
  // Errors derived from CStreamError match too, but only code, path and text are taken over; the
  // `path` argument is ignored for them.
  if (error.IsKindOf(&CStreamError::ClassRecord)) {
    const auto& other = static_cast<const CStreamError&>(error);
    m_Code = other.m_Code;
    m_Path = other.m_Path;
    // This text already contains the path suffix; composing it again would append a second one.
    SetText(other.GetText());
    return;
  }
  m_Code = kGeneric;
  m_Path = path;
  // Another error saying "Disk gone", with the path a.dat, becomes "A generic error occurred.:
  // Disk gone (file path: 'a.dat')" in the default texts.
  SetText(WithPathSuffix(CStr::Format("%s: %s", GetCodeText(kGeneric).c_str(), error.GetText().c_str()), m_Path));
}

// The stream is asked for its URL only when the path will be used, which is not the case for a
// stream error.
CStreamError::CStreamError(const CError& error, CStream& stream)
    : CStreamError(error, error.IsKindOf(&CStreamError::ClassRecord) ? "" : StreamUrlOrEmpty(stream).c_str()) {}

CStreamError::CStreamError(DWORD code, const char* path, const CStr& text)
    : CError(Caption(), text), m_Code(code), m_Path(path) {}

CStreamError::CStreamError(const CStr& caption, const CStr& text, DWORD code, const CStr& path)
    : CError(caption, text), m_Code(code), m_Path(path) {}

// Uses the private constructor, which takes caption and text as they are, so the copy keeps its
// wording without new localizer lookups.
CError* CStreamError::Clone() const {
  CError* copy = new CStreamError(GetCaption(), GetText(), m_Code, m_Path);
  return copy ? copy : &GetOutOfMemoryError();
}
