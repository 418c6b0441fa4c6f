/*
 * Loads an animation's numbered pictures and its timing from a skin folder, joins them to the
 * still picture they animate, and runs the preparation steps in their required order.
 * LoadFromFolder comes first, because it clears everything, the base and mask included; SetBase
 * then checks the frames against the base, and Prepare or PrepareForSave follows. The frames,
 * their fade marks and their delays are parallel vectors, so an entry added to one needs its
 * partner in the others. The object owns its pictures but not the mask.
 */
#include "skins/animation/BitmapAnimation.h"

#include <memory>
#include <string>

#include "foundation/bitmaps/DIBitmap.h"
#include "foundation/ini/IniData.h"
#include "foundation/ini/IniItems.h"
#include "foundation/ini/IniParser.h"
#include "foundation/runtime/Error.h"
#include "skins/base/SkinErrors.h"
#include "skins/base/SkinPointers.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CBitmapAnimation, CSkinBase)

namespace {

constexpr INT kMinimumDelay = 10;
// A transition's delay the ini left out: the frame's own delay is taken.
constexpr DWORD kDelayNotGiven = 0xFFFFFFFF;

}  // namespace

CBitmapAnimation::~CBitmapAnimation() { Clear(); }

// The step flags must fall together with the pictures: each preparation step returns at once when
// its flag is set, so a stale flag would leave the next animation's frames unprepared. The mask is
// only forgotten, since it is borrowed.
void CBitmapAnimation::Clear() {
  ReleaseBitmap(m_Base);
  for (CDIBitmap*& frame : m_Frames) ReleaseBitmap(frame);
  m_Frames.clear();
  m_IsFade.clear();
  m_Delays.clear();
  m_Transitions.clear();
  m_Mask = nullptr;
  m_FrameCount = 0;
  m_DefaultDelay = kDefaultDelay;
  m_FirstDelay = -1;
  m_Name = CStr();
  m_Converted = m_Masked = m_Differenced = m_Closed = m_TransitionsCreated = false;
}

bool CBitmapAnimation::LoadFromFolder(CFileSystem& fileSystem, const char* folder, const char* prefix, const char* name,
                                      CStr& errors) {
  Clear();
  m_Name = CStr(prefix) + name;
  try {
    // The first number without a picture ends the animation.
    for (DWORD number = 2;; ++number) {
      // With pictures 2, 3 and 5 in the folder, the search stops at 4 and two frames are loaded;
      // picture 5 is not looked for.
      CDIBitmap* frame = LoadBitmap(fileSystem, folder, prefix, name, std::to_string(number).c_str());
      if (!frame) break;
      m_Frames.push_back(frame);
      m_IsFade.push_back(false);
    }
    m_FrameCount = static_cast<DWORD>(m_Frames.size());
    // A still picture without numbered frames is no error; its ini file is not even opened.
    if (m_FrameCount == 0) return true;
    if (!ReadAnimIni(fileSystem, folder, errors)) {
      Clear();
      return false;
    }
    return true;
  } catch (...) {
    Clear();
    throw;
  }
}

