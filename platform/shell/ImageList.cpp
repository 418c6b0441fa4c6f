/*
 * Keeps lists of same-sized icon images and answers the ImageList_* calls from them. A handle is
 * not a pointer but an id in one process-wide table; a call looks it up and holds a shared_ptr, so
 * a list destroyed on another thread lives until that call ends. Images are brought to the list's
 * size as they enter. Readers copy an image out under the list's lock, then draw it or make an
 * icon from it with the lock released.
 */
#include "ImageList.h"

#include <mutex>

#include "platform/gdi/DeviceContext.h"
#include "platform/kernel/IdTable.h"
#include "twlwin/errors.h"

namespace twl::shell {
namespace {

constexpr int kMaxSide = 256;
// A list this long is a runaway loop, not a program's icons.
constexpr size_t kMaxListImages = 1u << 20;

// Width, height and the permanent flag are set before the list gets its handle and do not change
// afterwards, so they may be read without the lock. The images need it.
struct ImageList {
  std::mutex lock;
  int width = 0;
  int height = 0;
  bool permanent = false;
  std::vector<IconImage> images;
};

// Allocated once and never destroyed, so calls made while the process exits still find the table.
IdTable<ImageList>& Lists() {
  static auto* table = new IdTable<ImageList>;
  return *table;
}

uint32_t IdOf(HIMAGELIST list) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(list)); }

std::shared_ptr<ImageList> Find(HIMAGELIST handle) {
  auto list = Lists().Find(IdOf(handle));
  if (!list) SetLastError(ERROR_INVALID_HANDLE);
  return list;
}

// Id 0 means the table did not take the list; it becomes the null handle the caller returns.
HIMAGELIST Insert(std::shared_ptr<ImageList> list) {
  uint32_t id = Lists().Insert(std::move(list));
  if (!id) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return reinterpret_cast<HIMAGELIST>(static_cast<uintptr_t>(id));
}

// The image blended towards the highlight colour: what a selected or
// focused item shows.
IconImage Highlighted(const IconImage& image, int percent) {
  IconImage out = image;
  COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  uint32_t target[3] = {GetRValue(highlight), GetGValue(highlight), GetBValue(highlight)};
  for (uint32_t& pixel : out.colour) {
    // Clear pixels keep their colour. Without an alpha channel the top byte says nothing about
    // transparency, so there each pixel is blended.
    if ((pixel >> 24) == 0 && image.hasAlpha) continue;
    uint32_t channels[3] = {(pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF};
    // A weighted mean: channel 200 towards 100 gives 150 at 50 percent and 175 at 25 percent.
    for (int c = 0; c < 3; ++c) channels[c] = (channels[c] * (100 - percent) + target[c] * percent) / 100;
    // The alpha byte stays as it was. Pixels hold red in the third byte, a COLORREF in its lowest,
    // so both are split into red, green, blue order first.
    pixel = (pixel & 0xFF000000u) | (channels[0] << 16) | (channels[1] << 8) | channels[2];
  }
  return out;
}

}  // namespace

HIMAGELIST CreatePermanentImageList(int width, int height, std::vector<IconImage> images) {
  auto list = std::make_shared<ImageList>();
  list->width = width;
  list->height = height;
  list->permanent = true;
  list->images.reserve(images.size());
  for (IconImage& image : images) {
    // An image drawn at the list's size is taken as it is.
    const bool fits = image.width == width && image.height == height;
    list->images.push_back(fits ? std::move(image) : ScaleIconImage(image, width, height));
  }
  return Insert(std::move(list));
}

}  // namespace twl::shell

using namespace twl;
using namespace twl::shell;

TWLAPI void InitCommonControls() {}

TWLAPI HIMAGELIST ImageList_Create(int width, int height, UINT flags, int initial, int grow) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto list = std::make_shared<ImageList>();
  list->width = width;
  list->height = height;
  // The initial count is only a hint. It is capped so that a huge value does not reserve memory up
  // front; the list still grows past 1024.
  if (initial > 0) list->images.reserve(std::min<size_t>(static_cast<size_t>(initial), 1024));
  return Insert(std::move(list));
}

TWLAPI BOOL ImageList_Destroy(HIMAGELIST handle) {
  auto list = Find(handle);
  if (!list) return FALSE;
  if (list->permanent) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // This drops the table's entry only; calls that already found the list finish on their own
  // reference.
  Lists().Remove(IdOf(handle));
  return TRUE;
}

TWLAPI int ImageList_GetImageCount(HIMAGELIST handle) {
  auto list = Find(handle);
  if (!list) return 0;
  std::lock_guard guard(list->lock);
  return static_cast<int>(list->images.size());
}

TWLAPI BOOL ImageList_GetIconSize(HIMAGELIST handle, int* width, int* height) {
  auto list = Find(handle);
  if (!list || !width || !height) return FALSE;
  *width = list->width;
  *height = list->height;
  return TRUE;
}

// Index -1 appends; another index replaces the image there. Either way the result is the image's
// index, or -1 on failure.
TWLAPI int ImageList_ReplaceIcon(HIMAGELIST handle, int index, HICON icon) {
  auto list = Find(handle);
  if (!list) return -1;
  auto image = FindIconImage(icon);
  if (!image) {
    SetLastError(ERROR_INVALID_HANDLE);
    return -1;
  }
  // Scaled before the lock is taken, so other threads' draws do not wait for it.
  IconImage scaled = ScaleIconImage(*image, list->width, list->height);
  std::lock_guard guard(list->lock);
  if (index == -1) {
    // The permanent flag is looked at first when choosing the error, so a full permanent list
    // reports access denied.
    if (list->permanent || list->images.size() >= kMaxListImages) {
      SetLastError(list->permanent ? ERROR_ACCESS_DENIED : ERROR_NOT_ENOUGH_MEMORY);
      return -1;
    }
    list->images.push_back(std::move(scaled));
    return static_cast<int>(list->images.size() - 1);
  }
  if (list->permanent || index < 0 || static_cast<size_t>(index) >= list->images.size()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  list->images[index] = std::move(scaled);
  return index;
}

TWLAPI HICON ImageList_GetIcon(HIMAGELIST handle, int index, UINT flags) {
  auto list = Find(handle);
  if (!list) return nullptr;
  IconImage image;
  {
    std::lock_guard guard(list->lock);
    if (index < 0 || static_cast<size_t>(index) >= list->images.size()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    image = list->images[index];
  }
  return CreateIconFromImage(std::move(image), false);
}

TWLAPI BOOL ImageList_Draw(HIMAGELIST handle, int index, HDC dc, int x, int y, UINT style) {
  auto list = Find(handle);
  if (!list) return FALSE;
  IconImage image;
  {
    std::lock_guard guard(list->lock);
    if (index < 0 || static_cast<size_t>(index) >= list->images.size()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    image = list->images[index];
  }
  // The mask is tested first, so a mask draw ignores the blend styles; with both blend bits set,
  // 50 percent wins.
  if (style & ILD_MASK) return DrawIconImage(dc, image, x, y, 0, 0, DI_MASK) ? TRUE : FALSE;
  if (style & ILD_BLEND50) image = Highlighted(image, 50);
  else if (style & ILD_BLEND25) image = Highlighted(image, 25);
  return DrawIconImage(dc, image, x, y, 0, 0, DI_NORMAL) ? TRUE : FALSE;
}
