/*
 * Runs the burner window on one thread, from opening to the end of a burn. Opening it picks a
 * recorder, loads the stored settings and the playlist, and starts a timer whose polls look for a
 * disc and decide whether the burn button is enabled. A click on that button copies the controls'
 * values into a BurnChoices and calls the free StartBurn, which returns only when the burn is
 * over. Meanwhile the job's callbacks and the wait hook pump the message queue, so handlers here
 * can run nested inside a burn; m_cancelRequest carries a cancel from such a handler back to the
 * job.
 */
#include "kilnar/app/dialog/BurnerDlg.h"

#include <cstdio>

#include "kilnar/app/burn/BurnJob.h"
#include "kilnar/app/burn/StartBurn.h"
#include "kilnar/app/dialog/AboutDlg.h"
#include "kilnar/app/playlists/CdPlaylist.h"
#include "kilnar/app/playlists/PlaylistKinds.h"
#include "kilnar/app/start/BurnerSettings.h"
#include "kilnar/app/start/CommandLineSwitches.h"
#include "kilnar/app/start/KilnarStrings.h"
#include "kilnar/app/start/PlayersCopy.h"
#include "kilnar/recorder/time/SleepSeconds.h"
#include "platform/mfc/WinApp.h"

namespace {

constexpr uint64_t kMegabyte = 1048576;
constexpr uint64_t kFullBarMegabytes = 700;
constexpr char kHelpFile[] = "Kilnar.chm";
// The size of szText in the two tooltip structures, terminator included; OnToolTipNotify copies a
// whole array of this length into it.
constexpr size_t kMostTipCharacters = 80;

// The disc was missing at an earlier poll: the next poll that finds one
// reloads its label and the proposed folder name.
bool g_discWasMissing = false;

// The tooltip texts of the controls.
constexpr struct {
  UINT control;
  UINT string;
} kToolTips[] = {
    {2, 148},     {1000, 137}, {1001, 139}, {1002, 138}, {1003, 140}, {1004, 141}, {1006, 144},
    {1007, 142},  {1008, 143}, {1009, 153}, {1010, 154}, {1012, 149}, {1013, 150}, {1014, 151},
    {1015, 146},  {1016, 152}, {1018, 157}, {1019, 145}, {1020, 147},
};

// Percent of a 700 MB bar, from whole megabytes: 350 MB gives 350 * 100 / 700 = 50. The result is
// not capped here, so 1400 MB gives 200.
int BarOf(uint64_t bytes) { return static_cast<int>(bytes / kMegabyte * 100 / kFullBarMegabytes); }

CString FormattedNumber(const char* format, long value) {
  CString text;
  text.Format(format, value);
  return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CBurnerDlg, CDialog)
  ON_WM_SYSCOMMAND()
  ON_WM_TIMER()
  ON_BN_CLICKED(1000, OnSwitchRecorder)
  ON_BN_CLICKED(1009, OnEject)
  ON_BN_CLICKED(1010, OnInsert)
  ON_BN_CLICKED(1015, OnBurnButton)
  ON_BN_CLICKED(1018, OnInstallerClicked)
  ON_BN_CLICKED(1019, OnAutostartClicked)
  ON_BN_CLICKED(1006, OnMultisessionClicked)
  ON_WM_HELPINFO()
  ON_BN_CLICKED(1020, OnHelp)
  ON_WM_CLOSE()
  ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, OnToolTipNotify)
  ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnToolTipNotify)
END_MESSAGE_MAP()

CBurnerDlg::CBurnerDlg(BurnJob* job, std::string commandLine, CWnd* parent)
    : CDialog(IDD, parent),
      m_installerAllowance(InstallerAllowance()),
      m_job(job),
      m_commandLine(std::move(commandLine)) {}

CBurnerDlg::~CBurnerDlg() = default;

// The leading :: is needed here and below: inside the class the member's name hides the free
// function of the same name.
std::string CBurnerDlg::GetPlaylistArgument() const { return ::GetPlaylistArgument(m_commandLine); }

std::string CBurnerDlg::GetNameArgument() const { return ::GetNameArgument(m_commandLine); }

