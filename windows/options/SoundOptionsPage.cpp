/*
 * Carries the preferred sound options between the player system and five drop-down lists. Create
 * makes the font, the lists and a layout tree; Show measures if needed, places everything and, the
 * first time, lists the devices and selects the entries that match the current options. Apply
 * reads the selections into a new SoundOptions and hands it over. The lists stay from Create to
 * Destroy, whereas the labels are made by Show and removed by Hide. The device entries carry heap
 * copies of GUIDs as item data, which the page owns and has to free itself.
 */
#include "windows/options/SoundOptionsPage.h"

#include <algorithm>
#include <cstring>

#include "app/core/System.h"
#include "display/controls/DDTextControls.h"
#include "display/directx/DirectSoundLoader.h"
#include "display/state/DisplayLock.h"
#include "display/window/WindowHost.h"
#include "foundation/appcore/LogFront.h"
#include "foundation/appcore/StepTiming.h"
#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Error.h"
#include "playback/playersystem/PlayerSystem.h"
#include "playback/sound/SoundOptions.h"
#include "windows/options/OptionsWindow.h"

TWL_IMPLEMENT_CLASS(CSoundOptionsPage, COptionsPage)

namespace {

constexpr DWORD kSoundWarningCategory = 0x10000;
// The lists' windows are this many times their row's height: the rest is
// the dropped list's room.
constexpr int kSoundDropFactor = 9;

struct SoundText {
  const char* key;
  const char* text;
};

// The order follows the List enum, because one row number indexes this table, m_Lists and the
// layout items alike.
constexpr SoundText kRowLabels[CSoundOptionsPage::kListCount] = {
    {"CSoundOptionsPage.PreferredDeviceLabel", "Device:"},
    {"CSoundOptionsPage.PreferredFrequencyLabel", "Frequency:"},
    {"CSoundOptionsPage.PreferredSampleSizeLabel", "Sample size:"},
    {"CSoundOptionsPage.PreferredChannelCountLabel", "Channel num:"},
    {"CSoundOptionsPage.PreferredCoopLevelLabel", "Coop level:"},
};
// The position in the table is the entry number that FrequencyEntry and FrequencyOfEntry
// translate. Reordering the lines without changing both would select and store a different rate
// from the one shown.
constexpr SoundText kFrequencies[] = {
    {"CSoundOptionsPage.Frequency.11k", "11025 kHz"},
    {"CSoundOptionsPage.Frequency.22k", "22050 kHz"},
    {"CSoundOptionsPage.Frequency.44k", "44100 kHz"},
};
// SampleSizeOfEntry computes the bits from the position: entry 0 gives 0 * 8 + 8 = 8 and entry 1
// gives 1 * 8 + 8 = 16.
constexpr SoundText kSampleSizes[] = {
    {"CSoundOptionsPage.SampleSize.8Bit", "8 bit"},
    {"CSoundOptionsPage.SampleSize.16Bit", "16 bit"},
};
// ChannelsOfEntry adds one to the position, so mono has to come first.
constexpr SoundText kChannelCounts[] = {
    {"CSoundOptionsPage.ChannelCount.Mono", "mono"},
    {"CSoundOptionsPage.ChannelCount.Stereo", "stereo"},
};
// The position plus one is the DirectSound level: 1 is DSSCL_NORMAL, 2 is DSSCL_PRIORITY and 3 is
// DSSCL_EXCLUSIVE.
constexpr SoundText kCoopLevels[] = {
    {"CSoundOptionsPage.CoopLevel.Submissive",
     "Submissive (NOT RECOMMENDED, all sounds are played at 22kHz,8Bit,stereo)"},
    {"CSoundOptionsPage.CoopLevel.Priority", "Priority (recommended, other applications will be audible)"},
    {"CSoundOptionsPage.CoopLevel.Exclusive", "Exclusive (no other application will be audible)"},
};

// The labels are localised on the first call and kept until the process ends, so the returned
// reference stays valid. The row must lie in 0 to kListCount - 1. The added space is measured with
// the text and so keeps the label apart from its list.
const CStr& RowLabel(int row) {
  static const std::array<CStr, CSoundOptionsPage::kListCount> labels = [] {
    std::array<CStr, CSoundOptionsPage::kListCount> texts;
    for (size_t index = 0; index < texts.size(); ++index)
      texts[index] = LocalText(kRowLabels[index].key, kRowLabels[index].text) + " ";
    return texts;
  }();
  return labels[static_cast<size_t>(row)];
}

// Measure and Show both take the header from here, so the width reserved is that of the text
// displayed.
const CStr& HeaderText() {
  static const CStr text = LocalText("CSoundOptionsPage.PreferredOptionsHeader", "---Preferred Options---");
  return text;
}

template <size_t N>
void FillSoundList(HWND list, const SoundText (&entries)[N]) {
  // The lists have no CBS_SORT style, so entries keep the table's order, on which the translation
  // functions depend. The list copies each string, so the temporary CStr may go at the end of the
  // statement.
  for (const SoundText& entry : entries)
    SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LocalText(entry.key, entry.text).c_str()));
}

