/*
 * Tees the feed: the samples go to the file first and then to the inner visualizers, whose result
 * is what the player gets back.
 */
#include "FeedRecorder.h"

namespace twltool {

FeedRecorder::~FeedRecorder() {
  if (m_File) std::fclose(m_File);
}

bool FeedRecorder::Open(const std::string& path) {
  m_File = std::fopen(path.c_str(), "wb");
  return m_File != nullptr;
}

int FeedRecorder::FeedVisualizer(const void* samples, DWORD bytes, DWORD playTime, DWORD frequency,
                                 DWORD bitsPerSample, DWORD channels) {
  {
    std::lock_guard guard(m_Lock);
    if (frequency != m_Frequency || bitsPerSample != m_Bits || channels != m_Channels) {
      m_Frequency = frequency;
      m_Bits = bitsPerSample;
      m_Channels = channels;
      std::printf("feed %u %u %u\n", frequency, bitsPerSample, channels);
      std::fflush(stdout);
    }
    if (m_File && samples && bytes) {
      std::fwrite(samples, 1, bytes, m_File);
      std::fflush(m_File);
    }
  }
  // Passed on after the guard's block has ended, so a slow or re-entrant inner visualizer does not
  // hold the recorder's lock.
  return m_Inner.FeedVisualizer(samples, bytes, playTime, frequency, bitsPerSample, channels);
}

}  // namespace twltool
