/*
 * Extracts numbers from the text of FTP replies: the six address and port bytes of a passive
 * reply, and the file size in a transfer reply. ParseTransferSize picks one of two size readers,
 * which both go through ReadNumber and AsSize and give -1 when no usable size is found.
 */
#include "plugins/netvarra/ftp/FTPTransferReplies.h"

#include "foundation/runtime/AsciiCase.h"

namespace {

bool IsReplyDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A decimal number at `at`, which moves past it; false without digits or
// beyond 64 bits.
bool ReadNumber(const std::string& text, size_t& at, uint64_t& value) {
  const size_t start = at;
  value = 0;
  for (; at < text.size() && IsReplyDigit(text[at]); ++at) {
    const unsigned digit = static_cast<unsigned>(text[at] - '0');
    // Tests before multiplying, so value cannot wrap: at 1844674407370955161 a next digit 5 still
    // fits, a 6 is refused.
    if (value > (UINT64_MAX - digit) / 10) return false;
    value = value * 10 + digit;
  }
  return at > start;
}

int64_t AsSize(uint64_t value) { return value > static_cast<uint64_t>(INT64_MAX) ? -1 : static_cast<int64_t>(value); }

int64_t SizeInParentheses(const std::string& text, size_t open) {
  size_t at = open + 1;
  while (at < text.size() && IsBlank(text[at])) ++at;
  uint64_t value;
  if (!ReadNumber(text, at, value)) return -1;
  while (at < text.size() && IsBlank(text[at])) ++at;
  if (at < text.size() && text[at] == ')') return AsSize(value);
  // Accepts "(1234 bytes)"; "(12.5 kbytes)" stops at the dot and gives -1.
  if (text.compare(at, 4, "byte") == 0 && text.find(')', at) != std::string::npos) return AsSize(value);
  return -1;
}

int64_t SizeBeforeByteWord(const std::string& text) {
  const size_t word = text.rfind("byte");
  // The minimum position also keeps the two look-back reads inside the text.
  if (word == std::string::npos || word < 6 || text[word - 1] != ' ' || !IsReplyDigit(text[word - 2])) return -1;
  size_t start = word - 2;
  while (start > 0 && IsReplyDigit(text[start - 1])) --start;
  size_t at = start;
  uint64_t value;
  return ReadNumber(text, at, value) ? AsSize(value) : -1;
}

}  // namespace

bool ParsePassiveReply(const std::string& reply, uint8_t numbers[6]) {
  size_t at = 0;
  while (at < reply.size() && !IsReplyDigit(reply[at])) ++at;
  while (at < reply.size() && IsReplyDigit(reply[at])) ++at;  // the reply code
  for (int i = 0; i < 6; ++i) {
    while (at < reply.size() && !IsReplyDigit(reply[at])) ++at;
    // On false, the entries before this one have already been written.
    if (at >= reply.size()) return false;
    unsigned value = 0;
    for (; at < reply.size() && IsReplyDigit(reply[at]); ++at) {
      value = value * 10 + static_cast<unsigned>(reply[at] - '0');
      // Checking after each digit keeps a long run of digits from overflowing value.
      if (value > 255) return false;
    }
    numbers[i] = static_cast<uint8_t>(value);
  }
  return true;
}

int64_t ParseTransferSize(const std::string& reply) {
  const std::string text = LowerAscii(reply);
  const size_t open = text.rfind('(');
  // A parenthesis rules out the other form: "(ascii) 12 bytes" gives -1, not 12.
  if (open != std::string::npos) return SizeInParentheses(text, open);
  return SizeBeforeByteWord(text);
}
