// The installed DirectX version from the four probes, each probe's answer
// set through the testing header: the registry's record, the system
// version, what ddraw.dll exports and its surfaces answer, and the
// library's product version; and that the probes leave nothing behind.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "display/directx/DirectXInfo.h"
#include "foundation/appcore/LogFront.h"
#include "twlwin/ddraw.h"
#include "twlwin/testing.h"
#include "twlwin/testing_display.h"
#include "support/FreshProcess.h"

namespace {

constexpr char kWarning[] = "WARNING: inconsistent DirectX version info detected.\n";

// Keeps what is logged, with its category.
class RecordingFront : public CLogFront {
 public:
  // Puts itself in place as the log front; the destructor sets none rather than an earlier one, so
  // only one of these may live at a time.
  RecordingFront() { SetLogFront(this); }
  ~RecordingFront() override { SetLogFront(nullptr); }
  void LogFormatV(DWORD category, const char* format, va_list args) override {
    // Texts of more than 511 characters are cut, which the one warning expected here does not
    // reach.
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    entries.push_back(std::to_string(category) + ":" + text);
  }
  std::vector<std::string> entries;
};

// Type and raw bytes are kept apart so that rows can store records of a wrong type or length.
struct RegistryValue {
  DWORD type;
  std::vector<BYTE> bytes;
};

// Eight bytes, of which the first four count with the highest first: 0, 0, 0, 7 reads as 7.
const RegistryValue kSeven{REG_BINARY, {0, 0, 0, 7, 0, 0, 0, 0}};

void SetInstalledVersion(const std::optional<RegistryValue>& value) {
  HKEY key = nullptr;
  // Opens the key or makes it if it is not there. Only the value is ever deleted below, so the key
  // itself stays behind.
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\DirectX", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // The result of the delete is not looked at, because the value may be absent already.
  if (value)
    EXPECT_EQ(RegSetValueExA(key, "InstalledVersion", 0, value->type, value->bytes.data(),
                             static_cast<DWORD>(value->bytes.size())),
              ERROR_SUCCESS);
  else
    RegDeleteValueA(key, "InstalledVersion");
  RegCloseKey(key);
}

struct System {
  DWORD major;
  DWORD minor;
  DWORD platformId;
};
constexpr System kWindowsXp{5, 1, VER_PLATFORM_WIN32_NT};
constexpr System kWindows2000{5, 0, VER_PLATFORM_WIN32_NT};
constexpr System kNt4{4, 0, VER_PLATFORM_WIN32_NT};
// The major number is 4 as for NT 4; the platform id tells the two families apart.
constexpr System kWindows98{4, 10, VER_PLATFORM_WIN32_WINDOWS};

// What the system answers each probe; the defaults are the layer's own.
struct Setting {
  // Without a value here the registry record is deleted, so the first probe finds nothing.
  std::optional<RegistryValue> installed;
  System system = kWindowsXp;
  std::vector<const char*> hiddenExports;  // of ddraw.dll, or "dinput.dll:Name"
  std::vector<const char*> hiddenLibraries;
  // The newest surface interface that a surface answers for. In the rows that reach this probe 2
  // leads to version 3, 3 to version 5 and 4 to version 6.
  int newestSurface = 4;
  // Major number in the high word, minor in the low one: 0x00040007 is 4.07.
  std::optional<DWORD> productVersion = 0x00040007;  // none: the library has no version block
  bool lockDisplay = false;

  // The setters return the object itself so that a row can chain them. A chain begun on a
  // temporary must be copied in the same statement, as the rows and SystemSetting do.
  Setting& Installed(RegistryValue value) { installed = std::move(value); return *this; }
  Setting& On(System value) { system = value; return *this; }
  // Only the pointer is kept, so the name must outlive the setting; string literals do.
  Setting& WithoutExport(const char* name) { hiddenExports.push_back(name); return *this; }
  Setting& WithoutLibrary(const char* name) { hiddenLibraries.push_back(name); return *this; }
  Setting& SurfacesUpTo(int newest) { newestSurface = newest; return *this; }
  Setting& ProductVersion(DWORD mostSignificant) { productVersion = mostSignificant; return *this; }
  Setting& NoProductVersion() { productVersion.reset(); return *this; }
  Setting& NoPrimarySurface() { lockDisplay = true; return *this; }
};

void HideExport(const char* name, BOOL hidden) {
  const std::string text = name;
  // "dinput.dll:DirectInputCreateA" splits at the colon into library and export; a name without a
  // colon belongs to ddraw.dll.
  const size_t colon = text.find(':');
  if (colon == std::string::npos)
    TwlTestHideSystemExport("ddraw.dll", name, hidden);
  else
    TwlTestHideSystemExport(text.substr(0, colon).c_str(), text.substr(colon + 1).c_str(), hidden);
}

// Puts the system into the setting for the test's lifetime.
class SystemSetting {
 public:
  // Keeps a copy of the setting, because the destructor has to give back exactly the names hidden
  // here, and the caller's may be a temporary.
  explicit SystemSetting(const Setting& setting) : m_Setting(setting) {
    SetInstalledVersion(setting.installed);
    TwlTestSetVersion(setting.system.major, setting.system.minor, 1381, setting.system.platformId, "");
    for (const char* name : setting.hiddenExports) HideExport(name, TRUE);
    for (const char* name : setting.hiddenLibraries) TwlTestHideSystemLibrary(name, TRUE);
    TwlTestSetSurfaceInterfaces(setting.newestSurface);
    if (setting.productVersion)
      TwlTestSetFileVersion("ddraw.dll", *setting.productVersion, 0);
    else
      TwlTestSetNoFileVersion("ddraw.dll");
    TwlTestLockDisplay(setting.lockDisplay);
  }
  ~SystemSetting() {
    // The record is removed, not set back to an earlier one, so each test starts without it.
    SetInstalledVersion(std::nullopt);
    TwlTestResetVersion();
    for (const char* name : m_Setting.hiddenExports) HideExport(name, FALSE);
    for (const char* name : m_Setting.hiddenLibraries) TwlTestHideSystemLibrary(name, FALSE);
    // The same 4 that Setting has as its default; the two have to change together.
    TwlTestSetSurfaceInterfaces(4);
    TwlTestResetFileVersion("ddraw.dll");
    TwlTestLockDisplay(FALSE);
  }

