/*
 * Lists CD drives from sysfs. ScanCdDriveNodes walks the sg entries, then the sr entries, and
 * AddDrives keeps those of a matching type in a map keyed by SCSI address, which both removes
 * duplicates and sets the order of the result.
 */
#include "SgDeviceScan.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>

namespace twl::aspi {
namespace {

namespace fs = std::filesystem;

constexpr int kCdDeviceType = 5;
constexpr int kWriteOnceDeviceType = 4;

using ScsiAddress = std::array<unsigned, 4>;

int DeviceTypeOf(const fs::path& device) {
  std::ifstream file(device / "type");
  int type = -1;
  if (!(file >> type)) return -1;
  return type;
}

// The SCSI address a node's device link leads to: sysfs names the device
// folder after it.
bool AddressOf(const fs::path& device, ScsiAddress& address) {
  // canonical follows the link to the real folder, whose last part is the address; with an
  // error_code it reports failure instead of throwing.
  std::error_code error;
  const fs::path target = fs::canonical(device, error);
  if (error) return false;
  unsigned parsed[4];
  if (!ParseScsiAddress(target.filename().string(), parsed)) return false;
  std::copy(std::begin(parsed), std::end(parsed), address.begin());
  return true;
}

// Adds the CD drives among the entries of `folder` whose names begin with
// `prefix`, unless a drive at the same address is already there.
void AddDrives(const fs::path& folder, const std::string& prefix, std::map<ScsiAddress, std::string>& drives) {
  std::error_code error;
  // A missing folder sets `error`, so the loop body does not run and no drive is added.
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    const fs::path device = entry->path() / "device";
    const int type = DeviceTypeOf(device);
    if (type != kCdDeviceType && type != kWriteOnceDeviceType) continue;
    ScsiAddress address;
    if (!AddressOf(device, address)) continue;
    // emplace keeps an existing entry, so the node added first for an address stays.
    drives.emplace(address, "/dev/" + name);
  }
}

}  // namespace

bool ParseScsiAddress(const std::string& text, unsigned (&address)[4]) {
  int used = 0;
  char extra = 0;
  // %n is not counted in the result, and %c must find nothing: "2:0:1:0" gives 4, "2:0:1:0x" gives
  // 5 and "2:0:1" gives 3.
  return std::sscanf(text.c_str(), "%u:%u:%u:%u%n%c", &address[0], &address[1], &address[2], &address[3], &used,
                     &extra) == 4 &&
         static_cast<size_t>(used) == text.size();
}

std::vector<std::string> ScanCdDriveNodes(const std::string& sysfsRoot) {
  std::map<ScsiAddress, std::string> drives;
  // The sg folder has to come first for its nodes to win over sr.
  AddDrives(fs::path(sysfsRoot) / "class" / "scsi_generic", "sg", drives);
  AddDrives(fs::path(sysfsRoot) / "block", "sr", drives);
  std::vector<std::string> nodes;
  for (const auto& [address, node] : drives) nodes.push_back(node);
  return nodes;
}

}  // namespace twl::aspi
