// CPlayListWindow: the "PlayList Manager", a skinned aux window that shows
// the player system's playlist as a report list, one row per entry in
// depth-first order (a folder's contents below its row, indented one level
// deeper), with a find field and a column of buttons. It never changes the
// playlist itself: every edit goes to the player system, and the rows
// follow what the player system reports back through the user interface.
//
// A row's item data is its entry; an entry's entry number is its row. The
// rows that show a file's information are found through an index from the
// information record to the entries, so a title arriving for one file
// touches only its own rows.
//
// Threading: the user-interface thread. The information listener is told
// on whatever thread changes a record and only gathers the change; one
// message tells the window to take all that gathered.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/ui/PlayListWindowNotices.h"
#include "display/auxwindow/AuxWindow.h"
#include "display/layout/LayoutBox.h"
#include "display/lineanim/LineAnimationWindow.h"
#include "display/skincontrols/SkinText.h"
#include "display/skinviews/SkinListView.h"
#include "display/window/WindowHost.h"
#include "pluginhost/fileinfo/FileObjectChangeMailbox.h"
#include "pluginhost/fileinfo/FileObjectInfoRecord.h"

class CPlayListWindowDropTarget;
class CPlayListEntry;
struct PlayListEntriesBlock;
class CPlayListFileEntry;
class CPlayListFolderEntry;
class CPlayListEntryHolder;
class CPlayerSystem;
class CSystem;
class CMainWindowSet;
class CWindowHost;

class CPlayListWindow : public CAuxWindow, public CPlayListWindowNotices {
  TWL_DECLARE_CLASS(CPlayListWindow)
 public:
  enum ControlId {
    kListId = 10,
    kFindFieldId = 11,
    kFindButton = 12,
    kCurrentButton = 13,
    kBurnButton = 50,
    kAddButton = 100,
    kRemoveButton = 101,
    kRemoveAllButton = 102,
    kIntegrateFolderButton = 103,
    kIntegrateTreeButton = 104,
    kLoadButton = 105,
    kSaveButton = 106,
    kCloseButton = 107,
  };
  enum Column { kFileColumn, kNumberColumn, kTitleColumn, kVolumeColumn, kLengthColumn, kPathColumn, kColumnCount };
  // Posted by the information listener when changes of the records the
  // rows show wait to be taken (at most one at a time).
  static constexpr UINT kInfoChangedMessage = 1124;

  // `host`: whose skin styles the window. `windows`: the main windows,
  // of which its Add button shows the file browser. Neither is owned; both
  // outlive the window.
  // `system`: whose icon list the folder rows use and whose instance
  // number tells its own drags from another instance's. `players`: whose
  // playlist the window shows and edits; not owned, it outlives the window.
  CPlayListWindow(CWindowHost& host, CMainWindowSet& windows, CSystem& system, CPlayerSystem& players);
  ~CPlayListWindow() override;

  // Creates the window hidden, with its rows, owned by `owner`. Throws a
  // CWindowsError when the list or the find field cannot be made.
  void Create(HWND owner);

  // CPlayListWindowNotices.
  void OnPlayListCleared() override;
  void OnPlayListReplaced() override;
  void OnEntriesInserted(CPlayListEntryHolder* holder, INT count, INT index) override;
  void OnEntriesRemoved(CPlayListEntry* const* entries, INT count) override;
  void OnEntryMoved(CPlayListEntry* entry, const CPlayListObserver::Positions& old) override;
  void OnFolderIntegrated(CPlayListFolderEntry* folder, bool wholeTree) override;
  void OnEntryChanged(CPlayListEntry* entry) override;
  void OnCurrentEntryChanged() override;

  // CAuxWindow.
  void Destroy() override;
  void PrepareExit() override;
  void ApplySkin() override;
  void ReleaseSkin(int phase) override;
  void OnShow(bool shown) override;
  // The aux windows' tick: the line animations step.
  void Update() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT OnNotify(WPARAM id, NMHDR* header) override;
  void OnControlClicked(CDDControl* control) override;

  HWND GetList() const { return m_List.GetWindowHandle(); }
  HWND GetFindField() const { return m_FindField; }
  INT GetCurrentRow() const { return m_CurrentRow; }
  // How many rows show the record (the index the listener's messages use).
  size_t CountRowsOf(const FileObjectInfoRecord* record) const;

  // The list as drop target (PlayListDragDrop.cpp), told by its target
  // object; each answers the effect. Points are on the screen.
  DWORD OnDragEnter(IDataObject* data, DWORD allowed);
  DWORD OnDragOver(DWORD keyState, POINT point, DWORD allowed);
  void OnDragLeave();
  DWORD OnDrop(IDataObject* data, DWORD keyState, POINT point, DWORD allowed);
  // The row before which the insertion mark shows, -1 for none.
  INT GetInsertionMarkRow() const { return m_MarkRow; }

 private:
  // Hears the records the rows show and gathers their changes for the
  // window.
  class InfoListener : public FileObjectListener {
   public:
    void SetWindow(HWND window) { m_Changes.SetTarget(window, kInfoChangedMessage); }
    void OnFileObjectChanged(FileObjectInfoRecord* record, DWORD changes) override;
    FileObjectChangeMailbox& Changes() { return m_Changes; }

