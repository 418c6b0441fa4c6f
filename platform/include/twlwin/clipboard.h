// The clipboard: one per process, opened by one thread at a time. Data
// are global memory blocks (memory.h) that the clipboard owns once set.
// On a desktop the text (CF_TEXT, UTF-8 with CR LF line breaks) is the
// desktop's: the presenter (presenter.h) hands what the program copies to
// other programs and brings what they copied; other formats stay the
// process's. Thread-safe.
#pragma once

#include "types.h"

#define CF_TEXT 1

// FALSE (ERROR_ACCESS_DENIED) while another thread holds it open.
TWLAPI BOOL OpenClipboard(HWND owner);
// FALSE (ERROR_CLIPBOARD_NOT_OPEN) when the calling thread has not opened
// it. Text set since the clipboard was opened goes to the desktop now.
TWLAPI BOOL CloseClipboard(void);
// Frees every format's data; the window that opened the clipboard owns it.
TWLAPI BOOL EmptyClipboard(void);
// Puts a block in place of the format's data; the clipboard frees it when
// it is replaced or emptied. Null (ERROR_CLIPBOARD_NOT_OPEN) unless the
// calling thread holds the clipboard open; null data (rendering on
// request) is not taken (ERROR_INVALID_PARAMETER).
TWLAPI HANDLE SetClipboardData(UINT format, HANDLE data);
// The format's block, which stays the clipboard's: read it before the
// clipboard is closed. Null when the clipboard is not open on this thread
// or holds no such data.
TWLAPI HANDLE GetClipboardData(UINT format);
TWLAPI BOOL IsClipboardFormatAvailable(UINT format);
TWLAPI HWND GetClipboardOwner(void);
