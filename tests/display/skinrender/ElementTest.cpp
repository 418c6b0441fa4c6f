// Element renderers: buttons take the mask over and give one surface per
// state, an animation gives its change frames with their delays, a bar
// keeps a surface or, with a script, its converted picture and bar data.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "display/skinrender/DDBarSkin.h"
#include "display/skinrender/DDBitmapAnimation.h"
#include "display/skinrender/DDButtonSkin.h"
#include "foundation/filesystem/FileSystem.h"
#include "skins/animation/BitmapAnimation.h"
#include "skins/bars/BarSkin.h"
#include "skins/base/SkinBase.h"
#include "skins/base/SkinPointers.h"
#include "skins/elements/ButtonSkin.h"
#include "skins/masks/Mask.h"
#include "skins/support/SkinTestSupport.h"
#include "support/TestPaths.h"

using namespace rendertest;

namespace {

// The tests fill a skin description in memory or from a temporary folder, let the matching
// renderer build from it through the fixture's display, and check the result code, the getters and
// pixels read back. Picture colours are 0x00BBGGRR while surface values have the display's layout,
// so the two differ even at 32 bits. RenderTest opens a 640x480 mode of 32 bits before a test body
// runs, and the expected key and pixel values rest on that depth.
std::vector<DWORD> Solid(int count, DWORD colour) { return std::vector<DWORD>(static_cast<size_t>(count), colour); }

}  // namespace

class Elements : public RenderTest {};

TEST_F(Elements, ButtonWithoutMaskGivesOpaqueStatesAndTakesAMaskOver) {
  CButtonSkin button;
  button.SetRect(RECT{5, 6, 7, 8});
  // Green 1 converts to 0x100, the display's colour key at 32 bits. An opaque surface must not
  // hold that value, so the pixels are expected as 0 further down.
  for (int state = 0; state < 4; ++state) button.SetState(state, MakePicture(2, 2, Solid(4, 0x000100)));
  CDDButtonSkin plain;
  ASSERT_EQ(plain.Create(&display, button), DD_OK);
  EXPECT_TRUE(plain.IsCreated());
  EXPECT_EQ(plain.GetMask(), nullptr);
  EXPECT_EQ(plain.GetRect().right, 7);
  for (int state = 0; state < 4; ++state) {
    ASSERT_NE(plain.GetSurface(state), nullptr) << state;
    EXPECT_EQ(ReadSurface(plain.GetSurface(state)), Solid(4, 0)) << "opaque: the key value became black";
    EXPECT_EQ(plain.GetStateSize(state).cx, 2);
  }

  // The mask is handed over twice: to the button here and to the renderer in Create. The test
  // keeps the raw pointer to compare it and must not delete it.
  CMask* mask = new CMask;
  mask->Create(2, 2);
  // One byte per pixel without row padding: 1 shows, 0 hides. The shown corners hold the key value
  // and turn black, the hidden ones get the key, hence {0, key, key, 0}.
  const BYTE bytes[] = {1, 0, 0, 1};
  std::memcpy(mask->GetBytes(), bytes, 4);
  button.SetMask(mask);
  CDDAnimButtonSkin animated;
  // This is the second build from the same description, so the first one must have left the state
  // pictures in place.
  ASSERT_EQ(animated.Create(&display, button), DD_OK);
  EXPECT_EQ(button.GetMask(), nullptr) << "the renderer owns the mask now";
  EXPECT_EQ(animated.GetMask(), mask);
  EXPECT_EQ(animated.GetSurface(3), nullptr) << "an animated button has three states";
  const DWORD key = display.GetColorKey();
  EXPECT_EQ(ReadSurface(animated.GetSurface(0)), (std::vector<DWORD>{0, key, key, 0}));
}

TEST_F(Elements, UndefinedButtonAndBarStayNotCreated) {
  CButtonSkin button;
  CBarSkin bar;
  CDDButtonSkin buttonRenderer;
  CDDBarSkin barRenderer;
  // An empty description is no error: Create returns DD_OK, and a caller has to ask IsCreated to
  // learn whether there is something to draw.
  EXPECT_EQ(buttonRenderer.Create(&display, button), DD_OK);
  EXPECT_EQ(barRenderer.Create(&display, bar, CDDBarSkin::kVolumeSteps), DD_OK);
  EXPECT_FALSE(buttonRenderer.IsCreated());
  EXPECT_FALSE(barRenderer.IsCreated());
}

