// twltool ddblit: copies one BMP picture onto another through DirectDraw
// surfaces in the display's pixel format, optionally skipping the pixels of
// a colour key, and writes the result as PNG. The source may reach past
// the destination's edges: a clipper cuts it there.
#include <windows.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "DibSection.h"
#include "DisplayModeText.h"
#include "driver/Command.h"
#include "foundation/bitmaps/DIBitmap.h"
#include "foundation/filesystem/FileSystem.h"
#include "foundation/runtime/Error.h"
#include "twlwin/testing_display.h"
#include "twlwin/testing_gdi.h"

namespace {

// Far beyond any picture, small enough that position + size stays in range.
constexpr int kMaxOffset = 1 << 20;

// Accepts only a text that from_chars uses up to its end: "12x" stops at the x and is refused, as
// are an empty text, a leading plus or blank, and a number beyond int. The caller still has to
// check the range.
bool ParseInt(const std::string& text, int& value) {
  const char* end = text.data() + text.size();
  auto [stop, problem] = std::from_chars(text.data(), end, value);
  return problem == std::errc() && stop == end;
}

// The digits are checked first because stoul alone would also take blanks, a sign or a 0x prefix,
// and would throw on text it cannot read. FF8000 gives red 255, green 128 and blue 0, which RGB
// stores the other way round, as 0x000080FF.
bool ParseKey(const std::string& text, COLORREF& key) {
  if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
  const unsigned long rgb = std::stoul(text, nullptr, 16);
  key = RGB(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF);
  return true;
}

bool IsSurfaceDepth(int depth) { return depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32; }

// Releases a COM object when the scope ends.
template <class T>
struct Held {
  // One counted reference, filled in by passing &object to the call that creates it. A copied Held
  // would release the same reference twice, so hand it on by reference.
  T* object = nullptr;
  ~Held() {
    if (object) object->Release();
  }
  T* operator->() const { return object; }
};

// The cast makes a negative HRESULT print as its eight hexadecimal digits: E_FAIL from GetDC reads
// "GetDC failed (0x80004005)".
std::string Failure(const char* what, HRESULT result) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(result));
  return std::string(what) + " failed (" + code + ")";
}

// The picture as a 32-bit top-down DIB section; null, with the reason, when
// the file cannot be read.
HBITMAP ReadPicture(const std::string& path, SIZE& size, std::string& problem) {
  // On success the caller owns the section and must call DeleteObject on it. Load reports trouble
  // by throwing, while a section that could not be made comes back as null; both end as a null
  // result with problem set.
  CDIBitmap picture;
  HBITMAP section = nullptr;
  try {
    CFileSystem disk;
    picture.Load(disk, path.c_str());
    section = twltool::MakeDibSection(picture);
  } catch (CError* error) {
    // The text is copied into problem before the error object is disposed of.
    problem = "cannot read " + path + ": " + error->GetText().c_str();
    DisposeError(error);
    return nullptr;
  }
  size = SIZE{static_cast<LONG>(picture.GetWidth()), static_cast<LONG>(picture.GetHeight())};
  if (!section) problem = "no room for the picture " + path;
  return section;
}

// Owns the DirectDraw object and makes everything that depends on it. Start must have returned an
// empty string before another method is called, since draw_ is null until then. The methods report
// failure as a text and success as an empty string.
class Blitter {
 public:
  std::string Start() {
    // The library is not unloaded, because draw_ and the surfaces made from it run code inside it.
    HMODULE library = LoadLibraryA("ddraw.dll");
    FARPROC found = library ? GetProcAddress(library, "DirectDrawCreate") : nullptr;
    if (!found) return "ddraw.dll offers no DirectDrawCreate";
    auto create = reinterpret_cast<LPDIRECTDRAWCREATE>(reinterpret_cast<void (*)()>(found));
    // Needed only to ask for IDirectDraw2. QueryInterface gives draw_ a reference of its own, so
    // the object lives on when this one is released at return.
    Held<IDirectDraw> first;
    if (HRESULT r = create(nullptr, &first.object, nullptr); FAILED(r)) return Failure("DirectDrawCreate", r);
    if (HRESULT r = first->QueryInterface(IID_IDirectDraw2, reinterpret_cast<void**>(&draw_.object)); FAILED(r))
      return Failure("IDirectDraw2", r);
    // The normal level needs no window and leaves the display mode alone.
    if (HRESULT r = draw_->SetCooperativeLevel(nullptr, DDSCL_NORMAL); FAILED(r))
      return Failure("SetCooperativeLevel", r);
    return "";
  }

