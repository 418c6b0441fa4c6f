// HOST_GetCPUInfo and `twltool cpuinfo` against what the kernel reports of
// the same processor in /proc/cpuinfo.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "pluginhost/hostapi/HostApi.h"
#include "support/ToolRun.h"

namespace {

// Compares the host's processor record with the kernel's view of the same machine. ReadKernelCpu
// and LineValue turn two texts, /proc/cpuinfo and the output of twltool, into values that the
// first test matches by vendor and by feature bit. The second test calls the slot directly and
// checks the record against itself, so it needs neither text.
struct KernelCpu {
  std::string vendorId;
  std::set<std::string> flags;
};

// The first processor's vendor and flags.
KernelCpu ReadKernelCpu() {
  KernelCpu cpu;
  std::ifstream file("/proc/cpuinfo");
  std::string line;
  while (std::getline(file, line)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string key = line.substr(0, colon);
    // Drops the tabs that pad the key before its colon. A key of blanks only becomes empty,
    // because npos + 1 is 0.
    key.erase(key.find_last_not_of(" \t") + 1);
    const std::string value = colon + 2 <= line.size() ? line.substr(colon + 2) : "";
    // The report repeats its block for each processor; the empty checks keep the first one.
    if (key == "vendor_id" && cpu.vendorId.empty()) cpu.vendorId = value;
    if (key == "flags" && cpu.flags.empty()) {
      std::istringstream words(value);
      for (std::string word; words >> word;) cpu.flags.insert(word);
    }
  }
  return cpu;
}

std::string LineValue(const std::string& output, const std::string& name) {
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    // The space keeps a longer name with the same start from matching: for "string", the line
    // "string GenuineIntel" gives "GenuineIntel".
    if (line.rfind(name + " ", 0) == 0) return line.substr(name.size() + 1);
    // A name alone on its line is a value that is present but empty, unlike "<missing>".
    if (line == name) return "";
  }
  return "<missing>";
}

TEST(ProcessorSlot, TwltoolCpuInfoAgreesWithTheKernelsProcessorReport) {
  const KernelCpu cpu = ReadKernelCpu();
  ASSERT_FALSE(cpu.vendorId.empty()) << "no vendor_id in /proc/cpuinfo";
  const twltest::ToolRun run = twltest::RunTool("twltool", "cpuinfo");
  ASSERT_EQ(run.exitCode, 0) << run.err;

  EXPECT_EQ(LineValue(run.out, "string"), cpu.vendorId);
  const std::string expectedVendor =
      cpu.vendorId == "GenuineIntel" ? "Intel" : cpu.vendorId == "AuthenticAMD" ? "AMD" : "";
  EXPECT_EQ(LineValue(run.out, "vendor"), expectedVendor);

  // A missing line makes stoul throw on "<missing>", which fails the test.
  const unsigned features = static_cast<unsigned>(std::stoul(LineValue(run.out, "features"), nullptr, 16));
  // The index is the bit number in features, so the order matters.
  const char* const kFlagOfBit[] = {"fpu", "cmov", "mmx", "fxsr", "sse", "sse2"};
  for (unsigned bit = 0; bit < 6; ++bit)
    EXPECT_EQ(((features >> bit) & 1u) != 0, cpu.flags.count(kFlagOfBit[bit]) == 1) << kFlagOfBit[bit];
}

TEST(ProcessorSlot, FillsTheWholeRecordAndRefusesNoRecord) {
  const HostApiTable& host = *GetHostApiTable();
  HostCPUInfo info;
  // Filled with a non-zero pattern, so a byte the slot does not write shows up below.
  std::memset(&info, 0xCC, sizeof info);
  ASSERT_TRUE(host.HOST_GetCPUInfo(&info));
  // Terminated texts and zeroed padding: no byte of the caller's is left.
  EXPECT_EQ(info.vendorString[12], '\0');
  EXPECT_LT(std::strlen(info.vendorName), sizeof info.vendorName);
  for (BYTE padding : info.padding) EXPECT_EQ(padding, 0);
  // The flags follow from the two EDX words.
  EXPECT_EQ((info.features & 1u) != 0, (info.edx1 & 1u) != 0);
  // The shift binds tighter than the &, so this compares bit 5 of features with bit 26 of edx1.
  EXPECT_EQ((info.features >> 5 & 1u) != 0, (info.edx1 >> 26 & 1u) != 0);
  EXPECT_EQ((info.features >> 6 & 1u) != 0, (info.edx81 >> 31 & 1u) != 0);

  EXPECT_FALSE(host.HOST_GetCPUInfo(nullptr));
  EXPECT_EQ(host.HOST_GetMiscErrorCode(), static_cast<DWORD>(HOST_MISC_INVALID_PARAM));
}

}  // namespace
