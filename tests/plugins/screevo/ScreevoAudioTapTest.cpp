// Screevo's audio tap on its own, fed samples as the graph hands them: the
// types it accepts, the format and time each feed carries, and the peer it
// refuses to connect to.
#include <gtest/gtest.h>

#include <vector>

#include "plugins/screevo/AudioTapFilter.h"

namespace {

using screevo::AudioTapFilter;

// Built like the audio subtypes derived from a format tag: the tag 0x55 in the first field, then
// their common tail.
constexpr GUID kCompressedSubtype = {0x00000055, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

struct TapFeed {
  DWORD bytes, time, frequency, bits, channels;
  PLUGIN_HANDLE caller;
};
// The host's table holds plain function pointers with no room for a fixture, so the feeds are kept
// in one static list. SetUp empties it before each test.
std::vector<TapFeed>& TapFeeds() {
  static std::vector<TapFeed> feeds;
  return feeds;
}
void RecordTapFeed(const void*, DWORD bytes, DWORD time, DWORD frequency, DWORD bits, DWORD channels,
                   PLUGIN_HANDLE caller) {
  TapFeeds().push_back({bytes, time, frequency, bits, channels, caller});
}

// A PCM type with its own format block.
struct TapType {
  // Derives the block and byte rates from the other values: 44100 Hz, 16 bits and 2 channels give
  // 4 bytes a block and 176400 bytes a second. pbFormat points into this same object, so a copied
  // TapType would still refer to the original's format block.
  TapType(DWORD rate, WORD bits, WORD channels, GUID subtype = MEDIASUBTYPE_PCM) {
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = channels;
    format.nSamplesPerSec = rate;
    format.wBitsPerSample = bits;
    format.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    format.nAvgBytesPerSec = rate * format.nBlockAlign;
    type.majortype = MEDIATYPE_Audio;
    type.subtype = subtype;
    type.formattype = FORMAT_WaveFormatEx;
    type.cbFormat = sizeof format;
    type.pbFormat = reinterpret_cast<BYTE*>(&format);
  }
  WAVEFORMATEX format{};
  AM_MEDIA_TYPE type{};
};

// A sample living on the test's stack. Its reference counts are constants, so no Release can
// delete it, and the tests set its fields directly between calls.
class TapSample final : public IMediaSample {
 public:
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT GetPointer(BYTE** data) override {
    *data = bytes.data();
    return S_OK;
  }
  // Times are in units of 100 ns, so the sample lasts 0.1 ms. They are filled in even when
  // timeResult is a failure; the tap has to go by the result.
  HRESULT GetTime(REFERENCE_TIME* s, REFERENCE_TIME* e) override {
    *s = start;
    *e = start + 1000;
    return timeResult;
  }
  LONG GetActualDataLength() override { return length; }
  // S_FALSE with a null type means that the format has not changed. Otherwise the caller receives
  // an allocated copy, format block included, and has to free it, as DirectShow requires.
  HRESULT GetMediaType(AM_MEDIA_TYPE** type) override {
    *type = nullptr;
    if (!newType) return S_FALSE;
    *type = new AM_MEDIA_TYPE{};
    return CopyMediaType(*type, newType);
  }

  std::vector<BYTE> bytes = std::vector<BYTE>(4096);
  REFERENCE_TIME start = 0;
  HRESULT timeResult = S_OK;
  LONG length = 4096;
  const AM_MEDIA_TYPE* newType = nullptr;
};

class ScreevoAudioTap : public ::testing::Test {
 protected:
  // The host table is zeroed except for the feed entry. The result starts as E_FAIL, so the S_OK
  // expected later must have been written by CreateInstance. The clock base is 100000 ms, and the
  // caller handle is a made-up value that is only compared.
  void SetUp() override {
    TapFeeds().clear();
    table_.HOST_PlayerFeedSamples = &RecordTapFeed;
    HRESULT result = E_FAIL;
    tap_ = AudioTapFilter::CreateInstance(nullptr, &result);
    ASSERT_NE(tap_, nullptr);
    EXPECT_EQ(result, S_OK);
    tap_->SetHost(&table_, caller_);
    tap_->SetClockBase(100000);
  }
  void TearDown() override {
    if (tap_) tap_->Release();
  }

  HostApiTable table_{};
  PLUGIN_HANDLE caller_ = reinterpret_cast<PLUGIN_HANDLE>(0x1234);
  AudioTapFilter* tap_ = nullptr;
};

// Every case begins with an accepted 16-bit stereo type and changes at most one thing, so the
// answer can be traced to that change. The 17-byte block is one byte short of a WAVEFORMATEX.
TEST_F(ScreevoAudioTap, AcceptsOnlyUncompressedPcmWithAWholeFormatBlock) {
  struct Case {
    const char* name;
    void (*change)(TapType&);
    HRESULT expected;
  };
  const Case cases[] = {
      {"16-bit PCM", [](TapType&) {}, S_OK},
      {"the older PCM subtype", [](TapType& t) { t.type.subtype = MEDIASUBTYPE_PCMAudio_Obsolete; }, S_OK},
      {"a compressed subtype", [](TapType& t) { t.type.subtype = kCompressedSubtype; }, VFW_E_TYPE_NOT_ACCEPTED},
      {"no subtype at the input", [](TapType& t) { t.type.subtype = GUID_NULL; }, VFW_E_TYPE_NOT_ACCEPTED},
      {"a format block of 17 bytes", [](TapType& t) { t.type.cbFormat = 17; }, VFW_E_TYPE_NOT_ACCEPTED},
      {"no format block", [](TapType& t) { t.type.pbFormat = nullptr; }, VFW_E_TYPE_NOT_ACCEPTED},
      {"float samples (tag 3)", [](TapType& t) { t.format.wFormatTag = 3; }, VFW_E_TYPE_NOT_ACCEPTED},
      {"another major type", [](TapType& t) { t.type.majortype = GUID_NULL; }, VFW_E_TYPE_NOT_ACCEPTED},
      {"another format type", [](TapType& t) { t.type.formattype = GUID_NULL; }, VFW_E_TYPE_NOT_ACCEPTED},
  };
  for (const Case& c : cases) {
    // Built anew for each case, so one case's change does not reach the next.
    TapType type(44100, 16, 2);
    c.change(type);
    EXPECT_EQ(tap_->CheckInputType(&type.type), c.expected) << c.name;
  }
  EXPECT_EQ(tap_->CheckInputType(nullptr), VFW_E_TYPE_NOT_ACCEPTED);
}

// Each buffer goes to the host with its length, the input's format and the
// moment it is heard: the clock base plus segment start and sample start.
TEST_F(ScreevoAudioTap, FeedsEachSampleWithItsFormatAndTheMomentItIsHeard) {
  TapType input(44100, 16, 2);
  ASSERT_EQ(tap_->SetMediaType(PINDIR_INPUT, &input.type), S_OK);
  input.format.nSamplesPerSec = 8000;  // the tap keeps its own copy
  TapSample sample;
  sample.start = 2'500'000;  // 250 ms
  EXPECT_EQ(tap_->Transform(&sample), S_OK);
  ASSERT_EQ(TapFeeds().size(), 1u);
  EXPECT_EQ(TapFeeds()[0].bytes, 4096u);
  EXPECT_EQ(TapFeeds()[0].frequency, 44100u);
  EXPECT_EQ(TapFeeds()[0].bits, 16u);
  EXPECT_EQ(TapFeeds()[0].channels, 2u);
  // 2,500,000 units of 100 ns are 250 ms, added to the clock base of 100000.
  EXPECT_EQ(TapFeeds()[0].time, 100250u);
  EXPECT_EQ(TapFeeds()[0].caller, caller_);

  EXPECT_EQ(tap_->NewSegment(50'000'000, 90'000'000, 1.0), S_OK);  // 5 s
  sample.start = 0;
  // A success code: the start time is valid and only the stop is missing. The next feed comes at
  // 100000 + 5000 + 0 = 105000.
  sample.timeResult = VFW_S_NO_STOP_TIME;
  tap_->Transform(&sample);
  ASSERT_EQ(TapFeeds().size(), 2u) << "a sample without a stop time is passed on";
  EXPECT_EQ(TapFeeds()[1].time, 105000u);

  // A type attached to a sample takes precedence over the one set on the input, so this feed must
  // report 22050 Hz, 8 bits and one channel.
  TapType changed(22050, 8, 1);
  sample.newType = &changed.type;
  tap_->Transform(&sample);
  ASSERT_EQ(TapFeeds().size(), 3u);
  EXPECT_EQ(TapFeeds()[2].frequency, 22050u) << "described with the sample's own type";
  EXPECT_EQ(TapFeeds()[2].bits, 8u);
  EXPECT_EQ(TapFeeds()[2].channels, 1u);
}

// Each step leaves a single reason for not feeding and puts the one before it right, so no reason
// can hide another. Transform still answers S_OK for a sample without a time or without data.
TEST_F(ScreevoAudioTap, PassesNothingOnWithoutTypeTimeOrData) {
  TapSample sample;
  tap_->Transform(&sample);
  EXPECT_TRUE(TapFeeds().empty()) << "no input type yet";
  TapType input(44100, 16, 2);
  ASSERT_EQ(tap_->SetMediaType(PINDIR_INPUT, &input.type), S_OK);
  sample.timeResult = VFW_E_SAMPLE_TIME_NOT_SET;
  EXPECT_EQ(tap_->Transform(&sample), S_OK);
  sample.timeResult = S_OK;
  sample.length = 0;
  EXPECT_EQ(tap_->Transform(&sample), S_OK);
  // The subtype still says PCM and only the format tag differs, so the tap must look into the
  // format block of a sample's own type too.
  TapType compressed(44100, 16, 2);
  compressed.format.wFormatTag = 0x55;
  sample.length = 16;
  sample.newType = &compressed.type;
  tap_->Transform(&sample);
  EXPECT_TRUE(TapFeeds().empty());
}

// Unlike the sample, this filter really counts its references, starting at the one held by the
// test. Release never deletes it, because it lives on the stack.
class TapPeerFilter final : public IBaseFilter {
 public:
  explicit TapPeerFilter(CLSID id) : id_(id) {}
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return ++references; }
  ULONG Release() override { return --references; }
  HRESULT GetClassID(CLSID* id) override {
    *id = id_;
    return S_OK;
  }
  ULONG references = 1;

 private:
  CLSID id_;
};

class TapPeerPin final : public IPin {
 public:
  explicit TapPeerPin(TapPeerFilter& filter) : filter_(filter) {}
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  // Hands out the filter with a reference added, which the caller has to release; the test finds a
  // forgotten release in the count.
  HRESULT QueryPinInfo(PIN_INFO* info) override {
    *info = {};
    info->pFilter = &filter_;
    filter_.AddRef();
    info->dir = PINDIR_OUTPUT;
    return S_OK;
  }

