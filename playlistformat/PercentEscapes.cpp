/*
 * Decodes in one pass from left to right, so decoded bytes are never read again as escapes:
 * "%2541" becomes "%41".
 */
#include "playlistformat/PercentEscapes.h"

namespace playlistformat {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string DecodePercentEscapes(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text: "%41%2" becomes "A%2", its cut-off escape copied
    // character by character.
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      const int byte = HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]);
      if (byte != 0) {
        decoded += static_cast<char>(byte);
        i += 2;
        continue;
      }
    }
    decoded += text[i];
  }
  return decoded;
}

}  // namespace playlistformat
