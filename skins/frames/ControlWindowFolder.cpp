// Loading a control window frame from a skin folder: the picture, a map
// picture whose colours mark the three bands and the transparent pixels,
// the ini file that points at them, and the optional colours and fonts.
#include <windows.h>

#include "foundation/bitmaps/DIBitmap.h"
#include "foundation/ini/IniData.h"
#include "foundation/ini/IniItems.h"
#include "foundation/ini/IniParser.h"
#include "foundation/runtime/Error.h"
#include "skins/base/FolderMessages.h"
#include "skins/base/LoadCleared.h"
#include "skins/base/SkinErrors.h"
#include "skins/base/SkinPointers.h"
#include "skins/frames/ControlWindowSkin.h"
#include "skins/masks/Mask.h"

namespace {

// The first three values also index the bands and the skin's parts and masks, so they must stay 0
// to 2 in top-to-bottom order; kControlTransparent is an extra point the ini file may omit.
enum ControlPoint { kControlTop, kControlMid, kControlBottom, kControlTransparent, kControlPointCount };
const char* const kControlWindowPointNames[kControlPointCount] = {"Top", "Mid", "Bottom", "Transparent"};

// The two name families of the pictures.
struct Family {
  const char* picture;
  const char* mask;
};
constexpr Family kViewerFamily{"ViewerWindow", "ViewerWindowMask"};
constexpr Family kControlFamily{"ControlWindow", "ControlWindowMask"};

bool FileExists(const CStr& path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// Treats bottom as exclusive: rows 0 to 10 and 10 to 20 only touch, because 10 < 10 is false, and
// do not count as intersecting.
bool RowsIntersect(const RECT& a, const RECT& b) { return a.top < b.bottom && b.top < a.bottom; }

CStr Number(long long value) { return CStr::Format("%lld", value); }

}  // namespace

// Carries one load through its steps, keeping the pictures and ini points between them. It writes
// straight into the skin's private members; when a step throws, the LoadCleared call in
// CControlWindowSkin::Load deals with the half-filled skin. The folder string is not copied and
// must outlive the object.
class ControlWindowFolderLoader {
 public:
  ControlWindowFolderLoader(CFileSystem& fileSystem, CControlWindowSkin& skin, const char* folder, const char* prefix)
      : m_FileSystem(fileSystem), m_Skin(skin), m_Folder(folder), m_Prefix(prefix) {}

  // The order matters: CheckPictures needs both pictures, ReadIni checks its points and margins
  // against the picture's size, and BuildBands looks the checked points up in the map.
  void Load() {
    LoadPictures();
    CheckPictures();
    ReadIni();
    m_Skin.m_Colors.LoadFromFolder(m_FileSystem, m_Folder, m_Prefix + "ControlWindowColors.ini");
    m_Skin.m_Fonts.LoadFromFolder(m_FileSystem, m_Folder, m_Prefix + "ControlWindow");
    BuildBands();
  }

 private:
  void LoadPictures() {
    m_Picture.reset(CSkinBase::LoadBitmap(m_FileSystem, m_Folder, m_Prefix, kViewerFamily.picture, ""));
    if (!m_Picture) {
      // The other family is tried only when the first picture is missing. If neither exists,
      // m_Family stays kViewerFamily, so the messages name the viewer files. The map is then taken
      // from the same family as the picture.
      m_Picture.reset(CSkinBase::LoadBitmap(m_FileSystem, m_Folder, m_Prefix, kControlFamily.picture, ""));
      if (m_Picture) m_Family = kControlFamily;
    }
    m_Map.reset(CSkinBase::LoadBitmap(m_FileSystem, m_Folder, m_Prefix, m_Family.mask, ""));
    CStr errors;
    if (!m_Picture) errors += BitmapNotFoundLine(m_Prefix + kViewerFamily.picture);
    if (!m_Map) errors += BitmapNotFoundLine(m_Prefix + m_Family.mask);
    if (!errors.IsEmpty()) ThrowSkinError(kSkinErrorCaptionCapital, errors);
  }

