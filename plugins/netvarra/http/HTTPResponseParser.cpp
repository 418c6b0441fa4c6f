/*
 * Runs a response through two state machines whose place is kept in members, so a run of bytes may
 * end anywhere. ParseHead moves from protocol to status code, reason and header fields, and stops
 * after the blank line; the fields read on the way decide how DecodeBody treats what follows. A
 * chunked body cycles through size line, data and line end until a size of zero. The head's phase
 * only moves forward, so Reset must come before the next response.
 */
#include "plugins/netvarra/http/HTTPResponseParser.h"

#include <algorithm>
#include <cstring>

#include "foundation/errors/LocalText.h"
#include "foundation/runtime/AsciiCase.h"
#include "foundation/streams/StreamError.h"
#include "plugins/netvarra/http/HTTPErrors.h"

namespace {

// The largest value a LONGLONG holds: a length read as unsigned can then be stored without turning
// negative and passing for kUnknownLength.
constexpr uint64_t kLargestLength = 0x7FFFFFFFFFFFFFFFull;

// An empty run is not a number, so "HTTP/1." and a missing status code are both refused.
bool IsDigitRun(const std::string& text, size_t begin, size_t end) {
  if (begin >= end) return false;
  for (size_t i = begin; i < end; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The value of a header field named `name` in `line`, or null when the
// line is another field or does not have the field's shape.
const char* FieldValue(const char* line, const char* name) {
  while (*line == ' ') ++line;
  if (!StartsWithIgnoringCase(line, name)) return nullptr;
  line += std::strlen(name);
  while (*line == ' ') ++line;
  // The name matched only as a prefix so far; the colon rules out longer names such as
  // "Location-Id".
  if (*line != ':') return nullptr;
  ++line;
  while (*line == ' ') ++line;
  // An empty value counts as no field, so a value read earlier stays.
  return *line == '\r' ? nullptr : line;
}

std::string TextUpTo(const char* value, const char* stops) { return std::string(value, std::strcspn(value, stops)); }

}  // namespace

// Assigning a fresh object puts every member back to its initialiser, including members added
// later.
void CHTTPResponseParser::Reset(const CStr& url) { *this = CHTTPResponseParser(); m_Url = url; }

size_t CHTTPResponseParser::ParseHead(const char* data, size_t size) {
  size_t used = 0;
  while (used < size && m_Phase != kDone) {
    const size_t before = used;
    const Phase phase = m_Phase;
    switch (m_Phase) {
      case kProtocol: used += TakeProtocol(data + used, size - used); break;
      case kStatus: used += TakeStatus(data + used, size - used); break;
      case kReason: used += TakeReason(data + used, size - used); break;
      case kHeaderFields: used += TakeHeaderFields(data + used, size - used); break;
      case kDone: break;
    }
    // A step can change the phase without taking a byte: when one run ends in "HTTP/1.1" and the
    // next begins with a blank, TakeProtocol takes nothing but moves on to kStatus. Only when
    // neither changed is there nothing more to do.
    if (used == before && m_Phase == phase) break;
  }
  return used;
}

// Protocol, code and reason share this one count, kept across runs.
void CHTTPResponseParser::CountStatusLine(size_t bytes) {
  m_StatusLineLength += bytes;
  if (m_StatusLineLength > kMaxLineLength) ThrowHTTPError(kCorruptedResponse);
}

size_t CHTTPResponseParser::TakeProtocol(const char* data, size_t size) {
  size_t used = 0;
  while (used < size && m_Protocol.empty() && data[used] == ' ') ++used;
  const char* space = static_cast<const char*>(std::memchr(data + used, ' ', size - used));
  const size_t end = space ? static_cast<size_t>(space - data) : size;
  CountStatusLine(end);
  m_Protocol.append(data + used, end - used);
  // Without a blank the word may go on in the next run, so the phase stays.
  if (!space) return size;
  CheckProtocol();
  m_Phase = kStatus;
  return end;
}

void CHTTPResponseParser::CheckProtocol() const {
  const std::string& word = m_Protocol;
  // Some audio streaming servers answer with the bare word "ICY" and no version.
  if (word.size() == 3 && StartsWithIgnoringCase(word, "icy")) return;
  if (!StartsWithIgnoringCase(word, "http/")) ThrowHTTPError(kCorruptedResponse);
  const size_t dot = word.find('.', 5);
  if (dot == std::string::npos || !IsDigitRun(word, 5, dot) || !IsDigitRun(word, dot + 1, word.size()))
    ThrowHTTPError(kCorruptedResponse);
  const size_t major = word.find_first_not_of('0', 5);
  // The first digit that is not 0 must be a 1 right before the dot: "HTTP/1.1" and "HTTP/01.0"
  // pass, while "HTTP/2.0", "HTTP/11.0" and "HTTP/0.9" fail.
  if (major != dot - 1 || word[major] != '1') ThrowHTTPError(kUnsupportedVersion);
}

size_t CHTTPResponseParser::TakeStatus(const char* data, size_t size) {
  size_t used = 0;
  while (used < size && m_StatusCode.empty() && data[used] == ' ') ++used;
  // A status line without a reason ends its code at the CR.
  size_t stop = used;
  while (stop < size && data[stop] != ' ' && data[stop] != '\r') ++stop;
  CountStatusLine(stop);
  m_StatusCode.append(data + used, stop - used);
  if (stop == size) return size;
  m_Phase = kReason;
  // The blank or CR is left for TakeReason, which skips the blank; a CR there leaves the reason
  // empty.
  return stop;
}

size_t CHTTPResponseParser::TakeReason(const char* data, size_t size) {
  size_t used = 0;
  while (used < size && m_Reason.empty() && data[used] == ' ') ++used;
  const size_t start = used;
  const bool ended = CollectLine(m_Reason, m_CrSeen, data, size, used, kMaxLineLength - std::min(m_StatusLineLength, kMaxLineLength), false);
  CountStatusLine(used - start);
  if (!ended) return used;
  // CollectLine returned true, so the text ends in CR LF and has at least these two characters to
  // drop.
  m_Reason.resize(m_Reason.size() - 2);
  AcceptStatus();
  m_Phase = kHeaderFields;
  return used;
}

// Only 200 and the four redirects let the head go on. Any other code, 206 included, throws before
// a header field is read.
void CHTTPResponseParser::AcceptStatus() {
  if (!IsDigitRun(m_StatusCode, 0, m_StatusCode.size())) ThrowHTTPError(kCorruptedResponse);
  const std::string& code = m_StatusCode;
  if (code == "200") return;
  if (code == "301" || code == "302" || code == "303" || code == "307") {
    m_Redirect = true;
    return;
  }
  if (code == "401") ThrowError<CStreamError>(DWORD{CStreamError::kAccessDenied}, m_Url.c_str());
  if (code == "404") ThrowError<CStreamError>(DWORD{CStreamError::kFileNotFound}, m_Url.c_str());
  ThrowUnexpectedResponse(code.c_str(), m_Reason.c_str());
}

size_t CHTTPResponseParser::TakeHeaderFields(const char* data, size_t size) {
  size_t used = 0;
  while (used < size && m_Phase == kHeaderFields) {
    const size_t start = used;
    const bool ended = CollectLine(m_HeaderLine, m_CrSeen, data, size, used, kMaxLineLength, false);
    m_HeaderLength += used - start;
    // Bounds all fields together, since many short lines would each pass CollectLine's own limit.
    if (m_HeaderLength > kMaxHeaderLength) ThrowHTTPError(kCorruptedResponse);
    if (!ended) break;
    if (m_HeaderLine == "\r\n") {
      // The loop ends here, so the body's first bytes stay with the caller.
      m_Phase = kDone;
      m_CrSeen = false;
    } else {
      ReadHeaderField(m_HeaderLine);
    }
    m_HeaderLine.clear();
  }
  return used;
}

// The line grows over several calls until its caller clears it. A lone CR or LF is kept as
// ordinary text, the limit includes the line end, and `corruptChunk` only picks the error thrown.
bool CHTTPResponseParser::CollectLine(std::string& line, bool& crSeen, const char* data, size_t size, size_t& used,
                                      size_t limit, bool corruptChunk) {
  while (used < size) {
    const char c = data[used++];
    line.push_back(c);
    if (line.size() > limit) {
      if (corruptChunk) ThrowHTTPError(kCorruptChunkHeader);
      ThrowHTTPError(kCorruptedResponse);
    }
    if (crSeen && c == '\n') {
      crSeen = false;
      return true;
    }
    crSeen = c == '\r';
  }
  return false;
}

void CHTTPResponseParser::ReadHeaderField(const std::string& line) {
  const char* text = line.c_str();
  if (const char* value = FieldValue(text, "Content-Length")) return ReadContentLength(value);
  if (const char* value = FieldValue(text, "Content-Type")) {
    m_ContentType = TextUpTo(value, "\r");
    return;
  }
  if (const char* value = FieldValue(text, "Transfer-Encoding")) return ReadTransferEncoding(value);
  if (const char* value = FieldValue(text, "Location")) m_Location = TextUpTo(value, "\r");
}

void CHTTPResponseParser::ReadContentLength(const char* value) {
  uint64_t length = 0;
  for (; *value != ' ' && *value != '\r' && *value; ++value) {
    // A value such as "12x" is ignored whole and leaves the length as it was.
    if (*value < '0' || *value > '9') return;
    const unsigned digit = static_cast<unsigned>(*value - '0');
    // Tested before multiplying, so nothing wraps: after 922337203685477580 a 7 still fits and an
    // 8 throws.
    if (length > (kLargestLength - digit) / 10) ThrowHTTPError(kCorruptedResponse);
    length = length * 10 + digit;
  }
  m_ContentLength = static_cast<LONGLONG>(length);
}

void CHTTPResponseParser::ReadTransferEncoding(const char* value) {
  // Only the first word counts: "gzip, chunked" is read as "gzip," and refused as unknown.
  const std::string coding = LowerAscii(TextUpTo(value, " \r"));
  if (coding == "identity") {
    m_Chunked = false;
    return;
  }
  if (coding == "chunked") {
    m_Chunked = true;
    return;
  }
  ThrowUnknownTransferCoding(coding.c_str());
}

size_t CHTTPResponseParser::DecodeBody(char* data, size_t size) {
  if (m_BrokenChunkHeader) ThrowHTTPError(kCorruptChunkHeader);
  if (!m_Chunked) return size;
  // Declared outside the try, because the catch must know how much was decoded before the throw.
  size_t read = 0, written = 0;
  try {
    DecodeChunks(data, size, read, written);
  } catch (CError* error) {
    // The payload before a bad chunk header is handed over first, however
    // the network cut the bytes; the error comes with the next call.
    m_BrokenChunkHeader = true;
    if (!written) throw;
    DisposeError(error);
  }
  return written;
}

// "5\r\nhello\r\n0\r\n" moves "hello" from offset 3 to 0 and ends with 5 written and 13 read.
// Bytes after the zero size are not looked at.
void CHTTPResponseParser::DecodeChunks(char* data, size_t size, size_t& read, size_t& written) {
  while (read < size && !m_LastChunk) {
    switch (m_ChunkPhase) {
      case kChunkSize:
        // False means the run is used up, so the loop ends too and the next call goes on with the
        // partial line.
        if (!CollectLine(m_ChunkSizeLine, m_ChunkCrSeen, data, size, read, kMaxLineLength, true)) break;
        StartChunk();
        break;
      case kChunkData: {
        const size_t take = static_cast<size_t>(std::min<uint64_t>(m_ChunkLeft, size - read));
        // Source and target can overlap, as the payload only slides down over the size lines
        // before it.
        if (written != read) std::memmove(data + written, data + read, take);
        written += take;
        read += take;
        m_ChunkLeft -= take;
        if (!m_ChunkLeft) m_ChunkPhase = kChunkEnd;
        break;
      }
      case kChunkEnd:
        // The line end after the data; what stands before it is dropped.
        if (!CollectLine(m_ChunkSizeLine, m_ChunkCrSeen, data, size, read, kMaxLineLength, true)) break;
        // The size line uses the same buffer, so a remainder would stand before the next size.
        m_ChunkSizeLine.clear();
        m_ChunkPhase = kChunkSize;
        break;
    }
  }
}

void CHTTPResponseParser::StartChunk() {
  const char* text = m_ChunkSizeLine.c_str();
  while (*text == ' ') ++text;
  // Without this, a line with no digit would read as size 0 and pass for the last chunk.
  if (HexValue(*text) < 0) ThrowHTTPError(kCorruptChunkHeader);
  uint64_t size = 0;
  // Stops at the first character that is not a hex digit: "1A;name=x" gives 26.
  for (int digit; (digit = HexValue(*text)) >= 0; ++text) {
    if (size > (kLargestLength >> 4)) ThrowHTTPError(kCorruptChunkHeader);
    size = (size << 4) | static_cast<unsigned>(digit);
  }
  // Cleared only now, because `text` points into it.
  m_ChunkSizeLine.clear();
  if (!size) {
    m_LastChunk = true;
    return;
  }
  m_ChunkLeft = size;
  m_ChunkPhase = kChunkData;
}
