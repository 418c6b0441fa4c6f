// COptionsModuleList: the list of modules of a module options page (a
// one-column report list in the skin's colours) and the description field
// below it, both children of the options window. The description can be
// scrolled with the arrow and page keys but not edited.
//
// Threading: the user-interface thread.
#pragma once

#include <windows.h>

#include "display/skinviews/SkinListView.h"
#include "foundation/runtime/TypedObject.h"

class CWindowHost;

class COptionsModuleList : public CTypedObject {
  TWL_DECLARE_CLASS(COptionsModuleList)
 public:
  // The description field's id lies this far after the list's.
  static constexpr int kDescriptionOffset = 4;

  COptionsModuleList() = default;
  COptionsModuleList(const COptionsModuleList&) = delete;
  COptionsModuleList& operator=(const COptionsModuleList&) = delete;
  ~COptionsModuleList() override { Destroy(); }

  // Both windows, hidden, as children of `parent`, the description in
  // `ui`'s control font; throws a CError when either cannot be made
  // (nothing is left made).
  void Create(CWindowHost& host, HWND parent, int id);
  void Destroy();
  void SetDescription(const char* text);

  CSkinListView& GetList() { return m_List; }
  HWND GetListHandle() const { return m_List.GetWindowHandle(); }
  HWND GetDescriptionHandle() const { return m_Description; }
  int GetId() const { return m_Id; }

 private:
  static LRESULT CALLBACK DescriptionProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  CSkinListView m_List;
  HWND m_Description = nullptr;
  WNDPROC m_EditProc = nullptr;
  int m_Id = 0;
};
