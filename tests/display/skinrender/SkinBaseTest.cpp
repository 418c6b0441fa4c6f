// The display state's keys, surfaces made from pictures with masks, colour
// keys and the substitute colour, the colour set and the font fallback.
#include <gtest/gtest.h>

#include <memory>

#include "FontFixture.h"
#include "RenderFixture.h"
#include "display/skinrender/DDSkinBase.h"
#include "display/skinrender/DDSkinColorSet.h"
#include "display/skinrender/DDSkinFontSet.h"
#include "display/skinrender/DDWriter.h"
#include "foundation/bitmaps/BitmapFont.h"
#include "skins/base/SkinPointers.h"
#include "skins/masks/Mask.h"
#include "skins/sets/SkinColorSet.h"
#include "skins/sets/SkinFontSet.h"

using namespace rendertest;

namespace {

// The DisplayState tests open DirectDraw themselves and check the key, the palette and colour
// conversion mode by mode; the CreateSurface tests use the fixture's display and go on to
// surfaces, colour sets and fonts. One rule runs through them: the key value is reserved for
// transparency, so a visible colour that converts to it is replaced by the substitute colour,
// black. Failures come from a locked display or from OldDriver, which hands out surfaces lacking
// the second interface. Surface owns what a build puts into it and releases it at the end of the
// scope, also when an ASSERT returns early.
struct Surface {
  IDirectDrawSurface2* surface = nullptr;
  ~Surface() {
    if (surface) surface->Release();
  }
};

// Fills the whole mask with one value: 0 hides the picture, 1 shows it.
MaskPtr MakeMask(int width, int height, BYTE value) {
  MaskPtr mask(new CMask);
  mask->Create(width, height);
  std::memset(mask->GetBytes(), value, static_cast<size_t>(width) * height);
  return mask;
}

// GetColorKey fails on a surface without a key, so false covers both no key and a different one. A
// key is a range, and both ends must be the same value.
bool HasSourceKey(IDirectDrawSurface2* surface, DWORD key) {
  DDCOLORKEY value{};
  return surface->GetColorKey(DDCKEY_SRCBLT, &value) == DD_OK && value.dwColorSpaceLowValue == key &&
         value.dwColorSpaceHighValue == key;
}

}  // namespace

// The green mask is 0x07E0 in 5-6-5 and 0x03E0 in 5-5-5, so the lowest bit is 0x20 in both. In
// 8-8-8 it is 0xFF00, which gives 0x100.
TEST(DisplayState, KeyIsTheLowestBitOfTheWidestChannel) {
  const struct {
    int depth;
    DWORD key;
    const char* why;
  } cases[] = {
      {16, 0x20, "5-6-5: green has six bits"},
      {15, 0x20, "5-5-5: a tie goes to green"},
      {24, 0x100, "8-8-8: a tie goes to green"},
      {32, 0x100, "8-8-8: a tie goes to green"},
  };
  for (const auto& row : cases) {
    ASSERT_TRUE(TwlTestSetDisplayMode(640, 480, row.depth));
    IDirectDraw2* draw = OpenDirectDraw();
    CDisplayState state;
    ASSERT_EQ(state.Init(draw), DD_OK);
    // The state goes on working after this, since it holds its own reference from Init.
    draw->Release();
    EXPECT_EQ(state.GetColorKey(), row.key) << row.why;
    EXPECT_EQ(state.GetSubstituteColor(), 0u) << row.why;
    EXPECT_EQ(state.GetBytesPerPixel(), static_cast<DWORD>((row.depth + 7) / 8)) << row.why;
  }
}

