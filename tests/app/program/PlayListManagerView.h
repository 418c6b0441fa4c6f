// The PlayList Manager as a headless `twl` run shows it: its snapshot text
// read back (columns, rows with their screen places and cells, controls,
// the find field) and a reviewer that writes input lines to the program's
// pipe and takes snapshots until the list shows what a test awaits.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ProgramFolder.h"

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

inline std::vector<std::string> SplitCells(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  if (!text.empty() && text.back() == separator) parts.emplace_back();
  return parts;
}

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
      if (tab != std::string::npos) row.cells = SplitCells(line.substr(tab + 1), '\t');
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

class ManagerReviewer {
 public:
  ManagerReviewer(const std::string& fifo, std::string shots) : m_Pipe(fifo), m_Shots(std::move(shots)) {}
  bool IsOpen() const { return m_Pipe.IsOpen(); }
  void Send(const std::string& line) { ASSERT_TRUE(m_Pipe.Send(line)) << line; }
  void Click(POINT at, const std::string& how = "click", const std::string& modifiers = "") {
    Send(how + " " + std::to_string(at.x) + " " + std::to_string(at.y) + (modifiers.empty() ? "" : " " + modifiers));
  }
  // A snapshot; the playlist window's text, "" when it did not show.
  std::string Snap() {
    Send("snap");
    const std::string path = m_Shots + "/PlayListEditor-" + std::to_string(++m_Snaps) + ".txt";
    const std::string screen = m_Shots + "/screen-" + std::to_string(m_Snaps) + ".png";
    for (int round = 0; round < 100 && !std::filesystem::exists(screen); ++round)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return std::filesystem::exists(path) ? ReadText(path) : "";
  }
  int Snaps() const { return m_Snaps; }
  // Snapshots until the list shows what is awaited (input may still be on
  // its way when a snapshot is taken); the last list seen.
  template <class Condition>
  ManagerView SnapUntil(Condition condition) {
    ManagerView view = ReadManagerView(Snap());
    for (int attempt = 0; attempt < 30 && !condition(view); ++attempt) view = ReadManagerView(Snap());
    return view;
  }

 private:
  InputPipe m_Pipe;
  std::string m_Shots;
  int m_Snaps = 0;
};

// Alt+P until the PlayList Manager shows: keys reach no window until the
// start brought the main window forward. Its snapshot text, "" when it
// never showed.
inline std::string ShowManager(ManagerReviewer& reviewer) {
  std::string text;
  for (int attempt = 0; attempt < 30 && text.empty(); ++attempt) {
    reviewer.Send("key alt+p");
    text = reviewer.Snap();
  }
  return text;
}

inline std::vector<std::string> ManagerFileNames(const ManagerView& view) {
  std::vector<std::string> names;
  for (const auto& row : view.rows) names.push_back(row.cells.empty() ? "" : row.cells[0]);
  return names;
}

}  // namespace programtest
