// The callers' in-place filters of a graph and the element that runs a
// file's decoded sound through them: the filters see it as 16-bit PCM,
// each filter is connected once the stream's type is known (a filter that
// refuses it is left out), and every segment and buffer is handed to the
// connected filters before the sound goes on, unchanged, to the output.
// Sound decoded in another format (floating point, planar) goes on as it
// is, as it would without filters; the filters get a 16-bit copy of each
// buffer, converted as the output converts it.
//
// Threading: filters are added and removed on the graph's thread; the
// stream's events and buffers arrive on its streaming thread. The chain's
// lock guards the filters and the stream state, and is held while a
// filter's code runs, so a removed filter is never called again.
#pragma once

#include <gst/audio/audio.h>
#include <gst/gst.h>

#include <cstdint>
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
  void HandFloatsToFilters(GstBuffer* buffer);
  void HandToFilters(GstBuffer* buffer, BYTE* data, size_t size);
  void Connect(Entry& entry);
  void SendSegment(Entry& entry);
  void DropConverter();

  std::mutex lock_;
  std::vector<Entry> entries_;
  bool hasType_ = false;
  // Set while the stream is not 16-bit interleaved PCM: its format and the
  // converter to that (none for interleaved floats, converted by the
  // program's own loop), with the copy it converts into (kept between
  // buffers).
  GstAudioInfo streamInfo_{};
  GstAudioConverter* converter_ = nullptr;
  bool floats_ = false;
  std::vector<uint8_t> converted_;
  AM_MEDIA_TYPE type_{};
  WAVEFORMATEX format_{};
  bool hasSegment_ = false;
  GstSegment segment_{};
};

}  // namespace twl::dshow
