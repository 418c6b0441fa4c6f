/*
 * Supplies the playlist window with its column titles and row times, and carries the column widths
 * from one run to the next in a single binary registry value. StoreWidths splits each width into
 * bytes and LoadWidths joins them in the same order, so the two must change together. Both open
 * the settings key for one call and close it again, and no state is kept between calls.
 */
#include "windows/playlist/PlayListColumns.h"

#include <windows.h>

#include <vector>

#include "foundation/appcore/RegistryValues.h"
#include "foundation/appcore/SettingsKey.h"
#include "foundation/errors/LocalText.h"

namespace playlistcolumns {

namespace {

constexpr const char* kWidthsValue = "PlayListEditor_ColumnWidths";
constexpr size_t kStoredSize = kCount * 4;

}  // namespace

std::array<std::string, kCount> Headers() {
  return {
      LocalText("CPlayListWindow.EntryList.FileColumn", "File").c_str(),
      LocalText("CPlayListWindow.EntryList.NumberColumn", "Nr").c_str(),
      LocalText("CPlayListWindow.EntryList.TitleColumn", "Name").c_str(),
      LocalText("CPlayListWindow.EntryList.VolumeColumn", "Volume").c_str(),
      LocalText("CPlayListWindow.EntryList.LengthColumn", "Length").c_str(),
      LocalText("CPlayListWindow.EntryList.PathColumn", "Full Path").c_str(),
  };
}

bool LoadWidths(std::array<int, kCount>& widths) {
  HKEY key = nullptr;
  if (!OpenSettingsKey(KEY_READ, &key)) return false;
  std::vector<BYTE> data;
  bool found = false;
  const bool read = GetRegistryBinaryAlloc(key, kWidthsValue, data, found);
  RegCloseKey(key);
  // A longer value passes and its tail is ignored; a shorter one would be read past its end below.
  if (!read || !found || data.size() < kStoredSize) return false;
  for (size_t column = 0; column < kCount; ++column) {
    const BYTE* at = data.data() + column * 4;
    // The lowest byte comes first: 2C 01 00 00 gives 44 + 1 * 256 = 300.
    widths[column] = static_cast<int>(static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
                                      static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24);
  }
  return true;
}

void StoreWidths(const std::array<int, kCount>& widths) {
  BYTE data[kStoredSize];
  for (size_t column = 0; column < kCount; ++column) {
    const auto width = static_cast<uint32_t>(widths[column]);
    for (size_t byte = 0; byte < 4; ++byte) data[column * 4 + byte] = static_cast<BYTE>(width >> (8 * byte));
  }
  HKEY key = nullptr;
  if (!OpenSettingsKey(KEY_WRITE, &key)) return;
  SetRegistryBinary(key, kWidthsValue, data, sizeof data);
  RegCloseKey(key);
}

// Written digit by digit: the playlist window makes one for each of its
// rows, and a long playlist has a million.
std::string LengthText(int milliseconds) {
  if (milliseconds < 0) return {};
  const unsigned t = static_cast<unsigned>(milliseconds);
  const unsigned parts[] = {(t / 3600000) % 100, (t / 60000) % 60, (t / 1000) % 60};
  std::string text;
  // Starts at the minutes while the hours are zero: 3725000 ms gives 1, 2, 5 and so "01:02:05",
  // 59999 ms gives "00:59", the divisions dropping the rest.
  for (size_t part = parts[0] != 0 ? 0 : 1; part < 3; ++part) {
    if (!text.empty()) text += ':';
    text += static_cast<char>('0' + parts[part] / 10);
    text += static_cast<char>('0' + parts[part] % 10);
  }
  return text;
}

}  // namespace playlistcolumns
