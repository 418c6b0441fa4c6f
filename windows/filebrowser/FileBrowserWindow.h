// CFileBrowserWindow: the "File Browser", a skinned aux window with the
// folder tree on the left (rooted at "virtual://desktop") and the contents
// of the selected folder on the right, filtered by the chosen file filter.
// What it shows comes from the file-object enumeration system: the
// folders' parts it lacks (contents, subfolders) are listed by every
// provider at once, polled on the window's ticks (which run exactly while
// a listing is pending) and then kept in the folder records, so that a
// folder is listed only once until it is refreshed.
//
// The file list is made of bands, in row order: the way up (".."), the
// loading row, the providers' control items, the folders, the files. Tree
// items hold their folder record, except two placeholders: the "Dummy"
// child (data 0) that gives an unlisted folder its expand button and the
// loading child (data 1).
//
// Threading: the user-interface thread. The records' listeners may be
// called on any thread and only post a message; records, their caches and
// their listener lists are touched under their database's lock.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/FileBrowserNotices.h"
#include "display/auxwindow/AuxWindow.h"
#include "display/skincontrols/SkinText.h"
#include "display/skinviews/SkinListView.h"
#include "display/skinviews/SkinTreeView.h"
#include "display/window/WindowHost.h"
#include "pluginhost/enumeration/FileObjectEnumerationSystem.h"
#include "pluginhost/fileinfo/FileObjectChangeMailbox.h"
#include "pluginhost/fileinfo/FileObjectInfoRecord.h"

class CDDLabel;
class CFileBrowserControlItem;
class CFileFilterDesc;
class CFileFilterSystem;
class CFileObjectEnumerationManager;
class CIconManager;
class CPlayListEntry;
class CPlayerSystem;
class CHelpPages;
class CWindowHost;
struct FileInfoRecord;
struct FolderInfoRecord;
struct FileObjectEntry;

class CFileBrowserWindow : public CAuxWindow, public CFileBrowserNotices, public FolderRefreshTarget {
  TWL_DECLARE_CLASS(CFileBrowserWindow)
 public:
  enum ControlId {
    kTreeId = 31,
    kListId = 32,
    kInfoLabelId = 33,
    kPathLabelId = 34,
    kPathEditId = 35,
    kFilterComboId = 36,
    kAddButton = 50,
    kAddAndPlayButton = 51,
    kRefreshButton = 52,
    kCloseButton = 53,
  };
  // Messages the window posts to itself.
  static constexpr UINT kFirstSelectionMessage = 1124;
  static constexpr UINT kInfoChangedMessage = 1125;
  static constexpr UINT kInfoChangedAlsoMessage = 1126;
  static constexpr UINT kTreeInfoChangedMessage = 1127;
  // Tree item data of the placeholders.
  static constexpr LPARAM kDummyData = 0;
  static constexpr LPARAM kLoadingData = 1;
  static constexpr DWORD kTickInterval = 250;
  // Parts of a folder a listing brings.
  static constexpr DWORD kContents = 1;
  static constexpr DWORD kSubfolders = 2;

  // `host`: whose skin styles the window. `help`: the help its Add menu
  // shows. Neither is owned; both outlive the window. `players`:
  // whose playlist the window adds to and plays from; not owned, it
  // outlives the window. `icons`: the program's icon list, which its
  // rows' icons join. `filters`: the file types its filter box offers.
  // `enumeration`: what lists its folders and makes its objects' menus.
  // Neither is owned; both outlive the window.
  CFileBrowserWindow(CWindowHost& host, CHelpPages& help, CPlayerSystem& players, CIconManager& icons,
                     CFileFilterSystem& filters, CFileObjectEnumerationSystem& enumeration);
  ~CFileBrowserWindow() override;

  // Makes the hidden window with its controls and the tree's root; the
  // first selection follows as a posted message. Throws a CError (the
  // window destroyed) when a control cannot be made.
  void Create(HWND owner);

  // CAuxWindow.
  void Destroy() override;
  void PrepareExit() override;
  // The aux windows' tick: changes and the enumeration system's notices
  // whose message found the queue full.
  void Update() override;
  void ApplySkin() override;
  void ReleaseSkin(int phase) override;
  int GetCursorAt(int x, int y) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT OnNotify(WPARAM id, NMHDR* header) override;
  void OnCommand(UINT notifyCode, UINT id, HWND control) override;
  void OnControlClicked(CDDControl* control) override;
  void OnTick() override;
  void OnMouseMove(int x, int y) override;
  void OnMouseButtonDown(int button, int x, int y) override;
  void OnMouseButtonUp(int button, int x, int y) override;
  void OnCaptureChanged(HWND newCapture) override;
  bool HasControlAt(int x, int y) override;
  // Shown for the first time: the question whether to take the quick
  // introduction.
  void OnShow(bool shown) override;

