/*
 * Keeps a pattern's text and extensions as host-allocated copies and marks the names that match.
 * Constructors report failure through `constructed`, and the destructors free just the copies that
 * were made, so a half-built pattern can still be deleted. Test asks Accepts about each name,
 * which compares the name's last extension with the list.
 */
#include "plugins/pluginsdk/FilterPattern.h"

#include "foundation/runtime/AsciiCase.h"
#include "plugins/pluginsdk/NameExtension.h"
#include "plugins/pluginsdk/OstrellMain.h"

namespace pluginsdk {

FilterPattern::FilterPattern(bool& constructed, const char* text)
    : m_Host(GetMainHost()), m_Text(text ? m_Host->HOST_AllocString(text) : nullptr) {
  // A null text counts as success; GetText then answers null.
  constructed = !text || m_Text;
}

FilterPattern::~FilterPattern() {
  if (m_Text) m_Host->HOST_Free(m_Text);
}

const char* FilterPattern::GetText() { return m_Text; }

ExtensionFilterPattern::ExtensionFilterPattern(bool& constructed, const char* text, int extensionCount,
                                               const char* const* extensions)
    : FilterPattern(constructed, text) {
  // Room for every extension at once, so that filling cannot fail but by
  // a copy.
  if (!m_Extensions.SetCapacity(extensionCount)) {
    // Nothing here sets the flag back to true, so a failure of the base constructor stands.
    constructed = false;
    return;
  }
  for (int index = 0; index < extensionCount; ++index) {
    char* copy = Host().HOST_AllocString(extensions[index]);
    if (!copy || !m_Extensions.Append(copy)) {
      // The list did not take this copy, so the destructor would not find it.
      if (copy) Host().HOST_Free(copy);
      constructed = false;
      return;
    }
  }
}

ExtensionFilterPattern::~ExtensionFilterPattern() {
  for (int index = 0; index < m_Extensions.GetCount(); ++index) Host().HOST_Free(m_Extensions.GetAt(index));
}

bool ExtensionFilterPattern::Accepts(const char* name) const {
  // "a.tar.BMP" yields "BMP", which matches a stored "bmp" but not "tar.bmp".
  const char* extension = LastExtension(name);
  if (!extension) return false;
  for (int index = 0; index < m_Extensions.GetCount(); ++index) {
    if (EqualsIgnoringCase(extension, static_cast<const char*>(m_Extensions.GetAt(index)))) return true;
  }
  return false;
}

bool ExtensionFilterPattern::Test(int32_t nameCount, const char* const* names, DWORD* results) {
  for (int32_t index = 0; index < nameCount; ++index) {
    if (Accepts(names[index])) results[index] = 1;
  }
  return true;
}

}  // namespace pluginsdk