  void CheckPictures() {
    CStr errors;
    // Only a lower bound, as the margins are still unknown; ReadIni later demands the exact client
    // width.
    if (m_Picture->GetWidth() < static_cast<DWORD>(CControlWindowSkin::kClientWidth))
      errors += SkinText("SkinError.BitmapWidthTooSmall", "The bitmap '%BITMAP%' must have a width of at least %WIDTH% pixels.",
                         {{"%BITMAP%", m_Prefix + m_Family.picture}, {"%WIDTH%", Number(CControlWindowSkin::kClientWidth)}}) +
                "\n";
    // Points are checked against the picture but looked up in the map, and rows found in the map
    // cut the picture, so both need the same size.
    if (m_Map->GetWidth() != m_Picture->GetWidth() || m_Map->GetHeight() != m_Picture->GetHeight())
      errors += BitmapsDifferentSizeLine(m_Prefix + m_Family.mask, m_Map->GetWidth(), m_Map->GetHeight(),
                                         m_Prefix + m_Family.picture, m_Picture->GetWidth(), m_Picture->GetHeight());
    if (!errors.IsEmpty()) ThrowSkinError(kSkinErrorCaptionCapital, errors);
  }

  // prefix + "ViewerWindow.ini", or prefix + "ControlWindow.ini" when only
  // that one exists.
  CStr IniName() const {
    const CStr viewer = m_Prefix + "ViewerWindow.ini";
    const CStr control = m_Prefix + "ControlWindow.ini";
    if (!FileExists(CStr(m_Folder) + viewer) && FileExists(CStr(m_Folder) + control)) return control;
    return viewer;
  }

  void ReadIni() {
    const CStr fileName = IniName();
    CIniData items;
    // The items get pointers to members of the loader and the skin, so parsing fills these
    // directly; m_Given tells an absent point from one given as 0,0.
    for (int i = 0; i < kControlPointCount; ++i)
      items.AddItem(new CIniPointItem(kControlWindowPointNames[i], &m_Points[i], &m_Given[i]));
    bool marginsGiven = false;
    DWORD expansionType = CVarSizeWindowSkin::kStretch;
    items.AddItem(new CIniMarginsItem("Margins", &m_Skin.m_Margins, &marginsGiven));
    items.AddItem(new CIniExpansionTypeItem("ExpansionType", &expansionType));
    items.AddItem(new CIniBooleanItem("ExpansionCut", &m_Skin.m_ExpansionCut));
    CStr errors;
    try {
      CIniParser().ParseFile(m_FileSystem, CStr(m_Folder) + "/" + fileName, items, errors);
    } catch (CError* error) {
      // Only a missing file becomes a skin message; other errors travel on unchanged, still owned
      // by whoever catches them next.
      if (!IsFileNotFound(error)) throw;
      DisposeError(error);
      ThrowSkinError(kSkinErrorCaptionCapital, FileNotFoundText(fileName));
    }
    m_Skin.m_ExpansionType = static_cast<INT>(expansionType);
    const DWORD width = m_Picture->GetWidth(), height = m_Picture->GetHeight();
    // A point outside has no pixel for MapValueAt to look up in BuildBands. Points not given are
    // passed over here; the three band points are demanded by the next loop.
    for (int i = 0; i < kControlPointCount; ++i)
      if (m_Given[i] && !PointInside(m_Points[i], width, height))
        errors += PointOutsideBitmapLine(kControlWindowPointNames[i], fileName, m_Points[i], width, height);
    for (int i = kControlTop; i <= kControlBottom; ++i)
      if (!m_Given[i]) errors += EntryNotFoundLine(kControlWindowPointNames[i], fileName);
    // Computed in 64 bits so that extreme margins cannot wrap. A picture 340 wide with margins 10
    // and 10 gives 320 and passes; without margins it gives 340 and is refused with the message
    // for absent margins.
    const long long clientWidth =
        static_cast<long long>(width) - m_Skin.m_Margins.left - static_cast<long long>(m_Skin.m_Margins.right);
    if (clientWidth != CControlWindowSkin::kClientWidth) {
      const std::initializer_list<PlaceholderPair> values = {
          {"%FILENAME%", fileName}, {"%NEEDEDWIDTH%", Number(CControlWindowSkin::kClientWidth)},
          {"%ACTUALWIDTH%", Number(clientWidth)}};
      errors += marginsGiven
                    ? SkinText("SkinError.ControlWindow.LeftRightMarginsInvalid",
                               "The left/right margins defined in '%FILENAME%' are invalid. The client area must have "
                               "a width of exactly %NEEDEDWIDTH% pixels. The given margins would result in a width of "
                               "%ACTUALWIDTH% pixels.",
                               values)
                    : SkinText("SkinError.ControlWindow.NoLeftRightMarginsInvalid",
                               "No margins were specified in '%FILENAME%' so they are assumed to be 0. The client area "
                               "must have a width of exactly %NEEDEDWIDTH% pixels. The zero margins would result in a "
                               "width of %ACTUALWIDTH% pixels.\n",
                               values);
      errors += "\n";
    }
    if (!errors.IsEmpty()) ThrowSkinError(kSkinErrorCaption, errors);
  }

