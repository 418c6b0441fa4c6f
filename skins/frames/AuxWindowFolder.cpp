// Loading the auxiliary window frame from a skin folder: the picture, a
// map picture whose colours mark the four borders, the caption area and
// the transparent pixels, and the ini file that points at those colours.
#include "foundation/bitmaps/DIBitmap.h"
#include "foundation/ini/IniData.h"
#include "foundation/ini/IniItems.h"
#include "foundation/ini/IniParser.h"
#include "foundation/runtime/Error.h"
#include "skins/base/FolderMessages.h"
#include "skins/base/LoadCleared.h"
#include "skins/base/SkinErrors.h"
#include "skins/base/SkinPointers.h"
#include "skins/frames/AuxWindowSkin.h"
#include "skins/masks/Mask.h"

namespace {

const char* const kIniName = "AuxWindow.ini";

// The four borders come first and together, as the loops from kLeft to kBottom rely on it; those
// points are required, Caption and Transparent are optional. kPointNames follows the same order.
enum Point { kLeft, kTop, kRight, kBottom, kCaption, kTransparent, kPointCount };
const char* const kPointNames[kPointCount] = {"Left", "Top", "Right", "Bottom", "Caption", "Transparent"};

// Right and bottom are exclusive, so rectangles that merely share an edge do not intersect: one
// ending at 5 and one starting at 5 pass.
bool Intersect(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

[[noreturn]] void ThrowFrameError(const char* key, const char* text) {
  ThrowSkinError(kSkinErrorCaption, SkinText(key, text));
}

}  // namespace

// Carries one load from folder to skin, holding the two pictures and the points between the steps.
// It writes straight into the skin, so a failure halfway leaves parts there for the caller to
// clear; the pictures release themselves.
class AuxWindowFolderLoader {
 public:
  AuxWindowFolderLoader(CFileSystem& fileSystem, CAuxWindowSkin& skin, const char* folder)
      : m_FileSystem(fileSystem), m_Skin(skin), m_Folder(folder) {}

  // The order matters: ReadIni checks the points against the picture's size, and BuildFrame needs
  // both those points and the map. The pictures are dropped before the font is loaded, as the
  // parts have been copied out by then.
  void Load() {
    LoadPictures();
    ReadIni();
    BuildFrame();
    m_Picture.reset();
    m_Map.reset();
    m_Skin.m_CaptionFont = CSkinBase::LoadFont(m_FileSystem, m_Folder, "", "fontAuxWindowCaption", "");
  }

 private:
  void LoadPictures() {
    m_Picture.reset(CSkinBase::LoadBitmap(m_FileSystem, m_Folder, "", "AuxWindow", ""));
    m_Map.reset(CSkinBase::LoadBitmap(m_FileSystem, m_Folder, "", "AuxWindowMask", ""));
    // Collected so that one error names both pictures when both are missing.
    CStr errors;
    if (!m_Picture) errors += BitmapNotFoundLine("AuxWindow");
    if (!m_Map) errors += BitmapNotFoundLine("AuxWindowMask");
    if (!errors.IsEmpty()) ThrowSkinError(kSkinErrorCaptionCapital, errors);
    // Equal sizes let the same points and part rectangles be used on both pictures; ReadIni tests
    // the points against the picture only, though they are looked up in the map.
    if (m_Map->GetWidth() != m_Picture->GetWidth() || m_Map->GetHeight() != m_Picture->GetHeight())
      ThrowSkinError(kSkinErrorCaptionCapital,
                     BitmapsDifferentSizeLine("AuxWindowMask", m_Map->GetWidth(), m_Map->GetHeight(), "AuxWindow",
                                              m_Picture->GetWidth(), m_Picture->GetHeight()));
  }

  void ReadIni() {
    CIniData items;
    for (int i = 0; i < kPointCount; ++i) items.AddItem(new CIniPointItem(kPointNames[i], &m_Points[i], &m_Given[i]));
    // The items take DWORDs while the skin's fields are set as INT, so the types pass through
    // these locals and are copied after parsing.
    DWORD horzType = CVarSizeWindowSkin::kStretch, vertType = CVarSizeWindowSkin::kStretch;
    items.AddItem(new CIniMarginsItem("Margins", &m_Skin.m_Margins));
    items.AddItem(new CIniExpansionTypeItem("HorzExpansionType", &horzType));
    items.AddItem(new CIniExpansionTypeItem("VertExpansionType", &vertType));
    items.AddItem(new CIniBooleanItem("HorzExpansionCut", &m_Skin.m_HorzExpansionCut));
    items.AddItem(new CIniBooleanItem("VertExpansionCut", &m_Skin.m_VertExpansionCut));
    CStr errors;
    try {
      CIniParser().ParseFile(m_FileSystem, CStr(m_Folder) + "/" + kIniName, items, errors);
    } catch (CError* error) {
      // Errors are caught by pointer: any other one travels on unchanged, while this one is
      // disposed of here because a new error with a clearer text replaces it.
      if (!IsFileNotFound(error)) throw;
      DisposeError(error);
      ThrowSkinError(kSkinErrorCaptionCapital, FileNotFoundText(kIniName));
    }
    m_Skin.m_HorzExpansionType = static_cast<INT>(horzType);
    m_Skin.m_VertExpansionType = static_cast<INT>(vertType);
    for (int i = 0; i < kPointCount; ++i) {
      // A point that was not given still holds 0,0 and is left out of the test.
      if (m_Given[i] && !PointInside(m_Points[i], m_Picture->GetWidth(), m_Picture->GetHeight()))
        errors += PointOutsideBitmapLine(kPointNames[i], kIniName, m_Points[i], m_Picture->GetWidth(),
                                         m_Picture->GetHeight());
    }
    for (int i = kLeft; i <= kBottom; ++i)
      if (!m_Given[i]) errors += EntryNotFoundLine(kPointNames[i], kIniName);
    // Reports the parser's complaints, the misplaced points and the missing borders in one error.
    if (!errors.IsEmpty()) ThrowSkinError(kSkinErrorCaption, errors);
  }

