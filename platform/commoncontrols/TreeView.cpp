// "SysTreeView32": the window side of a tree view over TreeViewModel. It
// turns messages into model changes, asks the parent before an item
// expands (so the parent can fill in its children first) and tells it of
// each change of selection, and paints the visible rows with their expand
// buttons, images and texts.
#include <algorithm>
#include <cstring>
#include <string>

#include "ControlClasses.h"
#include "ControlSupport.h"
#include "DragPress.h"
#include "TreeViewModel.h"

namespace twl::controls {
namespace {

// Both the step to the right for each level of depth and the width of the cell that holds an
// expand button.
constexpr int kIndent = 19;
// Odd, so that the plus and minus signs have a middle pixel: 4 on each side of it.
constexpr int kButtonSize = 9;

// Items are kept as model ids with 0 for none, and turned into handles only at the edge by
// HandleOf and IdOf. The image list and font come from the program and are not freed here.
struct TreeViewState {
  HFONT font = nullptr;
  TreeViewModel model;
  HIMAGELIST images = nullptr;
  COLORREF textColour = CLR_DEFAULT;
  COLORREF bkColour = CLR_DEFAULT;
  // The selected item. Select keeps TVIS_SELECTED on this item in step with it, and insertion and
  // TVM_SETITEMA do not accept that bit from outside.
  int caret = 0;
  // Counts in the model's VisibleRows, so it has to be checked again when items are closed or
  // deleted.
  int top = 0;  // first row on show
  int wheelRest = 0;  // a part of a wheel notch still to come
  bool focused = false;
  // A left press on an item that may start a drag.
  int pressedItem = 0;
  DragPress press;
};

StateMap<TreeViewState>& TreeViewStates() {
  static auto* states = new StateMap<TreeViewState>;
  return *states;
}

LONG TreeStyle(HWND window) { return static_cast<LONG>(GetWindowLongPtrA(window, GWL_STYLE)); }

HTREEITEM HandleOf(int id) { return reinterpret_cast<HTREEITEM>(static_cast<uintptr_t>(id)); }

// Item handles are small ids; the special handles and anything unknown
// are 0.
int IdOf(const TreeViewState& state, HTREEITEM handle) {
  const auto value = reinterpret_cast<uintptr_t>(handle);
  // The range is tested before narrowing to int. Special handles such as TVI_ROOT are tiny
  // negative numbers, huge when unsigned, and would otherwise turn into ids.
  if (value == 0 || value > 0x7FFFFFFF) return 0;
  const int id = static_cast<int>(value);
  // The lookup turns away handles whose item is no longer in the model.
  return state.model.Item(id) ? id : 0;
}

int RowHeight(HWND window, const TreeViewState& state) {
  const int height = LineHeightIn(window, state.font) + 2;
  int imageWidth = 0, imageHeight = 0;
  if (state.images) ImageList_GetIconSize(state.images, &imageWidth, &imageHeight);
  return std::max(height, imageHeight + 1);
}

int RowsPerPage(HWND window, const TreeViewState& state) {
  RECT client{};
  GetClientRect(window, &client);
  // Counts whole rows only, and at least one, so that a window lower than a row can still scroll.
  return std::max(1, static_cast<int>(client.bottom) / RowHeight(window, state));
}

// Where the parts of a row lie, x from the left edge.
struct RowGeometry {
  int buttonLeft;  // the expand button's cell, kIndent wide
  int imageLeft;
  int textLeft;
  int textRight;
};

// Painting, hit testing and item rectangles share these numbers. At depth 1, with the extra indent
// at the root and images 16 wide, the button cell starts at 19, the image at 38 and the text at 38
// + 16 + 3 = 57.
RowGeometry Geometry(HWND window, const TreeViewState& state, const TreeRow& row) {
  // Either style moves the root items right by one cell, which makes room for their buttons;
  // without both, the root's button cell lies left of the window.
  const int rootIndent = (TreeStyle(window) & (TVS_LINESATROOT | TVS_HASBUTTONS)) ? kIndent : 0;
  RowGeometry geometry{};
  geometry.buttonLeft = row.depth * kIndent + rootIndent - kIndent;
  geometry.imageLeft = row.depth * kIndent + rootIndent;
  int imageWidth = 0, imageHeight = 0;
  if (state.images) ImageList_GetIconSize(state.images, &imageWidth, &imageHeight);
  geometry.textLeft = geometry.imageLeft + (state.images ? imageWidth + 3 : 0);
  const TreeItem* item = state.model.Item(row.id);
  // The 4 leaves 2 pixels on each side of the text; PaintTree starts drawing 2 pixels in.
  geometry.textRight = geometry.textLeft + (item ? TextWidthIn(window, state.font, item->text.c_str()) : 0) + 4;
  return geometry;
}

int RowIndexOf(const std::vector<TreeRow>& rows, int id) {
  for (size_t index = 0; index < rows.size(); ++index)
    if (rows[index].id == id) return static_cast<int>(index);
  // Also the answer for an item inside a closed parent, since only shown rows are searched.
  return -1;
}

// Fills the item half of a notification. For id 0 or an unknown one only the mask and handle are
// written, so callers hand in a zeroed structure.
void FillItem(const TreeViewState& state, int id, UINT mask, TVITEMA& out) {
  out.mask = mask;
  out.hItem = HandleOf(id);
  if (const TreeItem* item = state.model.Item(id)) {
    out.state = item->state;
    out.lParam = item->lParam;
    out.iImage = item->image;
    out.iSelectedImage = item->selectedImage;
  }
}

// Scrolls as little as possible and does not open closed parents. With 5 rows to a page and top at
// 0, row 7 moves top to 3, showing rows 3 to 7. Repainting is left to the caller.
void EnsureVisible(HWND window, TreeViewState& state, int id) {
  const int index = RowIndexOf(state.model.VisibleRows(), id);
  if (index < 0) return;
  const int perPage = RowsPerPage(window, state);
  if (index < state.top)
    state.top = index;
  else if (index >= state.top + perPage)
    state.top = index - perPage + 1;
}

// Moves the rows on show by `rows`, as far as the rows below fill the page.
void ScrollBy(HWND window, TreeViewState& state, int rows) {
  const int count = static_cast<int>(state.model.VisibleRows().size());
  // With 20 rows and 5 to a page top stays within 0 to 15; with fewer rows than a page it stays 0.
  const int top = std::clamp(state.top + rows, 0, std::max(0, count - RowsPerPage(window, state)));
  if (top == state.top) return;
  state.top = top;
  InvalidateRect(window, nullptr, TRUE);
}

// Scrolls the item to the top row, as far as the rows below it fill the
// page; false for an item that is not shown (inside a closed parent).
bool ScrollToTop(HWND window, TreeViewState& state, int id) {
  const std::vector<TreeRow> rows = state.model.VisibleRows();
  const int index = RowIndexOf(rows, id);
  if (index < 0) return false;
  // An item close to the end cannot reach the top row: with 20 rows and 5 to a page, row 18 leaves
  // top at 15.
  const int lastTop = std::max(0, static_cast<int>(rows.size()) - RowsPerPage(window, state));
  state.top = std::min(index, lastTop);
  InvalidateRect(window, nullptr, TRUE);
  return true;
}

// Selects an item (0: none) with TVN_SELCHANGING, which the parent may
// refuse, and one TVN_SELCHANGED when the selection changed.
bool Select(HWND window, TreeViewState& state, int id, UINT action) {
  // Choosing the selected item again counts as success and sends no notices.
  if (id == state.caret) return true;
  NMTREEVIEWA info{};
  info.action = action;
  // Taken before anything changes, so itemOld still shows the old item as selected in both
  // notices.
  FillItem(state, state.caret, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM, info.itemOld);
  FillItem(state, id, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM, info.itemNew);
  if (SendNotify(window, &info.hdr, TVN_SELCHANGINGA)) return false;
  if (id != 0 && !state.model.Item(id)) return false;  // the parent deleted it meanwhile
  // Looked up only now, since the parent's handler may have changed the tree during the notice.
  if (TreeItem* old = state.model.Item(state.caret)) old->state &= ~TVIS_SELECTED;
  // The caret moves before TVN_SELCHANGED goes out, so a parent that asks for TVGN_CARET in its
  // handler gets the new item.
  state.caret = id;
  if (TreeItem* now = state.model.Item(id)) now->state |= TVIS_SELECTED;
  EnsureVisible(window, state, id);
  InvalidateRect(window, nullptr, TRUE);
  // Filled again because the item's state now includes TVIS_SELECTED.
  FillItem(state, state.caret, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM, info.itemNew);
  SendNotify(window, &info.hdr, TVN_SELCHANGEDA);
  return true;
}

// Expands or collapses with TVN_ITEMEXPANDING first (the parent may add
// the children then, or refuse) and TVN_ITEMEXPANDED after.
bool Expand(HWND window, TreeViewState& state, int id, UINT code) {
  TreeItem* item = state.model.Item(id);
  if (!item) return false;
  const bool expanded = (item->state & TVIS_EXPANDED) != 0;
  // TVE_TOGGLE (3) is TVE_COLLAPSE (1) and TVE_EXPAND (2) together, so it serves as the mask too.
  // Toggle picks the opposite of the present state, and other bits of `code` are dropped.
  const UINT action = (code & TVE_TOGGLE) == TVE_TOGGLE ? (expanded ? TVE_COLLAPSE : TVE_EXPAND) : (code & TVE_TOGGLE);
  if (action != TVE_EXPAND && action != TVE_COLLAPSE) return false;
  // An item already in the wanted state sends no notices.
  if ((action == TVE_EXPAND) == expanded) return false;
  NMTREEVIEWA info{};
  info.action = action;
  FillItem(state, id, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM, info.itemNew);
  if (SendNotify(window, &info.hdr, TVN_ITEMEXPANDINGA)) return false;
  // The parent may insert or delete items while it handles the notice, so the pointer from before
  // must not be used.
  item = state.model.Item(id);
  if (!item) return false;
  if (action == TVE_EXPAND) {
    item->state |= TVIS_EXPANDED;
  } else {
    // Closed before Select runs, so the scrolling there counts the rows as they will be shown.
    item->state &= ~TVIS_EXPANDED;
    // The caret does not stay hidden inside a collapsed item.
    if (state.model.IsAncestor(id, state.caret)) Select(window, state, id, TVC_UNKNOWN);
  }
  const int rows = static_cast<int>(state.model.VisibleRows().size());
  // Closing an item can leave top beyond the last row: with top at 12 and 4 rows left it becomes
  // 3.
  state.top = std::clamp(state.top, 0, std::max(0, rows - 1));
  InvalidateRect(window, nullptr, TRUE);
  FillItem(state, id, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM, info.itemNew);
  SendNotify(window, &info.hdr, TVN_ITEMEXPANDEDA);
  return true;
}

// Tells the root (0) from an unknown handle (-1), which IdOf would both report as 0. The model
// keeps the root items as the children of id 0.
int Parent(HTREEITEM handle, const TreeViewState& state) {
  if (handle == TVI_ROOT || handle == nullptr) return 0;
  const int id = IdOf(state, handle);
  return id ? id : -1;
}

HTREEITEM InsertItem(HWND window, TreeViewState& state, const TVINSERTSTRUCTA* insert) {
  if (!insert) return nullptr;
  const int parent = Parent(insert->hParent, state);
  if (parent < 0) return nullptr;
  int after = TreeViewModel::kLast;
  if (insert->hInsertAfter == TVI_FIRST)
    after = TreeViewModel::kFirst;
  else if (insert->hInsertAfter == TVI_SORT)
    after = TreeViewModel::kSorted;
  else if (insert->hInsertAfter != TVI_LAST && insert->hInsertAfter != nullptr)
    after = IdOf(state, insert->hInsertAfter);
  // IdOf gave 0 for a sibling that does not exist. This relies on the model's kFirst, kLast and
  // kSorted not being 0.
  if (after == 0) return nullptr;
  const TVITEMA& source = insert->item;
  TreeItem item;
  if ((source.mask & TVIF_TEXT) && source.pszText) item.text = source.pszText;
  if (source.mask & TVIF_IMAGE) item.image = source.iImage;
  if (source.mask & TVIF_SELECTEDIMAGE) item.selectedImage = source.iSelectedImage;
  if (source.mask & TVIF_PARAM) item.lParam = source.lParam;
  // Only the expanded bit is taken over; a selected bit set here would disagree with the caret.
  if (source.mask & TVIF_STATE) item.state = source.state & source.stateMask & TVIS_EXPANDED;
  // Lets an item count as having children before any are inserted, so that the parent can add them
  // on TVN_ITEMEXPANDING.
  if (source.mask & TVIF_CHILDREN) item.hasChildrenFlag = source.cChildren != 0;
  const int id = state.model.Insert(parent, after, std::move(item));
  if (id) InvalidateRect(window, nullptr, TRUE);
  return id ? HandleOf(id) : nullptr;
}

bool DeleteItem(HWND window, TreeViewState& state, HTREEITEM handle) {
  if (handle == TVI_ROOT || handle == nullptr) {
    state.model.DeleteAll();
    state.caret = 0;
    state.top = 0;
  } else {
    const int id = IdOf(state, handle);
    if (!id) return false;
    // Has to be asked before the deletion, while the caret's chain of parents still exists.
    const bool caretGoes = id == state.caret || state.model.IsAncestor(id, state.caret);
    state.model.Delete(id);
    // The selection is dropped directly, without the notices that Select sends.
    if (caretGoes) state.caret = 0;
    const int rows = static_cast<int>(state.model.VisibleRows().size());
    state.top = std::clamp(state.top, 0, std::max(0, rows - 1));
  }
  InvalidateRect(window, nullptr, TRUE);
  return true;
}

// Answers an id, with 0 for no such item, which HandleOf turns into a null handle.
int NextItem(HWND window, const TreeViewState& state, UINT code, HTREEITEM handle) {
  const int id = IdOf(state, handle);
  switch (code) {
    case TVGN_ROOT: return state.model.Children(0).empty() ? 0 : state.model.Children(0).front();
    case TVGN_CARET: return state.caret;
    case TVGN_FIRSTVISIBLE: {
      const std::vector<TreeRow> rows = state.model.VisibleRows();
      return state.top < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(state.top)].id : 0;
    }
    case TVGN_NEXT: return state.model.NextSibling(id);
    case TVGN_PREVIOUS: return state.model.PreviousSibling(id);
    case TVGN_PARENT: {
      const TreeItem* item = state.model.Item(id);
      return item ? item->parent : 0;
    }
    case TVGN_CHILD: {
      const std::vector<int>& children = state.model.Children(id);
      // Children(0) is the list of root items, so without the test of `id` an unknown handle would
      // answer the first root item.
      return id && !children.empty() ? children.front() : 0;
    }
    case TVGN_NEXTVISIBLE: {
      const std::vector<TreeRow> rows = state.model.VisibleRows();
      const int index = RowIndexOf(rows, id);
      // An item that is not shown has index -1 and would otherwise answer the first row.
      return index >= 0 && index + 1 < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(index) + 1].id : 0;
    }
    default: (void)window; return 0;
  }
}

