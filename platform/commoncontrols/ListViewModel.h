// The data of a list view apart from its painting: columns, rows with their
// cell texts, image, lParam and state, and the rules of selection and
// focus. Other views (list mode, icons) and later the tree view's rows build
// on the same model. Plain data; used on the control's thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "twlwin/types.h"

namespace twl::controls {

struct ListColumn {
  std::string text;
  int width = 0;
  int format = 0;
};

struct ListRow {
  // A new row with the item's text.
  explicit ListRow(std::string_view text = {}) { cells.assign(text).push_back('\0'); }
  // The text of a cell, "" for one the row does not have; the view's data
  // ends with a zero byte.
  std::string_view Cell(int column) const;
  // Sets a cell's text; cells up to it that the row lacks are added empty.
  void SetCell(int column, std::string_view text);

  // The cells' texts, [0] the item's, then the sub-items', each ending
  // with a zero byte: a row is one block, where a text of its own for each
  // cell made a long list's rows twice as large. No text holds a zero byte:
  // they all come from C strings.
  std::string cells;
  int image = -1;
  LPARAM lParam = 0;
  UINT state = 0;
  int indent = 0;  // in image widths, report view's first column
};

// One row's state as it was and as it is to become.
struct StateChange {
  int row;
  UINT oldState;
  UINT newState;
};

class ListViewModel {
 public:
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  int InsertColumn(int at, ListColumn column);
  ListColumn* Column(int index);
  // Columns in the order they are shown (indices of creation order); a new
  // column shows at its own index.
  const std::vector<int>& DisplayOrder() const { return order_; }
  // Where a column shows; -1 when it does not exist.
  int OrderOf(int column) const;
  // Moves a column to another place of the display order.
  bool SetOrder(int column, int position);

  int RowCount() const { return static_cast<int>(rows_.size()); }
  // Index -1 or beyond the end appends; `sorted` keeps rows in ascending
  // order of their text (case ignored), new rows after equal ones.
  int InsertRow(int at, ListRow row, bool sorted);
  ListRow* Row(int index);
  const ListRow* Row(int index) const;
  bool DeleteRow(int index);
  void DeleteAll() {
    rows_.clear();
    anchor_ = -1;
  }
  // Sets a cell's text; cells beyond the row's end are added.
  bool SetText(int row, int column, std::string_view text);
  // "" for a row or cell that is not there; the view's data ends with a
  // zero byte.
  std::string_view Text(int row, int column) const;

  // The changes that setting `state` under `mask` on `row` (-1: every
  // row) makes, following the rules: one focused row at most, and one
  // selected row at most when `singleSelection`. Nothing changes yet: the
  // caller asks whoever may veto, then calls Apply for each change.
  std::vector<StateChange> PlanState(int row, UINT state, UINT mask, bool singleSelection) const;
  // The changes that select the rows from `from` to `to` (either order),
  // unselect every other row unless `keepOthers`, and focus `focus`.
  std::vector<StateChange> PlanRange(int from, int to, bool keepOthers, int focus) const;
  void Apply(const StateChange& change);

  // Next row after `start` (-1: from the first) whose state has all of
  // `state`'s bits; -1 when none.
  int NextWithState(int start, UINT state) const;
  int CountWithState(UINT state) const;

  // Where a range selected with Shift starts: the row of the last click
  // that was not a range, kept on its row as rows come and go; the focused
  // row when there is none; -1 when neither is.
  int Anchor() const;
  void SetAnchor(int row) { anchor_ = Row(row) ? row : -1; }

 private:
  // The changes from the rows' states to `wanted`: rows that lose a state
  // first, then those that only gain one, `last` at the very end.
  std::vector<StateChange> ChangesTo(const std::vector<UINT>& wanted, int last) const;

  std::vector<ListColumn> columns_;
  std::vector<int> order_;
  // Each row on its own, so that a row put in among tens of thousands
  // moves pointers, not rows.
  std::vector<std::unique_ptr<ListRow>> rows_;
  int anchor_ = -1;
};

}  // namespace twl::controls