TEST(DisplayState, EightBitPaletteHoldsTheFixedColoursAndMapsKeyGreenToBlack) {
  ASSERT_TRUE(TwlTestSetDisplayMode(640, 480, 8));
  IDirectDraw2* draw = OpenDirectDraw();
  CDisplayState state;
  ASSERT_EQ(state.Init(draw), DD_OK);
  draw->Release();
  CColorTable colors;
  colors.Setup(5, 6, 5, 16);
  // Marking a cell reports its colour as used, and BuildPalette gives the marked colours their
  // entries. The key green is marked too, to show that even then it ends up black.
  colors.MarkCell(colors.GetCellOffset(0x3366CC));
  colors.MarkCell(colors.GetCellOffset(CDisplayState::kKeyColor));
  state.BuildPalette(colors);
  const auto& entries = state.GetPaletteEntries();
  for (int i = 0; i < CDisplayState::kFixedColorCount; ++i)
    EXPECT_EQ(entries[CDisplayState::kFirstFixedColor + i], CDisplayState::kFixedColors[i]) << i;
  EXPECT_EQ(entries[8], CDisplayState::kFreeEntry);
  EXPECT_EQ(entries[CDisplayState::kKeyIndex], CDisplayState::kFreeEntry) << "the key entry is never a colour";
  // With a palette a pixel is an index, so the key is an entry number here and not a channel bit.
  // The substitute colour is an index as well, which is why it is looked up in the entries.
  EXPECT_EQ(state.GetColorKey(), 10u);
  EXPECT_NE(state.GetPalette(), nullptr);
  EXPECT_EQ(entries[state.GetSubstituteColor()], 0u) << "the substitute colour is black";
  EXPECT_EQ(entries[state.ConvertColor(CDisplayState::kKeyColor)], 0u) << "green 1 shows black";
  // The mask drops the low 3, 2 and 3 bits of blue, green and red that a 5-6-5 table cannot hold:
  // 0x3366CC is compared as 0x3064C8.
  EXPECT_EQ(entries[state.ConvertColor(0x3366CC)] & 0xF8FCF8, 0x3366CCu & 0xF8FCF8) << "a skin colour has its own entry";
}

TEST(DisplayState, RefusesModesWithoutRGBAndPalettesBelowEightBits) {
  // Builds a pixel format from flags and depth alone; the channel masks stay 0.
  const auto format = [](DWORD flags, DWORD bits) {
    DDPIXELFORMAT made{};
    made.dwSize = sizeof made;
    made.dwFlags = flags;
    made.dwRGBBitCount = bits;
    return made;
  };
  const struct {
    DDPIXELFORMAT format;
    const char* why;
  } cases[] = {
      {format(DDPF_RGB | DDPF_PALETTEINDEXED4, 4), "a 16-colour palette"},
      {format(DDPF_PALETTEINDEXED8, 8), "a palette of 8 bits without DDPF_RGB"},
      {format(DDPF_YUV, 16), "YUV"},
      {format(DDPF_FOURCC, 32), "a FourCC format"},
  };
  for (const auto& row : cases) {
    ASSERT_TRUE(TwlTestSetDisplayPixelFormat(640, 480, &row.format)) << row.why;
    IDirectDraw2* draw = OpenDirectDraw();
    CDisplayState state;
    // Init has to fail as a whole: the checks below find no DirectDraw object, no colour table and
    // no converter, and ConvertColor then answers 0.
    EXPECT_EQ(state.Init(draw), DDERR_UNSUPPORTEDMODE) << row.why;
    EXPECT_EQ(state.GetDirectDraw(), nullptr) << row.why << ": nothing is kept";
    EXPECT_EQ(state.GetColorTable(), nullptr) << row.why;
    EXPECT_EQ(state.ConvertColor(0xFFFFFF), 0u) << row.why << ": no converter";
    draw->Release();
  }
  // The counterpart to the rows above: the same depth of 8 bits is accepted once the format
  // carries DDPF_RGB, so it is the flags that decide.
  ASSERT_TRUE(TwlTestSetDisplayMode(640, 480, 8));
  IDirectDraw2* draw = OpenDirectDraw();
  CDisplayState state;
  EXPECT_EQ(state.Init(draw), DD_OK) << "a palette of 8 bits with DDPF_RGB";
  draw->Release();
}

