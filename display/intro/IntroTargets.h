// Points a window's introduction pages at what shows each page's control:
// a window of its own inside the explained window, or a surface-drawn
// control by its rectangle. A page whose control shows nowhere (no skin
// button, or a page about the whole window) keeps its text and has no
// arrow. Called on the window's thread when its controls change.
#pragma once

#include <windows.h>

#include <functional>

class CDDControl;
class CIntro;
class CIntroWindow;

struct IntroTarget {
  HWND child = nullptr;
  const CDDControl* drawn = nullptr;
};

// `targetOf` answers for a page by its index and its control's id. Then
// the introduction's window, when it is shown, moves beside its page's
// target.
void TargetIntroPages(CIntro& intro, CIntroWindow* shown, HWND window,
                      const std::function<IntroTarget(int index, int control)>& targetOf);
