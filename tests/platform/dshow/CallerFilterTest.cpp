// Callers' in-place filters in the filter graph: the decoded sound passes
// them as 16-bit PCM, unchanged and whole, with its segments (a seek to
// 1 s starts one at 10,000,000); sound decoded as floating point reaches
// them as the 16-bit samples the output writes, beyond full scale, NaNs
// and values half a step between two samples included; a filter that refuses the
// type is left out and the file still plays; RemoveFilter takes a filter
// out.
#include <dshow.h>
#include <gtest/gtest.h>
#include <twlwin/testing_sound.h>
#include <windows.h>

#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

#include "support/SoundFiles.h"
#include "support/TestPaths.h"

namespace {

// Plays generated sound files through a filter graph holding a filter that records what passes it,
// then compares the record with the file's own samples or with what the output captured. A filter
// is added before Render, which settles the formats; Play then runs the graph until EC_COMPLETE.
// The test keeps its own reference to the filter, so the records can still be read after
// FilteredGraph has released the graph. The recording methods and the tests that compare sound
// share them under the filter's lock.
class RecordingInPlaceFilter final : public CTransInPlaceFilter {
 public:
  explicit RecordingInPlaceFilter(bool accepts)
      : CTransInPlaceFilter("recording", nullptr, GUID_NULL, nullptr), accepts_(accepts) {}

  HRESULT CheckInputType(const AM_MEDIA_TYPE* type) override {
    std::lock_guard guard(lock);
    // Counted before the refusal, so a test can tell a filter that was asked and refused from one
    // never asked.
    ++typeChecks;
    if (!accepts_) return VFW_E_TYPE_NOT_ACCEPTED;
    const auto* format = reinterpret_cast<const WAVEFORMATEX*>(type->pbFormat);
    // Gives rate, bits, channels and format size: "44100 16 2 18" for CD-quality stereo, 18 being
    // the size of a WAVEFORMATEX with nothing after it.
    formatText = std::to_string(format->nSamplesPerSec) + " " + std::to_string(format->wBitsPerSample) + " " +
                 std::to_string(format->nChannels) + " " + std::to_string(type->cbFormat);
    return type->majortype == MEDIATYPE_Audio && type->subtype == MEDIASUBTYPE_PCM ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
  }
  HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME, double) override {
    std::lock_guard guard(lock);
    // Times are in units of 100 ns, so a segment starting at 1 s is stored as 10,000,000.
    segmentStarts.push_back(start);
    return S_OK;
  }
  HRESULT Transform(IMediaSample* sample) override {
    BYTE* data = nullptr;
    REFERENCE_TIME start = 0;
    REFERENCE_TIME end = 0;
    EXPECT_EQ(sample->GetPointer(&data), S_OK);
    const HRESULT time = sample->GetTime(&start, &end);
    // A sample may carry a start without an end; VFW_S_NO_STOP_TIME is a success code as well.
    EXPECT_TRUE(time == S_OK || time == VFW_S_NO_STOP_TIME);
    AM_MEDIA_TYPE* type = nullptr;
    // S_FALSE means the type is the same as before. No type is handed out then, so there is
    // nothing to free.
    EXPECT_EQ(sample->GetMediaType(&type), S_FALSE) << "the type never changes in these files";
    std::lock_guard guard(lock);
    bytes.append(reinterpret_cast<const char*>(data), static_cast<size_t>(sample->GetActualDataLength()));
    return S_OK;
  }

  std::mutex lock;
  int typeChecks = 0;
  std::string formatText;
  std::vector<REFERENCE_TIME> segmentStarts;
  std::string bytes;

 private:
  bool accepts_;
};

// Lives on the test's stack, so its reference count is constant and Release never deletes. It
// refuses every interface, which leaves the graph no way to use it in place.
class NotInPlaceFilter final : public IBaseFilter {
 public:
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT GetClassID(CLSID* id) override {
    *id = GUID_NULL;
    return S_OK;
  }
};

