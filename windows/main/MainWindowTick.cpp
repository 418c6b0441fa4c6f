// The main window's tick and what it keeps current: the time, the bytes
// read and the caption, the bars and their tooltips, the title of the
// current entry and the button states. Every display compares with what it
// shows and does nothing when that is unchanged.
#include <array>

#include "app/core/System.h"
#include "app/ui/MainWindowRequests.h"
#include "app/ui/MainWindowSet.h"
#include "display/auxwindow/AuxWindowManager.h"
#include "display/controls/DDButtons.h"
#include "display/controls/DDSurfaceText.h"
#include "display/controls/DDTextControls.h"
#include "display/skincontrols/DDImageControls.h"
#include "display/state/DisplayLock.h"
#include "display/window/WindowHost.h"
#include "foundation/appcore/LogFront.h"
#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Error.h"
#include "foundation/runtime/Placeholder.h"
#include "playback/data/DataSystem.h"
#include "playback/folders/PlayListFolderContentEnumerationSystem.h"
#include "playback/playersystem/PlayerSystem.h"
#include "pluginhost/fileinfo/FileInfoDataBase.h"
#include "pluginhost/fileinfo/FileInfoRecord.h"
#include "pluginhost/fileinfo/FolderInfoDataBase.h"
#include "pluginhost/hostapi/HeldCommands.h"
#include "pluginhost/viewer/ControlWindowSystem.h"
#include "windows/main/MainWindow.h"
#include "windows/main/MainWindowDisplays.h"

namespace {

constexpr DWORD kLogTimer = 256;

// Tests the bit that the schedule's Tick set for the duty: duty 3 is the bit with value 8.
bool Due(uint32_t due, MainWindowSchedule::Duty duty) { return (due & (1u << duty)) != 0; }

}  // namespace

[[gnu::hot]] void CMainWindow::OnTick() {
  try {
    // An error thrown by one duty skips the rest of this tick. Tick has already reloaded their
    // counters, so a skipped duty waits another full period.
    RunDuties(m_Schedule.Tick());
  } catch (CError* error) {
    const CStr description = error->GetCaption() + ": " + error->GetText();
    LogFormat(kLogTimer, "%s\n",
              ReplacePlaceholder(LocalText("CMainWindow.TimerError", "Error during timer (%ERRORDESC%)"),
                                 {"%ERRORDESC%", description})
                  .c_str());
    // Errors are thrown as pointers and belong to whoever catches them; the description above is
    // already a text of its own.
    DisposeError(error);
  }
}

// The held commands and reports are passed on at every tick, whatever bits are set; the duties
// follow only when due.
[[gnu::hot]] void CMainWindow::RunDuties(uint32_t due) {
  // Commands another thread handed over while the queue was full.
  m_System.GetOwnerWindow().PostHeldCommands();
  // And plug-ins' commands.
  hostapi::PostHeldCommands();
  m_Players.PostHeldEndReports();
  // A change of the current entry whose message found the queue full.
  if (m_Listener.Changes().HasUntaken()) {
    m_Listener.Changes().Take();
    UpdateTitle();
  }
  using Duty = MainWindowSchedule::Duty;
  // The periods count ticks of 50 ms: the bytes are read every 20 ticks, or 1 second, the position
  // every 3, or 150 ms, and the progress tooltip every 40, or 2 seconds.
  if (Due(due, Duty::kBytesRead)) UpdateBytesRead();
  if (Due(due, Duty::kPosition)) UpdatePosition();
  if (Due(due, Duty::kProgressBar)) UpdateProgressBar();
  if (Due(due, Duty::kProgressTooltip)) UpdateProgressTooltip();
  if (Due(due, Duty::kInfoScroll)) PaintInfoPager();
  if (Due(due, Duty::kReplayMouse)) ReplayMouseToOtherWindows();
  if (Due(due, Duty::kNewPlugIns)) m_System.LoadNewPlugIns();
  // Asked at every tick, so a leave from full screen that is still owed is retried within about 50
  // ms.
  if (Due(due, Duty::kFullScreen) && m_Viewer && m_Viewer->IsFullScreenLeaveOwed()) m_Viewer->RetryFullScreenLeave();
  if (Due(due, Duty::kTooltipTiming)) GetTooltips().Poll();
  if (Due(due, Duty::kFolderPoll)) m_FolderListings.Poll();
  // Not a duty of the schedule: the animation keeps its own due time and is merely given the
  // chance at each tick, so it shows at most one new frame per tick.
  if (m_AnimationRunning) NextAnimationFrame();
  if (Due(due, Duty::kTrayHover)) m_Tray.EndHoverIfAway();
  if (Due(due, Duty::kAuxWindows)) GetHost().GetAuxWindowManager().UpdateAll();
  if (Due(due, Duty::kUpdateRetry))
    if (HWND messages = m_Ui.GetMessageWindowHandle())
      PostMessageA(messages, kRetryUpdateDialogMessage, 0, 0);
}

