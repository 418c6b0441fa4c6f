/*
 * Turns one line of an FTP folder listing into an entry. ParseListLine takes the caller's style,
 * or the one DetectListStyle reads off the first characters, and hands a LineCursor to that
 * style's parser. The parsers walk from left to right, step over fields they don't need and give
 * up at the first one that doesn't fit. Whatever they had written to the entry by then is thrown
 * away by ParseListLine.
 */
#include "plugins/netvarra/ftp/FTPListLine.h"

#include <limits>
#include <optional>

#include "foundation/runtime/AsciiCase.h"

namespace {

bool IsListLineBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A cursor over the line up to its first CR. Every step fails when it
// would run into the CR: a line's fields never reach its end, only its name.
// The name runs on to the CR that ends the line, so that a name holding a
// CR, an LF or a NUL comes whole and its listing can tell it is no name,
// rather than a piece of it passing for the name.
class LineCursor {
 public:
  // m_Line is never shorter than m_Text, so an offset into m_Text is valid in both: for "a", CR,
  // "b", CR, m_Text is "a" and m_Line is "a", CR, "b". Both are views, so the text must outlive
  // the cursor.
  explicit LineCursor(std::string_view text)
      : m_Text(text.substr(0, text.find('\r'))), m_Line(text.substr(0, text.rfind('\r'))) {}

  bool AtEnd() const { return m_At >= m_Text.size(); }
  char Peek() const { return AtEnd() ? '\r' : m_Text[m_At]; }
  void Advance(size_t count) { m_At = std::min(m_Text.size(), m_At + count); }
  std::string_view Rest() const { return m_Text.substr(m_At); }
  // From here to the CR that ends the line.
  std::string_view NameRest() const { return m_Line.substr(m_At); }

  bool SkipBlanks() {
    while (!AtEnd() && IsListLineBlank(m_Text[m_At])) ++m_At;
    return !AtEnd();
  }
  // Standing on a blank already, this moves nothing and still succeeds, so a call after Number
  // only drops what trails the digits, such as the K of "12K".
  bool SkipWord() {
    while (!AtEnd() && !IsListLineBlank(m_Text[m_At])) ++m_At;
    return !AtEnd();
  }
  // A size; an overflowing one is no size at all.
  std::optional<int64_t> Number() {
    if (AtEnd() || !IsDigit(m_Text[m_At])) return std::nullopt;
    int64_t value = 0;
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    for (; !AtEnd() && IsDigit(m_Text[m_At]); ++m_At) {
      const int digit = m_Text[m_At] - '0';
      // Tested before multiplying, since signed overflow is undefined: after 922337203685477580 a
      // 7 still fits and gives the maximum, an 8 does not.
      if (value > (kMax - digit) / 10) return std::nullopt;
      value = value * 10 + digit;
    }
    return value;
  }

