// The skin's list and tree colours as the skin describes them (RGB), read
// under the display lock: black on white while no skin is loaded.
#pragma once

#include <windows.h>

struct SkinViewColors {
  COLORREF background;
  COLORREF text;
};

class CWindowHost;

// Of the host's drawable skin; null host: the plain colours.
SkinViewColors GetSkinListColors(CWindowHost* host);
SkinViewColors GetSkinTreeColors(CWindowHost* host);
