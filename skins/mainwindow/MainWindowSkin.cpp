/*
 * Keeps one mode of the main window and converts it to and from the chunks of a compiled skin.
 * Loading runs a loop over the group chunks, each handed to its own reader, and those that hold
 * several elements loop again over sub-chunks. Fixed tables translate between an element's index,
 * its name and its tag, so the order of sub-chunks in a file does not matter. Background and areas
 * must come before the masks, whose sizes are checked against them, and saving writes them in that
 * order. Masks and fonts are owned through plain pointers, which Clear frees and the destructor
 * relies on.
 */
#include "skins/mainwindow/MainWindowSkin.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "foundation/bitmaps/BitmapFont.h"
#include "foundation/bitmaps/DIBitmap.h"
#include "foundation/streams/Stream.h"
#include "skins/base/ChunkIo.h"
#include "skins/base/LoadCleared.h"
#include "skins/base/SkinErrors.h"
#include "skins/base/SkinPointers.h"
#include "skins/masks/Mask.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CMainWindowSkin, CSkinBase)

namespace {

// Ties the name used in a skin folder to the tag used in a compiled skin.
struct Named {
  const char* name;
  DWORD tag;
};

// The position is the index into both m_Buttons and m_AnimButtons, which share these names and
// tags. Files identify buttons by tag, not by position.
constexpr Named kMainButtons[CMainWindowSkin::kButtonCount] = {
    {"ButtonPlay", MakeTag("BPLY")},        {"ButtonStop", MakeTag("BSTP")},     {"ButtonPause", MakeTag("BPSE")},
    {"ButtonNext", MakeTag("BNXT")},        {"ButtonPrevious", MakeTag("BPRV")}, {"ButtonLoop", MakeTag("BLOP")},
    {"ButtonShuffle", MakeTag("BSHF")},     {"ButtonPlayList", MakeTag("BPLS")}, {"ButtonOptions", MakeTag("BOPT")},
    {"ButtonHelp", MakeTag("BHLP")},        {"ButtonMinimize", MakeTag("BMIN")}, {"ButtonSmall", MakeTag("BMDE")},
    {"ButtonExit", MakeTag("BEXT")},        {"ButtonMenu", MakeTag("BMNU")},     {"ButtonInternet", MakeTag("BINT")},
    {"ButtonSkinBrowser", MakeTag("BSBR")}, {"ButtonMini", MakeTag("BMNI")},     {"ButtonBurn", MakeTag("BBRN")},
    {"ButtonQuickPlay", MakeTag("BQPY")},
};
constexpr Named kFonts[CMainWindowSkin::kFontCount] = {
    {"MainWindowInfo", MakeTag("FSTS")},  {"MainWindowTime1", MakeTag("FTM1")}, {"MainWindowTime2", MakeTag("FTM2")},
    {"MainWindowTime3", MakeTag("FTM3")}, {"MainWindowTime4", MakeTag("FTM4")}, {"MainWindowTime5", MakeTag("FTM5")},
};
// Must keep the order of the bar points in the folder loader, which uses the same indexes.
constexpr Named kBars[CMainWindowSkin::kBarCount] = {{"ProgressBar", MakeTag("RPGR")}, {"VolumeBar", MakeTag("RVOL")}};

constexpr DWORD kTagSBKG = MakeTag("SBKG");
constexpr DWORD kTagSARE = MakeTag("SARE");
constexpr DWORD kMainTagSMSK = MakeTag("SMSK");
constexpr DWORD kMainTagSFNT = MakeTag("SFNT");
constexpr DWORD kTagSBTN = MakeTag("SBTN");
constexpr DWORD kTagSABN = MakeTag("SABN");
constexpr DWORD kTagSBAR = MakeTag("SBAR");
constexpr DWORD kTagSCTR = MakeTag("SCTR");
constexpr DWORD kMainTagSCLR = MakeTag("SCLR");
constexpr DWORD kTagMDRG = MakeTag("MDRG");
constexpr DWORD kTagMWND = MakeTag("MWND");

template <size_t N>
int IndexOfTag(const Named (&table)[N], DWORD tag) {
  for (size_t i = 0; i < N; ++i)
    if (table[i].tag == tag) return static_cast<int>(i);
  // Tells the callers that the tag is unknown; what follows from that is up to them.
  return -1;
}

void MarkMainRead(bool& read) {
  // A group may occur once. A second one would be read over elements that are already filled.
  if (read) ThrowCorruptedFile();
  read = true;
}

// The sizes are 64-bit because they may be differences of coordinates from a file: 2147483647 -
// (-1) does not fit into 32 bits.
bool HasSize(const CMask& mask, int64_t width, int64_t height) { return mask.GetWidth() == width && mask.GetHeight() == height; }

// A 16.16 fixed-point value of the fraction, cut towards zero.
INT FixedPoint(double fraction) {
  // For example 0.5 becomes 32768 and -0.25 becomes -16384.
  const double scaled = std::trunc(fraction * 65536);
  // Written as a negation so that NaN ends here too, since its comparisons are false. Values out
  // of range are clamped, as converting them to INT would be undefined.
  if (!(scaled > INT32_MIN)) return INT32_MIN;
  if (!(scaled < INT32_MAX)) return INT32_MAX;
  return static_cast<INT>(scaled);
}

}  // namespace