// UpdateData(TRUE) runs this to copy the controls into the members, UpdateData(FALSE) to copy the
// members into the controls. Each call moves every field listed, so a handler that changes one
// member and shows it also rewrites the others; it must take the user's input first or that input
// is lost.
void CBurnerDlg::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Control(exchange, 1019, m_autostartBox);
  DDX_Control(exchange, 1018, m_installerBox);
  DDX_Control(exchange, 1008, m_folderEdit);
  DDX_Text(exchange, 1011, m_recorderText);
  DDX_Text(exchange, 1013, m_trackCountText);
  DDX_Text(exchange, 1014, m_sizeText);
  DDX_Text(exchange, 1012, m_freeSpaceText);
  DDX_Control(exchange, 1009, m_ejectButton);
  DDX_Control(exchange, 1010, m_insertButton);
  DDX_Control(exchange, 1015, m_burnButton);
  DDX_Control(exchange, 1003, m_freeSpaceBar);
  DDX_Control(exchange, 1004, m_playlistSizeBar);
  DDX_Control(exchange, 1000, m_switchButton);
  DDX_Control(exchange, 1007, m_labelEdit);
  DDX_Control(exchange, 1006, m_multisessionBox);
  DDX_Control(exchange, 1002, m_simulationBox);
  DDX_Control(exchange, 1001, m_speedList);
  DDX_Control(exchange, 1005, m_statusBar);
  DDX_Check(exchange, 1002, m_simulation);
  DDX_Text(exchange, 1017, m_phaseText);
  DDX_Text(exchange, 1016, m_statusText);
  DDX_Control(exchange, 1012, m_freeSpaceControl);
  DDX_Check(exchange, 1006, m_multisession);
  DDX_Text(exchange, 1007, m_label);
  DDX_Text(exchange, 1008, m_folderName);
  DDX_Check(exchange, 1018, m_installer);
  DDX_Check(exchange, 1019, m_autostart);
}

// Empties the queue and returns without waiting. The job runs on this thread, so without these
// calls the window would neither repaint nor notice a click on Cancel until the burn ended.
void CBurnerDlg::PumpMessages() {
  MSG message{};
  while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
  }
}

BOOL CBurnerDlg::OnInitDialog() {
  // The base class goes first: its data exchange attaches the control members, which everything
  // below uses.
  CDialog::OnInitDialog();
  CenterWindow();
  EnableToolTips(TRUE);
  const std::string about = LoadKilnarString(101);
  // The entry is added to the window's own copy of the system menu, so a click on it arrives in
  // OnSysCommand and not in the message map's button handlers.
  if (HMENU menu = GetSystemMenu(FALSE); menu && !about.empty()) {
    ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(menu, MF_STRING, kAboutCommand, about.c_str());
  }
  m_hIcon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCE(128));
  if (!m_hIcon) m_hIcon = ::LoadIconA(::GetModuleHandleA(nullptr), MAKEINTRESOURCE(128));
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  if (m_job) {
    // Each report is shown first, then the queue is pumped: whatever a
    // paint or a snapshot takes meanwhile sees the burn as it stands, and
    // a cancel clicked meanwhile reaches the job at once.
    m_job->SetProgressCallback([this](int percent) {
      m_statusBar.SetPos(percent);
      UpdateData(FALSE);
      PumpMessages();
      if (m_cancelRequest) m_job->Cancel();
    });
    // This report and the status report only pump. A cancel clicked during them is kept in
    // m_cancelRequest until the next progress report or wait hook call.
    m_job->SetPhaseCallback([this](int16_t phase) {
      m_phaseText = FormattedNumber("%d", phase);
      UpdateData(FALSE);
      PumpMessages();
    });
    m_job->SetStatusCallback([this](std::string text) {
      m_statusText = CString(std::move(text));
      UpdateData(FALSE);
      PumpMessages();
    });
    // A recorder has to be selected before RefreshRecorder asks for its name, label and speeds.
    m_job->SelectNextRecorder();
  }
  m_cancelRequest = false;
  RefreshRecorder();
  m_playlistSize = 0;
  m_playlist.reset();
  // With nothing to burn or no job the dialog ends before it is used. The base class's OnCancel is
  // named so that the override, with its busy check and file deletion, is not run.
  if (m_commandLine.empty() || !m_job) {
    m_noCommandLine = true;
    CDialog::OnCancel();
    return FALSE;
  }
  // Comes after RefreshRecorder, which loads m_installer from the settings: the size computed here
  // includes the installers only if that box is ticked.
  LoadPlaylist(GetPlaylistArgument());
  const std::string name = GetNameArgument();
  m_folderName = CString(name.empty() ? MakeDefaultFolderName() : name);
  UpdateData(FALSE);
  // Started last, so that the first poll compares the free space with a playlist size already
  // computed.
  StartPollTimer();
  return TRUE;
}

