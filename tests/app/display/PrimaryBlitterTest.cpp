// The primary blitter: its three states, the palette translation table of
// an 8-bit display, copies through the conversion surface in pieces, keyed
// copies, copies onto a device context and the conversion surface after a
// loss.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "DisplayFixture.h"
#include "foundation/bitmaps/ColorTable.h"

using namespace displaytest;

namespace {

// Passes every call to a real surface and notes the rectangles of Blt.
struct RecordingSurface : IDirectDrawSurface2 {
  explicit RecordingSurface(IDirectDrawSurface2* surface) : inner(surface) {}
  // Answers with the real surface's interface, so calls made through the result bypass the
  // recorder.
  HRESULT QueryInterface(REFIID iid, void** object) override { return inner->QueryInterface(iid, object); }
  // The recorder lives on the test's stack, so it keeps no count and does not delete itself. Fixed
  // values satisfy the interface without touching the real surface's references.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  // Notes both rectangles before forwarding, so a failed copy is recorded too. Both pointers are
  // dereferenced, so the recorder is fit only for copies that name their rectangles explicitly.
  HRESULT Blt(LPRECT destination, IDirectDrawSurface* source, LPRECT sourceRect, DWORD flags,
              LPDDBLTFX fx) override {
    targets.push_back(*destination);
    sources.push_back(*sourceRect);
    return inner->Blt(destination, source, sourceRect, flags, fx);
  }
  // Not recorded: a piece copied this way would be absent from the two lists, and the count of
  // pieces would come out short.
  HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface* source, LPRECT sourceRect, DWORD flags) override {
    return inner->BltFast(x, y, source, sourceRect, flags);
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

  // Borrowed without a reference. The fixture that made the surface releases it, after the
  // recorder has gone out of scope.
  IDirectDrawSurface2* inner;
  // Parallel to the list of sources: the same index in both belongs to the same Blt.
  std::vector<RECT> targets;
  std::vector<RECT> sources;
};

// Runs the cases on an 8-bit display, where the blitter has to convert, and owns the surfaces they
// make. The surfaces are released before the display they belong to goes down.
class PrimaryBlitter : public DisplayTest {
 protected:
  void SetUp() override { UseDisplay(1024, 768, 8); }
  // The system palette is the process's: a case that shrinks it gives the
  // next the full one back.
  void TearDown() override {
    for (IDirectDrawSurface2* surface : made_) surface->Release();
    DisplayTest::TearDown();
    TwlTestSetSystemPaletteSize(256);
  }

  // The fixture keeps the surface for TearDown to release, so a test must not release it itself.
  IDirectDrawSurface2* Make(DWORD width, DWORD height) {
    IDirectDrawSurface2* surface = nullptr;
    EXPECT_EQ(ui().Display().GetDisplayState().CreateOffscreenSurface(width, height, &surface), DD_OK);
    made_.push_back(surface);
    return surface;
  }

  // Byte i of each row of the source is (x * 7 + y) % 256.
  static void FillPattern(IDirectDrawSurface2* surface) {
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    ASSERT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr), DD_OK);
    // Rows are stepped by lPitch, which may be larger than the width. For example x = 40, y = 3
    // gives 283, stored as 27; neighbouring columns and rows therefore differ, and a shifted copy
    // shows up.
    for (DWORD y = 0; y < desc.dwHeight; ++y)
      for (DWORD x = 0; x < desc.dwWidth; ++x)
        static_cast<BYTE*>(desc.lpSurface)[y * desc.lPitch + x] = static_cast<BYTE>((x * 7 + y) % 256);
    surface->Unlock(nullptr);
  }

  // Packs the rows without the padding of the pitch, so callers find a pixel at y * width + x. A
  // surface that cannot be locked gives an empty vector.
  static std::vector<BYTE> Read(IDirectDrawSurface2* surface) {
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    std::vector<BYTE> bytes;
    if (FAILED(surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr))) return bytes;
    for (DWORD y = 0; y < desc.dwHeight; ++y)
      for (DWORD x = 0; x < desc.dwWidth; ++x) bytes.push_back(static_cast<BYTE*>(desc.lpSurface)[y * desc.lPitch + x]);
    surface->Unlock(nullptr);
    return bytes;
  }

  CPrimaryBlitter& blitter() { return ui().Display().GetPrimaryBlitter(); }

 private:
  std::vector<IDirectDrawSurface2*> made_;
};

}  // namespace