// The other main windows the cursor left drop their hover states. Only a
// window that saw the mouse since its last replay has one to drop, so
// without such a window the cursor and the window under it are not looked
// up: finding that window walks the desktop's window order.
void CMainWindow::ReplayMouseToOtherWindows() {
  std::array<CWindow*, CMainWindowSet::kWindowCount> waiting{};
  size_t count = 0;
  // Starts at 1, since window 0 is not among the other windows. The array has room for every
  // index, so count cannot run past it.
  for (int index = 1; index < CMainWindowSet::kWindowCount; ++index) {
    CWindow* window = m_Windows.GetMainWindow(index);
    if (window && window->GetWindowHandle() && window->HasMouseMoveToReplay()) waiting[count++] = window;
  }
  if (count == 0) return;
  POINT cursor{};
  GetCursorPos(&cursor);
  HWND under = WindowFromPoint(cursor);
  // The window under the cursor is left out: its hover state is still right.
  for (size_t index = 0; index < count; ++index)
    if (waiting[index]->GetWindowHandle() != under) waiting[index]->ReplayMouseMove(cursor.x, cursor.y);
}

void CMainWindow::UpdateBytesRead() {
  // Without a data system the value for no stream stands in, so the caption is still made.
  const ULONGLONG bytes = m_Data ? m_Data->GetSessionProgress(kPlayerSession) : maindisplay::kNoStream;
  // The flag marks the first call, when no earlier count exists to compare with; without it a
  // first count equal to the initial value would never be shown.
  if (m_BytesReadKnown && bytes == m_LastBytesRead) return;
  m_BytesReadKnown = true;
  m_LastBytesRead = bytes;
  m_BytesReadText = maindisplay::BytesReadText(bytes);
  UpdateCaption();
}

void CMainWindow::UpdateCaption() {
  const CStr caption = maindisplay::CaptionText(m_BytesReadText);
  // Compared once more as text, since a changed count may still read the same. The caption belongs
  // to the owner window, not to this one.
  if (caption == m_CaptionText) return;
  m_CaptionText = caption;
  m_System.GetOwnerWindow().SetText(caption.c_str());
}

void CMainWindow::UpdatePosition() {
  DWORD position = 0;
  DWORD length = 0;
  m_Players.GetPositionAndLength(position, length);
  // Only the position counts here; a change of length alone leaves the time display as it is.
  if (position == m_LastPosition) return;
  m_LastPosition = position;
  UpdateTimeDisplay();
}

void CMainWindow::UpdateTimeDisplay() {
  // All bits set means that no position was read yet; it is shown as 0.
  const DWORD position = m_LastPosition == ~0u ? 0 : m_LastPosition;
  bool changed = false;
  // Shared by both layouts. A missing label is passed over, and only a label whose text differs is
  // invalidated.
  auto show = [&](CDDLabel* label, const std::string& text) {
    if (!label || label->GetText() == text) return;
    label->SetText(text.c_str());
    InvalidateControl(label);
    changed = true;
  };
  if (m_SingleTimeField) {
    show(m_TimeFields[0], maindisplay::SingleTimeText(position));
  } else {
    const std::array<char, 5> chars = maindisplay::FiveTimeChars(position);
    // Each of the five characters has a label of its own, so as a rule only the last digits are
    // drawn again.
    for (size_t index = 0; index < chars.size(); ++index) show(m_TimeFields[index], std::string(1, chars[index]));
  }
  // One message for all changed labels, posted so that painting happens after the tick has gone
  // on.
  if (changed) PostMessageA(GetWindowHandle(), kWindowPaintDirtyMessage, 0, 0);
}

void CMainWindow::UpdateProgressBar() {
  if (!m_ProgressBar) return;
  DWORD position = 0;
  DWORD length = 0;
  m_Players.GetPositionAndLength(position, length);
  // Keeps the position within the length where the length is unknown or too short: position 5000
  // with length 0 is treated as 5000 of 5000.
  if (length < position) length = position;
  if (position == m_LastProgressPosition && length == m_LastProgressLength) return;
  m_LastProgressPosition = position;
  // OnBarEvent also uses this length to turn a place on the bar into a position, so it must be the
  // corrected one.
  m_LastProgressLength = length;
  const int value = maindisplay::ProgressBarValue(position, length, m_ProgressBar->GetMaximum());
  // Many positions fall on the same bar value; the bar is repainted only when it really moves.
  if (value == m_ProgressBar->GetValue()) return;
  m_ProgressBar->SetValue(value);
  InvalidateControl(m_ProgressBar);
  PostMessageA(GetWindowHandle(), kWindowPaintDirtyMessage, 0, 0);
}