// Setting a timer under an id already in use replaces it, so a repeated start leaves one timer and
// begins a full interval anew.
void CBurnerDlg::StartPollTimer() { m_timer = SetTimer(kPollTimer, kPollMilliseconds, nullptr); }

void CBurnerDlg::StopPollTimer() {
  KillTimer(kPollTimer);
  m_timer = 0;
}

void CBurnerDlg::LoadPlaylist(const std::string& path) {
  // A path of none of the known kinds gives no playlist: an empty album.
  m_playlist = MakeCdPlaylist(path);
  UpdatePlaylistSize();
}

// Relies on m_installer being current, so click handlers exchange data before calling it. Without
// a playlist the track count is 0 and only the allowance can remain in the size.
void CBurnerDlg::UpdatePlaylistSize() {
  uint64_t size = 0;
  long tracks = 0;
  if (m_playlist) {
    tracks = m_playlist->GetAllCount();
    m_playlist->ComputeTotalSize();
    size = m_playlist->GetTotalSize();
  }
  m_trackCountText = FormattedNumber("%i", tracks);
  // The allowance was measured once in the constructor; ticking the box adds the same number
  // without reading the registry again.
  if (m_installer == BST_CHECKED) size += m_installerAllowance;
  m_playlistSize = size;
  m_playlistSizeBar.SetPos(BarOf(size));
  // 900,000 bytes are 878 KB and shown so; 5,500,000 bytes are 5371 KB, past the limit, and shown
  // as 5 MB. Both divisions round down.
  if (size / 1024 < 1000)
    m_sizeText = FormattedNumber("%ld KB", static_cast<long>(size / 1024));
  else
    m_sizeText = FormattedNumber("%ld MB", static_cast<long>(size / kMegabyte));
  UpdateData(FALSE);
}

void CBurnerDlg::RefreshRecorder() {
  if (!m_job || m_job->GetHostAdapter() == -1 || m_job->GetTarget() == -1) {
    m_recorderText = CString(LoadKilnarString(106));
  } else {
    CString text;
    text.Format("%s (Host %d Target %d)", m_job->GetRecorderName().c_str(), m_job->GetHostAdapter(),
                m_job->GetTarget());
    m_recorderText = text;
  }
  std::string label;
  if (m_job && m_job->IsDiscReady()) label = m_job->ReadDiscLabel();
  m_label = CString(label.empty() ? LoadKilnarString(107) : label);
  m_speedList.ResetContent();
  const std::vector<uint32_t> speeds = m_job ? m_job->GetSpeeds() : std::vector<uint32_t>();
  for (uint32_t speed : speeds) m_speedList.AddString(FormattedNumber("%ldx", static_cast<long>(speed)));
  // SelectString matches by prefix, and the "x" in the text keeps a stored 4 from selecting "40x".
  // If this recorder lacks the stored speed, the last entry is taken; an empty list gets no
  // selection.
  if (!speeds.empty() &&
      m_speedList.SelectString(-1, FormattedNumber("%ldx", static_cast<long>(LoadSpeed()))) == CB_ERR)
    m_speedList.SetCurSel(static_cast<int>(speeds.size()) - 1);
  m_simulation = LoadSimulation() ? BST_CHECKED : BST_UNCHECKED;
  m_multisession = LoadMultisession() ? BST_CHECKED : BST_UNCHECKED;
  m_installer = LoadInstallation() ? BST_CHECKED : BST_UNCHECKED;
  m_autostart = LoadAutoRun() ? BST_CHECKED : BST_UNCHECKED;
  UpdateData(FALSE);
}

void CBurnerDlg::OnTimer(UINT_PTR id) {
  if (id != kPollTimer || !m_job) return;
  if (!m_job->IsDiscReady()) {
    g_discWasMissing = true;
    // The button's state marks whether the missing disc was already shown: the text and bar are
    // set at the poll that turns the button off, not again at each later one.
    if (m_burnButton.IsWindowEnabled()) {
      m_freeSpaceControl.SetWindowText(LoadKilnarString(104).c_str());
      m_burnButton.EnableWindow(FALSE);
      m_freeSpaceBar.SetPos(0);
    }
    return;
  }
  // Label and folder name are renewed only at the first poll after a missing disc. Doing it at
  // every poll would overwrite what the user types.
  if (g_discWasMissing) {
    g_discWasMissing = false;
    m_label = CString(m_job->ReadDiscLabel());
    const std::string name = GetNameArgument();
    m_folderName = CString(name.empty() ? MakeDefaultFolderName() : name);
    UpdateData(FALSE);
  }
  ShowFreeSpace();
}

