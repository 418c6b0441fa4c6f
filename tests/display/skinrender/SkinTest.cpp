// The skin instance built from the built-in skin: the background against
// its picture, what the descriptions give up, shared control windows, the
// palette of an 8-bit display and an all-or-nothing build.
#include <gtest/gtest.h>

#include <string>

#include "RenderFixture.h"
#include "display/skinrender/DDSkin.h"
#include "display/skinrender/DDWriter.h"
#include "foundation/filesystem/FileSystem.h"
#include "skins/bars/BarData.h"
#include "skins/masks/Mask.h"
#include "skins/skin/Skin.h"
#include "skins/support/SkinTestSupport.h"
#include "support/TestPaths.h"

using namespace rendertest;

namespace {

// The tests load the compiled skin from the program's resources into a CSkin, build a CDDSkin from
// it and examine the windows, fonts and colours that result. Building takes masks and scripted bar
// pictures out of the description, so a new CSkin is loaded for each successful build. The display
// mode must be set before Create, because surfaces, colours and the 8-bit palette depend on it.
// For the failure case a second display state runs over FailingDirectDraw, which refuses surfaces
// of one chosen size.
void LoadBuiltin(CSkin& skin) {
  HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCEA(131), "RAWDATA");
  ASSERT_NE(resource, nullptr);
  // Resource memory belongs to the loaded module and needs no freeing; the string below takes a
  // copy.
  const char* bytes = static_cast<const char*>(LockResource(LoadResource(nullptr, resource)));
  skintest::BytesStream stream(std::string(bytes, SizeofResource(nullptr, resource)));
  skin.LoadCompiled(*stream);
}

// A picture of the built-in skin folder as 0x00BBGGRR, top row first.
std::vector<DWORD> BuiltinPicture(const char* name, DWORD& width) {
  CDIBitmap picture;
  CFileSystem disk;
  picture.Load(disk, (twltest::SourceDir() + "/resources/skins/builtin/" + name).c_str());
  CPixelFormat rgb;
  rgb.SetMasks(32, 0xFF, 0xFF00, 0xFF0000);
  // Cleared before the conversion, so the picture is converted as one without a colour key.
  picture.SetColorKeyFlag(false);
  picture.ChangeFormat(rgb, nullptr, 1, 0);
  width = picture.GetWidth();
  const DWORD* pixels = reinterpret_cast<const DWORD*>(picture.GetPixels());
  return std::vector<DWORD>(pixels, pixels + static_cast<size_t>(width) * picture.GetHeight());
}

// Reduces a colour 0x00BBGGRR to the display pixel of 32-bit 8-8-8 or
// 16-bit 5-6-5, by hand.
DWORD Pixel(DWORD colour, int depth) {
  // Kept apart from ConvertColor, so the display state is not tested against itself. For 0x3366CC,
  // red is 0xCC, green 0x66 and blue 0x33: 0xCC6633 at 32 bits, and 25 << 11 | 25 << 5 | 6 =
  // 0xCB26 at 16.
  const DWORD r = colour & 0xFF, g = colour >> 8 & 0xFF, b = colour >> 16 & 0xFF;
  return depth == 32 ? r << 16 | g << 8 | b : (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
}

// Fails CreateSurface for surfaces of one size, passing every other call on.
struct FailingDirectDraw : DirectDrawWrapper {
  SIZE failing;
  HRESULT code;
  // Counts the refusals, which shows whether a build went on after the first one.
  int failures = 0;
  FailingDirectDraw(IDirectDraw2* draw, SIZE size, HRESULT result)
      : DirectDrawWrapper(draw), failing(size), code(result) {}
  HRESULT CreateSurface(LPDDSURFACEDESC desc, LPDIRECTDRAWSURFACE* surface, IUnknown* outer) override {
    // Width and height must both match; the casts are there because SIZE holds signed values.
    if (static_cast<LONG>(desc->dwWidth) == failing.cx && static_cast<LONG>(desc->dwHeight) == failing.cy) {
      ++failures;
      return code;
    }
    return inner->CreateSurface(desc, surface, outer);
  }
};

}  // namespace

class Skin : public RenderTest {};

