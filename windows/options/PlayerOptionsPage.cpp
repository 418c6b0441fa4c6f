/*
 * Lists the players and lets the user edit the file patterns the selected one is preferred for.
 * The player system keeps a list of preferences, each with one pattern and the keys of its
 * players; RefreshPreferredFor turns that into text and Apply turns the text back into changes.
 * m_FieldEdited marks text not yet applied, and m_Updating marks changes the code makes to the
 * field itself. The edit window lives from Create to Destroy, while the drawn label exists only
 * between Show and Hide.
 */
#include "windows/options/PlayerOptionsPage.h"

#include <algorithm>
#include <cctype>

#include "display/controls/DDTextControls.h"
#include "display/state/DisplayLock.h"
#include "display/window/WindowHost.h"
#include "foundation/errors/LocalText.h"
#include "foundation/runtime/AsciiCase.h"
#include "foundation/runtime/Error.h"
#include "playback/player/ObjectPreference.h"
#include "playback/player/Player.h"
#include "playback/playersystem/PlayerSystem.h"
#include "windows/options/FieldText.h"
#include "windows/options/OptionsWindow.h"

TWL_IMPLEMENT_CLASS(CPlayerOptionsPage, CConfigurableObjectOptionsPage)

namespace {

// The field's rows go after the page's own eight (headers, list,
// description and their gaps), before the buttons.
constexpr int kPreferredForRow = 8;

const CStr& PreferredForText() {
  // Looked up once, at the first use, so CalcSize and Show measure and draw the same string.
  static const CStr text = LocalText("CPlayerOptionsPage.PreferredForLabel", "Preferred for");
  return text;
}

std::string TrimmedLower(const std::string& piece) {
  // Takes an unsigned char because isspace is undefined for negative values, which a plain char
  // can have beyond ASCII.
  const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  auto first = std::find_if_not(piece.begin(), piece.end(), blank);
  // The base of the reverse iterator lies one past the last character that is not blank, so "
  // *.MP3 " becomes "*.mp3".
  auto last = std::find_if_not(piece.rbegin(), piece.rend(), blank).base();
  // In a blank piece first is the end and last the beginning, so the test fails and first is never
  // dereferenced.
  return first < last ? LowerAscii(std::string_view(&*first, static_cast<size_t>(last - first))) : std::string();
}

}  // namespace

CPlayerOptionsPage::CPlayerOptionsPage(CPlayerSystem* players) : m_Players(players) {
  SetName(LocalText("CPlayerOptionsPage.Caption", "Player"));
  SetObjectType(LocalText("CPlayerOptionsPage.ObjectType", "player"));
  SetIconResource(kIconResource);
}

CPlayerOptionsPage::~CPlayerOptionsPage() { CPlayerOptionsPage::Destroy(); }

void CPlayerOptionsPage::Create(COptionsWindow* window, int index) {
  CConfigurableObjectOptionsPage::Create(window, index);
  try {
    CLayoutBox* layout = GetLayout();
    // Without a layout there is no edit field either, which is why the other methods test m_Edit.
    if (!layout) return;
    m_LabelItem = layout->AddItem("t", kPreferredForRow);
    layout->AddItem("_", kPreferredForRow + 1);
    m_EditItem = layout->InsertChild(std::make_unique<CLayoutItem>(1, 1, 1.0, 0), kPreferredForRow + 2);
    layout->AddItem("_", kPreferredForRow + 3);
    // Made without WS_VISIBLE and outside the visible area, so nothing appears before Show places
    // it. For a child window the menu argument carries the control id, which OnCommand compares.
    m_Edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | ES_AUTOHSCROLL, -10, -10, 10, 10, GetWindowHandle(),
                             reinterpret_cast<HMENU>(static_cast<uintptr_t>(GetIdBase() + kPreferredForId)),
                             GetModuleHandleA(nullptr), nullptr);
    if (!m_Edit)
      ThrowError<CError>(LocalText("WindowError.Caption", "Windows error"),
                         LocalText("WindowError.CreateEdit", "Error creating edit control"));
    SendMessageA(m_Edit, WM_SETFONT, reinterpret_cast<WPARAM>(Host().GetControlFont()), FALSE);
  } catch (CError*) {
    // Also unbinds the page, so a failed Create leaves neither a window pointer nor an edit field
    // behind.
    Destroy();
    throw;
  }
}

