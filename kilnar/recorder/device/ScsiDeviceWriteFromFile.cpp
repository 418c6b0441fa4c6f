// Writing a whole track from a stream: the source is read ahead, a chunk
// at a time, into a ring of buffers while the drive writes the chunk
// before. Where the source or the drive sends without waiting the reads
// and writes overlap; with waited commands the loop alternates.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "kilnar/recorder/device/ScsiDevice.h"
#include "kilnar/recorder/streams/BlockBufferSet.h"

namespace {

constexpr uint16_t kRingBlocks = 30;
// One slot must hold a whole chunk: 23 audio blocks take 54096 bytes and 27 blocks of 2336 take
// 63072. Larger chunks need this checked again.
constexpr uint32_t kRingBlockSize = 132000;
constexpr uint32_t kFileWriteChunkBlocks = 27;
constexpr uint32_t kAudioChunkBlocks = 23;
constexpr uint32_t kFileWriteAudioBlockSize = 2352;
constexpr uint8_t kFileWriteAudioFlag = 4;
constexpr uint8_t kFileWriteTestFlag = 0x02;
constexpr int16_t kFileWriteMediumKindMode2 = 2;
// A round in which neither side could go on pauses this long; after the
// longest a command may take without either side moving, the write fails.
constexpr DWORD kIdlePause = 1;
// In milliseconds: 720000 is the 12 minutes that kStalledText names, so the two change together.
constexpr DWORD kLongestIdle = 720000;
constexpr const char* kStalledText = "Neither the source nor the drive finished within 12 minutes.";

}  // namespace

