// Loading one mode of the main window from a skin folder: five pictures of
// the whole window (four states and a map of one colour per element), the
// mode's ini file, the background animation, the fonts and bar scripts.
#include <cstring>

#include "foundation/bitmaps/BitmapFont.h"
#include "foundation/bitmaps/DIBitmap.h"
#include "foundation/filesystem/FileSystem.h"
#include "foundation/ini/IniData.h"
#include "foundation/ini/IniItems.h"
#include "foundation/ini/IniParser.h"
#include "foundation/runtime/Error.h"
#include "foundation/streams/Stream.h"
#include "skins/bars/BarScript.h"
#include "skins/base/FolderMessages.h"
#include "skins/base/LoadCleared.h"
#include "skins/base/SkinErrors.h"
#include "skins/base/SkinPointers.h"
#include "skins/mainwindow/MainWindowSkin.h"
#include "skins/masks/Mask.h"

namespace {

// The order carries meaning: the first four values follow the button states 0 to 3, so CutElements
// finds a picture by adding the state to kNormal or kHover. The map stays last, behind the
// pictures that are cut up.
enum Picture { kNormal, kHover, kDown, kDisabled, kMap, kPictureCount };
const char* const kPictureStates[kPictureCount] = {"Normal", "Hover", "Down", "Disabled", "Mask"};

// The points of the ini file besides the buttons, in the order of its checks.
enum OtherPoint {
  // The two bars come first and in the order of the skin's bar indexes, because CutElements
  // reaches them as kProgressBar + k.
  kProgressBar,
  kVolumeBar,
  kDragArea,
  kInfo,
  kTime1,
  // The five times are consecutive, here 4 to 8, so that loops can run from kTime1 to kTime5; the
  // next value is 9.
  kTime5 = kTime1 + 4,
  kTransparentArea,
  kOtherCount
};
// Indexed by OtherPoint, so both lists must change together.
const char* const kOtherNames[kOtherCount] = {"ProgressBar", "VolumeBar", "DragArea", "Info", "Time1", "Time2",
                                              "Time3",       "Time4",     "Time5",    "Transparent"};

constexpr int kButtons = CMainWindowSkin::kButtonCount;

}  // namespace

// Does one load of one mode and is then discarded. The points and flags read from the ini file
// stay in its members between the steps, and results go straight into the skin. Faults are thrown,
// with the skin left partly filled for the caller to deal with.
class MainWindowFolderLoader {
 public:
  // The folder is kept as a bare pointer and must outlive the loader. m_IniName is built from
  // m_Prefix, which works because m_Prefix is declared before it.
  MainWindowFolderLoader(CFileSystem& fileSystem, CMainWindowSkin& skin, const char* folder, const char* prefix)
      : m_FileSystem(fileSystem),
        m_Skin(skin),
        m_Folder(folder),
        m_Prefix(prefix),
        m_IniName(m_Prefix + "MainWindow.ini") {}

  // The order matters. The ini checks need the picture size, the cutting needs the checked points,
  // the background needs the window mask made by the cutting, and the bar scripts need the bars'
  // areas and masks.
  void Load() {
    LoadPictures();
    ReadIni();
    CutElements();
    LoadBackground();
    // The normal picture already belongs to the background by now, so this frees the other four
    // before the fonts are loaded.
    for (auto& picture : m_Pictures) picture.reset();
    for (int i = 0; i < CMainWindowSkin::kFontCount; ++i)
      m_Skin.m_Fonts[i] =
          CSkinBase::LoadFont(m_FileSystem, m_Folder, "font", m_Prefix, CMainWindowSkin::GetFontName(i));
    for (int k = 0; k < CMainWindowSkin::kBarCount; ++k) LoadBarScript(k);
  }

 private:
  CStr PictureName(int picture) const { return m_Prefix + "MainWindow" + kPictureStates[picture]; }
  // Usable from the end of the first loop in LoadPictures until LoadBackground gives the normal
  // picture away.
  DWORD Width() const { return m_Pictures[kNormal]->GetWidth(); }
  DWORD Height() const { return m_Pictures[kNormal]->GetHeight(); }

