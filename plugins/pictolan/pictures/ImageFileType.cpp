/*
 * Holds what the picture types share: their extensions with the matching texts, and the way a
 * failed load reaches the host. Derived constructors fill the lists through AddExtension, and
 * RunReader in the header calls the reporting methods here for the errors it catches.
 */
#include "plugins/pictolan/pictures/ImageFileType.h"

#include "foundation/runtime/AsciiCase.h"
#include "foundation/streams/StreamError.h"
#include "plugins/pluginsdk/HostErrors.h"
#include "plugins/pluginsdk/NameExtension.h"

namespace pictolan {

// The name is kept as a pointer, not copied, so the text must outlive the object.
ImageFileType::ImageFileType(const char* name, const HostApiTable* host) : m_Name(name), m_Host(host) {}

ImageFileType::~ImageFileType() = default;

void ImageFileType::AddExtension(const char* extension, const char* typeText) {
  const INT index = m_Extensions.GetCount();
  // Both arrays are set at the same index, which keeps each extension paired with its text.
  m_Extensions.SetAtGrow(index, extension);
  m_TypeTexts.SetAtGrow(index, typeText);
}

bool ImageFileType::MatchesExtension(const char* extension) const {
  if (!extension) return false;
  if (*extension == '.') ++extension;
  for (INT i = 0; i < m_Extensions.GetCount(); ++i) {
    if (EqualsIgnoringCase(extension, m_Extensions[i].c_str())) return true;
  }
  return false;
}

bool ImageFileType::RefuseAsUnsupported() {
  // Clears what an earlier load on this object left behind.
  m_RefusedForSize = m_RefusedWithReason = false;
  if (m_Host) m_Host->HOST_SetMiscError(HOST_MISC_UNSUPPORTED_FILE_FORMAT);
  return false;
}

bool ImageFileType::IsStreamError(const CError* error) { return dynamic_cast<const CStreamError*>(error) != nullptr; }

void ImageFileType::ReportAndDispose(CError* error) const noexcept { pluginsdk::ReportCaughtError(m_Host, error); }

void ImageFileType::ReportOutOfMemory() const noexcept { pluginsdk::ReportOutOfMemory(m_Host); }

}  // namespace pictolan
