/*
 * Plays one WAV file through a CSoundBuffer as the command "soundbuffer" and reports how much was
 * written. The arguments are checked first, then the file is loaded, and after that DirectSound is
 * set up in a fixed order: device, cooperative level, primary format, ring buffer, levels. Stream
 * then feeds the ring block by block and stops it. A step that fails ends the command through
 * tool::Fail, mostly with the text of the thread's error state.
 */
#include <dsound.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "HiddenWindow.h"
#include "WavFile.h"
#include "driver/Command.h"
#include "driver/Numbers.h"
#include "foundation/errors/ThreadErrorState.h"
#include "display/directx/DirectSoundLoader.h"
#include "playback/sound/DirectSoundCalls.h"
#include "playback/sound/SoundBuffer.h"

namespace {

// The cap lets a block fit a DWORD and keeps the doubling in the ring size from overflowing: 2 *
// 1048576 is 2097152.
constexpr uint64_t kLargestBlock = 1u << 20;

// Call it right after the step that failed, because the text is read from the thread's error state
// at this moment. The result is the command's exit value.
int FailWithThreadError(const char* step) {
  return tool::Fail(std::string("soundbuffer: ") + step + " failed: " + GetThreadErrorText().c_str());
}

struct SoundBufferOptions {
  DWORD block = 4096;
  int volume = 0;
  bool volumeSet = false;
  int pan = 0;
  bool panSet = false;
  bool drain = false;
  std::string path;
};

// The bound is wider than the levels in the usage text, so 300 passes here and is handed to
// SetVolume or SetPan as it stands. The level stays unchanged when the text is refused.
bool ParseLevel(const std::string& text, int& level) {
  int64_t value = 0;
  if (!tool::ParseSigned(text, value) || value < -100000 || value > 100000) return false;
  level = static_cast<int>(value);
  return true;
}

bool Refuse(std::string& error, const std::string& reason) {
  error = reason;
  return false;
}

// The file has to be the last argument. An option that lacks its value, such as a closing
// "--block", fails its own test and the file test as well, since it starts with "--", and so ends
// in the general refusal.
bool ParseOptions(const tool::Args& args, SoundBufferOptions& options, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (arg == "--drain") {
      options.drain = true;
    } else if (arg == "--block" && hasValue) {
      uint64_t block = 0;
      // The increment happens before the message is built, so args[i] there is the value and not
      // the option's name. Zero is refused because Stream advances by the block size and would not
      // move on.
      if (!tool::ParseUnsigned(args[++i], block, kLargestBlock) || block == 0) {
        return Refuse(error, "a block is 1 to 1048576 bytes: '" + args[i] + "'");
      }
      options.block = static_cast<DWORD>(block);
    } else if (arg == "--volume" && hasValue) {
      if (!ParseLevel(args[++i], options.volume)) return Refuse(error, "not a level: '" + args[i] + "'");
      options.volumeSet = true;
    } else if (arg == "--pan" && hasValue) {
      if (!ParseLevel(args[++i], options.pan)) return Refuse(error, "not a level: '" + args[i] + "'");
      options.panSet = true;
    } else if (options.path.empty() && i + 1 == args.size() && arg.rfind("--", 0) != 0) {
      options.path = arg;
    } else {
      return Refuse(error, "soundbuffer takes options and one file");
    }
  }
  if (options.path.empty()) return Refuse(error, "soundbuffer takes options and one file");
  return true;
}

// Releases the DirectSound object when the scope ends.
struct HeldDevice {
  // In the command this stands after the loader and before the buffer. Destruction runs the other
  // way round, so the buffer goes first, then this reference, then the loader.
  IDirectSound* object = nullptr;
  ~HeldDevice() {
    if (object) object->Release();
  }
};

