// The machine's drives behind the ASPI manager, answered by a fake drive
// behind the system-call seam: one host adapter per drive that answers,
// a line on stderr for each node that does not, the drives sysfs lists,
// no-wait commands ending on the drive's worker, and aborts.
#include <gtest/gtest.h>
#include <windows.h>

#include <scsi/sg.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/TestPaths.h"
#include "twlwin/aspi.h"
#include "twlwin/testing_recorder.h"

namespace {

// Nodes: /dev/sgN answer INQUIRY with a model naming N and device type 5,
// /dev/tape answers type 1, /dev/silent opens but refuses SG_IO,
// /dev/absent does not open. A WRITE(10) waits for the gate.
struct AdapterFake {
  // Taken by the system calls and by the test thread, because a command may run on the drive's
  // worker while the test opens the gate or waits for the write to start.
  std::mutex lock;
  std::condition_variable changed;
  // Open at first, so a WRITE(10) goes straight through unless a test closes the gate before
  // sending it.
  bool gateOpen = true;
  bool writeRunning = false;
  bool writeEnded = false;
  std::thread::id writeThread;
  std::vector<uint8_t> written;
  std::vector<int> descriptors;  // index: descriptor - 100, value: the node's number
  // Counts SG_IO calls, the ones /dev/silent refuses included; the abort test compares it to show
  // that a command never went out.
  int commands = 0;
};
// The system calls are plain function pointers without a context argument, so they find the
// running test's fake here. SetUp sets it before UseFake installs the calls.
AdapterFake* g_adapterFake = nullptr;

// The number kept for a node decides how it answers later: -2 refuses SG_IO, -3 is the tape, and
// others are the digits from the eighth character on, so "/dev/sg4" gives 4. The comma in the
// returns sets errno first and then yields -1, as a failing system call does.
int AdapterFakeOpen(const char* path, int) {
  const std::string node = path;
  if (node == "/dev/absent") return errno = ENOENT, -1;
  std::lock_guard guard(g_adapterFake->lock);
  int number = -1;
  if (node == "/dev/silent") number = -2;
  else if (node == "/dev/tape") number = -3;
  else if (node.rfind("/dev/sg", 0) == 0 || node.rfind("/dev/sr", 0) == 0) number = std::stoi(node.substr(7));
  else return errno = ENOENT, -1;
  g_adapterFake->descriptors.push_back(number);
  // A descriptor is 100 plus the index of its entry, so the first open answers 100 and the second
  // 101.
  return 100 + static_cast<int>(g_adapterFake->descriptors.size()) - 1;
}

// The entry stays in the list: removing it would shift the index on which later descriptors rest.
int AdapterFakeClose(int) { return 0; }

int AdapterFakeIoctl(int fd, unsigned long request, void* argument) {
  if (request != SG_IO) return errno = EINVAL, -1;
  auto* io = static_cast<sg_io_hdr_t*>(argument);
  int number;
  {
    // The lock is held for the lookup alone. The write branch below takes it again, and a
    // std::mutex must not be locked twice by one thread.
    std::lock_guard guard(g_adapterFake->lock);
    number = g_adapterFake->descriptors.at(static_cast<size_t>(fd - 100));
    ++g_adapterFake->commands;
  }
  if (number == -2) return errno = ENOTTY, -1;
  const auto* cdb = static_cast<const uint8_t*>(io->cmdp);
  if (cdb[0] == 0x12) {
    auto* data = static_cast<uint8_t*>(io->dxferp);
    // Blanks first, as INQUIRY pads its text fields with them; the model then overwrites the start
    // of the text at byte 8.
    std::memset(data, ' ', io->dxfer_len);
    data[0] = number == -3 ? 1 : 5;
    const std::string model = "FAKE    DRIVE " + std::to_string(number);
    std::memcpy(data + 8, model.data(), std::min<size_t>(model.size(), io->dxfer_len - 8));
  } else if (cdb[0] == 0x2A) {
    std::unique_lock guard(g_adapterFake->lock);
    // Announced before the wait, so the test can learn that the command has reached the drive
    // while the gate still holds it there. The wait gives up the lock, which lets OpenGate in.
    g_adapterFake->writeRunning = true;
    g_adapterFake->writeThread = std::this_thread::get_id();
    g_adapterFake->changed.notify_all();
    g_adapterFake->changed.wait(guard, [] { return g_adapterFake->gateOpen; });
    const auto* data = static_cast<const uint8_t*>(io->dxferp);
    // Copied only once the gate is open, so the buffer must stay valid for as long as the write is
    // held.
    g_adapterFake->written.assign(data, data + io->dxfer_len);
    g_adapterFake->writeRunning = false;
    // Set under the lock and before the ioctl returns, so whoever waits for the command's end
    // finds it true afterwards.
    g_adapterFake->writeEnded = true;
    g_adapterFake->changed.notify_all();
  }
  return 0;
}

const TwlSgSystemCalls kAdapterFakeCalls = {&AdapterFakeOpen, &AdapterFakeIoctl, &AdapterFakeClose};

struct AspiEntries {
  AspiSupportInfoEntry supportInfo;
  AspiSendCommandEntry send;
};

class SgAdaptersTest : public ::testing::Test {
 protected:
  // Only the library's entries are fetched here. Each test calls UseFake itself, since the drives
  // found depend on its TWL_RECORDER and sysfs folder.
  void SetUp() override {
    g_adapterFake = &fake_;
    HMODULE library = LoadLibraryA("WNASPI32.DLL");
    ASSERT_NE(library, nullptr);
    entries_.supportInfo = reinterpret_cast<AspiSupportInfoEntry>(
        reinterpret_cast<void (*)()>(GetProcAddress(library, "GetASPI32SupportInfo")));
    entries_.send = reinterpret_cast<AspiSendCommandEntry>(
        reinterpret_cast<void (*)()>(GetProcAddress(library, "SendASPI32Command")));
    ASSERT_TRUE(entries_.supportInfo && entries_.send);
  }
  // The gate opens first: a test that stopped at a failed ASSERT may have left a write waiting,
  // and the fake it waits on is destroyed with the fixture.
  void TearDown() override {
    {
      std::lock_guard guard(fake_.lock);
      fake_.gateOpen = true;
    }
    fake_.changed.notify_all();
    unsetenv("TWL_RECORDER");
    TwlTestRecorderUseSgSystem(nullptr, nullptr);
  }
  // Uses the fake drive with TWL_RECORDER as given (null: unset); answers
  // what went to stderr meanwhile.
  std::string UseFake(const char* recorder, const std::string& sysfsRoot = "/nonexistent") {
    // The variable is set before the calls are installed, and stderr is captured around that step
    // alone, so the answer holds what the search for drives reports and nothing of later commands.
    // The default sysfs folder keeps the machine's own drives out.
    if (recorder) setenv("TWL_RECORDER", recorder, 1);
    else unsetenv("TWL_RECORDER");
    ::testing::internal::CaptureStderr();
    TwlTestRecorderUseSgSystem(&kAdapterFakeCalls, sysfsRoot.c_str());
    return ::testing::internal::GetCapturedStderr();
  }
  int AdapterCount() const {
    // The low byte is the number of adapters and the next byte the status, so the shift comes
    // before the mask.
    const DWORD info = entries_.supportInfo();
    EXPECT_EQ(info >> 8 & 0xFF, static_cast<DWORD>(ASPI_DONE));
    return static_cast<int>(info & 0xFF);
  }
  // Sends an INQUIRY that must have ended when send returns, as the data lies in a local array.
  // ASPI_EVENT_NOTIFY without an event is used for that; the commands sent without the flag answer
  // ASPI_PENDING. The 15 characters from byte 8 are the whole model text when the node's number
  // has one digit.
  std::string ModelAt(BYTE adapter) const {
    uint8_t data[36] = {};
    AspiCommandRequest request = Command(adapter, {0x12, 0, 0, 0, 36, 0}, data, sizeof data, ASPI_DATA_IN);
    request.flags |= ASPI_EVENT_NOTIFY;
    if (entries_.send(&request) != ASPI_DONE) return "";
    return std::string(reinterpret_cast<char*>(data + 8), 15);
  }
  static AspiCommandRequest Command(BYTE adapter, std::vector<uint8_t> cdb, uint8_t* data, DWORD length,
                                    BYTE flags) {
    // Zeroed, so target 0 is addressed and no event is set. The caller must keep its request and
    // data in place until the command ends, as the status is written into the request.
    AspiCommandRequest request{};
    request.command = ASPI_EXEC_SCSI_COMMAND;
    request.hostAdapter = adapter;
    request.flags = flags;
    request.dataLength = length;
    request.data = data;
    request.senseLength = ASPI_SENSE_LENGTH;
    request.cdbLength = static_cast<BYTE>(cdb.size());
    std::memcpy(request.cdb, cdb.data(), cdb.size());
    return request;
  }
  static BYTE StatusOf(const AspiCommandRequest& request) {
    // The worker may write the status at the same moment, hence the atomic read; acquire also
    // makes what it wrote before visible.
    return __atomic_load_n(&request.status, __ATOMIC_ACQUIRE);
  }
  // Returns with the write inside the drive and held there, given a closed gate. A command sent
  // after this can only queue behind it.
  void WaitForWriteRunning() {
    std::unique_lock guard(fake_.lock);
    fake_.changed.wait(guard, [&] { return fake_.writeRunning; });
  }
  void OpenGate() {
    std::lock_guard guard(fake_.lock);
    fake_.gateOpen = true;
    fake_.changed.notify_all();
  }

