// The picture made ready for one view: scaled once to its place on the
// view and converted into the display's pixel format (dithered on 8-bit
// palettized displays) in an off-screen system-memory surface, so that a
// paint only blits from it. Owned by the image player and used under the
// host's display lock.
#pragma once

#include <windows.h>

#include "pluginhost/abi/PlugInAbi.h"

class CDIBitmap;

namespace pictolan {

// Scales the picture to width x height in the format the display's
// conversion starts from: 32-bit RGB for any picture but a 32-bit one on a
// palettized display, 16-bit 5-6-5 for palettized pictures elsewhere, else
// the picture's own. The result is
// top-down with unpadded rows. A picture of its target's size is copied.
// Throws the foundation's error objects (allocation, format).
void ScalePicture(const CDIBitmap& picture, DWORD width, DWORD height, bool palettizedDisplay, CDIBitmap& scaled);

// An off-screen system-memory surface of the display's format, asked for
// as IDirectDrawSurface2; DDERR_GENERIC without a DirectDraw object.
HRESULT CreateSystemSurface(IDirectDraw2* draw, DWORD width, DWORD height, IDirectDrawSurface2** surface);

class PreparedPicture {
 public:
  PreparedPicture() = default;
  ~PreparedPicture() { Release(); }
  PreparedPicture(const PreparedPicture&) = delete;
  PreparedPicture& operator=(const PreparedPicture&) = delete;

  // Makes the surface for the picture at `destination` (its size is the
  // surface's) for view mode `mode`. A DirectDraw failure comes back as
  // its result, with nothing prepared; the foundation's error objects are
  // thrown.
  HRESULT Prepare(const HostApiTable& host, const CDIBitmap& picture, const RECT& destination, int mode);
  void Release();
  void ResetMode() { m_Mode = -1; }

  IDirectDrawSurface2* GetSurface() const { return m_Surface; }
  // -1 when prepared for no view.
  int GetMode() const { return m_Mode; }
  bool IsPreparedFor(int mode) const { return m_Surface && m_Mode == mode; }
  const RECT& GetDestination() const { return m_Destination; }
  // Whether the surface was lost with the display (and must be made
  // again).
  bool IsLost() const;

 private:
  IDirectDrawSurface2* m_Surface = nullptr;
  int m_Mode = -1;
  RECT m_Destination{};
};

}  // namespace pictolan
