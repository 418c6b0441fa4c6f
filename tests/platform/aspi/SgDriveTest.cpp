// A drive behind the SG_IO seam, answered by a fake drive: what goes out
// with each command, a drive that is not ready, a command the kernel
// refuses for want of a capability, a node that does not open, and
// transfers larger than the node takes.
#include <gtest/gtest.h>

#include <linux/fs.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "SgDrive.h"

namespace {

using twl::aspi::DataPhase;

// State of the one fake drive. It is global because the system calls carry no context, and each
// test assigns a fresh FakeDrive before it opens a drive.
struct FakeDrive {
  // A copy of the header alone. Its pointers lead to memory of the caller that may be gone after
  // Execute, so the tests read only its plain values.
  sg_io_hdr_t last{};
  std::vector<uint8_t> written;
  bool ready = true;
  int closed = 0;
  // Counts each SG_IO that reaches the node, even one that then fails with ENOMEM.
  int sent = 0;
  int limit = 0;           // BLKSECTGET's answer; 0: refused
  bool outOfMemory = false;  // SG_IO fails with ENOMEM
};
FakeDrive g_fake;

int FakeOpen(const char* path, int) {
  if (std::string(path) == "/dev/missing") {
    errno = ENOENT;
    return -1;
  }
  return 7;
}

int FakeClose(int) { return ++g_fake.closed, 0; }

int FakeIoctl(int, unsigned long request, void* argument) {
  // With a limit of 0 this falls through to EINVAL on the next line, which is a node that tells no
  // limit.
  if (request == BLKSECTGET && g_fake.limit != 0) return *static_cast<int*>(argument) = g_fake.limit, 0;
  if (request != SG_IO) return errno = EINVAL, -1;
  auto* io = static_cast<sg_io_hdr_t*>(argument);
  ++g_fake.sent;
  // Stands before the header is copied and the command looked at: a transfer without memory never
  // reaches the drive.
  if (g_fake.outOfMemory) return errno = ENOMEM, -1;
  g_fake.last = *io;
  const auto* cdb = static_cast<const uint8_t*>(io->cmdp);
  if (cdb[0] == 0x01) return errno = EPERM, -1;  // REZERO UNIT
  if (cdb[0] == 0x12) {
    auto* data = static_cast<uint8_t*>(io->dxferp);
    std::memset(data, ' ', io->dxfer_len);
    data[0] = 5;
    std::memcpy(data + 8, "MITSUMI CR-2801TE", 17);
  }
  // The bytes are copied, so they can be compared after the caller's buffer has changed.
  if (io->dxfer_direction == SG_DXFER_TO_DEV) {
    const auto* data = static_cast<const uint8_t*>(io->dxferp);
    g_fake.written.assign(data, data + io->dxfer_len);
  }
  if (cdb[0] == 0x00 && !g_fake.ready) {
    // Fixed-format sense of 18 bytes: the length byte 10 counts what follows the first 8. Key 2 in
    // byte 2 is NOT READY, and 0x3A in byte 12 says that no medium is present.
    const uint8_t sense[18] = {0x70, 0, 0x02, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0x3A, 0x00};
    std::memcpy(io->sbp, sense, sizeof sense);
    io->sb_len_wr = sizeof sense;
    // CHECK CONDITION is told in the header while the ioctl itself returns 0, so a drive's refusal
    // differs from a failed system call.
    io->status = 0x02;
  }
  return 0;
}

const twl::aspi::SgSystemCalls kFakeCalls = {&FakeOpen, &FakeIoctl, &FakeClose};

TEST(SgDriveTest, CommandsGoOutAsTheDriveNeedsThem) {
  g_fake = FakeDrive{};
  {
    // The inner block ends the drive's life before the test does, so the count of closes below can
    // show that the destructor closes the node exactly once.
    twl::aspi::SgDrive drive("/dev/sg0", kFakeCalls);
    ASSERT_TRUE(drive.Open());
    uint8_t inquiry[44] = {};
    const uint8_t inquiryCdb[6] = {0x12, 0, 0, 0, 44, 0};
    EXPECT_TRUE(drive.Execute(inquiryCdb, 6, inquiry, sizeof inquiry, DataPhase::In).answer.good);
    EXPECT_EQ(g_fake.last.interface_id, 'S');
    EXPECT_EQ(g_fake.last.dxfer_direction, SG_DXFER_FROM_DEV);
    EXPECT_EQ(g_fake.last.cmd_len, 6);
    EXPECT_EQ(g_fake.last.dxfer_len, 44u);
    EXPECT_EQ(g_fake.last.mx_sb_len, 32);
    // Milliseconds: 720000 are twelve minutes.
    EXPECT_EQ(g_fake.last.timeout, 720000u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(inquiry + 8), 17), "MITSUMI CR-2801TE");

    std::vector<uint8_t> block(2048 * 2);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 7);
    // The block count 2 in byte 9 matches the buffer, 2 times 2048 bytes.
    const uint8_t writeCdb[12] = {0xAA, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0};
    EXPECT_TRUE(drive.Execute(writeCdb, 12, block.data(), static_cast<uint32_t>(block.size()), DataPhase::Out)
                    .answer.good);
    EXPECT_EQ(g_fake.last.dxfer_direction, SG_DXFER_TO_DEV);
    EXPECT_EQ(g_fake.written, block);