  AdapterFake fake_;
  AspiEntries entries_{};
};

// Five nodes are named and two drop out. The rest are numbered in the order given without gaps:
// sg4 is adapter 0, the tape 1 and sr7 adapter 2.
TEST_F(SgAdaptersTest, NamedNodesThatAnswerBecomeAtapiAdapters) {
  const std::string errors = UseFake("sg:/dev/sg4,/dev/absent,/dev/silent,/dev/tape,/dev/sr7");
  ASSERT_EQ(AdapterCount(), 3);
  EXPECT_NE(errors.find("/dev/absent"), std::string::npos) << errors;
  EXPECT_NE(errors.find("/dev/silent does not answer INQUIRY"), std::string::npos) << errors;
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 2) << errors;

  EXPECT_EQ(ModelAt(0), "FAKE    DRIVE 4");
  EXPECT_EQ(ModelAt(2), "FAKE    DRIVE 7");
  const BYTE types[] = {5, 1, 5};
  for (BYTE adapter = 0; adapter < 3; ++adapter) {
    AspiHostAdapterInquiry inquiry{};
    inquiry.command = ASPI_HOST_ADAPTER_INQUIRY;
    inquiry.hostAdapter = adapter;
    ASSERT_EQ(entries_.send(&inquiry), ASPI_DONE);
    // The field is 16 bytes wide; going through a string bounds the read, and c_str ends the
    // comparison at the first zero.
    EXPECT_STREQ(std::string(inquiry.adapterIdentifier, 16).c_str(), "atapi");
    EXPECT_EQ(inquiry.adapterParameters[3], 0);
    AspiDeviceTypeRequest device{};
    device.command = ASPI_GET_DEVICE_TYPE;
    device.hostAdapter = adapter;
    ASSERT_EQ(entries_.send(&device), ASPI_DONE);
    EXPECT_EQ(device.deviceType, types[adapter]);
    device.target = 1;
    EXPECT_NE(entries_.send(&device), ASPI_DONE) << "the drive sits at target 0 alone";
  }
  uint8_t none[1];
  // Three adapters are numbered 0 to 2, so 3 is the first number past the end.
  AspiCommandRequest beyond = Command(3, {0, 0, 0, 0, 0, 0}, none, 0, ASPI_EVENT_NOTIFY);
  EXPECT_EQ(entries_.send(&beyond), ASPI_INVALID_HOST_ADAPTER);
}

