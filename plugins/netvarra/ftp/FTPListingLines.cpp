/*
 * Feed gathers bytes up to each LF and hands the line on only when a CR stands right before that
 * LF; a lone LF stays inside the line.
 */
#include "plugins/netvarra/ftp/FTPListingLines.h"

#include <cstring>

void FTPListingLines::Reset() {
  m_Partial.clear();
  m_Partial.shrink_to_fit();
  m_CrSeen = false;
  m_Dropping = false;
}

void FTPListingLines::Keep(const char* bytes, size_t count) {
  if (!count || m_Dropping) return;
  if (m_Partial.size() + count > kMaxLineBytes) {
    m_Partial.clear();
    m_Partial.shrink_to_fit();
    m_Dropping = true;
    return;
  }
  m_Partial.append(bytes, count);
}

void FTPListingLines::Feed(const char* bytes, size_t count, const LineHandler& onLine) {
  size_t at = 0;
  while (at < count) {
    const void* found = std::memchr(bytes + at, '\n', count - at);
    const size_t end = found ? static_cast<size_t>(static_cast<const char*>(found) - bytes) + 1 : count;
    // When the LF is the first byte of this pass, the CR can only be the last byte of the previous
    // one.
    const bool crBefore = found && (end - 1 > at ? bytes[end - 2] == '\r' : m_CrSeen);
    Keep(bytes + at, end - at);
    m_CrSeen = bytes[end - 1] == '\r';
    at = end;
    if (!crBefore) continue;
    if (!m_Dropping) onLine(m_Partial);
    m_Partial.clear();
    m_Dropping = false;
  }
}

// An empty rest still reaches the handler, as a bare CR LF.
void FTPListingLines::Finish(const LineHandler& onLine) {
  if (!m_Dropping) {
    m_Partial += "\r\n";
    onLine(m_Partial);
  }
  Reset();
}
