/*
 * Reports a Windows version held in one record, which both query calls read and the test calls
 * replace. One lock guards the record, so a query never sees a half-changed version.
 */
#include <cstring>
#include <mutex>

#include "twlwin/errors.h"
#include "twlwin/testing.h"
#include "twlwin/version.h"

namespace {

struct ReportedVersion {
  DWORD major = 5;
  DWORD minor = 1;
  DWORD build = 2600;
  DWORD platform = VER_PLATFORM_WIN32_NT;
  char servicePack[128] = "";
};

std::mutex versionLock;
ReportedVersion reported;

}  // namespace

TWLAPI DWORD GetVersion() {
  std::lock_guard lock(versionLock);
  // The top bit of the result marks a platform other than NT. The defaults give 0x0A280105: build
  // 2600 is 0xA28, above minor 1 and major 5.
  const DWORD notNt = reported.platform == VER_PLATFORM_WIN32_NT ? 0 : 0x8000u;
  return (reported.major & 0xFF) | (reported.minor & 0xFF) << 8 | ((reported.build & 0x7FFF) | notNt) << 16;
}

TWLAPI BOOL GetVersionExA(LPOSVERSIONINFOA info) {
  // The caller states which structure it passed through the size field, so that must be set before
  // the call. Only the longer one has the fields filled in at the end.
  if (!info || (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA) &&
                info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXA))) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::lock_guard lock(versionLock);
  info->dwMajorVersion = reported.major;
  info->dwMinorVersion = reported.minor;
  info->dwBuildNumber = reported.build;
  info->dwPlatformId = reported.platform;
  std::memcpy(info->szCSDVersion, reported.servicePack, sizeof info->szCSDVersion);
  if (info->dwOSVersionInfoSize == sizeof(OSVERSIONINFOEXA)) {
    auto* extended = reinterpret_cast<LPOSVERSIONINFOEXA>(info);
    extended->wServicePackMajor = 0;
    extended->wServicePackMinor = 0;
    extended->wSuiteMask = 0;
    extended->wProductType = 1;  // a workstation
    extended->wReserved = 0;
  }
  return TRUE;
}

TWLAPI void TwlTestSetVersion(DWORD major, DWORD minor, DWORD build, DWORD platformId, LPCSTR servicePack) {
  std::lock_guard lock(versionLock);
  reported.major = major;
  reported.minor = minor;
  reported.build = build;
  reported.platform = platformId;
  // Clearing first and copying one byte less than the array keeps the text terminated, and cuts a
  // longer one to 127 characters.
  std::memset(reported.servicePack, 0, sizeof reported.servicePack);
  if (servicePack) std::strncpy(reported.servicePack, servicePack, sizeof reported.servicePack - 1);
}

TWLAPI void TwlTestResetVersion() {
  std::lock_guard lock(versionLock);
  reported = ReportedVersion{};
}