BOOL GetItem(const TreeViewState& state, TVITEMA* out) {
  if (!out) return FALSE;
  const TreeItem* item = state.model.Item(IdOf(state, out->hItem));
  if (!item) return FALSE;
  if (out->mask & TVIF_TEXT) CopyText(item->text, out->pszText, out->cchTextMax);
  if (out->mask & TVIF_IMAGE) out->iImage = item->image;
  if (out->mask & TVIF_SELECTEDIMAGE) out->iSelectedImage = item->selectedImage;
  if (out->mask & TVIF_PARAM) out->lParam = item->lParam;
  if (out->mask & TVIF_STATE) out->state = item->state & out->stateMask;
  // The flag counts as much as real children, so an item whose children come later already reports
  // 1.
  if (out->mask & TVIF_CHILDREN) out->cChildren = (!item->children.empty() || item->hasChildrenFlag) ? 1 : 0;
  return TRUE;
}

BOOL SetItem(HWND window, TreeViewState& state, const TVITEMA* in) {
  if (!in) return FALSE;
  const int id = IdOf(state, in->hItem);
  TreeItem* item = state.model.Item(id);
  if (!item) return FALSE;
  if ((in->mask & TVIF_TEXT) && in->pszText) item->text = in->pszText;
  if (in->mask & TVIF_IMAGE) item->image = in->iImage;
  if (in->mask & TVIF_SELECTEDIMAGE) item->selectedImage = in->iSelectedImage;
  if (in->mask & TVIF_PARAM) item->lParam = in->lParam;
  if (in->mask & TVIF_CHILDREN) item->hasChildrenFlag = in->cChildren != 0;
  // Setting the expanded state directly sends no notices, as a program
  // that fills the tree itself expects.
  if (in->mask & TVIF_STATE) {
    const UINT mask = in->stateMask & TVIS_EXPANDED;
    // Replaces only the bits in the mask. If stateMask lacks TVIS_EXPANDED the mask is 0 and the
    // state stays as it was.
    item->state = (item->state & ~mask) | (in->state & mask);
  }
  InvalidateRect(window, nullptr, TRUE);
  return TRUE;
}