void CBurnerDlg::ShowFreeSpace() {
  const uint64_t free = m_job->GetFreeBytes();
  CString text;
  text.Format(LoadKilnarString(103).c_str(), static_cast<int>(free / kMegabyte));
  m_freeSpaceControl.SetWindowText(text);
  m_freeSpaceBar.SetPos(BarOf(free));
  m_freeSpaceBar.ShowWindow(SW_SHOWNA);
  // The installers' bare allowance of 2,097,152 bytes is not above the least size, so an empty
  // album without additional installers leaves the button off.
  const bool enable = BurnButtonEnabled(m_playlistSize, free);
  // The window is touched only when its state changes, since this runs at every poll.
  if (enable != (m_burnButton.IsWindowEnabled() != FALSE)) m_burnButton.EnableWindow(enable ? TRUE : FALSE);
}

void CBurnerDlg::OnSwitchRecorder() {
  StopPollTimer();
  if (m_job) m_job->SelectNextRecorder();
  RefreshRecorder();
  StartPollTimer();
  UpdateData(FALSE);
}

void CBurnerDlg::OnEject() {
  if (m_job) m_job->Eject();
}

void CBurnerDlg::OnInsert() {
  if (m_job) m_job->LoadTray();
}

// The boxes' and fields' states are taken first, so that showing the new
// size does not put back what the user changed elsewhere since the last
// exchange (another box's check, a label typed).
void CBurnerDlg::OnInstallerClicked() {
  UpdateData(TRUE);
  UpdatePlaylistSize();
}

void CBurnerDlg::OnAutostartClicked() {
  UpdateData(TRUE);
  UpdatePlaylistSize();
}

// Takes the tick into m_multisession, so that the next UpdateData(FALSE) does not put the old
// state back.
void CBurnerDlg::OnMultisessionClicked() { UpdateData(TRUE); }

void CBurnerDlg::OnBurnButton() {
  // Polling must rest for the whole burn: pumped messages would otherwise deliver timer ticks, and
  // OnTimer would query the disc in the middle of the job.
  StopPollTimer();
  EnableToolTips(FALSE);
  StartBurn();
  EnableToolTips(TRUE);
  StartPollTimer();
}

// Cancel and Help are not in the list, so a burn can still be cancelled while these controls are
// disabled.
void CBurnerDlg::SwitchControls(BOOL enable) {
  for (CWnd* control : std::initializer_list<CWnd*>{&m_burnButton, &m_ejectButton, &m_insertButton, &m_switchButton,
                                                     &m_speedList, &m_simulationBox, &m_multisessionBox,
                                                     &m_labelEdit, &m_folderEdit, &m_installerBox, &m_autostartBox})
    control->EnableWindow(enable);
}

std::string CBurnerDlg::MakeDefaultFolderName() {
  // Without a job there is no disc to search, so the first number is proposed. The name is only
  // returned; callers store it in m_folderName and exchange again to show it.
  const std::string name = m_job ? ::MakeDefaultFolderName(*m_job) : "Album 01";
  m_statusBar.SetPos(0);
  UpdateData(FALSE);
  return name;
}

void CBurnerDlg::OnCancel() {
  if (m_job && m_job->IsBusy()) {
    // The first request is handed to the job at its next progress; a
    // second one closes the dialog once the job has returned.
    if (!m_cancelRequest) {
      m_cancelRequest = true;
      return;
    }
    // This path does not reach the deletion below: the job is still running further up the call
    // stack.
    CDialog::OnCancel();
    return;
  }
  // The player's copy goes with the dialog; a playlist named by hand is
  // the user's own.
  const std::string playlist = GetPlaylistArgument();
  if (!playlist.empty() && IsPlayersCopy(playlist)) ::DeleteFileA(playlist.c_str());
  CDialog::OnCancel();
}

BOOL CBurnerDlg::OnHelpInfo(HELPINFO* info) {
  OnHelp();
  return TRUE;
}

void CBurnerDlg::OnHelp() { ::HtmlHelpA(nullptr, kHelpFile, HH_DISPLAY_TOPIC, 0); }