TEST_F(PrimaryBlitter, PixelFormatsDecideBetweenDirectConvertedAndUnsupportedForGood) {
  // A blitter of the test's own, so that the lasting failure provoked below does not stay in the
  // one the display uses.
  CPrimaryBlitter own;
  EXPECT_EQ(own.Init(ui().Display().FindDisplayState(), Format(DDPF_RGB, 32)), DD_OK);
  EXPECT_FALSE(own.IsConversionActive());
  EXPECT_EQ(own.GetConvertSurface(), nullptr);
  // The same blitter, set up again with an 8-bit palette format, moves from direct copies to
  // converted ones and gets its conversion surface at this point.
  EXPECT_EQ(own.Setup(ui().Display().FindDisplayState(), Format(DDPF_RGB | DDPF_PALETTEINDEXED8, 8)), DD_OK);
  EXPECT_TRUE(own.IsConversionActive());
  ASSERT_NE(own.GetConvertSurface(), nullptr);
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  own.GetConvertSurface()->GetSurfaceDesc(&desc);
  // This size sets the largest piece a converted copy can move at once, and the 700 by 450 case
  // counts its pieces by it.
  EXPECT_EQ(desc.dwWidth, 320u);
  EXPECT_EQ(desc.dwHeight, 200u);
  EXPECT_NE(log.Text().find("creating 8 bit conversion surface...done\n"), std::string::npos) << log.Text();

  // A 4-bit or a palette without RGB fails every copy until the end.
  IDirectDrawSurface2* source = Make(8, 8);
  IDirectDrawSurface2* target = Make(8, 8);
  const RECT all{0, 0, 8, 8};
  // The order matters. The 4-bit format puts the blitter into the unsupported state, and the
  // 32-bit one, which it accepted at the start, must no longer bring it out.
  for (const DDPIXELFORMAT& format : {Format(DDPF_RGB | DDPF_PALETTEINDEXED4, 4), Format(DDPF_RGB, 32)}) {
    own.Setup(ui().Display().FindDisplayState(), format);
    EXPECT_TRUE(own.IsUnsupported());
    EXPECT_EQ(own.Blt(target, 0, 0, source, all, DDBLT_WAIT, nullptr), E_FAIL);
    EXPECT_EQ(own.CopyToSurface(target, 0, 0, source, all), E_FAIL);
    // The device context is valid, so the E_FAIL comes from the blitter's state and not from a bad
    // argument.
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(own.BltToDC(dc, 0, 0, source, all, SRCCOPY), E_FAIL);
    DeleteDC(dc);
  }
  // A fresh blitter is needed because the first one would report unsupported whatever format it
  // was given.
  CPrimaryBlitter other;
  other.Init(ui().Display().FindDisplayState(), Format(DDPF_PALETTEINDEXED8, 8));
  EXPECT_TRUE(other.IsUnsupported()) << "an 8-bit palette without DDPF_RGB";
}

TEST_F(PrimaryBlitter, ASystemPaletteWithRoomToSpareKeepsItsFirstUnusedEntryForTheKey) {
  // With 236 entries in use, indices 236 to 255 are spare and the first of them can hold the key.
  // The size has to be set before the map is built, since the map is derived from it.
  TwlTestSetSystemPaletteSize(236);
  blitter().BuildPaletteMap(ui().Display().FindDisplayState());
  EXPECT_EQ(blitter().GetKeyIndex(), 236);
  const auto& table = blitter().GetPaletteTranslationTable();
  for (int index = 236; index < 256; ++index) EXPECT_EQ(table[index], 0) << index;
  EXPECT_EQ(table[10], 236) << "the display's key entry becomes the key";
  // Index 10 is left out because it is the display's own key entry and is meant to become 236.
  // Another index that did so would turn visible pixels transparent in a keyed copy.
  for (int index = 0; index < 236; ++index)
    if (index != 10) {
      EXPECT_NE(table[index], 236) << "no colour turns into the key: " << index;
    }
}

TEST_F(PrimaryBlitter, AFullSystemPaletteGivesUpItsDarkestEntryForTheKeyAndMapsColoursToTheNearest) {
  CColorTable colors;
  colors.Setup(5, 6, 5, 16);
  // Marks a single cell, so that the palette built from the table has one requested colour to take
  // in.
  colors.MarkCell(colors.GetCellOffset(0x3868F8));
  // The display's palette alone: the user interface would realise it.
  ui().Display().GetDisplayState().BuildPalette(colors);
  blitter().BuildPaletteMap(ui().Display().FindDisplayState());
  // Not realised, the system palette holds its twenty static colours and
  // black between them: entry 10 is the first black after entry 0.
  EXPECT_EQ(blitter().GetKeyIndex(), 10);
  const auto& table = blitter().GetPaletteTranslationTable();
  EXPECT_EQ(table[0], 0) << "black, the system's own entry 0";
  EXPECT_EQ(table[255], 255) << "white, the system's own entry 255";
  // In the blue channel 192 is 63 away from 255 but 64 away from 128, so this entry checks the
  // nearest match at its narrowest margin.
  EXPECT_EQ(table[11], 252) << "blue 192 is nearest to the static blue 255, not to blue 128";
  EXPECT_EQ(table[10], 10) << "the display's key entry becomes the key";
  // Entry 10 of the system palette used to be one of several blacks. Now that it serves as the
  // key, dark colours have to find another entry, such as 0.
  for (int index = 0; index < 256; ++index)
    if (index != 10) {
      EXPECT_NE(table[index], 10) << "no colour turns into the key: " << index;
    }
}