TEST_F(SgAdaptersTest, SysfsDrivesOrNone) {
  const std::string root = twltest::MakeTempDir("sysfs");
  // The later address is laid out first, so the expected order, sg1 before sg3, cannot come from
  // the order of creation.
  for (const auto& [node, address] : {std::pair{"sg3", "1:0:0:0"}, std::pair{"sg1", "0:0:2:0"}}) {
    const auto device = std::filesystem::path(root) / "devices" / address;
    std::filesystem::create_directories(device);
    twltest::WriteFile((device / "type").string(), "5\n");
    std::filesystem::create_directories(root + "/class/scsi_generic/" + node);
    std::filesystem::create_directory_symlink(device, root + "/class/scsi_generic/" + node + "/device");
  }
  // An unset variable and a bare "sg" must both lead to the sysfs search.
  for (const char* recorder : {static_cast<const char*>(nullptr), "sg"}) {
    EXPECT_EQ(UseFake(recorder, root), "");
    ASSERT_EQ(AdapterCount(), 2);
    EXPECT_EQ(ModelAt(0), "FAKE    DRIVE 1");
    EXPECT_EQ(ModelAt(1), "FAKE    DRIVE 3");
  }
  // An existing folder without drives is no error: nothing is printed and the count is 0.
  EXPECT_EQ(UseFake("sg", twltest::MakeTempDir("nosysfs")), "");
  EXPECT_EQ(AdapterCount(), 0);
}