  // CFileBrowserNotices.
  void FillFilterCombo() override;
  // FolderRefreshTarget: a provider reported that the folder changed.
  void RefreshFolder(const char* url) override;

  // The Refresh button's action.
  void RefreshCurrentFolder();

  // Add and Add + Play: what the path field names goes to the end of the
  // playlist. With a folder in it and the button given, the add menu asks
  // first whether folders stay folders. The running number of the first
  // file added, -1 for none.
  INT AddPathText(CDDControl* button, bool play);
  // Enter (or a double click) on a row of the file list.
  void ActOnRow(int row, bool doubleClick);

  // What a driver or test reads.
  HWND GetTree() const { return m_Tree.GetWindowHandle(); }
  HWND GetList() const { return m_List.GetWindowHandle(); }
  HWND GetFilterCombo() const { return m_FilterCombo; }
  HWND GetPathEdit() const { return m_PathEdit; }
  HTREEITEM GetCurrentFolder() const { return m_CurrentFolder; }
  const std::string& GetInfoText() const { return m_InfoText; }
  bool HasPendingEnumerations() const { return !m_Pending.empty(); }
  bool IsPending(HTREEITEM item) const;
  size_t GetPendingCount() const { return m_Pending.size(); }
  double GetTreeWeight() const { return m_TreeWeight; }
  double GetListWeight() const { return m_ListWeight; }
  // The splitter strip in window coordinates.
  RECT GetSplitterRect() const { return m_SplitterRect; }
  // One line per row: "up", "loading", "item TEXT", "folder TEXT", "file TEXT".
  std::vector<std::string> DescribeRows() const;

 private:
  struct PendingEnumeration;
  // Gathers the changes of the files' (index 0) or the folders' (1)
  // records for the window; one kInfoChangedMessage at a time, wParam the
  // index, wakes it to take them.
  class RecordListener : public FileObjectListener {
   public:
    explicit RecordListener(WPARAM index) : m_Index(index) {}
    void OnFileObjectChanged(FileObjectInfoRecord* record, DWORD changes) override;
    void SetWindow(HWND window) { m_Changes.SetTarget(window, kInfoChangedMessage, m_Index); }
    WPARAM GetIndex() const { return m_Index; }
    FileObjectChangeMailbox& Changes() { return m_Changes; }

   private:
    WPARAM m_Index;
    FileObjectChangeMailbox m_Changes;
  };
  enum Band { kUpBand, kLoadingBand, kItemBand, kFolderBand, kFileBand, kBandCount };

  // Creation.
  void CreateControls();
  void LoadRowIcons();
  void InsertRoot();
  void RunFirstSelection();
  void DestroyControls();

  // The quick introduction's pages and their targets.
  void AddIntroPages();
  void PlaceIntroPages();

  // The path field's and the filter list's brushes, in the skin's colours.
  void CreateBrushes();
  void DeleteBrushes();

  // Layout.
  void ComputeSizes();
  void LayOut();
  void CreateSkinControls();
  int GetWindowFontHeight() const;

  // The tree.
  HTREEITEM InsertTreeFolder(HTREEITEM parent, HTREEITEM after, FolderInfoRecord* folder);
  HTREEITEM InsertPlaceholder(HTREEITEM parent, LPARAM data, HTREEITEM after);
  void GiveChildren(HTREEITEM item);
  void FillChildren(HTREEITEM item);
  void DeleteChildren(HTREEITEM item);
  void RemoveTreeListeners(HTREEITEM item, bool andItem);
  HTREEITEM FindTreeItem(HTREEITEM from, const FolderInfoRecord* folder) const;
  void SetLoadingChild(HTREEITEM item);
  void DeleteLoadingChild(HTREEITEM item);
  void SelectFolder(HTREEITEM item);
  void UpdateTreeItems(HTREEITEM from, const FolderInfoRecord* folder);