TEST_F(Elements, ButtonFailureReleasesEverything) {
  CButtonSkin button;
  for (int state = 0; state < 4; ++state) button.SetState(state, MakePicture(1, 1, {0}));
  button.SetMask(new CMask);
  button.GetMask()->Create(1, 1);
  CDDButtonSkin renderer;
  TwlTestLockDisplay(TRUE);
  // EXPECT and not ASSERT, because a fatal failure would return here and leave the display locked
  // for the tests that follow.
  EXPECT_EQ(renderer.Create(&display, button), DDERR_UNSUPPORTEDMODE);
  TwlTestLockDisplay(FALSE);
  EXPECT_FALSE(renderer.IsCreated());
  EXPECT_EQ(renderer.GetMask(), nullptr);
  EXPECT_EQ(renderer.GetSurface(0), nullptr);
}

TEST_F(Elements, BarWithoutScriptKeepsASurfaceAndNoPicture) {
  CBarSkin bar;
  bar.SetRect(RECT{0, 0, 3, 1});
  bar.SetBitmap(MakePicture(3, 1, Solid(3, 0xFF)));
  CDDBarSkin renderer;
  ASSERT_EQ(renderer.Create(&display, bar, CDDBarSkin::kPositionSteps), DD_OK);
  EXPECT_TRUE(renderer.IsCreated());
  EXPECT_NE(renderer.GetSurface(), nullptr);
  EXPECT_EQ(renderer.GetBitmap(), nullptr);
  EXPECT_EQ(renderer.GetBarData(), nullptr);
  EXPECT_NE(bar.GetBitmap(), nullptr) << "the picture stays with the description";
}

TEST_F(Elements, AnimationOfTwoFramesGivesTwoChangesAndTheClosingFrame) {
  CFileSystem disk;
  const std::string folder = twltest::MakeTempDir("anim") + "/";
  // Writes a 4x2 picture of one colour in which just the top left pixel varies, so two frames
  // differ in a single known place.
  const auto draw = [&](const std::string& name, DWORD colour) {
    BitmapPtr picture(MakePicture(4, 2, Solid(8, 0x402010)));
    reinterpret_cast<DWORD*>(picture->GetPixels())[0] = colour;
    skintest::WriteBMP(*picture, folder + name);
  };
  draw("MainWindowNormal.bmp", 0x402010);
  draw("MainWindowNormal2.bmp", 0x0000FF);
  draw("MainWindowNormal3.bmp", 0x00FF00);
  twltest::WriteFile(folder + "MainWindowNormalAnim.ini", "Delay1=100\nDelay2=200\nDelay3=300\n");
  CBitmapAnimation animation;
  CStr errors;
  ASSERT_TRUE(animation.LoadFromFolder(disk, folder.c_str(), "", "MainWindowNormal", errors)) << errors.c_str();
  BitmapPtr base(CSkinBase::LoadBitmap(disk, folder.c_str(), "", "MainWindowNormal", ""));
  ASSERT_TRUE(animation.SetBase(base.get(), nullptr, errors)) << errors.c_str();
  // The animation holds the picture once SetBase has succeeded, so the smart pointer gives it up
  // to avoid a second delete. Until then it still frees the picture if an ASSERT returns early.
  base.release();

  CDDBitmapAnimation renderer;
  ASSERT_EQ(renderer.Create(&display, animation), DD_OK);
  ASSERT_NE(renderer.GetBaseSurface(), nullptr);
  ASSERT_EQ(renderer.GetFrameCount(), 3);
  // The delays come back rotated by one: the changes to pictures 2 and 3 carry Delay2 and Delay3,
  // and the closing change back to picture 1 carries Delay1.
  EXPECT_EQ(renderer.GetFrameDelay(0), 200);
  EXPECT_EQ(renderer.GetFrameDelay(1), 300);
  EXPECT_EQ(renderer.GetFrameDelay(2), 100);
  const DWORD key = display.GetColorKey();
  // The base pixel 0x402010 has red 0x10, green 0x20 and blue 0x40, which the 32-bit display
  // stores as 0x102040. Pixels that do not change hold the key, so a keyed blit skips them.
  std::vector<DWORD> closing = ReadSurface(renderer.GetFrameSurface(2));
  EXPECT_EQ(closing[0], 0x102040u) << "the closing frame brings the base back";
  EXPECT_EQ(closing[1], key) << "and leaves the rest alone";
  EXPECT_EQ(renderer.GetFrameSurface(3), nullptr);
}

TEST_F(Elements, AnimationWithoutFramesHasABaseOnly) {
  CBitmapAnimation animation;
  CStr errors;
  ASSERT_TRUE(animation.SetBase(MakePicture(2, 2, Solid(4, 0x112233)), nullptr, errors));
  CDDBitmapAnimation renderer;
  ASSERT_EQ(renderer.Create(&display, animation), DD_OK);
  EXPECT_NE(renderer.GetBaseSurface(), nullptr);
  EXPECT_EQ(renderer.GetFrameCount(), 0);
  // An index past the last frame is allowed and gives null and a delay of 0.
  EXPECT_EQ(renderer.GetFrameSurface(0), nullptr);
  EXPECT_EQ(renderer.GetFrameDelay(0), 0);
}