TEST_F(PrimaryBlitter, A700By450CopyGoesInNinePiecesAndEveryByteIsTranslated) {
  IDirectDrawSurface2* source = Make(700, 450);
  FillPattern(source);
  IDirectDrawSurface2* target = Make(760, 500);
  RecordingSurface recorder(target);
  const RECT all{0, 0, 700, 450};
  // The recorder stands in front of the target, so the pieces are noted while the real surface
  // still receives the bytes.
  ASSERT_EQ(blitter().Blt(&recorder, 30, 40, source, all, 0, nullptr), DD_OK);
  // The pieces are cut at the conversion surface's 320 by 200: 700 is 320 + 320 + 60 and 450 is
  // 200 + 200 + 50, which makes three columns and three rows.
  const LONG widths[] = {320, 320, 60};
  const LONG heights[] = {200, 200, 50};
  // Has to stop the test on failure, because the loop below indexes both recorded lists up to 8.
  ASSERT_EQ(recorder.targets.size(), 9u);
  size_t piece = 0;
  LONG top = 40;
  // Pieces are expected row by row, from left to right. Piece 5 is the last of the second row: it
  // starts at 30 + 640 = 670 and 40 + 200 = 240 and ends at 730 and 440.
  for (LONG height : heights) {
    LONG left = 30;
    for (LONG width : widths) {
      const RECT target{left, top, left + width, top + height};
      // The source side is the conversion surface, so its rectangle starts at its corner for every
      // piece, wherever the piece lies in the picture.
      const RECT converted{0, 0, width, height};
      EXPECT_TRUE(EqualRect(&recorder.targets[piece], &target)) << "piece " << piece;
      EXPECT_TRUE(EqualRect(&recorder.sources[piece], &converted)) << "piece " << piece;
      ++piece;
      left += width;
    }
    top += height;
  }
  const std::vector<BYTE> in = Read(source);
  const std::vector<BYTE> out = Read(target);
  const auto& table = blitter().GetPaletteTranslationTable();
  int wrong = 0;
  // The copy was placed at (30, 40) on a surface 760 wide, so source byte 0 belongs at 40 * 760 +
  // 30 = 30430. Mismatches are counted, since one expectation for each of the 315000 bytes would
  // bury the log.
  for (DWORD y = 0; y < 450; ++y)
    for (DWORD x = 0; x < 700; ++x)
      wrong += out[(y + 40) * 760 + x + 30] != static_cast<BYTE>(table[in[y * 700 + x]]);
  EXPECT_EQ(wrong, 0);
}

TEST_F(PrimaryBlitter, OddWidthsAndKeyedCopiesAndEmptyRectangles) {
  IDirectDrawSurface2* source = Make(13, 3);
  FillPattern(source);
  // Every index maps to one of its own: the table makes the translation
  // visible.
  IDirectDrawSurface2* target = Make(20, 5);
  // Gives the target known contents, so that the columns beside the copy can be compared with what
  // they held before.
  ASSERT_EQ(Fill(target, RECT{0, 0, 20, 5}, 0), DD_OK);
  const std::vector<BYTE> before = Read(target);
  const RECT odd{2, 1, 13, 3};  // 11 wide: two steps of four and three alone
  // The 11 by 2 rectangle lands on columns 5 to 15 of rows 2 and 3. Columns 4 and 16 are therefore
  // the nearest ones that must keep their bytes.
  ASSERT_EQ(blitter().CopyToSurface(target, 5, 2, source, odd), DD_OK);
  const std::vector<BYTE> in = Read(source);
  const std::vector<BYTE> out = Read(target);
  const auto& table = blitter().GetPaletteTranslationTable();
  // Both sides carry their own offset: the first pixel is read from (2, 1), byte 15 of the source,
  // and expected at (5, 2), byte 45 of the target.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 11; ++x)
      EXPECT_EQ(out[(y + 2) * 20 + x + 5], static_cast<BYTE>(table[in[(y + 1) * 13 + x + 2]])) << x << "," << y;
  EXPECT_EQ(out[2 * 20 + 4], before[2 * 20 + 4]) << "nothing left of the rectangle";
  EXPECT_EQ(out[2 * 20 + 16], before[2 * 20 + 16]) << "nothing right of it";

  // The display's key entry leaves the destination alone in a keyed copy.
  IDirectDrawSurface2* keyed = Make(4, 1);
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  ASSERT_EQ(keyed->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr), DD_OK);
  // Key and colour alternate, so the copy has to decide pixel by pixel. The surface has one row,
  // which is why the pitch plays no part in filling it.
  const BYTE row[4] = {CDisplayState::kKeyIndex, 11, CDisplayState::kKeyIndex, 12};
  std::memcpy(desc.lpSurface, row, 4);
  keyed->Unlock(nullptr);
  IDirectDrawSurface2* under = Make(4, 1);
  ASSERT_EQ(Fill(under, RECT{0, 0, 4, 1}, 0xFFFFFF), DD_OK);
  // Read back instead of assumed, because the index that white gets depends on the palette.
  const BYTE white = Read(under)[0];
  const RECT line{0, 0, 4, 1};
  // The key is tested after translation: the display's key index has become the blitter's, and
  // those pixels must be skipped although their bytes have changed.
  ASSERT_EQ(blitter().Blt(under, 0, 0, keyed, line, DDBLT_KEYSRC, nullptr), DD_OK);
  const std::vector<BYTE> shown = Read(under);
  EXPECT_EQ(shown[0], white);
  EXPECT_EQ(shown[1], static_cast<BYTE>(table[11]));
  EXPECT_EQ(shown[2], white);
  EXPECT_EQ(shown[3], static_cast<BYTE>(table[12]));

  // Left equals right, so there is nothing to copy. The blitter reports this as an error and does
  // not treat it as a copy that succeeded.
  const RECT empty{3, 0, 3, 1};
  EXPECT_EQ(blitter().Blt(under, 0, 0, keyed, empty, 0, nullptr), DDERR_INVALIDRECT);
}

