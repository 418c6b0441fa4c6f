#include "kilnar/app/NodeName.h"

#include "kilnar/recorder/WideText.h"

namespace {

bool IsIsoNameCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

bool AllIsoCharacters(const std::string& text) {
  for (char c : text)
    if (!IsIsoNameCharacter(c)) return false;
  return true;
}

// Joliet names hold no control characters and none of * / : ; ? \, and
// only characters of the Basic Multilingual Plane (UCS-2): each such
// character (a surrogate pair counting as one) becomes "_", as other
// writers replace them; a name of this system may hold any of them.
std::u16string JolietSafe(std::u16string_view units) {
  std::u16string safe;
  safe.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) ++i;
    const bool replaced = unit < 0x20 || (unit >= 0xD800 && unit <= 0xDFFF) ||
                          std::u16string_view(u"*/:;?\\").find(unit) != std::u16string_view::npos;
    safe += replaced ? u'_' : unit;
  }
  return safe;
}

// The file name with its extension: what follows the last separator.
std::string LastComponent(const std::string& path) {
  const size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

}  // namespace

void NodeName::SetPath(const std::string& path) {
  m_Path = path;
  SetLongName(LastComponent(path));
}

void NodeName::SetLongName(const std::string& name) {
  m_Joliet = CutUtf16(JolietSafe(WideOf(name)), kJolietMost);
  m_IsoName = CutUtf8(name, kIsoNameMost);
}

void NodeName::SetIsoName(const std::string& name) {
  m_IsoName = CutUtf8(name, kIsoNameMost);
  if (m_Joliet.empty()) m_Joliet = CutUtf16(JolietSafe(WideOf(name)), kJolietMost);
}

void NodeName::SetShortName(const std::string& name) {
  if (!name.empty()) m_IsoName = CutUtf8(name, kIsoNameMost);
}

void NodeName::SetJolietName(const std::u16string& units) {
  SetJolietNameOnly(units);
  m_IsoName = CutUtf8(Utf8Of(m_Joliet), kIsoNameMost);
}

void NodeName::SetJolietNameOnly(const std::u16string& units) { m_Joliet = CutUtf16(JolietSafe(units), kJolietMost); }

std::string NodeName::GetJolietText() const { return Utf8Of(m_Joliet); }

bool NodeName::IsValid83() const {
  const size_t dot = m_IsoName.find('.');
  const std::string name = m_IsoName.substr(0, dot);
  const std::string extension = dot == std::string::npos ? std::string() : m_IsoName.substr(dot + 1);
  return name.size() <= 8 && extension.size() <= 3 && AllIsoCharacters(name) && AllIsoCharacters(extension);
}