TEST_F(Skin, BuiltinBackgroundIsThePictureInsideTheWindowMaskAndTheKeyOutside) {
  for (int depth : {32, 16}) {
    UseDisplay(800, 600, depth);
    CSkin skin;
    LoadBuiltin(skin);
    CDDSkin built;
    ASSERT_EQ(built.Create(&display, nullptr, skin), DD_OK);
    ASSERT_TRUE(built.IsLoaded());
    CDDMainWindowSkin& main = built.GetMainWindowSkin(0);
    DWORD width = 0;
    const std::vector<DWORD> picture = BuiltinPicture("MainWindowNormal.bmp", width);
    const CMask* mask = main.GetMask(1);
    ASSERT_NE(mask, nullptr);
    // One index runs through picture, mask and surface below, so their rows must have equal
    // length; otherwise the comparison would slip sideways.
    ASSERT_EQ(static_cast<DWORD>(main.GetSize().cx), width);
    const std::vector<DWORD> surface = ReadSurface(main.GetAnimation().GetBaseSurface());
    ASSERT_EQ(surface.size(), picture.size());
    size_t inside = 0, wrong = 0;
    for (size_t i = 0; i < picture.size(); ++i) {
      const bool in = mask->GetBytes()[i] != 0;
      inside += in;
      // A visible picture colour that converted to the key would have become black in the surface
      // and count as wrong here, so the built-in picture must not have one inside the mask.
      const DWORD expected = in ? Pixel(picture[i], depth) : display.GetColorKey();
      // Mismatches are counted and reported once, as a check per pixel could flood the output.
      wrong += surface[i] != expected;
    }
    // Guards against a nearly empty mask, with which the comparison would pass on key pixels
    // alone.
    EXPECT_GT(inside, picture.size() / 2);
    EXPECT_EQ(wrong, 0u) << depth << " bits";
  }
}

TEST_F(Skin, DescriptionsGiveUpMasksAndScriptedBarPictures) {
  CSkin skin;
  LoadBuiltin(skin);
  CDDSkin built;
  ASSERT_EQ(built.Create(&display, nullptr, skin), DD_OK);
  for (int mode = 0; mode < 3; ++mode) {
    CMainWindowSkin& description = *skin.GetMainWindowSkin(mode);
    EXPECT_EQ(description.GetMask(0), nullptr) << mode;
    EXPECT_EQ(description.GetMask(1), nullptr) << mode;
    for (int index = 0; index < CMainWindowSkin::kButtonCount; ++index) {
      EXPECT_EQ(description.GetButton(index).GetMask(), nullptr) << mode << " button " << index;
      EXPECT_EQ(description.GetAnimButton(index).GetMask(), nullptr) << mode << " button " << index;
    }
    for (int index = 0; index < CMainWindowSkin::kBarCount; ++index)
      EXPECT_EQ(description.GetBar(index).GetMask(), nullptr) << mode << " bar " << index;
  }
  CDDBarSkin& volume = *built.GetMainWindowSkin(0).GetBar(CMainWindowSkin::kVolumeBar);
  ASSERT_TRUE(volume.IsCreated());
  ASSERT_NE(volume.GetBarData(), nullptr) << "the built-in volume bar has a script";
  // The script yields one segment for each step of the volume range.
  EXPECT_EQ(volume.GetBarData()->GetSegmentCount(), CDDBarSkin::kVolumeSteps);
  // A scripted bar is kept as a picture in the display's pixel layout and has no surface. The
  // picture was taken from the description, which is left with null.
  EXPECT_EQ(volume.GetSurface(), nullptr);
  ASSERT_NE(volume.GetBitmap(), nullptr);
  EXPECT_TRUE(volume.GetBitmap()->GetFormat().HasSameLayout(display.GetFormat()));
  EXPECT_EQ(skin.GetMainWindowSkin(0)->GetBar(CMainWindowSkin::kVolumeBar).GetBitmap(), nullptr);
  EXPECT_NE(built.GetAuxWindowSkin().GetCaptionWriter(built), nullptr);
  EXPECT_NE(built.GetMainWindowSkin(0).GetFont(5, built), nullptr);
}

TEST_F(Skin, ModesWithoutAControlWindowShareModeZerosRenderer) {
  CSkin withoutSmall;
  LoadBuiltin(withoutSmall);
  withoutSmall.GetControlWindowSkin(1)->Clear();
  CDDSkin built;
  ASSERT_EQ(built.Create(&display, nullptr, withoutSmall), DD_OK);
  // Addresses are compared because sharing means the same renderer object, not an equal copy.
  EXPECT_EQ(&built.GetControlWindowSkin(1), &built.GetControlWindowSkin(0));
  EXPECT_EQ(&built.GetControlWindowSkin(2), &built.GetControlWindowSkin(0));

  // The renderer is emptied and built again from a complete skin, so the shared window of the
  // first build must not linger in mode 1.
  built.Release();
  CSkin full;
  LoadBuiltin(full);
  ASSERT_NE(full.GetControlWindowSkin(1), nullptr);
  ASSERT_EQ(built.Create(&display, nullptr, full), DD_OK);
  EXPECT_NE(&built.GetControlWindowSkin(1), &built.GetControlWindowSkin(0)) << "the small mode has its own";
  EXPECT_EQ(&built.GetControlWindowSkin(2), &built.GetControlWindowSkin(0));
  EXPECT_NE(built.GetControlWindowSkin(1).GetPart(1), nullptr);
  // The control window has no fonts of its own: the skin-wide ones serve.
  EXPECT_EQ(&built.GetControlWindowSkin(0).GetFontSet(built), &built.GetFontSet());
  EXPECT_TRUE(built.GetControlWindowSkin(0).GetColorSet().IsCreated());
}