struct FilteredGraph {
  FilteredGraph() {
    EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               reinterpret_cast<void**>(&builder)),
              S_OK);
  }
  ~FilteredGraph() {
    if (builder) builder->Release();
  }
  HRESULT Render(const std::string& path) {
    const std::string url = "file://" + path;
    // Widens byte by byte, so the path must be ASCII.
    const std::u16string wide(url.begin(), url.end());
    return builder->RenderFile(reinterpret_cast<LPCWSTR>(wide.c_str()), nullptr);
  }
  // Runs the graph to its end.
  void Play() {
    IMediaControl* control = nullptr;
    IMediaEventEx* events = nullptr;
    builder->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control));
    builder->QueryInterface(IID_IMediaEventEx, reinterpret_cast<void**>(&events));
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    LONG code = 0;
    LONG_PTR param1 = 0;
    LONG_PTR param2 = 0;
    // Passes over other events until the end arrives. A wait of 10 seconds without any event also
    // ends the loop, and the check after it tells the two apart.
    while (SUCCEEDED(events->GetEvent(&code, &param1, &param2, 10000)) && code != EC_COMPLETE) {
    }
    EXPECT_EQ(code, EC_COMPLETE);
    events->Release();
    control->Release();
  }
  IGraphBuilder* builder = nullptr;
};

TEST(CallerFilter, TheDecodedSoundPassesTheFilterWholeAndAfterASeekItsSegmentStartsThere) {
  ASSERT_TRUE(TwlTestSetSoundSink("null"));
  std::string raw;
  const std::string path = twltest::SoxTone(twltest::MakeTempDir("filters"), "a.wav", "2", "440", &raw);
  auto* filter = new RecordingInPlaceFilter(true);
  {
    FilteredGraph graph;
    ASSERT_EQ(graph.builder->AddFilter(filter, nullptr), S_OK);
    ASSERT_EQ(graph.Render(path), S_OK);
    EXPECT_EQ(graph.builder->AddFilter(filter, nullptr), VFW_E_WRONG_STATE) << "filters join before rendering";
    IMediaPosition* position = nullptr;
    graph.builder->QueryInterface(IID_IMediaPosition, reinterpret_cast<void**>(&position));
    // The seek comes after rendering and before Run, so the filter sees a first segment at 0 and a
    // last one at 1 s.
    ASSERT_EQ(position->put_CurrentPosition(1.0), S_OK);
    position->Release();
    graph.Play();
  }
  {
    // The lock lives in the filter: it is let go before the last reference.
    std::lock_guard guard(filter->lock);
    EXPECT_EQ(filter->formatText, "44100 16 2 18");
    ASSERT_FALSE(filter->segmentStarts.empty());
    EXPECT_EQ(filter->segmentStarts.front(), 0);
    EXPECT_EQ(filter->segmentStarts.back(), 10'000'000);
    // One second is 44100 frames of two 16-bit samples, 4 bytes each: the tail begins at byte
    // 176,400.
    const std::string tail = raw.substr(44100 * 4);
    // The filter may also have seen sound from before the seek, so only the end of its record is
    // compared. This check keeps the subtraction below from wrapping.
    ASSERT_GE(filter->bytes.size(), tail.size());
    EXPECT_TRUE(filter->bytes.substr(filter->bytes.size() - tail.size()) == tail) << "from sample 44100 on, unchanged";
  }
  filter->Release();
}

// The samples of a WAV file the capture sink wrote.
std::string CapturedSamples(const std::string& path) {
  const std::string file = twltest::ReadFile(path);
  // The search starts behind the 12 bytes of "RIFF", size and "WAVE". The samples follow the
  // chunk's 4-byte name and 4-byte length, hence the 8; without a data chunk the result is empty.
  const size_t data = file.find("data", 12);
  return data == std::string::npos || data + 8 > file.size() ? std::string() : file.substr(data + 8);
}

// A stereo 44.1 kHz WAV file of 32-bit float samples: each value of the
// list in turn, over and over, for half a second.
void WriteFloatWav(const std::string& path, const std::vector<float>& values) {
  constexpr uint32_t kSamples = 44100;  // both channels of half a second
  std::string file;
  // Writes the lowest byte first, as WAV files need: put(3, 2) gives the bytes 3 and 0.
  const auto put = [&file](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file.push_back(static_cast<char>(value >> (8 * i)));
  };
  file += "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
  // for the data header make 36, plus 176,400 bytes of samples.
  put(36 + kSamples * 4, 4);
  file += "WAVEfmt ";
  put(16, 4);
  put(3, 2);  // floating point
  put(2, 2);
  put(44100, 4);
  // Bytes per second: a frame is two channels of 4 bytes, so 8, which is also the block size
  // written next.
  put(44100 * 8, 4);
  put(8, 2);
  put(32, 2);
  file += "data";
  put(kSamples * 4, 4);
  for (uint32_t i = 0; i < kSamples; ++i) {
    uint32_t bits = 0;
    // Copies the bit pattern, so that NaNs and negative zero reach the file as they are.
    std::memcpy(&bits, &values[i % values.size()], sizeof bits);
    put(bits, 4);
  }
  twltest::WriteFile(path, file);
}

