// The common file dialogs: a program asks for one file or several to open,
// or for a name to save under. Headless nobody sees the dialog: it takes
// the testing header's scripted answer (twlwin/testing_desktop.h) and, with
// none, is cancelled, so nothing waits for a user who is not there. On a
// desktop the presenter shows a real file dialog modal to the owner.
// Either way the owner's top-level window takes no input while the dialog
// is up, and the calling thread waits for the answer. Any thread.
#pragma once

#include "types.h"

#define OFN_READONLY 0x00000001u
#define OFN_OVERWRITEPROMPT 0x00000002u
#define OFN_HIDEREADONLY 0x00000004u
#define OFN_NOCHANGEDIR 0x00000008u
#define OFN_ALLOWMULTISELECT 0x00000200u
#define OFN_PATHMUSTEXIST 0x00000800u
#define OFN_FILEMUSTEXIST 0x00001000u
#define OFN_EXPLORER 0x00080000u
#define OFN_ENABLESIZING 0x00800000u

// CommDlgExtendedError's answers: 0 after a success or a cancel.
#define CDERR_STRUCTSIZE 0x0001u
#define CDERR_INITIALIZATION 0x0002u
#define CDERR_DIALOGFAILURE 0xFFFFu
#define FNERR_INVALIDFILENAME 0x3002u
#define FNERR_BUFFERTOOSMALL 0x3003u

// lpstrFilter: pairs of a description and its patterns ("*.p4u;*.m3u"),
// each ended by a zero, the list by a second zero; nFilterIndex counts the
// pairs from 1 and holds the chosen one on return. lpstrFile holds the
// name the dialog proposes and receives the choice: one path, or with
// OFN_ALLOWMULTISELECT and several files the folder, then each name, each
// ended by a zero and the list by a second. nFileOffset is where the
// (first) name begins, nFileExtension where the extension of a single
// name begins (0 without one). When nMaxFile is too small the call fails
// with FNERR_BUFFERTOOSMALL and the first two bytes hold the size needed.
typedef struct tagOFNA {
  DWORD lStructSize;
  HWND hwndOwner;
  LPCSTR lpstrFilter;
  DWORD nFilterIndex;
  LPSTR lpstrFile;
  DWORD nMaxFile;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCSTR lpstrDefExt;  // without the dot; added to a saved name that has no extension
} OPENFILENAMEA, *LPOPENFILENAMEA;

// TRUE with the choice; FALSE when cancelled (CommDlgExtendedError 0) or
// failed (its code).
TWLAPI BOOL GetOpenFileNameA(LPOPENFILENAMEA dialog);
TWLAPI BOOL GetSaveFileNameA(LPOPENFILENAMEA dialog);
// The reason the calling thread's last file dialog failed, 0 when it did not.
TWLAPI DWORD CommDlgExtendedError(void);
