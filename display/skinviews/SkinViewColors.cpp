/*
 * Picks a background and text pair out of the host's skin colour set. The list and tree functions
 * differ just in the two entry numbers they pass to ReadColors.
 */
#include "display/skinviews/SkinViewColors.h"

#include "display/skinrender/DDSkin.h"
#include "display/state/DisplayLock.h"
#include "display/window/WindowHost.h"

namespace {

// Skin colour set entries.
constexpr int kListBackground = 14;
constexpr int kListText = 15;
constexpr int kTreeBackground = 17;
constexpr int kTreeText = 18;

SkinViewColors ReadColors(CWindowHost* host, int background, int text) {
  constexpr SkinViewColors kPlain{RGB(255, 255, 255), RGB(0, 0, 0)};
  // Tested before the lock is taken, so a call without a host does not wait for another thread.
  if (!host) return kPlain;
  DisplayLockScope lock;
  const CDDSkinColorSet& colors = host->GetDDSkin().GetColorSet();
  if (!colors.IsCreated()) return kPlain;
  return SkinViewColors{colors.GetSourceColor(background), colors.GetSourceColor(text)};
}

}  // namespace

SkinViewColors GetSkinListColors(CWindowHost* host) { return ReadColors(host, kListBackground, kListText); }
SkinViewColors GetSkinTreeColors(CWindowHost* host) { return ReadColors(host, kTreeBackground, kTreeText); }
