/*
 * Adds the length of each read and write to one shared count, leaves the transfer to CwStream and
 * then reports. The count rises by the length requested, even when the transfer fails.
 */
#include "kilnar/recorder/streams/CwProgressStream.h"

CwProgressStream::CwProgressStream(const char* name, uint32_t total, ProgressCallback callback)
    : CwStream(name, false), m_Total(total), m_Callback(callback) {}

bool CwProgressStream::Write(const void* data, uint32_t length) {
  m_Done += length;
  const bool done = CwStream::Write(data, length);
  Report();
  return done;
}

bool CwProgressStream::Read(void* buffer, uint32_t length) {
  m_Done += length;
  const bool done = CwStream::Read(buffer, length);
  Report();
  return done;
}

void CwProgressStream::Report() {
  // Without a total there is nothing to divide by, so no report is made.
  if (m_Total == 0 || !m_Callback) return;
  const double percent = static_cast<double>(m_Done) / m_Total * 100.0;
  m_Callback(percent >= 100.0 ? 100u : static_cast<uint32_t>(percent));
}