 private:
  Setting m_Setting;
};

// `detected` is the version that is there at least, `exact` the one known for certain or -1: 7/-1
// means 7 or newer, with no probe able to say which.
struct Version {
  INT detected;
  INT exact;
  bool operator==(const Version&) const = default;
};

// Lets a failed comparison print "7/-1" instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Version& version) {
  return out << version.detected << "/" << version.exact;
}

Version AskVersion(bool fast) {
  CDirectXInfo info;
  // No row expects -2, so a result that GetVersion left unwritten shows up as a failure.
  Version version{-2, -2};
  info.GetVersion(version.detected, version.exact, fast);
  return version;
}

// Each row is asked the fast way and the thorough one, which makes the
// seventh DirectDraw interface rather than trusting the export.
TEST(DirectXVersion, EachProbeCountsInOrderAndTheFirstExactAnswerEndsTheSearch) {
  struct Row {
    const char* why;
    Setting setting;
    Version expected;
    bool warned = false;
  };
  // Each probe can raise the lower bound or settle the version. With the defaults XP sets the
  // bound to 7 and 4.07 then makes it exact: 7/7. With 4.08 the bound of 7 allows 8, giving 8/8.
  // With 4.05 the answer of 5 lies below 7, so the bound stays, nothing is exact and a warning is
  // logged: 7/-1. A record of 0, 0, 1, 2 reads as 1 * 256 + 2 = 258.
  const Row rows[] = {
      {"the layer as it is: XP gives 7 at least, ddraw.dll's 4.07 says exactly 7", Setting(), {7, 7}},
      {"an 8-byte binary record is exact at once: NT 4 and a 4.05 library never get asked",
       Setting().Installed(kSeven).On(kNt4).ProductVersion(0x00040005), {7, 7}},
      {"a record of 3 on Windows 2000 has no bound before it and stands",
       Setting().Installed({REG_BINARY, {0, 0, 0, 3, 0, 0, 0, 0}}).On(kWindows2000), {3, 3}},
      {"the record's first four bytes are big-endian",
       Setting().Installed({REG_BINARY, {0, 0, 1, 2, 9, 9, 9, 9}}), {258, 258}},
      {"a record of 4 bytes is ignored",
       Setting().Installed({REG_BINARY, {0, 0, 0, 9}}).NoProductVersion(), {7, -1}},
      {"a record of 9 bytes is ignored",
       Setting().Installed({REG_BINARY, {0, 0, 0, 9, 0, 0, 0, 0, 0}}).NoProductVersion(), {7, -1}},
      {"an 8-byte record of another type is ignored",
       Setting().Installed({REG_QWORD, {0, 0, 0, 9, 0, 0, 0, 0}}).NoProductVersion(), {7, -1}},
      {"a record that reads as negative is ignored",
       Setting().Installed({REG_BINARY, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}}), {7, 7}},
      {"NT 4 without DirectDrawCreateEx, surfaces up to the third: exactly 5",
       Setting().On(kNt4).WithoutExport("DirectDrawCreateEx").SurfacesUpTo(3), {5, 5}},
      {"NT 4 without DirectDrawCreateEx, surfaces up to the fourth: exactly 6",
       Setting().On(kNt4).WithoutExport("DirectDrawCreateEx"), {6, 6}},
      {"surfaces of the second generation only: exactly 3",
       Setting().On(kNt4).WithoutExport("DirectDrawCreateEx").SurfacesUpTo(2), {3, 3}},
      {"no dinput.dll: exactly 2",
       Setting().On(kNt4).WithoutExport("DirectDrawCreateEx").WithoutLibrary("dinput.dll"), {2, 2}},
      {"a dinput.dll without DirectInputCreateA: exactly 2",
       Setting().On(kNt4).WithoutExport("DirectDrawCreateEx").WithoutExport("dinput.dll:DirectInputCreateA"),
       {2, 2}},
      {"no primary surface: 3 at least, then the product version decides",
       Setting().On(kNt4).WithoutExport("DirectDrawCreateEx").NoPrimarySurface(), {7, 7}},
      {"no primary surface and no product version: 3 at least",
       Setting().On(kNt4).WithoutExport("DirectDrawCreateEx").NoPrimarySurface().NoProductVersion(), {3, -1}},
      {"Windows 98 without ddraw.dll: exactly no DirectX",
       Setting().On(kWindows98).WithoutLibrary("ddraw.dll"), {0, 0}},
      {"Windows 98 with a ddraw.dll lacking both creation calls: exactly none",
       Setting().On(kWindows98).WithoutExport("DirectDrawCreateEx").WithoutExport("DirectDrawCreate"), {0, 0}},
      {"XP without ddraw.dll contradicts the system: warned, 7 and no exact version",
       Setting().WithoutLibrary("ddraw.dll"), {7, -1}, true},
      {"product version 4.08 after a bound of 7: exactly 8", Setting().ProductVersion(0x00040008), {8, 8}},
      {"product version 4.05 after a bound of 7: warned, 7 and no exact version",
       Setting().ProductVersion(0x00040005), {7, -1}, true},
      {"the DirectDraw probe's exact 6 ends the search before a product version 4.02 is read",
       Setting().On(kWindows98).WithoutExport("DirectDrawCreateEx").ProductVersion(0x00040002), {6, 6}},
      {"a product version of major 5 says nothing", Setting().ProductVersion(0x00050007), {7, -1}},
      {"no version block says nothing", Setting().NoProductVersion(), {7, -1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    // Made before the setting and read after it is undone, so it also catches anything logged
    // while the system is put back.
    RecordingFront log;
    {
      SystemSetting setting(row.setting);
      EXPECT_EQ(AskVersion(true), row.expected) << "fast";
      EXPECT_EQ(AskVersion(false), row.expected) << "thorough";
    }
    const std::string warning = std::string("0:") + kWarning;
    // Two warnings, because the fast and the thorough question each log their own; the "0:" before
    // the text is the category. Rows without a warning must log nothing at all.
    const std::vector<std::string> expectedLog =
        row.warned ? std::vector<std::string>{warning, warning} : std::vector<std::string>{};
    EXPECT_EQ(log.entries, expectedLog);
  }
}

// The DirectX loaders keep their libraries for the process's life: that
// the probe lets go of them shows only in a process where nothing else
// loaded them, so the case runs in a fresh one.
TEST(DirectXVersion, TheProbeLetsGoOfItsLibrariesAndItsPrimarySurface) {
  // The calling process only starts the fresh one and reports its result; everything below runs in
  // the fresh one.
  if (!twltest::InFreshProcess()) return twltest::ExpectPassInFreshProcess();
  {
    // The block ends before the checks, so that the hidden export is back when the library is
    // loaded again below.
    SystemSetting setting(Setting().On(kNt4).WithoutExport("DirectDrawCreateEx"));
    // An exact 6 takes ddraw.dll, dinput.dll and a surface to find out, so all three were in use
    // and the checks below mean something. The parentheses keep the comma in the braces from
    // splitting the macro's arguments.
    ASSERT_EQ(AskVersion(false), (Version{6, 6}));
  }
  // GetModuleHandleA neither loads a library nor adds a reference, so null means that no reference
  // is left.
  EXPECT_EQ(GetModuleHandleA("ddraw.dll"), nullptr);
  EXPECT_EQ(GetModuleHandleA("dinput.dll"), nullptr);

  // Only one primary surface may live at a time: the probe's is gone.
  const HMODULE library = LoadLibraryA("ddraw.dll");
  ASSERT_NE(library, nullptr);
  // The detour through void (*)() is the generic function type that GCC accepts without its
  // warning about mismatched function casts.
  auto create = reinterpret_cast<LPDIRECTDRAWCREATE>(
      reinterpret_cast<void (*)()>(GetProcAddress(library, "DirectDrawCreate")));
  LPDIRECTDRAW directDraw = nullptr;
  ASSERT_EQ(create(nullptr, &directDraw, nullptr), DD_OK);
  // DirectDraw refuses to create surfaces until a cooperative level is set; the normal level does
  // without a window.
  ASSERT_EQ(directDraw->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  DDSURFACEDESC desc{};
  // DirectDraw checks dwSize, and dwFlags names the fields that are filled in: here only the
  // capabilities, as a primary surface takes its size from the display.
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  LPDIRECTDRAWSURFACE primary = nullptr;
  // An EXPECT, so that the releases below still run when it fails; the pointer is then null, hence
  // the test before its release.
  EXPECT_EQ(directDraw->CreateSurface(&desc, &primary, nullptr), DD_OK);
  if (primary) primary->Release();
  directDraw->Release();
  // Comes last, since the code behind the Release calls lives in the library.
  FreeLibrary(library);
}

}  // namespace