 private:
  TapPeerFilter& filter_;
};

// The two peers differ only in their class id, so that alone decides between refusal and S_OK.
// Both counts must be back at 1, whichever way the check ends.
TEST_F(ScreevoAudioTap, RefusesToConnectToTheOtherTapAndReleasesThePeer) {
  TapPeerFilter refused({0xECFBE6E0, 0x1AC8, 0x11D4, {0x85, 0x01, 0x00, 0xA0, 0xCC, 0x5D, 0x1F, 0x63}});
  TapPeerFilter decoder({0x11111111, 0x2222, 0x3333, {4, 4, 4, 4, 4, 4, 4, 4}});
  TapPeerPin refusedPin(refused);
  TapPeerPin decoderPin(decoder);
  EXPECT_EQ(tap_->CheckConnect(PINDIR_INPUT, &refusedPin), static_cast<HRESULT>(0x80040215));
  EXPECT_EQ(tap_->CheckConnect(PINDIR_INPUT, &decoderPin), S_OK);
  EXPECT_EQ(refused.references, 1u);
  EXPECT_EQ(decoder.references, 1u);
  CLSID id{};
  EXPECT_EQ(tap_->GetClassID(&id), S_OK);
  EXPECT_TRUE(id == screevo::CLSID_AudioTapFilter);
}

}  // namespace