  // Adding (the path field, the add menu, rows acted on).
  enum AddMenuId { kAddFolders = 1, kAddFolderContents = 2, kAddMenuHelp = 4 };
  static LRESULT CALLBACK PathFieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam);
  void SubclassPathField();
  std::string GetPathText() const;
  // The add menu's choice above the button; 0 when none was made.
  UINT AskAddMenu(const CDDControl& button);
  INT AddPathItem(const std::string& item, bool integrate, bool& isFolder);
  void AppendFileRow(FileInfoRecord* file);
  void AddUrlOfRow(const char* url);
  void GoUp();
  void OpenFolderRow(const FolderInfoRecord* folder);
  void SelectAndScrollTo(HTREEITEM item);
  void OnListKey(UINT key);
  void ShowContextMenu(int row, POINT point);
  // Dragging rows or a tree folder out as new playlist entries.
  void CreateDropSource();
  void DestroyDropSource();
  void DragRows();
  void DragTreeFolder(HTREEITEM item);
  void DragEntries(const std::vector<std::unique_ptr<CPlayListEntry>>& entries);
  // The row's band, kBandCount outside the list.
  int BandOf(int row) const;
  LPARAM GetRowData(int row) const;

  // The file list.
  FolderInfoRecord* CurrentFolderRecord() const;
  void RefillFileList();
  void ClearRows();
  int BandStart(int band) const;
  void InsertRow(int band, int position, const char* text, int image, LPARAM data);
  void InsertEntryRows(const PendingEnumeration& pending, bool newOnly);
  void InsertFileRows(const std::vector<FileInfoRecord*>& files, const std::vector<int>& positions);
  void SetLoadingRow(bool present);
  // The rows (and for folders the tree items) of the records whose
  // changes the listener gathered.
  void UpdateChangedRows(RecordListener& listener);
  std::vector<CFileFilterDesc*> SelectedFilter(bool& filtering) const;
  std::vector<bool> FilterRecords(const std::vector<FileInfoRecord*>& files) const;
  void FreeFilterEntries();
  void RewritePathField();
  void SetInfoText(const std::string& text);

  // Listings.
  void StartEnumeration(HTREEITEM item, DWORD parts);
  void Poll();
  void FinishEnumeration(PendingEnumeration& pending);
  void PlaceTreeFolders(PendingEnumeration& pending);
  PendingEnumeration* FindPending(HTREEITEM item) const;
  void CancelPending(HTREEITEM item);
  void CancelAllPending();
  void Refresh(HTREEITEM item);

  // The splitter.
  void DragSplitter(int x);
  void EndSplitterDrag();

  CHelpPages& m_Help;
  // The figures of the text drawn with its host's skin.
  const CSkinText m_Text{GetHost().GetDDSkin()};
  CPlayerSystem& m_Players;
  CSkinTreeView m_Tree;
  CSkinListView m_List;
  HWND m_PathEdit = nullptr;
  WNDPROC m_PathFieldProc = nullptr;
  IDropSource* m_DropSource = nullptr;
  HWND m_FilterCombo = nullptr;
  HTREEITEM m_CurrentFolder = nullptr;
  std::string m_InfoText;
  CDDLabel* m_InfoLabel = nullptr;
  // Rows per band.
  int m_BandRows[kBandCount] = {};
  // The shown state of the current folder's files in sorted order, while
  // a listing of it inserts rows: a file's row is the band's start plus
  // the shown files before it. A byte each (not a bit), so that a file put
  // in among tens of thousands moves bytes, not bits one by one.
  std::vector<uint8_t> m_FileShown;
  std::vector<std::unique_ptr<PendingEnumeration>> m_Pending;
  RecordListener m_FileListener{0};
  RecordListener m_FolderListener{1};
  HBRUSH m_Brushes[2] = {};
  CIconManager& m_Icons;
  CFileFilterSystem& m_Filters;
  CFileObjectEnumerationSystem& m_Enumeration;
  int m_UpImage = -1;
  int m_LoadingImage = -1;
  bool m_Detached = false;

  // Layout.
  int m_ButtonWidth = 0;
  int m_ButtonHeight = 0;
  int m_InfoHeight = 1;
  int m_PathLabelWidth = 1;
  int m_PathHeight = 1;
  int m_FilterHeight = 1;
  double m_TreeWeight = 0.5;
  double m_ListWeight = 1.0;
  RECT m_TreeRect{};
  RECT m_ListRect{};
  RECT m_SplitterRect{};
  bool m_SplitterDragging = false;
  int m_GrabOffset = 0;
};
