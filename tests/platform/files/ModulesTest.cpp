// LoadLibraryA, GetProcAddress, GetModuleHandleA, GetModuleFileNameA.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <twlwin/testing.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "support/BuildFolders.h"
#include "support/TestPaths.h"

namespace {

// Checks the module calls by loading a small shared object, looking up its exports, name and
// address, and counting how many frees it takes to unload it. Paths are compared after realpath
// has resolved links, and a path that cannot be resolved becomes an empty string. The tests share
// one process and so one set of loaded modules, which means that a reference left behind by one
// test would spoil the unload checks of another. The window tests create a window while the module
// is loaded and destroy it only after the last free, to see whether the code stayed mapped in
// between.
std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? resolved : "";
}

// The test module's path with its file name in upper case and '\' separators.
std::string OtherCaseName(const std::string& path) {
  // Without any '/' the search gives npos, and npos + 1 wraps to 0, so the folder is empty and the
  // whole string is the name. For /a/b.so the folder is /a/ and the result is \a\B.SO.
  std::string folder = path.substr(0, path.find_last_of('/') + 1);
  std::string name = path.substr(folder.size());
  std::transform(name.begin(), name.end(), name.begin(), ::toupper);
  std::string result = folder + name;
  // Runs on the joined string, so the folder's separators change too while its letters keep their
  // case.
  std::replace(result.begin(), result.end(), '/', '\\');
  return result;
}

// Only its address matters: it is code of the test program, so that address must lead to the
// program's own module.
int InTheProgram() { return 1; }

}  // namespace

TEST(Modules, ProgramFileNameIsTheRealExecutable) {
  const std::string expected = RealPath("/proc/self/exe");
  char buffer[PATH_MAX];
  // Plants a stale error, so that the check below proves that a successful call sets ERROR_SUCCESS
  // and does not merely leave the last error alone.
  SetLastError(12345);
  DWORD length = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
  EXPECT_EQ(length, expected.size());
  EXPECT_EQ(std::string(buffer), expected);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(GetModuleHandleA(nullptr), TwlTestModuleFromAddress(reinterpret_cast<const void*>(&InTheProgram)));
}

TEST(Modules, TruncatedFileNameIsDetectable) {
  const std::string expected = RealPath("/proc/self/exe");
  char buffer[8];
  // The '#' fill makes a byte written past the size given to the call visible.
  std::memset(buffer, '#', sizeof buffer);
  // A size of 5 holds four characters and the NUL, yet the answer is the size, 5, and not the 4
  // characters copied. For /usr/bin/x the buffer then holds /usr.
  EXPECT_EQ(GetModuleFileNameA(nullptr, buffer, 5), 5u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::string(buffer), expected.substr(0, 4));
  EXPECT_EQ(buffer[5], '#');

  // Exactly the length: still no room for the NUL.
  std::string exact(expected.size(), '#');
  // A path of n characters needs n + 1 bytes. Given n bytes the call returns n, the same number as
  // a complete copy into a larger buffer, so a caller has to compare the answer with the size it
  // passed or look at the last error.
  EXPECT_EQ(GetModuleFileNameA(nullptr, exact.data(), static_cast<DWORD>(exact.size())), exact.size());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

  // The usual caller: grow the buffer until the answer is below its size.
  std::string grown(4, '\0');
  DWORD length = 0;
  // Doubling from 4 gives 8, 16, 32 and so on: a path of 20 characters fills 16, then fits in 32
  // and returns 20. A failure, which returns 0, also ends the loop, and the comparison after it
  // then fails.
  while ((length = GetModuleFileNameA(nullptr, grown.data(), static_cast<DWORD>(grown.size()))) == grown.size()) {
    grown.resize(grown.size() * 2);
  }
  // Drops the NUL and the unused tail, which the string comparison would otherwise count.
  grown.resize(length);
  EXPECT_EQ(grown, expected);
}