TEST(DisplayState, EightBitPaletteKeepsTheSystemColoursAtBothEndsAndFreesTheEntriesBeside) {
  ASSERT_TRUE(TwlTestSetDisplayMode(640, 480, 8));
  IDirectDraw2* draw = OpenDirectDraw();
  CDisplayState state;
  ASSERT_EQ(state.Init(draw), DD_OK);
  draw->Release();
  CColorTable colors;
  colors.Setup(5, 6, 5, 16);
  colors.MarkCell(colors.GetCellOffset(0x204060));
  state.BuildPalette(colors);
  // The expected colours are read from the screen's own system palette instead of being written
  // down here.
  HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  PALETTEENTRY system[256]{};
  ASSERT_EQ(GetSystemPaletteEntries(display, 0, 256, system), 256u);
  DeleteDC(display);
  const auto& entries = state.GetPaletteEntries();
  // Windows reserves ten entries at each end of the palette, 0 to 9 and 246 to 255. The samples
  // show that the outer eight keep their system colours, while the inner two at each end are freed
  // for other use.
  for (int i : {0, 1, 7, 248, 255}) {
    // Packs an entry as 0x00BBGGRR, the order the state's entries use.
    const DWORD colour = system[i].peRed | system[i].peGreen << 8 | system[i].peBlue << 16;
    EXPECT_EQ(entries[i], colour) << i;
  }
  for (int i : {8, 9, 246, 247}) EXPECT_EQ(entries[i], CDisplayState::kFreeEntry) << i;
}

TEST(DisplayState, AnotherModeReplacesTheKeptDescriptionAndItsColourTable) {
  ASSERT_TRUE(TwlTestSetDisplayMode(640, 480, 8));
  IDirectDraw2* draw = OpenDirectDraw();
  CDisplayState state;
  ASSERT_EQ(state.Init(draw), DD_OK);
  DDSURFACEDESC mode{};
  mode.dwSize = sizeof mode;
  // The pixel format inside the description has a size field of its own, which needs setting as
  // well.
  mode.ddpfPixelFormat.dwSize = sizeof mode.ddpfPixelFormat;
  ASSERT_EQ(draw->GetDisplayMode(&mode), DD_OK);
  EXPECT_FALSE(state.HasModeChanged(mode));
  EXPECT_NE(state.GetColorTable(), nullptr);
  ASSERT_TRUE(TwlTestSetDisplayMode(800, 600, 16));
  ASSERT_EQ(draw->GetDisplayMode(&mode), DD_OK);
  EXPECT_TRUE(state.HasModeChanged(mode));
  // SetMode takes over the new description on the same DirectDraw object, without another Init.
  // The colour table belonged to the palette mode and must be gone afterwards.
  ASSERT_EQ(state.SetMode(mode), DD_OK);
  EXPECT_EQ(state.GetModeWidth(), 800u);
  EXPECT_EQ(state.GetColorTable(), nullptr) << "RGB modes have no colour table";
  // Full red keeps its top 5 bits: 31 << 11 = 0xF800.
  EXPECT_EQ(state.ConvertColor(0x0000FF), 0xF800u) << "red in 5-6-5";
  draw->Release();
}

class CreateSurface : public RenderTest {};

TEST_F(CreateSurface, MasksKeysAndTheSubstituteColourDecideTransparency) {
  for (int depth : {16, 32}) {
    UseDisplay(640, 480, depth);
    const DWORD key = display.GetColorKey();
    const DWORD white = display.ConvertColor(0xFFFFFF);
    // Green 1 (32 bits) or green 4 (16 bits) is exactly the display key.
    const DWORD keyColour = depth == 32 ? 0x000100 : 0x000400;
    // In 5-6-5, green 4 loses two bits and becomes 1 << 5 = 0x20; at 32 bits green 1 is 1 << 8 =
    // 0x100. If this did not hold, the rows below would pass without a pixel that needs replacing.
    ASSERT_EQ(display.ConvertColor(keyColour), key);
    BitmapPtr picture(MakePicture(2, 2, {0xFFFFFF, keyColour, 0x0000FF, 0xFFFFFF}));

    const struct {
      BYTE maskValue;  // 2: no mask
      // Asks for the picture's own colour key to be honoured. This picture has none set, so the
      // last row must come out like the first.
      bool useKey;
      std::vector<DWORD> expected;
      // Whether the surface itself carries a source key. A mask sets it even if the mask hides
      // nothing.
      bool sourceKey;
      const char* why;
    } cases[] = {
        {2, false, {white, 0, display.ConvertColor(0xFF), white}, false, "opaque: the key value became black"},
        {0, false, {key, key, key, key}, true, "an all-0 mask hides everything"},
        {1, false, {white, 0, display.ConvertColor(0xFF), white}, true, "an all-1 mask keeps the picture, key set"},
        {2, true, {white, 0, display.ConvertColor(0xFF), white}, false, "a picture without key stays opaque"},
    };
    // The rows share one picture, so a build must not alter its pixels.
    for (const auto& row : cases) {
      MaskPtr mask = row.maskValue == 2 ? nullptr : MakeMask(2, 2, row.maskValue);
      Surface made;
      ASSERT_EQ(CDDSkinBase::CreateSurface(&display, *picture, mask.get(), &made.surface, row.useKey), DD_OK)
          << row.why;
      EXPECT_EQ(ReadSurface(made.surface), row.expected) << depth << ": " << row.why;
      EXPECT_EQ(HasSourceKey(made.surface, key), row.sourceKey) << depth << ": " << row.why;
    }
  }
}