    const uint8_t closeCdb[10] = {0x5B, 0, 2, 0, 0, 0, 0, 0, 0, 0};
    drive.Execute(closeCdb, 10, nullptr, 0, DataPhase::None);
    EXPECT_EQ(g_fake.last.dxfer_direction, SG_DXFER_NONE);
    // Closing a session gets an hour or more, 3600000 ms, because the drive may answer only when
    // it has finished writing.
    EXPECT_GE(g_fake.last.timeout, 3600000u);
  }
  EXPECT_EQ(g_fake.closed, 1);
}

// The sense belongs to the answer. A drive that is not ready is no failure of the node, so
// GetError stays empty.
TEST(SgDriveTest, ANotReadyDriveAnswersItsSense) {
  g_fake = FakeDrive{};
  g_fake.ready = false;
  twl::aspi::SgDrive drive("/dev/sr0", kFakeCalls);
  ASSERT_TRUE(drive.Open());
  const uint8_t cdb[6] = {0, 0, 0, 0, 0, 0};
  const auto result = drive.Execute(cdb, 6, nullptr, 0, DataPhase::None);
  EXPECT_FALSE(result.answer.good);
  ASSERT_EQ(result.answer.sense.size(), 18u);
  EXPECT_EQ(result.answer.sense[2], 0x02);
  EXPECT_EQ(result.answer.sense[12], 0x3A);
  EXPECT_TRUE(drive.GetError().empty());
}

TEST(SgDriveTest, RefusedCommandsAndNodesThatDoNotOpenSaySo) {
  g_fake = FakeDrive{};
  twl::aspi::SgDrive drive("/dev/sg1", kFakeCalls);
  ASSERT_TRUE(drive.Open());
  const uint8_t rezero[6] = {0x01, 0, 0, 0, 0, 0};
  EXPECT_FALSE(drive.Execute(rezero, 6, nullptr, 0, DataPhase::None).answer.good);
  // EPERM from the kernel has to name the missing capability, since the drive itself never saw the
  // command.
  EXPECT_NE(drive.GetError().find("CAP_SYS_RAWIO"), std::string::npos) << drive.GetError();

  twl::aspi::SgDrive missing("/dev/missing", kFakeCalls);
  EXPECT_FALSE(missing.Open());
  EXPECT_NE(missing.GetError().find("/dev/missing"), std::string::npos);
}

TEST(SgDriveTest, TransfersTheNodeCannotTakeAreBufferTooBig) {
  struct Row {
    const char* node;
    // In bytes for an sg node but in sectors of 512 bytes for an sr node: 128 on sr0 is 128 * 512
    // = 65536 bytes, the same limit as 65536 on sg0.
    int limit;         // what BLKSECTGET answers
    bool outOfMemory;  // the kernel finds no memory for the transfer
    uint32_t length;
    DataPhase phase;
    // False where the limit is known and exceeded, as the request is then refused before any
    // SG_IO.
    bool sent;
    bool tooBig;
  };
  // The lengths stand at the edge: 65536 fits exactly, 65538 is over. Without a limit the request
  // goes out, and ENOMEM for a transfer with data then also counts as too big.
  const Row rows[] = {
      {"/dev/sg0", 65536, false, 65536, DataPhase::In, true, false},
      {"/dev/sg0", 65536, false, 65538, DataPhase::In, false, true},
      {"/dev/sg0", 65536, false, 65538, DataPhase::Out, false, true},
      {"/dev/sg0", 65536, false, 65538, DataPhase::None, true, false},  // nothing moves
      {"/dev/sr0", 128, false, 65538, DataPhase::In, false, true},      // 128 sectors of 512
      {"/dev/sr0", 128, false, 65536, DataPhase::In, true, false},
      {"/dev/sg0", 0, false, 1u << 20, DataPhase::In, true, false},     // no limit told
      {"/dev/sg0", 0, true, 1u << 20, DataPhase::In, true, true},
      {"/dev/sg0", 0, true, 0, DataPhase::None, true, false},           // a transport error
  };
  // One MiB, the longest transfer among the rows.
  std::vector<uint8_t> buffer(1u << 20);
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.node) + " " + std::to_string(row.length));
    // Reset for each row, so the count of sent commands is 0 or 1; the limit is in place before
    // the drive is opened.
    g_fake = FakeDrive{};
    g_fake.limit = row.limit;
    g_fake.outOfMemory = row.outOfMemory;
    twl::aspi::SgDrive drive(row.node, kFakeCalls);
    ASSERT_TRUE(drive.Open());
    const uint8_t cdb[10] = {0x28};
    const auto result = drive.Execute(cdb, 10, buffer.data(), row.length, row.phase);
    EXPECT_EQ(g_fake.sent, row.sent ? 1 : 0);
    EXPECT_EQ(result.bufferTooBig, row.tooBig);
    // ENOMEM is a transport error only when no data was to move, because a smaller buffer could
    // not help there.
    EXPECT_EQ(result.transportError, row.outOfMemory && !row.tooBig);
  }
}

}  // namespace