TEST(Modules, LoadsAndFindsExports) {
  const std::string path = TWL_TEST_MODULE;
  HMODULE module = LoadLibraryA(path.c_str());
  ASSERT_NE(module, nullptr) << GetLastError();

  using Answer = int (*)();
  // The type must match the export's real signature, because the pointer is called below.
  auto answer = reinterpret_cast<Answer>(reinterpret_cast<void*>(GetProcAddress(module, "TwlTestModuleAnswer")));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(GetProcAddress(module, "NoSuchExport"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  // Exports of the modules it depends on are not its own.
  EXPECT_EQ(GetProcAddress(module, "malloc"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));

  char buffer[PATH_MAX];
  ASSERT_GT(GetModuleFileNameA(module, buffer, sizeof buffer), 0u);
  EXPECT_EQ(std::string(buffer), RealPath(path));
  // An address inside the module's code leads back to the handle that loading gave.
  EXPECT_EQ(TwlTestModuleFromAddress(reinterpret_cast<const void*>(answer)), module);
  // The lookup ignores case and accepts .dll, .so or no extension for the same file. It takes no
  // reference, so the single free below still balances the single load.
  EXPECT_EQ(GetModuleHandleA("TwlTestModule.dll"), module);
  EXPECT_EQ(GetModuleHandleA("twltestmodule"), module);
  EXPECT_EQ(GetModuleHandleA("TWLTESTMODULE.SO"), module);
  EXPECT_TRUE(FreeLibrary(module));
}

TEST(Modules, LoadingTwiceCountsReferences) {
  const std::string path = TWL_TEST_MODULE;
  HMODULE first = LoadLibraryA(path.c_str());
  ASSERT_NE(first, nullptr);
  // '\' separators and another case find the same file.
  HMODULE second = LoadLibraryA(OtherCaseName(path).c_str());
  // The second load adds a reference to the module already mapped instead of mapping another.
  EXPECT_EQ(second, first);
  EXPECT_LE(reinterpret_cast<uintptr_t>(first), 0xFFFFFFFFu);  // a 32-bit id

  // The count goes from 2 to 1 to 0. Both variables hold the same value, so only the number of
  // frees matters, not which variable is passed.
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_EQ(GetModuleHandleA("TwlTestModule"), first);  // one reference left
  EXPECT_NE(GetProcAddress(first, "TwlTestModuleAnswer"), nullptr);
  EXPECT_TRUE(FreeLibrary(second));
  EXPECT_EQ(GetModuleHandleA("TwlTestModule"), nullptr);  // unloaded
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  // A handle with no references left is refused, so one free too many is reported to the caller.
  EXPECT_FALSE(FreeLibrary(first));
}

// A window whose procedure is the module's keeps the module's code mapped
// after its last FreeLibrary, so that the window's destruction still runs
// it. A copy of the module under its own name keeps the other tests'
// module apart.
TEST(Modules, AModuleWhoseWindowStillExistsStaysMappedUntilTheProcessEnds) {
  // The file name decides the module name: WindowModule.so is found as "WindowModule" below.
  const std::string path = twltest::MakeTempDir("windowmodule") + "/WindowModule.so";
  std::filesystem::copy_file(TWL_TEST_MODULE, path);
  HMODULE module = LoadLibraryA(path.c_str());
  ASSERT_NE(module, nullptr) << GetLastError();
  auto procedure =
      reinterpret_cast<WNDPROC>(reinterpret_cast<void*>(GetProcAddress(module, "TwlTestModuleWindowProc")));
  using Count = int (*)();
  auto messages = reinterpret_cast<Count>(reinterpret_cast<void*>(GetProcAddress(module, "TwlTestModuleMessages")));
  ASSERT_NE(procedure, nullptr);
  ASSERT_NE(messages, nullptr);
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = procedure;
  windowClass.lpszClassName = "module test window";
  ASSERT_NE(RegisterClassA(&windowClass), 0);
  HWND window = CreateWindowExA(0, windowClass.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                nullptr);
  ASSERT_NE(window, nullptr);

  // Gives up the only reference; from here on the window alone keeps the module mapped.
  EXPECT_TRUE(FreeLibrary(module));
  ASSERT_NE(GetModuleHandleA("WindowModule"), nullptr) << "its window still runs its code";
  // This call already runs module code after the last free. Creating the window has raised the
  // count, so only the growth from here on says anything about its destruction.
  const int before = messages();
  EXPECT_TRUE(DestroyWindow(window));
  EXPECT_GT(messages(), before) << "the window's destruction reached its procedure";
  // A class can be unregistered only once its windows are gone, so this follows DestroyWindow.
  EXPECT_TRUE(UnregisterClassA(windowClass.lpszClassName, nullptr));
}

// Windows of this class run no code of the test module until their procedure is replaced.
LRESULT CALLBACK ProgramWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// Among many windows whose code is the program's, the one window that runs
// the module's code keeps it mapped, whether the module's procedure is its
// class's or was set on the window alone; without such a window the last
// FreeLibrary unmaps it.
TEST(Modules, OnlyAWindowRunningTheModulesCodeKeepsItMapped) {
  // None is the control case: the module is loaded, but no window ever gets its procedure.
  enum class Placement { None, Class, Window };
  const struct {
    const char* name;
    Placement placement;
  } cases[] = {
      {"NoWindowModule", Placement::None},
      {"ClassWindowModule", Placement::Class},
      {"SubclassWindowModule", Placement::Window},
  };
  WNDCLASSA programClass{};
  programClass.lpfnWndProc = ProgramWindowProc;
  programClass.lpszClassName = "program test window";
  ASSERT_NE(RegisterClassA(&programClass), 0);
  std::vector<HWND> programWindows;
  // These windows stay alive through all the cases, so in the None case they also show that a
  // window running other code does not hold the module.
  for (int i = 0; i < 40; ++i) {
    programWindows.push_back(CreateWindowExA(0, programClass.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr,
                                             nullptr, nullptr, nullptr));
    ASSERT_NE(programWindows.back(), nullptr);
  }
  const std::string folder = twltest::MakeTempDir("windowmodules");
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    // The case's name is the file name, the module name and, for Class, the window class name, so
    // no case finds what another left behind.
    const std::string path = folder + "/" + test.name + ".so";
    std::filesystem::copy_file(TWL_TEST_MODULE, path);
    HMODULE module = LoadLibraryA(path.c_str());
    ASSERT_NE(module, nullptr) << GetLastError();
    auto procedure =
        reinterpret_cast<WNDPROC>(reinterpret_cast<void*>(GetProcAddress(module, "TwlTestModuleWindowProc")));
    ASSERT_NE(procedure, nullptr);
    WNDCLASSA moduleClass{};
    moduleClass.lpfnWndProc = procedure;
    moduleClass.lpszClassName = test.name;
    HWND window = nullptr;
    if (test.placement == Placement::Class) {
      ASSERT_NE(RegisterClassA(&moduleClass), 0);
      window = CreateWindowExA(0, moduleClass.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                               nullptr);
    } else if (test.placement == Placement::Window) {
      window = CreateWindowExA(0, programClass.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                               nullptr);
      ASSERT_NE(window, nullptr);
      // The window was created with the program's procedure; from this call on it alone runs the
      // module's, while its class and the other forty windows stay as they were.
      SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
    }

    EXPECT_TRUE(FreeLibrary(module));
    // One check for both outcomes: the module must be found exactly when a window got its
    // procedure. For NoWindowModule both sides are false.
    EXPECT_EQ(GetModuleHandleA(test.name) != nullptr, test.placement != Placement::None);
    if (window) {
      EXPECT_TRUE(DestroyWindow(window));
    }
    // The subclassed window belongs to the program's class, which the forty windows still need, so
    // only the Class case has a class to remove here.
    if (test.placement == Placement::Class) {
      EXPECT_TRUE(UnregisterClassA(moduleClass.lpszClassName, nullptr));
    }
  }
  for (HWND window : programWindows) EXPECT_TRUE(DestroyWindow(window));
  EXPECT_TRUE(UnregisterClassA(programClass.lpszClassName, nullptr));
}

TEST(Modules, MissingLibrariesAndModules) {
  EXPECT_EQ(LoadLibraryA("no_such_module.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(LoadLibraryA((twltest::SandboxDir() + "\\plugins\\missing.so").c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(GetModuleHandleA("no_such_module.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  // Unlike a null name, which stands for the program, a null address belongs to no module.
  EXPECT_EQ(TwlTestModuleFromAddress(nullptr), nullptr);
}

TEST(Modules, ThePlatformLibraryIsAModuleToo) {
  HMODULE platform = GetModuleHandleA("libtwlwin.so");
  ASSERT_NE(platform, nullptr);
  // The function's address must lead to the library that defines it, not to the program that calls
  // it.
  EXPECT_EQ(TwlTestModuleFromAddress(reinterpret_cast<const void*>(&CreateFileA)), platform);
  char buffer[PATH_MAX];
  ASSERT_GT(GetModuleFileNameA(platform, buffer, sizeof buffer), 0u);
  EXPECT_EQ(std::filesystem::path(buffer).filename(), "libtwlwin.so");
  EXPECT_NE(GetProcAddress(platform, "CreateFileA"), nullptr);
  EXPECT_EQ(GetModuleHandleA(buffer), platform);  // by full path too
  EXPECT_TRUE(FreeLibrary(platform));             // not loaded by LoadLibraryA: nothing to drop
  EXPECT_EQ(GetModuleHandleA("libtwlwin.so"), platform);
}
