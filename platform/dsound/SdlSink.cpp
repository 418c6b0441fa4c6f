#include "SdlSink.h"

#include <SDL.h>

#include <cstring>

#include "SoundEngine.h"
#include "platform/modules/LibraryFunctions.h"

namespace twl::sound {
namespace {

// SDL's audio, loaded when the first SDL sink opens: SDL brings the
// display and sound-server libraries with it, which a program that plays
// through another sink never needs to load.
struct SdlAudio {
  decltype(&SDL_InitSubSystem) initSubSystem = nullptr;
  decltype(&SDL_QuitSubSystem) quitSubSystem = nullptr;
  decltype(&SDL_OpenAudioDevice) openAudioDevice = nullptr;
  decltype(&SDL_PauseAudioDevice) pauseAudioDevice = nullptr;
  decltype(&SDL_CloseAudioDevice) closeAudioDevice = nullptr;

  // Null when the library or one of its functions is missing. Kept loaded
  // for the program's life: its audio thread may outlive any one sink.
  static const SdlAudio* Get() {
    static const SdlAudio* const loaded = Load();
    return loaded;
  }

 private:
  static const SdlAudio* Load() {
    static SdlAudio audio;
    const LibraryFunction functions[] = {
        {"SDL_InitSubSystem", audio.initSubSystem},
        {"SDL_QuitSubSystem", audio.quitSubSystem},
        {"SDL_OpenAudioDevice", audio.openAudioDevice},
        {"SDL_PauseAudioDevice", audio.pauseAudioDevice},
        {"SDL_CloseAudioDevice", audio.closeAudioDevice},
    };
    return BindLibrary("libSDL2-2.0.so.0", functions) ? &audio : nullptr;
  }
};

// About 20 ms per period, a power of two as SDL prefers.
Uint16 PeriodFrames(uint32_t rate) {
  Uint16 frames = 256;
  while (frames < 4096 && frames < rate / 50) frames = static_cast<Uint16>(frames * 2);
  return frames;
}

class SdlSink final : public SoundSink {
 public:
  ~SdlSink() override {
    Close();
    if (initialised_) SdlAudio::Get()->quitSubSystem(SDL_INIT_AUDIO);
  }

  bool PullsOnItsOwn() const override { return true; }
  PcmFormat OutputFormat(const PcmFormat& primary) const override { return device_ ? format_ : primary; }
  uint32_t LeadMilliseconds() const override {
    return device_ ? (periodFrames_ * 1000u + format_.rate - 1) / format_.rate : kDefaultLeadMilliseconds;
  }

  bool Sync(bool devicesOpen, bool running, const PcmFormat& primary) override {
    if (!devicesOpen) {
      Close();
      return true;
    }
    if (!running || (device_ && format_ == primary)) return true;
    Close();
    return Open(primary);
  }

 private:
  bool Open(const PcmFormat& format) {
    const SdlAudio* sdl = SdlAudio::Get();
    if (!sdl) return false;
    if (!initialised_) {
      if (sdl->initSubSystem(SDL_INIT_AUDIO) != 0) return false;
      initialised_ = true;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(format.rate);
    wanted.format = format.bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    wanted.channels = static_cast<Uint8>(format.channels);
    wanted.samples = PeriodFrames(format.rate);
    wanted.callback = &SdlSink::Fill;
    wanted.userdata = this;
    format_ = format;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to what the device takes.
    device_ = sdl->openAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) return false;
    periodFrames_ = obtained.samples;
    sdl->pauseAudioDevice(device_, 0);
    return true;
  }

  void Close() {
    if (device_ == 0) return;
    SdlAudio::Get()->closeAudioDevice(device_);  // waits for the audio thread
    device_ = 0;
  }

  static void Fill(void* self, Uint8* stream, int length) {
    auto* sink = static_cast<SdlSink*>(self);
    SoundEngine::Get().Pull(*sink, stream, static_cast<size_t>(length), sink->format_);
  }

  bool initialised_ = false;
  SDL_AudioDeviceID device_ = 0;
  PcmFormat format_;  // set before the audio thread starts, fixed while it runs
  uint32_t periodFrames_ = 0;
};

}  // namespace

std::unique_ptr<SoundSink> MakeSdlSink() { return std::make_unique<SdlSink>(); }

}  // namespace twl::sound
