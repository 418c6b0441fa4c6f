// Where the settings live, the values the core keeps there, the registry
// functions' contract, and the version.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "app/core/System.h"
#include "foundation/appcore/PlayerVersion.h"
#include "foundation/errors/ThreadErrorState.h"
#include "foundation/filesystem/FileSystem.h"
#include "playback/data/DataSystem.h"
#include "twlwin/testing.h"
#include "support/OwnedSystem.h"

namespace {

// Drives CSystem's registry settings and version parsing, then checks the outcome with raw Windows
// registry calls, so a fault shared by the library's readers and writers can't hide itself. Most
// tests take a system from OwnedSystem and bring it up with StartSettings or InitDirectories
// before asking it anything. State outlives a single system: the key below in both roots, the
// Windows version set through TwlTestSetVersion, and the thread's error text. Tests that change
// the version therefore reset it at their end.
constexpr const char* kSettings = "Software\\Velbrook\\Velbrook Tunewell";

// Opens the key when it already exists, so tests also use it to get a handle to a key the system
// made. The caller owns the handle and must close it. A failure is recorded but does not stop the
// test, and null comes back.
HKEY Create(HKEY root, const char* path) {
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
  return key;
}

// The value's type and bytes; type REG_NONE when it is missing.
struct Stored {
  DWORD type = REG_NONE;
  // Raw bytes as stored, so a text keeps its terminating null and expected values have to append
  // '\0'.
  std::string bytes;
};

// Uses a handle of its own and closes it again. A value larger than the 1024-byte buffer fails the
// query and leaves the bytes empty.
Stored Read(HKEY root, const char* name) {
  Stored stored;
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, kSettings, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return stored;
  char data[1024];
  DWORD size = sizeof data;
  // The size goes in as the buffer's capacity and comes back as the stored length; assigning by
  // that length keeps embedded nulls.
  if (RegQueryValueExA(key, name, nullptr, &stored.type, reinterpret_cast<BYTE*>(data), &size) == ERROR_SUCCESS)
    stored.bytes.assign(data, size);
  RegCloseKey(key);
  return stored;
}

// A missing state and a null text both become an empty string, since a std::string must not be
// built from null.
std::string ThreadErrorText() {
  const ThreadErrorState* state = GetThreadErrorState();
  return state && state->text ? state->text : "";
}

// A started system as far as folders and settings go.
void StartSettings(CSystem& system) {
  // The folders come first because WriteAppDir stores the program folder.
  system.InitDirectories();
  system.WriteAppDir();
  system.ReadFirstStart();
}

}  // namespace

TEST(SettingsRoot, ChosenByWhereTheKeyIs) {
  CFileSystem disk;
  struct Case {
    const char* why;
    bool inUser;
    bool inMachine;
    DWORD platform;
    HKEY expected;
  } cases[] = {
      {"the user's key first", true, true, VER_PLATFORM_WIN32_NT, HKEY_CURRENT_USER},
      {"the machine's key when only it exists", false, true, VER_PLATFORM_WIN32_NT, HKEY_LOCAL_MACHINE},
      {"nowhere yet on NT: the user", false, false, VER_PLATFORM_WIN32_NT, HKEY_CURRENT_USER},
      {"nowhere yet on 9x: the machine", false, false, VER_PLATFORM_WIN32_WINDOWS, HKEY_LOCAL_MACHINE},
  };
  for (const Case& c : cases) {
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
      // RegDeleteKeyA refuses a key that still has subkeys, so the inner key goes before its
      // parent. The results are ignored because either may not exist yet.
      RegDeleteKeyA(root, kSettings);
      RegDeleteKeyA(root, "Software\\Velbrook");
    }
    // Only the key's existence matters to the choice, so it is left without values and its handle
    // is closed at once.
    if (c.inUser) RegCloseKey(Create(HKEY_CURRENT_USER, kSettings));
    if (c.inMachine) RegCloseKey(Create(HKEY_LOCAL_MACHINE, kSettings));
    // Set before the system starts, because the last two cases differ in nothing but the platform:
    // 5.1 stands for NT, 4.10 for 9x.
    TwlTestSetVersion(c.platform == VER_PLATFORM_WIN32_NT ? 5 : 4, c.platform == VER_PLATFORM_WIN32_NT ? 1 : 10,
                      2600, c.platform, "");
    twltest::OwnedSystem ownedSystem;
    CSystem& system = ownedSystem.Get();
    StartSettings(system);
    EXPECT_EQ(system.GetSettingsRoot(), c.expected) << c.why;
    const HKEY other = c.expected == HKEY_CURRENT_USER ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    EXPECT_EQ(Read(c.expected, "AppDir").bytes, std::string(system.GetProgramFolder().c_str()) + '\0') << c.why;
    EXPECT_EQ(Read(other, "AppDir").type, static_cast<DWORD>(REG_NONE)) << c.why;
    // The library's systems keep their values where the start chose.
    CDataSystem data{disk};
    // The data system is given only the file system, not this CSystem, yet its value has to land
    // under the same root.
    data.SetDefaultConnectionTimeout(45000);
    EXPECT_EQ(Read(c.expected, "DefaultConnectionTimeout").type, static_cast<DWORD>(REG_DWORD)) << c.why;
    EXPECT_EQ(Read(other, "DefaultConnectionTimeout").type, static_cast<DWORD>(REG_NONE)) << c.why;
  }
  // Reached even after a failed check, since the loop uses EXPECT and never ASSERT; otherwise
  // later tests would run under the last case's 9x version.
  TwlTestResetVersion();
}