std::unique_ptr<CLayoutItem> SoundItem(INT width, INT height, double horizontal, double vertical) {
  return std::make_unique<CLayoutItem>(width, height, horizontal, vertical);
}

// A missing window and a list without a selection both give CB_ERR, which is -1; callers therefore
// only test for a negative value.
int Selection(HWND list) { return list ? static_cast<int>(SendMessageA(list, CB_GETCURSEL, 0, 0)) : CB_ERR; }

// Null means either an entry without a GUID or a failed query. CB_ERR has to be sorted out before
// the cast, or it would become a pointer with all bits set. The GUID still belongs to the list's
// entry.
const GUID* DeviceOfEntry(HWND list, int entry) {
  const LRESULT data = SendMessageA(list, CB_GETITEMDATA, static_cast<WPARAM>(entry), 0);
  return data == CB_ERR ? nullptr : reinterpret_cast<const GUID*>(data);
}

// Adds each device DirectSound lists, with a copy of its GUID (none for
// the primary driver, which stands for the default device).
BOOL CALLBACK AddSoundDevice(LPGUID guid, LPCSTR description, LPCSTR, LPVOID context) {
  // The context is the list's window, as EnumerateDevices passes it.
  HWND list = static_cast<HWND>(context);
  const LRESULT entry = SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(description ? description : ""));
  // CB_ADDSTRING returns the new entry's index, or a negative value on failure, in which case no
  // GUID is allocated. An entry added without one keeps item data 0, which DeviceOfEntry reads as
  // null.
  if (entry >= 0 && guid)
    SendMessageA(list, CB_SETITEMDATA, static_cast<WPARAM>(entry), reinterpret_cast<LPARAM>(new GUID(*guid)));
  // TRUE asks DirectSound to go on to the next device.
  return TRUE;
}

}  // namespace

CSoundOptionsPage::CSoundOptionsPage(CPlayerSystem* players)
    : COptionsPage(LocalText("CSoundOptionsPage.Caption", "Sound")), m_Players(players) {}

CSoundOptionsPage::~CSoundOptionsPage() { CSoundOptionsPage::Destroy(); }

// Any rate other than the two tested falls to the last entry: 48000 would show as 44100, and the
// next Apply would store 44100.
int CSoundOptionsPage::FrequencyEntry(DWORD frequency) {
  if (frequency == 11025) return 0;
  if (frequency == 22050) return 1;
  return 2;
}

DWORD CSoundOptionsPage::FrequencyOfEntry(int entry) {
  if (entry == 0) return 11025;
  if (entry == 1) return 22050;
  return 44100;
}

// Every level that is neither normal nor exclusive shows as Priority, so an unexpected value lands
// on the recommended entry.
int CSoundOptionsPage::CoopLevelEntry(DWORD level) {
  if (level == DSSCL_NORMAL) return 0;
  if (level == DSSCL_EXCLUSIVE) return 2;
  return 1;
}

// The result is also null before Create and after Destroy, when the slots are empty.
HWND CSoundOptionsPage::GetList(int list) const {
  return list >= 0 && list < kListCount ? m_Lists[static_cast<size_t>(list)] : nullptr;
}

// The base page comes first because the lists are made as children of its window.
void CSoundOptionsPage::Create(COptionsWindow* window, int index) {
  COptionsPage::Create(window, index);
  try {
    CreateControls();
    BuildLayout();
  } catch (CError*) {
    // A failure part way, say at the third list, leaves the font and two lists behind. Destroy
    // frees whatever exists, then the same error goes on to the caller.
    Destroy();
    throw;
  }
}

