/*
 * Answers the frame column painters for a program without a skin: both fail with DDERR_SURFACELOST
 * and paint nothing.
 */
#include "pluginhost/viewer/ControlWindowHost.h"

#include "display/directx/DirectDrawFailure.h"

HRESULT CControlWindowHost::PaintControlWindowColumn(IDirectDrawSurface2*, INT, INT, const RECT*, INT) {
  return DDERR_SURFACELOST;
}

bool CControlWindowHost::PaintControlWindowColumnMask(INT, BYTE*, INT, INT, INT, const RECT*) {
  SetDirectDrawThreadError(DDERR_SURFACELOST);
  return false;
}
