// TBuiltInObject: the configurable-object part of an object the program
// brings itself (not a plug-in's): a fixed name and description taken
// through the localizer, no image, no settings and no information page. It
// stands for itself as its handle.
//
// Threading: as the object it completes.
#pragma once

#include <windows.h>

#include "foundation/runtime/Str.h"

template <class Base>
class TBuiltInObject : public Base {
 public:
  void* GetHandle() override { return this; }
  const char* GetName() override { return m_Name.c_str(); }
  const char* GetDescription() override { return m_Description.c_str(); }
  int GetImageIndex() override { return -1; }
  bool HasConfigure() override { return false; }
  bool Configure(HWND) override { return true; }
  bool HasInfo() override { return false; }
  bool ShowInfo(HWND) override { return true; }

 protected:
  TBuiltInObject(const CStr& name, const CStr& description) : m_Name(name), m_Description(description) {}

 private:
  CStr m_Name;
  CStr m_Description;
};
