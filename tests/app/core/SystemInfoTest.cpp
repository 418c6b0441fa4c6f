// What the start writes about the machine: edition names and lines, byte
// sizes, DirectX lines, and the two requirements that end the start.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "app/core/System.h"
#include "app/core/SystemInfo.h"
#include "display/directx/DirectXInfo.h"
#include "foundation/runtime/Error.h"
#include "twlwin/testing.h"
#include "support/OwnedSystem.h"

namespace {

// Builds the version record a system would report. The arguments left out stand for a system
// without product type, suite bits or service pack.
OSVERSIONINFOEXA Version(DWORD platform, DWORD major, DWORD minor, DWORD build, BYTE product = 0, WORD suite = 0,
                         const char* servicePack = "") {
  OSVERSIONINFOEXA version{};
  version.dwOSVersionInfoSize = sizeof version;
  version.dwPlatformId = platform;
  version.dwMajorVersion = major;
  version.dwMinorVersion = minor;
  version.dwBuildNumber = build;
  version.wProductType = product;
  version.wSuiteMask = suite;
  // The record starts out zeroed and the copy stops one byte short of the array, so the text stays
  // terminated even when it is cut.
  std::strncpy(version.szCSDVersion, servicePack, sizeof version.szCSDVersion - 1);
  return version;
}

constexpr DWORD k9x = VER_PLATFORM_WIN32_WINDOWS;
constexpr DWORD kNT = VER_PLATFORM_WIN32_NT;

// The text of the error a call throws, or "" when it throws none.
template <class Call>
std::string ThrownText(Call call, std::string* caption = nullptr) {
  // CError is thrown as a pointer, and the catcher has to dispose of it. Text and caption are
  // therefore copied out before DisposeError. Without a throw the caption stays as the caller left
  // it, and exceptions of other types pass through.
  try {
    call();
  } catch (CError* error) {
    std::string text = error->GetText().c_str();
    if (caption) *caption = error->GetCaption().c_str();
    DisposeError(error);
    return text;
  }
  return "";
}

}  // namespace

// The extended flag tells whether product type and suite mask may be used. NT 5.2 with product
// type 3 gives "Windows NT Server" when it is true, but plain "Windows NT" when it is false. On 9x
// the minor number decides: 10 is 98, 90 is ME, and 91 already counts as "or higher".
TEST(EditionNames, EachVersionHasItsName) {
  struct Case {
    const char* why;
    OSVERSIONINFOEXA version;
    bool extended;
    const char* name;
  } cases[] = {
      {"95 is 4.0", Version(k9x, 4, 0, 950), true, "Windows 95"},
      {"98 SE (4.10) is still 98", Version(k9x, 4, 10, 2222), true, "Windows 98"},
      {"4.90 is ME", Version(k9x, 4, 90, 3000), true, "Windows ME"},
      {"beyond 4.90", Version(k9x, 4, 91, 0), true, "Windows ME or higher"},
      {"another 9x major", Version(k9x, 5, 0, 0), true, "Windows"},
      {"Win32s", Version(VER_PLATFORM_WIN32s, 3, 11, 0), true, "Win32s"},
      {"unknown platform", Version(7, 5, 1, 0), true, "Unknown Windows type"},
      {"2000 without product type", Version(kNT, 5, 0, 2195), false, "Windows 2000"},
      {"2000 server", Version(kNT, 5, 0, 2195, 3), true, "Windows 2000 Server"},
      {"2000 workstation", Version(kNT, 5, 0, 2195, 1), true, "Windows 2000 Professional"},
      {"XP home by its suite bit", Version(kNT, 5, 1, 2600, 1, 0x200), true, "Windows XP Home Edition"},
      {"XP professional", Version(kNT, 5, 1, 2600, 1), true, "Windows XP Professional"},
      {"XP server", Version(kNT, 5, 1, 2600, 3), true, "Windows XP Server"},
      {"NT 5.2 workstation is plain NT", Version(kNT, 5, 2, 3790, 1), true, "Windows NT Workstation"},
      {"NT 5.2 server", Version(kNT, 5, 2, 3790, 3), true, "Windows NT Server"},
      {"NT 5.2, other product type", Version(kNT, 5, 2, 3790, 2), true, "Windows NT"},
      {"product type ignored without the extended answer", Version(kNT, 5, 2, 3790, 3), false, "Windows NT"},
  };
  for (const Case& c : cases) EXPECT_EQ(GetWindowsEditionName(c.version, c.extended), c.name) << c.why;
}

