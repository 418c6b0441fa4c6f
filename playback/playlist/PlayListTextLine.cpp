/*
 * Line-level helpers for parsing text playlists: trimming blanks, splitting "key=value" lines,
 * reading numbered keys and detecting UTF-16. The trimmed and split results are views into the
 * caller's text, so they last only as long as it does.
 */
#include "playback/playlist/PlayListTextLine.h"

#include <cctype>

#include "foundation/appcore/LogFront.h"
#include "foundation/runtime/AsciiCase.h"
#include "playback/playlist/PlayListErrors.h"

namespace playlisttext {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view SkipBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

std::string_view CutBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

int KeyNumber(std::string_view key, std::string_view word) {
  if (!StartsWithIgnoringCase(key, word)) return 0;
  std::string_view digits = CutBlanks(key.substr(word.size()));
  // Six digits at most keep the sum below from overflowing an int; "File12" with the word "File"
  // gives 12, while "File", "File0" and "File1x" give 0, meaning no match.
  if (digits.empty() || digits.size() > 6) return 0;
  int number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + (c - '0');
  }
  return number >= 1 && number <= kMaxEntryNumber ? number : 0;
}

bool IsDecimalNumber(std::string_view value) {
  value = CutBlanks(value);
  if (value.empty()) return false;
  for (char c : value)
    if (c < '0' || c > '9') return false;
  return true;
}

bool SplitKeyLine(std::string_view line, std::string_view& key, std::string_view& value) {
  if (line.empty() || !std::isalnum(static_cast<unsigned char>(line.front()))) return false;
  const size_t equals = line.find('=');
  if (equals == std::string_view::npos) return false;
  key = CutBlanks(line.substr(0, equals));
  value = CutBlanks(SkipBlanks(line.substr(equals + 1)));
  return true;
}

namespace {

// Every byte at `first`, `first` + 2, ... is NUL, and some other is not.
bool NulEverySecondByte(std::string_view line, size_t first) {
  bool other = false;
  for (size_t at = 0; at < line.size(); ++at) {
    if (at % 2 == first % 2) {
      if (line[at] != '\0') return false;
    } else {
      other = other || line[at] != '\0';
    }
  }
  // A line of nothing but NULs does not count as UTF-16.
  return other;
}

}  // namespace

Utf16Order Utf16OrderOf(std::string_view firstLine) {
  if (firstLine.substr(0, 2) == "\xFF\xFE") return Utf16Order::kLittleEndian;
  if (firstLine.substr(0, 2) == "\xFE\xFF") return Utf16Order::kBigEndian;
  // Without a byte-order mark the NUL positions decide. "a" and a line feed are 61 00 0A 00 in
  // little-endian, cut to 61 00 (NUL at odd places), and 00 61 00 0A in big-endian, cut to 00 61
  // 00 (NUL at even places).
  if (firstLine.size() < 2) return Utf16Order::kNone;
  if (NulEverySecondByte(firstLine, 1)) return Utf16Order::kLittleEndian;
  if (NulEverySecondByte(firstLine, 0)) return Utf16Order::kBigEndian;
  return Utf16Order::kNone;
}

void RefuseUtf16Text(Utf16Order order) {
  LogFormat(LOG_CATEGORY_ERROR, "The playlist is UTF-16 text (%s), which is not read.\n",
            order == Utf16Order::kBigEndian ? "big-endian" : "little-endian");
  ThrowCorruptedPlayListError();
}

}  // namespace playlisttext
