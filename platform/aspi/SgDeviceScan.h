// Which nodes the SG_IO back end takes for the machine's CD drives: the
// SCSI devices of type 5 (CD/DVD) or 4 (write-once) the kernel lists under
// sysfs, each once even when it has both an sg and an sr node, in the
// order of their host:channel:target:LUN. The sysfs folder is a parameter
// so that tests give a tree of their own.
#pragma once

#include <string>
#include <vector>

namespace twl::aspi {

// The device nodes ("/dev/sg1", "/dev/sr0") of the CD drives below
// `sysfsRoot` (normally "/sys"); none when the folders are missing. The sg
// node is taken where a drive has both.
std::vector<std::string> ScanCdDriveNodes(const std::string& sysfsRoot);

// "2:0:1:0" as four numbers for ordering; false for another text.
bool ParseScsiAddress(const std::string& text, unsigned (&address)[4]);

}  // namespace twl::aspi
