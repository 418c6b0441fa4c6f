/*
 * Rebuilds an introduction from a table; the old pages go first, so filling it a second time
 * replaces the tour instead of doubling it.
 */
#include "display/intro/IntroPageTexts.h"

#include <memory>

#include "display/intro/Intro.h"
#include "foundation/errors/LocalText.h"

void FillIntro(CIntro& intro, const char* name, const IntroPageText* pages, size_t count) {
  intro.RemoveAllPages();
  intro.SetName(name ? name : "");
  for (size_t index = 0; index < count; ++index)
    intro.AddPage(std::make_unique<CIntroPage>(pages[index].control,
                                               LocalText(pages[index].key, pages[index].text).c_str()));
}
