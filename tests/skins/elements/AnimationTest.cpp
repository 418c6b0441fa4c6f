// Bitmap animations: frames and Anim.ini of a skin folder drawn by
// ImageMagick, the pixel work of the preparation, and the compiled form.
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/bitmaps/DIBitmap.h"
#include "foundation/filesystem/FileSystem.h"
#include "skins/animation/BitmapAnimation.h"
#include "skins/base/SkinBase.h"
#include "skins/base/SkinPointers.h"
#include "skins/support/SkinTestSupport.h"
#include "support/MadeFiles.h"
#include "support/TestPaths.h"

using namespace skintest;

namespace {

// The stem that ties one animation's files together: the base is the stem plus ".bmp", a frame
// adds its number and the settings add "Anim.ini". DrawAnimationFolder spells these names out
// itself, so the two must change together.
const char* const kName = "MainWindowNormal";

// A base of noise and numbered frames that each change a part of it.
std::string DrawAnimationFolder(const std::vector<int>& numbers, const std::string& ini) {
  // The closing slash matters, because the paths below are made by plain concatenation and the
  // loaders get the folder in the same form.
  const std::string folder = twltest::MakeTempDir("anim") + "/";
  const std::string base = folder + "MainWindowNormal.bmp";
  // The fixed seed makes the noise repeatable. The folder's base and the stored copy come from
  // this one recipe, so a frame drawn over the copy differs from the folder's base in its
  // rectangle alone.
  const std::string recipe = "convert -size 40x30 -seed 4 plasma:fractal -type TrueColor BMP3:%O";
  EXPECT_EQ(twltest::MakeOnce(recipe, base), 0);
  // The frames are drawn over the stored base, whose path stays the same.
  const std::string stored = twltest::MadeFile(recipe, "MainWindowNormal.bmp");
  for (int number : numbers) {
    // Each rectangle is 15 x 17 pixels and moves 3 to the right per number: frame 2 covers columns
    // 6 to 20, frame 3 columns 9 to 23. Neighbours overlap in different colours, so going from one
    // to the next means both restoring base pixels and painting new ones.
    const int x = 3 * number;
    EXPECT_EQ(twltest::MakeOnce("convert " + Quote(stored) + " -fill '#" + (number % 2 ? "2050f0" : "f04010") +
                                    "' -draw 'rectangle " + std::to_string(x) + ",4 " + std::to_string(x + 14) +
                                    ",20' -type TrueColor BMP3:%O",
                                folder + "MainWindowNormal" + std::to_string(number) + ".bmp"),
              0);
  }
  // An empty text leaves the file out altogether, which is how a test gets the default delays and
  // no fades.
  if (!ini.empty()) twltest::WriteFile(folder + "MainWindowNormalAnim.ini", ini);
  return folder;
}

// Runs the folder path in its required order: the numbered frames first, then the base they are
// measured against. The ASSERT macros return from this helper alone, so after a failure the
// calling test still goes on with a half-loaded animation.
void LoadWithBase(CBitmapAnimation& animation, const std::string& folder) {
  CStr errors;
  CFileSystem disk;
  ASSERT_TRUE(animation.LoadFromFolder(disk, folder.c_str(), "", kName, errors)) << errors.c_str();
  BitmapPtr base(CSkinBase::LoadBitmap(disk, folder.c_str(), "", kName, ""));
  // The pointer is lent here and given up by release() below once SetBase has succeeded. If
  // SetBase fails, the ASSERT returns first and BitmapPtr still frees the bitmap.
  ASSERT_TRUE(animation.SetBase(base.get(), nullptr, errors)) << errors.c_str();
  base.release();
}

// Reads the pixel bytes as one DWORD per pixel, so it fits 32-bit pictures only, where rows need
// no padding and pixel (x, y) stands at y * width + x.
DWORD* Pixels(CDIBitmap& bitmap) { return reinterpret_cast<DWORD*>(bitmap.GetPixels()); }

}  // namespace

