// The callers' in-place filters of a graph and the element that runs a
// file's decoded sound through them: the sound is converted to 16-bit
// PCM, each filter is connected once the stream's type is known (a filter
// that refuses it is left out), and every segment and buffer is handed to
// the connected filters before the sound goes on, unchanged, to the output.
//
// Threading: filters are added and removed on the graph's thread; the
// stream's events and buffers arrive on its streaming thread. The chain's
// lock guards the filters and the stream state, and is held while a
// filter's code runs, so a removed filter is never called again.
#pragma once

#include <gst/gst.h>

#include <mutex>
#include <vector>

#include "twlwin/dshow.h"

namespace twl::dshow {

class SoundFilterChain {
 public:
  SoundFilterChain() = default;
  ~SoundFilterChain();
  SoundFilterChain(const SoundFilterChain&) = delete;
  SoundFilterChain& operator=(const SoundFilterChain&) = delete;

  // E_NOTIMPL for a filter not built on the in-place transform base.
  HRESULT Add(IBaseFilter* filter);
  // VFW_E_NOT_FOUND for a filter not in the chain.
  HRESULT Remove(IBaseFilter* filter);
  bool Empty();
  // A new element (floating) for playbin's sound filter; null when
  // elements are missing. The stream state starts over.
  GstElement* MakeElement();

 private:
  struct Entry {
    CTransInPlaceFilter* filter = nullptr;  // one reference
    bool connected = false;
    bool refused = false;
    bool typeChanged = false;  // the next sample carries the new type
  };
  class Sample;

  static GstPadProbeReturn OnStream(GstPad* pad, GstPadProbeInfo* info, gpointer chain);
  void OnCaps(GstCaps* caps);
  void OnSegment(const GstSegment* segment);
  void OnBuffer(GstBuffer* buffer);
  void Connect(Entry& entry);
  void SendSegment(Entry& entry);

  std::mutex lock_;
  std::vector<Entry> entries_;
  bool hasType_ = false;
  AM_MEDIA_TYPE type_{};
  WAVEFORMATEX format_{};
  bool hasSegment_ = false;
  GstSegment segment_{};
};

}  // namespace twl::dshow