// Entries count from the base: with two loaded frames there are three, Delay1 for the base and
// Delay2 and Delay3 for the frames. Transition1 leads into the first loaded frame and Transition3
// back to the base. Members are set only after every value has passed.
bool CBitmapAnimation::ReadAnimIni(CFileSystem& fileSystem, const char* folder, CStr& errors) {
  const DWORD entries = m_FrameCount + 1;
  INT defaultDelay = kDefaultDelay;
  bool defaultGiven = false;
  std::vector<INT> delays(entries, 0);
  // The ini items need the address of a real bool, which std::vector<bool> cannot give.
  std::unique_ptr<bool[]> delayGiven(new bool[entries]());
  std::vector<IniFrameTransition> transitions(entries, IniFrameTransition{0, 0, kDelayNotGiven});
  CIniData items;
  items.AddItem(new CIniIntegerItem("Delay", &defaultDelay, &defaultGiven, false));
  for (DWORD n = 1; n <= entries; ++n) {
    items.AddItem(new CIniIntegerItem(CStr::Format("Delay%lu", static_cast<unsigned long>(n)), &delays[n - 1],
                                      &delayGiven[n - 1], false));
    items.AddItem(new CIniFrameTransitionItem(CStr::Format("Transition%lu", static_cast<unsigned long>(n)),
                                              &transitions[n - 1]));
  }
  const CStr fileName = m_Name + "Anim.ini";
  bool parsed = true;
  try {
    parsed = CIniParser().ParseFile(fileSystem, CStr(folder) + "/" + fileName, items, errors);
  } catch (CError* error) {
    // A missing ini file is allowed: `parsed` is still true and every value keeps its default.
    // Other errors go on to the caller.
    if (!IsFileNotFound(error)) throw;
    DisposeError(error);
  }

  // The range checks run even after a failed parse, so the user gets all the faults in one go.
  bool valid = parsed;
  if (defaultGiven && defaultDelay < kMinimumDelay) {
    errors += SkinText("BitmapAnimationError.DelayBelowTen", "The 'Delay' entry in '%FILE%' must be >=10",
                       {{"%FILE%", fileName}}) + "\n";
    valid = false;
  }
  for (DWORD n = 1; n <= entries; ++n) {
    if (!delayGiven[n - 1] || delays[n - 1] >= kMinimumDelay) continue;
    errors += SkinText("BitmapAnimationError.DelayXBelowTen", "The entry 'Delay%DELAYNUM%' in '%FILE%' must be >=10",
                       {{"%DELAYNUM%", CStr::Format("%lu", static_cast<unsigned long>(n))}, {"%FILE%", fileName}}) +
              "\n";
    valid = false;
  }
  if (!valid) return false;

  // With Delay=100, Delay2=50 and two frames, the delays become 100, 50, 100: the first goes to
  // m_FirstDelay and m_Delays gets 50 and 100, one for each frame.
  m_DefaultDelay = defaultDelay;
  for (DWORD n = 1; n <= entries; ++n)
    if (!delayGiven[n - 1]) delays[n - 1] = m_DefaultDelay;
  m_FirstDelay = delays[0];
  m_Delays.assign(delays.begin() + 1, delays.end());
  for (DWORD n = 1; n <= entries; ++n) {
    const IniFrameTransition& given = transitions[n - 1];
    Transition transition;
    transition.type = static_cast<INT>(given.type);
    transition.count = static_cast<INT>(given.frameCount);
    // The fallback is the delay of the frame the fade leaves. It relies on the loop above having
    // filled the missing delays.
    transition.delay = given.delay == kDelayNotGiven ? delays[n - 1] : static_cast<INT>(given.delay);
    m_Transitions.push_back(transition);
  }
  return true;
}

// Ownership of `base` passes only on success; after false it is still the caller's and the old
// base and mask stay in place.
bool CBitmapAnimation::SetBase(CDIBitmap* base, CMask* mask, CStr& errors) {
  bool fits = true;
  for (size_t i = 0; i < m_Frames.size(); ++i) {
    const CDIBitmap& frame = *m_Frames[i];
    if (frame.GetWidth() == base->GetWidth() && frame.GetHeight() == base->GetHeight()) continue;
    errors += SkinText("BitmapAnimationError.DifferentFrameSize",
                       "Frame %FRAMENUM% (%FRAMEWIDTH% x %FRAMEHEIGHT%) of animation '%ANIMNAME%' has not the same "
                       "size as the first frame (%FIRSTWIDTH% x %FIRSTHEIGHT%). All frames in an animation must be "
                       "the same size.",
                       {{"%FRAMENUM%", CStr::Format("%zu", i + 1)},
                        {"%FRAMEWIDTH%", CStr::Format("%lu", static_cast<unsigned long>(frame.GetWidth()))},
                        {"%FRAMEHEIGHT%", CStr::Format("%lu", static_cast<unsigned long>(frame.GetHeight()))},
                        {"%ANIMNAME%", m_Name},
                        {"%FIRSTWIDTH%", CStr::Format("%lu", static_cast<unsigned long>(base->GetWidth()))},
                        {"%FIRSTHEIGHT%", CStr::Format("%lu", static_cast<unsigned long>(base->GetHeight()))}}) +
              "\n";
    fits = false;
  }
  // The base's size is first known here, and it decides how many in-between frames fit: at 1024 x
  // 1024 pixels the limit is 64 for all fades together.
  if (!FadesFit(*base)) {
    errors += TooManyFadeFramesText() + "\n";
    fits = false;
  }
  if (!fits) return false;
  ReleaseBitmap(m_Base);
  m_Base = base;
  m_Mask = mask;
  return true;
}

// The order matters. Masking and differencing read 32-bit pixels, so conversion comes first.
// Differencing marks unchanged pixels with the key, and masking turns key-valued pixels inside the
// mask black, so masking afterwards would paint those pixels black.
void CBitmapAnimation::PrepareForSave() {
  Convert();
  Mask();
  Difference();
}

// Close takes the last loaded frame by its index, m_FrameCount - 1, which inserted fade frames
// would shift. The fades come last also because one of them may lead into the closing frame.
void CBitmapAnimation::Prepare() {
  PrepareForSave();
  Close();
  CreateTransitions();
}

void CBitmapAnimation::CollectColors(CColorTable& table, bool count) const {
  if (m_Base) m_Base->CollectColors(table, count);
  for (const CDIBitmap* frame : m_Frames) frame->CollectColors(table, count);
}
