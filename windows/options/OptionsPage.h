// COptionsPage: one page of the options window. The window shows one page
// at a time in its page area and hands it what belongs to it: clicks of
// surface-drawn controls, commands and notifications of child windows
// whose ids lie in the page's own range. A page never saves on its own: it
// tells the window that something changed (which enables Apply) and
// applies everything when the window calls Apply.
//
// Control ids: a page's controls use (index + 2) x 1024 up to 1023 more;
// the window's own controls stay below 2048.
//
// Threading: the user-interface thread.
#pragma once

#include <windows.h>

#include <utility>

#include "display/skincontrols/SkinText.h"
#include "foundation/runtime/Str.h"
#include "foundation/runtime/TypedObject.h"

class CDDControl;
class COptionsWindow;
class CWindowHost;

class COptionsPage : public CTypedObject {
  TWL_DECLARE_CLASS(COptionsPage)
 public:
  static constexpr int kIdRange = 1024;

  COptionsPage() = default;
  explicit COptionsPage(CStr name) : m_Name(std::move(name)) {}
  COptionsPage(const COptionsPage&) = delete;
  COptionsPage& operator=(const COptionsPage&) = delete;

  // Binds the page to its window and place (Destroy first). Builds only
  // what outlives hiding (layout, list and edit windows); throws a CError
  // when that cannot be made.
  virtual void Create(COptionsWindow* window, int index);
  // Hides a bound page, then lets go of the window.
  virtual void Destroy();
  virtual void Apply() {}
  // The page's rectangle in the window's coordinates: its controls are
  // made here and removed again in Hide.
  virtual void Show(int x, int y, int width, int height);
  virtual void Hide();
  // The size the page needs.
  virtual void GetSize(int* width, int* height) = 0;
  virtual void OnControlClicked(CDDControl* control) {}
  virtual void OnCommand(UINT notifyCode, UINT id, HWND control) {}
  virtual LRESULT OnNotify(WPARAM id, NMHDR* header) { return 0; }

  const CStr& GetName() const { return m_Name; }
  COptionsWindow* GetWindow() const { return m_Window; }
  int GetIndex() const { return m_Index; }
  int GetIdBase() const { return m_IdBase; }
  bool IsShown() const { return m_Shown; }
  bool OwnsId(int id) const { return m_Window && id >= m_IdBase && id < m_IdBase + kIdRange; }

 protected:
  void SetName(CStr name) { m_Name = std::move(name); }
  // The options window's handle; null while unbound.
  HWND GetWindowHandle() const;
  // The options window's host and the figures of its skin's text; only
  // while bound.
  CWindowHost& Host() const;
  CSkinText Text() const;

 private:
  CStr m_Name;
  COptionsWindow* m_Window = nullptr;
  int m_Index = -1;
  int m_IdBase = 0;
  bool m_Shown = false;
};
