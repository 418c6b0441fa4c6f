/*
 * Keeps a list's columns and rows and works out selection and focus changes without touching a
 * window. Column insertion updates columns_ and order_ together, so order_ stays a permutation of
 * the column indices; row insertion and deletion shift anchor_ so that it stays on its row. State
 * changes take two steps: PlanState or PlanRange builds the wanted state of the rows, ChangesTo
 * turns it into an ordered list, and Apply writes one entry. Entries name rows by index, so rows
 * must not be inserted or deleted between plan and Apply.
 */
#include "ListViewModel.h"

#include <algorithm>

#include "platform/text/AsciiCase.h"
#include "twlwin/controls.h"

namespace twl::controls {

int ListViewModel::InsertColumn(int at, ListColumn column) {
  if (at < 0 || at > ColumnCount()) at = ColumnCount();
  columns_.insert(columns_.begin() + at, std::move(column));
  // Existing indices are raised before the new one goes in, or it would be raised too. With order
  // {1, 0} and at 1, this gives {2, 0}, and the insertion below makes it {2, 1, 0}.
  for (int& index : order_)
    if (index >= at) ++index;
  order_.insert(order_.begin() + std::min<ptrdiff_t>(at, static_cast<ptrdiff_t>(order_.size())), at);
  return at;
}

int ListViewModel::OrderOf(int column) const {
  auto found = std::find(order_.begin(), order_.end(), column);
  return found == order_.end() ? -1 : static_cast<int>(found - order_.begin());
}

bool ListViewModel::SetOrder(int column, int position) {
  const int from = OrderOf(column);
  if (from < 0 || position < 0 || position >= ColumnCount()) return false;
  order_.erase(order_.begin() + from);
  // The position counts in the list without the column: moving column 0 of {0, 1, 2} to 2 leaves
  // {1, 2}, then gives {1, 2, 0}.
  order_.insert(order_.begin() + position, column);
  return true;
}

ListColumn* ListViewModel::Column(int index) {
  return index >= 0 && index < ColumnCount() ? &columns_[index] : nullptr;
}

// Walks over one zero byte per cell to reach the column. The view points into `cells`, so it is
// valid only until the row's text changes or the row goes.
std::string_view ListRow::Cell(int column) const {
  size_t start = 0;
  for (int at = 0; at < column; ++at) {
    start = cells.find('\0', start);
    // A zero byte that is the last byte of the block ends the last cell, so the wanted column lies
    // beyond the row.
    if (start == std::string::npos || start + 1 == cells.size()) return "";
    ++start;
  }
  const size_t end = cells.find('\0', start);
  if (end == std::string::npos) return "";
  return std::string_view(cells).substr(start, end - start);
}

void ListRow::SetCell(int column, std::string_view text) {
  size_t start = 0;
  for (int at = 0; at < column; ++at) {
    size_t end = cells.find('\0', start);
    if (end == std::string::npos) {
      cells.push_back('\0');  // a cell the row lacked, empty
      end = cells.size() - 1;
    }
    start = end + 1;
  }
  const size_t end = cells.find('\0', start);
  // No terminator from here on means the cell sits just past the end of the block; otherwise only
  // its bytes are replaced and the later cells shift.
  if (end == std::string::npos)
    cells.append(text).push_back('\0');
  else
    cells.replace(start, end - start, text);
}

int ListViewModel::InsertRow(int at, ListRow row, bool sorted) {
  if (row.cells.empty()) row.cells.push_back('\0');
  if (sorted) {
    // The binary search relies on the rows already being in this order, and the caller's `at` is
    // ignored.
    auto after = std::upper_bound(rows_.begin(), rows_.end(), row,
                                  [](const ListRow& a, const std::unique_ptr<ListRow>& b) {
                                    return CompareIgnoringCase(a.Cell(0), b->Cell(0)) < 0;
                                  });
    at = static_cast<int>(after - rows_.begin());
  } else if (at < 0 || at > RowCount()) {
    at = RowCount();
  }
  rows_.insert(rows_.begin() + at, std::make_unique<ListRow>(std::move(row)));
  // A row put in at or before the anchor pushes the anchored row down by one.
  if (anchor_ >= at) ++anchor_;
  return at;
}

ListRow* ListViewModel::Row(int index) { return index >= 0 && index < RowCount() ? rows_[index].get() : nullptr; }

const ListRow* ListViewModel::Row(int index) const {
  return index >= 0 && index < RowCount() ? rows_[index].get() : nullptr;
}

bool ListViewModel::DeleteRow(int index) {
  if (!Row(index)) return false;
  rows_.erase(rows_.begin() + index);
  if (anchor_ == index) anchor_ = -1;
  else if (anchor_ > index) --anchor_;
  return true;
}

bool ListViewModel::SetText(int row, int column, std::string_view text) {
  ListRow* r = Row(row);
  // Sub-item numbers come from callers; a few hundred columns is plenty.
  if (!r || column < 0 || column > 1024) return false;
  r->SetCell(column, text);
  return true;
}

std::string_view ListViewModel::Text(int row, int column) const {
  const ListRow* r = Row(row);
  if (!r || column < 0) return "";
  return r->Cell(column);
}

std::vector<StateChange> ListViewModel::PlanState(int row, UINT state, UINT mask, bool singleSelection) const {
  std::vector<UINT> wanted(rows_.size());
  for (size_t i = 0; i < rows_.size(); ++i) wanted[i] = rows_[i]->state;
  // Bits outside the mask keep their value, and a bit in the mask but not in `state` is cleared.
  auto set = [&](size_t i) { wanted[i] = (wanted[i] & ~mask) | (state & mask); };
  if (row == -1) {
    for (size_t i = 0; i < rows_.size(); ++i) set(i);
  } else if (Row(row)) {
    set(row);
    // A newly focused or selected row takes focus or selection from the others.
    for (size_t i = 0; i < rows_.size(); ++i) {
      if (static_cast<int>(i) == row) continue;
      if ((mask & state & LVIS_FOCUSED)) wanted[i] &= ~LVIS_FOCUSED;
      if ((mask & state & LVIS_SELECTED) && singleSelection) wanted[i] &= ~LVIS_SELECTED;
    }
  }
  return ChangesTo(wanted, row);
}

std::vector<StateChange> ListViewModel::PlanRange(int from, int to, bool keepOthers, int focus) const {
  const auto [low, high] = std::minmax(from, to);
  std::vector<UINT> wanted(rows_.size());
  for (int i = 0; i < RowCount(); ++i) {
    // Focus is taken from each row first and given back to `focus` alone, so a `focus` outside the
    // list leaves no row focused.
    wanted[i] = rows_[i]->state & ~LVIS_FOCUSED;
    if (i >= low && i <= high) wanted[i] |= LVIS_SELECTED;
    else if (!keepOthers) wanted[i] &= ~LVIS_SELECTED;
    if (i == focus) wanted[i] |= LVIS_FOCUSED;
  }
  return ChangesTo(wanted, focus);
}

std::vector<StateChange> ListViewModel::ChangesTo(const std::vector<UINT>& wanted, int last) const {
  // Rows that lose something come first, then those that gain, as the
  // notifications of a moving selection arrive.
  std::vector<StateChange> losing;
  std::vector<StateChange> gaining;
  for (int i = 0; i < RowCount(); ++i) {
    const UINT now = rows_[i]->state;
    // `last` is held back even if it loses a state, so that its change closes the list.
    if (wanted[i] == now || i == last) continue;
    (now & ~wanted[i] ? losing : gaining).push_back({i, now, wanted[i]});
  }
  losing.insert(losing.end(), gaining.begin(), gaining.end());
  if (Row(last) && wanted[last] != rows_[last]->state) losing.push_back({last, rows_[last]->state, wanted[last]});
  return losing;
}

void ListViewModel::Apply(const StateChange& change) {
  if (ListRow* r = Row(change.row)) r->state = change.newState;
}

int ListViewModel::NextWithState(int start, UINT state) const {
  // All the bits of `state` must be set, so a `state` of 0 matches the first row after `start`.
  for (int i = std::max(start + 1, 0); i < RowCount(); ++i)
    if ((rows_[i]->state & state) == state) return i;
  return -1;
}

int ListViewModel::Anchor() const { return Row(anchor_) ? anchor_ : NextWithState(-1, LVIS_FOCUSED); }

int ListViewModel::CountWithState(UINT state) const {
  return static_cast<int>(std::count_if(rows_.begin(), rows_.end(),
                                        [&](const std::unique_ptr<ListRow>& r) { return (r->state & state) == state; }));
}

}  // namespace twl::controls
