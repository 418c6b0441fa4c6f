// The model's clipboard text on the desktop's clipboard (the presenter
// seam's clipboard calls): text the program copies is set there on the Qt
// thread, and the desktop's text is read there for a model thread that
// waits for it, a bounded time. Line breaks are the desktop's LF there and
// CR LF in the model.
#pragma once

#include <QObject>

#include <windows.h>

namespace twl::qt {

// `context`: a QObject living on the Qt thread, where the work runs.
void CALLBACK OfferToDesktopClipboard(LPCSTR text, void* context);
HGLOBAL CALLBACK FetchDesktopClipboard(void* context);

}  // namespace twl::qt