  void LoadPictures() {
    CStr errors;
    // Missing pictures are gathered first, so that one error names them all.
    for (int i = 0; i < kPictureCount; ++i) {
      m_Pictures[i].reset(CSkinBase::LoadBitmap(m_FileSystem, m_Folder, m_Prefix, "MainWindow", kPictureStates[i]));
      if (!m_Pictures[i]) errors += BitmapNotFoundLine(PictureName(i));
    }
    // Must throw before the sizes are compared, since the next loop uses the pictures without a
    // null check.
    if (!errors.IsEmpty()) ThrowSkinError(kSkinErrorCaptionCapital, errors);
    // One rectangle found in the map is later cut from the other pictures too, so all must have
    // the size of the normal one.
    for (int i = kHover; i < kPictureCount; ++i) {
      const CDIBitmap& picture = *m_Pictures[i];
      if (picture.GetWidth() != Width() || picture.GetHeight() != Height())
        errors += BitmapsDifferentSizeLine(PictureName(i), picture.GetWidth(), picture.GetHeight(), PictureName(kNormal),
                                           Width(), Height());
    }
    if (!errors.IsEmpty()) ThrowSkinError(kSkinErrorCaptionCapital, errors);
  }

  void ReadIni() {
    CIniData items;
    // The composed names are kept because the checks after parsing report them.
    CStr animKeys[kButtons];
    for (int i = 0; i < kButtons; ++i) {
      items.AddItem(new CIniPointItem(CMainWindowSkin::GetButtonKey(i), &m_ButtonPoints[i], &m_ButtonGiven[i]));
      animKeys[i] = CStr("Anim") + CMainWindowSkin::GetButtonKey(i);
      items.AddItem(new CIniPointItem(animKeys[i], &m_AnimPoints[i], &m_AnimGiven[i]));
    }
    for (int i = 0; i < kOtherCount; ++i) items.AddItem(new CIniPointItem(kOtherNames[i], &m_Points[i], &m_Given[i]));
    // One flag serves both names of the hook, so either satisfies the check below.
    bool hookGiven = false;
    for (const char* name : {"ViewerWindowHook", "ControlWindowHook"})
      items.AddItem(new CIniPointItem(name, &m_Skin.m_ControlWindowHook, &hookGiven));
    // Optional: without an entry the displacement keeps the 0 set by CMainWindowSkin::Load.
    for (const char* name : {"ViewerWindowRelativeDisplacement", "ControlWindowRelativeDisplacement"})
      items.AddItem(new CIniPercentageItem(name, &m_Skin.m_ControlWindowDisplacement));
    items.AddItem(new CIniColorItem("ColorInfoCursor", &m_Skin.m_InfoCursorColor));

    // Collects the parser's complaints and those of the checks below, so the user sees them
    // together in one error.
    CStr errors;
    try {
      CIniParser().ParseFile(m_FileSystem, CStr(m_Folder) + "/" + m_IniName, items, errors);
    } catch (CError* error) {
      // Only a missing file is reworded as a skin error; other failures go on to the caller
      // unchanged.
      if (!IsFileNotFound(error)) throw;
      DisposeError(error);
      ThrowSkinError(kSkinErrorCaptionCapital, FileNotFoundText(m_IniName));
    }
    // Elements are optional, so a point is checked only if its entry was given; an absent one
    // would otherwise be judged by its initial (0,0).
    for (int i = 0; i < kButtons; ++i)
      if (m_ButtonGiven[i]) CheckPoint(CMainWindowSkin::GetButtonKey(i), m_ButtonPoints[i], errors);
    for (int i = 0; i < kButtons; ++i)
      if (m_AnimGiven[i]) CheckPoint(animKeys[i], m_AnimPoints[i], errors);
    for (int i = 0; i < kOtherCount; ++i)
      if (m_Given[i]) CheckPoint(kOtherNames[i], m_Points[i], errors);
    // The hook is the one entry that is required in every case. Its position is not compared with
    // the picture.
    if (!hookGiven) errors += EntryNotFoundLine("ViewerWindowHook", m_IniName);
    CheckTimeEntries(errors);
    if (!errors.IsEmpty()) ThrowSkinError(kSkinErrorCaptionCapital, errors);
  }

