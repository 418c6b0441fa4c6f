/*
 * Reads, checks and writes the three-band frame together with its optional colours and fonts, as
 * tagged chunks in a stream. LoadCompiled runs ReadChunks, which passes each known chunk to its
 * reader, refuses one that comes twice and skips unknown ones. Bands must come before masks, whose
 * sizes are compared with them; bands and settings are required. SaveCompiled writes the same
 * chunks, leaving out colours and fonts that are not loaded.
 */
#include "skins/frames/ControlWindowSkin.h"

#include "foundation/bitmaps/DIBitmap.h"
#include "foundation/streams/Stream.h"
#include "skins/base/ChunkIo.h"
#include "skins/base/LoadCleared.h"
#include "skins/base/SkinErrors.h"
#include "skins/base/SkinPointers.h"
#include "skins/frames/PartChunks.h"
#include "skins/masks/Mask.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CControlWindowSkin, CVarSizeWindowSkin)

namespace {

constexpr DWORD kControlTagSBMP = MakeTag("SBMP");
constexpr DWORD kControlTagSMSK = MakeTag("SMSK");
constexpr DWORD kControlTagSMSC = MakeTag("SMSC");
constexpr DWORD kTagSCLR = MakeTag("SCLR");
constexpr DWORD kTagSFNT = MakeTag("SFNT");
// An index means the same band here, in kControlMaskTags, in m_Parts and in m_Masks, so both
// tables must keep the order top, middle, bottom.
constexpr DWORD kBandTags[CControlWindowSkin::kBandCount] = {MakeTag("BTOP"), MakeTag("BMID"), MakeTag("BBTM")};
constexpr DWORD kControlMaskTags[CControlWindowSkin::kBandCount] = {MakeTag("MTOP"), MakeTag("MMID"), MakeTag("MBTM")};
// Four margins, the type and the flag at 4 bytes each: 6 * 4 = 24.
constexpr DWORD kControlSettingsSize = 24;

// Called before the chunk's content is read, so a repeated chunk is refused before it touches what
// the first one filled.
void MarkRead(bool& read) {
  if (read) ThrowCorruptedFile();
  read = true;
}

}  // namespace

CControlWindowSkin::~CControlWindowSkin() { Clear(); }

// Leaves margins and expansion settings as they are: Load resets them itself and ReadSettings
// overwrites them.
void CControlWindowSkin::Clear() {
  for (CDIBitmap*& part : m_Parts) ReleaseBitmap(part);
  for (CMask*& mask : m_Masks) DeleteOwned(mask);
  m_Colors.Reset();
  m_Fonts.Clear();
}

// The loaded flag is copied too, so assigning an unloaded set makes GetColorSet return null.
void CControlWindowSkin::AssignColorSet(const CSkinColorSet& colors) {
  for (int i = 0; i < CSkinColorSet::kColorCount; ++i) m_Colors.m_Colors[i] = colors.m_Colors[i];
  m_Colors.m_Loaded = colors.m_Loaded;
}

void CControlWindowSkin::LoadCompiled(CStream& stream, DWORD length) {
  LoadCleared(*this, [&] { ReadChunks(stream, length); });
}

void CControlWindowSkin::ReadChunks(CStream& stream, DWORD length) {
  bool bandsRead = false, masksRead = false, settingsRead = false, colorsRead = false, fontsRead = false;
  DWORD remaining = length;
  while (remaining != 0) {
    const ChunkHead head = NextChunk(stream, remaining);
    switch (head.tag) {
      case kControlTagSBMP:
        MarkRead(bandsRead);
        ReadBands(stream, head.length);
        break;
      case kControlTagSMSK:
        // ReadPartMasks dereferences the part of each mask, so masks ahead of the bands cannot be
        // accepted.
        if (!bandsRead) ThrowCorruptedFile();
        MarkRead(masksRead);
        ReadMasks(stream, head.length);
        break;
      case kControlTagSMSC:
        MarkRead(settingsRead);
        ReadSettings(stream, head.length);
        break;
      case kTagSCLR:
        MarkRead(colorsRead);
        m_Colors.Read(stream, head.length);
        break;
      case kTagSFNT:
        MarkRead(fontsRead);
        m_Fonts.Read(stream, head.length);
        break;
      default:
        SkipExact(stream, head.length);
    }
  }
  if (!bandsRead || !settingsRead) ThrowCorruptedFile();
}

void CControlWindowSkin::ReadBands(CStream& stream, DWORD length) {
  ReadPartBitmaps(stream, length, kBandTags, kBandCount, m_Parts);
  // The painters copy rows of one band's width across all three.
  for (const CDIBitmap* band : m_Parts) {
    if (!band || band->GetWidth() == 0 || band->GetHeight() == 0) ThrowCorruptedFile();
    // The first pass has already proved m_Parts[0] present, so the later bands can be compared
    // with it.
    if (band->GetWidth() != m_Parts[0]->GetWidth()) ThrowCorruptedFile();
  }
}

void CControlWindowSkin::ReadMasks(CStream& stream, DWORD length) {
  ReadPartMasks(stream, length, kControlMaskTags, kBandCount, m_Parts, m_Masks);
}

void CControlWindowSkin::ReadSettings(CStream& stream, DWORD length) {
  if (length < kControlSettingsSize) ThrowCorruptedFile();
  m_Margins.left = ReadI32(stream);
  m_Margins.top = ReadI32(stream);
  m_Margins.right = ReadI32(stream);
  m_Margins.bottom = ReadI32(stream);
  m_ExpansionType = ReadI32(stream);
  if (m_ExpansionType != kStretch && m_ExpansionType != kTile) ThrowCorruptedFile();
  m_ExpansionCut = ReadU32(stream) & 1;
  // Skips whatever follows the 24 known bytes: a chunk of 32 leaves 8. The check at the top keeps
  // the subtraction from wrapping.
  SkipExact(stream, length - kControlSettingsSize);
}

void CControlWindowSkin::SaveCompiled(CStream& stream) const {
  WriteChunk(stream, kControlTagSBMP, [&] { WritePartBitmaps(stream, kBandTags, kBandCount, m_Parts); });
  WriteChunk(stream, kControlTagSMSK, [&] { WritePartMasks(stream, kControlMaskTags, kBandCount, m_Masks); });
  WriteChunk(stream, kControlTagSMSC, [&] {
    for (INT value : {m_Margins.left, m_Margins.top, m_Margins.right, m_Margins.bottom, m_ExpansionType,
                      static_cast<INT>(m_ExpansionCut)})
      WriteI32(stream, value);
  });
  // A set without a chunk is not an error for ReadChunks; GetColorSet and GetFontSet return null
  // while their set is unloaded.
  if (m_Colors.IsLoaded()) WriteChunk(stream, kTagSCLR, [&] { m_Colors.Write(stream); });
  if (m_Fonts.IsLoaded()) WriteChunk(stream, kTagSFNT, [&] { m_Fonts.Write(stream); });
}

void CControlWindowSkin::CollectColors(CColorTable& table) const {
  for (const CDIBitmap* part : m_Parts)
    if (part) part->CollectColors(table, false);
  if (m_Colors.IsLoaded()) m_Colors.CollectColors(table);
  if (m_Fonts.IsLoaded()) m_Fonts.CollectColors(table);
}