void CPlayerOptionsPage::Destroy() {
  // Goes first because hiding the page still uses m_Edit, which is destroyed only afterwards.
  CConfigurableObjectOptionsPage::Destroy();
  if (m_Edit) DestroyWindow(m_Edit);
  m_Edit = nullptr;
  m_LabelItem = m_EditItem = nullptr;
  m_Updating = false;
}

void CPlayerOptionsPage::CalcSize() {
  if (m_LabelItem && m_EditItem && m_Edit) {
    const CSkinText text = Text();
    {
      DisplayLockScope lock;
      m_LabelItem->SetMinSize(text.GetTextWidth(0, PreferredForText().c_str()), text.GetFontHeight(0));
    }
    m_EditItem->SetMinSize(1, CAuxWindow::CalcSize(m_Edit) + 2);
  }
  // Comes last so that the base class calculates with the two sizes just set.
  CConfigurableObjectOptionsPage::CalcSize();
}

void CPlayerOptionsPage::Show(int x, int y, int width, int height) {
  CConfigurableObjectOptionsPage::Show(x, y, width, height);
  COptionsWindow* window = GetWindow();
  if (!window || !m_Edit || !m_LabelItem) return;
  {
    DisplayLockScope lock;
    const RECT labelRect = m_LabelItem->GetRect();
    m_Label = window->CreateLabel(GetIdBase() + kPreferredForLabelId, PreferredForText().c_str(), &labelRect, -1);
  }
  window->SetControlColor(m_Edit, CAuxWindow::kEditColors, 0);
  const RECT editRect = m_EditItem->GetRect();
  CWindow::SetWindowRect(m_Edit, &editRect, nullptr);
  // Patterns typed but not applied yet stay while the user looks at
  // another page; only an untouched field is filled from the stored ones.
  if (!m_FieldEdited) RefreshPreferredFor();
}

void CPlayerOptionsPage::Hide() {
  CConfigurableObjectOptionsPage::Hide();
  if (COptionsWindow* window = GetWindow()) {
    // The label belongs to the window's controls and is made again by the next Show.
    if (m_Label) window->GetControls().Remove(m_Label, true);
    window->RemoveControlColor(m_Edit);
  }
  m_Label = nullptr;
  // The field is hidden but not destroyed, so text that was typed and not applied survives a
  // change of page.
  if (m_Edit) ShowWindow(m_Edit, SW_HIDE);
}

void CPlayerOptionsPage::FillModuleList() {
  if (!m_Players) return;
  const INT count = m_Players->GetPlayerCount();
  for (INT index = 0; index < count; ++index) SetObjectItem(m_Players->GetPlayer(index), index);
}

// The field belongs to the player selected until now: it is applied before
// the selection moves, then filled for the new one.
void CPlayerOptionsPage::OnModuleSelected(int row) {
  // Apply and RefreshPreferredFor both work on GetSelectedObject, so the base call that moves the
  // selection has to stand between them.
  Apply();
  CConfigurableObjectOptionsPage::OnModuleSelected(row);
  RefreshPreferredFor();
}

void CPlayerOptionsPage::OnCommand(UINT notifyCode, UINT id, HWND control) {
  // SetWindowTextA sends EN_CHANGE as well. Without the m_Updating test, filling the field would
  // count as an edit by the user and enable Apply.
  if (notifyCode != EN_CHANGE || static_cast<int>(id) != GetIdBase() + kPreferredForId || m_Updating) return;
  if (!GetSelectedObject()) {
    // Without a player the field has nobody to speak for.
    m_Updating = true;
    SetWindowTextA(m_Edit, "");
    m_Updating = false;
  } else if (COptionsWindow* window = GetWindow()) {
    m_FieldEdited = true;
    window->SetModified(GetIndex());
  }
}

