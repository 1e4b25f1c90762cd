// The update dialog: hidden while the manifest comes, then the pending updates, the two
// choices and the progress of downloading and installing; at the end it starts the
// market-data client. Enter and Esc do not end it: only the outcomes do.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "install/workers.h"

// What the dialog starts. Tests replace them to drive the dialog from scripted workers.
struct LauncherSeams {
  std::function<void(HWND dialog, uint64_t startTickMs)> fetchManifest;
  std::function<bool(const launcher::WorkerJob&)> startDownload;
  std::function<bool(const launcher::WorkerJob&)> startExtraction;
  // Starts the client; false when the shell reports that the start failed.
  std::function<bool(const std::string& program, const std::string& folder)> startProgram;
  static LauncherSeams Real();
};

class CLauncherDlg : public CDialog {
 public:
  explicit CLauncherDlg(CWnd* pParent = nullptr);
  ~CLauncherDlg() override;

  enum { IDD = 102 };

  BOOL OnInitDialog() override;

  // Fills the update list from Setting\UpdateLogs.cfg and [version] local; the number of
  // updates found.
  int BuildUpdateList();
  void StartDownload();
  void StartExtraction();
  void AppendLog(const std::string& text);
  // Starts the client (record: write the last entry of the list as [version] local) and
  // ends the dialog.
  void StartMainProgram(bool record);

  const std::vector<std::string>& UpdateList() const { return m_list; }
  bool Mandatory() const { return m_mandatory; }
  bool Ended() const { return m_ended; }

  LauncherSeams m_seams = LauncherSeams::Real();

 protected:
  void OnOK() override {}
  void OnCancel() override {}
  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  afx_msg void OnPaint();
  afx_msg LRESULT OnQueryDragIcon(WPARAM, LPARAM);
  afx_msg LRESULT OnDownloadMessage(WPARAM wParam, LPARAM lParam);
  afx_msg void OnClose();
  afx_msg void OnUpgradeNow();
  afx_msg void OnUpgradeLater();
  DECLARE_MESSAGE_MAP()

 private:
  void EndLauncher();
  launcher::WorkerJob Job();

  HICON m_hIcon = nullptr;
  CRichEditCtrl m_log;
  CProgressCtrl m_progress;
  std::vector<std::string> m_list;
  bool m_mandatory = false;
  bool m_fullInstaller = false;
  std::atomic<bool> m_busy{false};
  bool m_ended = false;
};
