// The media playback interfaces of the filter graph ("quartz.dll"): a graph
// built for a file or URL, its control, events, position, sound and (for
// later) its picture. The stand-in plays through GStreamer. Interfaces
// declare the calls a player makes, in the order the system's interfaces
// keep them.
//
// Threading: a graph is made and driven on one thread (the player's user-
// interface thread); the media runs on threads of its own, which only queue
// events and post the notify message.
#pragma once

#include <atomic>

#include "api.h"
#include "com.h"
#include "dsound.h"
#include "types.h"

typedef LONG_PTR OAHWND;
typedef LONG_PTR OAEVENT;
typedef double REFTIME;         // seconds
typedef LONGLONG REFERENCE_TIME;  // units of 100 ns

// Classes and interfaces.
inline constexpr GUID CLSID_FilterGraph = {0xE436EBB3, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr IID IID_IGraphBuilder = {0x56A868A9, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr IID IID_IMediaControl = {0x56A868B1, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr IID IID_IMediaPosition = {0x56A868B2, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr IID IID_IBasicAudio = {0x56A868B3, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr IID IID_IVideoWindow = {0x56A868B4, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr IID IID_IBasicVideo = {0x56A868B5, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr IID IID_IMediaEventEx = {0x56A868C0, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr IID IID_IBaseFilter = {0x56A86895, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};

// Media types.
inline constexpr GUID MEDIATYPE_Audio = {0x73647561, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
inline constexpr GUID MEDIASUBTYPE_PCM = {0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
inline constexpr GUID MEDIASUBTYPE_PCMAudio_Obsolete = {
    0xE436EB8A, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr GUID FORMAT_WaveFormatEx = {0x05589F81, 0xC356, 0x11CE, {0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A}};

// Event codes (IMediaEventEx::GetEvent).
#define EC_COMPLETE 0x01
#define EC_USERABORT 0x02
#define EC_ERRORABORT 0x03

// Results.
#define E_ABORT static_cast<HRESULT>(0x80004004)
#define VFW_S_NO_STOP_TIME static_cast<HRESULT>(0x00040270)
#define VFW_E_NOT_CONNECTED static_cast<HRESULT>(0x80040209)
#define VFW_E_NOT_FOUND static_cast<HRESULT>(0x80040216)
#define VFW_E_TYPE_NOT_ACCEPTED static_cast<HRESULT>(0x8004022A)
#define VFW_E_SAMPLE_TIME_NOT_SET static_cast<HRESULT>(0x80040249)
#define VFW_E_CANNOT_RENDER static_cast<HRESULT>(0x80040218)
#define VFW_E_WRONG_STATE static_cast<HRESULT>(0x80040227)
#define VFW_E_INVALID_FILE_FORMAT static_cast<HRESULT>(0x8004022F)
#define VFW_E_UNKNOWN_FILE_TYPE static_cast<HRESULT>(0x80040240)
#define VFW_E_CANNOT_LOAD_SOURCE_FILTER static_cast<HRESULT>(0x80040241)
#define VFW_E_NO_AUDIO_HARDWARE static_cast<HRESULT>(0x80040256)
#define VFW_E_UNSUPPORTED_STREAM static_cast<HRESULT>(0x80040265)
#define VFW_E_TIMEOUT static_cast<HRESULT>(0x8004026E)

// A media type: major type, subtype and a format block (a WAVEFORMATEX
// for FORMAT_WaveFormatEx) of cbFormat bytes.
typedef struct _AMMediaType {
  GUID majortype;
  GUID subtype;
  BOOL bFixedSizeSamples;
  BOOL bTemporalCompression;
  ULONG lSampleSize;
  GUID formattype;
  IUnknown* pUnk;
  ULONG cbFormat;
  BYTE* pbFormat;
} AM_MEDIA_TYPE;

// A copy with its own format block (E_OUTOFMEMORY when it cannot be had);
// FreeMediaType frees the block of a type, DeleteMediaType also a type
// the graph handed out.
TWLAPI HRESULT CopyMediaType(AM_MEDIA_TYPE* target, const AM_MEDIA_TYPE* source);
TWLAPI void FreeMediaType(AM_MEDIA_TYPE* type);
TWLAPI void DeleteMediaType(AM_MEDIA_TYPE* type);

enum PIN_DIRECTION { PINDIR_INPUT = 0, PINDIR_OUTPUT = 1 };

// A filter a player adds to a graph of its own making.
class IBaseFilter : public IUnknown {
 public:
  virtual HRESULT GetClassID(CLSID* classId) = 0;

 protected:
  ~IBaseFilter() = default;
};

typedef struct _PinInfo {
  IBaseFilter* pFilter;  // holds a reference the caller releases
  PIN_DIRECTION dir;
  WCHAR achName[128];
} PIN_INFO;

class IPin : public IUnknown {
 public:
  virtual HRESULT QueryPinInfo(PIN_INFO* info) = 0;

 protected:
  ~IPin() = default;
};

// One buffer of media passing a filter; valid only during the call it is
// handed to.
class IMediaSample : public IUnknown {
 public:
  virtual HRESULT GetPointer(BYTE** data) = 0;
  // Start and end relative to the segment's start; VFW_S_NO_STOP_TIME when
  // only the start is known, VFW_E_SAMPLE_TIME_NOT_SET without times.
  virtual HRESULT GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) = 0;
  virtual LONG GetActualDataLength() = 0;
  // S_OK with a new type (freed with DeleteMediaType) when the type changed
  // with this sample, S_FALSE otherwise.
  virtual HRESULT GetMediaType(AM_MEDIA_TYPE** type) = 0;

 protected:
  ~IMediaSample() = default;
};

// The base of a caller's filter that sees a stream pass without changing
// it. The graph places such filters in a file's decoded sound (16-bit PCM)
// before its output: it connects one when CheckConnect, CheckInputType and
// SetMediaType accept the stream, then calls NewSegment and Transform for
// each segment and buffer on its streaming thread; a filter that refuses
// is left out and the file plays without it. An outer object is not
// supported (the filter is its own object).
class TWLCPP CTransInPlaceFilter : public IBaseFilter {
 public:
  CTransInPlaceFilter(const char* name, IUnknown* outer, REFCLSID classId, HRESULT* result, bool modifiesData = true);
  virtual ~CTransInPlaceFilter();
  CTransInPlaceFilter(const CTransInPlaceFilter&) = delete;
  CTransInPlaceFilter& operator=(const CTransInPlaceFilter&) = delete;

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetClassID(CLSID* classId) override;

  virtual HRESULT CheckInputType(const AM_MEDIA_TYPE* type) = 0;
  // S_OK unless overridden.
  virtual HRESULT CheckConnect(PIN_DIRECTION direction, IPin* pin);
  virtual HRESULT SetMediaType(PIN_DIRECTION direction, const AM_MEDIA_TYPE* type);
  virtual HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate);
  virtual HRESULT Transform(IMediaSample* sample) = 0;

 private:
  std::atomic<ULONG> references_{1};
  CLSID classId_;
};

class IGraphBuilder : public IUnknown {
 public:
  virtual HRESULT AddFilter(IBaseFilter* filter, LPCWSTR name) = 0;
  virtual HRESULT RemoveFilter(IBaseFilter* filter) = 0;
  // Builds the whole graph for a file ("file://" URL or path) or an
  // "http://", "ftp://" or "mms://" URL before it returns; the graph then
  // stands paused at the start. `playList` must be null.
  virtual HRESULT RenderFile(LPCWSTR file, LPCWSTR playList) = 0;

 protected:
  ~IGraphBuilder() = default;
};

class IMediaControl : public IUnknown {
 public:
  virtual HRESULT Run() = 0;
  virtual HRESULT Pause() = 0;
  virtual HRESULT Stop() = 0;

 protected:
  ~IMediaControl() = default;
};

class IMediaEventEx : public IUnknown {
 public:
  // E_ABORT when no event is queued within `timeout` milliseconds.
  virtual HRESULT GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG timeout) = 0;
  virtual HRESULT FreeEventParams(LONG code, LONG_PTR param1, LONG_PTR param2) = 0;
  // `message` is posted to `window` (from any thread) whenever an event is
  // queued; window 0 stops the notices.
  virtual HRESULT SetNotifyWindow(OAHWND window, LONG message, LONG_PTR instanceData) = 0;

 protected:
  ~IMediaEventEx() = default;
};

class IMediaPosition : public IUnknown {
 public:
  virtual HRESULT get_Duration(REFTIME* length) = 0;
  virtual HRESULT put_CurrentPosition(REFTIME time) = 0;
  virtual HRESULT get_CurrentPosition(REFTIME* time) = 0;

 protected:
  ~IMediaPosition() = default;
};

class IBasicAudio : public IUnknown {
 public:
  // Hundredths of a decibel, -10000 (silence) .. 0 (full).
  virtual HRESULT put_Volume(LONG volume) = 0;
  virtual HRESULT get_Volume(LONG* volume) = 0;

 protected:
  ~IBasicAudio() = default;
};

class IBasicVideo : public IUnknown {
 public:
  virtual HRESULT GetVideoSize(LONG* width, LONG* height) = 0;

 protected:
  ~IBasicVideo() = default;
};

class IVideoWindow : public IUnknown {
 public:
  virtual HRESULT put_WindowStyle(LONG style) = 0;
  virtual HRESULT get_WindowStyle(LONG* style) = 0;
  virtual HRESULT put_AutoShow(LONG autoShow) = 0;
  virtual HRESULT put_Visible(LONG visible) = 0;
  virtual HRESULT get_Visible(LONG* visible) = 0;
  virtual HRESULT put_Owner(OAHWND owner) = 0;
  virtual HRESULT SetWindowPosition(LONG left, LONG top, LONG width, LONG height) = 0;
  virtual HRESULT GetWindowPosition(LONG* left, LONG* top, LONG* width, LONG* height) = 0;

 protected:
  ~IVideoWindow() = default;
};

// "quartz.dll"'s AMGetErrorTextA: the description of a result, written
// into `buffer` (at most `size` characters with the zero); answers the
// characters written, 0 when it knows none or the buffer is null or empty.
typedef DWORD(WINAPI* AMGetErrorTextAFunction)(HRESULT result, LPSTR buffer, DWORD size);
