// CSkinText: the figures of text drawn with a skin's fonts, as windows and
// plug-ins lay out their controls: the style of the skin's text buttons,
// a font's height, a text's width, and the extent of a list of texts over
// a style's four fonts. Without a loaded skin the style is zeroed and the
// answer false; the font figures are then 1. It reads the skin it is made
// over, which outlives it.
//
// Threading: any thread; every figure is read under the display lock.
#pragma once

#include "display/skincontrols/SkinControlStyle.h"

class CDDSkin;

class CSkinText {
 public:
  explicit CSkinText(CDDSkin& skin) : m_Skin(skin) {}

  bool GetSkinControlStyle(SkinControlStyle* style) const;
  // The largest height and the widest text over the style's four fonts,
  // plus the extra width and height; 1 x 1 and false as soon as one of
  // the style's fonts is missing.
  bool MeasureTextExtent(const SkinControlStyle& style, int count, const char* const* texts, int* width, int* height,
                         int extraWidth, int extraHeight) const;
  int GetFontHeight(int font) const;
  int GetTextWidth(int font, const char* text) const;

 private:
  CDDSkin& m_Skin;
};
