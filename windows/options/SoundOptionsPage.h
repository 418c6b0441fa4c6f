// The "Sound" page: five drop-down lists for the preferred sound options,
// the device (as DirectSound lists them), the frequency, the sample size,
// the channel count and the cooperative level. The lists are filled when
// the page is made and selected from the player system's options the
// first time it is shown; a choice enables Apply, which hands the options
// to the player system.
//
// Threading: the user-interface thread; measuring and labels under the
// display lock.
#pragma once

#include <windows.h>

#include <array>
#include <memory>

#include "display/directx/DirectSoundLoader.h"
#include "display/layout/LayoutBox.h"
#include "windows/options/OptionsPage.h"

class CDDLabel;
class CPlayerSystem;
class SoundOptions;

class CSoundOptionsPage : public COptionsPage {
  TWL_DECLARE_CLASS(CSoundOptionsPage)
 public:
  static constexpr int kListCount = 5;
  enum List { kDeviceList, kFrequencyList, kSampleSizeList, kChannelList, kCoopLevelList };
  // Control ids after the page's id base: the lists 400, 404, .. 416, the
  // row labels 0 .. 4, the header 101.
  static constexpr int kFirstListId = 400;
  static constexpr int kListIdStep = 4;
  static constexpr int kHeaderId = 101;

  // The player system whose sound options it shows and sets; not owned,
  // null when there is none (it shows the defaults and sets nothing).
  explicit CSoundOptionsPage(CPlayerSystem* players);
  ~CSoundOptionsPage() override;

  void Create(COptionsWindow* window, int index) override;
  void Destroy() override;
  void Apply() override;
  void Show(int x, int y, int width, int height) override;
  void Hide() override;
  void GetSize(int* width, int* height) override;
  void OnCommand(UINT notifyCode, UINT id, HWND control) override;

  HWND GetList(int list) const;

  // The list entries a value stands for, and back.
  static int FrequencyEntry(DWORD frequency);
  static DWORD FrequencyOfEntry(int entry);
  static int SampleSizeEntry(DWORD bits) { return bits == 8 ? 0 : 1; }
  static DWORD SampleSizeOfEntry(int entry) { return static_cast<DWORD>(entry) * 8 + 8; }
  static int ChannelEntry(DWORD channels) { return channels == 1 ? 0 : 1; }
  static DWORD ChannelsOfEntry(int entry) { return static_cast<DWORD>(entry) + 1; }
  static int CoopLevelEntry(DWORD level);
  static DWORD CoopLevelOfEntry(int entry) { return static_cast<DWORD>(entry) + 1; }

 private:
  void CreateControls();
  void DestroyControls();
  void BuildLayout();
  void Measure();
  void EnumerateDevices();
  void InitSelections();
  int FindDeviceEntry(const GUID* device) const;

  CPlayerSystem* m_Players;
  // The devices are listed through the player system's DirectSound entry
  // points; a page made without one (a tool's) lists them through its own.
  CDirectSoundLoader m_OwnDirectSoundLoader;
  std::unique_ptr<CLayoutBox> m_Layout;
  CLayoutItem* m_HeaderItem = nullptr;
  std::array<CLayoutItem*, kListCount> m_LabelItems{};
  std::array<CLayoutItem*, kListCount> m_ListItems{};
  CDDLabel* m_Header = nullptr;
  std::array<CDDLabel*, kListCount> m_Labels{};
  std::array<HWND, kListCount> m_Lists{};
  HFONT m_Font = nullptr;
  bool m_DevicesEnumerated = false;
  bool m_SelectionsInitialised = false;
  int m_Width = 0;
  int m_Height = 0;
};