// The row and part under a point of the client area.
int HitTest(HWND window, const TreeViewState& state, POINT at, UINT* flags) {
  *flags = TVHT_NOWHERE;
  // Division rounds towards zero, so a point just above the window, -5 / 17 = 0, would otherwise
  // hit the top row.
  if (at.y < 0) return 0;
  const std::vector<TreeRow> rows = state.model.VisibleRows();
  // With rows 17 high and top at 3, y 40 lies in the third row on show: 3 + 2 = 5.
  const size_t index = static_cast<size_t>(state.top + at.y / RowHeight(window, state));
  if (index >= rows.size()) return 0;
  const RowGeometry geometry = Geometry(window, state, rows[index]);
  // The button's cell lies inside the indent, so it is tested first; where no button is shown the
  // same place counts as indent.
  if (at.x >= geometry.buttonLeft && at.x < geometry.buttonLeft + kIndent && state.model.HasButton(rows[index].id) &&
      (TreeStyle(window) & TVS_HASBUTTONS))
    *flags = TVHT_ONITEMBUTTON;
  else if (at.x < geometry.imageLeft)
    *flags = TVHT_ONITEMINDENT;
  else if (at.x < geometry.textLeft)
    *flags = TVHT_ONITEMICON;
  else if (at.x < geometry.textRight)
    *flags = TVHT_ONITEMLABEL;
  else
    *flags = TVHT_ONITEMRIGHT;
  // The item is answered for the whole width of its row, even right of the text, so callers look
  // at the flags to tell the parts apart.
  return rows[index].id;
}

