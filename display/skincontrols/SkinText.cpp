/*
 * Text is measured with the skin's fonts while a scoped display lock is held until the method
 * returns. The single-font methods look their font up in the skin and fall back to 1, whereas
 * MeasureTextExtent uses the pointers in the given style, which must still be alive.
 */
#include "display/skincontrols/SkinText.h"

#include <algorithm>

#include "display/skinrender/DDSkin.h"
#include "display/skinrender/DDWriter.h"
#include "display/state/DisplayLock.h"

bool CSkinText::GetSkinControlStyle(SkinControlStyle* style) const {
  DisplayLockScope lock;
  return FillSkinControlStyle(&m_Skin, *style);
}

int CSkinText::GetFontHeight(int font) const {
  DisplayLockScope lock;
  if (!m_Skin.IsLoaded()) return 1;
  const CDDWriter* writer = m_Skin.GetFontSet().GetFont(font);
  return writer ? writer->GetHeight() : 1;
}

int CSkinText::GetTextWidth(int font, const char* text) const {
  DisplayLockScope lock;
  if (!m_Skin.IsLoaded() || !text) return 1;
  const CDDWriter* writer = m_Skin.GetFontSet().GetFont(font);
  return writer ? writer->GetTextWidth(text) : 1;
}

bool CSkinText::MeasureTextExtent(const SkinControlStyle& style, int count, const char* const* texts, int* width,
                                  int* height, int extraWidth, int extraHeight) const {
  *width = 1;
  *height = 1;
  DisplayLockScope lock;
  int widest = 1;
  int tallest = 1;
  for (const CDDWriter* font : style.fonts) {
    if (!font) {
      *width = 1;
      *height = 1;
      return false;
    }
    // Covering all four states keeps one size valid for each of them. Texts 40 and 55 wide with 10
    // extra give 65; null texts are skipped.
    tallest = std::max(tallest, static_cast<int>(font->GetHeight()));
    for (int at = 0; at < count; ++at)
      if (texts[at]) widest = std::max(widest, static_cast<int>(font->GetTextWidth(texts[at])));
  }
  *width = widest + extraWidth;
  *height = tallest + extraHeight;
  return true;
}