  // Guards the later steps, which read the map's pixel at this point.
  void CheckPoint(const char* entry, POINT point, CStr& errors) const {
    if (!PointInside(point, Width(), Height())) errors += PointOutsideBitmapLine(entry, m_IniName, point, Width(), Height());
  }

  // A time display other than the first needs all five.
  void CheckTimeEntries(CStr& errors) const {
    bool anyLater = false;
    // With Time1 and Time3 given, the loop below reports Time2, Time4 and Time5; with Time1 alone
    // nothing is reported.
    for (int i = kTime1 + 1; i <= kTime5; ++i) anyLater = anyLater || m_Given[i];
    if (!anyLater) return;
    for (int i = kTime1; i <= kTime5; ++i) {
      if (m_Given[i]) continue;
      errors += SkinText("CMainWindowSkin.TimeEntryNotFound",
                         "Unable to find '%ENTRYNAME%' entry in '%FILENAME%' (if you specify any 'TimeX' that is not "
                         "'Time1' you have to specify ALL entries from 'Time1' to 'Time5').",
                         {{"%ENTRYNAME%", kOtherNames[i]}, {"%FILENAME%", m_IniName}}) +
                "\n";
    }
  }

  const CDIBitmap& Map() const { return *m_Pictures[kMap]; }

  // The pixel under the point gives the element's colour, and the search for it covers the whole
  // map. The ini point may therefore lie on any pixel of the element. Needs the map in the format
  // set at the start of CutElements.
  RECT BoundsAt(POINT point) const {
    RECT bounds;
    CSkinBase::FindColorBounds(&bounds, reinterpret_cast<const DWORD*>(Map().GetPixels()),
                               static_cast<INT>(Map().GetWidth()), static_cast<INT>(Map().GetHeight()), MapStride(),
                               CSkinBase::MapValueAt(Map(), point));
    return bounds;
  }
  // Bytes from one row to the next, padding included; the pixel count alone would not do.
  INT MapStride() const { return static_cast<INT>(Map().GetBytesPerRow() + Map().GetRowPadding()); }
  // Picks the pixels of the element's colour within its rectangle, so an element need not be
  // rectangular.
  CMask* ElementMask(POINT point, const RECT& rect) const {
    return CSkinBase::CreateMaskFromMap(reinterpret_cast<const DWORD*>(Map().GetPixels()), MapStride(), rect,
                                        CSkinBase::MapValueAt(Map(), point));
  }
  CDIBitmap* Cut(int picture, const RECT& rect) const { return CSkinBase::CopyBitmapRect(*m_Pictures[picture], rect); }

