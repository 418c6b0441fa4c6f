/*
 * Shows a pipeline's video in a child window. The appsink from MakeSink passes frames to Offer,
 * which keeps just the newest and invalidates the window; the WM_PAINT that follows runs through
 * WindowProc and Paint to DrawFrame, which draws that frame by way of a DIB section. frameLock_
 * guards the newest frame and the handle Offer invalidates. Position and visibility are remembered
 * without a window and applied when SetOwner creates one. The sink holds a bare pointer to this
 * object, so it must stop delivering before the object is destroyed.
 */
#include "VideoWindow.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <algorithm>
#include <cstring>

#include "twlwin/gdi.h"

namespace twl::dshow {
namespace {

constexpr const char* kWindowClass = "TwlVideoWindow";
// A frame later than this against the clock is dropped, not shown late.
constexpr gint64 kMaxLateness = 20 * GST_MSECOND;

// The class is registered on the first call only; a different proc passed later would be ignored.
void RegisterWindowClass(WNDPROC proc) {
  static const bool registered = [proc] {
    WNDCLASSA windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = proc;
    windowClass.lpszClassName = kWindowClass;
    RegisterClassA(&windowClass);
    return true;
  }();
  (void)registered;
}

}  // namespace

VideoWindow::VideoWindow() = default;

VideoWindow::~VideoWindow() {
  DestroyOwnWindow();
  if (section_) DeleteObject(section_);
  if (newest_) gst_sample_unref(newest_);
}

GstElement* VideoWindow::MakeSink() {
  GstElement* sink = gst_element_factory_make("appsink", nullptr);
  if (!sink) return nullptr;
  // BGRx has the byte layout of a 32-bit BI_RGB bitmap, so DrawFrame can copy rows without
  // converting pixels.
  GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", nullptr);
  // One frame waits at most: a slow painter sees the newest, never a queue.
  g_object_set(sink, "caps", caps, "sync", TRUE, "max-buffers", 1u, "drop", TRUE, "qos", TRUE, "max-lateness",
               kMaxLateness, "enable-last-sample", FALSE, nullptr);
  gst_caps_unref(caps);
  GstAppSinkCallbacks callbacks{};
  callbacks.new_preroll = &VideoWindow::OnPreroll;
  callbacks.new_sample = &VideoWindow::OnSample;
  gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
  return sink;
}

GstFlowReturn VideoWindow::OnPreroll(GstAppSink* sink, gpointer self) {
  if (GstSample* sample = gst_app_sink_pull_preroll(sink)) static_cast<VideoWindow*>(self)->Offer(sample);
  return GST_FLOW_OK;
}

GstFlowReturn VideoWindow::OnSample(GstAppSink* sink, gpointer self) {
  if (GstSample* sample = gst_app_sink_pull_sample(sink)) static_cast<VideoWindow*>(self)->Offer(sample);
  return GST_FLOW_OK;
}

// Takes over the caller's reference to the sample. The replaced frame is released after the lock
// is dropped, so freeing its buffer never delays a painter.
void VideoWindow::Offer(GstSample* sample) {
  GstSample* old = nullptr;
  {
    std::lock_guard guard(frameLock_);
    old = newest_;
    newest_ = sample;
    // Under the lock, so the window cannot go away in between; painting
    // never holds this lock while it calls the window manager.
    if (invalidate_) InvalidateRect(invalidate_, nullptr, FALSE);
  }
  if (old) gst_sample_unref(old);
}

bool VideoWindow::GetNativeSize(LONG* width, LONG* height) {
  GstSample* sample = nullptr;
  {
    std::lock_guard guard(frameLock_);
    // A reference of its own keeps the frame alive once the lock is dropped, even if Offer
    // replaces it meanwhile.
    if (newest_) sample = gst_sample_ref(newest_);
  }
  if (!sample) return false;
  GstVideoInfo info;
  // The outputs are written only when the caps give a positive size; otherwise the caller's values
  // stay as they were.
  const bool known = gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) && info.width > 0 && info.height > 0;
  if (known) {
    *width = info.width;
    *height = info.height;
  }
  gst_sample_unref(sample);
  return known;
}

// --- The window

void VideoWindow::SetStyle(LONG style) {
  style_ = style;
  // The caller's WS_VISIBLE bit is replaced by visible_, and WS_CHILD is forced: a style with
  // WS_VISIBLE set while visible_ is false leaves the window hidden.
  if (window_) SetWindowLongA(window_, GWL_STYLE, (style & ~WS_VISIBLE) | (visible_ ? WS_VISIBLE : 0) | WS_CHILD);
}

void VideoWindow::SetVisible(bool visible) {
  visible_ = visible;
  if (window_) ShowWindow(window_, visible ? SW_SHOWNA : SW_HIDE);
}

void VideoWindow::SetPosition(LONG left, LONG top, LONG width, LONG height) {
  left_ = left;
  top_ = top;
  width_ = std::max<LONG>(width, 0);
  height_ = std::max<LONG>(height, 0);
  if (window_) MoveWindow(window_, left_, top_, width_, height_, TRUE);
}

void VideoWindow::GetPosition(LONG* left, LONG* top, LONG* width, LONG* height) const {
  *left = left_;
  *top = top_;
  *width = width_;
  *height = height_;
}

bool VideoWindow::SetOwner(HWND owner) {
  if (owner && window_ && GetParent(window_) == owner) return true;  // a refit keeps its window
  DestroyOwnWindow();
  if (!owner) return true;
  RegisterWindowClass(&VideoWindow::WindowProc);
  HWND window = CreateWindowExA(0, kWindowClass, "Video", WS_CHILD | WS_CLIPSIBLINGS, left_, top_, width_, height_,
                                owner, nullptr, nullptr, nullptr);
  if (!window) return false;
  // Messages sent during creation find no object here and get default handling. The window is
  // created hidden and shown only after this pointer is set, so its first paint can reach Paint.
  SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  {
    std::lock_guard guard(frameLock_);
    window_ = window;
    invalidate_ = window;
  }
  if (visible_) ShowWindow(window, SW_SHOWNA);
  return true;
}

void VideoWindow::DestroyOwnWindow() {
  // The handle is withdrawn under the lock before the window is destroyed, so Offer cannot
  // invalidate a dead one. DestroyWindow sends messages to WindowProc, so it runs with the lock
  // released.
  HWND window = nullptr;
  {
    std::lock_guard guard(frameLock_);
    window = window_;
    window_ = nullptr;
    invalidate_ = nullptr;
  }
  if (window) DestroyWindow(window);
}

LRESULT CALLBACK VideoWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<VideoWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // the picture covers the whole window
    case WM_PAINT:
      if (!self) break;
      self->Paint(window);
      return 0;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void VideoWindow::Paint(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  if (!dc) return;
  RECT client{};
  GetClientRect(window, &client);
  DrawFrame(dc, client);
  EndPaint(window, &paint);
}

// Copies the newest frame into the DIB section and scales that onto the
// window; black until the first frame.
void VideoWindow::DrawFrame(HDC dc, const RECT& client) {
  GstSample* sample = nullptr;
  {
    std::lock_guard guard(frameLock_);
    if (newest_) sample = gst_sample_ref(newest_);
  }
  GstVideoInfo info;
  GstVideoFrame frame;
  // The checks run in order: info is filled before it is read, and frame is valid only when mapped
  // is true, which is why the unmap below depends on it.
  bool mapped = sample && gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) &&
                GST_VIDEO_INFO_FORMAT(&info) == GST_VIDEO_FORMAT_BGRx && info.width > 0 && info.height > 0 &&
                gst_video_frame_map(&frame, &info, gst_sample_get_buffer(sample), GST_MAP_READ);
  // The section is reused from paint to paint and rebuilt only when the frame size changes or an
  // earlier creation failed.
  if (mapped && (!section_ || sectionWidth_ != info.width || sectionHeight_ != info.height)) {
    if (section_) DeleteObject(section_);
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header.bmiHeader.biWidth = info.width;
    header.bmiHeader.biHeight = -info.height;  // top row first, as the frames
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    sectionBits_ = nullptr;
    section_ = CreateDIBSection(dc, &header, DIB_RGB_COLORS, &sectionBits_, nullptr, 0);
    sectionWidth_ = section_ ? info.width : 0;
    sectionHeight_ = section_ ? info.height : 0;
  }
  if (mapped && section_ && sectionBits_) {
    const auto* source = static_cast<const uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
    const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
    auto* target = static_cast<uint8_t*>(sectionBits_);
    // Section rows are packed at 4 bytes a pixel, so a width of 322 gives 1288 bytes. The frame's
    // stride may be larger, so rows are copied one by one.
    const size_t row = static_cast<size_t>(sectionWidth_) * 4;
    for (int y = 0; y < sectionHeight_; ++y) std::memcpy(target + row * y, source + static_cast<ptrdiff_t>(stride) * y, row);
  }
  if (mapped) gst_video_frame_unmap(&frame);
  if (sample) gst_sample_unref(sample);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  // An existing section is not enough: without a mapped frame its old picture is not shown, and
  // the window turns black.
  if (!mapped || !section_) {
    PatBlt(dc, 0, 0, width, height, BLACKNESS);
    return;
  }
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, section_);
  if (width == sectionWidth_ && height == sectionHeight_)
    BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
  else
    StretchBlt(dc, 0, 0, width, height, memory, 0, 0, sectionWidth_, sectionHeight_, SRCCOPY);
  // The section must be deselected before the memory DC goes, as a bitmap still selected in a DC
  // cannot be deleted later.
  SelectObject(memory, old);
  DeleteDC(memory);
}

}  // namespace twl::dshow
