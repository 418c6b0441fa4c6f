// Libraries the layer provides under Windows names: loaded by name in any
// case, exports found by exact name, hidden on request, counted like files.
#include <gtest/gtest.h>
#include <twlwin/testing.h>
#include <twlwin/toolhelp.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

std::string SystemFolder() {
  char buffer[4096];
  UINT length = GetSystemDirectoryA(buffer, sizeof buffer);
  return std::string(buffer, length);
}

// A library stays loaded for as many frees as it had loads: each case frees
// what it loaded, so that the next finds the counts where they started, and
// shows again what it hid.
class SystemLibraries : public testing::Test {
 protected:
  void TearDown() override {
    TwlTestHideSystemExport("kernel32.dll", "Module32Next", FALSE);
    TwlTestHideSystemLibrary("kernel32.dll", FALSE);
    for (HMODULE module : loaded) FreeLibrary(module);
  }

  HMODULE Load(const std::string& name) {
    HMODULE module = LoadLibraryA(name.c_str());
    if (module) loaded.push_back(module);
    return module;
  }

  std::vector<HMODULE> loaded;
};

}  // namespace

TEST_F(SystemLibraries, LoadByAnyCaseAndFindExportsByExactName) {
  HMODULE kernel = Load("KERNEL32.DLL");
  ASSERT_NE(kernel, nullptr);
  EXPECT_EQ(Load("kernel32"), kernel);
  EXPECT_EQ(Load(SystemFolder() + "\\Kernel32.dll"), kernel);
  EXPECT_EQ(GetModuleHandleA("kernel32.dll"), kernel);

  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(kernel, "Module32First")), reinterpret_cast<void*>(&Module32First));
  SetLastError(0);
  EXPECT_EQ(GetProcAddress(kernel, "module32first"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));

  char path[4096];
  DWORD length = GetModuleFileNameA(kernel, path, sizeof path);
  EXPECT_EQ(std::string(path, length), SystemFolder() + "/kernel32.dll");
}

TEST_F(SystemLibraries, EachLoadIsCountedAndTheLastFreeUnloads) {
  HMODULE first = LoadLibraryA("kernel32.dll");
  HMODULE second = LoadLibraryA("kernel32.dll");
  ASSERT_EQ(first, second);
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_EQ(GetModuleHandleA("kernel32.dll"), first);
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_EQ(GetModuleHandleA("kernel32.dll"), nullptr);
  EXPECT_EQ(GetProcAddress(first, "Module32First"), nullptr);
}

TEST_F(SystemLibraries, HiddenLibrariesAndExportsAreMissing) {
  TwlTestHideSystemExport("KERNEL32.dll", "Module32Next", TRUE);
  HMODULE kernel = Load("kernel32.dll");
  ASSERT_NE(kernel, nullptr);
  EXPECT_EQ(GetProcAddress(kernel, "Module32Next"), nullptr);
  EXPECT_NE(GetProcAddress(kernel, "Module32First"), nullptr);
  TwlTestHideSystemExport("kernel32.dll", "Module32Next", FALSE);
  EXPECT_NE(GetProcAddress(kernel, "Module32Next"), nullptr);

  TwlTestHideSystemLibrary("kernel32.dll", TRUE);
  SetLastError(0);
  EXPECT_EQ(LoadLibraryA("kernel32.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  TwlTestHideSystemLibrary("kernel32.dll", FALSE);
  EXPECT_EQ(Load("kernel32.dll"), kernel);
}

TEST_F(SystemLibraries, NamesOutsideTheSystemFolderAreFiles) {
  SetLastError(0);
  EXPECT_EQ(LoadLibraryA("/nowhere/kernel32.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(LoadLibraryA("nosuchsystemlibrary.dll"), nullptr);
}