void CMainWindow::UpdateProgressTooltip() {
  if (!m_ProgressTooltip) return;
  DWORD position = 0;
  DWORD length = 0;
  m_Players.GetPositionAndLength(position, length);
  // The text is made only for a position or length it was not made for:
  // a tick with nothing playing makes none.
  if (m_ProgressTooltipMade && position == m_ProgressTooltipPosition && length == m_ProgressTooltipLength) return;
  m_ProgressTooltip->SetText(maindisplay::ProgressTooltipText(position, length).c_str());
  m_ProgressTooltipMade = true;
  m_ProgressTooltipPosition = position;
  m_ProgressTooltipLength = length;
}

void CMainWindow::OnVolumeChanged() {
  const int volume = m_Players.GetVolume();
  if (m_VolumeBar) {
    // Dragging the bar only sets the players' volume in OnBarEvent; the bar takes its value here,
    // from what the players report.
    m_VolumeBar->SetValue(maindisplay::VolumeBarValue(volume, m_VolumeBar->GetMaximum()));
    InvalidateControl(m_VolumeBar);
    PostMessageA(GetWindowHandle(), kWindowPaintDirtyMessage, 0, 0);
  }
  UpdateVolumeTooltip();
}

void CMainWindow::UpdateVolumeTooltip() {
  if (!m_VolumeTooltip) return;
  m_VolumeTooltip->SetText(maindisplay::VolumeTooltipText(m_Players.GetVolume()).c_str());
}

void CMainWindow::OnCurrentEntryChanged() {
  // Done before the comparison below, so a drag begun on the old entry ends even if the entry
  // proves unchanged.
  if (m_ProgressBar) m_ProgressBar->StopTracking();
  CPlayerSystem& players = m_Players;
  const int number = players.GetCurrentEntryNumber();
  FileInfoRecord* info = players.GetCurrentFileObject();
  // Both are compared: after a removal another file can stand at the same number, and the same
  // file can stand at a new one.
  if (number == m_CurrentEntry && info == m_CurrentFileInfo) return;
  // Must come before UpdateTitle, which reads the number and file record kept in the members.
  BindCurrentEntry(number, info);
  // Holds the new title still for 30 ticks, or 1.5 seconds, before it scrolls; Reset below takes
  // the field back to its start.
  m_Schedule.SetInfoDelay(MainWindowSchedule::kEntryChangeDelay);
  if (CDDSurfaceText* field = GetInfoField()) field->Reset();
  UpdateTitle();
  // Done at once, or the old count could stay for up to a second.
  UpdateBytesRead();
}

// Entries added ahead of the current one only shift its number: entry 4 becomes 6 after two. The
// file is the same, so the title is renewed without resetting the scroll or its delay.
void CMainWindow::OnEntriesInserted() {
  const int number = m_Players.GetCurrentEntryNumber();
  if (number == m_CurrentEntry) return;
  m_CurrentEntry = number;
  UpdateTitle();
}

void CMainWindow::OnEntriesRemoved() { OnEntriesInserted(); }

void CMainWindow::UpdateTitle() {
  CStr title;
  {
    // Held while the record's texts are read and copied into the title; the control is updated
    // after its release.
    CriticalSectionLock lock(m_Players.GetFileRecords().GetLock());
    if (const FileInfoRecord* info = m_CurrentFileInfo) {
      // The display text wins if there is one and it is not empty, then the name; a record with
      // neither gets an empty name below.
      const char* name = info->displayText && !info->displayText.empty() ? info->displayText.c_str() : info->name;
      // The value counts as known only with a priority other than 0 and no negative sign. A value
      // of -1 is passed on as 0 and marked unknown.
      const bool known = info->thirdValuePriority != 0 && info->thirdValue >= 0;
      title = maindisplay::EntryTitle(m_CurrentEntry, name ? name : "", info->typeText ? std::string(*info->typeText) : "", known,
                                      known ? static_cast<DWORD>(info->thirdValue) : 0)
                  .c_str();
    }
  }
  if (title == m_TitleText) return;
  // Kept even without an info field, so the comparison above works either way.
  m_TitleText = title;
  if (CDDSurfaceText* field = GetInfoField()) {
    field->SetText(m_TitleText.c_str());
    InvalidateControl(field);
  }
}