TEST(BitmapAnimation, FramesDelaysAndFadesFromAFolder) {
  RequireImageMagick();
  // Delay is the default, Delay3 overrides it for frame 3, and Delay9 names a frame that does not
  // exist and has no effect. The spaces around '=' and the lower-case "fade" belong to the test:
  // both must be accepted.
  const std::string folder = DrawAnimationFolder({2, 3, 5}, "Delay = 150\nDelay3=300\nTransition2 = fade, 3\nDelay9=20\n");
  CBitmapAnimation animation;
  LoadWithBase(animation, folder);
  // The base is not counted: the two frames are the files numbered 2 and 3.
  EXPECT_EQ(animation.GetFrameCount(), 2u) << "the gap at 4 ends the frames";
  EXPECT_EQ(animation.GetFirstDelay(), 150);
  // Delays are indexed from frame 2, so entry 0 belongs to file 2 and entry 1 to file 3. The
  // base's own delay is kept apart as the first delay.
  ASSERT_EQ(animation.GetDelays().size(), 2u);
  EXPECT_EQ(animation.GetDelays()[0], 150);
  EXPECT_EQ(animation.GetDelays()[1], 300);
  // Two frames have three transitions, since the way back to the base counts too. Entry 0 leads
  // from the base to frame 2, entry 1 from frame 2 to frame 3, and entry 2 from frame 3 to the
  // base.
  ASSERT_EQ(animation.GetTransitions().size(), 3u);
  EXPECT_EQ(animation.GetTransitions()[1].type, CBitmapAnimation::kFade);
  EXPECT_EQ(animation.GetTransitions()[1].count, 3);
  EXPECT_EQ(animation.GetTransitions()[1].delay, 150) << "frame 2's delay";

  // Prepare turns the loaded description into the list that is played, and the delays grow with it
  // from two entries to six.
  animation.Prepare();
  // frame 2, three fades, frame 3, the closing frame.
  ASSERT_EQ(animation.GetFrames().size(), 2u + 1 + 3);
  // In playing order: 150 for frame 2, three times 150 for the fades, which take over frame 2's
  // delay, 300 for frame 3 and 150 for the closing frame.
  const std::vector<INT> delays = {150, 150, 150, 150, 300, 150};
  EXPECT_EQ(animation.GetDelays(), delays);
}