TEST_F(CreateSurface, KeyedBlitOfAnOpaquePictureHoldingTheKeyLeavesNoHole) {
  const DWORD key = display.GetColorKey();
  BitmapPtr picture(MakePicture(2, 1, {0x000100, 0x000100}));
  Surface made;
  // The temporary mask lives until the end of this statement, which is long enough because the
  // finished surface no longer needs it.
  ASSERT_EQ(CDDSkinBase::CreateSurface(&display, *picture, MakeMask(2, 1, 1).get(), &made.surface, false), DD_OK);
  IDirectDrawSurface2* target = MakeTarget(2, 1, 0x123456);
  // A keyed blit skips source pixels equal to the key. Had the two pixels kept the value 0x100,
  // the target would still show 0x123456 instead of black.
  ASSERT_EQ(target->Blt(nullptr, made.surface, nullptr, DDBLT_KEYSRC | DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(ReadSurface(target), (std::vector<DWORD>{0, 0})) << "key " << key << " was replaced by black";
}

TEST_F(CreateSurface, OwnColourKeyBecomesTransparentAndBottomUpRowsComeTopFirst) {
  // The last argument stores the rows bottom-up, so red arriving first proves that the build turns
  // them round. The third colour converts to the display key and must be replaced, since the
  // picture's own key is a different green.
  BitmapPtr picture(MakePicture(1, 3, {0x0000FF, 0x00FF00, 0x000100}, false));
  picture->SetColorKeyFlag(true);
  // The key is given in the picture's colours, not as a display pixel. It takes effect through the
  // flag above together with the `true` passed to CreateSurface.
  picture->SetColorKey(0x00FF00);
  Surface made;
  ASSERT_EQ(CDDSkinBase::CreateSurface(&display, *picture, nullptr, &made.surface, true), DD_OK);
  const DWORD key = display.GetColorKey();
  const std::vector<DWORD> pixels = ReadSurface(made.surface);
  ASSERT_EQ(pixels.size(), 3u);
  EXPECT_EQ(pixels[0], display.ConvertColor(0x0000FF)) << "the image's top row first";
  EXPECT_EQ(pixels[1], key) << "the picture's key colour";
  EXPECT_NE(pixels[2], key) << "no other colour may become the key";
  EXPECT_TRUE(HasSourceKey(made.surface, key));
}

TEST_F(CreateSurface, FailureLeavesNoSurfaceAndWithoutDisplayNothingIsTried) {
  BitmapPtr picture(MakePicture(1, 1, {0}));
  Surface made;
  TwlTestLockDisplay(TRUE);
  EXPECT_EQ(CDDSkinBase::CreateSurface(&display, *picture, nullptr, &made.surface, false), DDERR_UNSUPPORTEDMODE);
  TwlTestLockDisplay(FALSE);
  EXPECT_EQ(made.surface, nullptr);
  // A null display state is answered with a code of its own, kNoDisplay, and the holder stays
  // empty as it did after the failed build.
  EXPECT_EQ(CDDSkinBase::CreateSurface(nullptr, *picture, nullptr, &made.surface, false), CDDSkinBase::kNoDisplay);
  EXPECT_EQ(made.surface, nullptr);
}

TEST_F(CreateSurface, ColourSetKeepsBothFormsAndReleaseClearsThem) {
  // At 5-6-5 the two kept forms are easy to tell apart: source 0x0000FF becomes 31 << 11 = 0xF800,
  // and 0xFF0000 becomes 31 = 0x001F.
  UseDisplay(640, 480, 16);
  CSkinColorSet colors;
  colors.m_Colors[5] = 0x0000FF;
  colors.m_Colors[32] = 0xFF0000;
  CDDSkinColorSet set;
  EXPECT_EQ(set.Create(&display, colors), DD_OK);
  EXPECT_TRUE(set.IsCreated());
  EXPECT_EQ(set.GetSourceColor(5), 0x0000FFu);
  EXPECT_EQ(set.GetColor(5), 0xF800u) << "red in 5-6-5";
  EXPECT_EQ(set.GetColor(32), 0x001Fu) << "blue in 5-6-5";
  EXPECT_EQ(set.GetColor(33), 0u);
  set.Release();
  EXPECT_FALSE(set.IsCreated());
  EXPECT_EQ(set.GetSourceColor(5), 0u);
}


TEST_F(CreateSurface, FontFallbackFollowsTheParentChain) {
  // The rows fit these parents: 1 and 2 fall back to 0, 3 to 1, 4 to 3 and 5 to 2. With fonts 0, 1
  // and 2 present, asking for 4 passes the absent 3 and stops at 1. With font 1 alone, asking for
  // 5 goes through 2 to 0 and finds none.
  const struct {
    std::vector<int> present;
    int asked;
    int expected;  // -1: none
  } cases[] = {
      {{0, 3}, 4, 3},     {{0}, 1, 0}, {{0}, 2, 0}, {{0}, 3, 0}, {{0}, 4, 0},
      {{0}, 5, 0},        {{1}, 3, 1}, {{1}, 2, -1}, {{1}, 5, -1}, {{0, 2}, 5, 2},
      {{0, 1, 2}, 4, 1},  {{}, 0, -1},
  };
  for (const auto& row : cases) {
    CSkinFontSet fonts;
    // The height tells the fonts apart: font 3 is 7 high, so GetHeight shows which one was
    // returned.
    for (int index : row.present) fonts.m_Fonts[index] = MakeFont(2, 3, 4 + index);
    CDDSkinFontSet set;
    ASSERT_EQ(set.Create(&display, fonts), DD_OK);
    // This holds for the row without fonts too: a set with no writers still counts as created.
    EXPECT_TRUE(set.IsCreated());
    CDDWriter* writer = set.GetFont(row.asked);
    if (row.expected < 0) {
      EXPECT_EQ(writer, nullptr) << "font " << row.asked;
      continue;
    }
    ASSERT_NE(writer, nullptr) << "font " << row.asked;
    EXPECT_EQ(writer->GetHeight(), 4 + row.expected) << "font " << row.asked << " gives font " << row.expected;
  }
}

TEST_F(CreateSurface, FontSetFailureReleasesEveryWriter) {
  CSkinFontSet fonts;
  fonts.m_Fonts[0] = MakeFont(2, 3, 4);
  fonts.m_Fonts[1] = MakeFont(2, 3, 5);
  CDDSkinFontSet set;
  TwlTestLockDisplay(TRUE);
  // Both fonts are present, so a partly built set would show up in the checks below.
  EXPECT_EQ(set.Create(&display, fonts), DDERR_UNSUPPORTEDMODE);
  TwlTestLockDisplay(FALSE);
  EXPECT_FALSE(set.IsCreated());
  EXPECT_EQ(set.GetFont(0), nullptr);
}

namespace {

// A surface that offers no IDirectDrawSurface2, as an old driver's might;
// every other call goes to a real surface. Counts its references.
struct FirstInterfaceOnly : IDirectDrawSurface {
  IDirectDrawSurface* inner;
  // Starts at 1 for the reference that CreateSurface hands to its caller.
  ULONG references = 1;
  explicit FirstInterfaceOnly(IDirectDrawSurface* surface) : inner(surface) {}
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++references; }
  ULONG Release() override {
    // The last release gives back the real surface but does not delete this object. OldDriver owns
    // it, so the count can still be read afterwards.
    if (--references == 0) inner->Release();
    return references;
  }
  HRESULT Blt(LPRECT d, IDirectDrawSurface* s, LPRECT r, DWORD f, LPDDBLTFX fx) override {
    return inner->Blt(d, s, r, f, fx);
  }
  HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface* s, LPRECT r, DWORD f) override {
    return inner->BltFast(x, y, s, r, f);
  }
  HRESULT GetCaps(LPDDSCAPS caps) override { return inner->GetCaps(caps); }
  HRESULT GetClipper(LPDIRECTDRAWCLIPPER* clipper) override { return inner->GetClipper(clipper); }
  HRESULT GetColorKey(DWORD flags, LPDDCOLORKEY key) override { return inner->GetColorKey(flags, key); }
  HRESULT GetDC(HDC* dc) override { return inner->GetDC(dc); }
  HRESULT GetPixelFormat(LPDDPIXELFORMAT format) override { return inner->GetPixelFormat(format); }
  HRESULT GetSurfaceDesc(LPDDSURFACEDESC desc) override { return inner->GetSurfaceDesc(desc); }
  HRESULT IsLost() override { return inner->IsLost(); }
  HRESULT Lock(LPRECT rect, LPDDSURFACEDESC desc, DWORD flags, HANDLE event) override {
    return inner->Lock(rect, desc, flags, event);
  }
  HRESULT ReleaseDC(HDC dc) override { return inner->ReleaseDC(dc); }
  HRESULT Restore() override { return inner->Restore(); }
  HRESULT SetClipper(LPDIRECTDRAWCLIPPER clipper) override { return inner->SetClipper(clipper); }
  HRESULT SetColorKey(DWORD flags, LPDDCOLORKEY key) override { return inner->SetColorKey(flags, key); }
  HRESULT Unlock(LPVOID pointer) override { return inner->Unlock(pointer); }
};

// Hands out a FirstInterfaceOnly around each real surface and keeps them in `made`, so a test can
// count the surfaces and check their references after the build has dropped them. It must outlive
// the display state that uses it.
struct OldDriver : DirectDrawWrapper {
  using DirectDrawWrapper::DirectDrawWrapper;
  std::vector<std::unique_ptr<FirstInterfaceOnly>> made;
  HRESULT CreateSurface(LPDDSURFACEDESC desc, LPDIRECTDRAWSURFACE* surface, IUnknown* outer) override {
    IDirectDrawSurface* real = nullptr;
    if (HRESULT result = inner->CreateSurface(desc, &real, outer); FAILED(result)) return result;
    // The new object takes over the reference to the real surface, so `real` is not released here.
    made.push_back(std::make_unique<FirstInterfaceOnly>(real));
    *surface = made.back().get();
    return DD_OK;
  }
};

}  // namespace