void CPlayerOptionsPage::RefreshPreferredFor() {
  if (!m_Edit) return;
  m_Updating = true;
  std::string text;
  auto* player = static_cast<CPlayer*>(GetSelectedObject());
  if (player && m_Players) {
    const CObjectPreferenceManager& preferences = m_Players->GetPlayerPreferences();
    const char* key = player->GetKey();
    for (INT index = 0; index < preferences.GetCount(); ++index) {
      const CObjectPreference* preference = preferences.Get(index);
      // A negative result means that this player's key is not in the entry. With "*.mp3" for A and
      // B, "*.ogg" for B and "*.wav" for A, player A gets "*.mp3, *.wav".
      if (preference->Find(key) < 0) continue;
      if (!text.empty()) text += ", ";
      text += preference->GetPattern().c_str();
    }
  }
  SetWindowTextA(m_Edit, text.c_str());
  m_Updating = false;
  // The field now matches the stored preferences, so the next Show may fill it again.
  m_FieldEdited = false;
}

// Splits at commas, trims, lowers the case and drops empty and repeated pieces while keeping the
// order: "*.MP3, *.ogg,,*.mp3" gives "*.mp3" and "*.ogg".
std::vector<std::string> CPlayerOptionsPage::SplitPatterns(const std::string& text) {
  std::vector<std::string> patterns;
  size_t start = 0;
  while (start <= text.size()) {
    // Without a further comma the end of the text is used; start then becomes size + 1 and the
    // loop ends.
    const size_t comma = std::min(text.find(',', start), text.size());
    std::string piece = TrimmedLower(text.substr(start, comma - start));
    if (!piece.empty() && std::find(patterns.begin(), patterns.end(), piece) == patterns.end())
      patterns.push_back(std::move(piece));
    start = comma + 1;
  }
  return patterns;
}

void CPlayerOptionsPage::Apply() {
  auto* player = static_cast<CPlayer*>(GetSelectedObject());
  if (!player || !m_Edit || !m_Players) return;
  const char* key = player->GetKey();
  if (!key) return;
  // An empty field gives an empty list, which takes the player out of every preference.
  std::vector<std::string> wanted = SplitPatterns(GetFieldText(m_Edit));
  CPlayerSystem& players = *m_Players;
  CObjectPreferenceManager& preferences = players.GetPlayerPreferences();
  bool changed = false;
  // Runs backwards because Remove shifts the later entries, which have been visited by then.
  for (INT index = preferences.GetCount() - 1; index >= 0; --index) {
    CObjectPreference* preference = preferences.Get(index);
    const auto found = std::find(wanted.begin(), wanted.end(), preference->GetPattern().c_str());
    const INT keyAt = preference->Find(key);
    if (found != wanted.end()) {
      if (keyAt < 0) {
        preference->AddKey(key);
        changed = true;
      }
      // A pattern that has an entry is struck off, so wanted ends up holding only those that need
      // a new one.
      wanted.erase(found);
    } else if (keyAt >= 0) {
      preference->RemoveKey(keyAt);
      // An entry without players is dropped. If A's field reads "*.wav" and the list has "*.mp3"
      // for A and "*.ogg" for A and B, "*.mp3" goes, "*.ogg" keeps B and "*.wav" is added below.
      if (preference->GetCount() == 0) preferences.Remove(index);
      changed = true;
    }
  }
  for (const std::string& pattern : wanted) {
    preferences.Add(pattern.c_str())->AddKey(key);
    changed = true;
  }
  // Saved once after all changes, and not at all when the field agreed with the list.
  if (changed) players.SavePlayerPreference();
  m_FieldEdited = false;
}
