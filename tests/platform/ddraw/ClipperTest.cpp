// Clippers with a clip list: what a blit through one may write, the checks
// on the list a caller hands over, and the states of a clipper.
#include <cstring>

#include "DirectDrawFixture.h"
#include "MessageLog.h"

namespace {

using ddtest::DirectDrawTest;

// RDH_RECTANGLES data in one buffer: header, then the rectangles.
struct ClipList {
  // The header's bounding rectangle stays zero, and an empty vector gives a header alone with a
  // count of 0.
  explicit ClipList(std::vector<RECT> rects) : bytes(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT)) {
    RGNDATAHEADER header{};
    header.dwSize = sizeof header;
    header.iType = RDH_RECTANGLES;
    header.nCount = static_cast<DWORD>(rects.size());
    header.nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
    std::memcpy(bytes.data(), &header, sizeof header);
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!rects.empty()) std::memcpy(bytes.data() + sizeof header, rects.data(), rects.size() * sizeof(RECT));
  }
  // Points into `bytes`, so it is valid only while this object lives and the vector is not
  // resized.
  RGNDATA* Data() { return reinterpret_cast<RGNDATA*>(bytes.data()); }
  RGNDATAHEADER& Header() { return Data()->rdh; }
  std::vector<BYTE> bytes;
};

class Clipping : public DirectDrawTest {
 protected:
  // The list is a local that is gone when this returns, so the tests depend on the clipper having
  // taken its own copy of the rectangles.
  IDirectDrawClipper* MakeClipper(std::vector<RECT> rects) {
    IDirectDrawClipper* clipper = nullptr;
    EXPECT_EQ(draw->CreateClipper(0, &clipper, nullptr), DD_OK);
    ClipList list(std::move(rects));
    EXPECT_EQ(clipper->SetClipList(list.Data(), 0), DD_OK);
    return Keep(clipper);
  }

  // Right and bottom are exclusive, so two rectangles that share an edge share no pixel.
  static bool Inside(int x, int y, const RECT& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }
};

TEST_F(Clipping, FillWritesOnlyWhereListAndTargetMeet) {
  IDirectDrawSurface2* surface = MakeSurface(10, 8);
  ASSERT_EQ(FillColour(surface, nullptr, 1), DD_OK);
  // `a` lies wholly inside the target below and is filled entirely. `b` is cut by it to columns 6
  // and 7 and rows 2 to 4, so both the whole and the partial case occur.
  const RECT a{1, 1, 4, 3};
  const RECT b{6, 2, 9, 7};
  ASSERT_EQ(surface->SetClipper(MakeClipper({a, b})), DD_OK);
  RECT target{0, 0, 8, 5};
  ASSERT_EQ(FillColour(surface, &target, 2), DD_OK);
  std::vector<uint32_t> pixels = Pixels(surface);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) {
      bool written = (Inside(x, y, a) || Inside(x, y, b)) && Inside(x, y, target);
      EXPECT_EQ(pixels[y * 10 + x], written ? 2u : 1u) << x << "," << y;
    }
}

