// The drives sysfs lists: CD and write-once devices only, each drive once
// though it has an sg and an sr node, in the order of their SCSI
// addresses compared as numbers; a machine without the folders has none.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SgDeviceScan.h"
#include "support/TestPaths.h"

namespace {

namespace fs = std::filesystem;

// A device folder under devices/ named by its address, with its type, and
// a node whose device link leads to it, as the kernel lays them out.
void AddScanNode(const std::string& root, const std::string& classFolder, const std::string& node,
                 const std::string& address, const std::string& type) {
  const fs::path device = fs::path(root) / "devices" / "host" / address;
  fs::create_directories(device);
  twltest::WriteFile((device / "type").string(), type + "\n");
  const fs::path nodeFolder = fs::path(root) / classFolder / node;
  fs::create_directories(nodeFolder);
  fs::create_directory_symlink(device, nodeFolder / "device");
}

TEST(SgDeviceScanTest, CdDrivesOnceInAddressOrder) {
  const std::string root = twltest::MakeTempDir("sysfs");
  AddScanNode(root, "class/scsi_generic", "sg0", "10:0:0:0", "5");
  AddScanNode(root, "block", "sr3", "10:0:0:0", "5");  // the same drive
  AddScanNode(root, "class/scsi_generic", "sg1", "0:0:0:0", "0");  // a disk
  AddScanNode(root, "class/scsi_generic", "sg2", "2:0:1:0", "4");
  AddScanNode(root, "block", "sr1", "2:0:0:0", "5");  // no sg node
  AddScanNode(root, "block", "sda", "3:0:0:0", "5");  // not an sr node
  AddScanNode(root, "class/scsi_generic", "sg4", "not-an-address", "5");
  EXPECT_EQ(twl::aspi::ScanCdDriveNodes(root), (std::vector<std::string>{"/dev/sr1", "/dev/sg2", "/dev/sg0"}));

  EXPECT_TRUE(twl::aspi::ScanCdDriveNodes(twltest::MakeTempDir("empty")).empty());
  EXPECT_TRUE(twl::aspi::ScanCdDriveNodes(root + "/missing").empty());
}

TEST(SgDeviceScanTest, AddressesAreFourNumbers) {
  unsigned address[4];
  ASSERT_TRUE(twl::aspi::ParseScsiAddress("12:0:3:1", address));
  EXPECT_EQ(address[0], 12u);
  EXPECT_EQ(address[3], 1u);
  for (const char* text : {"1:0:0", "1:0:0:0:0", "1:0:0:0x", "", "a:b:c:d"})
    EXPECT_FALSE(twl::aspi::ParseScsiAddress(text, address)) << text;
}

}  // namespace