  // A surface of the picture's size holding the picture, drawn in by GDI.
  std::string MakeSurface(HBITMAP picture, SIZE size, Held<IDirectDrawSurface2>& surface) {
    // No pixel format is given, so DirectDraw uses that of the display. Target, source and the
    // probe of PixelOf therefore share one format, which lets Blt copy between them and makes a
    // probed pixel value valid as the source's key.
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    desc.dwWidth = static_cast<DWORD>(size.cx);
    desc.dwHeight = static_cast<DWORD>(size.cy);
    Held<IDirectDrawSurface> first;
    if (HRESULT r = draw_->CreateSurface(&desc, &first.object, nullptr); FAILED(r)) return Failure("CreateSurface", r);
    if (HRESULT r = first->QueryInterface(IID_IDirectDrawSurface2, reinterpret_cast<void**>(&surface.object));
        FAILED(r))
      return Failure("IDirectDrawSurface2", r);
    // PixelOf passes no picture; it sets the single pixel itself.
    if (!picture) return "";
    HDC target = nullptr;
    if (HRESULT r = surface->GetDC(&target); FAILED(r)) return Failure("GetDC", r);
    HDC source = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(source, picture);
    // The result is only noted here, so that both device contexts are given back before a failure
    // is reported.
    BOOL copied = BitBlt(target, 0, 0, size.cx, size.cy, source, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted while it is selected into a device context, and Run deletes the
    // picture soon after this.
    SelectObject(source, old);
    DeleteDC(source);
    // The surface counts as locked while its DC is out; a later Lock or Blt would fail without
    // this.
    surface->ReleaseDC(target);
    return copied ? "" : "copying the picture into its surface failed";
  }

  // The display pixel a colour becomes, as GDI converts it.
  std::string PixelOf(COLORREF colour, DWORD& pixel) {
    // Writes the colour to a one-pixel surface through GDI and reads back the raw value. The
    // source picture also went in through GDI, so the key matches what its pixels became; on a
    // 5-6-5 display FF0000 turns into 0xF800.
    Held<IDirectDrawSurface2> probe;
    if (std::string problem = MakeSurface(nullptr, SIZE{1, 1}, probe); !problem.empty()) return problem;
    HDC dc = nullptr;
    if (HRESULT r = probe->GetDC(&dc); FAILED(r)) return Failure("GetDC", r);
    SetPixel(dc, 0, 0, colour);
    // Must come before Lock, which is refused while the DC is held.
    probe->ReleaseDC(dc);
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    if (HRESULT r = probe->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr); FAILED(r))
      return Failure("Lock", r);
    // Cleared first because the copy below may fill only the low bytes.
    pixel = 0;
    // Copies just the bytes one pixel takes: 8 bits give 1, 15 give (15 + 7) / 8 = 2, and 24 give
    // 3.
    std::memcpy(&pixel, desc.lpSurface, (desc.ddpfPixelFormat.dwRGBBitCount + 7) / 8);
    probe->Unlock(nullptr);
    return "";
  }

  // A clipper over the whole target, so that the source may reach past it.
  std::string ClipToItself(IDirectDrawSurface2* target, SIZE size) {
    // Without a clipper Blt rejects a destination rectangle that leaves the surface instead of
    // cutting it.
    Held<IDirectDrawClipper> clipper;
    if (HRESULT r = draw_->CreateClipper(0, &clipper.object, nullptr); FAILED(r)) return Failure("CreateClipper", r);
    // RGNDATA declares only a one-byte Buffer, so the room for the header and its single rectangle
    // is allocated as plain bytes.
    std::vector<BYTE> bytes(sizeof(RGNDATAHEADER) + sizeof(RECT));
    auto* data = reinterpret_cast<RGNDATA*>(bytes.data());
    RECT whole{0, 0, size.cx, size.cy};
    data->rdh = RGNDATAHEADER{sizeof(RGNDATAHEADER), RDH_RECTANGLES, 1, sizeof(RECT), whole};
    std::memcpy(bytes.data() + sizeof(RGNDATAHEADER), &whole, sizeof whole);
    if (HRESULT r = clipper->SetClipList(data, 0); FAILED(r)) return Failure("SetClipList", r);
    // The surface takes its own reference to the clipper, which therefore outlives the Held here.
    if (HRESULT r = target->SetClipper(clipper.object); FAILED(r)) return Failure("SetClipper", r);
    return "";
  }

 private:
  // Null until Start succeeds.
  Held<IDirectDraw2> draw_;
};

struct Request {
  std::string target, source, output;
  int x = 0, y = 0;
  bool keyed = false;
  COLORREF key = 0;
};

