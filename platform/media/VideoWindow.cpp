#include "VideoWindow.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <algorithm>

#include "twlwin/gdi.h"

namespace twl::dshow {
namespace {

constexpr const char* kWindowClass = "TwlVideoWindow";
// A frame later than this against the clock is dropped, not shown late.
constexpr gint64 kMaxLateness = 20 * GST_MSECOND;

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
  if (newest_) gst_sample_unref(newest_);
  if (newestCaps_) gst_caps_unref(newestCaps_);
}

GstElement* VideoWindow::MakeSink() {
  GstElement* sink = gst_element_factory_make("appsink", nullptr);
  if (!sink) return nullptr;
  GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", nullptr);
  // One frame waits at most: a slow painter sees the newest, never a queue.
  // A frame later than max-lateness is dropped here; no QoS event goes
  // upstream for each frame (travelling up through the playback bins cost
  // a tenth of the playback's processor time).
  g_object_set(sink, "caps", caps, "sync", TRUE, "max-buffers", 1u, "drop", TRUE, "qos", FALSE, "max-lateness",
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

void VideoWindow::Offer(GstSample* sample) {
  GstSample* old = nullptr;
  GstCaps* oldCaps = nullptr;
  {
    std::lock_guard guard(frameLock_);
    old = newest_;
    newest_ = sample;
    GstCaps* caps = gst_sample_get_caps(sample);
    if (caps != newestCaps_) {
      oldCaps = newestCaps_;
      newestCaps_ = caps ? gst_caps_ref(caps) : nullptr;
      newestDrawable_ = caps && gst_video_info_from_caps(&newestInfo_, caps) &&
                        GST_VIDEO_INFO_FORMAT(&newestInfo_) == GST_VIDEO_FORMAT_BGRx && newestInfo_.width > 0 &&
                        newestInfo_.height > 0;
    }
    // Under the lock, so the window cannot go away in between; painting
    // never holds this lock while it calls the window manager.
    if (invalidate_) InvalidateRect(invalidate_, nullptr, FALSE);
  }
  if (old) gst_sample_unref(old);
  if (oldCaps) gst_caps_unref(oldCaps);
}

bool VideoWindow::GetNativeSize(LONG* width, LONG* height) {
  std::lock_guard guard(frameLock_);
  if (!newest_ || !newestDrawable_) return false;
  *width = newestInfo_.width;
  *height = newestInfo_.height;
  return true;
}

// --- The window

void VideoWindow::SetStyle(LONG style) {
  style_ = style;
  if (window_) SetWindowLongA(window_, GWL_STYLE, (style & ~WS_VISIBLE) | (visible_ ? WS_VISIBLE : 0) | WS_CHILD);
}

void VideoWindow::SetVisible(bool visible) {
  visible_ = visible;
  if (!window_) return;
  {
    // A hidden window is not woken for every frame; showing it paints it.
    std::lock_guard guard(frameLock_);
    invalidate_ = visible ? window_ : nullptr;
  }
  ShowWindow(window_, visible ? SW_SHOWNA : SW_HIDE);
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
  SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  {
    std::lock_guard guard(frameLock_);
    window_ = window;
    invalidate_ = visible_ ? window : nullptr;
  }
  if (visible_) ShowWindow(window, SW_SHOWNA);
  return true;
}

void VideoWindow::DestroyOwnWindow() {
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

// Puts the newest frame onto the window straight from its buffer, scaled
// when the sizes differ; black until the first frame.
void VideoWindow::DrawFrame(HDC dc, const RECT& client) {
  GstSample* sample = nullptr;
  GstVideoInfo info;
  {
    std::lock_guard guard(frameLock_);
    if (newest_ && newestDrawable_) {
      sample = gst_sample_ref(newest_);
      info = newestInfo_;
    }
  }
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  GstVideoFrame frame;
  const bool mapped = sample && gst_video_frame_map(&frame, &info, gst_sample_get_buffer(sample), GST_MAP_READ);
  const int stride = mapped ? GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0) : 0;
  bool drawn = false;
  if (mapped && stride % 4 == 0 && stride / 4 >= info.width) {
    // The buffer's rows as a top-down picture as wide as a row holds
    // pixels; the frame is its left part.
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header.bmiHeader.biWidth = stride / 4;
    header.bmiHeader.biHeight = -info.height;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    drawn = StretchDIBits(dc, 0, 0, width, height, 0, 0, info.width, info.height, GST_VIDEO_FRAME_PLANE_DATA(&frame, 0),
                          &header, DIB_RGB_COLORS, SRCCOPY) != 0;
  }
  if (mapped) gst_video_frame_unmap(&frame);
  if (sample) gst_sample_unref(sample);
  if (!drawn) PatBlt(dc, 0, 0, width, height, BLACKNESS);
}

}  // namespace twl::dshow
