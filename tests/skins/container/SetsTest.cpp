// The skin-wide colour set (Colors.ini, "COLR") and font set (font
// pictures, "FONT").
#include <gtest/gtest.h>

#include <memory>

#include "LargestAllocation.h"
#include "foundation/bitmaps/BitmapFont.h"
#include "foundation/filesystem/FileSystem.h"
#include "skins/sets/SkinColorSet.h"
#include "skins/sets/SkinFontSet.h"
#include "skins/support/SkinTestSupport.h"
#include "support/MadeFiles.h"
#include "support/TestPaths.h"

using namespace skintest;

namespace {

// Positions in m_Colors, limited to the entries the tests use; the gaps are other colours. They
// have to agree with the order CSkinColorSet uses. Visualizer3 at 32 is the last of the 33
// colours.
enum : int { Background = 8, Text = 9, HighlightedText = 10, ControlBackground = 11, ControlText = 12, ListBackground = 14,
             ListText = 15, ListHighlightedText = 16, TreeBackground = 17, EditBackground = 20, ComboBackground = 23,
             ComboText = 24, Visualizer1 = 30, Visualizer3 = 32 };

// Loads the text through a real file in a fresh folder. The folder needs its closing slash because
// the file name is appended to it directly. LoadFromFolder must report success even for an empty
// text.
CSkinColorSet ColorsFrom(const std::string& text) {
  const std::string folder = twltest::MakeTempDir("colors") + "/";
  twltest::WriteFile(folder + "Colors.ini", text);
  CSkinColorSet colors;
  CFileSystem disk;
  EXPECT_TRUE(colors.LoadFromFolder(disk, folder.c_str(), "Colors.ini"));
  return colors;
}

}  // namespace

TEST(SkinColorSet, FallbacksOfAColourFile) {
  // Only Background is given, and the other backgrounds take its value. The text colours below
  // don't: they stay at white and red.
  const CSkinColorSet background = ColorsFrom("Background=202020\n");
  for (int index : {Background, ControlBackground, ListBackground, TreeBackground, EditBackground, ComboBackground})
    EXPECT_EQ(background.m_Colors[index], 0x00202020u) << CSkinColorSet::GetColorName(index);
  EXPECT_EQ(background.m_Colors[ListText], 0x00FFFFFFu);
  EXPECT_EQ(background.m_Colors[ListHighlightedText], 0x000000FFu);
  EXPECT_TRUE(background.IsLoaded());

  // ListText isn't given and takes ControlText, not Text, which has a different value here to tell
  // the two apart. A colour is written rrggbb but kept with red in the lowest byte, so 123456
  // becomes 0x00563412. Blanks around the equals sign are allowed.
  const CSkinColorSet text = ColorsFrom("ControlText=00ff00\nText = 123456\nComboText=abcdef\n");
  EXPECT_EQ(text.m_Colors[ListText], 0x0000FF00u);
  EXPECT_EQ(text.m_Colors[Text], 0x00563412u);
  EXPECT_EQ(text.m_Colors[ComboText], 0x00EFCDABu);

  // Hex digits count the same in either case.
  EXPECT_EQ(ColorsFrom("Draw=FFFF00\n").m_Colors[0], ColorsFrom("Draw=ffff00\n").m_Colors[0]);
  EXPECT_EQ(ColorsFrom("").m_Colors[HighlightedText], 0x000000FFu);
}

TEST(SkinColorSet, BadValuesThrowTheParsersLinesUnderTheSkinErrorCaption) {
  CFileSystem disk;
  // One digit too few, one too many, and a letter outside the hex range.
  for (const char* value : {"ffff0", "ffff000", "gg0000"}) {
    const std::string folder = twltest::MakeTempDir("bad") + "/";
    // The first line is valid, so the error has to come from the second.
    twltest::WriteFile(folder + "Colors.ini", std::string("Text=ffffff\nDraw=") + value + "\n");
    CSkinColorSet colors;
    const std::string caption =
        ExpectError([&] { colors.LoadFromFolder(disk, folder.c_str(), "Colors.ini"); },
                    "value must be a color of the form rrggbb with each digit in the range 0-F");
    EXPECT_EQ(caption, "Skin Error") << value;
  }
}