  // The bounding rectangle of all map pixels with the colour found at the point. The pixels are
  // read as DWORDs, so the map must have gone through ConvertToMapFormat first; the row step
  // includes the padding.
  RECT BoundsOfColorAt(POINT point) const {
    RECT bounds;
    CSkinBase::FindColorBounds(&bounds, reinterpret_cast<const DWORD*>(m_Map->GetPixels()),
                               static_cast<INT>(m_Map->GetWidth()), static_cast<INT>(m_Map->GetHeight()),
                               static_cast<INT>(m_Map->GetBytesPerRow() + m_Map->GetRowPadding()),
                               CSkinBase::MapValueAt(*m_Map, point));
    return bounds;
  }

  void BuildFrame() {
    CSkinBase::ConvertToMapFormat(*m_Map);
    RECT borders[4];
    for (int i = kLeft; i <= kBottom; ++i) {
      borders[i] = BoundsOfColorAt(m_Points[i]);
      // Compares each border with the earlier ones only, which covers every pair once.
      for (int j = kLeft; j < i; ++j)
        if (Intersect(borders[i], borders[j]))
          ThrowFrameError("SkinError.AuxWindow.BoundingRectsOfBorderMasksIntersect",
                          "The bounding rectangles of the masks defining the left, top, right and bottom borders of "
                          "AuxWindow must not intersect.");
    }
    // Only the inner edges of the borders are used. In a picture 100 wide, a left border ending at
    // 10 and a right one starting at 90 give the columns 0, 10, 90, 100; the outer parts reach the
    // picture's edge even where the marked colour does not.
    const INT a = borders[kLeft].right, b = borders[kRight].left;
    const INT c = borders[kTop].bottom, d = borders[kBottom].top;
    const INT width = static_cast<INT>(m_Picture->GetWidth()), height = static_cast<INT>(m_Picture->GetHeight());
    if (a == b)
      ThrowFrameError("SkinError.AuxWindow.LeftRightBordersTouch",
                      "The left and right borders of the AuxWindow must be at least one pixel apart.");
    if (c == d)
      ThrowFrameError("SkinError.AuxWindow.TopBottomBordersTouch",
                      "The top and bottom borders of the AuxWindow must be at least one pixel apart.");
    // Borders that do not intersect can still be in the wrong order: a left one spanning 50 to 60
    // and a right one spanning 10 to 20 give b = 10 and a = 60. Past these checks a < b and c < d,
    // so the middle part is not empty.
    if (b < a)
      ThrowFrameError("SkinError.AuxWindow.LeftBorderNotLeftOfRightBorder",
                      "The left border of AuxWindow must be to the left of the right border.");
    if (d < c)
      ThrowFrameError("SkinError.AuxWindow.TopBorderNotAboveBottomBorder",
                      "The top border of AuxWindow must be above the bottom border.");

    const INT columns[4] = {0, a, b, width};
    const INT rows[4] = {0, c, d, height};
    for (int i = 0; i < CAuxWindowSkin::kPartCount; ++i) {
      // Parts run row by row: i = 5 is column 2 of row 1, giving the rectangle b, c, width, d, the
      // middle piece of the right side.
      const RECT part{columns[i % 3], rows[i / 3], columns[i % 3 + 1], rows[i / 3 + 1]};
      // Without a Transparent point no masks are made.
      if (m_Given[kTransparent])
        m_Skin.m_Masks[i] = CSkinBase::CreateVisibilityMask(*m_Map, part, CSkinBase::MapValueAt(*m_Map, m_Points[kTransparent]));
      m_Skin.m_Parts[i] = CSkinBase::CopyBitmapRect(*m_Picture, part);
    }
    // Otherwise the caption rectangle stays empty, as LoadFromFolder set it.
    if (m_Given[kCaption]) m_Skin.m_CaptionRect = BoundsOfColorAt(m_Points[kCaption]);
  }

  CFileSystem& m_FileSystem;
  CAuxWindowSkin& m_Skin;
  // Not copied, so the folder's string must outlive the loader, which lives for a single statement
  // in LoadFromFolder.
  const char* m_Folder;
  BitmapPtr m_Picture;
  BitmapPtr m_Map;
  POINT m_Points[kPointCount] = {};
  bool m_Given[kPointCount] = {};
};

void CAuxWindowSkin::LoadFromFolder(CFileSystem& fileSystem, const char* folder) {
  LoadCleared(*this, [&] {
    // Puts the frame's settings back to their defaults before the loader runs, so values from an
    // earlier load do not remain where the new folder gives none.
    m_Margins = RECT{};
    m_HorzExpansionType = m_VertExpansionType = kStretch;
    m_HorzExpansionCut = m_VertExpansionCut = true;
    m_CaptionRect = RECT{};
    AuxWindowFolderLoader(fileSystem, *this, folder).Load();
  });
}
