/*
 * Runs a graph's in-place filters over decoded sound as 16-bit PCM, from a probe on the element's
 * output. Caps fix the type, choose how samples are converted and connect the filters; a segment
 * sets the base for sample times; each buffer is then mapped or converted and wrapped in a stack
 * sample that goes to the connected filters in the order they were added. OnCaps, OnSegment and
 * OnBuffer take the lock, which is not recursive, so the helpers they call expect it held and must
 * not take it again.
 */
#include "SoundFilterChain.h"

#include <gst/audio/audio.h>

#include <algorithm>
#include <limits>
#include <new>

#include "FloatSamples.h"
#include "platform/dshow/InPlaceBase.h"

namespace twl::dshow {
namespace {

// The graph's converter, as the filters' upstream pin names it.
constexpr CLSID kConverterClassId = {0x3D1B6E58, 0x90A2, 0x4C17, {0xB4, 0x6E, 0x27, 0x5F, 0x0C, 0x93, 0xA8, 0x11}};

// The answer of an object that lives as long as the layer (or, for a
// sample, as long as the call it is handed to): itself for IUnknown and
// its own interface, without counting references.
template <typename Interface>
HRESULT AnswerUncounted(Interface* self, REFIID iid, const IID& own, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (iid != IID_IUnknown && iid != own) return E_NOINTERFACE;
  *object = self;
  return S_OK;
}

// Plays the upstream filter, so that a filter asking who feeds its input can read a class id.
class ConverterFilter final : public IBaseFilter {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    return AnswerUncounted<IBaseFilter>(this, iid, IID_IBaseFilter, object);
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT GetClassID(CLSID* classId) override {
    if (!classId) return E_POINTER;
    *classId = kConverterClassId;
    return S_OK;
  }
};

class ConverterOutputPin final : public IPin {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    return AnswerUncounted<IPin>(this, iid, IID_IUnknown, object);
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT QueryPinInfo(PIN_INFO* info) override {
    if (!info) return E_POINTER;
    // The pointer in PIN_INFO is one the caller is to release; the converter is static and its
    // Release frees nothing, so no count has to be raised first.
    static ConverterFilter converter;
    *info = {};
    info->pFilter = &converter;
    info->dir = PINDIR_OUTPUT;
    return S_OK;
  }
};

ConverterOutputPin g_ConverterPin;

// The format block's size as stored: the fields of a WAVEFORMATEX without
// the struct's trailing padding.
constexpr ULONG kWaveFormatBytes = 18;

constexpr REFERENCE_TIME kNoStop = std::numeric_limits<REFERENCE_TIME>::max();

// GStreamer counts nanoseconds and REFERENCE_TIME counts units of 100 ns, so one second goes from
// 1,000,000,000 to 10,000,000. A remainder below 100 ns is cut off, and even the largest guint64
// fits the signed result.
REFERENCE_TIME ToReferenceTime(guint64 nanoseconds) { return static_cast<REFERENCE_TIME>(nanoseconds / 100); }

}  // namespace

// A buffer as the filters see it; lives on the stack for one call.
class SoundFilterChain::Sample final : public IMediaSample {
 public:
  // Borrows its pointers without taking a reference, so what they point to must outlast the
  // sample.
  Sample(BYTE* data, size_t size, GstBuffer* buffer, const GstSegment* segment, const AM_MEDIA_TYPE* newType)
      : data_(data), size_(size), buffer_(buffer), segment_(segment), newType_(newType) {}

  HRESULT QueryInterface(REFIID iid, void** object) override {
    return AnswerUncounted<IMediaSample>(this, iid, IID_IUnknown, object);
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }

