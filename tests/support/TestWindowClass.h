// A window class that lives for one test case. Window classes and windows
// outlive a case in the process, so a case that registers a class and
// leaves it (or windows of it) behind makes the next case's RegisterClassA
// fail. This one is registered when made; when it goes, the top-level
// windows of the class still open on this thread are destroyed and the
// class is unregistered. Used on one thread.
#pragma once

#include <windows.h>

#include <string>

namespace twltest {

class TestWindowClass {
 public:
  explicit TestWindowClass(const WNDCLASSA& windowClass);
  ~TestWindowClass();
  TestWindowClass(const TestWindowClass&) = delete;
  TestWindowClass& operator=(const TestWindowClass&) = delete;

  bool Registered() const { return atom_ != 0; }

 private:
  std::string name_;
  HINSTANCE instance_ = nullptr;
  ATOM atom_ = 0;
};

// Destroys the top-level windows of this thread whose class is `className`
// (their children go with them).
void DestroyWindowsOfClass(const char* className);

}  // namespace twltest
