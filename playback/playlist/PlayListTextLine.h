// The rules a single line of an M3U or PLS text follows, shared by the
// reader of the whole text and the one that reads as the bytes arrive.
//
// Any thread; no state.
#pragma once

#include <string>
#include <string_view>

namespace playlisttext {

// The largest number a PLS File or Title key may carry.
constexpr int kMaxEntryNumber = 100000;

bool IsBlank(char c);
std::string_view SkipBlanks(std::string_view text);
std::string_view CutBlanks(std::string_view text);

// "File12" -> 12 for the word "File"; 0 when the key is not the word
// directly followed by a number 1..kMaxEntryNumber (and blanks).
int KeyNumber(std::string_view key, std::string_view word);
// Digits only, blanks after them allowed; false for none.
bool IsDecimalNumber(std::string_view value);

// A "key=value" line of a PLS section: the first character a letter or a
// digit, both sides trimmed; false for any other line. The value may be
// empty.
bool SplitKeyLine(std::string_view line, std::string_view& key, std::string_view& value);

// A text in UTF-16 is no text these readers can read: its lines would
// become entries of garbage. Told from the text's first line (its bytes
// before the first CR or LF): a UTF-16 byte-order mark, or, without one,
// every second byte NUL and some other byte between them.
enum class Utf16Order { kNone, kLittleEndian, kBigEndian };
Utf16Order Utf16OrderOf(std::string_view firstLine);
// Logs the text's byte order and throws the corrupted-playlist error.
[[noreturn]] void RefuseUtf16Text(Utf16Order order);

}  // namespace playlisttext
