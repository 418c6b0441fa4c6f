// The computer's drives from a mounts table: block devices and network
// file systems, their mount points with the kernel's octal escapes
// decoded, each once after "/".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShellPlaces.h"

namespace {

// Each row gives a whole mounts table and the complete list expected from it, "/" first even when
// the table does not name it.
TEST(MountTable, BlockDevicesAndNetworkFileSystemsWithTheirEscapesDecoded) {
  const struct {
    const char* what;
    // The doubled backslashes put the kernel's own four characters into the table: \040 is octal
    // for 32, a blank, and \134 for 92, a backslash. \400 would be 256, more than a byte holds,
    // and \09 has a digit that is not octal, so both stay as text. The row with a real NUL passes
    // its length, 29, because a string built from the bare literal would end at that NUL.
    std::string table;
    // Compared as a vector, so order and repeats count: /z stays before /a as in the table, and a
    // second mount on /media/usb adds no entry.
    std::vector<std::string> points;
  } cases[] = {
      {"the root's own line adds nothing", "/dev/vda / ext4 rw 0 0\n", {"/"}},
      {"a block device", "/dev/sdb1 /media/usb vfat rw 0 0\n", {"/", "/media/usb"}},
      {"blanks, tabs, line feeds and backslashes in a mount point",
       "/dev/sdb1 /media/My\\040Disk vfat rw 0 0\n/dev/sdc1 /m/a\\011b\\012c\\134d ext4 rw 0 0\n",
       {"/", "/media/My Disk", "/m/a\tb\nc\\d"}},
      {"network file systems by their type",
       "server:/export /mnt/nfs nfs rw 0 0\nserver:/x /mnt/nfs4 nfs4 rw 0 0\n//host/share /mnt/win cifs rw 0 0\n"
       "//host/s3 /mnt/smb smb3 rw 0 0\n",
       {"/", "/mnt/nfs", "/mnt/nfs4", "/mnt/win", "/mnt/smb"}},
      {"kernel and memory file systems and other sources are no drives",
       "proc /proc proc rw 0 0\ntmpfs /run tmpfs rw 0 0\nsshfs#me@host: /mnt/ssh fuse.sshfs rw 0 0\n"
       "overlay /var/lib/x overlay rw 0 0\n",
       {"/"}},
      {"a point mounted twice is listed once", "/dev/sdb1 /media/usb vfat rw 0 0\n/dev/sdb2 /media/usb ext4 rw 0 0\n",
       {"/", "/media/usb"}},
      {"lines of fewer than three fields are passed over", "/dev/sdb1\n/dev/sdb1 /media/usb\n\n", {"/"}},
      {"escapes that are no byte stay as written",
       "/dev/sdb1 /m/nul\\000x ext4 rw 0 0\n/dev/sdb2 /m/big\\400x ext4 rw 0 0\n/dev/sdb3 /m/cut\\04 ext4 rw 0 0\n"
       "/dev/sdb4 /m/not\\09x ext4 rw 0 0\n",
       {"/", "/m/nul\\000x", "/m/big\\400x", "/m/cut\\04", "/m/not\\09x"}},
      {"the table's order", "/dev/sdc1 /z ext4 rw 0 0\n/dev/sdb1 /a ext4 rw 0 0\n", {"/", "/z", "/a"}},
      {"a mount point holding a NUL names no path", std::string("/dev/sdb1 /m/a\0b ext4 rw 0 0\n", 29), {"/"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(twl::shell::MountPointsOf(c.table), c.points);
  }
}

}  // namespace
