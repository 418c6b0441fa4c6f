/*
 * Lets PCM sound pass through the graph unchanged while handing each timed buffer to the host.
 * CheckConnect and CheckInputType limit what may connect, and SetMediaType keeps a copy of the
 * agreed input type. Transform falls back on that copy when a sample brings no type, and adds the
 * start from NewSegment and the clock base to get the time for the host. Until SetHost supplies a
 * table, samples pass without being fed.
 */
#include "AudioTapFilter.h"

#include <new>

namespace screevo {
namespace {

constexpr DWORD kFormatBlockMinimum = 18;  // a WAVEFORMATEX
// The filter that must not feed the tap (a second visualizer tap).
constexpr CLSID kRefusedPeer = {0xECFBE6E0, 0x1AC8, 0x11D4, {0x85, 0x01, 0x00, 0xA0, 0xCC, 0x5D, 0x1F, 0x63}};
constexpr HRESULT kPeerRefused = static_cast<HRESULT>(0x80040215);

bool IsPcmSubtype(const GUID& subtype, bool nullAllowed) {
  return subtype == MEDIASUBTYPE_PCM || subtype == MEDIASUBTYPE_PCMAudio_Obsolete ||
         (nullAllowed && subtype == GUID_NULL);
}

// The PCM format of a type, or null when the type is not PCM audio.
const WAVEFORMATEX* PcmFormat(const AM_MEDIA_TYPE* type, bool nullSubtypeAllowed) {
  // The length and the pointer are checked before the cast, so the fields read later lie inside
  // the block. The result points into the type and is valid only as long as the type is.
  if (!type || type->majortype != MEDIATYPE_Audio || !IsPcmSubtype(type->subtype, nullSubtypeAllowed) ||
      type->formattype != FORMAT_WaveFormatEx || type->cbFormat < kFormatBlockMinimum || !type->pbFormat)
    return nullptr;
  const auto* format = reinterpret_cast<const WAVEFORMATEX*>(type->pbFormat);
  return format->wFormatTag == WAVE_FORMAT_PCM ? format : nullptr;
}

}  // namespace

AudioTapFilter* AudioTapFilter::CreateInstance(IUnknown* outer, HRESULT* result) {
  auto* filter = new (std::nothrow) AudioTapFilter(outer, result);
  if (!filter && result) *result = E_OUTOFMEMORY;
  return filter;
}

AudioTapFilter::AudioTapFilter(IUnknown* outer, HRESULT* result)
    : CTransInPlaceFilter(nullptr, outer, CLSID_AudioTapFilter, result, true) {}

AudioTapFilter::~AudioTapFilter() {
  if (inputType_) DeleteMediaType(inputType_);
}

// Only the pointer is kept, so the table must outlive its use in Transform; null stops the
// feeding.
void AudioTapFilter::SetHost(const HostApiTable* host, PLUGIN_HANDLE caller) {
  host_ = host;
  caller_ = caller;
}

HRESULT AudioTapFilter::CheckInputType(const AM_MEDIA_TYPE* type) {
  return PcmFormat(type, false) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT AudioTapFilter::CheckConnect(PIN_DIRECTION direction, IPin* pin) {
  PIN_INFO info{};
  // QueryPinInfo adds a reference to the filter it returns, so the verdict is stored first and the
  // reference released on both outcomes. A peer whose class cannot be read is left to the base
  // class.
  if (pin && SUCCEEDED(pin->QueryPinInfo(&info)) && info.pFilter) {
    CLSID peer{};
    const bool refused = SUCCEEDED(info.pFilter->GetClassID(&peer)) && peer == kRefusedPeer;
    info.pFilter->Release();
    if (refused) return kPeerRefused;
  }
  return CTransInPlaceFilter::CheckConnect(direction, pin);
}

HRESULT AudioTapFilter::SetMediaType(PIN_DIRECTION direction, const AM_MEDIA_TYPE* type) {
  if (direction == PINDIR_INPUT) {
    if (inputType_) DeleteMediaType(inputType_);
    // Cleared before copying, so a failed copy leaves no input type rather than a pointer to the
    // freed one.
    inputType_ = nullptr;
    if (type) {
      auto* copy = new (std::nothrow) AM_MEDIA_TYPE{};
      if (copy && SUCCEEDED(CopyMediaType(copy, type))) {
        inputType_ = copy;
      } else {
        delete copy;
        return E_OUTOFMEMORY;
      }
    }
  }
  return CTransInPlaceFilter::SetMediaType(direction, type);
}

HRESULT AudioTapFilter::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  // Sample times count from the segment start, so Transform needs this to get back to media time.
  segmentStart_ = start;
  segmentStop_ = stop;
  segmentRate_ = rate;
  return CTransInPlaceFilter::NewSegment(start, stop, rate);
}

HRESULT AudioTapFilter::Transform(IMediaSample* sample) {
  if (!sample || !host_) return S_OK;
  AM_MEDIA_TYPE* ownType = nullptr;
  const HRESULT typeResult = sample->GetMediaType(&ownType);
  // S_OK means the sample carries a new type that this method must free, S_FALSE that nothing
  // changed since the connection; any other result leaves no type, and the buffer is not fed.
  const AM_MEDIA_TYPE* type = typeResult == S_OK ? ownType : typeResult == S_FALSE ? inputType_ : nullptr;
  const WAVEFORMATEX* format = PcmFormat(type, true);
  BYTE* data = nullptr;
  REFERENCE_TIME start = 0;
  REFERENCE_TIME end = 0;
  HRESULT timeResult = S_OK;
  // A sample without a start time is passed on but not fed. A missing stop time does not matter,
  // since only the start is used.
  if (format && SUCCEEDED(sample->GetPointer(&data)) && data &&
      ((timeResult = sample->GetTime(&start, &end)) == S_OK || timeResult == VFW_S_NO_STOP_TIME)) {
    // The moment the buffer is heard: its media time on the player's clock.
    const auto mediaMs = static_cast<DWORD>((segmentStart_ + start) / 10000);
    // Times are in units of 100 ns: a segment start of 30,000,000 and a sample start of 500,000
    // give 3,050 ms, and a clock base of 100,000 makes that 103,050. The sum wraps as a DWORD.
    const DWORD heard = mediaMs + clockBase_.load(std::memory_order_relaxed);
    const LONG length = sample->GetActualDataLength();
    if (length > 0)
      host_->HOST_PlayerFeedSamples(data, static_cast<DWORD>(length), heard, format->nSamplesPerSec,
                                    format->wBitsPerSample, format->nChannels, caller_);
  }
  // Freed only after the feed, because format may point into it.
  if (ownType) DeleteMediaType(ownType);
  return S_OK;
}

}  // namespace screevo