   private:
    FileObjectChangeMailbox m_Changes;
  };

  struct LayoutSizes {
    SIZE button{1, 1};
    SIZE find{1, 1};
    SIZE current{1, 1};
    int fieldHeight = 1;
  };

  // Creation.
  void CreateList();
  void CreateFindField();
  void InsertColumns();
  void BuildLayout(const LayoutSizes& sizes);
  void ComputeSizes();
  void StartAnimations();
  void DestroyControls();
  void StoreColumnWidths();
  // The quick introduction (PlayListIntro.cpp): its pages at creation,
  // their targets whenever the skin gives the buttons their places.
  void AddIntroPages();
  void SetIntroTargets();

  // Rows (PlayListRows.cpp).
  INT GetRowCount() const;
  CPlayListEntry* GetRowEntry(INT row) const;
  INT GetRowIndent(INT row) const;
  void FillRows();
  void DeleteAllRows();
  // Inserts the entry's row at `row` and its contents' rows after it;
  // answers the number of rows inserted.
  INT InsertRows(CPlayListEntry* entry, INT row, INT indent);
  void InsertRow(CPlayListEntry* entry, INT row, INT indent);
  void DeleteRow(INT row);
  void SetCells(CPlayListEntry* entry, INT row);
  void SetCell(INT row, int column, const std::string& text);
  void RenumberFrom(INT row);
  // The number of folder entries that hold the entry.
  static INT GetRowIndentOfOwner(const CPlayListEntry* entry);
  static bool IsInside(const CPlayListEntry* entry, const CPlayListEntry* folder);
  CPlayListEntry* FileBefore(const CPlayListEntry* entry) const;
  void UpdateRowsOf(FileObjectInfoRecord* record);
  // The rows of every record whose changes were gathered.
  void UpdateChangedRows();
  void Listen(CPlayListEntry* entry);
  void StopListening(CPlayListEntry* entry);
  void StopListeningToAll();
  void UpdateCurrentRow();
  void UpdateButtonStates();
  void RedrawRow(INT row);
  void EnsureVisible(INT row);
  LRESULT OnCustomDraw(NMLVCUSTOMDRAW* draw);

  // Drag and drop (PlayListDragDrop.cpp).
  struct DropPlace {
    CPlayListEntryHolder* holder;
    INT index;
  };
  void CreateDragDrop();
  void DestroyDragDrop();
  void BeginDrag();
  INT GetDropRow(POINT point) const;
  std::vector<DropPlace> GetDropPlaces(INT row) const;
  void ShowInsertionMark(INT row);
  void EraseInsertionMark();
  void DrawInsertionLine(INT y) const;
  void ScrollForDrop(INT row);
  bool InsertCopies(const PlayListEntriesBlock& block, INT position);
  DWORD MoveOrCopy(const PlayListEntriesBlock& block, INT movePosition, INT insertPosition);
  bool InsertFiles(IDataObject* data, INT position);
  bool InsertUrl(IDataObject* data, INT position);
  bool RefuseInsertIntoFolder(INT position);
  void FocusEntryRow(const CPlayListEntry* entry);

  // Commands (PlayListCommands.cpp).
  void OnListKey(UINT key);
  void OnListClick(UINT code, const NMITEMACTIVATE& click);
  void Burn();
  void Remove();
  void RemoveAll();
  void Integrate(bool wholeTree);
  void Load();
  void Save();
  void Find();
  void ShowCurrentEntry();
  void ChangeVolume(INT row, bool up);
  void PlayRow(INT row);
  void SelectAllRows(bool select);
  void SelectRow(INT row);
  std::vector<INT> GetSelectedRows() const;
  static LRESULT CALLBACK FindFieldProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  CSkinListView m_List;
  HWND m_FindField = nullptr;
  WNDPROC m_FindFieldProc = nullptr;
  CMainWindowSet& m_Windows;
  // The figures of the text drawn with its host's skin.
  const CSkinText m_Text{GetHost().GetDDSkin()};
  CPlayerSystem& m_Players;
  std::vector<std::string> m_Texts;  // button texts by button slot
  InfoListener m_Listener;
  CSystem& m_System;
  INT m_FolderImage = 0;
  INT m_CurrentRow = -1;
  bool m_InsertingByDrop = false;
  CPlayListWindowDropTarget* m_DropTarget = nullptr;
  IDropSource* m_DropSource = nullptr;
  bool m_InternalDrag = false;
  // The holder all dragged entries share, null when they do not.
  CPlayListEntryHolder* m_DragHolder = nullptr;
  INT m_MarkRow = -1;
  INT m_MarkY = -1;
  std::string m_LastSearch;
  CPlayListEntry* m_LastFound = nullptr;
  CLineAnimationWindow m_Animations[2];
  std::unique_ptr<CLayoutBox> m_Root;
  // Items of the layout by what they hold (owned by the tree).
  std::unordered_map<int, CLayoutItem*> m_Items;
  CLayoutItem* m_UpperGap = nullptr;
  CLayoutItem* m_LowerGap = nullptr;
  // The entries each record's rows show, one node per row: most records
  // have one row, and a list of their own for each cost a block more.
  std::unordered_multimap<const FileObjectInfoRecord*, CPlayListEntry*> m_RowsOfRecord;
};
