// HOST_GetCPUInfo: the processor's vendor and the instruction sets a
// plug-in may choose its code paths by. On x86-64 the answer comes from
// CPUID; SSE and SSE2 belong to the architecture there, so no probe
// instruction can fault and none is needed. Elsewhere the record stays all
// zeros, which tells a plug-in to take its plain code.
#include <cstring>

#include "pluginhost/hostapi/HostSlots.h"
#include "pluginhost/hostapi/SlotErrors.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace hostapi {
namespace {

// Feature bits of the record and where CPUID keeps them.
struct FeatureBit {
  DWORD flag;
  bool extended;  // leaf 0x80000001 instead of leaf 1
  unsigned edxBit;
};
constexpr FeatureBit kFeatureBits[] = {
    {1u << 0, false, 0},  {1u << 1, false, 15}, {1u << 2, false, 23}, {1u << 3, false, 24}, {1u << 4, false, 25},
    {1u << 5, false, 26}, {1u << 6, true, 31},  {1u << 7, true, 30},  {1u << 8, true, 22},
};

DWORD FeaturesOf(DWORD edx1, DWORD edx81) {
  DWORD features = 0;
  for (const FeatureBit& bit : kFeatureBits)
    if (((bit.extended ? edx81 : edx1) >> bit.edxBit) & 1u) features |= bit.flag;
  return features;
}

#if defined(__x86_64__) || defined(__i386__)
void ReadProcessor(HostCPUInfo& info) {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  __cpuid(0, eax, ebx, ecx, edx);
  const unsigned highestLeaf = eax;
  std::memcpy(info.vendorString, &ebx, 4);
  std::memcpy(info.vendorString + 4, &edx, 4);
  std::memcpy(info.vendorString + 8, &ecx, 4);
  if (std::strcmp(info.vendorString, "GenuineIntel") == 0)
    std::strcpy(info.vendorName, "Intel");
  else if (std::strcmp(info.vendorString, "AuthenticAMD") == 0)
    std::strcpy(info.vendorName, "AMD");
  if (highestLeaf >= 1) {
    __cpuid(1, eax, ebx, ecx, edx);
    info.edx1 = edx;
  }
  __cpuid(0x80000000u, eax, ebx, ecx, edx);
  if (eax >= 0x80000001u) {
    __cpuid(0x80000001u, eax, ebx, ecx, edx);
    info.edx81 = edx;
  }
  info.features = FeaturesOf(info.edx1, info.edx81);
}
#else
void ReadProcessor(HostCPUInfo&) {}
#endif

}  // namespace

BOOL HOST_GetCPUInfo(HostCPUInfo* info) {
  if (!info) return FailInvalidParameter();
  std::memset(info, 0, sizeof *info);
  ReadProcessor(*info);
  return TRUE;
}

}  // namespace hostapi
