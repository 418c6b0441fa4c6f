#include "playback/playlist/PlayListText.h"

#include <cstdint>
#include <cstring>
#include <map>

#include "foundation/runtime/AsciiCase.h"
#include "foundation/runtime/WindowsText.h"
#include "playback/playlist/PlayListErrors.h"
#include "playback/playlist/PlayListTextLine.h"
#include "playlistformat/PercentEscapes.h"

using namespace playlisttext;

namespace {

// Whether ":/" occurs after the text's second character: the text has a
// scheme.
bool HasScheme(std::string_view text) {
  const size_t at = text.find(":/");
  return at != std::string_view::npos && at >= 2;
}

// The lines of a text, each with its leading blanks skipped and made UTF-8.
// A line is a view into the text, or into the reader's own buffer when it
// had to be converted; it is valid until the next line is read.
class LineReader {
 public:
  // Throws the corrupted-playlist error for a text in UTF-16.
  explicit LineReader(std::string_view text) : m_Rest(text) {
    const Utf16Order order = Utf16OrderOf(m_Rest.substr(0, LineLength(m_Rest)));
    if (order != Utf16Order::kNone) RefuseUtf16Text(order);
    if (m_Rest.substr(0, 3) == "\xEF\xBB\xBF") m_Rest.remove_prefix(3);
  }
  bool AtEnd() const { return m_Rest.empty(); }
  std::string_view Next() {
    const size_t end = LineLength(m_Rest);
    const std::string_view line = SkipBlanks(m_Rest.substr(0, end));
    size_t next = end;
    if (next < m_Rest.size())
      next += (m_Rest[next] == '\r' && next + 1 < m_Rest.size() && m_Rest[next + 1] == '\n') ? 2 : 1;
    m_Rest.remove_prefix(next);
    if (IsAscii(line)) return line;
    m_Converted = AsUtf8(std::string(line));
    return m_Converted;
  }

 private:
  // Up to the first CR or LF: the LF found by memchr, then a CR before it,
  // so that a long line is not looked at a character at a time.
  static size_t LineLength(std::string_view text) {
    if (text.empty()) return 0;
    const void* lf = std::memchr(text.data(), '\n', text.size());
    const size_t limit = lf ? static_cast<size_t>(static_cast<const char*>(lf) - text.data()) : text.size();
    const void* cr = std::memchr(text.data(), '\r', limit);
    return cr ? static_cast<size_t>(static_cast<const char*>(cr) - text.data()) : limit;
  }

  // Eight characters at a time: none has its top bit set.
  static bool IsAscii(std::string_view text) {
    constexpr uint64_t kTopBits = 0x8080808080808080u;
    size_t at = 0;
    for (; at + sizeof(uint64_t) <= text.size(); at += sizeof(uint64_t)) {
      uint64_t word = 0;
      std::memcpy(&word, text.data() + at, sizeof word);
      if (word & kTopBits) return false;
    }
    for (; at < text.size(); ++at)
      if (static_cast<unsigned char>(text[at]) >= 0x80) return false;
    return true;
  }

  std::string_view m_Rest;
  std::string m_Converted;
};

// Another program's "file:" URL carries its path %XX-escaped; ours never do.
std::string DecodeFileUrl(std::string_view url) { return AsUtf8(playlistformat::DecodePercentEscapes(url)); }

// The prefix and then the text with every "\\" made "/", in one string.
std::string JoinSlashed(std::string_view prefix, std::string_view text) {
  std::string path;
  path.reserve(prefix.size() + text.size());
  path.append(prefix).append(text);
  // Turned in place after one copy, every character stored whether it
  // changes or not: a loop without branches, which the compiler writes in
  // vectors.
  char* const end = path.data() + path.size();
  for (char* c = path.data() + prefix.size(); c != end; ++c) *c = *c == '\\' ? '/' : *c;
  return path;
}

void AddEntry(std::vector<PlayListTextEntry>& entries, std::string_view text, const PlayListTextBase& base,
              std::string title = {}) {
  std::string url = PlayListEntryUrl(text, base);
  if (!url.empty()) entries.push_back({std::move(url), std::move(title)});
}

void ParseM3ULines(LineReader& lines, std::vector<PlayListTextEntry>& entries, const PlayListTextBase& base) {
  while (!lines.AtEnd()) {
    const std::string_view line = lines.Next();
    if (!line.empty() && line.front() == '#') continue;
    const std::string_view text = CutBlanks(line);
    if (!text.empty()) AddEntry(entries, text, base);
  }
}

}  // namespace