TEST(SkinColorSet, MissingFileLeavesTheDefaults) {
  CSkinColorSet colors;
  // Spoils one colour beforehand. Without this the test couldn't tell a load that restores the
  // defaults from one that leaves the colours alone.
  colors.m_Colors[3] = 1;
  CFileSystem disk;
  EXPECT_FALSE(colors.LoadFromFolder(disk, (twltest::MakeTempDir("none") + "/").c_str(), "Colors.ini"));
  EXPECT_FALSE(colors.IsLoaded());
  for (int i = 0; i < CSkinColorSet::kColorCount; ++i) EXPECT_EQ(colors.m_Colors[i], CSkinColorSet::GetDefaultColor(i));
}

TEST(SkinColorSet, ColrPayloads) {
  // The announced count and the number of colours that follow are separate, so that a payload can
  // lie. Colour i has the value 0x00100000 + i, which shows its position after reading.
  auto payload = [](DWORD count, DWORD colours) {
    Bytes bytes;
    bytes.U32(count);
    for (DWORD i = 0; i < colours; ++i) bytes.U32(0x00100000 + i);
    return bytes.str();
  };
  {
    // Fewer colours than the set has are accepted. Index 29 is the last one given, 0x00100000 +
    // 0x1D, and index 30 onwards keeps its default.
    const std::string thirty = payload(30, 30);
    BytesStream in(thirty);
    CSkinColorSet colors;
    colors.Read(*in, static_cast<DWORD>(thirty.size()));
    EXPECT_EQ(colors.m_Colors[29], 0x0010001Du);
    EXPECT_EQ(colors.m_Colors[Visualizer1], CSkinColorSet::GetDefaultColor(Visualizer1));
    EXPECT_TRUE(colors.IsLoaded());
  }
  {
    // More colours than the set has are accepted too. The payload is 4 + 40 * 4 = 164 bytes, of
    // which 4 + 33 * 4 = 136 are used; the other 28 must be passed over so that the stream stands
    // at "next".
    const std::string forty = payload(40, 40) + "next";
    BytesStream in(forty);
    CSkinColorSet colors;
    colors.Read(*in, 164);
    EXPECT_EQ(colors.m_Colors[Visualizer3], 0x00100020u);
    EXPECT_EQ(in->GetPosition(), 164) << "33 colours read, 28 bytes skipped";
  }
  // A count of 34 needs 136 bytes and 132 follow. The 33 colours the set could use are all there,
  // yet the payload is refused, so the count is checked as announced and not after it is cut down
  // to 33.
  const struct {
    const char* name;
    std::string payload;
  } faults[] = {
      {"three bytes", "abc"},
      {"more colours than bytes", payload(34, 33)},
      // 4 x 0x40000001 wraps to 4 in 32 bits.
      {"a count whose byte size wraps", payload(0x40000001, 1)},
  };
  for (const auto& fault : faults) {
    SCOPED_TRACE(fault.name);
    BytesStream in(fault.payload);
    CSkinColorSet colors;
    ExpectError([&] { colors.Read(*in, static_cast<DWORD>(fault.payload.size())); }, kCorrupted);
  }
}

namespace {

// A marked font picture: markers at columns 1, 5, 9 and 13 of the top
// row give four glyphs, the last closed by the picture's last column.
void DrawFont(const std::string& path, int height = 6) {
  // The top row holds nothing but markers, so the glyphs are one row lower than the picture: 5 for
  // the usual height of 6. The white rectangle puts some ink into the first glyph.
  ASSERT_EQ(twltest::MakeOnce(
                "convert -size 20x" + std::to_string(height) +
                    " xc:black -fill white -draw 'rectangle 2,2 3,4' -fill red -draw 'point 1,0' -draw 'point 5,0' "
                    "-draw 'point 9,0' -draw 'point 13,0' -type TrueColor BMP3:%O",
                path),
            0);
}

}  // namespace