void CSoundOptionsPage::CreateControls() {
  TimedStep timed("sound options page create controls");
  m_Font = CreateFontA(14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, 0, 3, 2, 1, 0x21, "MS Sans Serif");
  if (!m_Font) {
    ThrowError<CError>(LocalText("GDIError.Caption", "GDI error"), LocalText("GDIError.CreateFont", "Error creating font."));
  }
  for (int list = 0; list < kListCount; ++list) {
    // The position and size are provisional; Show sets the real rectangle from the layout.
    HWND made = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 0, 10, 10,
                                GetWindowHandle(),
                                reinterpret_cast<HMENU>(static_cast<uintptr_t>(GetIdBase() + kFirstListId + list * kListIdStep)),
                                GetModuleHandleA(nullptr), nullptr);
    if (!made) {
      ThrowError<CError>(LocalText("WindowError.Caption", "Windows error"),
                         LocalText("WindowError.CreateComboBox", "Error creating combo box"));
    }
    // WM_SETFONT does not hand over the font, so the page must keep it for as long as the lists
    // use it.
    SendMessageA(made, WM_SETFONT, reinterpret_cast<WPARAM>(m_Font), FALSE);
    // Storing each handle at once lets Destroy find it if a later list cannot be made.
    m_Lists[static_cast<size_t>(list)] = made;
  }
  // The device list stays empty here; InitSelections has it filled when the page is first shown.
  FillSoundList(m_Lists[kFrequencyList], kFrequencies);
  FillSoundList(m_Lists[kSampleSizeList], kSampleSizes);
  FillSoundList(m_Lists[kChannelList], kChannelCounts);
  FillSoundList(m_Lists[kCoopLevelList], kCoopLevels);
}

// The header, then five rows of a label and its list, a gap before each.
void CSoundOptionsPage::BuildLayout() {
  m_Layout = std::make_unique<CLayoutBox>(CLayoutBox::kVertical, 1.0, 1.0);
  m_Layout->SetItem("_", SoundItem(1, 5, 1.0, 0));
  // The layout tree owns the items; the page keeps plain pointers so that Measure can set their
  // sizes and Show can read their rectangles.
  m_HeaderItem = m_Layout->InsertChild(SoundItem(1, 1, 1.0, 0));
  for (int row = 0; row < kListCount; ++row) {
    m_Layout->AddItem("_", -1);
    auto box = std::make_unique<CLayoutBox>(CLayoutBox::kHorizontal, 1.0, 0.0);
    m_LabelItems[static_cast<size_t>(row)] = box->InsertChild(SoundItem(1, 1, 0, 0));
    m_ListItems[static_cast<size_t>(row)] = box->InsertChild(SoundItem(1, 1, 1.0, 0));
    m_Layout->InsertChild(std::move(box));
  }
}

void CSoundOptionsPage::Destroy() {
  COptionsPage::Destroy();
  DestroyControls();
  // The item pointers lead into this tree, so they are cleared together with it.
  m_Layout.reset();
  m_HeaderItem = nullptr;
  m_LabelItems.fill(nullptr);
  m_ListItems.fill(nullptr);
  m_Width = m_Height = 0;
}

void CSoundOptionsPage::DestroyControls() {
  // The GUIDs can only be reached through the list's item data, so this loop has to come before
  // DestroyWindow. Deleting the null of an entry without a GUID does nothing.
  if (HWND devices = m_Lists[kDeviceList]) {
    const int count = static_cast<int>(SendMessageA(devices, CB_GETCOUNT, 0, 0));
    for (int entry = 0; entry < count; ++entry) {
      delete DeviceOfEntry(devices, entry);
      SendMessageA(devices, CB_SETITEMDATA, static_cast<WPARAM>(entry), 0);
    }
  }
  for (HWND& list : m_Lists) {
    if (!list) continue;
    if (COptionsWindow* window = GetWindow()) window->RemoveControlColor(list);
    DestroyWindow(list);
    list = nullptr;
  }
  // The font goes after the lists that were using it.
  if (m_Font) DeleteObject(m_Font);
  m_Font = nullptr;
  // Lists made by a later Create start empty and unselected, so both steps have to run again.
  m_DevicesEnumerated = m_SelectionsInitialised = false;
}

