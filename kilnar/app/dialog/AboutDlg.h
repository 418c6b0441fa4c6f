// Kilnar's about box (template 100): its picture, the product's name and
// version, the maker's notice and web address, the program's icon and
// OK. It has no state of its own.
#pragma once

#include "platform/mfc/Dialog.h"

class CAboutDlg : public CDialog {
 public:
  static constexpr UINT IDD = 100;
  CAboutDlg() : CDialog(IDD) {}
};
