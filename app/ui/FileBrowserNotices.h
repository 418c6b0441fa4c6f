// What the user interface asks of the file browser (window index 2),
// which lives in the application windows above this layer.
// User-interface thread only.
#pragma once

class CFileBrowserNotices {
 public:
  // Empties the filter list and fills it again from the file filter
  // system's descriptions, selecting the first entry.
  virtual void FillFilterCombo() = 0;

 protected:
  ~CFileBrowserNotices() = default;
};