void CMainWindow::UpdateLoopButton() { SetButtonChecked(kLoop, m_Players.GetLoop()); }

void CMainWindow::UpdateShuffleButton() { SetButtonChecked(kShuffle, m_Players.GetShuffle()); }

void CMainWindow::UpdatePauseButton() { SetButtonChecked(kPause, m_Players.IsPaused()); }

void CMainWindow::UpdatePlayStateButtons() {
  // The pause mark is set apart from the enabling below: while playing, Play is disabled and Stop
  // and Pause are enabled, otherwise the reverse.
  UpdatePauseButton();
  const bool playing = m_Players.IsPlaying();
  SetButtonDisabled(kPlay, playing);
  SetButtonDisabled(kStop, !playing);
  SetButtonDisabled(kPause, !playing);
}

void CMainWindow::SetButtonChecked(int index, bool checked) {
  // An index without a button, or a button that is no toggle, gives null and is ignored. The state
  // is compared first so that an unchanged button is not repainted.
  auto* toggle = dynamic_cast<CDDToggleButton*>(GetButton(index));
  if (!toggle || (toggle->IsChecked() != 0) == checked) return;
  toggle->SetChecked(checked ? 1 : 0);
  InvalidateControl(toggle);
}

void CMainWindow::SetButtonDisabled(int index, bool disabled) {
  auto* button = dynamic_cast<CDDButtonBase*>(GetButton(index));
  if (!button || (button->IsDisabled() != 0) == disabled) return;
  button->SetDisabled(disabled ? 1 : 0);
  InvalidateControl(button);
}

void CMainWindow::InvalidateControl(CDDControl* control) {
  if (!control) return;
  const RECT rect = control->GetRect();
  InvalidateRect(&rect);
}

CDDControl* CMainWindow::GetButton(int index) const {
  // An index out of range answers null, which the callers' casts pass through unharmed.
  return index >= 0 && index < kButtonCount ? m_Buttons[static_cast<size_t>(index)] : nullptr;
}

CDDLabel* CMainWindow::GetTimeField(int index) const {
  return index >= 0 && index < kTimeFieldCount ? m_TimeFields[static_cast<size_t>(index)] : nullptr;
}

// The cast is unchecked, so m_InfoField must be null or a CDDSurfaceText.
[[gnu::hot]] CDDSurfaceText* CMainWindow::GetInfoField() const { return static_cast<CDDSurfaceText*>(m_InfoField); }

int CMainWindow::OnControlEvent(int type, CDDControl* control, void* data) {
  if (control == m_ProgressBar || control == m_VolumeBar) {
    // The end of a drag sets nothing itself, since each begin and move was already carried out.
    if ((type == DDN_TRACK_BEGIN || type == DDN_TRACK_MOVE) && data)
      OnBarEvent(type, static_cast<CDDImageControl*>(control), *static_cast<const POINT*>(data));
    // Tracking of the bars is used up here even without a point; their other events go on to the
    // base class.
    if (type == DDN_TRACK_BEGIN || type == DDN_TRACK_MOVE || type == DDN_TRACK_END) return 1;
  }
  const int id = control ? control->GetId() : -1;
  // Relies on the codes from DDN_PRESSED to DDN_LEAVE being consecutive. The id is checked before
  // it indexes the array.
  if (type >= DDN_PRESSED && type <= DDN_LEAVE && id >= 0 && id < kButtonCount &&
      m_ButtonAnimated[static_cast<size_t>(id)]) {
    DisplayLockScope lock;
    // Only marks the buttons; the next tile or animation frame paints them, so several events in
    // between cost one refresh.
    m_ButtonRefreshPending = true;
  }
  return CWindow::OnControlEvent(type, control, data);
}

void CMainWindow::OnBarEvent(int type, CDDImageControl* bar, const POINT& point) {
  const int value = bar->ValueAt(point.x, point.y);
  const int range = bar->GetMaximum();
  if (bar == m_ProgressBar) {
    DWORD length = m_LastProgressLength;
    if (length == ~0u) {
      // The bar was never updated: the length as it is now.
      DWORD position = 0;
      m_Players.GetPositionAndLength(position, length);
    }
    // Pressing on the value the bar already shows does not seek. The bar itself is not moved here;
    // UpdateProgressBar follows the players' position.
    if (value != bar->GetValue()) m_Players.Seek(maindisplay::SeekTarget(value, length, range));
    // While dragging, the tooltip follows at once instead of waiting up to 2 seconds for its duty.
    if (type == DDN_TRACK_MOVE) UpdateProgressTooltip();
    return;
  }
  m_Players.SetVolume(maindisplay::VolumeFromBar(value, range));
}
