// A window's introduction pages as a table of texts: each page's control
// and its text's key and default. The window fills its introduction from
// its table once; the texts are looked up in the program's texts then.
#pragma once

#include <cstddef>

class CIntro;

struct IntroPageText {
  int control;  // -1: the page explains the whole window
  const char* key;
  const char* text;
};

// Replaces the introduction's pages by the table's, in table order, and
// names it.
void FillIntro(CIntro& intro, const char* name, const IntroPageText* pages, size_t count);

template <size_t N>
void FillIntro(CIntro& intro, const char* name, const IntroPageText (&pages)[N]) {
  FillIntro(intro, name, pages, N);
}
