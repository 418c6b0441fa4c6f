/*
 * Walks the line once with a single cursor that plain words and quoted texts both advance, and
 * appends each finished token to the caller's vector.
 */
#include "Tokens.h"

namespace rescomp {
namespace {

// Returns -1 for anything but a hexadecimal digit, so a caller can reject it with a sign test.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool Tokenize(const std::string& line, std::vector<Token>& tokens, std::string& error) {
  size_t at = 0;
  while (at < line.size()) {
    if (line[at] == ' ' || line[at] == '\t' || line[at] == '\r') {
      ++at;
      continue;
    }
    Token token;
    if (line[at] != '"') {
      while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '\r') token.text += line[at++];
      tokens.push_back(token);
      continue;
    }
    token.quoted = true;
    for (++at;; ++at) {
      if (at >= line.size()) {
        error = "quote not closed";
        return false;
      }
      char c = line[at];
      if (c == '"') break;
      if (c != '\\') {
        token.text += c;
        continue;
      }
      // A backslash at the very end leaves the cursor past the line, so the loop's next check
      // reports the unclosed quote.
      if (++at >= line.size()) continue;
      switch (line[at]) {
        case 'n': token.text += '\n'; break;
        case 't': token.text += '\t'; break;
        case 'r': token.text += '\r'; break;
        case '0': token.text += '\0'; break;
        case 'x': {
          // A digit beyond the line's end counts as invalid. For \x41 the digits give 4 * 16 + 1 =
          // 65, the byte 'A'.
          int high = at + 1 < line.size() ? HexDigit(line[at + 1]) : -1;
          int low = at + 2 < line.size() ? HexDigit(line[at + 2]) : -1;
          if (high < 0 || low < 0) {
            error = "\\x needs two hexadecimal digits";
            return false;
          }
          token.text += static_cast<char>(high * 16 + low);
          at += 2;
          break;
        }
        default: token.text += line[at];
      }
    }
    // Steps over the closing quote.
    ++at;
    tokens.push_back(token);
  }
  return true;
}

}  // namespace rescomp
