// CDlgCommStatus: the communication monitor, one per process. It is created modeless by
// its constructor and lives in a module slot that it empties when it closes; every event
// record reaches it before the client (NotifyClient) with the "ZET Comm Data" message.
#pragma once

#include <afxwin.h>

#include "ChatRichEd.h"
#include "ZetBaseDialog.h"
#include "status/CommStatusMonitor.h"

class CDlgCommStatus : public CZetBaseDialog {
 public:
  // Creates the window at once from template 11000 on pParent. ppSlot is the module slot
  // that holds the window; it is emptied when the window closes.
  CDlgCommStatus(CWnd* pParent, LPCSTR pszLabel, CDlgCommStatus** ppSlot);
  ~CDlgCommStatus() override;

  // The opener's flag that check box 11014 writes; the box is enabled only with one.
  void SetTestPacketFlag(DWORD* pFlag);

  CCommStatusMonitor& Monitor() { return m_monitor; }
  // Kill the timer, empty the slot and destroy the window (the object goes with it).
  void Close();

  static constexpr UINT_PTR kAgeTimer = 1;
  static constexpr UINT kAgePeriodMs = 1000;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void PostNcDestroy() override;

  afx_msg LRESULT OnCommNotify(WPARAM wParam, LPARAM lParam);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnDestroy();
  afx_msg void OnClearOnSend();
  afx_msg void OnTestPacket();
  afx_msg void OnTickPrefix();
  afx_msg void OnStopLogging();
  afx_msg void OnKindPrefix();
  afx_msg void OnServerMenu();
  DECLARE_MESSAGE_MAP()

 private:
  class LogView;
  // Puts the monitor's label, progress and counters into their statics.
  void ShowState();
  void SetText(int nID, const CString& strText);
  void HandleRecord(WPARAM wParam, LPARAM lParam);
  bool Checked(int nID) const;

  CCommStatusMonitor m_monitor;
  CChatRichEd m_log;
  CString m_strInitialLabel;
  DWORD* m_pTestFlag = nullptr;
  CDlgCommStatus** m_ppSlot;
  bool m_bConstructing = false;
};

// The module slot's window, or null.
CDlgCommStatus* CommStatusWindowObject();
