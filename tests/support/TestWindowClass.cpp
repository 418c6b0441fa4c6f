// Registers a window class for a test case and takes it and its windows
// away again at the case's end.
#include "TestWindowClass.h"

#include <strings.h>

#include <vector>

namespace twltest {
namespace {

struct ClassWindows {
  const char* className;
  DWORD thread;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectWindowOfClass(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<ClassWindows*>(parameter);
  if (GetWindowThreadProcessId(window, nullptr) != search->thread) return TRUE;
  char name[256] = {};
  GetClassNameA(window, name, sizeof name);
  if (strcasecmp(name, search->className) == 0) search->found.push_back(window);
  return TRUE;
}

}  // namespace

void DestroyWindowsOfClass(const char* className) {
  // Collected first: destroying while enumerating would change the list
  // being walked.
  ClassWindows search{className, GetCurrentThreadId(), {}};
  EnumWindows(CollectWindowOfClass, reinterpret_cast<LPARAM>(&search));
  for (HWND window : search.found) {
    if (IsWindow(window)) DestroyWindow(window);
  }
}

TestWindowClass::TestWindowClass(const WNDCLASSA& windowClass)
    : name_(windowClass.lpszClassName), instance_(windowClass.hInstance) {
  atom_ = RegisterClassA(&windowClass);
}

TestWindowClass::~TestWindowClass() {
  if (!atom_) return;
  DestroyWindowsOfClass(name_.c_str());
  UnregisterClassA(name_.c_str(), instance_);
}

}  // namespace twltest
