// CTooltipManager: the tooltips of one window. The window hands it every
// message before its own dispatch (the mouse messages, and those that say
// the window makes way for something else), its tick calls Poll, and the
// user interface switches all of them on or off.
//
// Threading: the user-interface thread only.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "display/tooltips/SkinTooltip.h"
#include "foundation/runtime/TypedObject.h"

class CTooltipManager : public CTypedObject {
  TWL_DECLARE_CLASS(CTooltipManager)
 public:
  CTooltipManager() noexcept = default;
  CTooltipManager(const CTooltipManager&) = delete;
  CTooltipManager& operator=(const CTooltipManager&) = delete;
  ~CTooltipManager() override { RemoveAll(); }

  // A new tooltip over `toolRect` of `owner` (null: all of it), owned by
  // the manager, asking `host` (which outlives it) for its looks; null with
  // the reason in the thread error state.
  CSkinTooltip* Add(CWindowHost& host, HWND owner, const RECT* toolRect, const char* text);
  void RemoveAll();
  void OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // Only a mouse message makes a tooltip wait for a hover, and only a hover
  // shows one: until the next mouse message, ticks after the tooltips went
  // quiet look at none of them, and make no call to find that out.
  void Poll() {
    if (m_Enabled && m_Watching) PollWatched();
  }
  void EnableAll(bool enabled);
  void DismissAll();

  bool IsEnabled() const { return m_Enabled; }
  size_t GetCount() const { return m_Tooltips.size(); }
  CSkinTooltip* GetTooltip(size_t index) const { return m_Tooltips[index].get(); }

 private:
  void PollWatched();

  std::vector<std::unique_ptr<CSkinTooltip>> m_Tooltips;
  bool m_Enabled = true;
  // A tooltip may be shown or waiting for a hover, so that Poll has work.
  bool m_Watching = false;
};