// The build is printed in lower-case hex with an h behind it: 2600 becomes a28h, 3790 becomes eceh
// and 2195 becomes 893h. On 9x the high word is cut off first, so 0x040A08AE gives 8aeh. The
// service pack text keeps its own blanks, which is why " A " leaves two of them before "build".
TEST(EditionLine, PrefixServicePackAndBuild) {
  struct Case {
    const char* why;
    OSVERSIONINFOEXA version;
    const char* line;
  } cases[] = {
      {"XP carries the NT version in brackets", Version(kNT, 5, 1, 2600, 1),
       "Windows XP Professional (NT 5.1) build a28h detected"},
      {"NT 5.2 has no NT prefix", Version(kNT, 5, 2, 3790, 1), "Windows NT Workstation 5.2 build eceh detected"},
      {"a service pack with a leading blank stays as it is", Version(kNT, 5, 0, 2195, 1, 0, " Service Pack 4"),
       "Windows 2000 Professional (NT 5.0) Service Pack 4 build 893h detected"},
      {"a service pack starting with a letter gets a blank", Version(kNT, 5, 1, 2600, 1, 0, "Service Pack 2"),
       "Windows XP Professional (NT 5.1) Service Pack 2 build a28h detected"},
      {"a single blank is no service pack", Version(kNT, 5, 1, 2600, 1, 0, " "),
       "Windows XP Professional (NT 5.1) build a28h detected"},
      {"9x keeps only the low 16 bits of the build", Version(k9x, 4, 10, 0x040A08AE, 0, 0, " A "),
       "Windows 98 4.10 A  build 8aeh detected"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatEditionLine(c.version, true), c.line) << c.why;
}

// The unit is chosen from the exact value and the rounding to two decimals comes afterwards, so a
// value just below a boundary shows as 1024.00 of the smaller unit. 0xFFFFF is one byte short of a
// megabyte, or 1023.999 KB, and prints as 1024.00 KB. One byte more gives 1.00 MB.
TEST(FormatByteSize, UnitsAndBoundaries) {
  struct Case {
    LONGLONG value;
    const char* text;
  } cases[] = {
      {0, "0 bytes"},
      {1023, "1023 bytes"},
      {1024, "1.00 KB"},
      {1536, "1.50 KB"},
      {0xFFFFF, "1024.00 KB"},
      {0x100000, "1.00 MB"},
      {3LL << 30, "3.00 GB"},
      {(1LL << 40) - 1, "1024.00 GB"},  // shifted before dividing: the bytes below 1 MiB drop
      {1LL << 40, "1.00 TB"},
      {5LL << 39, "2.50 TB"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatByteSize(c.value), c.text) << c.value;
}

// The second argument says that the version is exact; without it the line adds "or higher". Zero
// means no DirectX, while a negative version means there is nothing to tell and gives an empty
// line.
TEST(DirectXLine, ExactOrLowerBound) {
  EXPECT_EQ(FormatDirectXLine(7, false), "DirectX 7 or higher detected");
  EXPECT_EQ(FormatDirectXLine(5, true), "DirectX 5 detected");
  EXPECT_EQ(FormatDirectXLine(0, true), "No DirectX detected");
  EXPECT_EQ(FormatDirectXLine(0, false), "No DirectX or higher detected");
  EXPECT_EQ(FormatDirectXLine(-1, false), "");
}

TEST(Requirements, OldCommonControlsEndTheStart) {
  twltest::OwnedSystem ownedSystem;
  CSystem& system = ownedSystem.Get();
  // MAKELONG takes the low word first, so this is major 4, minor 70. The smallest version accepted
  // is 4.71, tested from both sides.
  TwlTestSetFileVersion("comctl32.dll", MAKELONG(70, 4), 0);
  std::string caption;
  const std::string text = ThrownText([&] { system.CheckCommonControls(); }, &caption);
  EXPECT_EQ(caption, "Common Controls error");
  EXPECT_NE(text.find("version 4.71 or higher. Version 4.70 was detected"), std::string::npos) << text;
  EXPECT_NE(text.find("/products/0014\n\nand download \"System update for Windows 95\" from the \"Downloads\" section."),
            std::string::npos)
      << text;

  TwlTestSetFileVersion("comctl32.dll", MAKELONG(71, 4), 0);
  EXPECT_EQ(ThrownText([&] { system.CheckCommonControls(); }), "") << "4.71 passes";
  // A library without version information cannot be shown to be too old, so the check lets it
  // pass.
  TwlTestSetNoFileVersion("comctl32.dll");
  EXPECT_EQ(ThrownText([&] { system.CheckCommonControls(); }), "") << "an unknown version passes";
}

TEST(Requirements, DirectXBelowThreeEndsTheStart) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\DirectX", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // The fourth byte is the one this test varies: 2 is reported as DirectX 2, and 0 further down as
  // no DirectX at all.
  BYTE value[8] = {0, 0, 0, 2, 0, 0, 0, 0};
  ASSERT_EQ(RegSetValueExA(key, "InstalledVersion", 0, REG_BINARY, value, 8), ERROR_SUCCESS);
  twltest::OwnedSystem ownedSystem;
  CSystem& system = ownedSystem.Get();
  std::string caption;
  EXPECT_EQ(ThrownText([&] { system.RetrieveSystemInfo(); }, &caption),
            "The player needs DirectX 3 or higher (DirectX 2 was detected). Please install DirectX 3 or higher.");
  EXPECT_EQ(caption, "DirectX error");
  // The version found is kept although the call threw, so it can still be asked for after the
  // error.
  EXPECT_EQ(system.GetDirectXVersion(), 2);

  value[3] = 0;
  ASSERT_EQ(RegSetValueExA(key, "InstalledVersion", 0, REG_BINARY, value, 8), ERROR_SUCCESS);
  // Version 0 also ends the start, but with a wording of its own, as there is no detected number
  // to name.
  EXPECT_NE(ThrownText([&] { system.RetrieveSystemInfo(); }).find("any version of DirectX"), std::string::npos);

  // Only the value goes, not the key. What follows must come from another source than the registry
  // record.
  ASSERT_EQ(RegDeleteValueA(key, "InstalledVersion"), ERROR_SUCCESS);
  RegCloseKey(key);
  // Without a record, on a 9x system, DirectDraw itself tells; without
  // ddraw.dll there is no DirectX at all.
  TwlTestSetVersion(4, 10, 2222, VER_PLATFORM_WIN32_WINDOWS, "");
  EXPECT_EQ(ThrownText([&] { system.RetrieveSystemInfo(); }), "");
  EXPECT_EQ(system.GetDirectXVersion(), 7);
  TwlTestHideSystemLibrary("ddraw.dll", TRUE);
  EXPECT_NE(ThrownText([&] { system.RetrieveSystemInfo(); }).find("any version of DirectX"), std::string::npos);
  EXPECT_EQ(system.GetDirectXVersion(), 0);
  // The checks since the version and library were changed are EXPECTs, which do not leave the
  // test, so a failed one still reaches this clean-up.
  TwlTestHideSystemLibrary("ddraw.dll", FALSE);
  TwlTestResetVersion();
}
