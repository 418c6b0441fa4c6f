// The PlayList Manager as a headless `twl` run shows it: its snapshot text
// read back (columns, rows with their screen places and cells, controls,
// the find field) and the reviewer of its snapshots.
#pragma once

#include <windows.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "WindowReviewer.h"

namespace programtest {

// What the snapshot text says of the playlist window.
struct ManagerView {
  struct Row {
    int x = 0, y = 0, width = 0, height = 0;
    std::string flags;
    std::vector<std::string> cells;
  };
  std::map<int, int> order;   // column -> display order
  std::map<int, int> widths;  // column -> width
  std::vector<std::string> headers;
  std::vector<Row> rows;
  std::map<int, std::vector<int>> controls;  // id -> x y w h
  std::vector<int> findField;                // x y w h
  bool findFocused = false;

  POINT Centre(int row) const { return {rows[row].x + rows[row].width / 2, rows[row].y + rows[row].height / 2}; }
  // A point inside the row's cell of the column.
  POINT Cell(int row, int column) const {
    int x = rows[row].x;
    for (const auto& [other, shown] : order)
      if (shown < order.at(column)) x += widths.at(other);
    return {x + 4, rows[row].y + rows[row].height / 2};
  }
  static POINT Middle(const std::vector<int>& rect) { return {rect[0] + rect[2] / 2, rect[1] + rect[3] / 2}; }
};

inline ManagerView ReadManagerView(const std::string& text) {
  ManagerView view;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "column") {
      int index = 0, order = 0, width = 0;
      std::string header;
      words >> index >> order >> width;
      std::getline(words >> std::ws, header);
      view.order[index] = order;
      view.widths[index] = width;
      view.headers.push_back(header);
    } else if (kind == "row") {
      ManagerView::Row row;
      int index = 0, indent = 0, image = 0;
      words >> index >> row.x >> row.y >> row.width >> row.height >> row.flags >> indent >> image;
      const size_t tab = line.find('\t');
      if (tab != std::string::npos) row.cells = SplitAtTabs(line.substr(tab + 1));
      view.rows.push_back(row);
    } else if (kind == "control") {
      int id = 0;
      std::vector<int> rect(4);
      words >> id >> rect[0] >> rect[1] >> rect[2] >> rect[3];
      view.controls[id] = rect;
    } else if (kind == "child") {
      int id = 0;
      std::string cls;
      std::vector<int> rect(4);
      std::string flags;
      words >> id >> cls >> rect[0] >> rect[1] >> rect[2] >> rect[3] >> flags;
      if (id == 11) {
        view.findField = rect;
        view.findFocused = flags.find('f') != std::string::npos;
      }
    }
  }
  return view;
}

// The reviewer of the playlist window's snapshots.
class ManagerReviewer : public WindowReviewer {
 public:
  ManagerReviewer(const std::string& fifo, const std::string& shots) : WindowReviewer(fifo, shots, "PlayListEditor") {}
  template <class Condition>
  ManagerView SnapUntil(Condition condition) {
    return WindowReviewer::SnapUntil(ReadManagerView, condition);
  }
};

inline std::vector<std::string> ManagerFileNames(const ManagerView& view) {
  std::vector<std::string> names;
  for (const auto& row : view.rows) names.push_back(row.cells.empty() ? "" : row.cells[0]);
  return names;
}

// Alt+P until the PlayList Manager shows: keys reach no window until the
// start brought the main window forward. Its snapshot text, "" when it
// never showed.
inline std::string ShowManager(ManagerReviewer& reviewer) { return reviewer.ShowWithKey("alt+p"); }

}  // namespace programtest