TEST_F(CreateSurface, SurfaceWithoutTheSecondInterfaceFailsTheBuildAndIsReleased) {
  // Declared before the state, so the state is destroyed first and can still call the driver.
  OldDriver driver(display.GetDirectDraw());
  CDisplayState old;
  ASSERT_EQ(old.Init(&driver), DD_OK);
  BitmapPtr picture(MakePicture(1, 1, {0}));
  Surface made;
  EXPECT_EQ(CDDSkinBase::CreateSurface(&old, *picture, nullptr, &made.surface, false), E_NOINTERFACE);
  EXPECT_EQ(made.surface, nullptr);
  std::unique_ptr<CBitmapFont> font(MakeFont(3, 2, 2));
  CDDWriter writer;
  EXPECT_EQ(writer.Create(&old, *font), E_NOINTERFACE) << "no glyph surface is left empty to be locked";
  EXPECT_EQ(writer.GetSurfaceCount(), 0);
  // Both builds failed on a surface that had been created, so two in total means one per build. A
  // count of 0 shows that the refused surface was released and not leaked.
  ASSERT_EQ(driver.made.size(), 2u);
  for (const auto& surface : driver.made) EXPECT_EQ(surface->references, 0u);
}

TEST_F(CreateSurface, MaskSmallerThanThePictureCoversOnlyWhatItShares) {
  BitmapPtr picture(MakePicture(3, 2, std::vector<DWORD>(6, 0xFFFFFF)));
  Surface made;
  // The single mask byte hides the top left pixel. The five pixels beyond the mask's edge count as
  // visible.
  ASSERT_EQ(CDDSkinBase::CreateSurface(&display, *picture, MakeMask(1, 1, 0).get(), &made.surface, false), DD_OK);
  const DWORD key = display.GetColorKey(), white = display.ConvertColor(0xFFFFFF);
  EXPECT_EQ(ReadSurface(made.surface), (std::vector<DWORD>{key, white, white, white, white, white}));
}