// One thread serves both sides by polling. Each round stores a finished source read in the ring,
// starts the next read, releases the slot of a finished write and sends the next slot. Failures
// inside the loop set failed and leave through the common end, which still flushes the drive.
int16_t ScsiDevice::WriteTrackFromFile(CwStream& source, uint16_t track, uint32_t size, uint16_t mode,
                                       uint32_t value1, uint32_t value2, uint8_t flags,
                                       const ProgressCallback& progress) {
  m_Cancel = 0;
  int32_t address = 0;
  const uint32_t chunk = size == kFileWriteAudioBlockSize ? kAudioChunkBlocks : kFileWriteChunkBlocks;
  const int64_t position = source.Tell();
  // Measured before Rewind below can move the position; a position that cannot be told counts as
  // an empty source.
  const uint32_t bytes = position < 0 ? 0 : static_cast<uint32_t>(source.GetSize() - position);
  if (bytes == 0 || size == 0 || chunk * size > CwStream::kChunkCapacity) {
    SetMsgError("ERR_CW_FILE_ACCESS");
    m_Status = -1;
    return -1;
  }
  WriteConfig config;
  if (GetConfig(0, config) != 0) return -1;
  config.blockSize = static_cast<uint16_t>(size);
  if (mode == 2) config.mediumKind = kFileWriteMediumKindMode2;
  if (SetConfig(config, 1) != 0) return -1;
  const bool audio = size == kFileWriteAudioBlockSize;
  const uint8_t audioFlag = audio ? kFileWriteAudioFlag : 0;
  // An audio source stays at the position it came with, so a header the caller has skipped stays
  // out of the track.
  if (!audio) source.Rewind();
  // Rounded down, so every chunk is made of whole blocks, as Write demands.
  const uint32_t blocks = bytes / size;
  const uint8_t testWrite = flags & kFileWriteTestFlag;
  if (IsAddressFirstType()) address = FirstWriteAdress(audioFlag, mode, static_cast<int>(blocks), 0);
  if (WriteTrack(audioFlag, mode, track, value1, value2, blocks, static_cast<uint32_t>(address), testWrite) != 0)
    return -1;
  if (!IsAddressFirstType()) {
    address = FirstWriteAdress(audioFlag, mode, 0, 0);
    if (address == -1) return -1;
  }
  m_WriteBlockSize = size;
  // Write would otherwise report percentages to a callback left from StartTrack; progress here
  // gets the ring state instead.
  m_Progress = nullptr;
  m_NextAddress = static_cast<uint32_t>(address);
  m_BlocksWritten = 0;
  m_TrackBlocks = blocks;
  m_WriteFlags = flags;
  m_TrackStart = static_cast<uint32_t>(address);
  BlockBufferSet ring(kRingBlocks, kRingBlockSize);
  SetDataLength(chunk * size);

  const auto report = [&] {
    if (!progress) return;
    // The distance from the write index round to the read index: read 2 and write 5 give -3,
    // reported as 27, and equal indexes give 0.
    int state = ring.GetReadIndex() - ring.GetWriteIndex();
    if (state < 0) state += kRingBlocks;
    progress(state);
  };
  bool failed = !ring.IsValid();
  if (failed) SetErrorText(ring.GetErrorText());
  uint32_t read = 0, written = 0;
  uint32_t reading = 0;  // blocks of the source read outstanding
  const uint8_t* readData = nullptr;
  bool writing = false;
  DWORD idleSince = GetTickCount();
  while (!failed && written < blocks) {
    bool moved = false;
    if (m_Cancel == 1) {
      SetMsgError("USER_BREAK");
      failed = true;
      break;
    }
    // Poll answers -1 for a failure, 0 when nothing is outstanding and 1 while a command still
    // runs.
    const int16_t sourceState = source.Poll();
    if (sourceState == -1) {
      SetErrorText(source.GetErrorText());
      failed = true;
      break;
    }
    if (reading > 0 && sourceState == 0) {
      uint8_t* block = ring.GetWriteBlock();
      if (!block) {
        SetMsgError("INTERNAL_ERROR");
        failed = true;
        break;
      }
      // The chunk is copied out before reading returns to 0, and the next ReadChunk waits for that
      // 0, so readData is not replaced while still needed.
      std::memcpy(block, readData, reading * size);
      ring.CommitWrite(reading * size);
      read += reading;
      reading = 0;
      moved = true;
      report();
    }
    if (!ring.IsFull() && read < blocks && reading == 0 && source.Poll() == 0) {
      // The last chunk may be short: 100 blocks in chunks of 27 go as 27, 27, 27 and 19.
      const uint32_t n = std::min(chunk, blocks - read);
      readData = source.ReadChunk(n * size);
      if (!readData) {
        SetErrorText(std::string("Could not read from:\n") + source.GetName() + "\n" + source.GetErrorText());
        failed = true;
        break;
      }
      reading = n;
      moved = true;
    }
    const int16_t driveState = Poll();
    if (driveState == -1) {
      failed = true;
      break;
    }
    // The slot is released when its command has finished. Until then writing keeps the same slot
    // from being sent twice.
    if (writing && driveState == 0) {
      ring.CommitRead();
      writing = false;
      moved = true;
      report();
    }
    if (!ring.IsEmpty() && written < blocks && !writing && Poll() == 0) {
      uint32_t length = 0;
      const uint8_t* block = ring.GetReadBlock(length);
      if (!block) {
        SetMsgError("INTERNAL_ERROR");
        failed = true;
        break;
      }
      std::memcpy(GetTransferBuffer(), block, length);
      const uint32_t n = length / size;
      written += n;
      if (!Write(GetTransferBuffer(), n * size)) {
        failed = true;
        break;
      }
      writing = true;
      // Follows m_NextAddress, and is what the flush at the end receives; a refused chunk does not
      // advance it.
      address += static_cast<int32_t>(n);
      moved = true;
      report();
    }
    if (moved) {
      // Any progress on either side restarts the 12 minutes. The unsigned difference stays right
      // when the tick count wraps round to 0.
      idleSince = GetTickCount();
    } else if (GetTickCount() - idleSince >= kLongestIdle) {
      SetErrorText(kStalledText);
      failed = true;
    } else {
      Sleep(kIdlePause);
    }
  }
  // The loop ends once the last chunk is handed over, which may be before the drive has finished
  // it. That command must be complete before the flush is sent.
  if (!failed) {
    const DWORD waitStart = GetTickCount();
    int16_t driveState = Poll();
    while (driveState == 1 && GetTickCount() - waitStart < kLongestIdle) {
      Sleep(kIdlePause);
      driveState = Poll();
    }
    if (driveState != 0) {
      if (driveState == 1) SetErrorText(kStalledText);
      m_Status = -1;
      return -1;
    }
  }
  if (progress) progress(0);
  if (failed) {
    // The flush may set a text and status of its own, so the first error is kept and put back for
    // the caller to see.
    const std::string kept = GetErrorText();
    FlushCache(1, 1, track, static_cast<uint32_t>(address), audioFlag, testWrite);
    SetErrorText(kept);
    m_Status = -1;
    return -1;
  }
  if (FlushCache(1, 1, track, static_cast<uint32_t>(address), audioFlag, testWrite) == 0) SetBlocksWrittenText(blocks);
  return m_Status;
}
