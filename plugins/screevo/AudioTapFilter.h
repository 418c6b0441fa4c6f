// The audio tap: an in-place filter Screevo puts into its graph so that
// the decoded sound, unchanged, also reaches the host's visualizers
// (HOST_PlayerFeedSamples), each buffer with the moment it will be heard.
//
// Threading: SetHost and SetClockBase come from the user-interface thread;
// Transform and NewSegment run on the graph's streaming thread. The clock
// base is an atomic (a stale value only shifts one buffer's time); the
// segment and the input type are written and read on the streaming side
// or while the graph is built.
#pragma once

#include <dshow.h>

#include <atomic>

#include "pluginhost/abi/PlugInAbi.h"

namespace screevo {

// {5E61F382-FA70-47A6-AB75-A77423D1695F}
inline constexpr CLSID CLSID_AudioTapFilter = {
    0x5E61F382, 0xFA70, 0x47A6, {0xAB, 0x75, 0xA7, 0x74, 0x23, 0xD1, 0x69, 0x5F}};

class AudioTapFilter final : public CTransInPlaceFilter {
 public:
  // Null with E_OUTOFMEMORY in `result` when it cannot be made.
  static AudioTapFilter* CreateInstance(IUnknown* outer, HRESULT* result);

  void SetHost(const HostApiTable* host, PLUGIN_HANDLE caller);
  void SetClockBase(DWORD milliseconds) { clockBase_.store(milliseconds, std::memory_order_relaxed); }

  HRESULT CheckInputType(const AM_MEDIA_TYPE* type) override;
  HRESULT CheckConnect(PIN_DIRECTION direction, IPin* pin) override;
  HRESULT SetMediaType(PIN_DIRECTION direction, const AM_MEDIA_TYPE* type) override;
  HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;
  HRESULT Transform(IMediaSample* sample) override;

 private:
  AudioTapFilter(IUnknown* outer, HRESULT* result);
  ~AudioTapFilter() override;

  const HostApiTable* host_ = nullptr;
  PLUGIN_HANDLE caller_ = nullptr;
  std::atomic<DWORD> clockBase_{0};
  REFERENCE_TIME segmentStart_ = 0;
  REFERENCE_TIME segmentStop_ = 0;
  double segmentRate_ = 1.0;
  AM_MEDIA_TYPE* inputType_ = nullptr;  // own copy, or none
};

}  // namespace screevo