BOOL ItemRect(HWND window, const TreeViewState& state, bool textOnly, RECT* rect) {
  if (!rect) return FALSE;
  HTREEITEM handle = nullptr;
  // TVM_GETITEMRECT passes the item's handle in the memory of the rectangle that gets the answer,
  // so it is copied out before the rectangle is written.
  std::memcpy(&handle, rect, sizeof handle);
  const std::vector<TreeRow> rows = state.model.VisibleRows();
  const int index = RowIndexOf(rows, IdOf(state, handle));
  if (index < 0) return FALSE;
  const int height = RowHeight(window, state);
  // Negative for a row above the first on show, and beyond the client area for one below it; both
  // still count as success.
  const int y = (index - state.top) * height;
  RECT client{};
  GetClientRect(window, &client);
  if (!textOnly) {
    *rect = RECT{0, y, client.right, y + height};
    return TRUE;
  }
  const RowGeometry geometry = Geometry(window, state, rows[static_cast<size_t>(index)]);
  *rect = RECT{geometry.textLeft, y, geometry.textRight, y + height};
  return TRUE;
}

void PaintButton(HDC dc, int left, int top, int height, bool expanded, COLORREF colour) {
  // Centres the box in its cell: (19 - 9) / 2 puts it 5 pixels in.
  const int x = left + (kIndent - kButtonSize) / 2;
  const int y = top + (height - kButtonSize) / 2;
  Frame(dc, RECT{x, y, x + kButtonSize, y + kButtonSize}, RGB(128, 128, 128));
  FillColour(dc, RECT{x + 2, y + kButtonSize / 2, x + kButtonSize - 2, y + kButtonSize / 2 + 1}, colour);
  // The upright stroke turns the minus into a plus while the item is closed.
  if (!expanded) FillColour(dc, RECT{x + kButtonSize / 2, y + 2, x + kButtonSize / 2 + 1, y + kButtonSize - 2}, colour);
}