TEST_F(SgAdaptersTest, NoWaitCommandsEndOnTheWorkerAndSignalTheirEvent) {
  UseFake("sg:/dev/sg0");
  // Closed only after UseFake; INQUIRY does not wait for the gate in either state.
  fake_.gateOpen = false;
  HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  std::vector<uint8_t> block(2048);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 13);
  AspiCommandRequest write =
      Command(0, {0x2A, 0, 0, 0, 0, 0, 0, 0, 1, 0}, block.data(), static_cast<DWORD>(block.size()), ASPI_DATA_OUT);
  write.event = event;
  ASSERT_EQ(entries_.send(&write), ASPI_PENDING);
  WaitForWriteRunning();
  // The gate is still closed here, so the write cannot have ended and the status must be pending.
  EXPECT_EQ(StatusOf(write), ASPI_PENDING);
  OpenGate();
  ASSERT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
  // The event has to come after the final status, or a caller woken by it could still read
  // ASPI_PENDING.
  EXPECT_EQ(StatusOf(write), ASPI_DONE);
  EXPECT_EQ(fake_.written, block);
  EXPECT_NE(fake_.writeThread, std::this_thread::get_id());
  CloseHandle(event);
}

TEST_F(SgAdaptersTest, AbortTakesBackQueuedCommandsAndWaitsForTheOneInFlight) {
  UseFake("sg:/dev/sg0");
  fake_.gateOpen = false;
  uint8_t block[2048] = {};
  AspiCommandRequest write = Command(0, {0x2A, 0, 0, 0, 0, 0, 0, 0, 1, 0}, block, sizeof block, ASPI_DATA_OUT);
  AspiCommandRequest ready = Command(0, {0, 0, 0, 0, 0, 0}, nullptr, 0, 0);
  ASSERT_EQ(entries_.send(&write), ASPI_PENDING);
  WaitForWriteRunning();
  ASSERT_EQ(entries_.send(&ready), ASPI_PENDING);
  // Taken while the write is held and the second command queues behind it, so the write is counted
  // already and the queued one is not.
  const int commandsBefore = fake_.commands;

  AspiAbortRequest abortQueued{};
  abortQueued.command = ASPI_ABORT_REQUEST;
  abortQueued.request = &ready;
  // Must return with the gate still closed: taking back a queued command may not wait for the one
  // in flight, or this line would hang.
  EXPECT_EQ(entries_.send(&abortQueued), ASPI_DONE);
  EXPECT_EQ(StatusOf(ready), ASPI_ABORTED) << "taken back before it went out";

  std::atomic<bool> endedBeforeAbortReturned{false};
  std::thread aborter([&] {
    AspiAbortRequest abortRunning{};
    abortRunning.command = ASPI_ABORT_REQUEST;
    abortRunning.request = &write;
    entries_.send(&abortRunning);
    // Reads the fake's mark right after the abort returns. An abort that came back early would
    // find it false while the gate is closed.
    std::lock_guard guard(fake_.lock);
    endedBeforeAbortReturned = fake_.writeEnded;
  });
  // Whenever the gate opens, the abort returns only after the write ended.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  OpenGate();
  aborter.join();
  EXPECT_TRUE(endedBeforeAbortReturned);
  // Only the end of the write is required; the test leaves open which final status an abort in
  // flight gives.
  EXPECT_NE(StatusOf(write), ASPI_PENDING);
  EXPECT_EQ(fake_.commands, commandsBefore) << "the queued command never reached the drive";
}

}  // namespace