// Loads both pictures, moves them into surfaces, sets key and clipper, blits, and saves the target
// through its DC. The setup steps share problem: each runs only while it is empty, so the first
// failure is the one reported.
int Run(const Request& request) {
  SIZE targetSize{};
  SIZE sourceSize{};
  std::string problem;
  HBITMAP targetPicture = ReadPicture(request.target, targetSize, problem);
  if (!targetPicture) return tool::Fail(problem);
  HBITMAP sourcePicture = ReadPicture(request.source, sourceSize, problem);
  if (!sourcePicture) {
    // Bitmap handles are not in a Held, so the picture already loaded has to be deleted by hand.
    DeleteObject(targetPicture);
    return tool::Fail(problem);
  }
  // Declared ahead of the surfaces, so it is destroyed after them and DirectDraw goes last.
  Blitter blitter;
  Held<IDirectDrawSurface2> target;
  Held<IDirectDrawSurface2> source;
  problem = blitter.Start();
  if (problem.empty()) problem = blitter.MakeSurface(targetPicture, targetSize, target);
  if (problem.empty()) problem = blitter.MakeSurface(sourcePicture, sourceSize, source);
  // The surfaces hold copies by now, so the pictures are dropped whether or not the steps above
  // worked.
  DeleteObject(targetPicture);
  DeleteObject(sourcePicture);
  if (problem.empty() && request.keyed) {
    DWORD pixel = 0;
    problem = blitter.PixelOf(request.key, pixel);
    // A key is a range of pixel values; equal ends make it a single colour.
    DDCOLORKEY key{pixel, pixel};
    if (problem.empty())
      if (HRESULT r = source->SetColorKey(DDCKEY_SRCBLT, &key); FAILED(r)) problem = Failure("SetColorKey", r);
  }
  if (problem.empty()) problem = blitter.ClipToItself(target.object, targetSize);
  if (!problem.empty()) return tool::Fail(problem);

  // The rectangle has the source's own size, so Blt does not stretch. With X = -3 and a source 10
  // wide it spans -3 to 7; the clipper leaves 0 to 7, filled from source columns 3 to 9.
  RECT where{request.x, request.y, request.x + sourceSize.cx, request.y + sourceSize.cy};
  DWORD flags = DDBLT_WAIT | (request.keyed ? DDBLT_KEYSRC : 0);
  if (HRESULT r = target->Blt(&where, source.object, nullptr, flags, nullptr); FAILED(r))
    return tool::Fail(Failure("Blt", r));
  // The picture is taken through GDI again, so the writer gets a DC whatever the surface's pixel
  // format is.
  HDC dc = nullptr;
  if (HRESULT r = target->GetDC(&dc); FAILED(r)) return tool::Fail(Failure("GetDC", r));
  BOOL written = TwlTestSaveDcPng(dc, request.output.c_str());
  target->ReleaseDC(dc);
  return written ? 0 : tool::Fail("cannot write " + request.output);
}

}  // namespace

TOOL_COMMAND(RunDdblit, "ddblit",
             "DST.bmp SRC.bmp X Y OUT.png [--key RRGGBB] [--mode WxHxBPP]\n"
             "      blit SRC onto DST at X,Y in surfaces of the display format (--mode: 8, 15, 16, 24, 32\n"
             "      bits; default TWL_DISPLAY or 1024x768x32), skipping SRC pixels of the key colour;\n"
             "      writes DST as PNG and prints nothing") {
  if (args.size() < 5) return tool::Fail("ddblit takes DST.bmp SRC.bmp X Y OUT.png [--key RRGGBB] [--mode WxHxBPP]");
  Request request;
  request.target = args[0];
  request.source = args[1];
  request.output = args[4];
  if (!ParseInt(args[2], request.x) || !ParseInt(args[3], request.y) || request.x < -kMaxOffset ||
      request.x > kMaxOffset || request.y < -kMaxOffset || request.y > kMaxOffset)
    return tool::Fail("X and Y must be whole numbers from " + std::to_string(-kMaxOffset) + " to " +
                      std::to_string(kMaxOffset));
  // Options come in pairs of name and value after the five fixed arguments. A repeated option is
  // accepted and the later value wins.
  for (size_t i = 5; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) return tool::Fail(args[i] + " needs a value");
    if (args[i] == "--key") {
      if (!ParseKey(args[i + 1], request.key)) return tool::Fail("the key is six hexadecimal digits RRGGBB");
      request.keyed = true;
    } else if (args[i] == "--mode") {
      int width = 0, height = 0, depth = 0;
      // The mode is set last, once the text and depth have passed, and before Run makes surfaces,
      // which take their format from the display.
      if (!ParseDisplayMode(args[i + 1], width, height, depth) || !IsSurfaceDepth(depth) ||
          !TwlTestSetDisplayMode(width, height, depth))
        return tool::Fail("the mode is WIDTHxHEIGHTxBITS with 8, 15, 16, 24 or 32 bits, such as 800x600x16");
    } else {
      return tool::Fail("unknown option " + args[i]);
    }
  }
  return Run(request);
}
