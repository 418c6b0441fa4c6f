// CSkinBrowserWindow: the "Skin Browser", a skinned aux window that lists
// the installed skins (the built-in one, the skin folders and compiled skin
// files of the Skins folder) with name, version and path, shows the
// selected skin's artist, copyright and info, and activates a skin,
// compiles a skin folder into a skin file, refreshes the list or opens the
// skin download page.
//
// The list is re-read whenever the skin is applied (on showing and on
// every skin change), so a new skin in the folder shows up without a
// restart. Each row's item data is its CSkinInfo, owned by the window.
//
// Threading: the user-interface thread; the display lock is taken while
// measuring and while the surface-drawn controls are made.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "display/auxwindow/AuxWindow.h"
#include "display/layout/LayoutBox.h"
#include "display/skincontrols/SkinText.h"
#include "display/skinviews/SkinListView.h"
#include "display/window/WindowHost.h"
#include "skins/info/SkinInfo.h"

class CDDLabel;
class CSystem;
class CFileSystem;
class CSkinLoader;
class CWindowHost;

class CSkinBrowserWindow : public CAuxWindow {
  TWL_DECLARE_CLASS(CSkinBrowserWindow)
 public:
  enum ControlId {
    kListId = 10,
    kArtistNameLabel = 30,
    kCopyrightNameLabel = 31,
    kInfoNameLabel = 32,
    kArtistLabel = 50,
    kCopyrightLabel = 51,
    kInfoLabel = 52,
    kActivateButton = 70,
    kCompileButton = 71,
    kRefreshButton = 72,
    kCloseButton = 73,
    kDownloadButton = 85,
  };
  // Posted to itself: activate the skin chosen last (m_PendingSkin).
  static constexpr UINT kActivateSkinMessage = 1124;

  // `host`: whose skin styles the window. `skins`: the user interface's
  // skin, which it marks and changes. `files`: through which it reads and
  // compiles skins. `system`: whose Skins folder it lists and whose icon
  // list its rows use. None is owned; all outlive the window.
  CSkinBrowserWindow(CWindowHost& host, CSkinLoader& skins, CFileSystem& files, CSystem& system);
  ~CSkinBrowserWindow() override;

  // Makes the hidden window with its list, layout and introduction. Throws
  // a CError (the window destroyed) when the list view cannot be made.
  void Create(HWND owner);

  // Reads the installed skins again, fills the list and marks the current
  // skin (the Refresh button's action).
  void Refresh();

  // CAuxWindow.
  void Destroy() override;
  void ApplySkin() override;
  void ReleaseSkin(int phase) override;
  void OnShow(bool shown) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT OnNotify(WPARAM id, NMHDR* header) override;
  void OnControlClicked(CDDControl* control) override;
  // The name and value labels all lead to the information area's page.
  int MapHelpControlId(int id) override;

  // What a test reads.
  HWND GetList() const { return m_List.GetWindowHandle(); }
  int GetCurrentRow() const { return m_CurrentRow; }
  int GetSelectedRow() const { return m_SelectedRow; }

 private:
  // The layout's items by what they hold (owned by the root box).
  struct LayoutItems {
    CLayoutItem* list = nullptr;
    CLayoutItem* nameLabels[3] = {};
    CLayoutItem* valueLabels[3] = {};
    CLayoutItem* download = nullptr;
    CLayoutItem* buttons[4] = {};
  };

  // Creation.
  void CreateListView();
  void LoadRowIcons();
  void BuildLayout();
  void AddIntroPages();

  // Applying the skin. MeasureLayout answers false when the window had to
  // grow to its new minimum (the growth applied the skin again).
  bool MeasureLayout();
  void CreateSkinControls();
  void PlaceIntroPages();

  // The list (SkinBrowserRows.cpp).
  void ClearList();
  void FillList();
  void MarkCurrentSkin();
  void Select(int row);
  void UpdateValueLabels();
  const CSkinInfo* GetRowInfo(int row) const;
  void OnItemChanged(const NMLISTVIEW& change);
  LRESULT OnCustomDraw(NMLVCUSTOMDRAW* draw) const;

  // Commands.
  void Activate(int row);
  void Compile(int row);
  // The file the folder skin is compiled into; empty when cancelled
  // (SkinBrowserCompile.cpp).
  std::string AskCompileTarget(const std::string& folder);
  void OpenDownloadPage();

  CSkinListView m_List;
  // The path of the skin to activate once the click that chose it is over.
  std::string m_PendingSkin;
  std::vector<std::unique_ptr<CSkinInfo>> m_Skins;
  int m_CurrentRow = -1;
  int m_SelectedRow = -1;
  COLORREF m_CurrentRowColor = 0;
  CSkinLoader& m_SkinLoader;
  CFileSystem& m_Files;
  // The figures of the text drawn with its host's skin.
  const CSkinText m_Text{GetHost().GetDDSkin()};
  CSystem& m_System;
  int m_FolderImage = -1;
  int m_FileImage = -1;
  // Texts fetched once.
  std::string m_Caption;
  std::string m_NameTexts[3];
  std::string m_ButtonTexts[4];
  std::string m_DownloadText;
  CDDLabel* m_ValueLabels[3] = {};
  std::unique_ptr<CLayoutBox> m_Root;
  LayoutItems m_Items;
};
