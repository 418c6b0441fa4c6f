// A fake drive behind the SG_IO seam for the engine and kilnartool in the
// test's own process: every SG_IO is answered by an emulated MMC recorder
// (the one TWL_RECORDER=emulated: uses) whose disc is a file, the answer
// mapped back as the kernel maps a drive's (sense bytes, status, resid).
// A node of limited transfers says its limit (BLKSECTGET: in bytes for an
// sg node, in 512-byte sectors for a block node such as /dev/sr0, as the
// kernel answers) and refuses an SG_IO that would move more. One fake at a time; the drive's worker thread calls in.
#pragma once

#include <linux/fs.h>
#include <scsi/sg.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>

#include "MmcRecorder.h"
#include "support/TestPaths.h"
#include "twlwin/testing_recorder.h"

namespace kilnartest {

class FakeSgRecorder {
 public:
  // A recorder with these faults (TWL_RECORDER_FAULTS' words), reached as
  // `node`; the engine is pointed at it through TWL_RECORDER=sg:NODE.
  // `maxTransfer`: the most bytes the node moves in one command, 0 for
  // no limit it tells.
  explicit FakeSgRecorder(const std::string& faults = "", const std::string& node = "/dev/sg5",
                          uint32_t maxTransfer = 0)
      : m_Node(node), m_MaxTransfer(maxTransfer) {
    const std::string folder = twltest::MakeTempDir("sgdrive");
    disc = folder + "/disc.img";
    log = folder + "/commands.log";
    setenv("TWL_RECORDER", ("emulated:" + disc).c_str(), 1);
    setenv("TWL_RECORDER_LOG", log.c_str(), 1);
    setenv("TWL_RECORDER_FAULTS", faults.c_str(), 1);
    m_Recorder.Configure(twl::aspi::ReadRecorderSwitches());
    unsetenv("TWL_RECORDER_FAULTS");
    unsetenv("TWL_RECORDER_LOG");
    The() = this;
    setenv("TWL_RECORDER", ("sg:" + node).c_str(), 1);
    static const TwlSgSystemCalls calls = {&Open, &Ioctl, &Close};
    TwlTestRecorderUseSgSystem(&calls, twltest::MakeTempDir("sysfs").c_str());
  }
  ~FakeSgRecorder() {
    TwlTestRecorderUseSgSystem(nullptr, nullptr);
    The() = nullptr;
  }
  FakeSgRecorder(const FakeSgRecorder&) = delete;
  FakeSgRecorder& operator=(const FakeSgRecorder&) = delete;

  // Called with each command block before the recorder answers it, on the
  // thread that sends it (the drive's worker).
  std::function<void(const uint8_t* cdb)> beforeCommand;
  std::string disc;
  std::string log;

  // The most bytes one SG_IO moved, and how many SG_IO the node refused.
  uint32_t LargestTransfer() {
    std::lock_guard guard(m_Lock);
    return m_Largest;
  }
  int Refused() {
    std::lock_guard guard(m_Lock);
    return m_Refused;
  }

 private:
  static FakeSgRecorder*& The() {
    static FakeSgRecorder* fake = nullptr;
    return fake;
  }
  static int Open(const char* path, int) {
    if (!The() || path != The()->m_Node) return errno = ENOENT, -1;
    return 3;
  }
  static int Close(int) { return 0; }
  static int Ioctl(int, unsigned long request, void* argument) {
    if (!The()) return errno = EINVAL, -1;
    if (request == BLKSECTGET && The()->m_MaxTransfer != 0) {
      const bool blockNode = The()->m_Node.find("/sr") != std::string::npos;
      if (blockNode) *static_cast<unsigned short*>(argument) = static_cast<unsigned short>(The()->m_MaxTransfer / 512);
      else *static_cast<int*>(argument) = static_cast<int>(The()->m_MaxTransfer);
      return 0;
    }
    if (request != SG_IO) return errno = EINVAL, -1;
    auto& io = *static_cast<sg_io_hdr_t*>(argument);
    const auto* cdb = static_cast<const uint8_t*>(io.cmdp);
    if (The()->beforeCommand) The()->beforeCommand(cdb);
    std::lock_guard guard(The()->m_Lock);
    if (The()->m_MaxTransfer != 0 && io.dxfer_len > The()->m_MaxTransfer) {
      ++The()->m_Refused;
      return errno = EINVAL, -1;
    }
    The()->m_Largest = std::max(The()->m_Largest, io.dxfer_len);
    const auto phase = io.dxfer_direction == SG_DXFER_FROM_DEV ? twl::aspi::DataPhase::In
                       : io.dxfer_direction == SG_DXFER_TO_DEV ? twl::aspi::DataPhase::Out
                                                               : twl::aspi::DataPhase::None;
    const twl::aspi::MmcAnswer answer = The()->m_Recorder.Execute(
        cdb, io.cmd_len, static_cast<uint8_t*>(io.dxferp), io.dxfer_len, phase);
    io.resid = phase == twl::aspi::DataPhase::In ? static_cast<int>(io.dxfer_len - answer.dataIn) : 0;
    if (!answer.good) {
      io.status = 0x02;
      io.sb_len_wr = static_cast<unsigned char>(std::min<size_t>(answer.sense.size(), io.mx_sb_len));
      if (io.sb_len_wr) std::memcpy(io.sbp, answer.sense.data(), io.sb_len_wr);
    }
    return 0;
  }

  std::string m_Node;
  uint32_t m_MaxTransfer;
  std::mutex m_Lock;
  uint32_t m_Largest = 0;
  int m_Refused = 0;
  twl::aspi::MmcRecorder m_Recorder;
};

}  // namespace kilnartest