// Writes the whole sound block by block as a player would: wait for room,
// write, and start playing once the ring is full; then stop.
int Stream(CSoundBuffer& buffer, std::string_view sound, DWORD block, bool drain, size_t& blocks) {
  // The last block may be short: 10000 bytes in blocks of 4096 go out as 4096, 4096 and 1808,
  // which makes 3 blocks. The caller's counter also tells how far a failed run came.
  for (size_t at = 0; at < sound.size(); at += block, ++blocks) {
    const DWORD size = static_cast<DWORD>(std::min<size_t>(block, sound.size() - at));
    DWORD free = 0;
    if (!buffer.GetFreeSpace(&free)) return FailWithThreadError("GetFreeSpace");
    // Play has to come before the wait, since a ring that stands still frees no room. A ring of
    // 176400 bytes holds at most 43 blocks of 4096, so playing starts by the 44th block.
    if (!buffer.IsPlaying() && free < size && !buffer.Play()) return FailWithThreadError("Play");
    if (!buffer.WaitForSpace(size, nullptr)) return FailWithThreadError("WaitForSpace");
    if (!buffer.Write(sound.data() + at, size, true)) return FailWithThreadError("Write");
  }
  // A sound that fits the ring as a whole never met the full-ring case above, so it is started
  // here before Stop.
  if (!buffer.IsPlaying() && !buffer.Play()) return FailWithThreadError("Play");
  if (!buffer.Stop(drain, nullptr)) return FailWithThreadError("Stop");
  return 0;
}

}  // namespace

TOOL_COMMAND(RunSoundBuffer, "soundbuffer",
             "[--block N] [--volume L] [--pan L] [--drain] FILE.wav\n"
             "      writes a PCM WAV file (8 or 16 bits, 1 or 2 channels) through one sound buffer of\n"
             "      a second (at least two blocks) in blocks of N bytes (default 4096, a whole number\n"
             "      of frames): WaitForSpace, Write, Play once the ring is full, Stop at the end, with\n"
             "      --drain after the queued sound has played. Volume 0..256 and pan -256..256 are\n"
             "      levels of the volume table. Prints 'RATE Hz, BITS bit, CHANNELS channels, BYTES\n"
             "      bytes in BLOCKS blocks'. TWL_SOUND_SINK picks the sink") {
  SoundBufferOptions options;
  std::string error;
  if (!ParseOptions(args, options, error)) return tool::Fail("soundbuffer: " + error);
  std::string bytes;
  twltool::WavSound sound;
  if (!twltool::LoadWav(options.path, bytes, sound, error)) return tool::Fail("soundbuffer: " + error);
  // One sample for each channel: 16 bits and 2 channels give 4 bytes. A block that cut a frame
  // would put the following samples out of step.
  const DWORD frame = sound.bits / 8u * sound.channels;
  if (options.block % frame != 0) {
    return tool::Fail("soundbuffer: a block of " + std::to_string(options.block) + " bytes is no whole number of frames");
  }

  CSoundBuffer::InitVolumeTable();
  CDirectSoundLoader loader;
  HeldDevice device;
  if (!CreateDirectSoundObject(loader, nullptr, &device.object)) return FailWithThreadError("DirectSoundCreate");
  // DirectSound lets an application set the primary buffer's format from the priority level
  // upwards, so this has to precede SetPrimaryFormat.
  if (HRESULT result = device.object->SetCooperativeLevel(twltool::MakeHiddenWindow(), DSSCL_PRIORITY); FAILED(result)) {
    // The raw HRESULT goes through here first, so that the message built next can draw on the
    // thread's error.
    FailWithDirectSoundError(result);
    return FailWithThreadError("SetCooperativeLevel");
  }
  if (!CSoundBuffer::SetPrimaryFormat(device.object, sound.rate, sound.bits, sound.channels)) {
    return FailWithThreadError("SetPrimaryFormat");
  }
  const DWORD second = sound.rate * frame;
  // At least two blocks, so one can be written while another is heard. At 44100 Hz with 4-byte
  // frames a second is 176400 bytes, which wins over 2 * 4096, while a block of 1048576 raises the
  // size to 2097152.
  const DWORD size = std::max(second, 2 * options.block) / frame * frame;
  CSoundBuffer buffer;
  if (!buffer.Create(device.object, size, sound.rate, sound.bits, sound.channels, SOUNDBUFFER_VOLUME | SOUNDBUFFER_PAN,
                     nullptr)) {
    return FailWithThreadError("Create");
  }
  if (options.volumeSet && !buffer.SetVolume(options.volume)) return FailWithThreadError("SetVolume");
  if (options.panSet && !buffer.SetPan(options.pan)) return FailWithThreadError("SetPan");
  size_t blocks = 0;
  if (int failed = Stream(buffer, sound.data, options.block, options.drain, blocks)) return failed;
  // Released while the device is still held.
  buffer.Release();
  std::printf("%u Hz, %u bit, %u channels, %zu bytes in %zu blocks\n", static_cast<unsigned>(sound.rate),
              static_cast<unsigned>(sound.bits), static_cast<unsigned>(sound.channels), sound.data.size(), blocks);
  return 0;
}
