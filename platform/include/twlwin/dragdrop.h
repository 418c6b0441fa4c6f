// OLE drag and drop: the drop target interface, registering a window's
// target, the modal drag of a data object, and shell drops as CF_HDROP.
//
// DoDragDrop runs on the calling thread until the source drops or cancels:
// it follows the pointer and buttons of the thread's input (the messages of
// mouse and keys are taken by the drag and not dispatched; everything else
// is), asks the source's QueryContinueDrag and GiveFeedback, and calls
// DragEnter, DragOver, DragLeave and Drop of the target registered for the
// window under the pointer or its nearest ancestor that has one. Targets
// are called on the dragging thread. Shell drops (a file manager's, or the
// testing header's) go to a registered target as a data object offering
// CF_HDROP; windows without one keep WM_DROPFILES.
#pragma once

#include "com.h"
#include "dataobject.h"
#include "types.h"

typedef struct _POINTL {
  LONG x;
  LONG y;
} POINTL;

#define DROPEFFECT_NONE 0u
#define DROPEFFECT_COPY 1u
#define DROPEFFECT_MOVE 2u
#define DROPEFFECT_LINK 4u
#define DROPEFFECT_SCROLL 0x80000000u

// The key state's Alt (MK_LBUTTON, MK_CONTROL and the others are in
// messages.h).
#define MK_ALT 0x0020

#define DRAGDROP_E_NOTREGISTERED static_cast<HRESULT>(0x80040100)
#define DRAGDROP_E_ALREADYREGISTERED static_cast<HRESULT>(0x80040101)
#define DRAGDROP_E_INVALIDHWND static_cast<HRESULT>(0x80040102)

// A DROPFILES block in global memory: the header, then at pFiles the names
// one after another, each with its terminating zero, and one more zero;
// names of 8-bit characters (the ANSI code page, UTF-8 here) or, with
// fWide, 16-bit ones. DragQueryFileA takes such a block as its HDROP.
#define CF_HDROP 15

typedef struct _DROPFILES {
  DWORD pFiles;
  POINT pt;
  BOOL fNC;
  BOOL fWide;
} DROPFILES;

inline constexpr IID IID_IDropTarget = {0x00000122, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// The effect in and out: the source's allowed effects in, the target's
// choice (one of them, or none) out. The point is on the screen.
class IDropTarget : public IUnknown {
 public:
  virtual HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) = 0;
  virtual HRESULT DragOver(DWORD keyState, POINTL point, DWORD* effect) = 0;
  virtual HRESULT DragLeave() = 0;
  virtual HRESULT Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) = 0;

 protected:
  ~IDropTarget() = default;
};
typedef IDropTarget* LPDROPTARGET;

// The window's target, held (AddRef) until revoked; a destroyed window's
// target is let go when targets are next looked up. DRAGDROP_E_INVALIDHWND for a window that does not exist,
// DRAGDROP_E_ALREADYREGISTERED for a second target, E_INVALIDARG for none.
TWLAPI HRESULT RegisterDragDrop(HWND window, LPDROPTARGET target);
// Releases the window's target; DRAGDROP_E_NOTREGISTERED when it has none.
TWLAPI HRESULT RevokeDragDrop(HWND window);

// DRAGDROP_S_DROP when a target took the drop (*effect its choice),
// DRAGDROP_S_CANCEL when the source cancelled or nobody took the data
// (*effect DROPEFFECT_NONE); E_INVALIDARG for a missing argument.
TWLAPI HRESULT DoDragDrop(LPDATAOBJECT data, IDropSource* source, DWORD allowedEffects, DWORD* effect);

// Frees what a data object's GetData handed out: the global memory of
// TYMED_HGLOBAL unless pUnkForRelease holds it (then that is released).
TWLAPI void ReleaseStgMedium(STGMEDIUM* medium);
