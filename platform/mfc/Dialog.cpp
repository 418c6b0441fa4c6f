/*
 * Runs dialogs and moves data between their controls and members. DoModal and Create leave the
 * object in a thread-local pointer, and DialogProcedure binds it to the window at the first
 * message. From then on messages go to the message map first, then to the OK and Cancel defaults.
 * OnInitDialog fills the controls and OnOK reads them back before ending the dialog.
 */
#include "platform/mfc/Dialog.h"

#include "platform/mfc/WinApp.h"

void DDX_Control(CDataExchange* exchange, int id, CWnd& control) {
  // Every later exchange passes here again, so an already bound control is left alone.
  if (control.m_hWnd) return;
  if (HWND window = exchange->Control(id)) control.Attach(window);
}

void DDX_Text(CDataExchange* exchange, int id, CString& value) {
  HWND control = exchange->Control(id);
  if (!control) return;
  if (!exchange->m_bSaveAndValidate) {
    ::SetWindowTextA(control, value);
    return;
  }
  const int length = ::GetWindowTextLengthA(control);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  // Cut to the count really copied, which drops the terminator and any excess in the length asked
  // for earlier.
  text.resize(static_cast<size_t>(::GetWindowTextA(control, text.data(), length + 1)));
  value = CString(std::move(text));
}

void DDX_Check(CDataExchange* exchange, int id, int& value) {
  HWND control = exchange->Control(id);
  if (!control) return;
  if (exchange->m_bSaveAndValidate)
    value = static_cast<int>(::SendMessageA(control, BM_GETCHECK, 0, 0));
  else
    ::SendMessageA(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

CDialog::~CDialog() {
  // Derived parts are already destroyed here, so virtual calls made by messages during this
  // destruction stop at CDialog's level.
  if (m_hWnd && !m_modal) ::DestroyWindow(m_hWnd);
}

namespace {

// The dialog object being made on this thread: its window is bound to it
// at the first message the dialog procedure gets (WM_SETFONT, before
// WM_INITDIALOG).
thread_local CDialog* t_dialogBeingMade = nullptr;

}  // namespace

INT_PTR CALLBACK CDialog::DialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (t_dialogBeingMade && !CWnd::FromHandlePermanent(window)) {
    CDialog* made = t_dialogBeingMade;
    // Cleared at once, so that a dialog opened from this one's handlers can use the pointer for
    // itself.
    t_dialogBeingMade = nullptr;
    made->Bind(window);
  }
  auto* dialog = static_cast<CDialog*>(CWnd::FromHandlePermanent(window));
  if (!dialog) return FALSE;
  if (message == WM_INITDIALOG) return dialog->OnInitDialog();
  if (message == WM_NCDESTROY) {
    dialog->Unbind();
    // The object is unbound first and not touched after this call.
    dialog->PostNcDestroy();
    return FALSE;
  }
  LRESULT result = 0;
  // The map comes first, so an entry for IDOK or IDCANCEL that handles the click replaces the
  // defaults below.
  if (dialog->OnWndMsg(message, wParam, lParam, result)) {
    // A colour question's brush is the procedure's own answer.
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) return static_cast<INT_PTR>(result);
    ::SetWindowLongPtrA(window, DWLP_MSGRESULT, result);
    return TRUE;
  }
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    if (LOWORD(wParam) == IDOK) {
      dialog->OnOK();
      return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
      dialog->OnCancel();
      return TRUE;
    }
  }
  return FALSE;
}

namespace {

// The resource module when it holds the template, else the program's own.
HINSTANCE TemplateModule(UINT templateId) {
  HINSTANCE resources = AfxGetResourceHandle();
  if (::FindResourceA(resources, MAKEINTRESOURCE(templateId), RT_DIALOG)) return resources;
  return ::GetModuleHandleA(nullptr);
}

}  // namespace

INT_PTR CDialog::DoModal() {
  // Set before the window exists, because OnInitDialog may already call EndDialog, which chooses
  // by this flag.
  m_modal = true;
  t_dialogBeingMade = this;
  const INT_PTR result =
      ::DialogBoxParamA(TemplateModule(m_nIDHelp), MAKEINTRESOURCE(m_nIDHelp),
                        m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr, DialogProcedure, 0);
  // Still set if creation failed before any message came; left so, it would bind this object to
  // the next dialog's window.
  t_dialogBeingMade = nullptr;
  Unbind();
  m_modal = false;
  return result;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  m_nIDHelp = templateId;
  m_pParentWnd = parent;
  t_dialogBeingMade = this;
  HWND window = ::CreateDialogParamA(TemplateModule(templateId), MAKEINTRESOURCE(templateId),
                                     parent ? parent->m_hWnd : nullptr, DialogProcedure, 0);
  t_dialogBeingMade = nullptr;
  return window != nullptr;
}

BOOL CDialog::DestroyWindow() { return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE; }

// A modeless dialog is only hidden and the result dropped; its window lives until DestroyWindow or
// the destructor.
void CDialog::EndDialog(int result) {
  if (m_modal)
    ::EndDialog(m_hWnd, result);
  else
    ::ShowWindow(m_hWnd, SW_HIDE);
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // A failed exchange keeps the dialog open.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }
