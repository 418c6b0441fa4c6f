// The image player's display: whether and how a view is laid out, the
// viewer's button and label, drawing the picture (prepared once per view)
// or the loading text, and what a skin change or a lost display does to
// the surfaces.
#include <algorithm>
#include <string>

#include "plugins/pictolan/ImagePlayer.h"
#include "plugins/pluginsdk/APIStream.h"
#include "plugins/pluginsdk/DisplayLocked.h"
#include "plugins/pluginsdk/HostErrors.h"

namespace pictolan {
namespace {

constexpr DWORD kViewerSkin = 1;
constexpr DWORD kLabelFont = 0;
constexpr DWORD kFirstDisplayButtonFont = 2;
constexpr int kDisplayButtonFontCount = 4;
constexpr int kButtonId = 1001;
constexpr int kLabelId = 1003;
constexpr const char* kButtonCaption = "Change Display Time";
constexpr const char* kLabelSample = "888 x 888 - 999 MB";
// Milliseconds since m_PlayStart during which both views are refused while no picture is present,
// so that a picture loaded quickly appears without the loading text before it.
constexpr DWORD kLoadingGrace = 350;
// The host sizes the viewer for the content height (flag word 2).
constexpr DWORD kWindowSizeFlags = 2;
constexpr DWORD kFullScreenModeFlags = 0x10002;
constexpr DWORD kPointerDown = 101;
constexpr DWORD kPointerUp = 102;
constexpr DWORD kPointerMove = 103;
// The host's answer to a window request (argument: success), and its
// request that the player show its view again.
constexpr DWORD kWindowAnswer = 1;
constexpr DWORD kShowViewAgain = 200;
constexpr int kWindowMode = pluginsdk::VIEWMODE_WINDOW;
constexpr int kFullScreenMode = pluginsdk::VIEWMODE_FULLSCREEN;

// Inverted rectangles count as empty too. Intersection depends on this: it does not test for
// overlap itself.
bool IsEmpty(const RECT& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

// Rectangles that do not meet give an inverted result: {0, 0, 10, 10} and {20, 0, 30, 10} give
// {20, 0, 10, 10}. Pass the result through IsEmpty before using it.
RECT Intersection(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

RECT Moved(const RECT& rect, LONG x, LONG y) { return RECT{rect.left + x, rect.top + y, rect.right + x, rect.bottom + y}; }

}  // namespace

// Takes the largest height and width over all the button's fonts, so that the caption fits
// whichever of them the button draws with. The starting values of 1 keep the sizes positive when
// the host gives no font: the button then measures 11 by 9.
BarMeasures ImagePlayer::MeasureBar() {
  const HostApiTable& host = Host();
  BarMeasures bar;
  int fontHeight = 1;
  int textWidth = 1;
  for (DWORD font = kFirstDisplayButtonFont; font < kFirstDisplayButtonFont + kDisplayButtonFontCount; ++font) {
    HOST_WRITER writer = nullptr;
    if (!host.HOST_GetWriterOf(kViewerSkin, font, &writer)) continue;
    fontHeight = std::max(fontHeight, static_cast<int>(host.HOST_WriterGetHeight(writer)));
    textWidth = std::max(textWidth, static_cast<int>(host.HOST_WriterGetTextWidth(writer, kButtonCaption)));
    // Pairs with the successful HOST_GetWriterOf above; a font that was not given has already been
    // skipped and must not be released.
    host.HOST_ReleaseWriterOf(0, 0);
  }
  bar.buttonHeight = fontHeight + 8;
  bar.buttonWidth = textWidth + 10;
  // Without the label's font the label is left out (height 0), as the
  // button is without its fonts.
  HOST_WRITER writer = nullptr;
  if (host.HOST_GetWriterOf(kViewerSkin, kLabelFont, &writer)) {
    bar.labelHeight = host.HOST_WriterGetHeight(writer) + 2;
    bar.labelWidth = host.HOST_WriterGetTextWidth(writer, kLabelSample);
    host.HOST_ReleaseWriterOf(0, 0);
  }
  return bar;
}

// The unsigned difference stays right when timeGetTime wraps to 0: a start of 0xFFFFFF00 and a
// present time of 0x60 give 0x160, or 352 ms, which is past the grace.
bool ImagePlayer::HasExpiredLoadingGrace() { return timeGetTime() - m_PlayStart >= kLoadingGrace; }

// Besides answering, this stores the layout that CreateViewerControls and the drawing methods use
// later, so it has to run before the window view is shown. A refusal leaves the previous layout as
// it was.
bool ImagePlayer::SupportsWindowView() {
  if (!m_Playing) return false;
  bool present = false;
  WindowLayout layout;
  {
    // The present flag and the image height are read under one lock, so that the layout cannot mix
    // the state before and after the loader delivers a picture. Without a picture, the height is
    // passed as -1.
    pluginsdk::DisplayLocked lock(Host());
    present = m_PicturePresent;
    layout = ComputeWindowLayout(MeasureBar(), present ? m_ImageAreaHeight : -1);
  }
  if (!present && !HasExpiredLoadingGrace()) return false;
  m_WindowLayout = layout;
  m_Content[kWindowMode] = layout.content;
  m_ImageArea[kWindowMode] = layout.imageArea;
  GetWindowView().SetSize(static_cast<DWORD>(layout.content.bottom), kWindowSizeFlags);
  return true;
}

// Keeps to the same grace as the window view, but needs no measuring: content and image area are
// both the whole screen, and the picture is fitted into it later by PreparePicture.
bool ImagePlayer::SupportsFullScreenView() {
  if (!m_Playing) return false;
  bool present = false;
  {
    pluginsdk::DisplayLocked lock(Host());
    present = m_PicturePresent;
  }
  if (!present && !HasExpiredLoadingGrace()) return false;
  const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  m_Content[kFullScreenMode] = screen;
  m_ImageArea[kFullScreenMode] = screen;
  const DWORD record[4] = {0, 0, 0, kFullScreenModeFlags};
  GetFullScreenView().SetDisplayMode(record);
  return true;
}

// The button and label belong to the window view alone, so they are destroyed as soon as the mode
// is any other, before the base class hides its views.
void ImagePlayer::HideInactiveViews() {
  if (GetViewMode() != kWindowMode) DestroyViewerControls();
  ViewPlayerObject::HideInactiveViews();
}

// The controls are made only once the window view is really up. Their places come from the layout
// that SupportsWindowView stored.
void ImagePlayer::OnShowViewDone(bool success) {
  if (success && GetViewMode() == kWindowMode) CreateViewerControls();
  ViewPlayerObject::OnShowViewDone(success);
}

// Starts by destroying the old controls, so it can be called again at any time; the new ones take
// the present skin's colours and fonts and the present info text.
void ImagePlayer::CreateViewerControls() {
  DestroyViewerControls();
  const HostApiTable& host = Host();
  pluginsdk::DisplayLocked lock(host);
  const DWORD light = host.HOST_GetSkinColorOf(kViewerSkin, 3);
  const DWORD shadow = host.HOST_GetSkinColorOf(kViewerSkin, 4);
  const DWORD focus = host.HOST_GetSkinColorOf(kViewerSkin, 1);
  HOST_WRITER fonts[kDisplayButtonFontCount] = {};
  int given = 0;
  for (int i = 0; i < kDisplayButtonFontCount; ++i) {
    // Stopping at the first missing font keeps `given` equal to the number of fonts obtained,
    // which is the number to release below.
    if (!host.HOST_GetWriterOf(kViewerSkin, kFirstDisplayButtonFont + i, &fonts[i])) break;
    ++given;
  }
  // The button needs its full set of fonts. With fewer it stays uncreated, and Command and
  // DrawControls pass over it by testing IsCreated.
  if (given == kDisplayButtonFontCount)
    m_Button.Create(kButtonId, &OnControlNotify, this, m_WindowLayout.button, kButtonCaption, fonts, light, shadow,
                    focus);
  // One release for each font obtained, whether or not the button was made.
  for (int i = 0; i < given; ++i) host.HOST_ReleaseWriterOf(0, 0);
  HOST_WRITER labelFont = nullptr;
  if (host.HOST_GetWriterOf(kViewerSkin, kLabelFont, &labelFont)) {
    m_Label.Create(kLabelId, &OnControlNotify, this, m_WindowLayout.label, labelFont, m_InfoText.c_str());
    host.HOST_ReleaseWriterOf(0, 0);
  }
}

// Testing IsCreated first makes repeated calls harmless, as when a skin change has already removed
// the controls.
void ImagePlayer::DestroyViewerControls() {
  if (m_Button.IsCreated()) m_Button.Destroy();
  if (m_Label.IsCreated()) m_Label.Destroy();
}

// The place of content point (0, 0) in the viewer. Layout rectangles and controls use content
// coordinates; host updates and pointer positions use the viewer's, so this origin is added on the
// way out and subtracted on the way in.
POINT ImagePlayer::ContentOrigin() const {
  int32_t margins[4] = {};
  Host().HOST_ViewerGetBarMargins(margins);
  return POINT{margins[0], margins[1]};
}

int ImagePlayer::OnControlNotify(int type, CDDControl* control, void* data) {
  // The owner is the player that CreateViewerControls passed to Create; a static callback has no
  // other way to reach it.
  auto* player = static_cast<ImagePlayer*>(control->GetOwner());
  if (!player) return 1;
  if (type == DDN_INVALIDATE) {
    // A notification without a rectangle means the whole control. The area is in content
    // coordinates and is moved to the viewer's before drawing: with an origin of (4, 20), {10, 5,
    // 60, 25} becomes {14, 25, 64, 45}.
    const RECT area = data ? *static_cast<const RECT*>(data) : control->GetRect();
    const POINT origin = player->ContentOrigin();
    const RECT moved = Moved(area, origin.x, origin.y);
    player->Draw(&moved);
  } else if (type == DDN_CLICKED && control->GetId() == kButtonId) {
    // The dialog is modal, so this notification may not return until the user has closed it.
    player->ChangeDisplayTime();
  }
  return 1;
}

bool ImagePlayer::Command(DWORD event, uintptr_t argument, uintptr_t data) {
  // A viewer that refused the view (no provider, say) asks again when its
  // mode falls back; asking at once would be refused again, for ever.
  // The next picture asks anew.
  if (event == kWindowAnswer) m_ViewRefused = argument == 0;
  // Reports the request as handled without passing it on, which is what breaks the circle of
  // asking and refusing.
  if (event == kShowViewAgain && m_ViewRefused) return true;
  if (GetViewMode() == kWindowMode && m_Button.IsCreated() &&
      (event == kPointerDown || event == kPointerUp || event == kPointerMove)) {
    const POINT origin = ContentOrigin();
    // Each coordinate is a signed 16-bit half of the argument, x in the low one. The casts keep
    // positions left of or above the viewer negative: 0xFFFE is -2, not 65534.
    const int x = static_cast<int16_t>(argument & 0xFFFF) - origin.x;
    const int y = static_cast<int16_t>((argument >> 16) & 0xFFFF) - origin.y;
    const int button = static_cast<int>(data);
    if (event == kPointerDown)
      m_Button.OnMouseDown(button, x, y);
    else if (event == kPointerUp)
      m_Button.OnMouseUp(button, x, y);
    else
      m_Button.OnMouseMove(x, y);
  }
  // Pointer events go on to the base class as well, even when the button has just been given them.
  return ViewPlayerObject::Command(event, argument, data);
}

// The update rectangle comes in viewer coordinates. It is cut to the content and then moved back
// by the origin, because DrawContent expects a clip in content coordinates and adds the origin
// itself. No update means that the whole content is drawn.
bool ImagePlayer::DrawWindowContent(pluginsdk::HOST_DRAWTARGET target, const RECT* update) {
  if (GetViewMode() != kWindowMode) return true;
  auto* surface = static_cast<IDirectDrawSurface2*>(target);
  const POINT origin = ContentOrigin();
  if (!update) return DrawContent(surface, origin.x, origin.y, nullptr, false);
  const RECT clip = Intersection(*update, Moved(m_Content[kWindowMode], origin.x, origin.y));
  if (IsEmpty(clip)) return true;
  const RECT local = Moved(clip, -origin.x, -origin.y);
  return DrawContent(surface, origin.x, origin.y, &local, false);
}

bool ImagePlayer::DrawFullScreenContent(IDirectDrawSurface2* surface, const RECT*) {
  // The whole screen is drawn at every paint.
  return DrawContent(surface, 0, 0, nullptr, true);
}

bool ImagePlayer::DrawContent(IDirectDrawSurface2* surface, int x, int y, const RECT* clip, bool fullScreen) {
  if (clip && IsEmpty(*clip)) return true;
  DDSURFACEDESC description{};
  description.dwSize = sizeof description;
  // The description is fetched only to test the surface, before anything is drawn on it. A null
  // surface takes the same path as one that fails, so the host learns of both through its
  // DirectDraw error.
  const HRESULT described = surface ? surface->GetSurfaceDesc(&description) : DDERR_INVALIDPARAMS;
  if (FAILED(described)) {
    Host().HOST_SetDirectDrawError(static_cast<DWORD>(described));
    return false;
  }
  if (!fullScreen && !DrawControls(surface, x, y, clip)) return false;
  return DrawPicture(surface, x, y, clip, fullScreen);
}

bool ImagePlayer::DrawControls(IDirectDrawSurface2* surface, int x, int y, const RECT* clip) {
  const RECT& content = m_Content[kWindowMode];
  // The casts give both elements one pointer type; without them the loop's list could not be
  // deduced.
  for (CDDControl* control : {static_cast<CDDControl*>(&m_Button), static_cast<CDDControl*>(&m_Label)}) {
    if (!control->IsCreated()) continue;
    const RECT part = Intersection(clip ? *clip : content, control->GetRect());
    if (IsEmpty(part)) continue;
    if (!control->Draw(surface, x, y, &part)) return false;
  }
  return true;
}

// Leaves the reporting of a failure to the caller, which passes the result to the host. The
// rectangle is in surface coordinates and must not be empty; it is copied because Blt takes a
// pointer to a non-const one.
HRESULT ImagePlayer::FillBlack(IDirectDrawSurface2* surface, const RECT& rect, bool fullScreen) {
  DDBLTFX effects{};
  effects.dwSize = sizeof effects;
  // The full screen is the primary surface, whose palette indices the
  // host may translate.
  effects.dwFillColor = fullScreen ? Host().HOST_MapPaletteIndex(0) : 0;
  RECT target = rect;
  return surface->Blt(&target, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &effects);
}

// Called by DrawPicture with the display lock held, which also guards m_Stream. `clip` is already
// in surface coordinates while `area` is still in content coordinates, so only the text position
// has x and y added.
bool ImagePlayer::DrawLoading(IDirectDrawSurface2* surface, const RECT& area, const RECT& clip, int x, int y,
                              bool fullScreen) {
  const HostApiTable& host = Host();
  ULONGLONG transferred = 0;
  ULONGLONG length = ~0ULL;
  if (m_Stream) m_Stream->GetProgress(transferred, length);
  const HRESULT filled = FillBlack(surface, clip, fullScreen);
  if (FAILED(filled)) {
    host.HOST_SetDirectDrawError(static_cast<DWORD>(filled));
    return false;
  }
  const std::string text = LoadingText(transferred, length);
  HOST_WRITER writer = nullptr;
  if (!host.HOST_GetWriter(kLabelFont, &writer)) return false;
  const int width = host.HOST_WriterGetTextWidth(writer, text.c_str());
  const int height = host.HOST_WriterGetHeight(writer);
  // Centres the text: a width of 100 in an area of 400 starts at 150. Text wider than the area
  // gives a negative offset and so hangs over both edges equally.
  const int left = area.left + ((area.right - area.left - width) >> 1) + x;
  const int top = area.top + ((area.bottom - area.top - height) >> 1) + y;
  // The result is kept so that the writer is released whether or not the text was drawn.
  const bool drawn = host.HOST_WriterDrawText(writer, surface, left, top, text.c_str()) != FALSE;
  host.HOST_ReleaseWriter(writer);
  return drawn;
}

// Runs under DrawPicture's display lock, as it reads the picture. The window view fills the
// content width at the height laid out for the image; the full screen fits the picture's own size
// into the screen.
bool ImagePlayer::PreparePicture(bool fullScreen) {
  const int mode = fullScreen ? kFullScreenMode : kWindowMode;
  RECT destination{0, 0, kViewerContentWidth, m_ImageAreaHeight};
  if (fullScreen) {
    const RECT& screen = m_ImageArea[kFullScreenMode];
    destination = FitIntoScreen(screen.right - screen.left, screen.bottom - screen.top, m_Picture.GetWidth(),
                                m_Picture.GetHeight());
  }
  HRESULT result = DD_OK;
  // Prepare fails in two ways. An exception ends here as false, while a DirectDraw result is
  // carried out through `result` and reported to the host below.
  const bool prepared = pluginsdk::CatchingErrors<bool>(&Host(), false, [&] {
    result = m_Prepared.Prepare(Host(), m_Picture, destination, mode);
    return true;
  });
  if (!prepared) return false;
  if (FAILED(result)) {
    Host().HOST_SetDirectDrawError(static_cast<DWORD>(result));
    return false;
  }
  return true;
}

bool ImagePlayer::DrawPicture(IDirectDrawSurface2* surface, int x, int y, const RECT* clipIn, bool fullScreen) {
  const int mode = fullScreen ? kFullScreenMode : kWindowMode;
  const RECT& area = m_ImageArea[mode];
  RECT clip = Intersection(clipIn ? *clipIn : area, area);
  if (IsEmpty(clip)) return true;
  clip = Moved(clip, x, y);

  const HostApiTable& host = Host();
  // Held to the end of the drawing, so the loader cannot replace the picture between preparing and
  // blitting it. ReleasePreparedPicture takes this lock again further down, so it has to allow
  // nesting on one thread.
  pluginsdk::DisplayLocked lock(host);
  if (!m_PicturePresent) return DrawLoading(surface, area, clip, x, y, fullScreen);
  // Only one prepared surface is kept. Repaints of the same view reuse it, and a change between
  // window and full screen makes it anew.
  if (!m_Prepared.IsPreparedFor(mode) && !PreparePicture(fullScreen)) return false;

  const RECT destination =
      Moved(m_Prepared.GetDestination(), x + area.left, y + area.top);
  const RECT part = Intersection(destination, clip);
  HRESULT result = DD_OK;
  // The update touches only the border beside the picture, so black is all it needs.
  if (IsEmpty(part)) {
    result = FillBlack(surface, clip, fullScreen);
  } else {
    // The strips of the clip the picture leaves uncovered.
    const RECT strips[4] = {{clip.left, clip.top, clip.right, part.top},
                            {clip.left, clip.top, part.left, clip.bottom},
                            {part.right, clip.top, clip.right, clip.bottom},
                            {clip.left, part.bottom, clip.right, clip.bottom}};
    // For a clip of {0, 0, 800, 600} and a part of {100, 0, 700, 600}, the left strip is {0, 0,
    // 100, 600} and the right one {700, 0, 800, 600}; the top and bottom strips have no height and
    // are skipped. No strip overlaps the part, so the picture is not blacked out first and does
    // not flicker.
    for (const RECT& strip : strips) {
      if (IsEmpty(strip)) continue;
      result = FillBlack(surface, strip, fullScreen);
      if (FAILED(result)) break;
    }
    if (SUCCEEDED(result)) {
      // The prepared surface already has the size shown, so the source is the same rectangle
      // counted from the picture's corner: a part starting at 150 in a destination starting at 100
      // reads from 50. Nothing is stretched here.
      RECT source = Moved(part, -destination.left, -destination.top);
      RECT target = part;
      DDBLTFX effects{};
      effects.dwSize = sizeof effects;
      IDirectDrawSurface2* picture = m_Prepared.GetSurface();
      // A lost result may come from the target as well as from the prepared surface, hence the
      // extra test of m_Prepared before it is released. This draw still reports its failure.
      result = fullScreen ? host.HOST_PrimaryBlit(surface, part.left, part.top, picture, &source, DDBLT_WAIT, &effects)
                          : surface->Blt(&target, picture, &source, DDBLT_WAIT, &effects);
      // A picture lost with the display is made again at the next draw.
      if (result == DDERR_SURFACELOST && m_Prepared.IsLost()) ReleasePreparedPicture();
    }
  }
  if (FAILED(result)) {
    host.HOST_SetDirectDrawError(static_cast<DWORD>(result));
    return false;
  }
  return true;
}

void ImagePlayer::ReleasePreparedPicture() {
  pluginsdk::DisplayLocked lock(Host());
  m_Prepared.Release();
}

void ImagePlayer::BeginSkinChange() {
  // Covers the whole teardown, so no drawing can come between the release of the picture and that
  // of the controls. The controls were made with the old skin's fonts and colours; OnShowViewDone
  // makes new ones once the window view is back.
  pluginsdk::DisplayLocked lock(Host());
  m_Prepared.ResetMode();
  ReleasePreparedPicture();
  DestroyViewerControls();
}

void ImagePlayer::EndSkinChange() { ShowView(); }

bool ImagePlayer::RestoreSurfaces() {
  // Releasing is enough: DrawPicture finds nothing prepared for its mode and makes the surface
  // again from m_Picture.
  if (m_Prepared.IsLost()) ReleasePreparedPicture();
  return true;
}

}  // namespace pictolan
