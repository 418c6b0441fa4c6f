// Kilnar's main dialog (template 102): the recorder and its speeds, the
// disc's free space, the playlist's tracks and size, the burn's options,
// and the Kilnar button, which runs the burn job inside the dialog. A
// poll timer (1500 ms) watches the drive while no burn runs; during a
// burn the job's callbacks show progress, phase and status and pump the
// message queue, so that the window lives on and a cancel click is seen.
// One per process, on the user-interface thread.
#pragma once

#include <memory>
#include <string>

#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"

class BurnJob;
class CdPlaylist;

class CBurnerDlg : public CDialog {
 public:
  static constexpr UINT IDD = 102;
  static constexpr UINT_PTR kPollTimer = 1448;
  static constexpr UINT kPollMilliseconds = 1500;
  // The system menu's command of the about box.
  static constexpr UINT kAboutCommand = 16;

  // The job is the application's; the command line holds -n and -p.
  CBurnerDlg(BurnJob* job, std::string commandLine, CWnd* parent = nullptr);
  ~CBurnerDlg() override;

  std::string GetPlaylistArgument() const;
  std::string GetNameArgument() const;

  // The pieces of the dialog's work, in the order a burn goes through them.
  void LoadPlaylist(const std::string& path);
  void UpdatePlaylistSize();
  void RefreshRecorder();
  void StartBurn();
  void DisableControls() { SwitchControls(FALSE); }
  void EnableControls() { SwitchControls(TRUE); }
  std::string MakeDefaultFolderName();

  bool HasPlaylist() const { return m_playlist != nullptr; }
  uint64_t GetPlaylistSize() const { return m_playlistSize; }
  bool IsCancelRequested() const { return m_cancelRequest; }

  BOOL OnInitDialog() override;
  void OnCancel() override;
  void OnOK() override {}

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  virtual BOOL OnToolTipNotify(UINT id, NMHDR* header, LRESULT* result);

  void OnSysCommand(UINT command, LPARAM lParam);
  void OnTimer(UINT_PTR id);
  void OnSwitchRecorder();
  void OnEject();
  void OnInsert();
  void OnBurnButton();
  void OnInstallerClicked();
  void OnAutostartClicked();
  void OnMultisessionClicked();
  BOOL OnHelpInfo(HELPINFO* info);
  void OnHelp();
  void OnClose() { OnCancel(); }

  DECLARE_MESSAGE_MAP()

 private:
  friend struct BurnerDlgCallbacks;
  void SwitchControls(BOOL enable);
  void StartPollTimer();
  void StopPollTimer();
  void ShowFreeSpace();
  void PumpMessages();
  // The status text after a burn: empty after a success, the failure's
  // text after a failure.
  std::string StatusAfterBurn(bool burned) const;

  CButton m_autostartBox;
  CButton m_installerBox;
  CEdit m_folderEdit;
  CString m_recorderText;
  CString m_trackCountText;
  CString m_sizeText;
  CString m_freeSpaceText;
  CButton m_ejectButton;
  CButton m_insertButton;
  CButton m_burnButton;
  CProgressCtrl m_freeSpaceBar;
  CProgressCtrl m_playlistSizeBar;
  CButton m_switchButton;
  CEdit m_labelEdit;
  CButton m_multisessionBox;
  CButton m_simulationBox;
  CComboBox m_speedList;
  CProgressCtrl m_statusBar;
  int m_simulation = 1;
  CString m_phaseText;
  CString m_statusText;
  CStatic m_freeSpaceControl;
  int m_multisession = 1;
  CString m_label;
  CString m_folderName;
  int m_installer = 1;
  int m_autostart = 1;
  HICON m_hIcon = nullptr;
  bool m_noCommandLine = false;
  bool m_cancelRequest = false;
  uint64_t m_installerAllowance = 0;
  UINT_PTR m_timer = 0;
  uint64_t m_playlistSize = 0;
  BurnJob* m_job;
  std::unique_ptr<CdPlaylist> m_playlist;
  std::string m_commandLine;
};