TEST(SkinFontSet, FolderFontsAndTheirCompiledFormRoundTrip) {
  RequireImageMagick();
  const std::string folder = twltest::MakeTempDir("fonts") + "/";
  DrawFont(folder + "fontNormal.bmp");
  // Written in capitals on purpose, while the first name is in mixed case.
  DrawFont(folder + "FONTBUTTONDOWN.BMP");
  CSkinFontSet fonts;
  CFileSystem disk;
  ASSERT_TRUE(fonts.LoadFromFolder(disk, folder.c_str(), ""));
  // Font 0 comes from fontNormal, font 1 from fontHighlighted and font 4 from fontButtonDown.
  // Fonts without a picture stay null.
  ASSERT_NE(fonts.GetFont(0), nullptr);
  ASSERT_NE(fonts.GetFont(4), nullptr) << "pictures are found whatever the case of their names";
  EXPECT_EQ(fonts.GetFont(1), nullptr);
  EXPECT_EQ(fonts.GetFont(0)->GetGlyphCount(), 4);
  EXPECT_EQ(fonts.GetFont(0)->GetGlyphHeight(), 5);

  CMemoryStream out;
  OpenWritable(out);
  fonts.Write(out);
  const std::string bytes = StreamBytes(out);
  // The normal font is written under the tag FNML, and it comes first.
  EXPECT_EQ(bytes.substr(0, 4), "FNML");
  BytesStream in(bytes);
  CSkinFontSet read;
  read.Read(*in, static_cast<DWORD>(bytes.size()));
  ASSERT_NE(read.GetFont(0), nullptr);
  ASSERT_NE(read.GetFont(4), nullptr);
  EXPECT_EQ(read.GetFont(2), nullptr);
  EXPECT_EQ(read.GetFont(4)->GetGlyphCount(), 4);
  // The last marker is at column 13 and the picture's last column is 19, so the last glyph is 19 -
  // 13 = 6 wide.
  EXPECT_EQ(read.GetFont(4)->GetGlyphs()[3].width, 6);
  EXPECT_EQ(read.GetFont(4)->GetGlyphHeight(), 5);

  CSkinFontSet taken;
  // The fonts move over rather than being copied: the source ends up empty and no longer counts as
  // loaded.
  taken.TakeFrom(read);
  EXPECT_TRUE(taken.IsLoaded());
  EXPECT_FALSE(read.IsLoaded());
  EXPECT_EQ(read.GetFont(0), nullptr);
  EXPECT_NE(taken.GetFont(0), nullptr);
}

TEST(SkinFontSet, OnlyTheHighlightedFontLoadsWithoutANormalOne) {
  RequireImageMagick();
  const std::string folder = twltest::MakeTempDir("highlighted") + "/";
  DrawFont(folder + "fontHighlighted.bmp");
  CSkinFontSet fonts;
  CFileSystem disk;
  EXPECT_TRUE(fonts.LoadFromFolder(disk, folder.c_str(), ""));
  EXPECT_TRUE(fonts.IsLoaded());
  // A missing normal font is neither an error nor replaced by the highlighted one.
  EXPECT_EQ(fonts.GetFont(0), nullptr);
  EXPECT_NE(fonts.GetFont(1), nullptr);
  EXPECT_FALSE(fonts.LoadFromFolder(disk, (twltest::MakeTempDir("nofonts") + "/").c_str(), ""));
}

TEST(SkinFontSet, FontPayloads) {
  // The smallest useful font: one glyph of width 1 and height 2. The bitmap's length of 40 is made
  // up of 16 bytes of head, 16 of masks and two 32-bit pixels.
  const std::string font = Bytes()
                               .Chunk("FNTC", Bytes().U32(2).U32(0).U32(1).U32(0).U32(1))
                               .Chunk("FNTB", Bytes().U32(40).U32(0).U32(1).U32(2).U32(32).U32(0xFF).U32(0xFF00).U32(0xFF0000).U32(0).Zeros(8))
                               .str();
  // The unknown chunk comes first and must be skipped to reach FHIL, the highlighted font.
  const std::string withUnknown = Bytes().Chunk("XTRA", "123").Chunk("FHIL", font).str();
  BytesStream in(withUnknown);
  CSkinFontSet fonts;
  fonts.Read(*in, static_cast<DWORD>(withUnknown.size()));
  EXPECT_NE(fonts.GetFont(1), nullptr);
  EXPECT_TRUE(fonts.IsLoaded());

  // The same font twice is refused even though both chunks are good and identical.
  const std::string twice = Bytes().Chunk("FNML", font).Chunk("FNML", font).str();
  BytesStream again(twice);
  ExpectError([&] { fonts.Read(*again, static_cast<DWORD>(twice.size())); }, kCorrupted);

  CSkinFontSet empty;
  BytesStream nothing("");
  // An empty payload is valid and simply means no fonts, so it must not throw.
  empty.Read(*nothing, 0);
  EXPECT_FALSE(empty.IsLoaded());
}
