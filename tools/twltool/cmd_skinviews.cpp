// twltool skinviews: the skinned list and tree views in an aux window of
// the built-in skin: a report list whose row 1 is drawn as the current
// one, a list-mode list of names and a tree; writes the window's picture
// and prints what it shows as a reviewer's snapshot text does.
#include <cstdio>
#include <string>

#include "UserInterfaceCommand.h"
#include "ControlStage.h"
#include "app/hooks/SnapshotTexts.h"
#include "app/ui/UserInterface.h"
#include "display/auxwindow/AuxWindow.h"
#include "display/skinviews/SkinListView.h"
#include "display/skinviews/SkinTreeView.h"
#include "driver/Command.h"
#include "foundation/runtime/Error.h"
#include "twlwin/testing_gdi.h"
#include "twlwin/testing_user.h"

namespace {

// Fills two list views and a tree with fixed sample entries inside one aux window, paints it,
// saves it as PNG and prints the text from DescribeWindow. ViewsWindow receives the notifications
// of its child views and recolours one row of the report list; the ids tell it which child is
// speaking. The stage must be started before the window is made, and the views need the window's
// handle as their parent. Teardown runs the other way, children first.
constexpr UINT kReportId = 1;
constexpr UINT kNamesId = 2;
constexpr UINT kTreeId = 3;
// The skin colour of the current row's text ("ListHighlightedText").
constexpr int kCurrentRowColor = 16;

// Draws row 1 of the report list as the current entry, as the playlist
// window does.
class ViewsWindow : public CAuxWindow {
 public:
  explicit ViewsWindow(CUserInterface& ui) : CAuxWindow(ui.WindowHost()), m_UserInterface(ui) {}
  LRESULT OnNotify(WPARAM id, NMHDR* header) override {
    if (id != kReportId || header->code != NM_CUSTOMDRAW) return CAuxWindow::OnNotify(id, header);
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
    // The list sends the per-row stage only if this first stage answers with CDRF_NOTIFYITEMDRAW;
    // without it the test below would never match.
    if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    // For a list view dwItemSpec is the 0-based row, so 1 is the second row, "Nocturne". The
    // colour is set before the row is drawn, and the default answer lets the list draw it with
    // that colour.
    if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT && draw->nmcd.dwItemSpec == 1)
      draw->clrText = m_UserInterface.Display().GetDDSkin().GetColorSet().GetSourceColor(kCurrentRowColor);
    return CDRF_DODEFAULT;
  }

 private:
  CUserInterface& m_UserInterface;
};

void AddColumn(HWND list, int index, const char* text, int width) {
  LVCOLUMNA column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  // The structure also serves for reading text back, so its pointer is not const; an insert only
  // reads from it.
  column.pszText = const_cast<char*>(text);
  column.cx = width;
  SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
}

void AddRow(HWND list, int row, const char* name, const char* length) {
  LVITEMA item{};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.pszText = const_cast<char*>(name);
  SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
  // Null stands for a row with a name only, as in the list-mode view.
  if (!length) return;
  // LVM_INSERTITEM can set only the item itself, so the text of column 1 needs a second message.
  item.iSubItem = 1;
  item.pszText = const_cast<char*>(length);
  SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// Returns the new item's handle, which the caller passes as the parent of the next level. TVI_LAST
// keeps siblings in the order of the calls, so "Classical" stands above "Jazz".
HTREEITEM AddTreeItem(HWND tree, HTREEITEM parent, const char* text) {
  TVINSERTSTRUCTA insert{};
  insert.hParent = parent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT;
  insert.item.pszText = const_cast<char*>(text);
  return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

int RunSkinViews(CUserInterface& ui, const std::string& png) {
  // Declared first and so destroyed last, after the window and the views that were made on it.
  tool::ControlStage stage(ui);
  std::string problem;
  if (!stage.Start(problem)) return tool::Fail("skinviews: " + problem);
  ViewsWindow window(ui);
  window.Create("SkinViews", "Skin views", 40, 40, 480, 320, nullptr, nullptr, false);
  const HWND parent = window.GetWindowHandle();
  CSkinListView report, names;
  CSkinTreeView tree;
  if (!report.Create(ui.WindowHost(), "Report", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, 20, 40, 220,
                     110, parent, kReportId, nullptr) ||
      !names.Create(ui.WindowHost(), "Names", WS_CHILD | WS_VISIBLE | LVS_LIST, 20, 160, 440, 130, parent, kNamesId,
                    nullptr) ||
      !tree.Create(ui.WindowHost(), "Tree", WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT, 250, 40, 210, 110,
                   parent, kTreeId))
    return tool::Fail("skinviews: the views cannot be made");
  // Columns come before rows, because a report list shows its rows only through its columns.
  AddColumn(report.GetWindowHandle(), 0, "Title", 150);
  AddColumn(report.GetWindowHandle(), 1, "Length", 60);
  const char* const titles[4][2] = {{"Overture", "3:12"}, {"Nocturne", "4:05"}, {"Finale", "6:40"}, {"Encore", "2:02"}};
  for (int row = 0; row < 4; ++row) AddRow(report.GetWindowHandle(), row, titles[row][0], titles[row][1]);
  const char* const files[12] = {"a.mp3", "b.mp3", "c.ogg", "d.wav", "e.mp3", "f.ogg",
                                 "g.wav", "h.mp3", "i.ogg", "j.wav", "k.mp3", "l.ogg"};
  for (int row = 0; row < 12; ++row) AddRow(names.GetWindowHandle(), row, files[row], nullptr);
  const HWND treeWindow = tree.GetWindowHandle();
  const HTREEITEM root = AddTreeItem(treeWindow, TVI_ROOT, "Music");
  const HTREEITEM first = AddTreeItem(treeWindow, root, "Classical");
  AddTreeItem(treeWindow, root, "Jazz");
  AddTreeItem(treeWindow, first, "Baroque");
  // Expanding works only on an item that already has children, so both calls follow the inserts.
  // With "Music" and "Classical" open, "Baroque" is visible too.
  SendMessageA(treeWindow, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
  SendMessageA(treeWindow, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(first));
  window.Show(true);
  // Handles the messages that showing the window has queued; the second pump does the same for
  // those left by the paint.
  TwlTestPumpMessages();
  window.Paint(nullptr);
  TwlTestPumpMessages();
  int status = 0;
  if (!TwlTestSaveWindowPng(parent, png.c_str())) status = tool::Fail("skinviews: cannot write '" + png + "'");
  // Printed even when the PNG could not be written; the status keeps the failure.
  std::fputs(DescribeWindow(parent).c_str(), stdout);
  // Destroying a parent window also destroys its child windows, so the views go first, while their
  // handles are still valid.
  tree.Destroy();
  names.Destroy();
  report.Destroy();
  window.Destroy();
  return status;
}

}  // namespace

TOOL_WITH_UI(RunSkinViewsCommand, "skinviews",
             "OUT.png  show the skinned list and tree views in a 480 x 320 aux window of the built-in skin (a report "
             "list of two columns and four rows with row 1 drawn as the current one, a list-mode list of twelve "
             "names, a tree with an open branch), write its picture and print its snapshot text") {
  if (args.size() != 1) return tool::Fail("skinviews needs OUT.png");
  try {
    return RunSkinViews(ui, args[0]);
  } catch (CError* error) {
    const std::string text = std::string(error->GetCaption().c_str()) + ": " + error->GetText().c_str();
    DisposeError(error);
    return tool::Fail("skinviews: " + text);
  }
}
