#include "kilnar/app/NodeName.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "kilnar/recorder/text/WideText.h"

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
bool JolietUnsafe(char16_t unit) {
  // Every unit to replace lies below "@" or among the surrogates; the
  // common letters pass on the first test.
  if (unit >= u'@') return (unit >= 0xD800 && unit <= 0xDFFF) || unit == u'\\';
  return unit < 0x20 || unit == u'*' || unit == u'/' || unit == u':' || unit == u';' || unit == u'?';
}

// Made safe and cut to the longest Joliet name in place: the name is
// usually fine as it stands, and then nothing is copied.
std::u16string JolietSafe(std::u16string units) {
  size_t to = 0;
  for (size_t from = 0; from < units.size(); ++from) {
    const char16_t unit = units[from];
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    if (high && from + 1 < units.size() && units[from + 1] >= 0xDC00 && units[from + 1] <= 0xDFFF) ++from;
    units[to++] = JolietUnsafe(unit) ? u'_' : unit;
  }
  // No surrogate is left, so a cut splits no pair.
  units.resize(std::min(to, NodeName::kJolietMost));
  return units;
}

// The file name with its extension: what follows the last separator.
std::string LastComponent(const std::string& path) {
  const size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

}  // namespace

void JolietUnits::Assign(std::u16string_view units) {
  const auto length = static_cast<uint8_t>(std::min<size_t>(units.size(), UINT8_MAX));
  if (length > m_Length) {
    auto block = std::make_unique_for_overwrite<char16_t[]>(length);
    std::memcpy(block.get(), units.data(), length * sizeof(char16_t));
    m_Units = std::move(block);
  } else if (length > 0) {
    // The units may lie in the held block already.
    std::memmove(m_Units.get(), units.data(), length * sizeof(char16_t));
  }
  m_Length = length;
}

void NodeName::SetPath(const std::string& path) {
  m_Path = path;
  SetLongName(LastComponent(path));
}

void NodeName::SetPathAndIsoName(const std::string& path) {
  m_Path = path;
  m_IsoName = CutUtf8(LastComponent(path), kIsoNameMost);
}

void NodeName::SetJolietNameFromPath() { m_Joliet.Assign(JolietSafe(WideOf(LastComponent(m_Path)))); }

JolietUnits NodeName::SafeJolietUnits(std::u16string units) {
  JolietUnits safe;
  safe.Assign(JolietSafe(std::move(units)));
  return safe;
}

void NodeName::SetLongName(const std::string& name) {
  m_Joliet.Assign(JolietSafe(WideOf(name)));
  m_IsoName = CutUtf8(name, kIsoNameMost);
}

void NodeName::SetIsoName(const std::string& name) {
  m_IsoName = CutUtf8(name, kIsoNameMost);
  if (m_Joliet.View().empty()) m_Joliet.Assign(JolietSafe(WideOf(name)));
}

void NodeName::SetShortName(const std::string& name) {
  if (!name.empty()) m_IsoName = CutUtf8(name, kIsoNameMost);
}

void NodeName::SetJolietName(std::u16string units) {
  SetJolietNameOnly(std::move(units));
  m_IsoName = CutUtf8(Utf8Of(m_Joliet.View()), kIsoNameMost);
}

void NodeName::SetJolietNameOnly(std::u16string units) { m_Joliet.Assign(JolietSafe(std::move(units))); }

std::string NodeName::GetJolietText() const { return Utf8Of(m_Joliet.View()); }

bool NodeName::IsValid83() const {
  const size_t dot = m_IsoName.find('.');
  const std::string name = m_IsoName.substr(0, dot);
  const std::string extension = dot == std::string::npos ? std::string() : m_IsoName.substr(dot + 1);
  return name.size() <= 8 && extension.size() <= 3 && AllIsoCharacters(name) && AllIsoCharacters(extension);
}
