// The "Network" page: the default connection time-out in whole seconds
// (digits only), the proxy server per protocol (the embedded proxy list)
// and "Ignore proxy for local addresses" for all of them. The values are
// the data system's; Apply stores them. A page never shown stores nothing.
//
// Threading: the user-interface thread.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "display/layout/LayoutBox.h"
#include "windows/options/OptionsPage.h"
#include "windows/options/ProxyListView.h"

class CDDLabel;
class CDDToggleButton;

class CDataSystem;

class CNetworkOptionsPage : public COptionsPage {
  TWL_DECLARE_CLASS(CNetworkOptionsPage)
 public:
  // Control ids after the page's id base; the time-out field and the check
  // box share their id (one is a window, the other drawn on the surface).
  enum ControlId { kProxyListId = 0, kTimeoutLabelId = 2, kProxyHeaderId = 3, kTimeoutId = 4, kIgnoreLocalId = 4 };
  // The largest time-out in seconds whose milliseconds fit 32 bits.
  static constexpr DWORD kLargestTimeout = 4294967;

  // `data`: the proxies and the time-out shown and stored; not owned, null
  // shows and stores none.
  explicit CNetworkOptionsPage(CDataSystem* data);
  ~CNetworkOptionsPage() override;

  void Create(COptionsWindow* window, int index) override;
  void Destroy() override;
  void Apply() override;
  void Show(int x, int y, int width, int height) override;
  void Hide() override;
  void GetSize(int* width, int* height) override;
  void OnControlClicked(CDDControl* control) override;
  void OnCommand(UINT notifyCode, UINT id, HWND control) override;

  HWND GetTimeoutField() const { return m_TimeoutField; }
  CDDToggleButton* GetIgnoreLocalBox() const { return m_IgnoreLocal; }
  CProxyListView& GetProxyList() { return m_ProxyList; }
  // The field's seconds as milliseconds: its digits only, 0 or none as 1
  // second, more than kLargestTimeout as kLargestTimeout.
  static DWORD TimeoutOfText(const std::string& text);

 private:
  void BuildLayout();
  void CalcSize();
  void LoadValues();
  void CheckTimeoutField();
  void MarkChanged();

  CDataSystem* m_Data;
  std::unique_ptr<CLayoutBox> m_Layout;
  CLayoutItem* m_TimeoutLabelItem = nullptr;
  CLayoutItem* m_TimeoutItem = nullptr;
  CLayoutItem* m_HeaderItem = nullptr;
  CLayoutItem* m_ListItem = nullptr;
  CLayoutItem* m_IgnoreItem = nullptr;
  CProxyListView m_ProxyList;
  HWND m_TimeoutField = nullptr;
  CDDLabel* m_TimeoutLabel = nullptr;
  CDDLabel* m_Header = nullptr;
  CDDToggleButton* m_IgnoreLocal = nullptr;
  int m_Width = 0;
  int m_Height = 0;
  bool m_Loaded = false;
  bool m_Writing = false;
};