TEST(AppDir, ProgramFolderWithItsSeparatorKeptWhenSet) {
  twltest::OwnedSystem ownedSystem;
  CSystem& system = ownedSystem.Get();
  StartSettings(system);
  const std::string folder = system.GetProgramFolder().c_str();
  // Has to stop the test here, because back() on an empty string is undefined.
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_EQ(std::string(system.GetPlugInsFolder().c_str()), folder + "PlugIns/");
  EXPECT_EQ(std::string(system.GetSkinsFolder().c_str()), folder + "Skins/");
  const Stored first = Read(HKEY_CURRENT_USER, "AppDir");
  EXPECT_EQ(first.type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(first.bytes, folder + '\0');

  HKEY key = Create(HKEY_CURRENT_USER, kSettings);
  const char other[] = "/opt/elsewhere/";
  // sizeof counts the terminator, so 16 bytes are stored for the 15 characters, as REG_SZ expects.
  ASSERT_EQ(RegSetValueExA(key, "AppDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(other), sizeof other),
            ERROR_SUCCESS);
  system.WriteAppDir();
  EXPECT_EQ(Read(HKEY_CURRENT_USER, "AppDir").bytes, std::string(other, sizeof other)) << "another folder is kept";

  // A lone terminator is a value that exists but holds an empty text, so WriteAppDir must look at
  // the content and not just at whether the value is there.
  const BYTE empty[1] = {0};
  ASSERT_EQ(RegSetValueExA(key, "AppDir", 0, REG_SZ, empty, 1), ERROR_SUCCESS);
  system.WriteAppDir();
  EXPECT_EQ(Read(HKEY_CURRENT_USER, "AppDir").bytes, folder + '\0') << "an empty one is rewritten";
  RegCloseKey(key);
}

TEST(FirstStart, OnlyAFourByteZeroEndsIt) {
  struct Case {
    const char* why;
    DWORD type;
    std::vector<BYTE> data;
    bool first;
  } cases[] = {
      {"zero", REG_DWORD, {0, 0, 0, 0}, false},
      {"one", REG_DWORD, {1, 0, 0, 0}, true},
      {"a text", REG_SZ, {'0', 0}, true},
      {"two binary bytes", REG_BINARY, {0, 0}, true},
  };
  twltest::OwnedSystem ownedSystem;
  CSystem& system = ownedSystem.Get();
  StartSettings(system);
  EXPECT_TRUE(system.IsFirstStart()) << "nothing stored";
  HKEY key = Create(HKEY_CURRENT_USER, kSettings);
  // One system reads all the cases in turn. "zero" clears the flag and "one" must raise it again,
  // so ReadFirstStart has to set it both ways rather than only clear it.
  for (const Case& c : cases) {
    ASSERT_EQ(RegSetValueExA(key, "FirstStart", 0, c.type, c.data.data(), static_cast<DWORD>(c.data.size())),
              ERROR_SUCCESS);
    system.ReadFirstStart();
    EXPECT_EQ(system.IsFirstStart(), c.first) << c.why;
  }
  system.WriteFirstStart(false);
  const Stored written = Read(HKEY_CURRENT_USER, "FirstStart");
  EXPECT_EQ(written.type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(written.bytes, std::string(4, '\0'));
  RegCloseKey(key);
}

TEST(RegistryFunctions, TypesAndSizesMustMatch) {
  HKEY key = Create(HKEY_CURRENT_USER, kSettings);
  const BYTE eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_TRUE(CSystem::SetRegistryBinary(key, "Eight", eight, 8));
  ASSERT_TRUE(CSystem::SetRegistryString(key, "Text", "hello"));
  ASSERT_TRUE(CSystem::SetRegistryDWord(key, "Number", 42));

  // Starts at 7 so that the 0 checked below proves a failed read clears the output.
  DWORD value = 7;
  EXPECT_FALSE(CSystem::GetRegistryDWord(key, "Eight", &value)) << "8 bytes are no DWORD";
  EXPECT_EQ(value, 0u);
  EXPECT_EQ(ThreadErrorText(), "Error retrieving value from registry.");
  EXPECT_FALSE(CSystem::GetRegistryDWord(key, "Text", &value)) << "a text is no DWORD";
  EXPECT_TRUE(CSystem::GetRegistryDWord(key, "Number", &value));
  EXPECT_EQ(value, 42u);

  CStr text = "stale";
  EXPECT_TRUE(CSystem::GetRegistryString(key, "Text", text));
  EXPECT_EQ(text, "hello");
  EXPECT_FALSE(CSystem::GetRegistryString(key, "Number", text)) << "a DWORD is no text";
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_FALSE(CSystem::GetRegistryString(key, "Missing", text));
  // A text stored without its terminator is still ended.
  ASSERT_EQ(RegSetValueExA(key, "Bare", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 3), ERROR_SUCCESS);
  EXPECT_TRUE(CSystem::GetRegistryString(key, "Bare", text));
  EXPECT_EQ(text, "abc");
  // Unlike "Bare", this value has no bytes whatever; it exists, but reading it still counts as a
  // failure.
  ASSERT_EQ(RegSetValueExA(key, "Empty", 0, REG_SZ, nullptr, 0), ERROR_SUCCESS);
  EXPECT_FALSE(CSystem::GetRegistryString(key, "Empty", text)) << "no bytes at all";

  BYTE buffer[8] = {};
  // The size must match exactly: asking for 4 of the 8 stored bytes fails instead of returning the
  // first half.
  EXPECT_FALSE(CSystem::GetRegistryBinary(key, "Eight", buffer, 4));
  EXPECT_TRUE(CSystem::GetRegistryBinary(key, "Eight", buffer, 8));
  EXPECT_EQ(buffer[7], 8);
  std::vector<BYTE> all;
  EXPECT_TRUE(CSystem::GetRegistryBinaryAlloc(key, "Eight", all));
  EXPECT_EQ(all.size(), 8u);
  // The vector still holds the 8 bytes from the read before, so finding it empty shows that a
  // failure clears it.
  EXPECT_FALSE(CSystem::GetRegistryBinaryAlloc(key, "Text", all)) << "a text is no binary value";
  EXPECT_TRUE(all.empty());

  EXPECT_TRUE(CSystem::DeleteRegistryValue(key, "Eight"));
  EXPECT_FALSE(CSystem::DeleteRegistryValue(key, "Eight"));
  RegCloseKey(key);
}

TEST(RegistryFunctions, KeysWithDefaultTextAndClassesRoot) {
  HKEY key = nullptr;
  ASSERT_TRUE(CSystem::CreateRegistryKey(HKEY_CURRENT_USER, "Software\\Test\\Typed", KEY_ALL_ACCESS, &key, "A type"));
  CStr text;
  // A null name reads the key's default value, which is where CreateRegistryKey put its last
  // argument.
  EXPECT_TRUE(CSystem::GetRegistryString(key, nullptr, text));
  EXPECT_EQ(text, "A type");
  RegCloseKey(key);
  // The variable still holds the handle closed just above; a failed open must overwrite it with
  // null so that nobody uses it again.
  EXPECT_FALSE(CSystem::OpenRegistryKey(HKEY_CURRENT_USER, "Software\\Nothing", KEY_READ, &key));
  EXPECT_EQ(key, nullptr);
  EXPECT_EQ(ThreadErrorText(), "Error opening registry key.");

  twltest::OwnedSystem ownedSystem;

  CSystem& system = ownedSystem.Get();
  system.InitDirectories();
  EXPECT_EQ(system.GetClassesRoot(), HKEY_CURRENT_USER) << "NT 5";
  EXPECT_EQ(system.GetClassesPath(), "Software\\Classes");
  // OpenClassesKey needs the key to be there, so it is created first and the handle dropped.
  RegCloseKey(Create(HKEY_CURRENT_USER, "Software\\Classes"));
  EXPECT_TRUE(system.OpenClassesKey(KEY_READ, &key));
  RegCloseKey(key);
  TwlTestSetVersion(4, 10, 2222, VER_PLATFORM_WIN32_WINDOWS, "");
  // The classes root is worked out in InitDirectories, so a changed version shows only after it
  // runs again.
  system.InitDirectories();
  EXPECT_EQ(system.GetClassesRoot(), HKEY_CLASSES_ROOT) << "9x";
  EXPECT_TRUE(system.GetClassesPath().IsEmpty());
  TwlTestResetVersion();
}

TEST(Version, TextsAndPacking) {
  // Packed is the major number in the high word and the minor in the low one: 1.75 gives 0x10000 +
  // 0x4B = 0x1004B. The build is not part of it. Without a build number the build is 1, and
  // without a minor number both minor and build are -1.
  struct Case {
    const char* text;
    INT major, minor, build;
    DWORD packed;
  } cases[] = {
      {"1.75 build 64", 1, 75, 64, 0x1004B},
      {"2.10", 2, 10, 1, 0x2000A},
      {"2.10 beta", 2, 10, 1, 0x2000A},
      {"3.5 xbuild 7", 3, 5, 7, 0x30005},
      {"4", 4, -1, -1, 0},
  };
  for (const Case& c : cases) {
    const PlayerVersion version = ParsePlayerVersion(c.text, std::strlen(c.text));
    EXPECT_EQ(version.major, c.major) << c.text;
    EXPECT_EQ(version.minor, c.minor) << c.text;
    EXPECT_EQ(version.build, c.build) << c.text;
    // A text without a minor number, such as "4", has no packed value to rely on, so it is not
    // compared.
    if (c.minor >= 0) {
      EXPECT_EQ(version.packed, c.packed) << c.text;
    }
  }
  twltest::OwnedSystem ownedSystem;
  CSystem& system = ownedSystem.Get();
  system.ExtractVersion();
  EXPECT_EQ(system.GetVersionText(), "1.75 build 64");
  EXPECT_EQ(system.GetPackedVersion(), 0x1004Bu);
  EXPECT_EQ(system.GetBuildNumber(), 64);
}

TEST(Version, SupportedUnlessBothAreNewer) {
  twltest::OwnedSystem ownedSystem;
  CSystem& system = ownedSystem.Get();
  system.ExtractVersion();
  // The system's own version is 0x1004B. The pair 0x10050 and 0x20000 is refused because both
  // exceed it; 0x10000 and 0x20000 passes because the first does not. An equal number is not
  // newer, so 0x1004B twice passes while 0x1004C twice fails.
  struct Case {
    DWORD first, second;
    bool supported;
  } cases[] = {
      {0x10050, 0x20000, false}, {0x10000, 0x20000, true}, {0x20000, 0x10000, true},
      {0x1004B, 0x1004B, true},  {0x1004C, 0x1004C, false}, {0x80000000, 0x1004B, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(system.IsVersionSupported(c.first, c.second), c.supported) << std::hex << c.first << " " << c.second;
}

// Each reading function asks the registry twice (the size, then the
// bytes). When either query fails, the answer is false with the reason in
// the thread's error and nothing read: a text that cannot be read is never
// a success with an empty text.
TEST(RegistryFunctions, AFailingQueryIsAFailureWhicheverOfTheTwoItIs) {
  HKEY key = Create(HKEY_CURRENT_USER, kSettings);
  ASSERT_TRUE(CSystem::SetRegistryString(key, "Text", "stored"));
  ASSERT_TRUE(CSystem::SetRegistryDWord(key, "Number", 7));
  const BYTE bytes[4] = {1, 2, 3, 4};
  ASSERT_TRUE(CSystem::SetRegistryBinary(key, "Bytes", bytes, sizeof bytes));
  struct Case {
    const char* why;
    DWORD skip;  // queries that succeed before the failing one
    LONG result;
  } cases[] = {
      {"the size query fails", 0, ERROR_ACCESS_DENIED},
      {"the read after the size fails (the value grew meanwhile)", 1, ERROR_MORE_DATA},
      {"the read after the size fails (the value went meanwhile)", 1, ERROR_FILE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Call it straight after the failing read, before another call can replace the thread's error.
    // The code must be the very result that was injected, not a general one.
    auto expectFailure = [&c](const char* function) {
      EXPECT_EQ(ThreadErrorText(), "Error retrieving value from registry.") << function;
      EXPECT_EQ(GetThreadErrorState()->code, static_cast<DWORD>(c.result)) << function;
    };
    CStr text = "left over";
    // Armed again before each read because it fails a single query. With skip 0 the size query
    // fails; with skip 1 that one succeeds and the read of the bytes fails.
    TwlTestFailRegistryQuery(c.skip, c.result);
    EXPECT_FALSE(CSystem::GetRegistryString(key, "Text", text));
    EXPECT_TRUE(text.IsEmpty());
    expectFailure("GetRegistryString");

    DWORD number = 99;
    TwlTestFailRegistryQuery(c.skip, c.result);
    EXPECT_FALSE(CSystem::GetRegistryDWord(key, "Number", &number));
    EXPECT_EQ(number, 0u);
    expectFailure("GetRegistryDWord");

    BYTE read[4] = {};
    TwlTestFailRegistryQuery(c.skip, c.result);
    EXPECT_FALSE(CSystem::GetRegistryBinary(key, "Bytes", read, sizeof read));
    expectFailure("GetRegistryBinary");
  }
  CStr text;
  // Nothing is armed now, so this read also shows that the failures left the stored value
  // untouched.
  EXPECT_TRUE(CSystem::GetRegistryString(key, "Text", text)) << "the switch failed one query only";
  EXPECT_EQ(text, "stored");
  RegCloseKey(key);
}
