// A fake drive behind the SG_IO seam for the engine and kilnartool in the
// test's own process: every SG_IO is answered by an emulated MMC recorder
// (the one TWL_RECORDER=emulated: uses) whose disc is a file, the answer
// mapped back as the kernel maps a drive's (sense bytes, status, resid).
// One fake at a time; the drive's worker thread calls in.
#pragma once

#include <scsi/sg.h>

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
  explicit FakeSgRecorder(const std::string& faults = "", const std::string& node = "/dev/sg5") : m_Node(node) {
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
    if (request != SG_IO || !The()) return errno = EINVAL, -1;
    auto& io = *static_cast<sg_io_hdr_t*>(argument);
    const auto* cdb = static_cast<const uint8_t*>(io.cmdp);
    if (The()->beforeCommand) The()->beforeCommand(cdb);
    std::lock_guard guard(The()->m_Lock);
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
  std::mutex m_Lock;
  twl::aspi::MmcRecorder m_Recorder;
};

}  // namespace kilnartest
