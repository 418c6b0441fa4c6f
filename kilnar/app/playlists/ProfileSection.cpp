/*
 * Collects the keys of one named section from a text file. ReadProfileSection walks the lines
 * once, with `inside` telling whether the current line belongs to the wanted section, and passes
 * each key and value to Add. Add and Get lower-case the key in the same way, which is what makes
 * lookups ignore case. A readable file without the section gives an empty ProfileSection, not
 * none.
 */
#include "kilnar/app/playlists/ProfileSection.h"

#include <cstdlib>

#include "kilnar/app/playlists/TextLines.h"
#include "platform/text/AsciiCase.h"

namespace {

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

std::string Unquoted(const std::string& text) {
  // The size test keeps a lone quote from counting as both ends. One pair goes at most: "'a'" in
  // double quotes keeps its single ones.
  if (text.size() >= 2 && ((text.front() == '"' && text.back() == '"') || (text.front() == '\'' && text.back() == '\'')))
    return text.substr(1, text.size() - 2);
  return text;
}

}  // namespace

std::string ProfileSection::Get(const std::string& key) const {
  const auto found = m_Values.find(twl::LowerAscii(key));
  return found == m_Values.end() ? std::string() : found->second;
}

long ProfileSection::GetInt(const std::string& key) const {
  const std::string value = Get(key);
  const long number = std::strtol(value.c_str(), nullptr, 10);
  // A negative count becomes 0, so callers can loop up to the result.
  if (number < 0) return 0;
  // More entries than keys cannot be there: a huge count reads no further.
  return number > static_cast<long>(m_Values.size()) ? static_cast<long>(m_Values.size()) : number;
}

void ProfileSection::Add(const std::string& key, const std::string& value) {
  // try_emplace leaves an existing key alone, so the first value stays. Quotes go before the cut
  // and do not use up any of the 511 bytes.
  m_Values.try_emplace(twl::LowerAscii(key), Unquoted(value).substr(0, kValueMost));
}

std::optional<ProfileSection> ReadProfileSection(const std::string& path, const std::string& section) {
  const auto lines = ReadTextLines(path);
  if (!lines) return std::nullopt;
  ProfileSection result;
  const std::string wanted = twl::LowerAscii(section);
  bool inside = false;
  for (const std::string& raw : *lines) {
    const std::string line = Trimmed(raw);
    if (!line.empty() && line[0] == '[') {
      const size_t close = line.find(']');
      // "[ Playlist ]" matches "playlist". A head without "]" ends the current section, and a
      // later section of the same name adds its keys to the same result.
      inside = close != std::string::npos && twl::LowerAscii(Trimmed(line.substr(1, close - 1))) == wanted;
      continue;
    }
    if (!inside || line.empty() || line[0] == ';') continue;
    // The first "=" divides, so "File1=a=b.mp3" has the value "a=b.mp3".
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    result.Add(Trimmed(line.substr(0, equals)), Trimmed(line.substr(equals + 1)));
  }
  return result;
}