TEST(CallerFilter, WhateverTheDecodedFormatTheFilterSeesTheSixteenBitSamplesTheOutputWrites) {
  struct Case {
    const char* name;
    const char* encoding;  // sox's options for the file's samples; none: written here
  };
  const Case cases[] = {{"sixteen-bit", "-b 16"}, {"float", "-e floating-point -b 32"}, {"float edges", nullptr}};
  // Full scale and beyond, infinities, NaNs of either sign, values half a
  // step from a 16-bit sample and the smallest ones.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  // For example, 0.5f / 32768 lies midway between the samples 0 and 1, and 32767.5f / 32768 midway
  // between the largest 16-bit sample and full scale. The 20 values fit 2,205 times into the
  // 44,100 samples.
  const std::vector<float> edges = {1.0f,        -1.0f,         1.5f,           -1.5f,          infinity,
                                    -infinity,   nan,           -nan,           0.5f / 32768,   -0.5f / 32768,
                                    1.5f / 32768, -1.5f / 32768, 32767.5f / 32768, -32767.5f / 32768, 1e-30f,
                                    -1e-30f,     0.0f,          -0.0f,          0.3307648f,     -0.7810822f};
  const std::string folder = twltest::MakeTempDir("filters");
  for (const Case& kind : cases) {
    SCOPED_TRACE(kind.name);
    const std::string path = folder + "/" + kind.name + ".wav";
    if (kind.encoding) {
      ASSERT_EQ(twltest::RunCommand("sox -n -r 44100 -c 2 " + std::string(kind.encoding) + " '" + path +
                                    "' synth 0.5 sine 440 vol 0.5"),
                0);
    } else {
      WriteFloatWav(path, edges);
    }
    const std::string capture = folder + "/" + kind.name + "-heard.wav";
    // The sink is chosen before the graph is made, and each case gets a capture file of its own.
    ASSERT_TRUE(TwlTestSetSoundSink(("wav:" + capture).c_str()));
    auto* filter = new RecordingInPlaceFilter(true);
    {
      FilteredGraph graph;
      ASSERT_EQ(graph.builder->AddFilter(filter, nullptr), S_OK);
      ASSERT_EQ(graph.Render(path), S_OK);
      graph.Play();
    }
    {
      std::lock_guard guard(filter->lock);
      EXPECT_EQ(filter->formatText, "44100 16 2 18");
      const std::string heard = CapturedSamples(capture);
      // Half a second is 22,050 frames of 4 bytes, 88,200 in all, also for the float files, whose
      // own frames take 8.
      EXPECT_EQ(heard.size(), 44100u / 2 * 4);
      // Compared with a plain == so that a failure prints the two sizes and not the sound itself.
      EXPECT_TRUE(filter->bytes == heard) << "the filter saw " << filter->bytes.size() << " bytes, the output wrote "
                                          << heard.size();
    }
    filter->Release();
  }
  // Later tests would otherwise go on with the capture sink.
  ASSERT_TRUE(TwlTestSetSoundSink("null"));
}

TEST(CallerFilter, ARefusingFilterIsLeftOutAndARemovedOneIsNeverCalled) {
  ASSERT_TRUE(TwlTestSetSoundSink("null"));
  const std::string path = twltest::SoxTone(twltest::MakeTempDir("filters"), "a.wav", "0.3", "440");
  auto* refusing = new RecordingInPlaceFilter(false);
  auto* removed = new RecordingInPlaceFilter(true);
  NotInPlaceFilter foreign;
  {
    FilteredGraph graph;
    EXPECT_EQ(graph.builder->AddFilter(&foreign, nullptr), E_NOTIMPL);
    // At this point the filter has not been added yet, so there is nothing to remove.
    EXPECT_EQ(graph.builder->RemoveFilter(removed), VFW_E_NOT_FOUND);
    ASSERT_EQ(graph.builder->AddFilter(refusing, nullptr), S_OK);
    ASSERT_EQ(graph.builder->AddFilter(removed, nullptr), S_OK);
    EXPECT_EQ(graph.builder->RemoveFilter(removed), S_OK);
    ASSERT_EQ(graph.Render(path), S_OK);
    graph.Play();
  }
  EXPECT_GE(refusing->typeChecks, 1);
  EXPECT_TRUE(refusing->bytes.empty());
  // Removed before rendering, it is not even asked about the type, unlike the refusing one.
  EXPECT_EQ(removed->typeChecks, 0);
  EXPECT_TRUE(removed->bytes.empty());
  // The graph was released at the end of the block above; these are the test's own references from
  // new.
  refusing->Release();
  removed->Release();
}

}  // namespace