// The index is not checked, here or in the getters below; it must be within the table.
const char* CMainWindowSkin::GetButtonKey(int index) { return kMainButtons[index].name; }
DWORD CMainWindowSkin::GetButtonTag(int index) { return kMainButtons[index].tag; }
const char* CMainWindowSkin::GetFontName(int index) { return kFonts[index].name; }
DWORD CMainWindowSkin::GetFontTag(int index) { return kFonts[index].tag; }
const char* CMainWindowSkin::GetBarName(int index) { return kBars[index].name; }

CMainWindowSkin::~CMainWindowSkin() { Clear(); }

// Leaves the control window's hook and displacement alone; the folder loader resets them itself,
// and a compiled skin must bring them along.
void CMainWindowSkin::Clear() {
  for (CMask*& mask : m_Masks) DeleteOwned(mask);
  for (CBitmapFont*& font : m_Fonts) DeleteOwned(font);
  m_Background.Clear();
  for (auto& button : m_Buttons) button.Clear();
  for (auto& button : m_AnimButtons) button.Clear();
  for (auto& bar : m_Bars) bar.Clear();
  for (RECT& area : m_Areas) area = RECT{};
  m_InfoCursorColor = kNoCursorColor;
}

void CMainWindowSkin::LoadCompiled(CStream& stream, DWORD length) {
  LoadCleared(*this, [&] { ReadChunks(stream, length); });
}

void CMainWindowSkin::ReadChunks(CStream& stream, DWORD length) {
  // One flag per group, to refuse repeats and, at the end, to see whether the required groups were
  // there.
  bool background = false, areas = false, masks = false, fonts = false, buttons = false, animButtons = false,
       bars = false, placement = false, cursor = false;
  DWORD remaining = length;
  while (remaining != 0) {
    const ChunkHead head = NextChunk(stream, remaining);
    switch (head.tag) {
      case kTagSBKG:
        MarkMainRead(background);
        m_Background.LoadCompiled(stream, head.length);
        break;
      case kTagSARE:
        MarkMainRead(areas);
        ReadAreas(stream, head.length);
        break;
      case kMainTagSMSK:
        // ReadMasks compares sizes with the background's base picture and the drag area, so both
        // must have been read by now. The other groups may come in any order.
        if (!areas || !background) ThrowCorruptedFile();
        MarkMainRead(masks);
        ReadMasks(stream, head.length);
        break;
      case kMainTagSFNT:
        MarkMainRead(fonts);
        ReadFonts(stream, head.length);
        break;
      case kTagSBTN:
        MarkMainRead(buttons);
        ReadButtons(stream, head.length, m_Buttons);
        break;
      case kTagSABN:
        MarkMainRead(animButtons);
        ReadButtons(stream, head.length, m_AnimButtons);
        break;
      case kTagSBAR:
        MarkMainRead(bars);
        ReadBars(stream, head.length);
        break;
      case kTagSCTR:
        MarkMainRead(placement);
        ReadPlacement(stream, head.length);
        break;
      case kMainTagSCLR:
        MarkMainRead(cursor);
        ReadCursorColor(stream, head.length);
        break;
      // Unknown groups are passed over, not refused.
      default: SkipExact(stream, head.length);
    }
  }
  // The remaining groups are optional, and their elements stay empty.
  if (!areas || !background || !placement) ThrowCorruptedFile();
}

