// CProxyListView: the scrollable list of the Network page in which the
// user sets one proxy per protocol. Each row (CProxyListViewItem) shows
// the protocol, a drop-down list of the proxy types plug-ins registered
// for it ("No proxy" first), and edit fields for the server and the port.
// The rows are ordinary controls in a client window inside the list
// window (both of the class "ProxyListView window class"), with a
// vertical and a horizontal scroll bar, coloured from the current skin.
// The view edits the data system's proxy database: Fill reads it, the
// rows' edits go back with StoreItems.
//
// Threading: the user-interface thread; Fill and StoreItems hold the
// database's lock while they read or write its infos.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/layout/LayoutBox.h"
#include "foundation/runtime/TypedObject.h"

class CProxyDataBase;
class CProxyInfo;
class CProxyListView;
class CWindowHost;

class CProxyListViewItem : public CTypedObject {
  TWL_DECLARE_CLASS(CProxyListViewItem)
 public:
  enum Column { kLabel, kType, kServer, kPort, kColumnCount };

  CProxyListViewItem() = default;
  ~CProxyListViewItem() override;
  CProxyListViewItem(const CProxyListViewItem&) = delete;
  CProxyListViewItem& operator=(const CProxyListViewItem&) = delete;

  // Makes the row's four controls (hidden) in `parent` with the ids
  // idBase + 0, 4, 8, 12 and appends an item to each column box. Throws a
  // CError when a control cannot be made, keeping nothing.
  void Create(CProxyListView* view, HWND parent, int idBase, const std::array<CLayoutBox*, kColumnCount>& columns);
  void Destroy();
  // Shows the info's protocol, types and setting.
  void Set(CProxyInfo* info);
  // The edits are usable only with a proxy type chosen.
  void UpdateEnabling();
  void OnCommand(UINT notifyCode, HWND control);
  // Leaves only the port's digits; whether the port differs from the last
  // one seen.
  bool FilterPort();
  // The row's choice into its info (the caller holds the database's lock).
  void Store();
  void Measure();
  // Places the controls on their items, moved by the scroll offsets.
  void Position(int offsetX, int offsetY);

  HWND GetControl(int column) const { return m_Controls[static_cast<size_t>(column)]; }
  CProxyInfo* GetInfo() const { return m_Info; }

 private:
  CProxyInfo* m_Info = nullptr;
  CProxyListView* m_View = nullptr;
  std::array<HWND, kColumnCount> m_Controls{};
  std::array<CLayoutItem*, kColumnCount> m_Items{};
  std::string m_LabelText;
  int m_LabelHeight = 0;
  int m_EditHeight = 0;
  std::string m_LastPort;
};

class CProxyListView : public CTypedObject {
  TWL_DECLARE_CLASS(CProxyListView)
 public:
  static constexpr char kClassName[] = "ProxyListView window class";
  // Ids after the base: the client window, the two bars, the first row.
  static constexpr int kClientId = 4;
  static constexpr int kVerticalBarId = 8;
  static constexpr int kHorizontalBarId = 12;
  static constexpr int kFirstRowId = 16;
  static constexpr int kRowIdStep = 16;
  // Pixels one line scroll moves the rows.
  static constexpr int kLineStep = 20;

  CProxyListView();
  ~CProxyListView() override;

  // `host`: whose control font the rows' controls take and whose skin
  // colours the view; not owned, it outlives the view. `changed` is told when the user changed a row.
  // Throws a CError when a window cannot be made, keeping nothing.
  void Create(CWindowHost& host, std::function<void()> changed, HWND parent, int idBase);
  void Fill(CProxyDataBase& proxies);
  // Lays the view out in `rect` (the parent's client coordinates), shows
  // it and takes the skin's colours.
  void Layout(const RECT& rect);
  void GetSize(int* width, int* height);
  void StoreItems();
  void Hide();
  void Destroy();

  HWND GetListWindow() const { return m_List; }
  // The host handed to Create; only after it.
  CWindowHost& Host() const { return *m_Host; }
  HWND GetClientWindow() const { return m_Client; }
  HWND GetVerticalBar() const { return m_VerticalBar; }
  HWND GetHorizontalBar() const { return m_HorizontalBar; }
  int GetRowCount() const { return static_cast<int>(m_Rows.size()); }
  CProxyListViewItem* GetRow(int index) const;
  int GetVerticalRange() const { return m_VerticalRange; }
  int GetHorizontalRange() const { return m_HorizontalRange; }
  // 0 or negative: how far the rows are moved up and left.
  int GetVerticalOffset() const { return m_OffsetY; }
  int GetHorizontalOffset() const { return m_OffsetX; }

  void NotifyChanged() {
    if (m_Changed) m_Changed();
  }
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void BuildLayout();
  void DeleteRows();
  void Measure();
  void Scroll(bool vertical, int request, int thumb);
  void PaintFrames(HWND window);
  void MakeColours();
  void DeleteColours();

  CWindowHost* m_Host = nullptr;
  std::function<void()> m_Changed;
  HWND m_List = nullptr;
  HWND m_Client = nullptr;
  HWND m_VerticalBar = nullptr;
  HWND m_HorizontalBar = nullptr;
  HBRUSH m_Background = nullptr;
  HBRUSH m_EditBrush = nullptr;
  COLORREF m_EditText = 0;
  COLORREF m_EditBackground = 0;
  HBRUSH m_ComboBrush = nullptr;
  COLORREF m_ComboText = 0;
  COLORREF m_ComboBackground = 0;
  HPEN m_Light = nullptr;
  HPEN m_Shadow = nullptr;
  int m_IdBase = 0;
  std::vector<std::unique_ptr<CProxyListViewItem>> m_Rows;
  int m_OffsetX = 0;
  int m_OffsetY = 0;
  int m_HorizontalRange = 0;
  int m_VerticalRange = 0;
  int m_VisibleWidth = 0;
  int m_VisibleHeight = 0;
  std::unique_ptr<CLayoutBox> m_Outer;
  std::unique_ptr<CLayoutBox> m_Grid;
  CLayoutItem* m_ClientItem = nullptr;
  CLayoutItem* m_VerticalItem = nullptr;
  CLayoutItem* m_HorizontalItem = nullptr;
  std::array<CLayoutBox*, CProxyListViewItem::kColumnCount> m_Columns{};
  CProxyDataBase* m_Proxies = nullptr;
  int m_NeededWidth = 0;
  int m_NeededHeight = 0;
};