void CSoundOptionsPage::Measure() {
  if (!m_Layout) return;
  const CSkinText text = Text();
  int fontHeight = 1, labelWidth = 1;
  {
    // The lock covers only the text measuring; the window calls below run without it.
    DisplayLockScope lock;
    fontHeight = text.GetFontHeight(0);
    m_HeaderItem->SetMinSize(text.GetTextWidth(0, HeaderText().c_str()), fontHeight);
    for (int row = 0; row < kListCount; ++row)
      labelWidth = std::max(labelWidth, text.GetTextWidth(0, RowLabel(row).c_str()));
  }
  // The device list stands for all five, as they share one font. If CalcSize gave 16 and the
  // dialog frame were 3 wide, a row would be 16 + 2 * 3 + 2 = 24 high.
  const int listHeight = CAuxWindow::CalcSize(m_Lists[kDeviceList]) + 2 * GetSystemMetrics(SM_CYDLGFRAME) + 2;
  for (int row = 0; row < kListCount; ++row) {
    // Every label gets the width of the widest one, so that the lists line up.
    m_LabelItems[static_cast<size_t>(row)]->SetMinSize(labelWidth, fontHeight);
    m_ListItems[static_cast<size_t>(row)]->SetMinSize(1, listHeight);
  }
  m_Layout->ComputeSize();
  m_Width = m_Layout->GetMinWidth();
  m_Height = m_Layout->GetMinHeight();
}

// This measures anew on each call, unlike Show, which reuses a size it already has.
void CSoundOptionsPage::GetSize(int* width, int* height) {
  Measure();
  *width = m_Width;
  *height = m_Height;
}

void CSoundOptionsPage::Show(int x, int y, int width, int height) {
  COptionsWindow* window = GetWindow();
  if (!window || !m_Layout) return;
  // Hide and Destroy set both to zero, which marks the layout as not measured.
  if (m_Width == 0 && m_Height == 0) Measure();
  m_Layout->Arrange(RECT{x, y, x + width, y + height});
  {
    DisplayLockScope lock;
    const RECT headerRect = m_HeaderItem->GetRect();
    m_Header = window->CreateLabel(GetIdBase() + kHeaderId, HeaderText().c_str(), &headerRect, -1);
    if (m_Header) m_Header->SetAlignment(CDDLabel::kCentre);
    for (int row = 0; row < kListCount; ++row) {
      const RECT labelRect = m_LabelItems[static_cast<size_t>(row)]->GetRect();
      m_Labels[static_cast<size_t>(row)] = window->CreateLabel(GetIdBase() + row, RowLabel(row).c_str(), &labelRect, -1);
    }
  }
  for (int row = 0; row < kListCount; ++row) {
    HWND list = m_Lists[static_cast<size_t>(row)];
    window->SetControlColor(list, CAuxWindow::kComboColors, CAuxWindow::kNoFrame);
    RECT rect = m_ListItems[static_cast<size_t>(row)]->GetRect();
    // A drop-down combo box counts its dropped part in the window height. A row 24 high with its
    // top at 100 gets the bottom 100 + 9 * 24 = 316.
    rect.bottom = rect.top + kSoundDropFactor * (rect.bottom - rect.top);
    CWindow::SetWindowRect(list, &rect, nullptr);
  }
  // Selecting only once keeps choices the user has not applied yet when the page is hidden and
  // shown again.
  if (!m_SelectionsInitialised) InitSelections();
  COptionsPage::Show(x, y, width, height);
}

void CSoundOptionsPage::Hide() {
  if (COptionsWindow* window = GetWindow()) {
    if (m_Header) window->GetControls().Remove(m_Header, true);
    for (CDDLabel* label : m_Labels)
      if (label) window->GetControls().Remove(label, true);
    for (HWND list : m_Lists) {
      if (!list) continue;
      window->RemoveControlColor(list);
      ShowWindow(list, SW_HIDE);
    }
  }
  m_Header = nullptr;
  m_Labels.fill(nullptr);
  // The next Show then measures the texts afresh.
  m_Width = m_Height = 0;
  COptionsPage::Hide();
}

void CSoundOptionsPage::EnumerateDevices() {
  TimedStep timed("sound options page enumerate devices");
  // Both loaders are held by reference, so the one chosen stays loaded after this function
  // returns.
  CDirectSoundLoader& loader = m_Players ? m_Players->DirectSoundLoader() : m_OwnDirectSoundLoader;
  try {
    loader.Load();
  } catch (CError* error) {
    // Without DirectSound the list stays empty; Apply then stores nothing.
    LogFormat(LOG_CATEGORY_ERROR, "%s\n%s\n", error->GetCaption().c_str(), error->GetText().c_str());
    DisposeError(error);
  }
  if (LPDIRECTSOUNDENUMERATEA enumerate = loader.GetDirectSoundEnumerate())
    enumerate(AddSoundDevice, m_Lists[kDeviceList]);
  // A failed load counts as done too, so it is not tried again until DestroyControls clears the
  // flag.
  m_DevicesEnumerated = true;
}

