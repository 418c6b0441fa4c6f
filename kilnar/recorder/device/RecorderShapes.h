// The shapes the drive classes come in. Each shape is the list of the
// recorder interface's operations that a class of that shape brings
// itself, declared here once: a class names its shapes and declares only
// what else it changes. The shapes say nothing of how a class does these
// operations; its own files define them.
#pragma once

#include "kilnar/recorder/device/ScsiDevice.h"

// Writing track-at-once through commands of its own: the write
// configuration, the next writable address, the track's opening, the
// writes, the cache flush and the session close.
#define TWL_RECORDER_WRITES_TRACKS                                                                                   \
  TWL_RECORDER_KEEPS_CONFIG                                                                                          \
  int32_t FirstWriteAdress(int first = 0, int second = 1, int third = 0, int fourth = 0) override;                   \
  int16_t WriteTrack(uint8_t audioFlag, uint16_t mode, uint16_t track, uint32_t value1, uint32_t value2,             \
                     uint32_t blocks, uint32_t nextAddress, uint8_t testWrite) override;                             \
  int16_t Write_1(uint32_t address, uint16_t count, bool last, uint16_t blockSize) override;                         \
  int16_t FlushCache(int, int, uint16_t track, uint32_t nextAddress, uint8_t audioFlag, uint8_t testWrite) override; \
  int16_t Fixation(uint32_t first, uint32_t second, uint32_t third, uint32_t fourth) override;

// Keeping the write configuration its own way.
#define TWL_RECORDER_KEEPS_CONFIG                               \
  int16_t GetConfig(int ignored, WriteConfig& config) override; \
  int16_t SetConfig(const WriteConfig& config, uint16_t flag) override;

// Writing a disc at once: the start (the disc's layout told to the drive,
// what comes before the first track written) and the end.
#define TWL_RECORDER_WRITES_DISC_AT_ONCE                       \
  bool PrepareDAO(const DiscInfo& disc, int ignored) override; \
  bool EndDAO(const DiscInfo& disc) override;

// Writing a disc at once in raw 2352-byte blocks, data and Mode 2 alike.
#define TWL_RECORDER_WRITES_RAW_DISC_AT_ONCE            \
  bool ReservedFlagF() override { return true; }        \
  TWL_RECORDER_WRITES_DISC_AT_ONCE                      \
  uint16_t GetDataBlockSize() override { return 2352; } \
  uint16_t GetMode2BlockSize() override { return 2352; }

// Blanking the whole disc and its last session.
#define TWL_RECORDER_BLANKS                       \
  bool CanBlank() override { return true; }       \
  bool ReservedFlagD() override { return false; } \
  bool BlankDisc() override;                      \
  bool BlankSession() override;