  void CutElements() {
    // Has to come before the first BoundsAt or ElementMask, which read the pixels as DWORDs.
    CSkinBase::ConvertToMapFormat(*m_Pictures[kMap]);
    for (int i = 0; i < kButtons; ++i) {
      if (!m_ButtonGiven[i]) continue;
      CButtonSkin& button = m_Skin.m_Buttons[i];
      const RECT rect = BoundsAt(m_ButtonPoints[i]);
      button.SetRect(rect);
      button.SetMask(ElementMask(m_ButtonPoints[i], rect));
      // States 0 to 3 take the normal, hover, down and disabled pictures, cut at the same place.
      for (int state = 0; state < 4; ++state) button.SetState(state, Cut(kNormal + state, rect));
    }
    for (int i = 0; i < kButtons; ++i) {
      if (!m_AnimGiven[i]) continue;
      CAnimButtonSkin& button = m_Skin.m_AnimButtons[i];
      const RECT rect = BoundsAt(m_AnimPoints[i]);
      button.SetRect(rect);
      button.SetMask(ElementMask(m_AnimPoints[i], rect));
      // Three states here, starting at the hover picture: 0 is hover, 1 is down, 2 is disabled.
      for (int state = 0; state < 3; ++state) button.SetState(state, Cut(kHover + state, rect));
    }
    for (int k = 0; k < CMainWindowSkin::kBarCount; ++k) {
      // A bar that is skipped keeps its empty rectangle, by which LoadBarScript later recognises
      // it.
      if (!m_Given[kProgressBar + k]) continue;
      CBarSkin& bar = m_Skin.m_Bars[k];
      const RECT rect = BoundsAt(m_Points[kProgressBar + k]);
      bar.SetRect(rect);
      bar.SetMask(ElementMask(m_Points[kProgressBar + k], rect));
      // A bar has a single bitmap, taken from the down picture.
      bar.SetBitmap(Cut(kDown, rect));
    }
    if (m_Given[kDragArea]) {
      // The area is stored first because the mask is made to its size; ReadMasks demands the same
      // match when a compiled skin is loaded.
      m_Skin.m_Areas[CMainWindowSkin::kDragArea] = BoundsAt(m_Points[kDragArea]);
      m_Skin.m_Masks[CMainWindowSkin::kDragMask] =
          ElementMask(m_Points[kDragArea], m_Skin.m_Areas[CMainWindowSkin::kDragArea]);
    }
    // Times and the info text need a rectangle only, no mask.
    for (int i = 0; i < 5; ++i)
      if (m_Given[kTime1 + i]) m_Skin.m_Areas[CMainWindowSkin::kTime1 + i] = BoundsAt(m_Points[kTime1 + i]);
    if (m_Given[kInfo]) m_Skin.m_Areas[CMainWindowSkin::kInfo] = BoundsAt(m_Points[kInfo]);
    // Without this entry the window mask stays null, which stands for a window without one.
    if (m_Given[kTransparentArea]) m_Skin.m_Masks[CMainWindowSkin::kWindowMask] = WindowMask();
  }

  // 1 inside the window: wherever the map is not the transparent colour.
  CMask* WindowMask() const {
    const RECT whole{0, 0, static_cast<LONG>(Width()), static_cast<LONG>(Height())};
    CMask* mask =
        CSkinBase::CreateVisibilityMask(Map(), whole, CSkinBase::MapValueAt(Map(), m_Points[kTransparentArea]));
    if (mask) return mask;
    // Every pixel is transparent: a window mask of nothing.
    mask = NewObject<CMask>();
    mask->Create(static_cast<INT>(Width()), static_cast<INT>(Height()));
    // One byte per pixel. The width is widened before multiplying, so the product is computed as
    // size_t. Returning null instead of this zeroed mask would look like a skin without a
    // transparent colour.
    std::memset(mask->GetBytes(), 0, static_cast<size_t>(Width()) * Height());
    return mask;
  }

  void LoadBackground() {
    CStr errors;
    CBitmapAnimation& background = m_Skin.m_Background;
    if (!background.LoadFromFolder(m_FileSystem, m_Folder, m_Prefix, "MainWindowNormal", errors))
      ThrowSkinError(kSkinErrorCaptionCapital, errors);
    // The picture is only lent during the call, so m_Pictures still frees it if SetBase fails or
    // throws.
    if (!background.SetBase(m_Pictures[kNormal].get(), m_Skin.m_Masks[CMainWindowSkin::kWindowMask], errors))
      ThrowSkinError(kSkinErrorCaptionCapital, errors);
    // From here on the background owns the picture. Width() and Height() must not be called any
    // more.
    m_Pictures[kNormal].release();
  }