  void BuildBands() {
    // The pixels are read as one DWORD each below, which needs this conversion first.
    CSkinBase::ConvertToMapFormat(*m_Map);
    const INT width = static_cast<INT>(m_Map->GetWidth()), height = static_cast<INT>(m_Map->GetHeight());
    RECT bands[3];
    for (int i = kControlTop; i <= kControlBottom; ++i) {
      CSkinBase::FindColorBounds(&bands[i], reinterpret_cast<const DWORD*>(m_Map->GetPixels()), width, height,
                                 static_cast<INT>(m_Map->GetBytesPerRow() + m_Map->GetRowPadding()),
                                 CSkinBase::MapValueAt(*m_Map, m_Points[i]));
      for (int j = kControlTop; j < i; ++j)
        if (RowsIntersect(bands[i], bands[j]))
          ThrowSkinError(kSkinErrorCaption,
                         SkinText("SkinError.ControlWindow.BoundingRectsOfPartMasksIntersect",
                                  "The bounding rectangles of the masks defining the top, mid and bottom part of the "
                                  "control window must not intersect."));
      bands[i].left = 0;
      bands[i].right = width;
    }
    // The middle band lies between the top band's last row and the bottom
    // band's first; without a row there, the frame could not grow.
    const INT middleTop = bands[kControlTop].bottom, middleBottom = bands[kControlBottom].top;
    // Also catches a swapped order: with the top mark on rows 80 to 100 and the bottom mark on
    // rows 0 to 20, middleTop is 100 and middleBottom is 0.
    if (middleBottom <= middleTop)
      ThrowSkinError(kSkinErrorCaption,
                     SkinText("SkinError.ControlWindow.PartsOutOfOrder",
                              "The bottom part of the control window must lie below its top part, with at least "
                              "one row of the mid part between them."));
    // The cuts cover the whole picture without gaps. In a height of 100 with middleTop 20 and
    // middleBottom 80, the parts take rows 0 to 20, 20 to 80 and 80 to 100. The middle mark's own
    // bounds serve only the intersection test.
    const RECT parts[3] = {{0, 0, width, middleTop}, {0, middleTop, width, middleBottom}, {0, middleBottom, width, height}};
    for (int i = 0; i < CControlWindowSkin::kBandCount; ++i) {
      // Mask and part are cut with the same rectangle, one from the map and one from the picture,
      // so their sizes agree. Without a transparent point the masks are not set.
      if (m_Given[kControlTransparent])
        m_Skin.m_Masks[i] = CSkinBase::CreateVisibilityMask(
            *m_Map, parts[i], CSkinBase::MapValueAt(*m_Map, m_Points[kControlTransparent]));
      m_Skin.m_Parts[i] = CSkinBase::CopyBitmapRect(*m_Picture, parts[i]);
    }
  }

  CFileSystem& m_FileSystem;
  CControlWindowSkin& m_Skin;
  const char* m_Folder;
  CStr m_Prefix;
  Family m_Family = kViewerFamily;
  BitmapPtr m_Picture;
  BitmapPtr m_Map;
  POINT m_Points[kControlPointCount] = {};
  bool m_Given[kControlPointCount] = {};
};

void CControlWindowSkin::Load(CFileSystem& fileSystem, const char* folder, const char* prefix) {
  LoadCleared(*this, [&] {
    // Clear leaves these three alone, so values from an earlier load could survive where the ini
    // file omits an entry; the message for absent margins in ReadIni counts on zeros.
    m_Margins = RECT{};
    m_ExpansionType = kStretch;
    m_ExpansionCut = true;
    ControlWindowFolderLoader(fileSystem, *this, folder, prefix).Load();
  });
}