TEST_F(Skin, MainWindowFontsFallBackToTimeFontOneThenToTheNormalFont) {
  CSkin skin;
  LoadBuiltin(skin);
  CDDSkin built;
  ASSERT_EQ(built.Create(&display, nullptr, skin), DD_OK);
  const CDDMainWindowSkin& main = built.GetMainWindowSkin(0);
  ASSERT_NE(main.GetOwnFont(1), nullptr) << "the built-in skin has time font 1";
  for (int index = 2; index <= 5; ++index)
    if (!main.GetOwnFont(index)) {
      EXPECT_EQ(main.GetFont(index, built), main.GetOwnFont(1)) << index;
    }
  // A window skin that was never built has no fonts of its own, not even time font 1, so the
  // search ends at font 0 of the skin-wide set.
  CDDMainWindowSkin bare;
  EXPECT_EQ(bare.GetFont(3, built), built.GetFontSet().GetFont(0));
  EXPECT_EQ(bare.GetFont(0, built), built.GetFontSet().GetFont(0));
}

TEST_F(Skin, EightBitBuildMakesThePaletteFirst) {
  UseDisplay(800, 600, 8);
  CSkin skin;
  LoadBuiltin(skin);
  CDDSkin built;
  ASSERT_EQ(built.Create(&display, nullptr, skin), DD_OK);
  const auto& entries = display.GetPaletteEntries();
  for (int i = 0; i < CDisplayState::kFixedColorCount; ++i)
    EXPECT_EQ(entries[CDisplayState::kFirstFixedColor + i], CDisplayState::kFixedColors[i]) << i;
  EXPECT_NE(entries[CDisplayState::kFirstSkinColor], CDisplayState::kFreeEntry) << "the skin's colours follow";
  // The info text colour is among the skin's colours, so it has an entry of
  // its own (to within the 5-6-5 table).
  const DWORD colour = built.GetColorSet().GetSourceColor(0);
  // At 8 bits GetColor returns a palette index, so the colour is looked up in the entries. The
  // mask drops the bits that 5-6-5 cannot hold.
  EXPECT_EQ(entries[built.GetColorSet().GetColor(0)] & 0xF8FCF8, colour & 0xF8FCF8);
}

TEST_F(Skin, FailureWhileBuildingTheMiniModeLeavesNothingBuilt) {
  CSkin skin;
  LoadBuiltin(skin);
  // The size of the mini background is what singles out the surface to refuse, and it has to be
  // read before the build.
  const CDIBitmap* mini = skin.GetMainWindowSkin(2)->GetAnimation().GetBase();
  const SIZE miniSize{static_cast<LONG>(mini->GetWidth()), static_cast<LONG>(mini->GetHeight())};
  for (int mode = 0; mode < 2; ++mode) {
    const CDIBitmap* other = skin.GetMainWindowSkin(mode)->GetAnimation().GetBase();
    // If mode 0 or 1 had a background of the same size, the refusal could strike there, and the
    // test would not reach a build that is already partly done.
    ASSERT_FALSE(other->GetWidth() == mini->GetWidth() && other->GetHeight() == mini->GetHeight());
  }
  FailingDirectDraw failing(display.GetDirectDraw(), miniSize, DDERR_OUTOFVIDEOMEMORY);
  // The wrapper and this state are declared before `built`, so both are still alive when the skin
  // is destroyed.
  CDisplayState broken;
  ASSERT_EQ(broken.Init(&failing), DD_OK);
  CDDSkin built;
  EXPECT_EQ(built.Create(&broken, nullptr, skin), DDERR_OUTOFVIDEOMEMORY);
  // One refusal means that the build stopped at the first failure and did not try that size again.
  EXPECT_EQ(failing.failures, 1);
  EXPECT_FALSE(built.IsLoaded());
  // Modes 0 and 1 have to be empty too, although their backgrounds were not refused.
  for (int mode = 0; mode < 3; ++mode) EXPECT_FALSE(built.GetMainWindowSkin(mode).IsCreated()) << mode;
  EXPECT_FALSE(built.GetColorSet().IsCreated());
  EXPECT_FALSE(built.GetFontSet().IsCreated());
  EXPECT_EQ(built.GetAuxWindowSkin().GetPart(0), nullptr);
}
