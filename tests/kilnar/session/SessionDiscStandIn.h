// A recorder that serves bytes as the blocks of a disc holding one
// session: 16 blocks of zeros (the system area), then the bytes from the
// first volume descriptor on, the last block padded with zeros. It is
// always ready and answers reads inside the disc only. For the session
// reader's tests and its fuzzer; user-interface thread only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kilnar/recorder/device/ScsiDevice.h"

class SessionDiscStandIn : public ScsiDevice {
 public:
  static constexpr uint32_t kBlock = 2048;
  static constexpr uint32_t kSystemArea = 16;

  SessionDiscStandIn(const uint8_t* data, size_t size) : ScsiDevice(nullptr), m_Bytes(data, data + size) {}

  int16_t TestUnitReady() override { return 0; }
  int16_t GetConfig(int, WriteConfig& config) override {
    config = m_Config;
    return 0;
  }
  int16_t SetConfig(const WriteConfig& config, uint16_t) override {
    m_Config = config;
    return 0;
  }
  uint16_t GetLastSessionStart(int32_t& start) override {
    start = 0;
    return 1;
  }
  bool GetTrackInfo(uint16_t track, int32_t& start, int32_t& length, bool& audio, bool& data) override {
    if (track != 1) return false;
    start = 0;
    length = static_cast<int32_t>(Blocks());
    audio = false;
    data = true;
    return true;
  }
  int16_t Read_1(uint32_t address, uint16_t count, uint16_t size) override {
    if (size != kBlock || count == 0 || uint64_t{count} * kBlock > kTransferBufferSize ||
        uint64_t{address} + count > Blocks())
      return -1;
    uint8_t* out = GetTransferBuffer();
    std::memset(out, 0, uint64_t{count} * kBlock);
    for (uint32_t b = 0; b < count; ++b) {
      const uint64_t block = uint64_t{address} + b;
      if (block < kSystemArea) continue;
      const uint64_t from = (block - kSystemArea) * kBlock;
      const uint64_t bytes = std::min<uint64_t>(kBlock, m_Bytes.size() - from);
      std::memcpy(out + uint64_t{b} * kBlock, m_Bytes.data() + from, bytes);
    }
    return 0;
  }

 private:
  uint32_t Blocks() const { return kSystemArea + static_cast<uint32_t>((m_Bytes.size() + kBlock - 1) / kBlock); }

  std::vector<uint8_t> m_Bytes;
  WriteConfig m_Config;
};