TEST_F(PrimaryBlitter, CopiesOntoADeviceContextGoThroughTheTableToo) {
  // Wider than the 320 columns of the conversion surface, so a copy through it cannot be done in
  // one piece.
  IDirectDrawSurface2* source = Make(400, 10);
  FillPattern(source);
  IDirectDrawSurface2* target = Make(400, 10);
  HDC dc = nullptr;
  ASSERT_EQ(target->GetDC(&dc), DD_OK);
  const RECT all{0, 0, 400, 10};
  EXPECT_EQ(blitter().BltToDC(dc, 0, 0, source, all, SRCCOPY), DD_OK);
  // DirectDraw keeps the surface locked while its device context is out, so this has to come
  // before Read locks it.
  target->ReleaseDC(dc);
  // A device context copies colours, and the system palette holds black
  // many times over: compare what the indices show.
  PALETTEENTRY system[256]{};
  HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  GetSystemPaletteEntries(display, 0, 256, system);
  DeleteDC(display);
  // Packs an entry's three channels into one number, so that two different indices showing the
  // same colour compare equal.
  const auto shows = [&](int index) {
    return system[index].peRed | system[index].peGreen << 8 | system[index].peBlue << 16;
  };
  const std::vector<BYTE> in = Read(source);
  const std::vector<BYTE> out = Read(target);
  const auto& table = blitter().GetPaletteTranslationTable();
  int wrong = 0;
  for (size_t i = 0; i < in.size(); ++i) wrong += shows(out[i]) != shows(table[in[i]]);
  EXPECT_EQ(wrong, 0);
}

TEST_F(PrimaryBlitter, ALostConversionSurfaceIsRestoredOrMadeAgain) {
  // Kept to tell the two outcomes apart: a surface restored in place has the same address
  // afterwards.
  IDirectDrawSurface2* surface = blitter().GetConvertSurface();
  ASSERT_NE(surface, nullptr);
  TwlTestLoseSurfaces();
  // The whole log is compared below, so earlier lines have to go first.
  log.Clear();
  EXPECT_EQ(blitter().Restore(ui().Display().FindDisplayState()), DD_OK);
  EXPECT_EQ(blitter().GetConvertSurface(), surface);
  EXPECT_EQ(log.Text(), "restoring 8 bit conversion surface...done\n");
  // A surface made for the former mode cannot be restored in the new one, so this leads to the
  // second outcome, where it is destroyed and created again.
  ASSERT_TRUE(TwlTestSetDisplayMode(800, 600, 8));
  log.Clear();
  EXPECT_EQ(blitter().Restore(ui().Display().FindDisplayState()), DD_OK);
  // Checks that the new surface is usable and does not compare addresses, since a new surface
  // might be given the old one's address.
  EXPECT_EQ(blitter().GetConvertSurface()->IsLost(), DD_OK);
  EXPECT_EQ(log.Text(),
            "restoring 8 bit conversion surface...can't restore surface - it will be recreated.\n"
            "destroying 8 bit conversion surface...done\n"
            "creating 8 bit conversion surface...done\n");
}
