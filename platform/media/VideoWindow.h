// The picture of a filter graph: an appsink that keeps only the newest
// decoded frame, and the window that shows it. The window exists while the
// graph has an owner for it (a child window of the owner, made on the
// thread that set the owner, which paints it); without an owner the frames
// are still kept, so a window placed later shows the current picture at
// once. A paused graph keeps its frame.
//
// Threading: the streaming thread only swaps the newest frame under the
// frame lock and invalidates the window; painting (the frame's buffer
// put onto the window, scaled when the sizes differ) runs on the window's
// thread. Every other call comes from the graph's thread.
#pragma once

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <cstdint>
#include <mutex>

#include "twlwin/types.h"
#include "twlwin/windowing.h"

namespace twl::dshow {

class VideoWindow {
 public:
  VideoWindow();
  ~VideoWindow();
  VideoWindow(const VideoWindow&) = delete;
  VideoWindow& operator=(const VideoWindow&) = delete;

  // A new appsink (a floating reference) delivering 32-bit frames in the
  // window model's layout to this window; null when elements are missing.
  GstElement* MakeSink();
  // The negotiated size of the picture; false before any frame came.
  bool GetNativeSize(LONG* width, LONG* height);

  void SetStyle(LONG style);
  LONG Style() const { return style_; }
  void SetVisible(bool visible);
  bool Visible() const { return visible_; }
  // Owner 0 takes the window away; another owner makes it anew there.
  bool SetOwner(HWND owner);
  void SetPosition(LONG left, LONG top, LONG width, LONG height);
  void GetPosition(LONG* left, LONG* top, LONG* width, LONG* height) const;
  HWND Window() const { return window_; }

 private:
  static GstFlowReturn OnPreroll(GstAppSink* sink, gpointer self);
  static GstFlowReturn OnSample(GstAppSink* sink, gpointer self);
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Offer(GstSample* sample);
  void Paint(HWND window);
  void DrawFrame(HDC dc, const RECT& client);
  void DestroyOwnWindow();

  // Properties as the graph's caller set them; applied to each new window.
  LONG style_ = 0;
  bool visible_ = false;
  LONG left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  HWND window_ = nullptr;  // changed only under frameLock_ too

  std::mutex frameLock_;  // guards what follows; taken by the streaming thread
  GstSample* newest_ = nullptr;
  // The layout of the newest frame, read from its caps once per caps (a
  // negotiation), not once per frame: `newestCaps_` holds a reference.
  GstCaps* newestCaps_ = nullptr;
  GstVideoInfo newestInfo_{};
  bool newestDrawable_ = false;  // 32-bit BGRx of a size above zero
  HWND invalidate_ = nullptr;  // the window to invalidate at each new frame
};

}  // namespace twl::dshow
