/*
 * Builds a skin from a folder, hands out its descriptions by mode, and checks it against the
 * running player's version and the font limits. The folder load runs its parts and both checks
 * inside LoadCleared, and the loaded flag is set only after all of them went through. Each check
 * needs its part filled first: the version check the information, the font check the fonts.
 */
#include "skins/skin/Skin.h"

#include "foundation/appcore/PlayerVersion.h"
#include "foundation/appcore/ProductName.h"
#include "foundation/bitmaps/BitmapFont.h"
#include "foundation/bitmaps/DIBitmap.h"
#include "foundation/errors/ThreadErrorState.h"
#include "foundation/runtime/Error.h"
#include "skins/base/LoadCleared.h"
#include "skins/base/SkinErrors.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CSkin, CSkinBase)

namespace {

// A directory of that name counts too, since only the presence of attributes is tested.
bool FileExists(const char* folder, const char* name) {
  return GetFileAttributesA(CStr(folder) + "\\" + name) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

CSkin::~CSkin() { Clear(); }

void CSkin::Clear() {
  for (auto& main : m_MainWindows) main.Clear();
  for (auto& control : m_ControlWindows) control.Clear();
  m_AuxWindow.Clear();
  m_Info.Clear();
  m_Colors.Reset();
  m_Fonts.Clear();
  m_Loaded = false;
}

CMainWindowSkin* CSkin::GetMainWindowSkin(int mode) {
  if (mode < 0 || mode >= kModeCount) return nullptr;
  // Modes 0 and 1 are handed out even when empty, so a pointer alone does not prove that they were
  // loaded.
  if (mode == 2 && !m_MainWindows[2].IsLoaded()) return nullptr;
  return &m_MainWindows[mode];
}

CControlWindowSkin* CSkin::GetControlWindowSkin(int mode) {
  if (mode < 0 || mode >= kModeCount) return nullptr;
  // Mode 1 can be absent here, unlike the main window's, because the folder load reads it only if
  // one of its ini files exists.
  if (mode != 0 && !m_ControlWindows[mode].IsLoaded()) return nullptr;
  return &m_ControlWindows[mode];
}

void CSkin::LoadFromFolder(CFileSystem& fileSystem, const char* folder) {
  LoadCleared(*this, [&] { LoadFolderParts(fileSystem, folder); });
  m_Loaded = true;
}

// The order matters to skin authors: information and the version first, so
// that a skin for a newer player is refused before any picture is read.
void CSkin::LoadFolderParts(CFileSystem& fileSystem, const char* folder) {
  // This part reports failure by its return value, which is turned into a thrown error here.
  if (!m_Info.LoadFromFolder(fileSystem, folder)) RaiseThreadError();
  CheckPlayerVersion();
  m_MainWindows[0].Load(fileSystem, folder, "");
  m_ControlWindows[0].Load(fileSystem, folder, "");
  m_MainWindows[1].Load(fileSystem, folder, "Sm");
  if (FileExists(folder, "SmControlWindow.ini") || FileExists(folder, "SmViewerWindow.ini"))
    m_ControlWindows[1].Load(fileSystem, folder, "Sm");
  if (FileExists(folder, "MiniMainWindow.ini")) m_MainWindows[2].Load(fileSystem, folder, "Mini");
  if (FileExists(folder, "MiniControlWindow.ini")) m_ControlWindows[2].Load(fileSystem, folder, "Mini");
  m_AuxWindow.LoadFromFolder(fileSystem, folder);
  // The result can be ignored: if no picture was found, the Normal font is missing too and
  // CheckFonts throws.
  m_Fonts.LoadFromFolder(fileSystem, folder, "");
  CheckFonts();
  // A missing colour file is no error; the set then holds its defaults.
  m_Colors.LoadFromFolder(fileSystem, folder, "Colors.ini");
}

void CSkin::CheckFonts() const {
  CStr problems;
  const CStr normal = CStr("font") + CSkinFontSet::GetFontName(0);
  // Only the Normal font is required; the others are checked if present.
  if (!m_Fonts.GetFont(0))
    problems += SkinText("SkinError.MissingFont", "Unable to find the font '%FONT%'.", {{"%FONT%", normal}}) + "\n";
  for (int i = 0; i < CSkinFontSet::kFontCount; ++i) {
    const CBitmapFont* font = m_Fonts.GetFont(i);
    if (!font) continue;
    const CStr name = CStr("font") + CSkinFontSet::GetFontName(i);
    if (font->GetGlyphHeight() > kMaxFontHeight)
      problems += SkinText("SkinError.FontHeightExceedsMax",
                           "The characters in font '%FONT%' exceed the maximum character height (%MAXHEIGHT%).",
                           {{"%FONT%", name}, {"%MAXHEIGHT%", CStr::Format("%d", kMaxFontHeight)}}) +
                  "\n";
    // Reports at most one character per font: with widths 12, 13 and 15 the first passes, the 13
    // is reported and the scan ends.
    for (INT c = 0; c < font->GetGlyphCount(); ++c) {
      const INT width = font->GetGlyphs()[c].width;
      if (width <= kMaxCharacterWidth) continue;
      // Index 0 gives an empty text, as that character is the terminator itself.
      const char character[2] = {static_cast<char>(c), 0};
      problems += SkinText("SkinError.CharacterWidthExceedsMax",
                           "Character %CHARINDEX% ('%CHAR%', width: %WIDTH%) in font '%FONT%' exceeds the maximum "
                           "character width (%MAXWIDTH%).",
                           {{"%CHARINDEX%", CStr::Format("%d", c)},
                            {"%CHAR%", CStr(character)},
                            {"%WIDTH%", CStr::Format("%d", width)},
                            {"%FONT%", name},
                            {"%MAXWIDTH%", CStr::Format("%d", kMaxCharacterWidth)}}) +
                  "\n";
      break;
    }
  }
  // Problems of all fonts are gathered before this point, so that one error names them together.
  if (problems.IsEmpty()) return;
  ThrowSkinError(kSkinErrorCaption,
                 SkinText("SkinError.LoadErrors", "The following errors occurred while loading the skin:") + "\n\n" +
                     problems);
}

// Reads nothing of the skin but m_Info, so the compiled load can call it from OnInfoRead as soon
// as the information is there.
void CSkin::CheckPlayerVersion() const {
  const PlayerVersion& running = GetRunningPlayerVersion();
  // The minimum holds the major number in its high word and the minor in its low word, and packed
  // must be laid out alike for this comparison: 0x0002000A is 2.10 and ranks above 0x00020009,
  // which is 2.09.
  if (running.packed >= m_Info.m_MinVersion) return;
  const DWORD minimum = m_Info.m_MinVersion;
  ThrowSkinError(kSkinErrorCaption,
                 SkinText("SkinError.HigherPlayerVersionRequired",
                          "To use this skin you need a newer version of %PLAYER% (version %MINVER% or higher). You're "
                          "currently running version %CURVER%.",
                          {{"%PLAYER%", kProductName},
                           {"%MINVER%", CStr::Format("%d.%02d", static_cast<int>(minimum >> 16), static_cast<int>(minimum & 0xFFFF))},
                           {"%CURVER%", CStr::Format("%d.%02d", running.major, running.minor)}}));
}

void CSkin::CollectColors(CColorTable& table) const {
  // Contributes even if no colour file was found, since the defaults are colours of the skin as
  // well.
  m_Colors.CollectColors(table);
  m_Fonts.CollectColors(table);
  for (int mode = 0; mode < kModeCount; ++mode) {
    if (m_MainWindows[mode].IsLoaded()) m_MainWindows[mode].CollectColors(table);
    if (m_ControlWindows[mode].IsLoaded()) m_ControlWindows[mode].CollectColors(table);
  }
  m_AuxWindow.CollectColors(table);
}