TEST_F(Clipping, TargetMayReachPastTheSurfaceAndStretchKeepsItsScale) {
  IDirectDrawSurface2* source = MakeSurface(4, 4);
  std::vector<uint32_t> pattern(16);
  // Values from 100 up cannot be confused with the background of 1.
  for (int i = 0; i < 16; ++i) pattern[i] = 100 + i;
  SetPixels(source, pattern);
  IDirectDrawSurface2* surface = MakeSurface(10, 8);
  ASSERT_EQ(FillColour(surface, nullptr, 1), DD_OK);
  // The list is just the whole surface, but having a clipper changes the rule: a target reaching
  // past the edges is cut, where without one it is refused with DDERR_INVALIDRECT.
  ASSERT_EQ(surface->SetClipper(MakeClipper({RECT{0, 0, 10, 8}})), DD_OK);
  // 4 x 4 doubled onto (-2, -2, 6, 6): the surface shows the lower right
  // three quarters of the doubled picture.
  RECT target{-2, -2, 6, 6};
  ASSERT_EQ(surface->Blt(&target, source, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  std::vector<uint32_t> pixels = Pixels(surface);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) {
      // The scale comes from the full 8 x 8 target, not from the 6 x 6 part that shows. Pixel (0,
      // 0) is therefore pattern[1 * 4 + 1], or 105, and (5, 5) is pattern[15], or 115. Scaling to
      // the visible part would put pattern[0] at the corner.
      uint32_t expected = x < 6 && y < 6 ? pattern[((y + 2) / 2) * 4 + (x + 2) / 2] : 1u;
      EXPECT_EQ(pixels[y * 10 + x], expected) << x << "," << y;
    }
  // Far outside: nothing to write, and no error.
  RECT away{-100, -100, -50, -50};
  EXPECT_EQ(surface->Blt(&away, source, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  // Still refused: an inverted target and a source outside its surface.
  RECT inverted{5, 5, 1, 1};
  EXPECT_EQ(surface->Blt(&inverted, source, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
  RECT outside{2, 2, 6, 6};
  // The clipper cuts only what is written. A source rectangle beyond its 4 x 4 surface is still an
  // error.
  EXPECT_EQ(surface->Blt(nullptr, source, &outside, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
  // `pixels` was read before the last three calls, so this shows that none of them wrote.
  EXPECT_EQ(Pixels(surface), pixels);
}

TEST_F(Clipping, AListOfOneRectangleCutsEveryBlitToItAndTheSurface) {
  // The rectangle reaches past the surface's right edge; each blit's
  // target reaches past the rectangle.
  const RECT list{2, 1, 14, 7};
  const RECT surfaceBounds{0, 0, 10, 8};
  IDirectDrawSurface2* source = MakeSurface(4, 4);
  std::vector<uint32_t> pattern(16);
  for (int i = 0; i < 16; ++i) pattern[i] = 100 + i;
  pattern[5] = 0;  // the key of the keyed copy
  SetPixels(source, pattern);
  // The other source values start at 100, so only pattern[5], at column 1 and row 1, is
  // transparent. In the keyed copy it lands on (8, 4), which must keep the 1.
  DDCOLORKEY key{0, 0};
  ASSERT_EQ(source->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
  // The flags also choose the kind of blit: 0 goes through FillColour, anything else through Blt
  // with these flags.
  const struct {
    const char* name;
    RECT target;
    DWORD flags;  // 0: a fill with 2
  } blits[] = {
      {"fill", {-3, 0, 12, 5}, 0},
      {"copy", {1, 0, 5, 4}, DDBLT_WAIT},
      {"keyed copy", {7, 3, 11, 7}, DDBLT_WAIT | DDBLT_KEYSRC},
      {"stretched copy", {0, -2, 8, 6}, DDBLT_WAIT},
  };
  for (const auto& blit : blits) {
    SCOPED_TRACE(blit.name);
    // A new surface for each blit, so that pixels left by one cannot hide what the next one
    // misses.
    IDirectDrawSurface2* surface = MakeSurface(10, 8);
    ASSERT_EQ(FillColour(surface, nullptr, 1), DD_OK);
    ASSERT_EQ(surface->SetClipper(MakeClipper({list})), DD_OK);
    RECT target = blit.target;
    if (blit.flags)
      ASSERT_EQ(surface->Blt(&target, source, nullptr, blit.flags, nullptr), DD_OK);
    else
      ASSERT_EQ(FillColour(surface, &target, 2), DD_OK);
    std::vector<uint32_t> pixels = Pixels(surface);
    const int64_t width = target.right - target.left, height = target.bottom - target.top;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 10; ++x) {
        uint32_t expected = 1;
        if (Inside(x, y, list) && Inside(x, y, surfaceBounds) && Inside(x, y, target)) {
          // Measured from the uncut target, so cutting does not shift the picture. For the
          // stretched copy, (2, 1) gives 2 * 4 / 8 = 1 across and 3 * 4 / 8 = 1 down, which is
          // pattern[5]. Its 0 must be written there, since that blit does not ask for the key.
          const int64_t sx = (x - target.left) * 4 / width, sy = (y - target.top) * 4 / height;
          const uint32_t value = blit.flags ? pattern[sy * 4 + sx] : 2u;
          expected = (blit.flags & DDBLT_KEYSRC) && value == 0 ? 1u : value;
        }
        EXPECT_EQ(pixels[y * 10 + x], expected) << x << "," << y;
      }
  }
}

TEST_F(Clipping, ACopyThroughOneRectangleWritesWhatTheSameAreaInPiecesWrites) {
  // One rectangle takes the straight way between two surfaces in memory;
  // the same area cut in two goes through the region. Both must leave the
  // same pixels, whatever the key, the edges and the list's reach.
  constexpr int kSide = 12;
  IDirectDrawSurface2* source = MakeSurface(kSide, kSide);
  std::vector<uint32_t> pattern(kSide * kSide);
  // Every fifth pixel is the key. The others are multiples of 0x00010203 up to 144 times, which
  // stays below 0x01000000, so the mask cuts nothing off, none of them is 0 and no two are equal.
  // None equals the background 0x00ABCDEF either.
  for (int i = 0; i < kSide * kSide; ++i) pattern[i] = i % 5 == 0 ? 0 : (0x00010203u * static_cast<uint32_t>(i + 1)) & 0x00FFFFFF;
  SetPixels(source, pattern);
  DDCOLORKEY key{0, 0};
  ASSERT_EQ(source->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
  // Target and source rectangle have the same size in every row, so nothing is stretched and the
  // expected pixel is found by a plain shift.
  const struct {
    const char* name;
    RECT list;
    RECT target;
    RECT from;
    DWORD flags;
  } cases[] = {
      {"inside the list", {0, 0, 12, 12}, {2, 3, 9, 8}, {1, 1, 8, 6}, DDBLT_WAIT},
      {"keyed inside the list", {0, 0, 12, 12}, {2, 3, 9, 8}, {1, 1, 8, 6}, DDBLT_WAIT | DDBLT_KEYSRC},
      {"one pixel", {0, 0, 12, 12}, {11, 11, 12, 12}, {4, 4, 5, 5}, DDBLT_WAIT},
      {"whole surface", {0, 0, 12, 12}, {0, 0, 12, 12}, {0, 0, 12, 12}, DDBLT_WAIT},
      {"target past every edge", {0, 0, 12, 12}, {-3, -2, 9, 10}, {0, 0, 12, 12}, DDBLT_WAIT},
      {"keyed, list cutting the target", {3, 2, 10, 7}, {1, 1, 11, 11}, {1, 0, 11, 10}, DDBLT_WAIT | DDBLT_KEYSRC},
      {"list past the surface", {5, 4, 20, 30}, {2, 2, 12, 12}, {0, 2, 10, 12}, DDBLT_WAIT},
      {"list beside the target", {0, 0, 3, 12}, {4, 0, 10, 6}, {0, 0, 6, 6}, DDBLT_WAIT},
      {"target on the list's last column", {2, 2, 8, 8}, {7, 0, 12, 5}, {0, 0, 5, 5}, DDBLT_WAIT | DDBLT_KEYSRC},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The same area twice: whole, and cut across its middle row.
    const LONG middle = c.list.top + (c.list.bottom - c.list.top) / 2;
    // The lower piece starts at the row where the upper one ends, which leaves neither gap nor
    // overlap. {3, 2, 10, 7} has its middle at 4 and becomes rows 2 to 3 and 4 to 6. A list needs
    // at least two rows for both pieces to hold something.
    const std::vector<RECT> lists[] = {
        {c.list},
        {RECT{c.list.left, c.list.top, c.list.right, middle}, RECT{c.list.left, middle, c.list.right, c.list.bottom}},
    };
    std::vector<uint32_t> written[2];
    for (int way = 0; way < 2; ++way) {
      IDirectDrawSurface2* surface = MakeSurface(kSide, kSide);
      ASSERT_EQ(FillColour(surface, nullptr, 0x00ABCDEF), DD_OK);
      ASSERT_EQ(surface->SetClipper(MakeClipper(lists[way])), DD_OK);
      RECT target = c.target;
      RECT from = c.from;
      ASSERT_EQ(surface->Blt(&target, source, &from, c.flags, nullptr), DD_OK);
      written[way] = Pixels(surface);
    }
    EXPECT_EQ(written[0], written[1]);
    // And both are the copy itself, not merely alike.
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        uint32_t expected = 0x00ABCDEF;
        if (Inside(x, y, c.list) && Inside(x, y, c.target)) {
          // Moves the position from the target back into the source. In the first case (2, 3)
          // reads column 1 of row 1, which is pattern[13].
          const uint32_t value = pattern[(y - c.target.top + c.from.top) * kSide + (x - c.target.left + c.from.left)];
          if (!((c.flags & DDBLT_KEYSRC) && value == 0)) expected = value;
        }
        EXPECT_EQ(written[0][y * kSide + x], expected) << x << "," << y;
      }
  }
}

TEST_F(Clipping, EmptyListLetsNothingThrough) {
  IDirectDrawSurface2* surface = MakeSurface(4, 4);
  ASSERT_EQ(FillColour(surface, nullptr, 7), DD_OK);
  // A list of no rectangles is still a list: the fill succeeds and writes nothing. A clipper that
  // was never given a list makes the fill fail with DDERR_NOCLIPLIST instead.
  ASSERT_EQ(surface->SetClipper(MakeClipper({})), DD_OK);
  EXPECT_EQ(FillColour(surface, nullptr, 9), DD_OK);
  EXPECT_EQ(Pixels(surface), std::vector<uint32_t>(16, 7));
}

TEST_F(Clipping, UnsoundListsAreRefused) {
  IDirectDrawClipper* clipper = nullptr;
  ASSERT_EQ(draw->CreateClipper(0, &clipper, nullptr), DD_OK);
  Keep(clipper);
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing; each damages the
    // list it is handed.
    void (*spoil)(ClipList&);
  };
  const Case cases[] = {
      {"header of another size", [](ClipList& l) { l.Header().dwSize = 28; }},
      {"not rectangles", [](ClipList& l) { l.Header().iType = 2; }},
      {"rectangles past the stated size", [](ClipList& l) { l.Header().nRgnSize = 16; }},
      {"a count no list has", [](ClipList& l) {
         // With 16 bytes a rectangle this count needs 2^34 bytes, which wraps to 0 in 32 bits and
         // would then agree with the size of 0 set next. Only a check that does not wrap can
         // refuse it.
         l.Header().nCount = 0x40000000;
         l.Header().nRgnSize = 0;
       }},
      {"an inverted rectangle", [](ClipList& l) {
         // Written over the second rectangle, so checking the first one alone is not enough.
         RECT bad{5, 5, 1, 9};
         std::memcpy(l.bytes.data() + sizeof(RGNDATAHEADER) + sizeof(RECT), &bad, sizeof bad);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, so that the damage does not carry over to the next.
    ClipList list({RECT{0, 0, 2, 2}, RECT{3, 3, 4, 4}});
    c.spoil(list);
    EXPECT_EQ(clipper->SetClipList(list.Data(), 0), DDERR_INVALIDCLIPLIST);
  }
  ClipList sound({RECT{0, 0, 2, 2}});
  // The list is good here; the nonzero flags are what is refused.
  EXPECT_EQ(clipper->SetClipList(sound.Data(), 1), DDERR_INVALIDPARAMS);
  // A refused list leaves the clipper without one.
  DWORD size = 0;
  EXPECT_EQ(clipper->GetClipList(nullptr, nullptr, &size), DDERR_NOCLIPLIST);
}

TEST_F(Clipping, ClipListComesBackAsSet) {
  IDirectDrawClipper* clipper = MakeClipper({RECT{0, 0, 640, 480}, RECT{700, 500, 710, 510}});
  DWORD size = 0;
  // Without a buffer the call only reports the size needed: a 32-byte header and two rectangles of
  // 16 bytes, 64 in all.
  ASSERT_EQ(clipper->GetClipList(nullptr, nullptr, &size), DD_OK);
  EXPECT_EQ(size, sizeof(RGNDATAHEADER) + 2 * sizeof(RECT));
  // The two zero rectangles serve only to make the buffer large enough for the answer.
  ClipList out({RECT{}, RECT{}});
  DWORD tooSmall = size - 1;
  EXPECT_EQ(clipper->GetClipList(nullptr, out.Data(), &tooSmall), DDERR_REGIONTOOSMALL);
  ASSERT_EQ(clipper->GetClipList(nullptr, out.Data(), &size), DD_OK);
  EXPECT_EQ(out.Header().nCount, 2u);
  // The clipper works out the bounds itself, since ClipList leaves them zero. They must reach the
  // far corner of the second rectangle.
  EXPECT_EQ(out.Header().rcBound.right, 710);
  EXPECT_EQ(out.Header().rcBound.bottom, 510);
  // Cuts both rectangles without losing either: the first becomes {600, 0, 640, 480} and the
  // second {700, 500, 705, 505}.
  RECT cut{600, 0, 705, 505};
  size = static_cast<DWORD>(out.bytes.size());
  ASSERT_EQ(clipper->GetClipList(&cut, out.Data(), &size), DD_OK);
  ASSERT_EQ(out.Header().nCount, 2u);
  RECT first;
  std::memcpy(&first, out.bytes.data() + sizeof(RGNDATAHEADER), sizeof first);
  EXPECT_EQ(first.left, 600);
  EXPECT_EQ(first.right, 640);
  EXPECT_EQ(first.bottom, 480);
}

TEST_F(Clipping, ClipperStatesAndRefusals) {
  IDirectDrawSurface2* surface = MakeSurface(4, 4);
  IDirectDrawSurface2* source = MakeSurface(2, 2);
  LPDIRECTDRAWCLIPPER attached = nullptr;
  EXPECT_EQ(surface->GetClipper(&attached), DDERR_NOCLIPPERATTACHED);

  IDirectDrawClipper* clipper = nullptr;
  ASSERT_EQ(draw->CreateClipper(0, &clipper, nullptr), DD_OK);
  Keep(clipper);
  ASSERT_EQ(surface->SetClipper(clipper), DD_OK);
  // The clipper has neither a list nor a window yet, so there is nothing to clip against and the
  // fill is refused rather than let through.
  EXPECT_EQ(FillColour(surface, nullptr, 1), DDERR_NOCLIPLIST);
  // BltFast is refused for as long as a clipper is attached. The same call succeeds at the end,
  // once SetClipper(nullptr) has taken it off.
  EXPECT_EQ(surface->BltFast(0, 0, source, nullptr, DDBLTFAST_WAIT), DDERR_BLTFASTCANTCLIP);
  ASSERT_EQ(surface->GetClipper(&attached), DD_OK);
  EXPECT_EQ(attached, clipper);
  // GetClipper added a reference for the caller, which has to be given back.
  attached->Release();

  // The two refusals test one argument each: here the flags are good and the handle is not, below
  // the window is real and the flags are wrong.
  EXPECT_EQ(clipper->SetHWnd(0, reinterpret_cast<HWND>(0x7FFFFFF0)), DDERR_INVALIDPARAMS);
  HWND window = ddtest::MessageLog::MakeWindow(RECT{10, 10, 50, 50});
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(clipper->SetHWnd(1, window), DDERR_INVALIDPARAMS);
  ASSERT_EQ(clipper->SetHWnd(0, window), DD_OK);
  HWND bound = nullptr;
  ASSERT_EQ(clipper->GetHWnd(&bound), DD_OK);
  EXPECT_EQ(bound, window);
  ClipList list({RECT{0, 0, 1, 1}});
  // The list is well formed. It is refused because the clipper now follows a window.
  EXPECT_EQ(clipper->SetClipList(list.Data(), 0), DDERR_CLIPPERISUSINGHWND);

  ASSERT_EQ(surface->SetClipper(nullptr), DD_OK);
  EXPECT_EQ(surface->BltFast(0, 0, source, nullptr, DDBLTFAST_WAIT), DD_OK);
  DestroyWindow(window);
}

}  // namespace