TEST(BitmapAnimation, IniFaultsAreReportedOneLineEach) {
  CFileSystem disk;
  RequireImageMagick();
  // Each line is looked for as a part of the error text, so a case can give just the end of a
  // message. The value 9 is one below the smallest delay allowed, while -20 already fails as a
  // number and gets another message.
  const struct {
    const char* ini;
    const char* line;
  } cases[] = {
      {"Delay=9\n", "The 'Delay' entry in 'MainWindowNormalAnim.ini' must be >=10\n"},
      {"Delay=10\nDelay2=5\n", "The entry 'Delay2' in 'MainWindowNormalAnim.ini' must be >=10\n"},
      {"Delay=-20\n", "value must be a non negative integer"},
      {"Transition1=Wipe,2\n", "value must be of the form 'TYPE,FRAMECOUNT' with FRAMECOUNT>=0\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ini);
    // One numbered frame is enough to have the ini read.
    const std::string folder = DrawAnimationFolder({2}, c.ini);
    CBitmapAnimation animation;
    CStr errors;
    // Faults in the ini come back as false plus text in `errors`, not as a thrown error.
    EXPECT_FALSE(animation.LoadFromFolder(disk, folder.c_str(), "", kName, errors));
    EXPECT_NE(std::string(errors.c_str()).find(c.line), std::string::npos) << errors.c_str();
    // The bitmap of frame 2 was fine, yet a bad ini must not leave it behind in the object.
    EXPECT_EQ(animation.GetFrameCount(), 0u) << "cleared";
  }
  // No numbered frames: no ini is read, however wrong.
  const std::string still = DrawAnimationFolder({}, "Delay=1\n");
  CBitmapAnimation animation;
  CStr errors;
  EXPECT_TRUE(animation.LoadFromFolder(disk, still.c_str(), "", kName, errors));
  // The Delay=1 of the file would have been refused; 200 shows that the built-in default was left
  // untouched.
  EXPECT_EQ(animation.GetDefaultDelay(), 200);
}

TEST(BitmapAnimation, FrameOfAnotherSizeIsReportedBySetBase) {
  RequireImageMagick();
  const std::string folder = DrawAnimationFolder({2, 3}, "");
  // Replaces the 40 x 30 frame 3 by one that is a single column wider.
  ASSERT_EQ(twltest::MakeOnce("convert -size 41x30 xc:red -type TrueColor BMP3:%O", folder + "MainWindowNormal3.bmp"),
            0);
  CBitmapAnimation animation;
  CStr errors;
  CFileSystem disk;
  // Loading still succeeds, since the comparison with the base takes place in SetBase.
  ASSERT_TRUE(animation.LoadFromFolder(disk, folder.c_str(), "", kName, errors));
  BitmapPtr base(CSkinBase::LoadBitmap(disk, folder.c_str(), "", kName, ""));
  // The refused base is not released, so BitmapPtr goes on owning it and frees it at the end of
  // the test. The message says "Frame 2" for file 3, because it gives the place among the loaded
  // frames and not the number in the file name.
  EXPECT_FALSE(animation.SetBase(base.get(), nullptr, errors));
  EXPECT_EQ(std::string(errors.c_str()),
            "Frame 2 (41 x 30) of animation 'MainWindowNormal' has not the same size as the first frame (40 x 30). "
            "All frames in an animation must be the same size.\n");
}

// Drawing the change frames over the base in order, keyed pixels left
// alone, must show each loaded frame exactly as ImageMagick drew it.
TEST(BitmapAnimation, ChangeFramesDrawnOverTheBaseReproduceEveryLoadedFrame) {
  RequireImageMagick();
  const std::string folder = DrawAnimationFolder({2, 3, 4, 5}, "");
  CBitmapAnimation animation;
  LoadWithBase(animation, folder);
  animation.Prepare();
  // Four loaded frames and the closing one; without an ini there are no fades in between.
  ASSERT_EQ(animation.GetFrames().size(), 5u);
  CDIBitmap screen;
  // The screen starts as the base and is not reset between frames. A wrong pixel in one change
  // frame therefore stays visible in the later comparisons until something draws over it.
  screen.Copy(*animation.GetBase());
  const size_t count = static_cast<size_t>(screen.GetWidth()) * screen.GetHeight();
  size_t keyed = 0;
  for (size_t f = 0; f < animation.GetFrames().size(); ++f) {
    const DWORD* frame = Pixels(*animation.GetFrames()[f]);
    for (size_t p = 0; p < count; ++p) {
      // The key marks a pixel that is already right on the screen. A painter that copied it would
      // put the key colour into the picture.
      if (frame[p] == CBitmapAnimation::kKey)
        ++keyed;
      else
        Pixels(screen)[p] = frame[p];
    }
    const std::string shown = folder + "shown" + std::to_string(f) + ".bmp";
    WriteBMP(screen, shown);
    // Change frames 0 to 3 must give files 2 to 5. The last one, f = 4, must bring back the base,
    // so that the animation can start over.
    const std::string expected = folder + (f < 4 ? "MainWindowNormal" + std::to_string(f + 2) : "MainWindowNormal") + ".bmp";
    EXPECT_EQ(DifferingPixels(shown, expected), "0") << "after change frame " << f;
  }
  // Five frames of 1200 pixels make 6000. A step between neighbours touches at most 18 x 17 = 306
  // pixels, and the first and last step 255 each, so at most 1428 change and far more than 3600
  // stay keyed.
  EXPECT_GT(keyed, count * 3) << "unchanged pixels are keyed";
}

namespace {

// A compiled payload over 32-bit pictures of w x h: the base, then the
// frames and transitions given.
std::string BitmapRecord(DWORD width, DWORD height, DWORD pixel) {
  // Eight DWORDs make a 32-byte header, followed by 4 bytes per pixel. The red mask is 0xFF, so
  // red is the low byte of a pixel. The size written in front does not count itself: a 1 x 1
  // picture has size 36 and takes 40 bytes.
  Bytes body;
  body.U32(0).U32(width).U32(height).U32(32).U32(0xFF).U32(0xFF00).U32(0xFF0000).U32(0);
  for (DWORD i = 0; i < width * height; ++i) body.U32(pixel);
  return Bytes().U32(static_cast<DWORD>(body.size())).Raw(body.str()).str();
}

std::string Payload(DWORD flags, const std::vector<std::string>& frames, const std::vector<DWORD>& transitions) {
  Bytes payload;
  payload.Raw(BitmapRecord(1, 1, 0x00C8C8C8));
  // The header size leaves out its own field: 16 bytes for flags, version field, frame count and
  // one delay, plus 4 for each frame's delay. With one frame that is 20.
  payload.U32(16 + 4 * static_cast<DWORD>(frames.size())).U32(flags).U32(1).U32(static_cast<DWORD>(frames.size())).U32(100);
  for (size_t i = 0; i < frames.size(); ++i) payload.U32(100);
  for (const std::string& frame : frames) payload.Raw(frame);
  // A still picture ends after its header, so without frames not even an empty transitions block
  // is written. Otherwise the block begins with its length in bytes and holds three DWORDs per
  // transition: type, count and delay.
  if (!frames.empty()) {
    payload.U32(4 * static_cast<DWORD>(transitions.size()));
    for (DWORD value : transitions) payload.U32(value);
  }
  return payload.str();
}

// Hands the loader the exact payload length as its limit. A fault leaves this helper as a thrown
// error, which the tests catch with ExpectError.
void LoadPayload(CBitmapAnimation& animation, const std::string& payload) {
  BytesStream in(payload);
  animation.LoadCompiled(*in, static_cast<DWORD>(payload.size()));
}

}  // namespace

// From 200 to 199 halfway: t = 32768, and 200 + floor(-0.5) is 199 where
// truncation would give 200.
TEST(BitmapAnimation, FadeChannelsAreFlooredNotTruncated) {
  CBitmapAnimation animation;
  // The base is 200 in each channel and frame 2 is 199. The first triple asks for one in-between
  // frame shown for 40, the second for a plain return to the base.
  LoadPayload(animation, Payload(7, {BitmapRecord(1, 1, 0x00C7C7C7)}, {1, 1, 40, 0, 0, 0}));
  animation.Prepare();
  ASSERT_EQ(animation.GetFrames().size(), 3u) << "fade, frame 2, closing frame";
  // The in-between frame already has the values of frame 2. It still differs from the base, so its
  // pixel holds a colour and not the key.
  EXPECT_EQ(Pixels(*animation.GetFrames()[0])[0], 0x00C7C7C7u);
  EXPECT_EQ(animation.GetDelays()[0], 40);

  // Upwards: 100 to 201 over three steps at t = 16384, 32768, 49152.
  CBitmapAnimation rising;
  std::string payload = Payload(7, {BitmapRecord(1, 1, 0x000000C9)}, {1, 3, 10, 0, 0, 0});
  // The base of this one is 100 in its red channel.
  const DWORD base = 0x00000064;
  // Offset 36 is the base's first pixel: 4 bytes of record size and 32 bytes of header come before
  // it. BitmapRecord always writes this layout, so a change there moves the offset.
  std::memcpy(payload.data() + 36, &base, 4);
  LoadPayload(rising, payload);
  rising.Prepare();
  // Three fades, frame 2 and the closing frame.
  ASSERT_EQ(rising.GetFrames().size(), 5u);
  EXPECT_EQ(Pixels(*rising.GetFrames()[0])[0], 125u);  // 100 + floor(101 / 4)
  EXPECT_EQ(Pixels(*rising.GetFrames()[1])[0], 150u);  // 100 + floor(101 / 2)
  EXPECT_EQ(Pixels(*rising.GetFrames()[2])[0], 175u);  // 100 + floor(303 / 4)
}

TEST(BitmapAnimation, CompiledPayloadFaults) {
  const std::string frame = BitmapRecord(1, 1, 5);
  // With one frame a sound payload needs two transitions, hence the six zeros. The block of three
  // values is one record short. The case without a block has Payload write just the 4-byte length
  // of an empty one and then cuts those 4 bytes off.
  const struct {
    const char* name;
    std::string payload;
  } cases[] = {
      {"flags without masked", Payload(5, {frame}, {0, 0, 0, 0, 0, 0})},
      {"a frame of another size", Payload(7, {BitmapRecord(2, 1, 5)}, {0, 0, 0, 0, 0, 0})},
      {"a transition of type 2", Payload(7, {frame}, {0, 0, 0, 2, 1, 1})},
      {"a transitions block of fewer than N + 1 records", Payload(7, {frame}, {0, 0, 0})},
      {"no transitions block", Payload(7, {frame}, {}).substr(0, Payload(7, {frame}, {}).size() - 4)},
      {"a header below 12 bytes", BitmapRecord(1, 1, 0) + Bytes().U32(8).U32(7).U32(1).str()},
      {"a header beyond the payload", BitmapRecord(1, 1, 0) + Bytes().U32(100).U32(7).U32(1).U32(0).U32(0).str()},
      // 4 x 0x40000000 + 4 wraps to 4 in 32 bits.
      {"a frame count whose delays wrap", BitmapRecord(1, 1, 0) + Bytes().U32(16).U32(7).U32(1).U32(0x40000000).U32(0).str()},
      {"converted, yet an 8-bit palettized base",
       Bytes().U32(25).U32(1).U32(1).U32(1).U32(8).U32(1).U32(0x00FFFFFF).Zeros(1).U32(16).U32(7).U32(1).U32(0).U32(0).str()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CBitmapAnimation animation;
    ExpectError([&] { LoadPayload(animation, c.payload); }, kCorrupted);
    // Even where the base was read without trouble before the fault, a failed load must leave the
    // animation empty.
    EXPECT_EQ(animation.GetBase(), nullptr);
  }
}

TEST(BitmapAnimation, CompiledRoundTripKeepsFramesDelaysAndTransitions) {
  RequireImageMagick();
  // With frames 2 and 3, Transition3 is the way back to the base. It brings its own delay of 70,
  // which must survive instead of the 120 of the frames.
  const std::string folder = DrawAnimationFolder({2, 3}, "Delay=120\nTransition3=Fade,2,70\n");
  CBitmapAnimation animation;
  LoadWithBase(animation, folder);
  // Prepare has by now replaced frames and delays by the longer played list, so SaveCompiled must
  // still write the two loaded frames and their settings.
  animation.Prepare();  // saving works after the full preparation too
  CMemoryStream out;
  OpenWritable(out);
  animation.SaveCompiled(out);
  const std::string payload = StreamBytes(out);
  CBitmapAnimation read;
  LoadPayload(read, payload);
  // These checks come before read.Prepare(), while the object still shows what the payload said.
  EXPECT_EQ(read.GetFrameCount(), 2u);
  EXPECT_EQ(read.GetFirstDelay(), 120);
  ASSERT_EQ(read.GetTransitions().size(), 3u);
  EXPECT_EQ(read.GetTransitions()[2].count, 2);
  EXPECT_EQ(read.GetTransitions()[2].delay, 70);
  read.Prepare();
  // Two frames, two fades and the closing frame on both sides. The ASSERT also guards the loop,
  // which indexes both lists by the count of one.
  ASSERT_EQ(read.GetFrames().size(), animation.GetFrames().size());
  for (size_t i = 0; i < read.GetFrames().size(); ++i)
    EXPECT_EQ(std::memcmp(read.GetFrames()[i]->GetPixels(), animation.GetFrames()[i]->GetPixels(),
                          animation.GetFrames()[i]->GetDataSize()),
              0)
        << i;
  EXPECT_EQ(read.GetDelays(), animation.GetDelays());

  // A still picture: a header of N = 0 and nothing after it.
  CBitmapAnimation still;
  // Preparing a still picture must give no frames at all, not even a closing one.
  LoadPayload(still, Payload(7, {}, {}));
  still.Prepare();
  EXPECT_TRUE(still.GetFrames().empty());
}

TEST(BitmapAnimation, SkincDescribesTheFolderAndTheCompiledFormAlike) {
  RequireImageMagick();
  const std::string folder = DrawAnimationFolder({2, 3}, "Delay=90\nTransition2=Fade,3\n");
  const std::string skinc = Quote(twltest::ProgramPath("skinc"));
  std::string folderOut, compiledOut, err;
  ASSERT_EQ(RunTool(skinc + " describe anim " + Quote(folder), &folderOut, &err), 0) << err;
  ASSERT_EQ(RunTool(skinc + " describe anim " + Quote(folder) + " --compiled", &compiledOut, &err), 0) << err;
  // The three delays are those of the base, frame 2 and frame 3. Prepared is 6: two frames, three
  // fades and the closing frame. Transition2 names no delay and shows the 90 of its frame.
  EXPECT_EQ(folderOut,
            "Base: 40x30\nFrames: 2\nDelays: 90,90,90\nTransition1: none\nTransition2: fade,3,90\nTransition3: none\n"
            "Prepared: 6\n");
  EXPECT_EQ(compiledOut, folderOut);

  twltest::WriteFile(folder + "MainWindowNormalAnim.ini", "Delay=9\n");
  EXPECT_EQ(RunTool(skinc + " describe anim " + Quote(folder), &folderOut, &err), 1);
  // The message ends with a newline of its own and the tool adds another, hence the two at the
  // end.
  EXPECT_EQ(err, "skinc: The 'Delay' entry in 'MainWindowNormalAnim.ini' must be >=10\n\n");
}

// Fade counts come from files: a count that would fill the memory with
// in-between frames is refused when the animation is prepared.
// Fades whose in-between frames would exhaust the memory are refused when
// the animation is loaded, compiled or from a folder, so that such a skin
// never loads only to fail when it is drawn.
TEST(BitmapAnimation, FadesThatWouldExhaustTheMemoryAreRefused) {
  CBitmapAnimation animation;
  // The two counts add up to 4294967294, more than a signed 32-bit sum can hold. ExpectError
  // checks the text and returns the caption, which is compared with "Skin error".
  EXPECT_EQ(ExpectError([&] {
              LoadPayload(animation, Payload(7, {BitmapRecord(1, 1, 5)}, {1, 0x7FFFFFFF, 10, 1, 0x7FFFFFFF, 10}));
            },
                        "The fades of animation '' need too many in-between frames."),
            "Skin error");
  EXPECT_EQ(animation.GetFrameCount(), 0u) << "cleared";

  RequireImageMagick();
  const std::string folder = DrawAnimationFolder({2}, "Transition2=Fade,2147483647\n");
  CStr errors;
  CFileSystem disk;
  // The folder form accepts the count at first; the refusal comes from SetBase, as text in
  // `errors` instead of a thrown error.
  ASSERT_TRUE(animation.LoadFromFolder(disk, folder.c_str(), "", kName, errors)) << errors.c_str();
  BitmapPtr base(CSkinBase::LoadBitmap(disk, folder.c_str(), "", kName, ""));
  EXPECT_FALSE(animation.SetBase(base.get(), nullptr, errors));
  EXPECT_EQ(std::string(errors.c_str()),
            "The fades of animation 'MainWindowNormal' need too many in-between frames.\n");
  // The fades of one picture of this size fit.
  const std::string fitting = DrawAnimationFolder({2}, "Transition2=Fade,50000\n");
  // Starts with empty text, so that the message of the refused load cannot show up in this one's
  // output.
  errors = CStr();
  ASSERT_TRUE(animation.LoadFromFolder(disk, fitting.c_str(), "", kName, errors)) << errors.c_str();
  // The refused SetBase left the bitmap with BitmapPtr, so it can be handed over now. It comes
  // from the first folder but has the size of the new frames, as both folders use the same recipe.
  EXPECT_TRUE(animation.SetBase(base.release(), nullptr, errors)) << errors.c_str();
}