void CBurnerDlg::OnSysCommand(UINT command, LPARAM lParam) {
  // Windows uses the low four bits of a system command itself, so they are masked off first;
  // kAboutCommand can match only if its own low four bits are zero.
  if ((command & 0xFFF0) == kAboutCommand) {
    // A modal loop inside a burn's callback would starve the recorder.
    if (m_job && m_job->IsBusy()) return;
    CAboutDlg about;
    about.DoModal();
    return;
  }
  // Moving, sizing and closing by the system menu also arrive here and work only if passed on.
  DefWindowProc(WM_SYSCOMMAND, command, lParam);
}

BOOL CBurnerDlg::OnToolTipNotify(UINT id, NMHDR* header, LRESULT* result) {
  // Both pointers view the same structure; header->code tells which of the two layouts is the real
  // one.
  auto* narrow = reinterpret_cast<NMTTDISPINFOA*>(header);
  auto* wide = reinterpret_cast<NMTTDISPINFOW*>(header);
  // The tool named by its window is that window's control.
  const UINT flags = header->code == TTN_NEEDTEXTA ? narrow->uFlags : wide->uFlags;
  UINT control = id;
  // With this flag idFrom holds a window handle instead of a control id, and the id has to be
  // asked of that window.
  if (flags & TTF_IDISHWND) control = static_cast<UINT>(::GetDlgCtrlID(reinterpret_cast<HWND>(header->idFrom)));
  std::string text;
  for (const auto& tip : kToolTips) {
    if (tip.control == control) text = LoadKilnarString(tip.string);
  }
  if (header->code == TTN_NEEDTEXTA) {
    // Leaves room for the terminator: of a 100-byte text 79 bytes are copied and the zero goes to
    // index 79.
    const size_t length = std::min(text.size(), kMostTipCharacters - 1);
    text.copy(narrow->szText, length);
    narrow->szText[length] = '\0';
    narrow->lpszText = narrow->szText;
  } else {
    WCHAR converted[kMostTipCharacters] = {};
    ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, converted, static_cast<int>(kMostTipCharacters));
    // A text too long for the buffer makes the conversion fail without a terminator of its own;
    // this zero ends the string in that case too.
    converted[kMostTipCharacters - 1] = 0;
    std::copy(std::begin(converted), std::end(converted), wide->szText);
    // Points into the structure the tooltip passed in, so the text does not depend on a local
    // buffer that ends with this call.
    wide->lpszText = wide->szText;
  }
  *result = 0;
  return TRUE;
}

std::string CBurnerDlg::StatusAfterBurn(bool burned) const { return burned ? std::string() : m_job->GetFailureText(); }

void CBurnerDlg::StartBurn() {
  UpdateData(TRUE);
  BurnChoices choices;
  choices.playlistPath = m_playlist ? m_playlist->GetPath() : std::string();
  choices.folderName = m_folderName.Str();
  choices.label = m_label.Str();
  choices.simulation = m_simulation == BST_CHECKED;
  choices.multisession = m_multisession == BST_CHECKED;
  choices.installer = m_installer == BST_CHECKED;
  choices.autorun = m_autostart == BST_CHECKED;
  // The image file and open session choices keep their defaults: the burn goes straight to the
  // recorder, and the user is asked before a session left open is closed.
  choices.nameScheme = 2;
  CString speed;
  m_speedList.GetLBText(m_speedList.GetCurSel(), speed);
  // atoi stops at the first character that is no digit, so "16x" gives 16.
  choices.speed = static_cast<uint16_t>(std::atoi(speed));
  // Called only once all checks have passed, so a refused burn leaves the controls enabled and
  // installs no hook.
  choices.beforeRun = [this] {
    DisableControls();
    // Clears a request left from an earlier burn, which would otherwise cancel this one at its
    // first progress report.
    m_cancelRequest = false;
    // The drive's long waits (a session is closed in minutes) keep the
    // window alive as the job's reports do.
    SetWaitHook([this] {
      PumpMessages();
      if (m_cancelRequest) m_job->Cancel();
    });
  };
  const BurnOutcome outcome = ::StartBurn(*m_job, choices);
  // The hook captures this dialog and the job, so it is removed as soon as the burn returns,
  // whatever the outcome.
  SetWaitHook(nullptr);
  // Nothing was disabled in this case and StartBurn has handled the refusal, so the status text
  // stays as it was.
  if (outcome == BurnOutcome::kRefused) return;
  EnableControls();
  m_statusText = CString(StatusAfterBurn(outcome == BurnOutcome::kSucceeded));
  m_statusBar.SetPos(0);
  UpdateData(FALSE);
}
