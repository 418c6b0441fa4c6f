// `twltool play --feed FILE`: what players hand to the visualizers goes on
// to them unchanged and is also appended to FILE as it comes; each change
// of its format prints "feed RATE BITS CHANNELS".
//
// Threading: players feed from their own threads; the file and the format
// are kept under the recorder's lock.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>

#include "playback/playersystem/PlayerSystemPeers.h"

namespace twltool {

class FeedRecorder final : public CPlayerVisualizers {
 public:
  // `inner` keeps receiving everything; false from Open when FILE cannot
  // be written.
  explicit FeedRecorder(CPlayerVisualizers& inner) : m_Inner(inner) {}
  ~FeedRecorder() override;
  bool Open(const std::string& path);

  void StartPlayback() override { m_Inner.StartPlayback(); }
  void EndPlayback() override { m_Inner.EndPlayback(); }
  void StopVisualizer() override { m_Inner.StopVisualizer(); }
  void PauseVisualization() override { m_Inner.PauseVisualization(); }
  void ResumeVisualization() override { m_Inner.ResumeVisualization(); }
  int FeedVisualizer(const void* samples, DWORD bytes, DWORD playTime, DWORD frequency, DWORD bitsPerSample,
                     DWORD channels) override;
  bool InitSampler() override { return m_Inner.InitSampler(); }
  void ShutdownSampler() override { m_Inner.ShutdownSampler(); }
  void StopSampler() override { m_Inner.StopSampler(); }
  bool IsSamplerCapturing() override { return m_Inner.IsSamplerCapturing(); }
  bool PauseSampler() override { return m_Inner.PauseSampler(); }
  bool ResumeSampler() override { return m_Inner.ResumeSampler(); }

 private:
  CPlayerVisualizers& m_Inner;
  std::mutex m_Lock;
  std::FILE* m_File = nullptr;
  DWORD m_Frequency = 0, m_Bits = 0, m_Channels = 0;
};

}  // namespace twltool