void PaintTree(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  if (!dc) return;
  auto state = TreeViewStates().Get(window);
  RECT client{};
  GetClientRect(window, &client);
  HGDIOBJ oldFont = SelectObject(dc, FontOr(state->font));
  const COLORREF text = ColourOr(state->textColour, COLOR_WINDOWTEXT);
  // Covers the whole client area, since WM_ERASEBKGND leaves it as it is.
  FillColour(dc, client, ColourOr(state->bkColour, COLOR_WINDOW));
  SetBkMode(dc, TRANSPARENT);
  const int height = RowHeight(window, *state);
  const std::vector<TreeRow> rows = state->model.VisibleRows();
  // Without focus the selection is hidden unless the style asks to keep it; the selected item's
  // own image shows either way.
  const bool showSelection = state->focused || (TreeStyle(window) & TVS_SHOWSELALWAYS);
  for (size_t index = static_cast<size_t>(state->top); index < rows.size(); ++index) {
    const int y = (static_cast<int>(index) - state->top) * height;
    // Tests the top of the row, so a last row that fits only in part is still painted, though
    // RowsPerPage does not count it.
    if (y >= client.bottom) break;
    const TreeItem* item = state->model.Item(rows[index].id);
    const RowGeometry geometry = Geometry(window, *state, rows[index]);
    if ((TreeStyle(window) & TVS_HASBUTTONS) && state->model.HasButton(rows[index].id))
      PaintButton(dc, geometry.buttonLeft, y, height, (item->state & TVIS_EXPANDED) != 0, text);
    const bool selected = rows[index].id == state->caret;
    if (state->images) {
      int imageWidth = 0, imageHeight = 0;
      ImageList_GetIconSize(state->images, &imageWidth, &imageHeight);
      ImageList_Draw(state->images, selected ? item->selectedImage : item->image, dc, geometry.imageLeft,
                     y + (height - imageHeight) / 2, ILD_TRANSPARENT);
    }
    RECT label{geometry.textLeft, y, geometry.textRight, y + height};
    COLORREF labelText = text;
    if (selected && showSelection) {
      // The bar spans the label only, from textLeft to textRight. Without focus it has a quieter
      // colour and the text keeps its normal one.
      FillColour(dc, label, state->focused ? GetSysColor(COLOR_HIGHLIGHT)
                                           : InactiveSelectionColour(ColourOr(state->bkColour, COLOR_WINDOW), text));
      if (state->focused) labelText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    }
    SetTextColor(dc, labelText);
    RECT textArea{label.left + 2, label.top, label.right, label.bottom};
    DrawTextA(dc, item->text.c_str(), -1, &textArea, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  SelectObject(dc, oldFont);
  EndPaint(window, &ps);
  PaintBorder(window);
}

void TreeKeyDown(HWND window, TreeViewState& state, WPARAM key) {
  const std::vector<TreeRow> rows = state.model.VisibleRows();
  if (rows.empty()) return;
  // -1 when nothing is selected, so VK_DOWN then goes to row 0.
  const int index = RowIndexOf(rows, state.caret);
  auto selectRow = [&](int row) {
    // At either end the row stays the same, and Select then returns without sending notices.
    row = std::clamp(row, 0, static_cast<int>(rows.size()) - 1);
    Select(window, state, rows[static_cast<size_t>(row)].id, TVC_BYKEYBOARD);
  };
  const TreeItem* caret = state.model.Item(state.caret);
  switch (key) {
    case VK_DOWN: selectRow(index + 1); break;
    case VK_UP: selectRow(index < 0 ? 0 : index - 1); break;
    case VK_HOME: selectRow(0); break;
    case VK_END: selectRow(static_cast<int>(rows.size()) - 1); break;
    case VK_RIGHT:
      if (!caret) break;
      // The first press opens a closed item that has a button; the next one goes to its first
      // child.
      if (!(caret->state & TVIS_EXPANDED) && state.model.HasButton(state.caret))
        Expand(window, state, state.caret, TVE_EXPAND);
      else if (!caret->children.empty())
        Select(window, state, caret->children.front(), TVC_BYKEYBOARD);
      break;
    case VK_LEFT:
      if (!caret) break;
      // The reverse of VK_RIGHT: an open item closes first, and a closed one passes the selection
      // to its parent. Root items have parent 0 and stay.
      if (caret->state & TVIS_EXPANDED)
        Expand(window, state, state.caret, TVE_COLLAPSE);
      else if (caret->parent)
        Select(window, state, caret->parent, TVC_BYKEYBOARD);
      break;
    default: break;
  }
}

POINT PointFrom(LPARAM lParam) {
  // Mouse coordinates are signed 16 bit values: a low word of 0xFFFB is -5, not 65531.
  return POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
}

LRESULT HandleTree(HWND window, TreeViewState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case TVM_INSERTITEMA:
      return reinterpret_cast<LRESULT>(InsertItem(window, state, reinterpret_cast<const TVINSERTSTRUCTA*>(lParam)));
    case TVM_DELETEITEM: return DeleteItem(window, state, reinterpret_cast<HTREEITEM>(lParam));
    case TVM_EXPAND:
      return Expand(window, state, IdOf(state, reinterpret_cast<HTREEITEM>(lParam)), static_cast<UINT>(wParam));
    case TVM_GETITEMRECT: return ItemRect(window, state, wParam != 0, reinterpret_cast<RECT*>(lParam));
    case TVM_GETCOUNT: return state.model.Count();
    case TVM_GETINDENT: return kIndent;
    case TVM_GETIMAGELIST: return reinterpret_cast<LRESULT>(state.images);
    case TVM_SETIMAGELIST: {
      HIMAGELIST previous = state.images;
      state.images = reinterpret_cast<HIMAGELIST>(lParam);
      InvalidateRect(window, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(previous);
    }
    case TVM_GETNEXTITEM:
      return reinterpret_cast<LRESULT>(
          HandleOf(NextItem(window, state, static_cast<UINT>(wParam), reinterpret_cast<HTREEITEM>(lParam))));
    case TVM_SELECTITEM: {
      const auto handle = reinterpret_cast<HTREEITEM>(lParam);
      const int id = IdOf(state, handle);
      // A null handle goes on and clears the selection below, but a handle that names no item is
      // refused.
      if (handle && !id) return FALSE;
      // Only scrolls, leaving the selection alone; a null handle fails here.
      if (wParam == TVGN_FIRSTVISIBLE) return id && ScrollToTop(window, state, id);
      if (wParam != TVGN_CARET) return FALSE;
      return Select(window, state, id, TVC_UNKNOWN);
    }
    case TVM_GETITEMA: return GetItem(state, reinterpret_cast<TVITEMA*>(lParam));
    case TVM_SETITEMA: return SetItem(window, state, reinterpret_cast<const TVITEMA*>(lParam));
    case TVM_HITTEST: {
      auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
      if (!info) return 0;
      info->hItem = HandleOf(HitTest(window, state, info->pt, &info->flags));
      return reinterpret_cast<LRESULT>(info->hItem);
    }
    case TVM_ENSUREVISIBLE:
      EnsureVisible(window, state, IdOf(state, reinterpret_cast<HTREEITEM>(lParam)));
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    case TVM_SETBKCOLOR:
    case TVM_SETTEXTCOLOR: {
      // Both messages store a colour and answer the one before, so they differ only in the field.
      // CLR_DEFAULT, the starting value, can come back as the previous colour.
      COLORREF& slot = message == TVM_SETBKCOLOR ? state.bkColour : state.textColour;
      const COLORREF previous = slot;
      slot = static_cast<COLORREF>(lParam);
      InvalidateRect(window, nullptr, TRUE);
      return static_cast<LRESULT>(previous);
    }
    case TVM_GETBKCOLOR: return static_cast<LRESULT>(state.bkColour);
    case TVM_GETTEXTCOLOR: return static_cast<LRESULT>(state.textColour);
    case TVM_SORTCHILDRENCB: {
      const auto* sort = reinterpret_cast<const TVSORTCB*>(lParam);
      if (!sort || !sort->lpfnCompare) return FALSE;
      // A null handle or TVI_ROOT gives 0, which sorts the root items.
      const int parent = Parent(sort->hParent, state);
      if (parent < 0) return FALSE;
      const bool sorted = state.model.SortChildren(parent, [sort](const TreeItem& a, const TreeItem& b) {
        // The program's function sees the items' lParam values, not their handles. Its answer,
        // negative when the first comes before, becomes the yes or no that a sort needs.
        return sort->lpfnCompare(a.lParam, b.lParam, sort->lParam) < 0;
      });
      InvalidateRect(window, nullptr, TRUE);
      return sorted;
    }
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

LRESULT CALLBACK TreeViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: PaintTree(window); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
      TreeViewStates().Get(window)->font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(TreeViewStates().Get(window)->font);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TreeViewStates().Get(window)->focused = message == WM_SETFOCUS;
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // Sends WM_SETFOCUS to this procedure before it returns, so the selection made below is
      // painted as focused.
      SetFocus(window);
      auto state = TreeViewStates().Get(window);
      UINT flags = 0;
      const POINT at = PointFrom(lParam);
      const int id = HitTest(window, *state, at, &flags);
      // Forgets the last press, so a press on a button, beside the label or a double click cannot
      // start a drag.
      state->pressedItem = 0;
      // Comes before the double click test, so the second of two quick clicks on a button toggles
      // again, as a single click would.
      if (flags & TVHT_ONITEMBUTTON) {
        Expand(window, *state, id, TVE_TOGGLE);
      } else if (id && message == WM_LBUTTONDBLCLK) {
        Expand(window, *state, id, TVE_TOGGLE);
      } else if (id && (flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL))) {
        Select(window, *state, id, TVC_BYMOUSE);
        state->pressedItem = id;
        state->press.Press(at);
      }
      return 0;
    }
    case WM_MOUSEMOVE: {
      auto state = TreeViewStates().Get(window);
      // The test for MK_LBUTTON covers a button released where this window did not hear of it,
      // when pressedItem is still set.
      if (!state->pressedItem || !(wParam & MK_LBUTTON) || !state->press.BeginsDragAt(PointFrom(lParam))) return 0;
      if (TreeStyle(window) & TVS_DISABLEDRAGDROP) return 0;
      NMTREEVIEWA info{};
      info.action = TVC_BYMOUSE;
      FillItem(*state, state->pressedItem, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM, info.itemNew);
      // The parent gets the point where the button went down, not where the mouse is now.
      info.ptDrag = state->press.at;
      SendNotify(window, &info.hdr, TVN_BEGINDRAGA);
      return 0;
    }
    case WM_LBUTTONUP: {
      auto state = TreeViewStates().Get(window);
      state->pressedItem = 0;
      NMHDR header{};
      SendNotify(window, &header, NM_CLICK);
      return 0;
    }
    case WM_RBUTTONUP: {
      NMHDR header{};
      SendNotify(window, &header, NM_RCLICK);
      return 0;
    }
    case WM_KEYDOWN: TreeKeyDown(window, *TreeViewStates().Get(window), wParam); return 0;
    case WM_MOUSEWHEEL: {
      auto state = TreeViewStates().Get(window);
      // wheelRest carries what is left of a notch to the next message, so small wheel steps add
      // up.
      ScrollBy(window, *state, WheelRows(wParam, state->wheelRest));
      return 0;
    }
    case WM_NCDESTROY: TreeViewStates().Drop(window); return DefWindowProcA(window, message, wParam, lParam);
    default: break;
  }
  // The tree's own messages, a block of 0x100 numbers from TV_FIRST, go to HandleTree, which
  // passes those it does not know to DefWindowProcA.
  if (message >= TV_FIRST && message < TV_FIRST + 0x100)
    return HandleTree(window, *TreeViewStates().Get(window), message, wParam, lParam);
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

WNDPROC TreeViewWindowProc() { return TreeViewProc; }

}  // namespace twl::controls
