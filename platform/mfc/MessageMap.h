// Message maps: each window class of the library keeps a static table of
// the messages it handles and the member each goes to, and a link to its
// base class's table; a message goes to the first entry that matches in
// the class's table or one of its bases'. Tables are written with
//   BEGIN_MESSAGE_MAP(CMyDialog, CDialog)
//     ON_WM_TIMER()
//     ON_BN_CLICKED(1015, OnBurnButton)
//   END_MESSAGE_MAP()
// and declared in the class with DECLARE_MESSAGE_MAP(). Constant after
// the program starts; any thread may read them.
#pragma once

#include <windows.h>

class CWnd;

// A message a parent hands back to the child it came from (reflection):
// the child's own class decides first. WM_CTLCOLOR stands for every
// WM_CTLCOLOR* message; its reflection carries the device context and
// the CTLCOLOR_ kind.
#define WM_CTLCOLOR 0x0019
#define WM_REFLECT_BASE 0xBC00

// The handler of one entry: the window, the message's parameters and
// where its answer goes; false when it leaves the message to the default.
using AfxHandler = bool (*)(CWnd* window, WPARAM wParam, LPARAM lParam, LRESULT& result);

struct AFX_MSGMAP_ENTRY {
  UINT message;
  UINT code;     // the notification code of WM_COMMAND and WM_NOTIFY
  UINT firstId;  // the control ids it covers, for WM_COMMAND and WM_NOTIFY
  UINT lastId;
  AfxHandler handler;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*base)();
  const AFX_MSGMAP_ENTRY* entries;  // ends with an entry of handler null
};

#define DECLARE_MESSAGE_MAP()                 \
 protected:                                   \
  static const AFX_MSGMAP* GetThisMessageMap(); \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                            \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }        \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                        \
    using ThisClass = theClass;                                                            \
    using TheBaseClass = baseClass;                                                        \
    static const AFX_MSGMAP_ENTRY entries[] = {

#define END_MESSAGE_MAP()                                                     \
  {0, 0, 0, 0, nullptr}                                                       \
  }                                                                           \
  ;                                                                           \
  static const AFX_MSGMAP map = {&TheBaseClass::GetThisMessageMap, entries}; \
  return &map;                                                                \
  }

#define AFX_ENTRY(message, code, first, last, body)                                            \
  {message, code, first, last, [](CWnd* window, WPARAM wParam, LPARAM lParam, LRESULT& result) { \
     [[maybe_unused]] auto* self = static_cast<ThisClass*>(window);                           \
     (void)wParam;                                                                             \
     (void)lParam;                                                                             \
     (void)result;                                                                             \
     body                                                                                      \
   }},

// A control's WM_COMMAND notification to a member without parameters.
#define ON_CONTROL(code, id, member) AFX_ENTRY(WM_COMMAND, code, id, id, self->member(); return true;)
#define ON_BN_CLICKED(id, member) ON_CONTROL(BN_CLICKED, id, member)
#define ON_COMMAND(id, member) ON_CONTROL(0, id, member)
// A message to a member taking nothing and answering nothing.
#define ON_MESSAGE_VOID(message, member) AFX_ENTRY(message, 0, 0, 0, self->member(); return true;)
#define ON_WM_CLOSE() ON_MESSAGE_VOID(WM_CLOSE, OnClose)
#define ON_WM_TIMER() AFX_ENTRY(WM_TIMER, 0, 0, 0, self->OnTimer(static_cast<UINT_PTR>(wParam)); return true;)
#define ON_WM_SYSCOMMAND() \
  AFX_ENTRY(WM_SYSCOMMAND, 0, 0, 0, self->OnSysCommand(static_cast<UINT>(wParam), lParam); return true;)
#define ON_WM_HELPINFO()                                                               \
  AFX_ENTRY(WM_HELP, 0, 0, 0, result = self->OnHelpInfo(reinterpret_cast<HELPINFO*>(lParam)); \
            return true;)
#define ON_WM_PAINT() ON_MESSAGE_VOID(WM_PAINT, OnPaint)
// WM_NOTIFY of a code from controls of ids first to last; the member
// takes the id, the header and the answer and returns whether it handled
// it.
#define ON_NOTIFY_EX_RANGE(code, first, last, member)                                              \
  AFX_ENTRY(WM_NOTIFY, code, first, last,                                                          \
            return self->member(static_cast<UINT>(reinterpret_cast<NMHDR*>(lParam)->idFrom),       \
                                reinterpret_cast<NMHDR*>(lParam), &result) != FALSE;)
// The colours a control asks its parent for, answered by the control:
// HBRUSH CtlColor(HDC dc, UINT kind). A null brush leaves them to the
// parent.
#define ON_WM_CTLCOLOR_REFLECT()                                                                     \
  AFX_ENTRY(WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0,                                                  \
            result = reinterpret_cast<LRESULT>(self->CtlColor(reinterpret_cast<HDC>(wParam),         \
                                                              static_cast<UINT>(lParam)));           \
            return result != 0;)