PlayListTextBase PlayListTextBase::FromUrl(std::string_view url) {
  PlayListTextBase base;
  const size_t slash = url.find_last_of("/\\");
  if (slash == std::string_view::npos) return base;
  base.folder = std::string(url.substr(0, slash + 1));
  if (!HasScheme(base.folder)) base.folder = "file://" + base.folder;
  if (StartsWithIgnoringCase(base.folder, "file://") && base.folder.size() >= 9 && base.folder[8] == ':')
    base.drive = base.folder.substr(0, 9);
  base.local = base.drive.empty() && StartsWithIgnoringCase(base.folder, "file://");
  return base;
}

std::string ResolvePlayListText(std::string_view text, const PlayListTextBase& base) {
  const bool fromRoot = !text.empty() && (text.front() == '\\' || text.front() == '/');
  if (fromRoot && !base.drive.empty()) return base.drive + std::string(text);
  if (HasScheme(text)) return StartsWithIgnoringCase(text, "file:") ? DecodeFileUrl(text) : std::string(text);
  if (text.size() >= 2 && text[1] == ':') return "file://" + std::string(text);
  if (!base.local) return base.folder + std::string(text);
  if (fromRoot) return JoinSlashed("file://", text);
  return JoinSlashed(base.folder, text);
}

std::string PlayListEntryUrl(std::string_view text, const PlayListTextBase& base) {
  text = CutBlanks(SkipBlanks(text.substr(0, text.find('\0'))));
  return text.empty() ? std::string() : ResolvePlayListText(text, base);
}

std::vector<PlayListTextEntry> ParseM3U(std::string_view text, const PlayListTextBase& base) {
  std::vector<PlayListTextEntry> entries;
  LineReader lines(text);
  ParseM3ULines(lines, entries, base);
  return entries;
}

std::vector<PlayListTextEntry> ParsePLS(std::string_view text, const PlayListTextBase& base) {
  LineReader lines(text);
  std::string_view line;
  do {
    if (lines.AtEnd()) ThrowCorruptedPlayListError();
    line = lines.Next();
  } while (line.empty() || line.front() == '#');
  if (lines.AtEnd()) ThrowCorruptedPlayListError();
  std::vector<PlayListTextEntry> entries;
  if (line.front() != '[') {
    // Not sectioned: an M3U text under another name, this line first.
    const std::string_view first = CutBlanks(line);
    if (!first.empty()) AddEntry(entries, first, base);
    ParseM3ULines(lines, entries, base);
    return entries;
  }
  while (!EqualsIgnoringCase(line, "[Playlist]")) {
    if (lines.AtEnd()) ThrowCorruptedPlayListError();
    line = lines.Next();
  }
  if (lines.AtEnd()) ThrowCorruptedPlayListError();

  bool counted = false;
  std::map<int, std::string> files;
  std::map<int, std::string> titles;
  while (!lines.AtEnd()) {
    line = lines.Next();
    if (!line.empty() && line.front() == '[') break;
    std::string_view key, value;
    if (!SplitKeyLine(line, key, value)) continue;
    if (!counted && EqualsIgnoringCase(key, "NumberOfEntries")) {
      if (!IsDecimalNumber(value)) ThrowCorruptedPlayListError();
      counted = true;
      continue;
    }
    if (value.empty()) continue;
    if (const int file = KeyNumber(key, "File")) files[file] = std::string(value);
    if (const int title = KeyNumber(key, "Title")) titles[title] = std::string(value);
  }
  if (!counted) ThrowCorruptedPlayListError();
  for (const auto& [number, file] : files) {
    const auto title = titles.find(number);
    AddEntry(entries, file, base, title == titles.end() ? std::string() : title->second);
  }
  return entries;
}