// Two devices match when all 16 bytes are equal; the entry without a GUID
// stands for the options without a device.
int CSoundOptionsPage::FindDeviceEntry(const GUID* device) const {
  HWND devices = m_Lists[kDeviceList];
  const int count = static_cast<int>(SendMessageA(devices, CB_GETCOUNT, 0, 0));
  for (int entry = 0; entry < count; ++entry) {
    const GUID* listed = DeviceOfEntry(devices, entry);
    if (!listed && !device) return entry;
    if (listed && device && std::memcmp(listed, device, sizeof(GUID)) == 0) return entry;
  }
  // An empty list ends here as well, even when no device was asked for.
  return -1;
}

void CSoundOptionsPage::InitSelections() {
  TimedStep timed("init sound options page");
  // The devices have to be listed before FindDeviceEntry can look for the preferred one.
  if (!m_DevicesEnumerated) EnumerateDevices();
  SoundOptions options;
  if (m_Players) m_Players->GetSoundOptions(options);
  int device = FindDeviceEntry(options.GetDevice());
  if (device < 0) {
    LogText(kSoundWarningCategory, "CSoundOptionsPage.DefaultDeviceNotFound",
            "WARNING: Unable to find preferred sound device. Switching to default device.", "\n");
    // On an empty list selecting entry 0 fails and leaves no selection, so Apply returns early.
    // Otherwise the page is marked as modified, since what it shows now differs from the stored
    // options.
    device = 0;
    if (COptionsWindow* window = GetWindow()) window->SetModified(GetIndex());
  }
  // CB_SETCURSEL sends no CBN_SELCHANGE, so setting the lists here does not mark the page as
  // modified through OnCommand.
  SendMessageA(m_Lists[kDeviceList], CB_SETCURSEL, static_cast<WPARAM>(device), 0);
  SendMessageA(m_Lists[kFrequencyList], CB_SETCURSEL, static_cast<WPARAM>(FrequencyEntry(options.frequency)), 0);
  SendMessageA(m_Lists[kSampleSizeList], CB_SETCURSEL, static_cast<WPARAM>(SampleSizeEntry(options.bitsPerSample)), 0);
  SendMessageA(m_Lists[kChannelList], CB_SETCURSEL, static_cast<WPARAM>(ChannelEntry(options.channels)), 0);
  SendMessageA(m_Lists[kCoopLevelList], CB_SETCURSEL, static_cast<WPARAM>(CoopLevelEntry(options.cooperativeLevel)), 0);
  m_SelectionsInitialised = true;
}

void CSoundOptionsPage::Apply() {
  const int device = Selection(m_Lists[kDeviceList]);
  // Without a device nothing is stored, even if other lists were changed.
  if (device < 0) return;
  SoundOptions options;
  options.SetDevice(DeviceOfEntry(m_Lists[kDeviceList], device));
  // A list without a selection leaves its field at the default that SoundOptions starts with.
  if (const int entry = Selection(m_Lists[kFrequencyList]); entry >= 0) options.frequency = FrequencyOfEntry(entry);
  if (const int entry = Selection(m_Lists[kSampleSizeList]); entry >= 0) options.bitsPerSample = SampleSizeOfEntry(entry);
  if (const int entry = Selection(m_Lists[kChannelList]); entry >= 0) options.channels = ChannelsOfEntry(entry);
  if (const int entry = Selection(m_Lists[kCoopLevelList]); entry >= 0) options.cooperativeLevel = CoopLevelOfEntry(entry);
  if (m_Players) m_Players->SetSoundOptions(options);
}

void CSoundOptionsPage::OnCommand(UINT notifyCode, UINT id, HWND control) {
  if (notifyCode != CBN_SELCHANGE) return;
  // This undoes the id computed in CreateControls. An id of base + 408 gives offset 8 and list 8 /
  // 4 = 2, the sample size; base + 420 gives 5 and is turned away, as is an offset that is no
  // multiple of 4.
  const int offset = static_cast<int>(id) - GetIdBase() - kFirstListId;
  if (offset < 0 || offset % kListIdStep != 0 || offset / kListIdStep >= kListCount) return;
  if (COptionsWindow* window = GetWindow()) window->SetModified(GetIndex());
}