  HRESULT GetPointer(BYTE** data) override {
    if (!data) return E_POINTER;
    *data = data_;
    return S_OK;
  }
  HRESULT GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) override {
    if (!start || !end) return E_POINTER;
    // With a segment start of 2 s, a timestamp of 2.5 s gives 5,000,000 and one of 1.5 s gives
    // -5,000,000; the smaller is taken from the larger because the values are unsigned and would
    // wrap.
    const GstClockTime pts = GST_BUFFER_PTS(buffer_);
    if (!GST_CLOCK_TIME_IS_VALID(pts)) return VFW_E_SAMPLE_TIME_NOT_SET;
    // Relative to the segment's start, as the segment's own times are.
    const guint64 base = segment_ && segment_->format == GST_FORMAT_TIME ? segment_->start : 0;
    *start = pts >= base ? ToReferenceTime(pts - base) : -ToReferenceTime(base - pts);
    const GstClockTime duration = GST_BUFFER_DURATION(buffer_);
    if (!GST_CLOCK_TIME_IS_VALID(duration)) {
      *end = *start;
      return VFW_S_NO_STOP_TIME;
    }
    *end = *start + ToReferenceTime(duration);
    return S_OK;
  }
  LONG GetActualDataLength() override {
    return static_cast<LONG>(std::min<size_t>(size_, std::numeric_limits<LONG>::max()));
  }
  HRESULT GetMediaType(AM_MEDIA_TYPE** type) override {
    if (!type) return E_POINTER;
    *type = nullptr;
    // S_FALSE with a null type means the format is the one already agreed. Otherwise the caller
    // gets a copy of its own, since the chain rewrites type_ and format_ at the next caps.
    if (!newType_) return S_FALSE;
    auto* copy = new (std::nothrow) AM_MEDIA_TYPE{};
    if (!copy) return E_OUTOFMEMORY;
    if (FAILED(CopyMediaType(copy, newType_))) {
      delete copy;
      return E_OUTOFMEMORY;
    }
    *type = copy;
    return S_OK;
  }

 private:
  BYTE* data_;
  size_t size_;
  GstBuffer* buffer_;
  const GstSegment* segment_;
  const AM_MEDIA_TYPE* newType_;
};

SoundFilterChain::~SoundFilterChain() {
  DropConverter();
  for (Entry& entry : entries_) entry.filter->Release();
}

void SoundFilterChain::DropConverter() {
  if (converter_) gst_audio_converter_free(converter_);
  converter_ = nullptr;
  floats_ = false;
  converted_.clear();
  converted_.shrink_to_fit();
}

HRESULT SoundFilterChain::Add(IBaseFilter* filter) {
  if (!filter) return E_POINTER;
  // The reference QueryInterface returns is the one the entry keeps until Remove or the
  // destructor. A filter added while sound is playing stays unconnected until the next caps,
  // because only OnCaps connects.
  void* base = nullptr;
  if (FAILED(filter->QueryInterface(kInPlaceBaseIid, &base)) || !base) return E_NOTIMPL;
  std::lock_guard guard(lock_);
  try {
    entries_.push_back({static_cast<CTransInPlaceFilter*>(base)});
  } catch (const std::bad_alloc&) {
    static_cast<CTransInPlaceFilter*>(base)->Release();
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT SoundFilterChain::Remove(IBaseFilter* filter) {
  if (!filter) return E_POINTER;
  CTransInPlaceFilter* removed = nullptr;
  {
    std::lock_guard guard(lock_);
    auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) {
      return static_cast<IBaseFilter*>(entry.filter) == filter;
    });
    if (found == entries_.end()) return VFW_E_NOT_FOUND;
    removed = found->filter;
    entries_.erase(found);
  }
  // Done after the lock is given up, as a last release runs the filter's destructor and that code
  // may call back into the chain.
  removed->Release();
  return S_OK;
}

bool SoundFilterChain::Empty() {
  std::lock_guard guard(lock_);
  return entries_.empty();
}

// The sound passes one element that converts nothing; the filters are
// handed each buffer as it leaves it.
GstElement* SoundFilterChain::MakeElement() {
  GstElement* tap = gst_element_factory_make("identity", nullptr);
  if (!tap) return nullptr;
  GstPad* output = gst_element_get_static_pad(tap, "src");
  if (!output) {
    gst_object_unref(gst_object_ref_sink(tap));
    return nullptr;
  }
  // The probe holds a bare pointer to the chain, so the chain must outlive the element's
  // streaming.
  gst_pad_add_probe(output,
                    static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST |
                                                 GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
                    &SoundFilterChain::OnStream, this, nullptr);
  gst_object_unref(output);
  std::lock_guard guard(lock_);
  DropConverter();
  hasType_ = false;
  hasSegment_ = false;
  // A filter that refused the last stream is asked again for the new one.
  for (Entry& entry : entries_) entry.connected = entry.refused = entry.typeChanged = false;
  return tap;
}