void CMainWindowSkin::ReadAreas(CStream& stream, DWORD length) {
  if (length < 4) ThrowCorruptedFile();
  const DWORD count = ReadU32(stream);
  // Dividing avoids the overflow that `count * 16` could have. A length of 68 leaves room for 4
  // rectangles, so a count of 5 is refused.
  if ((length - 4) / 16 < count) ThrowCorruptedFile();
  // Surplus rectangles are skipped below, and areas beyond a smaller count stay empty.
  const DWORD taken = std::min<DWORD>(count, kAreaCount);
  for (DWORD i = 0; i < taken; ++i) m_Areas[i] = ReadRectRecord(stream);
  SkipExact(stream, length - 4 - 16 * taken);
}

void CMainWindowSkin::ReadMasks(CStream& stream, DWORD length) {
  DWORD remaining = length;
  while (remaining != 0) {
    const ChunkHead head = NextChunk(stream, remaining);
    if (head.tag != kTagMDRG && head.tag != kTagMWND) {
      SkipExact(stream, head.length);
      continue;
    }
    CMask*& mask = m_Masks[head.tag == kTagMDRG ? kDragMask : kWindowMask];
    // A mask that is already set means that its tag came twice.
    if (mask) ThrowCorruptedFile();
    // Stored in the member before its size is checked, so a mask that does not fit still has an
    // owner when the error is thrown.
    mask = ReadMask(stream, head.length);
    const CDIBitmap& base = *m_Background.GetBase();
    const RECT& drag = m_Areas[kDragArea];
    const bool fits = head.tag == kTagMWND ? HasSize(*mask, base.GetWidth(), base.GetHeight())
                                           : HasSize(*mask, static_cast<int64_t>(drag.right) - drag.left,
                                                     static_cast<int64_t>(drag.bottom) - drag.top);
    if (!fits) ThrowCorruptedFile();
  }
}

void CMainWindowSkin::ReadFonts(CStream& stream, DWORD length) {
  DWORD remaining = length;
  while (remaining != 0) {
    const ChunkHead head = NextChunk(stream, remaining);
    const int index = IndexOfTag(kFonts, head.tag);
    // Stricter than the other groups: an unknown tag is an error here, as is a repeated font.
    if (index < 0 || m_Fonts[index]) ThrowCorruptedFile();
    m_Fonts[index] = ReadFont(stream, head.length);
  }
}

// Serves both kinds of buttons; `buttons` must point to kButtonCount elements, because the index
// comes from the shared table.
template <class Button>
void CMainWindowSkin::ReadButtons(CStream& stream, DWORD length, Button* buttons) {
  DWORD remaining = length;
  while (remaining != 0) {
    const ChunkHead head = NextChunk(stream, remaining);
    const int index = IndexOfTag(kMainButtons, head.tag);
    if (index < 0) {
      SkipExact(stream, head.length);
      continue;
    }
    // A button that is already defined means a repeated tag.
    if (buttons[index].IsDefined()) ThrowCorruptedFile();
    buttons[index].LoadCompiled(stream, head.length);
  }
}

void CMainWindowSkin::ReadBars(CStream& stream, DWORD length) {
  DWORD remaining = length;
  while (remaining != 0) {
    const ChunkHead head = NextChunk(stream, remaining);
    const int index = IndexOfTag(kBars, head.tag);
    if (index < 0) {
      SkipExact(stream, head.length);
      continue;
    }
    if (m_Bars[index].IsDefined()) ThrowCorruptedFile();
    m_Bars[index].LoadCompiled(stream, head.length);
  }
}

void CMainWindowSkin::ReadPlacement(CStream& stream, DWORD length) {
  if (length < 12) ThrowCorruptedFile();
  // Stored as 16.16 fixed point, the reverse of FixedPoint: 32768 gives 0.5.
  m_ControlWindowDisplacement = ReadI32(stream) / 65536.0;
  m_ControlWindowHook.x = ReadI32(stream);
  m_ControlWindowHook.y = ReadI32(stream);
  SkipExact(stream, length - 12);
}

