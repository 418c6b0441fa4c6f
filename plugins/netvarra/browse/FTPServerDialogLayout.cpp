/*
 * Lays the dialog out in one pass: text sizes give row and button sizes, and these give the
 * content width and each offset from the frame.
 */
#include "plugins/netvarra/browse/FTPServerDialogLayout.h"

#include <algorithm>

namespace {

constexpr int kUnmeasuredTextHeight = 20;

RECT Box(int x, int y, int width, int height) { return RECT{x, y, x + width, y + height}; }

}  // namespace

FTPServerDialogLayout LayOutFTPServerDialog(const FTPServerDialogMetrics& m) {
  FTPServerDialogLayout layout;
  layout.hasButtons = m.buttonFonts;
  const int buttonHeight = m.buttonFonts ? m.buttonFontHeight + 8 : 0;
  const int checkWidth = m.buttonFonts ? m.checkTextWidth + 10 : 0;
  const int buttonWidth = m.buttonFonts ? m.buttonTextWidth + 10 : 0;
  // An unmeasured field, marked by -1, counts as 20 high and so becomes 22 with the added 2.
  const int editHeight = (m.editTextHeight >= 0 ? m.editTextHeight : kUnmeasuredTextHeight) + 2;
  const int rowHeight = std::max(m.labelHeight, editHeight);
  // The first term keeps the edit fields at least 200 wide; the last keeps the gap beside the
  // buttons from going negative.
  const int contentWidth = std::max({m.labelWidth + 205, checkWidth, 2 * buttonWidth + 5});
  const int editWidth = contentWidth - m.labelWidth - 5;
  const int left = m.frame.left, top = m.frame.top;
  layout.width = left + m.frame.right + contentWidth;
  layout.height = top + m.frame.bottom + 5 * rowHeight + 2 * buttonHeight + 30;

  // The rows' tops below the frame: name and host, then the check box's
  // room, then user name, password and alias.
  const int rows[5] = {0, rowHeight + 5, 2 * rowHeight + buttonHeight + 15, 3 * rowHeight + buttonHeight + 20,
                       4 * rowHeight + buttonHeight + 25};
  for (size_t row = 0; row < 5; ++row) {
    const int y = top + rows[row];
    layout.labels[row] = Box(left, y + (rowHeight - m.labelHeight) / 2, m.labelWidth, m.labelHeight);
    layout.edits[row] = Box(left + m.labelWidth + 5, y + (rowHeight - editHeight) / 2, editWidth, editHeight);
  }
  layout.check = Box(left + (contentWidth - checkWidth) / 2, top + 2 * rowHeight + 10, checkWidth, buttonHeight);
  // With rows and buttons both 20 high, the check box spans 50 to 70 below the frame's top, the
  // last row ends at 145 and the buttons span 150 to 170, which is just the content height.
  const int buttonsTop = top + 2 * rowHeight + 10 + buttonHeight + 3 * rowHeight + 20;
  // The spare width is split in three; what the division leaves over falls to the right of Cancel.
  const int gap = (contentWidth - 2 * buttonWidth - 5) / 3;
  layout.ok = Box(left + gap, buttonsTop, buttonWidth, buttonHeight);
  layout.cancel = Box(layout.ok.right + gap + 5, buttonsTop, buttonWidth, buttonHeight);
  return layout;
}