GstPadProbeReturn SoundFilterChain::OnStream(GstPad*, GstPadProbeInfo* info, gpointer data) {
  auto* self = static_cast<SoundFilterChain*>(data);
  if (info->type & GST_PAD_PROBE_TYPE_BUFFER) {
    self->OnBuffer(GST_PAD_PROBE_INFO_BUFFER(info));
  } else if (info->type & GST_PAD_PROBE_TYPE_BUFFER_LIST) {
    GstBufferList* list = GST_PAD_PROBE_INFO_BUFFER_LIST(info);
    for (guint i = 0; i < gst_buffer_list_length(list); ++i) self->OnBuffer(gst_buffer_list_get(list, i));
  } else if (GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info)) {
    if (GST_EVENT_TYPE(event) == GST_EVENT_CAPS) {
      GstCaps* caps = nullptr;
      gst_event_parse_caps(event, &caps);
      self->OnCaps(caps);
    } else if (GST_EVENT_TYPE(event) == GST_EVENT_SEGMENT) {
      const GstSegment* segment = nullptr;
      gst_event_parse_segment(event, &segment);
      self->OnSegment(segment);
    }
  }
  return GST_PAD_PROBE_OK;
}

void SoundFilterChain::OnCaps(GstCaps* caps) {
  GstAudioInfo info;
  if (!caps || !gst_audio_info_from_caps(&info, caps)) return;
  const bool interleaved = GST_AUDIO_INFO_LAYOUT(&info) == GST_AUDIO_LAYOUT_INTERLEAVED;
  const bool plain = GST_AUDIO_INFO_FORMAT(&info) == GST_AUDIO_FORMAT_S16 && interleaved;
  const bool floats = GST_AUDIO_INFO_FORMAT(&info) == GST_AUDIO_FORMAT_F32 && interleaved;
  GstAudioConverter* converter = nullptr;
  // Interleaved 16-bit sound needs no conversion and interleaved floats have their own loop; the
  // rest, planar floats or 32-bit integers for example, needs a converter, made before the lock is
  // taken.
  if (!plain && !floats) {
    // The output's own conversion to 16 bits: no dither, no noise shaping.
    GstAudioInfo wanted;
    gst_audio_info_set_format(&wanted, GST_AUDIO_FORMAT_S16, GST_AUDIO_INFO_RATE(&info), GST_AUDIO_INFO_CHANNELS(&info),
                              info.position);
    GstStructure* config = gst_structure_new(
        "config", GST_AUDIO_CONVERTER_OPT_DITHER_METHOD, GST_TYPE_AUDIO_DITHER_METHOD, GST_AUDIO_DITHER_NONE,
        GST_AUDIO_CONVERTER_OPT_NOISE_SHAPING_METHOD, GST_TYPE_AUDIO_NOISE_SHAPING_METHOD, GST_AUDIO_NOISE_SHAPING_NONE,
        nullptr);
    // Takes ownership of config, so it is not freed here.
    converter = gst_audio_converter_new(GST_AUDIO_CONVERTER_FLAG_NONE, &info, &wanted, config);
  }
  std::lock_guard guard(lock_);
  // Has to come before the assignments below, as it resets converter_ and floats_.
  DropConverter();
  if (!plain && !floats && !converter) {
    hasType_ = false;  // nothing the filters could be handed
    return;
  }
  converter_ = converter;
  floats_ = floats;
  streamInfo_ = info;
  format_ = {};
  format_.wFormatTag = WAVE_FORMAT_PCM;
  format_.nChannels = static_cast<WORD>(GST_AUDIO_INFO_CHANNELS(&info));
  format_.nSamplesPerSec = static_cast<DWORD>(GST_AUDIO_INFO_RATE(&info));
  format_.wBitsPerSample = 16;
  // Stereo at 48,000 Hz gives 4 bytes a frame and 192,000 bytes a second.
  format_.nBlockAlign = static_cast<WORD>(format_.nChannels * 2);
  format_.nAvgBytesPerSec = format_.nSamplesPerSec * format_.nBlockAlign;
  type_ = {};
  type_.majortype = MEDIATYPE_Audio;
  type_.subtype = MEDIASUBTYPE_PCM;
  type_.bFixedSizeSamples = TRUE;
  type_.lSampleSize = format_.nBlockAlign;
  type_.formattype = FORMAT_WaveFormatEx;
  type_.cbFormat = kWaveFormatBytes;
  // Points into this object, so type_ owns no format block and must not be freed as one that does.
  type_.pbFormat = reinterpret_cast<BYTE*>(&format_);
  // Read before hasType_ is set, to tell a first type from a change of type.
  const bool changed = hasType_;
  hasType_ = true;
  for (Entry& entry : entries_) {
    // A refusal holds until MakeElement starts a new stream.
    if (entry.refused) continue;
    if (!entry.connected) {
      Connect(entry);
    } else if (changed) {
      // A connected filter hears of the new type with the next sample,
      // once it has accepted it.
      if (entry.filter->CheckInputType(&type_) == S_OK) {
        entry.typeChanged = true;
      } else {
        entry.connected = false;
        entry.refused = true;
      }
    }
  }
}