void CMainWindowSkin::ReadCursorColor(CStream& stream, DWORD length) {
  if (length < 4) ThrowCorruptedFile();
  const DWORD count = ReadU32(stream);
  if ((length - 4) / 4 < count) ThrowCorruptedFile();
  DWORD used = 4;
  // Only the first colour is used. With a length of 12 and a count of 2, one colour is read,
  // `used` is 8 and the last 4 bytes are skipped. A count of zero leaves the cursor colour as it
  // was.
  if (count >= 1) {
    m_InfoCursorColor = ReadU32(stream);
    used += 4;
  }
  SkipExact(stream, length - used);
}

// Writes the background and the areas ahead of the masks, as ReadChunks requires. The placement is
// written without a condition because loading fails without it.
void CMainWindowSkin::SaveCompiled(CStream& stream) {
  m_Background.PrepareForSave();
  WriteChunk(stream, kTagSBKG, [&] { m_Background.SaveCompiled(stream); });
  WriteChunk(stream, kTagSARE, [&] {
    WriteU32(stream, kAreaCount);
    for (const RECT& area : m_Areas) WriteRectRecord(stream, area);
  });
  // The group is left out when it would be empty, as are the fonts below, whereas the button and
  // bar groups are written even without content.
  if (m_Masks[kDragMask] || m_Masks[kWindowMask]) {
    WriteChunk(stream, kMainTagSMSK, [&] {
      if (m_Masks[kDragMask]) WriteChunk(stream, kTagMDRG, [&] { WriteMask(stream, *m_Masks[kDragMask]); });
      if (m_Masks[kWindowMask]) WriteChunk(stream, kTagMWND, [&] { WriteMask(stream, *m_Masks[kWindowMask]); });
    });
  }
  if (std::any_of(std::begin(m_Fonts), std::end(m_Fonts), [](const CBitmapFont* font) { return font != nullptr; })) {
    WriteChunk(stream, kMainTagSFNT, [&] {
      for (int i = 0; i < kFontCount; ++i)
        if (m_Fonts[i]) WriteChunk(stream, kFonts[i].tag, [&] { WriteFont(stream, *m_Fonts[i]); });
    });
  }
  WriteChunk(stream, kTagSBTN, [&] {
    for (int i = 0; i < kButtonCount; ++i)
      if (m_Buttons[i].IsDefined()) WriteChunk(stream, kMainButtons[i].tag, [&] { m_Buttons[i].SaveCompiled(stream); });
  });
  WriteChunk(stream, kTagSABN, [&] {
    for (int i = 0; i < kButtonCount; ++i)
      if (m_AnimButtons[i].IsDefined())
        WriteChunk(stream, kMainButtons[i].tag, [&] { m_AnimButtons[i].SaveCompiled(stream); });
  });
  WriteChunk(stream, kTagSBAR, [&] {
    for (int i = 0; i < kBarCount; ++i)
      if (m_Bars[i].IsDefined()) WriteChunk(stream, kBars[i].tag, [&] { m_Bars[i].SaveCompiled(stream); });
  });
  WriteChunk(stream, kTagSCTR, [&] {
    // Displacement first, then the hook, in the order in which ReadPlacement takes them.
    WriteI32(stream, FixedPoint(m_ControlWindowDisplacement));
    WriteI32(stream, m_ControlWindowHook.x);
    WriteI32(stream, m_ControlWindowHook.y);
  });
  // The value for "no colour" is expressed by leaving the chunk out. The 1 written below is the
  // number of colours.
  if (m_InfoCursorColor != kNoCursorColor) {
    WriteChunk(stream, kMainTagSCLR, [&] {
      WriteU32(stream, 1);
      WriteU32(stream, m_InfoCursorColor);
    });
  }
}

void CMainWindowSkin::CollectColors(CColorTable& table) const {
  for (const auto& bar : m_Bars) bar.CollectColors(table);
  for (const auto& button : m_Buttons) button.CollectColors(table);
  // Fonts are optional, and one without a bitmap has no colours to add.
  for (const CBitmapFont* font : m_Fonts)
    if (font && font->GetBitmap()) font->GetBitmap()->CollectColors(table, false);
  m_Background.CollectColors(table, false);
}