 private:
  std::string_view m_Text;
  std::string_view m_Line;
  size_t m_At = 0;
};

// A line lacking one of the four fields ahead of the size is refused: in "-rw-r--r-- 1 ftp 1024
// Jan 5 12:30 a" the 1024 is skipped as the group and Number then fails on "Jan".
bool ParseUnix(LineCursor& at, FTPListEntry& entry) {
  if (!at.SkipBlanks()) return false;
  switch (at.Peek()) {
    case '-': entry.type = FTPListEntry::kFile; break;
    case 'd': entry.type = FTPListEntry::kFolder; break;
    case 'l': entry.type = FTPListEntry::kLink; break;
    default: return false;
  }
  // permissions, links, owner, group
  for (int field = 0; field < 4; ++field)
    if (!at.SkipWord() || !at.SkipBlanks()) return false;
  const std::optional<int64_t> size = at.Number();
  if (!size) return false;
  entry.size = *size;
  if (!at.SkipWord() || !at.SkipBlanks()) return false;
  // month, day, time or year
  for (int field = 0; field < 3; ++field)
    if (!at.SkipWord() || !at.SkipBlanks()) return false;
  const std::string_view rest = at.NameRest();
  const size_t arrow = rest.find("->");
  // Only a link loses its target: "cur -> v2" has the arrow at 4, the blank before it is trimmed
  // and "cur" remains. A plain file named "a->b" keeps its whole name.
  if (entry.type == FTPListEntry::kLink && arrow != std::string_view::npos) {
    size_t end = arrow;
    while (end > 1 && IsListLineBlank(rest[end - 1])) --end;
    entry.name = std::string(rest.substr(0, end));
  } else {
    entry.name = std::string(rest);
  }
  return true;
}

bool StartsWithDirMarker(std::string_view rest) {
  // The trailing blank makes sure the word ends there: "<dir>x" is no marker, and Number then
  // refuses it.
  constexpr std::string_view kMarker = "<dir> ";
  return StartsWithIgnoringCase(rest, kMarker);
}

bool ParseDos(LineCursor& at, FTPListEntry& entry) {
  // date, time
  if (!at.SkipBlanks() || !at.SkipWord() || !at.SkipBlanks() || !at.SkipWord() || !at.SkipBlanks()) return false;
  if (StartsWithDirMarker(at.Rest())) {
    entry.type = FTPListEntry::kFolder;
    if (!at.SkipWord()) return false;
  } else {
    const std::optional<int64_t> size = at.Number();
    if (!size) return false;
    entry.type = FTPListEntry::kFile;
    entry.size = *size;
  }
  if (!at.SkipWord() || !at.SkipBlanks()) return false;
  entry.name = std::string(at.NameRest());
  return true;
}

// The facts lie between the first character and the tab, the name after it: "+r,s280,", tab,
// "a.txt" is a file of size 280. A size that can't be read is ignored and doesn't fail the line.
bool ParseEplf(LineCursor& at, FTPListEntry& entry) {
  const std::string_view rest = at.Rest();
  const size_t tab = rest.find('\t');
  if (rest.empty() || tab == std::string_view::npos || tab + 1 >= rest.size()) return false;
  entry.type = FTPListEntry::kFile;
  std::string_view facts = rest.substr(1, tab - 1);
  while (true) {
    const size_t comma = facts.find(',');
    const std::string_view fact = facts.substr(0, comma);
    if (fact == "/") entry.type = FTPListEntry::kFolder;
    if (fact.size() > 1 && fact[0] == 's') {
      const std::string digits = std::string(fact.substr(1)) + "\r";
      LineCursor number(digits);
      if (const std::optional<int64_t> size = number.Number()) entry.size = *size;
    }
    if (comma == std::string_view::npos) break;
    facts.remove_prefix(comma + 1);
  }
  entry.name = std::string(at.NameRest().substr(tab + 1));
  return true;
}

bool ParseBracketed(LineCursor& at, FTPListEntry& entry) {
  constexpr size_t kAttributeWidth = 12;
  // The block "- [RWCEAFMS]" is exactly 12 characters; a lowercase d anywhere among them makes the
  // entry a folder.
  const std::string_view attributes = at.Rest().substr(0, kAttributeWidth);
  if (attributes.size() < kAttributeWidth) return false;
  entry.type = attributes.find('d') != std::string_view::npos ? FTPListEntry::kFolder : FTPListEntry::kFile;
  at.Advance(kAttributeWidth);
  if (!at.SkipBlanks() || !at.SkipWord() || !at.SkipBlanks()) return false;
  const std::optional<int64_t> size = at.Number();
  if (!size) return false;
  entry.size = *size;
  if (!at.SkipWord() || !at.SkipBlanks() || !at.SkipWord() || !at.SkipBlanks()) return false;
  entry.name = std::string(at.NameRest());
  return true;
}

}  // namespace

// Unix is the fallback, so "total 12" counts as Unix too and is refused only by ParseUnix, at its
// "t".
int32_t DetectListStyle(std::string_view line) {
  const std::string_view text = line.substr(0, line.find_first_of("\r\n"));
  if (text.size() > 2 && IsDigit(text[0]) && text[2] == '-') return FTPListEntry::kDos;
  if (!text.empty() && text[0] == '+') return FTPListEntry::kEplf;
  if (text.size() > 2 && text[1] == ' ' && text[2] == '[') return FTPListEntry::kBracketed;
  return FTPListEntry::kUnix;
}

bool ParseListLine(std::string_view line, FTPListEntry& entry, int32_t style) {
  entry = FTPListEntry();
  if (line.find('\r') == std::string_view::npos) return false;
  if (style == FTPListEntry::kUnknown) style = DetectListStyle(line);
  LineCursor at(line);
  bool parsed = false;
  switch (style) {
    case FTPListEntry::kUnixAfterTotal:
    case FTPListEntry::kUnix: parsed = ParseUnix(at, entry); break;
    case FTPListEntry::kDos: parsed = ParseDos(at, entry); break;
    case FTPListEntry::kEplf: parsed = ParseEplf(at, entry); break;
    case FTPListEntry::kBracketed: parsed = ParseBracketed(at, entry); break;
    default: break;
  }
  if (!parsed) {
    entry = FTPListEntry();
    return false;
  }
  // A caller that passed kUnknown learns here which style was detected.
  entry.style = style;
  return true;
}