void SoundFilterChain::Connect(Entry& entry) {
  // CheckInputType is compared with S_OK because a filter may refuse with S_FALSE, which FAILED
  // would let pass.
  if (FAILED(entry.filter->CheckConnect(PINDIR_INPUT, &g_ConverterPin)) ||
      entry.filter->CheckInputType(&type_) != S_OK || FAILED(entry.filter->SetMediaType(PINDIR_INPUT, &type_))) {
    entry.refused = true;  // left out: the sound goes on without it
    return;
  }
  entry.connected = true;
  // OnSegment reaches connected filters only, so one that connects later is told of the current
  // segment here.
  if (hasSegment_) SendSegment(entry);
}

void SoundFilterChain::SendSegment(Entry& entry) {
  if (segment_.format != GST_FORMAT_TIME) return;
  const REFERENCE_TIME start = ToReferenceTime(segment_.start);
  const REFERENCE_TIME stop = GST_CLOCK_TIME_IS_VALID(segment_.stop) ? ToReferenceTime(segment_.stop) : kNoStop;
  entry.filter->NewSegment(start, stop, segment_.rate);
}

void SoundFilterChain::OnSegment(const GstSegment* segment) {
  if (!segment) return;
  std::lock_guard guard(lock_);
  // The event owns its segment, so a copy is kept for later connections and for the samples'
  // times.
  gst_segment_copy_into(segment, &segment_);
  hasSegment_ = true;
  for (Entry& entry : entries_)
    if (entry.connected) SendSegment(entry);
}

void SoundFilterChain::OnBuffer(GstBuffer* buffer) {
  std::lock_guard guard(lock_);
  if (!hasType_ ||
      std::none_of(entries_.begin(), entries_.end(), [](const Entry& entry) { return entry.connected; }))
    return;
  if (floats_) {
    HandFloatsToFilters(buffer);
    return;
  }
  if (!converter_) {
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return;
    HandToFilters(buffer, map.data, map.size);
    gst_buffer_unmap(buffer, &map);
    return;
  }
  GstAudioBuffer sound;
  if (!gst_audio_buffer_map(&sound, &streamInfo_, buffer, GST_MAP_READ)) return;
  const gsize frames = sound.n_samples;
  const size_t size = frames * format_.nBlockAlign;
  bool converted = false;
  try {
    converted_.resize(size);
    gpointer out[] = {converted_.data()};
    // An empty buffer counts as converted and still reaches the filters. The rates are equal, so
    // as many frames come out as go in.
    converted = frames == 0 || gst_audio_converter_samples(converter_, GST_AUDIO_CONVERTER_FLAG_NONE, sound.planes,
                                                           frames, out, frames);
  } catch (const std::bad_alloc&) {
  }
  // Reached after a failed allocation too: the exception must not pass into GStreamer's C code,
  // and the filters just miss this buffer.
  gst_audio_buffer_unmap(&sound);
  if (converted) HandToFilters(buffer, converted_.data(), size);
}

void SoundFilterChain::HandFloatsToFilters(GstBuffer* buffer) {
  GstMapInfo map;
  if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return;
  // Whole frames only, as the output takes them.
  const size_t frames = format_.nChannels ? map.size / (sizeof(float) * format_.nChannels) : 0;
  // 4,100 bytes of stereo floats are 512 frames and 1,024 samples; the last 4 bytes are left out.
  const size_t count = frames * format_.nChannels;
  bool converted = false;
  try {
    converted_.resize(count * sizeof(int16_t));
    FloatsToSixteenBits(map.data, count, reinterpret_cast<int16_t*>(converted_.data()));
    converted = true;
  } catch (const std::bad_alloc&) {
  }
  gst_buffer_unmap(buffer, &map);
  if (converted) HandToFilters(buffer, converted_.data(), count * sizeof(int16_t));
}

void SoundFilterChain::HandToFilters(GstBuffer* buffer, BYTE* data, size_t size) {
  for (Entry& entry : entries_) {
    if (!entry.connected) continue;
    // Built anew for each filter, since the type change is marked per entry; it is gone after
    // Transform, so a filter must not keep it.
    Sample sample(data, size, buffer, hasSegment_ ? &segment_ : nullptr, entry.typeChanged ? &type_ : nullptr);
    // Cleared so that the new type goes out with one sample only.
    entry.typeChanged = false;
    entry.filter->Transform(&sample);
  }
}

}  // namespace twl::dshow
