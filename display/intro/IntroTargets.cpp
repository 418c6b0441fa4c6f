/*
 * Asks the caller's function what shows each page's control and stores the answer on the page; the
 * open tour window, if any, is placed afterwards, because its place depends on the new targets.
 */
#include "display/intro/IntroTargets.h"

#include "display/controls/DDControl.h"
#include "display/intro/Intro.h"
#include "display/intro/IntroWindow.h"

void TargetIntroPages(CIntro& intro, CIntroWindow* shown, HWND window,
                      const std::function<IntroTarget(int index, int control)>& targetOf) {
  for (int index = 0; index < intro.GetPageCount(); ++index) {
    CIntroPage* page = intro.GetPage(index);
    const IntroTarget target = targetOf(index, page->GetControlId());
    // A child window wins over a drawn control.
    if (target.child) {
      page->SetTarget(target.child, window);
    } else if (target.drawn) {
      page->SetTargetFromMask(target.drawn->GetRect(), nullptr);
    } else {
      page->ClearTarget();
    }
  }
  if (shown) shown->PlaceBesideTarget();
}