  void LoadBarScript(int k) {
    CBarSkin& bar = m_Skin.m_Bars[k];
    const RECT rect = bar.GetRect();
    // An empty area means that the ini file did not name this bar, so its script is not looked
    // for.
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    const char* name = CMainWindowSkin::GetBarName(k);
    // Held here until SetScript, so that a fault in the script or its points frees it.
    std::unique_ptr<CBarScript> script(NewObject<CBarScript>());
    CStream* stream = nullptr;
    try {
      // The script is optional. The opening has a try block of its own, so that "not found" is
      // forgiven here but not while the script is being read.
      stream = m_FileSystem.Open(CStr(m_Folder) + "\\" + m_Prefix + name + ".ini",
                                 kStreamRead | kStreamLengthKnown | kStreamShareRead, 0);
    } catch (CError* error) {
      if (!IsFileNotFound(error)) throw;
      DisposeError(error);
      return;
    }
    try {
      script->LoadFromStream(*stream);
    } catch (...) {
      // Closes without throwing, so that the error from the script is the one that reaches the
      // caller.
      stream->CloseNoThrow();
      throw;
    }
    stream->Close();
    for (INT i = 0; i < script->GetPointCount(); ++i) {
      // A reference, so the assignment changes the script's own point from window to bar
      // coordinates. With the area's corner at (100,20), the point (105,22) becomes (5,2).
      POINT& point = script->GetPoints()[i];
      point = RelativePoint(bar, name, point, "SkinError.BarPathPointOutsideArea",
                            "The points describing the path of '%BAR%' must be inside its area (invalid point: "
                            "(%X%,%Y%), area=(%LEFT%,%TOP%,%RIGHT%,%BOTTOM%))",
                            "SkinError.BarPathPointMaskedOut",
                            "The points describing the path of '%BAR%' must not be in the region that has been masked "
                            "out (invalid point: (%X%,%Y%))");
    }
    script->SetFillPoint(RelativePoint(
        bar, name, script->GetFillPoint(), "SkinError.BarFillPointOutsideArea",
        "The fill point of '%BAR%' must be inside its area (invalid point: (%X%,%Y%), area=(%LEFT%,%TOP%,%RIGHT%,%BOTTOM%))",
        "SkinError.BarFillPointMaskedOut",
        "The fill point of '%BAR%' must not be in the region that has been masked out (invalid point: (%X%,%Y%))"));
    // Comes after the conversion, so that it works with the relative points.
    script->InitConnectors();
    bar.SetScript(script.release());
  }

  // The point relative to the bar's area, or the fault thrown.
  static POINT RelativePoint(const CBarSkin& bar, const char* name, POINT point, const char* outsideKey,
                             const char* outsideText, const char* maskedKey, const char* maskedText) {
    const RECT area = bar.GetRect();
    auto number = [](long long value) { return CStr::Format("%lld", value); };
    // Right and bottom are exclusive: in an area from 100 to 110, x = 109 passes and becomes 9,
    // while 110 is refused.
    if (point.x < area.left || point.x >= area.right || point.y < area.top || point.y >= area.bottom)
      ThrowSkinError(kSkinErrorCaptionCapital,
                     SkinText(outsideKey, outsideText,
                              {{"%BAR%", name}, {"%X%", number(point.x)}, {"%Y%", number(point.y)},
                               {"%LEFT%", number(area.left)}, {"%TOP%", number(area.top)},
                               {"%RIGHT%", number(area.right)}, {"%BOTTOM%", number(area.bottom)}}));
    const POINT relative{point.x - area.left, point.y - area.top};
    // Asked only after the range check, so the point is known to lie within the bar's rectangle.
    if (!bar.ContainsRelativePoint(relative))
      ThrowSkinError(kSkinErrorCaptionCapital,
                     SkinText(maskedKey, maskedText,
                              {{"%BAR%", name}, {"%X%", number(relative.x)}, {"%Y%", number(relative.y)}}));
    return relative;
  }

  CFileSystem& m_FileSystem;
  CMainWindowSkin& m_Skin;
  const char* m_Folder;
  CStr m_Prefix;
  CStr m_IniName;
  // Owns the five pictures, so a throw at any step frees those not yet handed over.
  BitmapPtr m_Pictures[kPictureCount];
  // Each list of points has a list of flags beside it; a point means something only where its flag
  // is true.
  POINT m_ButtonPoints[kButtons] = {};
  bool m_ButtonGiven[kButtons] = {};
  POINT m_AnimPoints[kButtons] = {};
  bool m_AnimGiven[kButtons] = {};
  POINT m_Points[kOtherCount] = {};
  bool m_Given[kOtherCount] = {};
};

void CMainWindowSkin::Load(CFileSystem& fileSystem, const char* folder, const char* prefix) {
  LoadCleared(*this, [&] {
    // Clear does not touch the hook and the displacement, so they are reset here; otherwise an
    // optional entry left out would keep the value of the previous skin.
    m_ControlWindowHook = POINT{};
    m_ControlWindowDisplacement = 0;
    MainWindowFolderLoader(fileSystem, *this, folder, prefix).Load();
  });
}
