// The class library's dialog: a window made from a dialog template of the
// resource module, run modally (DoModal) or made modeless (Create). Its
// controls are bound to members by DoDataExchange (DDX_ calls), Enter and
// the OK button reach OnOK, Escape, closing and the Cancel button reach
// OnCancel. User-interface thread only.
#pragma once

#include "platform/mfc/Window.h"

class CDialog;

// One pass of DoDataExchange: from the controls into the members when
// saving, else the other way.
class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL save) : m_pDlgWnd(dialog), m_bSaveAndValidate(save) {}
  HWND Control(int id) const { return ::GetDlgItem(m_pDlgWnd->m_hWnd, id); }
  CWnd* m_pDlgWnd;
  BOOL m_bSaveAndValidate;
};

// Binds the control object to the dialog's control of that id, once.
void DDX_Control(CDataExchange* exchange, int id, CWnd& control);
void DDX_Text(CDataExchange* exchange, int id, CString& value);
void DDX_Check(CDataExchange* exchange, int id, int& value);

class CDialog : public CWnd {
 public:
  explicit CDialog(UINT templateId, CWnd* parent = nullptr) : m_nIDHelp(templateId), m_pParentWnd(parent) {}
  ~CDialog() override;

  // Runs the dialog until EndDialog: the value given there, -1 when the
  // template could not be made into a dialog.
  virtual INT_PTR DoModal();
  // Makes the dialog modeless (shown as its template says).
  BOOL Create(UINT templateId, CWnd* parent = nullptr);
  BOOL DestroyWindow();
  void EndDialog(int result);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();

  UINT m_nIDHelp;

 protected:
  CWnd* m_pParentWnd;
  static INT_PTR CALLBACK DialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  bool m_modal = false;
};
